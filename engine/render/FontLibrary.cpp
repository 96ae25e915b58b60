#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"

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

// ---- OpenType tables, read and patched in place with every offset checked -------------------

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void putBe16(uint8_t* p, int v) {
    p[0] = uint8_t((v >> 8) & 0xFF);
    p[1] = uint8_t(v & 0xFF);
}
int16_t clampS16(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Table offsets of one face: finds `tag`, or 0.
uint32_t findTable(const uint8_t* d, size_t n, uint32_t faceOffset, const char* tag, uint32_t minLength) {
    if (size_t(faceOffset) + 12 > n) return 0;
    const uint16_t tables = be16(d + faceOffset + 4);
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t rec = size_t(faceOffset) + 12 + size_t(i) * 16;
        if (rec + 16 > n) return 0;
        if (std::memcmp(d + rec, tag, 4) != 0) continue;
        const uint32_t off = be32(d + rec + 8), len = be32(d + rec + 12);
        if (len < minLength || size_t(off) + minLength > n) return 0;
        return off;
    }
    return 0;
}

// Raises ascent and lowers descent by half an em in every face's hhea and OS/2 tables (the
// metrics FreeType takes the face's extent from), each shared table once.
std::vector<uint32_t> faceOffsets(const uint8_t* d, size_t n);

void addHeadroom(uint8_t* d, size_t n) {
    const std::vector<uint32_t> faces = faceOffsets(d, n);
    std::set<uint32_t> done;
    for (uint32_t face : faces) {
        const uint32_t head = findTable(d, n, face, "head", 54);
        if (!head) continue;
        const int pad = be16(d + head + 18) / 2;  // unitsPerEm / 2
        if (uint32_t hhea = findTable(d, n, face, "hhea", 36); hhea && done.insert(hhea).second) {
            putBe16(d + hhea + 4, clampS16(int16_t(be16(d + hhea + 4)) + pad));
            putBe16(d + hhea + 6, clampS16(int16_t(be16(d + hhea + 6)) - pad));
        }
        if (uint32_t os2 = findTable(d, n, face, "OS/2", 78); os2 && done.insert(os2).second) {
            putBe16(d + os2 + 68, clampS16(int16_t(be16(d + os2 + 68)) + pad));  // sTypoAscender
            putBe16(d + os2 + 70, clampS16(int16_t(be16(d + os2 + 70)) - pad));  // sTypoDescender
            putBe16(d + os2 + 74, std::min(0xFFFF, be16(d + os2 + 74) + pad));   // usWinAscent
            putBe16(d + os2 + 76, std::min(0xFFFF, be16(d + os2 + 76) + pad));   // usWinDescent
        }
    }
}

// The family name (name id 1) of the face at `faceOffset`, from a Windows Unicode record (read
// as ASCII: the names compared are ASCII) or else a Macintosh Roman one.
std::string familyName(const uint8_t* d, size_t n, uint32_t faceOffset) {
    const uint32_t name = findTable(d, n, faceOffset, "name", 6);
    if (!name) return {};
    const uint16_t count = be16(d + name + 2), strings = be16(d + name + 4);
    std::string mac;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t rec = size_t(name) + 6 + size_t(i) * 12;
        if (rec + 12 > n) break;
        const uint16_t platform = be16(d + rec), id = be16(d + rec + 6);
        const uint16_t len = be16(d + rec + 8), off = be16(d + rec + 10);
        const size_t at = size_t(name) + strings + off;
        if (id != 1 || at + len > n) continue;
        std::string out;
        if (platform == 3) {
            for (size_t k = 0; k + 1 < len; k += 2) out.push_back(d[at + k] == 0 ? char(d[at + k + 1]) : '?');
            return out;
        }
        if (platform == 1 && mac.empty()) mac.assign(reinterpret_cast<const char*>(d + at), len);
    }
    return mac;
}

// Face offsets of a collection, or {0} for a single font.
std::vector<uint32_t> faceOffsets(const uint8_t* d, size_t n) {
    std::vector<uint32_t> faces;
    if (n >= 12 && std::memcmp(d, "ttcf", 4) == 0) {
        const uint32_t count = be32(d + 8);
        for (uint32_t i = 0; i < count && i < 256 && 12 + size_t(i) * 4 + 4 <= n; ++i) faces.push_back(be32(d + 12 + i * 4));
    } else {
        faces.push_back(0);
    }
    return faces;
}

}  // namespace

FontLibrary::FontLibrary(std::string assetRoot) : root_(std::move(assetRoot)) {
    // SDL_ttf counts initialisations; each library holds one.
    if (TTF_Init() != 0) std::fprintf(stderr, "render: SDL_ttf does not start: %s\n", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, o] : open_) {
        if (o.draw) TTF_CloseFont(o.draw);
        if (o.plain) TTF_CloseFont(o.plain);
    }
    for (auto& [path, m] : mappings_)
        if (m.data) munmap(m.data, m.size);
    TTF_Quit();
}

