#include "engine/render/SdlTextRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// ---- characters ---------------------------------------------------------------------------

// Scripts as far as font choice, run splitting and line breaking need them.
enum class Script : uint8_t { Common, Inherited, Latin, Greek, Cyrillic, Arabic, Hebrew, Devanagari, Han, Kana, Hangul, Other };

bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

Script scriptOf(char32_t c) {
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return Script::Common;
    if (c < 0x2B0) return Script::Latin;
    if (c < 0x300) return Script::Common;
    if (c < 0x370) return Script::Inherited;
    if (c < 0x400) return Script::Greek;
    if (c < 0x530) return Script::Cyrillic;
    if (inRange(c, 0x591, 0x5C7)) return Script::Inherited;
    if (inRange(c, 0x590, 0x5FF)) return Script::Hebrew;
    if (inRange(c, 0x64B, 0x65F) || c == 0x670) return Script::Inherited;
    if (inRange(c, 0x600, 0x6FF) || inRange(c, 0x750, 0x77F) || inRange(c, 0x8A0, 0x8FF)) return Script::Arabic;
    if (inRange(c, 0x900, 0x97F) || inRange(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (inRange(c, 0x1100, 0x11FF)) return Script::Hangul;
    if (inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF)) return Script::Inherited;
    if (inRange(c, 0x1E00, 0x1EFF)) return Script::Latin;
    if (inRange(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (c == 0x200C || c == 0x200D) return Script::Inherited;  // joiners belong to their neighbours
    if (inRange(c, 0x2000, 0x2BFF)) return Script::Common;
    if (inRange(c, 0x2E80, 0x2FDF) || inRange(c, 0x3000, 0x303F)) return Script::Han;  // incl. CJK punctuation
    if (inRange(c, 0x3040, 0x30FF) || inRange(c, 0x31F0, 0x31FF)) return Script::Kana;
    if (inRange(c, 0x3130, 0x318F)) return Script::Hangul;
    if (inRange(c, 0x3190, 0x9FFF) || inRange(c, 0xF900, 0xFAFF)) return Script::Han;
    if (inRange(c, 0xAC00, 0xD7FF)) return Script::Hangul;
    if (inRange(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
    if (inRange(c, 0xFB50, 0xFDFF) || inRange(c, 0xFE70, 0xFEFE)) return Script::Arabic;
    if (inRange(c, 0xFE00, 0xFE0F) || inRange(c, 0xFE20, 0xFE2F)) return Script::Inherited;
    if (inRange(c, 0xFE30, 0xFE4F)) return Script::Han;
    if (inRange(c, 0xFF65, 0xFF9F)) return Script::Kana;
    if (inRange(c, 0xFFA0, 0xFFDC)) return Script::Hangul;
    if (inRange(c, 0xFF00, 0xFFEF)) return Script::Han;  // fullwidth forms
    if (inRange(c, 0x20000, 0x3FFFF)) return Script::Han;
    if (inRange(c, 0xE0100, 0xE01EF)) return Script::Inherited;
    return Script::Other;
}

bool isCjk(Script s) { return s == Script::Han || s == Script::Kana || s == Script::Hangul; }

// Run splitting treats the CJK scripts as one: they share a font and shape alike.
Script runGroup(Script s) { return isCjk(s) ? Script::Han : s; }

const char* scriptTag(Script s) {
    switch (s) {
        case Script::Latin: return "Latn";
        case Script::Greek: return "Grek";
        case Script::Cyrillic: return "Cyrl";
        case Script::Arabic: return "Arab";
        case Script::Hebrew: return "Hebr";
        case Script::Devanagari: return "Deva";
        case Script::Han: return "Hani";
        case Script::Kana: return "Kana";
        case Script::Hangul: return "Hang";
        default: return "Zyyy";
    }
}

bool isSpace(char32_t c) { return c == ' ' || c == 0x3000 || c == 0xA0 || inRange(c, 0x2000, 0x200A); }

// No line may start with these (closing punctuation, small kana, the prolonged sound mark)...
bool noBreakBefore(char32_t c) {
    static const char32_t k[] = {U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'）', U'」', U'』',
                                 U'】', U'〕', U'〉', U'》', U'’', U'”', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ',
                                 U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ',
                                 U'ヵ', U'ヶ', U'々', U'.', U',', U'!', U'?', U':', U';', U')', U']', U'}', U'%'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}
// ...and none may end with these (opening brackets).
bool noBreakAfter(char32_t c) {
    static const char32_t k[] = {U'（', U'「', U'『', U'【', U'〔', U'〈', U'《', U'‘', U'“', U'(', U'[', U'{'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}

// Characters that never start a piece of their own: marks, joiners, Indic dependent signs.
bool attachesToPrevious(char32_t c, Script s) {
    if (s == Script::Inherited) return true;
    if (s == Script::Devanagari)
        return inRange(c, 0x900, 0x903) || inRange(c, 0x93A, 0x94F) || inRange(c, 0x951, 0x957) ||
               inRange(c, 0x962, 0x963);
    return false;
}

// Decodes UTF-8; malformed bytes become U+FFFD instead of being trusted.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = p[i];
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + size_t(k)] & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (p[i + size_t(k)] & 0x3F);
        }
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < minimum[len] || c > 0x10FFFF || inRange(c, 0xD800, 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(len);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// ---- bidirectional levels -----------------------------------------------------------------

enum class Bidi : uint8_t { L, R, EN, AN, NSM, N };

Bidi bidiOf(char32_t c, Script s) {
    if (s == Script::Inherited) return Bidi::NSM;
    if (c >= '0' && c <= '9') return Bidi::EN;
    if (inRange(c, 0x660, 0x669) || inRange(c, 0x6F0, 0x6F9)) return Bidi::AN;
    if (s == Script::Arabic || s == Script::Hebrew) return Bidi::R;
    if (s == Script::Common) return Bidi::N;
    return Bidi::L;
}

// A reduced form of the Unicode bidirectional algorithm, enough for label text (no explicit
// embeddings): paragraph direction from the first strong character, numbers keep their
// left-to-right order inside right-to-left text, neutrals between two runs of one direction
// take it, other neutrals take the paragraph's.
std::vector<uint8_t> resolveLevels(const std::u32string& cps, const std::vector<Script>& scripts, size_t a, size_t b,
                                   bool& rtlParagraph) {
    const size_t n = b - a;
    std::vector<Bidi> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = bidiOf(cps[a + i], scripts[a + i]);
    rtlParagraph = false;
    for (Bidi x : t) {
        if (x == Bidi::L) break;
        if (x == Bidi::R) { rtlParagraph = true; break; }
    }
    const Bidi sos = rtlParagraph ? Bidi::R : Bidi::L;
    for (size_t i = 0; i < n; ++i)  // marks take their base's class
        if (t[i] == Bidi::NSM) t[i] = i ? t[i - 1] : Bidi::N;
    Bidi lastStrong = sos;  // European digits after left-to-right text are left-to-right text
    for (size_t i = 0; i < n; ++i) {
        if (t[i] == Bidi::L || t[i] == Bidi::R) lastStrong = t[i];
        else if (t[i] == Bidi::EN && lastStrong == Bidi::L) t[i] = Bidi::L;
    }
    auto strongDir = [](Bidi x) { return x == Bidi::L ? Bidi::L : Bidi::R; };  // numbers count as R here
    for (size_t i = 0; i < n;) {
        if (t[i] != Bidi::N) { ++i; continue; }
        size_t j = i;
        while (j < n && t[j] == Bidi::N) ++j;
        Bidi before = i ? strongDir(t[i - 1]) : sos;
        Bidi after = j < n ? strongDir(t[j]) : sos;
        Bidi d = before == after ? before : sos;
        for (size_t k = i; k < j; ++k) t[k] = d;
        i = j;
    }
    std::vector<uint8_t> levels(n);
    for (size_t i = 0; i < n; ++i) {
        if (!rtlParagraph) levels[i] = t[i] == Bidi::L ? 0 : t[i] == Bidi::R ? 1 : 2;
        else levels[i] = t[i] == Bidi::R ? 1 : 2;
    }
    return levels;
}

// ---- layout -------------------------------------------------------------------------------

// A box side in whole pixels; 0 for none. Sides beyond any texture are capped before the
// conversion (a float too large for int is undefined behaviour).
int boxPixels(float side) { return side > 0 ? int(std::ceil(std::min(side, 65536.0f))) : 0; }

struct Slot {
    FontFace face;
    TTF_Font* font;       // drawing and measuring (with headroom above and below)
    FontMetrics metrics;  // the face's own, for line spacing
};

// Lays out one text at one size: the per-character arrays live for one render() call.
class Layouter {
public:
    Layouter(FontLibrary& fonts, const std::string& utf8, const TextStyle& style)
        : fonts_(fonts), px_(std::clamp(int(std::lround(style.fontSize)), 1, 512)) {
        cps_ = decodeUtf8(utf8);
        // Tabs read as spaces; other control characters and byte-order marks draw nothing.
        std::u32string clean;
        clean.reserve(cps_.size());
        for (char32_t c : cps_) {
            if (c == '\t') c = ' ';
            if ((c < 0x20 && c != '\n') || c == 0x7F || c == 0xFEFF || inRange(c, 0x80, 0x9F)) continue;
            clean.push_back(c);
        }
        cps_.swap(clean);
        scripts_.resize(cps_.size());
        for (size_t i = 0; i < cps_.size(); ++i) scripts_[i] = scriptOf(cps_[i]);
        levels_.assign(cps_.size(), 0);
        for (size_t a = 0; a <= cps_.size();) {
            size_t b = a;
            while (b < cps_.size() && cps_[b] != '\n') ++b;
            paragraphs_.push_back({a, b});
            bool rtl = false;
            std::vector<uint8_t> lv = resolveLevels(cps_, scripts_, a, b, rtl);
            std::copy(lv.begin(), lv.end(), levels_.begin() + std::ptrdiff_t(a));
            a = b + 1;
        }
        assignFonts(style.fontName);
    }

    bool empty() const { return cps_.empty(); }
    int pixelSize() const { return px_; }
    bool hasAnyFont() const {
        return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.font != nullptr; });
    }

    void run(const TextStyle& style, SdlTextRenderer::Layout& out) {
        const int boxWidth = boxPixels(style.box.width);
        std::vector<std::pair<size_t, size_t>> lines;  // [a, b) in cps_
        for (auto [a, b] : paragraphs_) {
            const size_t before = lines.size();
            breakLines(a, b, boxWidth, lines);
            if (lines.size() == before) lines.push_back({a, a});  // an empty paragraph is an empty line
        }
        // One line height and baseline for all lines, from the style's font and every font that
        // draws a character (fonts only asked whether they have one do not count).
        std::vector<bool> used(slots_.size(), false);
        if (!used.empty()) used[0] = true;  // the style's font, always the first slot
        for (uint8_t f : font_)
            if (f < used.size()) used[f] = true;
        int ascent = 0, descent = 0, skip = 0;
        for (size_t k = 0; k < slots_.size(); ++k) {
            const Slot& s = slots_[k];
            if (!s.font || !used[k]) continue;
            ascent = std::max(ascent, s.metrics.ascent);
            descent = std::max(descent, s.metrics.descent);
            skip = std::max(skip, s.metrics.lineSkip);
        }
        skip = std::max(skip, ascent + descent);
        out.lineHeight = skip;
        out.baseline = ascent;
        int widest = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SdlTextRenderer::Line line;
            line.width = buildRuns(lines[i].first, trimEnd(lines[i].first, lines[i].second), &line.runs);
            widest = std::max(widest, line.width);
            out.lines.push_back(std::move(line));
        }
        out.width = boxWidth > 0 ? boxWidth : std::max(1, widest);
        const int textHeight = int(lines.size() - 1) * skip + ascent + descent;
        out.height = std::max({1, textHeight, boxPixels(style.box.height)});
        for (auto& line : out.lines) {
            int x = style.alignment == TextAlignment::Left     ? 0
                    : style.alignment == TextAlignment::Center ? (out.width - line.width) / 2
                                                               : out.width - line.width;
            x = std::max(0, x);  // an over-wide line keeps its start visible
            for (auto& r : line.runs) {
                r.x = x;
                x += r.width;
            }
        }
        out.missingGlyphs = missing_;
    }

    TTF_Font* fontOf(const FontFace& face) {
        for (const Slot& s : slots_)
            if (s.face == face) return s.font;
        return nullptr;
    }

private:
    uint8_t slotFor(const FontFace& face) {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].face == face) return uint8_t(i);
        slots_.push_back({face, fonts_.open(face, px_), fonts_.metrics(face, px_)});
        return uint8_t(slots_.size() - 1);
    }
    bool provides(uint8_t slot, char32_t c) const {
        return slots_[slot].font && TTF_GlyphIsProvided32(slots_[slot].font, c);
    }

    // Each character gets the style's font unless its script has a fallback of its own or the
    // font lacks it; punctuation, digits and marks stay with their neighbours' font.
    void assignFonts(const std::string& fontName) {
        const size_t n = cps_.size();
        bool kana = false, hangul = false;
        for (Script s : scripts_) {
            kana |= s == Script::Kana;
            hangul |= s == Script::Hangul;
        }
        const FontFallback cjk = kana ? FontFallback::Japanese : hangul ? FontFallback::Korean : FontFallback::Chinese;
        const uint8_t primary = slotFor(fonts_.faceFor(fontName));
        uint8_t general = 0xFF, cjkSlot = 0xFF;
        auto generalSlot = [&] { return general != 0xFF ? general : (general = slotFor(fonts_.fallback(FontFallback::General))); };
        auto cjkFallback = [&] { return cjkSlot != 0xFF ? cjkSlot : (cjkSlot = slotFor(fonts_.fallback(cjk))); };
        font_.assign(n, 0xFF);
        for (size_t i = 0; i < n; ++i) {
            const Script s = scripts_[i];
            const char32_t c = cps_[i];
            if (s == Script::Common || s == Script::Inherited) continue;
            if (isCjk(s)) font_[i] = cjkFallback();
            else if (s == Script::Arabic) font_[i] = slotFor(fonts_.fallback(FontFallback::Arabic));
            else if (s == Script::Devanagari) font_[i] = slotFor(fonts_.fallback(FontFallback::Devanagari));
            else if (provides(primary, c)) font_[i] = primary;
            else if (provides(generalSlot(), c)) font_[i] = general;
            else if (provides(cjkFallback(), c)) font_[i] = cjkSlot;
            else font_[i] = primary;
        }
        // Neutrals take the font of a neighbouring strong character, preferring the one that
        // runs in the same direction, so a space between Arabic and Latin joins the Latin run
        // it is laid out with.
        for (size_t i = 0; i < n; ++i) {
            if (font_[i] != 0xFF) continue;
            const char32_t c = cps_[i];
            size_t p = i;
            while (p > 0 && font_[p - 1] == 0xFF) --p;
            const uint8_t prev = p > 0 ? font_[p - 1] : 0xFF;
            if (scripts_[i] == Script::Inherited && i > 0 && font_[i - 1] != 0xFF) {
                font_[i] = font_[i - 1];
                continue;
            }
            size_t q = i + 1;
            while (q < n && (scripts_[q] == Script::Common || scripts_[q] == Script::Inherited)) ++q;
            const uint8_t next = q < n ? font_[q] : 0xFF;
            const bool prevSame = p > 0 && levels_[p - 1] == levels_[i];
            const bool nextSame = q < n && levels_[q] == levels_[i];
            uint8_t first = prev, second = next;
            if (!prevSame && nextSame) std::swap(first, second);
            if (first != 0xFF && provides(first, c)) font_[i] = first;
            else if (second != 0xFF && provides(second, c)) font_[i] = second;
            else if (provides(primary, c)) font_[i] = primary;
            else if (provides(generalSlot(), c)) font_[i] = general;
            else font_[i] = prev != 0xFF ? prev : primary;
        }
        for (size_t i = 0; i < n; ++i) {
            const char32_t c = cps_[i];
            if (c == '\n' || isSpace(c) || scripts_[i] == Script::Inherited) continue;
            if (!provides(font_[i], c)) ++missing_;
        }
    }

    size_t trimEnd(size_t a, size_t b) const {
        while (b > a && isSpace(cps_[b - 1])) --b;
        return b;
    }

    // Runs of one font, one level and one script group over [a, b); widths from the shaper.
    // With `out` null only the width is computed.
    int buildRuns(size_t a, size_t b, std::vector<SdlTextRenderer::Run>* out) {
        int total = 0;
        pieces_.clear();
        for (size_t i = a; i < b; ++i) {
            const Script g = runGroup(scripts_[i]);
            const bool neutral = g == Script::Common || g == Script::Inherited;
            const uint8_t lv = levels_[i];
            if (!pieces_.empty()) {
                auto& p = pieces_.back();
                const bool sameScript = neutral || p.script == Script::Common || p.script == g;
                if (font_[p.a] == font_[i] && p.level == lv && sameScript) {
                    if (p.script == Script::Common && !neutral) p.script = g;
                    p.b = i + 1;
                    continue;
                }
            }
            pieces_.push_back({i, i + 1, lv, neutral ? Script::Common : g});
        }
        // Visual order: reverse every sequence at or above each level, highest level first.
        order_.resize(pieces_.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        uint8_t maxLevel = 0, minOdd = 0xFF;
        for (const auto& p : pieces_) {
            maxLevel = std::max(maxLevel, p.level);
            if (p.level & 1) minOdd = std::min(minOdd, p.level);
        }
        for (int lv = maxLevel; lv >= 1 && lv >= int(minOdd == 0xFF ? 1 : minOdd); --lv) {
            for (size_t i = 0; i < order_.size();) {
                if (pieces_[order_[i]].level < lv) { ++i; continue; }
                size_t j = i;
                while (j < order_.size() && pieces_[order_[j]].level >= lv) ++j;
                std::reverse(order_.begin() + std::ptrdiff_t(i), order_.begin() + std::ptrdiff_t(j));
                i = j;
            }
        }
        std::string text;
        for (size_t k : order_) {
            const auto& p = pieces_[k];
            const Slot& slot = slots_[font_[p.a]];
            text.clear();
            for (size_t i = p.a; i < p.b; ++i) appendUtf8(text, cps_[i]);
            int w = 0, h = 0;
            const bool rtl = p.level & 1;
            if (slot.font) {
                TTF_SetFontDirection(slot.font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
                TTF_SetFontScriptName(slot.font, scriptTag(p.script));
                if (TTF_SizeUTF8(slot.font, text.c_str(), &w, &h) != 0) w = 0;
            }
            total += w;
            if (out) out->push_back({slot.face, rtl, scriptTag(p.script), text, 0, w});
        }
        return total;
    }

    int width(size_t a, size_t b) { return buildRuns(a, trimEnd(a, b), nullptr); }

    bool breakAllowedBefore(size_t i, size_t a) const {
        if (i <= a) return false;
        const char32_t prev = cps_[i - 1], cur = cps_[i];
        if (attachesToPrevious(cur, scripts_[i]) || noBreakBefore(cur) || noBreakAfter(prev)) return false;
        if (isSpace(prev) && !isSpace(cur)) return true;
        // CJK has no spaces: any two ideographs or kana may part (Korean wraps at its spaces).
        const Script ps = scripts_[i - 1], cs = scripts_[i];
        const bool pc = ps == Script::Han || ps == Script::Kana, cc = cs == Script::Han || cs == Script::Kana;
        return (pc && (cc || !isSpace(cur))) || (cc && !isSpace(prev));
    }

    // Greedy: each line takes as many break-separated pieces as fit the width; a piece wider
    // than the whole box is cut between characters rather than running out of the texture.
    void breakLines(size_t a, size_t b, int boxWidth, std::vector<std::pair<size_t, size_t>>& lines) {
        if (a == b) return;
        if (boxWidth <= 0) {
            lines.push_back({a, b});
            return;
        }
        size_t start = a;
        while (start < b) {
            size_t lastFit = start;
            size_t p = start + 1;
            bool overflow = false;
            for (; p <= b; ++p) {
                if (p < b && !breakAllowedBefore(p, start)) continue;
                if (width(start, p) <= boxWidth) {
                    lastFit = p;
                    if (p == b) break;
                } else {
                    overflow = true;
                    break;
                }
            }
            if (!overflow) {
                lines.push_back({start, b});
                return;
            }
            size_t end = lastFit;
            if (end == start) {
                // Nothing fits: cut inside the piece, at the last character that still fits,
                // never splitting a base from its marks; at least one character per line.
                end = start + 1;
                while (end < b && attachesToPrevious(cps_[end], scripts_[end])) ++end;
                for (size_t q = end + 1; q <= p && q <= b; ++q) {
                    if (q < b && attachesToPrevious(cps_[q], scripts_[q])) continue;
                    if (width(start, q) > boxWidth) break;
                    end = q;
                }
            }
            lines.push_back({start, end});
            start = end;
            while (start < b && isSpace(cps_[start])) ++start;
        }
    }

    FontLibrary& fonts_;
    int px_;
    std::u32string cps_;
    std::vector<Script> scripts_;
    std::vector<uint8_t> levels_;  // bidirectional embedding level of each character
    std::vector<std::pair<size_t, size_t>> paragraphs_;
    std::vector<uint8_t> font_;
    std::vector<Slot> slots_;
    int missing_ = 0;
    struct Piece {
        size_t a, b;
        uint8_t level;
        Script script;
    };
    std::vector<Piece> pieces_;
    std::vector<size_t> order_;
};

std::string cacheKey(const std::string& text, const TextStyle& s) {
    std::string k;
    k.reserve(text.size() + s.fontName.size() + 48);
    char num[64];
    std::snprintf(num, sizeof num, "%a|%a|%a|%d|", double(s.fontSize), double(s.box.width), double(s.box.height),
                  int(s.alignment));
    k += num;
    k += s.fontName;
    k += '\0';
    k += text;
    return k;
}

}  // namespace

SdlTextRenderer::SdlTextRenderer(FontLibrary& fonts, Limits limits) : fonts_(fonts), limits_(limits) {}

SdlTextRenderer::~SdlTextRenderer() = default;

void SdlTextRenderer::clearCache() {
    lru_.clear();
    index_.clear();
    cacheBytes_ = 0;
}

SdlTextRenderer::Layout SdlTextRenderer::layout(const std::string& utf8, const TextStyle& style) {
    Layout out;
    Layouter l(fonts_, utf8, style);
    if (!l.empty()) l.run(style, out);
    return out;
}

RefPtr<Texture> SdlTextRenderer::render(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) return nullptr;
    const std::string key = cacheKey(utf8, style);
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->texture;
    }

    Layouter l(fonts_, utf8, style);
    Layout lay;
    if (!l.empty()) l.run(style, lay);
    const int W = std::clamp(lay.width, 1, limits_.maxTextureSide);
    const int H = std::clamp(lay.height, 1, limits_.maxTextureSide);
    if ((W < lay.width || H < lay.height) && !reportedOversize_) {
        reportedOversize_ = true;
        std::fprintf(stderr, "render: text texture %dx%d cut to %dx%d\n", lay.width, lay.height, W, H);
    }
    ++rasterisations_;

    // Coverage first, one byte a pixel; runs are composited "over" where they touch. Marks may
    // rise above the first line or hang below the last: the canvas has room for that, and the
    // texture grows to keep such ink instead of cutting it off.
    const int pad = l.pixelSize();
    const int canvasH = H + 2 * pad;
    std::vector<uint8_t> cover(size_t(W) * size_t(canvasH), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lay.lines.size(); ++li) {
        const int lineTop = pad + int(li) * lay.lineHeight;
        for (const Run& r : lay.lines[li].runs) {
            TTF_Font* font = l.fontOf(r.face);
            if (!font || r.width <= 0) continue;
            bool blank = true;
            for (char ch : r.text) blank &= ch == ' ';
            if (blank) continue;
            TTF_SetFontDirection(font, r.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(font, r.script.c_str());
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, r.text.c_str(), white);
            if (!s) continue;
            // SDL_ttf puts the baseline at the (raised) ascent from the surface's top.
            const int top = lineTop + lay.baseline - TTF_FontAscent(font);
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                const int ty = top + y;
                if (ty < 0 || ty >= canvasH) continue;
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                     size_t(y) * size_t(s->pitch));
                for (int x = 0; x < s->w; ++x) {
                    const int tx = r.x + x;
                    if (tx < 0 || tx >= W) continue;
                    const uint32_t a = row[x] >> 24;  // ARGB8888: alpha is the coverage
                    if (!a) continue;
                    uint8_t& d = cover[size_t(ty) * size_t(W) + size_t(tx)];
                    d = uint8_t(a + (uint32_t(d) * (255 - a) + 127) / 255);
                }
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    auto rowHasInk = [&](int y) {
        const uint8_t* p = &cover[size_t(y) * size_t(W)];
        return std::any_of(p, p + W, [](uint8_t c) { return c != 0; });
    };
    int first = pad, last = pad + H;  // rows [first, last) of the canvas become the texture
    while (first > 0 && rowHasInk(first - 1)) --first;
    while (last < canvasH && rowHasInk(last)) ++last;
    const int outH = std::min(last - first, limits_.maxTextureSide);
    std::vector<uint8_t> rgba(size_t(W) * size_t(outH) * 4);
    const uint8_t* src = &cover[size_t(first) * size_t(W)];
    for (size_t i = 0; i < size_t(W) * size_t(outH); ++i) std::memset(&rgba[i * 4], src[i], 4);  // premultiplied white
    std::string name = "text:" + utf8.substr(0, 40);
    RefPtr<Texture> tex(Texture::create(std::move(name), W, outH, std::move(rgba)));

    // Without any font (asset root not set yet, fonts missing) the blank texture is not kept:
    // the next request tries again.
    if (!l.hasAnyFont()) return tex;
    const size_t bytes = size_t(W) * size_t(outH) * 4;
    lru_.push_front({key, tex, bytes});
    index_[key] = lru_.begin();
    cacheBytes_ += bytes;
    while (lru_.size() > 1 && (lru_.size() > limits_.maxEntries || cacheBytes_ > limits_.maxBytes)) {
        cacheBytes_ -= lru_.back().bytes;
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return tex;
}

}  // namespace engine
