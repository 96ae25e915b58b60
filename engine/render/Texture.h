#pragma once
// A decoded image: its pixel size and premultiplied RGBA pixels, kept in memory so that a
// re-created drawing surface can upload it again. The renderer owns the GPU side.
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
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    // True when the file was missing or broken and this is the visible stand-in.
    bool isPlaceholder() const { return placeholder_; }

    // Renderer bookkeeping: the GL name, and the surface generation it belongs to (a texture
    // uploaded to an older surface must be uploaded again).
    uint32_t glName = 0;
    uint32_t glGeneration = 0;

private:
    Texture(std::string name, int w, int h, std::vector<uint8_t> rgba, bool placeholder)
        : name_(std::move(name)), width_(w), height_(h), rgba_(std::move(rgba)), placeholder_(placeholder) {}
    std::string name_;
    int width_, height_;
    std::vector<uint8_t> rgba_;
    bool placeholder_;
};

}  // namespace engine
