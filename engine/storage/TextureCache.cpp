#include "engine/storage/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <unordered_set>

#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"

namespace engine {

namespace {

constexpr int kPlaceholderSize = 64;
constexpr int kPlaceholderCell = 8;

// Magenta and white squares: impossible to mistake for artwork.
std::vector<uint8_t> placeholderPixels() {
    std::vector<uint8_t> px(std::size_t(kPlaceholderSize) * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x) {
            bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
            uint8_t* p = &px[(std::size_t(y) * kPlaceholderSize + x) * 4];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    return px;
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Any format SDL_image reads, as premultiplied RGBA bytes, top row first.
bool decode(const uint8_t* data, std::size_t size, Decoded& out, std::string& error) {
    if (size == 0 || size > std::size_t(INT32_MAX)) {
        error = size == 0 ? "empty file" : "file too large";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // Most PNGs arrive as RGBA bytes already; convert only the others (palette, grey, RGB).
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = src + std::size_t(y) * rgba->pitch;
        uint8_t* dst = &out.rgba[std::size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x) {
            const uint32_t a = row[x * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                // round(v * a / 255) without a division.
                uint32_t t = row[x * 4 + c] * a + 128;
                dst[x * 4 + c] = uint8_t((t + (t >> 8)) >> 8);
            }
            dst[x * 4 + 3] = uint8_t(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Each broken name is reported once per run, even when the cache is emptied in between.
void reportOnce(const std::string& name, const std::string& why) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(name).second) log("image %s: %s; drawing a placeholder", name.c_str(), why.c_str());
}

Texture* placeholder(const std::string& name) {
    return Texture::create(name, kPlaceholderSize, kPlaceholderSize, placeholderPixels(), true);
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = find(name)) return t;
    Texture* texture = nullptr;
    std::string full = FileUtils::instance().fullPathForFilename(name);
    if (full.empty()) {
        reportOnce(name, "file not found");
    } else if (auto bytes = FileUtils::readPath(full); !bytes) {
        reportOnce(name, "cannot read " + full);
    } else {
        Decoded d;
        std::string error;
        if (decode(bytes->data(), bytes->size(), d, error))
            texture = Texture::create(name, d.width, d.height, std::move(d.rgba));
        else
            reportOnce(name, "cannot decode (" + error + ")");
    }
    if (!texture) texture = placeholder(name);
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes,
                                    const std::string& origin) {
    if (Texture* t = find(key)) return t;
    Decoded d;
    std::string error;
    Texture* texture = nullptr;
    if (decode(bytes.data(), bytes.size(), d, error))
        texture = Texture::create(key, d.width, d.height, std::move(d.rgba));
    else {
        reportOnce(key, "cannot decode embedded image" + (origin.empty() ? "" : " of " + origin) + " (" + error + ")");
        texture = placeholder(key);
    }
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::addPlaceholder(const std::string& key, const std::string& why) {
    if (Texture* t = find(key)) return t;
    reportOnce(key, why);
    Texture* texture = placeholder(key);
    textures_[key] = texture;
    return texture;
}

void TextureCache::removeAll() { textures_.clear(); }

}  // namespace engine