const FontLibrary::Mapping* FontLibrary::mapWithHeadroom(const std::string& path) {
    auto it = mappings_.find(path);
    if (it != mappings_.end()) return it->second.data ? &it->second : nullptr;
    Mapping& m = mappings_[path];
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 12) {
        // Private and copy-on-write: only the pages holding the patched tables are copied, the
        // rest (20 MB for the CJK collection) stays backed by the file.
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m.data = p;
            m.size = size_t(st.st_size);
            addHeadroom(static_cast<uint8_t*>(p), m.size);
        }
    }
    if (fd >= 0) ::close(fd);
    return m.data ? &m : nullptr;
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
            log("font '%s' (file %s) not found; using the general font", fontName.c_str(), file.c_str());
    }
    return fallback(FontFallback::General);
}

void FontLibrary::findCjkFaces() {
    // The collection's face order is the font vendor's business: find the faces by family name
    // ("Noto Sans CJK SC" / "JP" / "KR"), proportional faces before the mono ones. The names
    // are read from the file's tables: opening each face through FreeType would take ~4 ms each.
    std::string path = locate(kCjkFile);
    const Mapping* m = path.empty() ? nullptr : mapWithHeadroom(path);
    if (!m) return;  // looked for again later: the asset root may not be set yet
    cjkScanned_ = true;
    const auto* d = static_cast<const uint8_t*>(m->data);
    const std::vector<uint32_t> faces = faceOffsets(d, m->size);
    const char* const suffix[3] = {" SC", " JP", " KR"};
    bool found[3] = {false, false, false};
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::string fam = familyName(d, m->size, faces[i]);
        if (fam.find("Mono") != std::string::npos) continue;
        for (int k = 0; k < 3; ++k) {
            const size_t n = std::strlen(suffix[k]);
            if (!found[k] && fam.size() >= n && fam.compare(fam.size() - n, n, suffix[k]) == 0) {
                cjkIndex_[k] = long(i);
                found[k] = true;
            }
        }
    }
}

FontFace FontLibrary::fallback(FontFallback which) {
    const char* file = fallbackFile(which);
    FontFace face{locate(file), 0};
    if (face.path.empty()) {
        if (reported_.insert(file).second)
            log("font fonts/%s (fallback) not found", file);
        return which == FontFallback::General ? face : fallback(FontFallback::General);
    }
    if (which == FontFallback::Chinese || which == FontFallback::Japanese || which == FontFallback::Korean) {
        if (!cjkScanned_) findCjkFaces();
        face.index = which == FontFallback::Chinese ? cjkIndex_[0]
                     : which == FontFallback::Japanese ? cjkIndex_[1] : cjkIndex_[2];
    }
    return face;
}

FontLibrary::Opened* FontLibrary::openFace(const FontFace& face, int pixelSize) {
    if (face.path.empty()) return nullptr;
    Opened& o = open_[face];
    if (o.failed) return nullptr;  // not tried again at every label
    if (!o.plain) {
        // Size in points at SDL_ttf's 72 dpi: one point is one pixel.
        o.plain = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
        const Mapping* m = o.plain ? mapWithHeadroom(face.path) : nullptr;
        if (m && m->size <= size_t(INT32_MAX))
            o.draw = TTF_OpenFontIndexRW(SDL_RWFromConstMem(m->data, int(m->size)), 1, pixelSize, face.index);
        if (!o.draw) {
            if (reported_.insert(face.path).second)
                log("font %s: cannot read (%s)", face.path.c_str(), TTF_GetError());
            if (o.plain) TTF_CloseFont(o.plain);
            o.plain = nullptr;
            o.failed = true;
            return nullptr;
        }
        // Light hinting keeps outlines close to the design at small sizes.
        TTF_SetFontHinting(o.draw, TTF_HINTING_LIGHT);
        o.drawSize = o.plainSize = pixelSize;
    }
    return &o;
}

TTF_Font* FontLibrary::open(const FontFace& face, int pixelSize) {
    Opened* o = openFace(face, pixelSize);
    if (!o) return nullptr;
    if (o->drawSize != pixelSize && TTF_SetFontSize(o->draw, pixelSize) == 0) o->drawSize = pixelSize;
    return o->drawSize == pixelSize ? o->draw : nullptr;
}

FontMetrics FontLibrary::metrics(const FontFace& face, int pixelSize) {
    auto key = std::make_pair(face, pixelSize);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Opened* o = openFace(face, pixelSize);
    if (!o) return {};
    if (o->plainSize != pixelSize && TTF_SetFontSize(o->plain, pixelSize) == 0) o->plainSize = pixelSize;
    if (o->plainSize != pixelSize) return {};
    FontMetrics m{TTF_FontAscent(o->plain), -TTF_FontDescent(o->plain), TTF_FontLineSkip(o->plain)};
    metrics_.emplace(key, m);
    return m;
}

}  // namespace engine
