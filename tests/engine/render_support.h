#pragma once
// Helpers shared by the render tests: quads, solid textures and pixel probes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace rendertest {

struct Rgba {
    int r, g, b, a;
};

// A premultiplied solid texture; odd sizes on purpose (NPOT must work in ES 2 with clamping).
inline engine::RefPtr<engine::Texture> solidTexture(const std::string& name, Rgba c, int w = 3, int h = 5) {
    std::vector<uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(c.r); px[i + 1] = uint8_t(c.g); px[i + 2] = uint8_t(c.b); px[i + 3] = uint8_t(c.a);
    }
    return engine::RefPtr<engine::Texture>(engine::Texture::create(name, w, h, std::move(px)));
}

// Axis-aligned quad in window points; uv covers the whole texture (v = 0 at the image's top).
inline void addRect(engine::DrawList& list, const engine::Texture* tex, engine::BlendFunc blend, float x, float y,
                    float w, float h, engine::Color4B color = {255, 255, 255, 255}) {
    const engine::Vertex quad[4] = {{x, y, 0, 1, color}, {x + w, y, 1, 1, color},
                                    {x, y + h, 0, 0, color}, {x + w, y + h, 1, 0, color}};
    list.addQuad(tex, blend, quad);
}

// Pixel of an image stored top row first.
inline Rgba pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

inline bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A fonts/ directory laid out as the asset tree lays it out, filled from Debian's font packages
// (scripts/packages/render.txt), so text tests do not depend on the asset build. Returns the
// asset root; empty when a system font is missing.
struct FontFile {
    const char* bundled;
    const char* system;
};
inline const FontFile kTestFonts[] = {
    {"Cars.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf"},  // Latin only, like Cars
    {"ArialRoundedMTBold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"fallback-cjk.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    {"fallback-arabic.ttf", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
    {"fallback-devanagari.ttf", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
    {"fallback-general.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};
inline std::string makeFontRoot(const std::string& tag) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("bl-render-" + tag + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "fonts");
    for (const FontFile& f : kTestFonts) {
        if (!fs::exists(f.system)) return {};
        fs::create_symlink(f.system, root / "fonts" / f.bundled);
    }
    return root.string();
}

inline std::string str(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace rendertest
