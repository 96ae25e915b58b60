/*
 * Turns image names and in-memory image bytes into textures shared through one map keyed by
 * string. Each add call looks its key up first; on a miss it loads or decodes, falls back to a
 * magenta and white placeholder, and stores the result under that key. A failed image is therefore
 * not tried again until its entry is dropped. Textures made from image files remember their path
 * and can fetch their pixels again, while embedded images have no file to return to.
 */
#include "engine/storage/TextureCache.h"

#include <mutex>
#include <unordered_set>

#include "engine/storage/FileUtils.h"
#include "engine/storage/ImageDecoder.h"
#include "engine/storage/TextureFile.h"
#include "engine/trace/Log.h"

namespace engine {

namespace {

constexpr int kPlaceholderSize = 64;
constexpr int kPlaceholderCell = 8;

// Magenta and white squares: impossible to mistake for artwork.
std::vector<uint8_t> placeholderPixels(int width = kPlaceholderSize, int height = kPlaceholderSize) {
    // The cast comes first so that the whole product is computed in std::size_t and not in int.
    std::vector<uint8_t> px(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The parity of column plus row picks the colour: pixel (8, 0) is in cell 1 + 0, odd,
            // so white; pixel (8, 8) is in cell 1 + 1, even, so magenta.
            bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
            uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    return px;
}

// Each broken name is reported once per run, even when the cache is emptied in between.
void reportOnce(const std::string& name, const std::string& why) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    std::lock_guard lock(mutex);
    // insert() gives true in `second` only for a name not yet in the set, so a later failure of
    // the same name stays silent even if its reason differs.
    if (reported.insert(name).second) log("image %s: %s; drawing a placeholder", name.c_str(), why.c_str());
}

Texture* placeholder(const std::string& name) {
    return Texture::create(name, kPlaceholderSize, kPlaceholderSize, placeholderPixels(), true);
}

// An image file's texture: its pixels can be read from the file again, so they are let go once
// uploaded (or, decoded when drawn, are not read before).
class FileTexture final : public Texture {
public:
    static Texture* create(const std::string& name, std::string path, DecodedImage d) {
        auto* t = new FileTexture(name, std::move(path), d.width, d.height, std::move(d.rgba));
        // The caller gets no reference of its own; addImage keeps the texture by storing it in the
        // map.
        t->autorelease();
        return t;
    }

private:
    FileTexture(const std::string& name, std::string path, int w, int h, std::vector<uint8_t> rgba)
        : Texture(name, w, h, std::move(rgba), false), path_(std::move(path)) {}
    bool restorable() const override { return true; }
    void restorePixels(std::vector<uint8_t>& rgba) const override {
        DecodedImage d;
        std::string error;
        // The file is read anew and may have changed since the texture was made, so pixels of
        // another size are refused.
        if (loadImageFile(path_, d, error) && d.width == pixelWidth() && d.height == pixelHeight()) {
            rgba = std::move(d.rgba);
            return;
        }
        // The size is already laid out: the stand-in takes it.
        reportOnce(name(), error.empty() ? "its size changed since it was first read" : error);
        rgba = placeholderPixels(pixelWidth(), pixelHeight());
    }
    std::string path_;
};

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const std::string& name, Decode when) {
    // A cached texture is returned whatever `when` says; the first call for a name decides how it
    // is loaded.
    if (Texture* t = find(name)) return t;
    Texture* texture = nullptr;
    std::string full = FileUtils::instance().fullPathForFilename(name);
    std::string error;
    if (full.empty()) {
        reportOnce(name, "file not found");
    } else if (when == Decode::WhenDrawn) {
        // Only the header now; a body that turns out broken draws the placeholder at this size.
        DecodedImage size;
        std::string why;
        auto bytes = FileUtils::readPath(full, &why);
        if (!bytes) reportOnce(name, "cannot read " + full + " (" + why + ")");
        else if (!claimedImageSize(bytes->data(), bytes->size(), size.width, size.height))
            reportOnce(name, "cannot decode (not a PNG, JPEG, BMP or WebP image with a readable size)");
        else texture = FileTexture::create(name, full, std::move(size));
    } else if (DecodedImage d; loadImageFile(full, d, error)) {
        texture = FileTexture::create(name, full, std::move(d));
    } else {
        reportOnce(name, error);
    }
    // Every failing branch above has logged its reason and left `texture` null.
    if (!texture) texture = placeholder(name);
    // The key is the name as asked for, not the resolved path, so two names for one file give two
    // textures.
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes,
                                    const std::string& origin) {
    // A hit never looks at `bytes`, so different images need different keys.
    if (Texture* t = find(key)) return t;
    DecodedImage d;
    std::string error;
    Texture* texture = nullptr;
    if (decodeImage(bytes.data(), bytes.size(), d, error))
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

// Textures still held elsewhere live on, but find() no longer knows them and the next add call for
// the key makes a new one.
void TextureCache::removeAll() { textures_.clear(); }

std::size_t TextureCache::removeUnused() {
    std::size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {  // ours alone
            // erase() returns the following entry, so the iterator is advanced by hand only when
            // the entry is kept.
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

}  // namespace engine
