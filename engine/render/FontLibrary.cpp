#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

struct LogicalName {
    const char* name;
    const char* file;
};
// The names the game asks for, and the bundled file standing for each.
constexpr LogicalName kLogicalNames[] = {
    {"Cars", "Cars.ttf"},
    {"Arial Rounded MT Bold", "ArialRoundedMTBold.ttf"},
};

constexpr const char* kCjkFile = "fallback-cjk.ttc";

const char* fallbackFile(FontFallback f) {
    switch (f) {
        case FontFallback::Chinese:
        case FontFallback::Japanese:
        case FontFallback::Korean: return kCjkFile;
        case FontFallback::Arabic: return "fallback-arabic.ttf";
        case FontFallback::Devanagari: return "fallback-devanagari.ttf";
        case FontFallback::General: break;
    }
    return "fallback-general.ttf";
}

bool endsWithFontExtension(const std::string& s) {
    for (const char* ext : {".ttf", ".ttc", ".otf", ".TTF", ".TTC", ".OTF"}) {
        size_t n = std::strlen(ext);
        if (s.size() > n && s.compare(s.size() - n, n, ext) == 0) return true;
    }
    return false;
}

}  // namespace

FontLibrary::FontLibrary(std::string assetRoot) : root_(std::move(assetRoot)) {
    // SDL_ttf counts initialisations; each library holds one.
    if (TTF_Init() != 0) std::fprintf(stderr, "render: SDL_ttf does not start: %s\n", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

std::string FontLibrary::locate(const std::string& file) const {
    if (!file.empty() && file[0] == '/') return FileUtils::isRegularFile(file) ? file : std::string();
    const std::string inFonts = file.find('/') == std::string::npos ? "fonts/" + file : file;
    if (!root_.empty()) {
        for (const std::string& rel : {inFonts, file}) {
            std::string p = root_ + "/" + rel;
            if (FileUtils::isRegularFile(p)) return p;
        }
        return {};
    }
    std::string p = FileUtils::instance().fullPathForFilename(inFonts);
    if (p.empty()) p = FileUtils::instance().fullPathForFilename(file);
    return p;
}

FontFace FontLibrary::faceFor(const std::string& fontName) {
    std::string file;
    for (const LogicalName& n : kLogicalNames)
        if (fontName == n.name) file = n.file;
    if (file.empty() && endsWithFontExtension(fontName)) file = fontName;
    if (!file.empty()) {
        std::string p = locate(file);
        if (!p.empty()) return {p, 0};
        if (reported_.insert(fontName).second)
            std::fprintf(stderr, "render: font '%s' not found; using the general font\n", fontName.c_str());
    }
    return fallback(FontFallback::General);
}

void FontLibrary::findCjkFaces() {
    cjkScanned_ = true;
    // The collection's face order is the font vendor's business: find the faces by family name
    // ("Noto Sans CJK SC" / "JP" / "KR"), taking proportional faces before the mono ones.
    std::string path = locate(kCjkFile);
    if (path.empty()) return;
    const char* const suffix[3] = {" SC", " JP", " KR"};
    bool found[3] = {false, false, false};
    TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0);
    if (!first) return;
    long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    for (long i = 0; i < faces && i < 64; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 12, i);
        if (!f) continue;
        const char* family = TTF_FontFaceFamilyName(f);
        std::string fam = family ? family : "";
        if (fam.find("Mono") == std::string::npos) {
            for (int k = 0; k < 3; ++k) {
                size_t n = std::strlen(suffix[k]);
                if (!found[k] && fam.size() >= n && fam.compare(fam.size() - n, n, suffix[k]) == 0) {
                    cjkIndex_[k] = i;
                    found[k] = true;
                }
            }
        }
        TTF_CloseFont(f);
    }
}

FontFace FontLibrary::fallback(FontFallback which) {
    const char* file = fallbackFile(which);
    FontFace face{locate(file), 0};
    if (face.path.empty()) {
        if (reported_.insert(file).second)
            std::fprintf(stderr, "render: fallback font fonts/%s not found\n", file);
        return which == FontFallback::General ? face : fallback(FontFallback::General);
    }
    if (which == FontFallback::Chinese || which == FontFallback::Japanese || which == FontFallback::Korean) {
        if (!cjkScanned_) findCjkFaces();
        face.index = which == FontFallback::Chinese ? cjkIndex_[0]
                     : which == FontFallback::Japanese ? cjkIndex_[1] : cjkIndex_[2];
    }
    return face;
}

TTF_Font* FontLibrary::open(const FontFace& face, int pixelSize) {
    if (face.path.empty()) return nullptr;
    auto key = std::make_pair(face, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    // Size in points at SDL_ttf's 72 dpi: one point is one pixel.
    TTF_Font* f = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (!f) {
        if (reported_.insert(face.path).second)
            std::fprintf(stderr, "render: cannot read font %s: %s\n", face.path.c_str(), TTF_GetError());
        open_.emplace(key, nullptr);  // not tried again at every label
        return nullptr;
    }
    // Hinting snaps outlines to the pixel grid of this size; light keeps shapes closer to the design.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_.emplace(key, f);
    return f;
}

}  // namespace engine
