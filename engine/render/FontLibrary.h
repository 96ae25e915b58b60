#pragma once
// Logical font names to the font files bundled under fonts/ in the asset tree, the fallback
// font of each script, and the opened SDL_ttf fonts (one per file, face and pixel size).
//
// Bundled files: fonts/Cars.ttf ("Cars"), fonts/ArialRoundedMTBold.ttf ("Arial Rounded MT Bold"),
// fonts/fallback-cjk.ttc (a Noto Sans CJK collection: one face per language), fonts/fallback-arabic.ttf,
// fonts/fallback-devanagari.ttf, fonts/fallback-general.ttf (Latin, Cyrillic, Greek). Unknown names
// use the general font.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The fallback families, one per script that the game's languages need beyond Latin.
enum class FontFallback { General, Chinese, Japanese, Korean, Arabic, Devanagari };

struct FontFace {
    std::string path;  // empty: not available
    long index = 0;    // face in a collection
    bool operator<(const FontFace& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
    bool operator==(const FontFace& o) const { return path == o.path && index == o.index; }
};

// A face's own line metrics at one size, in pixels (descent positive, below the baseline).
struct FontMetrics {
    int ascent = 0, descent = 0, lineSkip = 0;
};

class FontLibrary {
public:
    // Fonts under `assetRoot`/fonts/; with an empty root, "fonts/<file>" through the FileUtils
    // search paths.
    explicit FontLibrary(std::string assetRoot = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face a style's font name stands for: a logical name, a bundled file name, or a path.
    // Unknown or missing fonts give the general fallback.
    FontFace faceFor(const std::string& fontName);
    FontFace fallback(FontFallback which);
    // The font at `pixelSize` (points at design scale); null when the file cannot be read
    // (logged once per file). One SDL_ttf font is kept per face and set to the size asked for,
    // since opening a face is slow (milliseconds for the CJK collection) and changing its size
    // is not: the pointer stays valid, at this size until the face is asked for at another.
    //
    // SDL_ttf cuts every glyph off at the face's ascent and descent, and stacked accents rise
    // beyond them. The drawing font is therefore opened from a private copy-on-write mapping of
    // the file whose vertical metrics are raised by half an em each way; lay lines out with
    // metrics(), which are the face's own.
    TTF_Font* open(const FontFace& face, int pixelSize);
    FontMetrics metrics(const FontFace& face, int pixelSize);

private:
    struct Opened {
        TTF_Font* draw = nullptr;   // with headroom
        TTF_Font* plain = nullptr;  // as the file has it: metrics only
        int drawSize = 0, plainSize = 0;
        bool failed = false;
    };
    struct Mapping {
        void* data = nullptr;
        std::size_t size = 0;
    };
    std::string locate(const std::string& file) const;
    void findCjkFaces();
    Opened* openFace(const FontFace& face, int pixelSize);
    const Mapping* mapWithHeadroom(const std::string& path);

    std::string root_;
    bool cjkScanned_ = false;
    long cjkIndex_[3] = {0, 0, 0};  // Chinese (SC), Japanese, Korean
    std::map<FontFace, Opened> open_;
    std::map<std::pair<FontFace, int>, FontMetrics> metrics_;
    std::map<std::string, Mapping> mappings_;
    std::set<std::string> reported_;
};

}  // namespace engine
