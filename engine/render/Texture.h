#pragma once
// A decoded image: its pixel size and premultiplied RGBA pixels. The renderer owns the GPU side.
// Once uploaded, a texture that can decode its pixels again (one made from a file) lets them go:
// the GL driver keeps its own copy, and a re-created surface asks for them again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Texture : public Ref {
public:
    static Texture* create(std::string name, int width, int height, std::vector<uint8_t> rgba,
                           bool placeholder = false) {
        auto* t = new Texture(std::move(name), width, height, std::move(rgba), placeholder);
        t->autorelease();
        return t;
    }

    const std::string& name() const { return name_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    // The pixels, decoded again first when they were let go.
    const std::vector<uint8_t>& pixels() const {
        if (rgba_.empty() && restorable()) restorePixels(rgba_);
        return rgba_;
    }
    // True while the pixels are in memory (a restorable texture drops them after its upload).
    bool pixelsInMemory() const { return !rgba_.empty(); }
    // The renderer has given the pixels to GL: a texture that can decode them again frees them.
    void uploaded() {
        if (restorable()) std::vector<uint8_t>().swap(rgba_);
    }
    // True when the file was missing or broken and this is the visible stand-in.
    bool isPlaceholder() const { return placeholder_; }

    // Renderer bookkeeping: the GL name, and the surface generation it belongs to (a texture
    // uploaded to an older surface must be uploaded again).
    uint32_t glName = 0;
    uint32_t glGeneration = 0;

protected:
    Texture(std::string name, int w, int h, std::vector<uint8_t> rgba, bool placeholder)
        : name_(std::move(name)), width_(w), height_(h), rgba_(std::move(rgba)), placeholder_(placeholder) {}
    // Textures that can decode their pixels again (width x height x 4 bytes into `rgba`).
    virtual bool restorable() const { return false; }
    virtual void restorePixels(std::vector<uint8_t>& rgba) const { (void)rgba; }

private:
    std::string name_;
    int width_, height_;
    mutable std::vector<uint8_t> rgba_;
    bool placeholder_;
};

}  // namespace engine
