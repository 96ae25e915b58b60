#pragma once
// Label text to textures: UTF-8 split into paragraphs, each character given a font (the style's
// font, or the fallback of its script), right-to-left runs ordered as the bidirectional algorithm
// orders them, lines broken at the box width (at spaces, and between CJK characters, which have
// none), each run shaped by HarfBuzz inside SDL_ttf and rasterised white on transparent.
//
// The result is cached by (text, font, size, box, alignment) with an LRU bound, so a label
// showing the same text again never rasterises again.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/TextRenderer.h"

namespace engine {

class SdlTextRenderer final : public TextRenderer {
public:
    struct Limits {
        std::size_t maxEntries = 256;
        std::size_t maxBytes = 32u << 20;  // RGBA bytes of all cached textures
        int maxTextureSide = 4096;         // what every GLES 2 device can upload
    };

    // `fonts` must outlive the renderer.
    explicit SdlTextRenderer(FontLibrary& fonts) : SdlTextRenderer(fonts, Limits{}) {}
    SdlTextRenderer(FontLibrary& fonts, Limits limits);
    ~SdlTextRenderer() override;

    RefPtr<Texture> render(const std::string& utf8, const TextStyle& style) override;

    // How a text is laid out, without rasterising it.
    struct Run {
        FontFace face;
        bool rightToLeft = false;
        std::string script;  // ISO 15924 tag given to the shaper
        std::string text;    // UTF-8, logical order
        int x = 0;           // left edge in the texture
        int width = 0;
    };
    struct Line {
        std::vector<Run> runs;  // visual order, left to right
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int width = 0, height = 0;  // texture size
        int lineHeight = 0, baseline = 0;
        // Characters drawn with a font that has no glyph for them (shown as empty boxes).
        int missingGlyphs = 0;
    };
    Layout layout(const std::string& utf8, const TextStyle& style);

    uint64_t rasterisations() const { return rasterisations_; }
    std::size_t cacheEntries() const { return lru_.size(); }
    std::size_t cacheBytes() const { return cacheBytes_; }
    void clearCache();

private:
    struct Entry {
        std::string key;
        RefPtr<Texture> texture;
        std::size_t bytes;
    };

    FontLibrary& fonts_;
    Limits limits_;
    uint64_t rasterisations_ = 0;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t cacheBytes_ = 0;
    bool reportedOversize_ = false;
};

}  // namespace engine
