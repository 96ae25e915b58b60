#pragma once
// Decoded images by file name. Decoding needs no window or GL, so an image's pixel size is known
// in headless runs too. A missing or undecodable file is logged once and replaced by a visible
// placeholder texture; it never stops the game. An image file's pixels come from its
// pre-decoded texture file when there is a good one (TextureFile.h).
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    enum class Decode {
        Now,
        // For images that may never show: only the size is read now, the pixels when the
        // texture is first drawn. A file whose body turns out broken then draws the
        // placeholder pattern at the size its header gave.
        WhenDrawn,
    };
    // Never null: the decoded image, or the placeholder for a file that is missing or broken.
    Texture* addImage(const std::string& name, Decode when = Decode::Now);
    // Decodes an image held in memory, cached under `key`. Files and memory alike: PNG, JPEG,
    // BMP or WebP, at most 2048 x 2048 pixels; anything else is the placeholder. `origin`
    // names the file the bytes came from, for the log line when they do not decode.
    Texture* addImageData(const std::string& key, const std::vector<uint8_t>& bytes, const std::string& origin = {});
    // The placeholder under `key`, for an image whose bytes could not even be extracted; logged
    // once with `why`, like every other broken image.
    Texture* addPlaceholder(const std::string& key, const std::string& why);
    Texture* find(const std::string& name) const;
    void removeAll();
    // Drops the textures nothing else holds (at a scene change: those the new scene does not
    // use); returns how many.
    std::size_t removeUnused();
    // Every cached texture, for a renderer that must upload them again after losing its surface.
    template <class F>
    void forEach(F&& f) const { for (auto& [k, t] : textures_) f(*t); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
