// Label text: font choice per script, shaping, right-to-left order, wrapping, alignment, cache.
// The fonts come from the system (Debian font packages) through a temporary fonts/ directory
// laid out as the asset tree lays it out.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/nodes/Ink.h"
#include "engine/nodes/Label.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SdlTextRenderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/trace/Trace.h"
#include "render_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string root = rendertest::makeFontRoot("text");
        ASSERT_FALSE(root.empty()) << "system fonts missing: install scripts/packages/render.txt";
        root_ = new fs::path(root);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
        root_ = nullptr;
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }

    static TextStyle style(const char* font, float size, float boxWidth = 0,
                           TextAlignment align = TextAlignment::Left) {
        TextStyle s;
        s.fontName = font;
        s.fontSize = size;
        s.box = {boxWidth, 0};
        s.alignment = align;
        return s;
    }
    static int ink(const Texture& t, int x0 = 0, int x1 = -1) {
        if (x1 < 0) x1 = t.pixelWidth();
        int n = 0;
        for (int y = 0; y < t.pixelHeight(); ++y)
            for (int x = x0; x < x1; ++x) n += t.pixels()[(size_t(y) * size_t(t.pixelWidth()) + size_t(x)) * 4 + 3] > 128;
        return n;
    }
    // Leftmost and rightmost columns with ink.
    static std::pair<int, int> inkColumns(const Texture& t) {
        int lo = t.pixelWidth(), hi = -1;
        for (int y = 0; y < t.pixelHeight(); ++y)
            for (int x = 0; x < t.pixelWidth(); ++x)
                if (t.pixels()[(size_t(y) * size_t(t.pixelWidth()) + size_t(x)) * 4 + 3] > 64) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }

    static fs::path* root_;
    FontLibrary fonts_{root_ ? root_->string() : std::string("/nonexistent")};
    SdlTextRenderer text_{fonts_};
};
fs::path* Text::root_ = nullptr;

void svcWrite(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string fileOf(const FontFace& f) { return fs::path(f.path).filename().string(); }

std::string familyOf(FontLibrary& lib, const FontFace& f) {
    TTF_Font* font = lib.open(f, 12);
    const char* fam = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return fam ? fam : "";
}

TEST_F(Text, FontNamesMapToBundledFiles) {
    EXPECT_EQ(fileOf(fonts_.faceFor("Cars")), "Cars.ttf");
    EXPECT_EQ(fileOf(fonts_.faceFor("Arial Rounded MT Bold")), "ArialRoundedMTBold.ttf");
    EXPECT_EQ(fileOf(fonts_.faceFor("Cars.ttf")), "Cars.ttf");
    EXPECT_EQ(fileOf(fonts_.faceFor("Comic Sans")), "fallback-general.ttf");
    EXPECT_EQ(fileOf(fonts_.faceFor("nowhere.ttf")), "fallback-general.ttf");
    EXPECT_EQ(fileOf(fonts_.faceFor("")), "fallback-general.ttf");
}

// Without an explicit root the fonts are found through the asset search paths, which a host
// may set after making the library.
TEST_F(Text, FontsAreFoundThroughSearchPathsSetLater) {
    auto& files = FileUtils::instance();
    const auto saved = files.searchPaths();
    files.setSearchPaths({"/nonexistent-assets"});
    FontLibrary lib;
    EXPECT_EQ(lib.fallback(FontFallback::Chinese).path, "");
    files.setSearchPaths({root_->string()});
    EXPECT_EQ(fileOf(lib.faceFor("Cars")), "Cars.ttf");
    EXPECT_EQ(familyOf(lib, lib.fallback(FontFallback::Chinese)), "Noto Sans CJK SC");
    EXPECT_EQ(familyOf(lib, lib.fallback(FontFallback::Korean)), "Noto Sans CJK KR");
    files.setSearchPaths(saved);
}

// The collection holds one face per language; each language gets its own regional glyphs.
TEST_F(Text, CjkCollectionFacesMatchTheLanguage) {
    EXPECT_EQ(familyOf(fonts_, fonts_.fallback(FontFallback::Chinese)), "Noto Sans CJK SC");
    EXPECT_EQ(familyOf(fonts_, fonts_.fallback(FontFallback::Japanese)), "Noto Sans CJK JP");
    EXPECT_EQ(familyOf(fonts_, fonts_.fallback(FontFallback::Korean)), "Noto Sans CJK KR");
}

// Every language of the game, written with the Latin-only "Cars" font: each character gets a
// font that has it (no empty boxes), and the picture has ink in proportion to its characters.
TEST_F(Text, EveryLanguageFindsGlyphs) {
    struct Case {
        const char* language;
        const char* text;
        const char* file;      // font the script's characters end up in
        const char* family;    // for the CJK collection: the face
        bool rightToLeft;
        int glyphs;            // characters with ink
    };
    const Case cases[] = {
        {"Chinese", "气球实验真有趣", "fallback-cjk.ttc", "Noto Sans CJK SC", false, 7},
        {"Japanese", "ふうせんの実験", "fallback-cjk.ttc", "Noto Sans CJK JP", false, 7},
        {"Korean", "풍선실험", "fallback-cjk.ttc", "Noto Sans CJK KR", false, 4},
        {"Arabic", "تجربة البالون", "fallback-arabic.ttf", "", true, 12},
        {"Hindi", "गुब्बारे का प्रयोग", "fallback-devanagari.ttf", "", false, 8},
        {"Russian", "Воздушный шар", "fallback-general.ttf", "", false, 12},
        {"French", "Expérience réussie", "Cars.ttf", "", false, 17},
        {"English", "Level Completed", "Cars.ttf", "", false, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto lay = text_.layout(c.text, style("Cars", 32));
        EXPECT_EQ(lay.missingGlyphs, 0);
        ASSERT_EQ(lay.lines.size(), 1u);
        bool found = false;
        for (const auto& r : lay.lines[0].runs) {
            if (fileOf(r.face) != c.file) continue;
            found = true;
            EXPECT_EQ(r.rightToLeft, c.rightToLeft);
            if (*c.family) {
                EXPECT_EQ(familyOf(fonts_, r.face), c.family);
            }
        }
        EXPECT_TRUE(found) << "no run in " << c.file;
        auto tex = text_.render(c.text, style("Cars", 32));
        ASSERT_TRUE(tex);
        // A 32-pixel glyph has well over 25 solid pixels; an empty line has none.
        EXPECT_GT(ink(*tex), 25 * c.glyphs);
    }
}

// Characters no font has are counted, so a missing fallback cannot pass unnoticed.
TEST_F(Text, MissingGlyphsAreCounted) {
    EXPECT_EQ(text_.layout("\xee\x80\x80\xee\x80\x81", style("Cars", 20)).missingGlyphs, 2);  // U+E000, U+E001
    FontLibrary empty("/nonexistent-asset-root");
    SdlTextRenderer bare(empty);
    auto lay = bare.layout("abc", style("Cars", 20));
    EXPECT_EQ(lay.missingGlyphs, 3);
    auto tex = bare.render("abc", style("Cars", 20));
    ASSERT_TRUE(tex);  // still a texture: the label keeps a size, it just shows nothing
    EXPECT_EQ(ink(*tex), 0);
    EXPECT_EQ(bare.cacheEntries(), 0u);  // not kept: fonts may appear later
}

// A font file that is missing or broken is logged once, where traces see it, and the text
// falls back to the general font instead of disappearing.
TEST_F(Text, MissingAndBrokenFontFilesAreLoggedOnceAndFallBack) {
    const std::string root = rendertest::makeFontRoot("broken");
    ASSERT_FALSE(root.empty());
    fs::remove(fs::path(root) / "fonts" / "Cars.ttf");
    svcWrite(fs::path(root) / "fonts" / "Cars.ttf", "not a font at all, just text");
    fs::remove(fs::path(root) / "fonts" / "ArialRoundedMTBold.ttf");
    ScopedTraceRecorder rec;
    {
        FontLibrary lib(root);
        SdlTextRenderer text(lib);
        for (int i = 0; i < 3; ++i) {
            for (const char* font : {"Cars", "Arial Rounded MT Bold"}) {
                auto tex = text.render("Level " + std::to_string(i), style(font, 20 + i));
                ASSERT_TRUE(tex);
                EXPECT_GT(ink(*tex), 0) << font << ": drawn with the general font";
            }
        }
    }
    fs::remove_all(root);
    const auto logs = rec.ofType("log");
    ASSERT_EQ(logs.size(), 2u);
    int cars = 0, arial = 0;
    for (const auto& e : logs) {
        cars += e.str("text").find("Cars.ttf") != std::string::npos;
        arial += e.str("text").find("ArialRoundedMTBold.ttf") != std::string::npos;
    }
    EXPECT_EQ(cars, 1);
    EXPECT_EQ(arial, 1);
}

// Arabic is shaped (letters join: a run of three behs is narrower than three isolated ones)
// and ordered right to left: the first word of the sentence is drawn at the right.
TEST_F(Text, ArabicIsShapedAndRightToLeft) {
    const int one = text_.layout("ب", style("Cars", 40)).width;
    const int three = text_.layout("ببب", style("Cars", 40)).width;
    EXPECT_LT(three, 3 * one - 4);

    const std::string first = "سلام", second = "عليكم ورحمة";
    auto a = text_.render(first, style("Cars", 40));
    auto b = text_.render(second, style("Cars", 40));
    auto whole = text_.render(first + " " + second, style("Cars", 40));
    ASSERT_TRUE(a && b && whole);
    ASSERT_EQ(a->pixelHeight(), whole->pixelHeight());
    // The rightmost columns of the sentence are the first word, pixel for pixel (give or take
    // a column of rounding), and the leftmost are the second.
    auto sameColumns = [](const Texture& part, const Texture& all, int offset) {
        long diff = 0, total = 0;
        for (int y = 0; y < part.pixelHeight(); ++y)
            for (int x = 0; x < part.pixelWidth(); ++x) {
                int ax = x + offset;
                if (ax < 0 || ax >= all.pixelWidth()) continue;
                int p = part.pixels()[(size_t(y) * size_t(part.pixelWidth()) + size_t(x)) * 4 + 3];
                int q = all.pixels()[(size_t(y) * size_t(all.pixelWidth()) + size_t(ax)) * 4 + 3];
                diff += std::abs(p - q);
                total += p;
            }
        return total > 0 && diff < total / 5;
    };
    auto matchesNear = [&](const Texture& part, int offset) {
        for (int d = -2; d <= 2; ++d)
            if (sameColumns(part, *whole, offset + d)) return true;
        return false;
    };
    EXPECT_TRUE(matchesNear(*a, whole->pixelWidth() - a->pixelWidth())) << "first word is not at the right";
    EXPECT_TRUE(matchesNear(*b, 0)) << "second word is not at the left";
    EXPECT_FALSE(matchesNear(*a, 0)) << "drawn left to right";
}

// Numbers inside right-to-left text stay left to right; an Arabic word inside English text is
// reversed in place, between its neighbours.
TEST_F(Text, MixedDirectionRunsAreOrdered) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, bool>> runs;  // visual order: text, right to left
    };
    const Case cases[] = {
        {"العدد 123", {{"123", false}, {"العدد ", true}}},
        {"abc مرحبا def", {{"abc ", false}, {"مرحبا", true}, {" def", false}}},
        {"Level 10", {{"Level 10", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto lay = text_.layout(c.text, style("Arial Rounded MT Bold", 24));
        ASSERT_EQ(lay.lines.size(), 1u);
        std::vector<std::pair<std::string, bool>> got;
        for (const auto& r : lay.lines[0].runs) got.push_back({r.text, r.rightToLeft});
        EXPECT_EQ(got, c.runs);
        int x = 0;
        for (const auto& r : lay.lines[0].runs) {
            EXPECT_EQ(r.x, x);
            x += r.width;
        }
    }
}

// Wrapping at the box width: more lines in a narrow box, every line inside the box, breaks at
// spaces for spaced scripts and between characters for CJK, never before a closing mark.
TEST_F(Text, WrapsAtTheBoxWidth) {
    struct Case {
        const char* name;
        const char* text;
        float narrow;
    };
    const Case cases[] = {
        {"English", "Blow up the balloon with the air pump and watch it grow", 160},
        {"Chinese", "把气球套在瓶口上然后把瓶子放进热水里观察气球的变化", 150},
        {"Japanese", "ふうせんをびんにかぶせて、おゆにいれてみよう。どうなるかな。", 150},
        {"Hindi", "गुब्बारे को बोतल के मुँह पर लगाइए और बोतल को गर्म पानी में रखिए", 180},
        {"Arabic", "ضع البالون على فوهة الزجاجة ثم ضع الزجاجة في الماء الساخن", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wide = text_.layout(c.text, style("Cars", 24, 2000));
        auto narrow = text_.layout(c.text, style("Cars", 24, c.narrow));
        EXPECT_EQ(wide.lines.size(), 1u);
        EXPECT_GE(narrow.lines.size(), 3u);
        EXPECT_EQ(narrow.width, int(c.narrow));
        EXPECT_GT(narrow.height, wide.height);
        for (size_t i = 0; i < narrow.lines.size(); ++i) {
            const auto& line = narrow.lines[i];
            EXPECT_LE(line.width, int(c.narrow));
            if (i + 1 < narrow.lines.size()) {
                EXPECT_GT(line.width, int(c.narrow) / 2) << "line " << i << " much shorter than the box: broke too early";
            }
            ASSERT_FALSE(line.runs.empty());
        }
        auto tex = text_.render(c.text, style("Cars", 24, c.narrow));
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->pixelWidth(), int(c.narrow));
        EXPECT_GE(tex->pixelHeight(), narrow.height);  // more where marks rise above the first line
    }
    // Japanese: no line starts with "、" or "。".
    auto jp = text_.layout("ふうせんをびんにかぶせて、おゆにいれてみよう。どうなるかな。", style("Cars", 24, 150));
    for (const auto& line : jp.lines) {
        const std::string& t = line.runs.front().text;
        EXPECT_NE(t.rfind("、", 0), 0u);
        EXPECT_NE(t.rfind("。", 0), 0u);
    }
}

// A word wider than the box is cut between characters instead of leaving the texture.
TEST_F(Text, OverlongWordIsCut) {
    auto lay = text_.layout("Supercalifragilistic", style("Cars", 24, 60));
    EXPECT_GE(lay.lines.size(), 3u);
    std::string joined;
    for (const auto& line : lay.lines) {
        EXPECT_LE(line.width, 60);
        for (const auto& r : line.runs) joined += r.text;
    }
    EXPECT_EQ(joined, "Supercalifragilistic");  // nothing lost or doubled at the cuts
}

// SDL_ttf cuts glyphs at the face's ascent; stacked accents (DejaVu's Ấ, Ǻ) rise beyond it,
// and the top of Devanagari marks reaches it. They are kept whole, the texture growing to hold
// them, and drawn the same as on a second line (where the line above leaves room anyway).
TEST_F(Text, InkAboveTheAscentIsNotCut) {
    struct Case {
        const char* text;
        const char* font;  // its own ascent is the line's
        bool rises;        // ink above the ascent
    };
    for (Case c : {Case{"Ấ Ǻ", "fallback-general.ttf", true}, Case{"र्कि मुँह", "fallback-devanagari.ttf", false}}) {
        SCOPED_TRACE(c.text);
        const TextStyle st = style(c.font, 48);
        auto alone = text_.render(c.text, st);
        auto second = text_.render(std::string("\n") + c.text, st);
        ASSERT_TRUE(alone && second);
        if (c.rises) {
            EXPECT_GT(alone->pixelHeight(), text_.layout(c.text, st).height);
        }
        EXPECT_NEAR(ink(*alone), ink(*second), ink(*second) / 100 + 1);
    }
    auto latin = text_.render("Balloon", style("Cars", 48));
    EXPECT_EQ(latin->pixelHeight(), text_.layout("Balloon", style("Cars", 48)).height);
}

TEST_F(Text, ExplicitNewlinesStartLines) {
    EXPECT_EQ(text_.layout("one\ntwo", style("Cars", 20)).lines.size(), 2u);
    EXPECT_EQ(text_.layout("one\n\nthree", style("Cars", 20)).lines.size(), 3u);
    auto two = text_.layout("one\ntwo", style("Cars", 20));
    auto one = text_.layout("one", style("Cars", 20));
    EXPECT_EQ(two.height, one.height + one.lineHeight);
}

TEST_F(Text, LinesAlignInsideTheBox) {
    struct Case {
        TextAlignment align;
        int expectLeft, expectRight;  // -1: don't care
    };
    const int W = 300;
    for (Case c : {Case{TextAlignment::Left, 0, -1}, Case{TextAlignment::Right, -1, W - 1},
                   Case{TextAlignment::Center, -1, -1}}) {
        SCOPED_TRACE(int(c.align));
        auto tex = text_.render("Hi there", style("Cars", 30, W, c.align));
        ASSERT_TRUE(tex);
        ASSERT_EQ(tex->pixelWidth(), W);
        auto [lo, hi] = inkColumns(*tex);
        if (c.expectLeft >= 0) {
            EXPECT_LE(lo, c.expectLeft + 4);
        }
        if (c.expectRight >= 0) {
            EXPECT_GE(hi, c.expectRight - 4);
        }
        if (c.align == TextAlignment::Center) {
            EXPECT_NEAR((lo + hi) / 2.0, W / 2.0, 4);
        }
    }
}

// White text on transparent, premultiplied: every channel equals the coverage.
TEST_F(Text, TextureIsPremultipliedWhite) {
    auto tex = text_.render("Balloon 气球", style("Cars", 28));
    ASSERT_TRUE(tex);
    int partial = 0;
    const auto& px = tex->pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_TRUE(px[i] == px[i + 3] && px[i + 1] == px[i + 3] && px[i + 2] == px[i + 3]) << "pixel " << i / 4;
        partial += px[i + 3] > 0 && px[i + 3] < 255;
    }
    EXPECT_GT(partial, 0) << "no anti-aliased edge pixels";
}

TEST_F(Text, MalformedAndEmptyText) {
    EXPECT_FALSE(text_.render("", style("Cars", 20)));
    auto spaces = text_.render("   ", style("Cars", 20));
    ASSERT_TRUE(spaces);
    EXPECT_EQ(ink(*spaces), 0);
    // Stray continuation bytes, a truncated sequence, an overlong encoding of '/'.
    auto bad = text_.layout("ab\x80\xff" "c\xc0\xaf" "d\xe6\xb0", style("Cars", 20));
    std::string joined;
    for (const auto& r : bad.lines.at(0).runs) joined += r.text;
    EXPECT_EQ(joined, "ab\xef\xbf\xbd\xef\xbf\xbd" "c\xef\xbf\xbd\xef\xbf\xbd" "d\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_TRUE(text_.render("ab\x80\xff" "c\xc0\xaf" "d\xe6\xb0", style("Cars", 20)));
    // Sizes out of any range still give a texture within what GLES 2 uploads.
    TextStyle huge = style("Cars", 1e9f, 1e30f);
    huge.box.height = 1e30f;
    auto big = text_.render("x", huge);
    ASSERT_TRUE(big);
    EXPECT_LE(big->pixelWidth(), 4096);
    EXPECT_LE(big->pixelHeight(), 4096);
    EXPECT_TRUE(text_.render("x", style("Cars", -5)));
}

// Same text and style: the cached texture, no new rasterisation. Any difference in the key
// makes a new one. The cache drops the least recently used entry first.
TEST_F(Text, CacheReturnsTheSameTextureAndEvictsLeastRecentlyUsed) {
    SdlTextRenderer small(fonts_, SdlTextRenderer::Limits{2, 1u << 30, 4096});
    auto a1 = small.render("alpha", style("Cars", 20));
    auto a2 = small.render("alpha", style("Cars", 20));
    EXPECT_EQ(a1.get(), a2.get());
    EXPECT_EQ(small.rasterisations(), 1u);
    for (TextStyle s : {style("Cars", 21), style("Arial Rounded MT Bold", 20), style("Cars", 20, 100),
                        style("Cars", 20, 100, TextAlignment::Right)}) {
        small.clearCache();
        small.render("alpha", style("Cars", 20));
        const uint64_t before = small.rasterisations();
        EXPECT_NE(small.render("alpha", s).get(), a1.get());
        EXPECT_EQ(small.rasterisations(), before + 1);
    }
    small.clearCache();
    small.render("alpha", style("Cars", 20));
    small.render("beta", style("Cars", 20));
    small.render("alpha", style("Cars", 20));  // alpha is now the most recent
    small.render("gamma", style("Cars", 20));  // evicts beta
    EXPECT_EQ(small.cacheEntries(), 2u);
    const uint64_t n = small.rasterisations();
    small.render("alpha", style("Cars", 20));
    EXPECT_EQ(small.rasterisations(), n);
    small.render("beta", style("Cars", 20));
    EXPECT_EQ(small.rasterisations(), n + 1);

    // The byte bound holds too (the newest entry always stays).
    SdlTextRenderer tiny(fonts_, SdlTextRenderer::Limits{100, 1, 4096});
    tiny.render("one", style("Cars", 20));
    tiny.render("two", style("Cars", 20));
    EXPECT_EQ(tiny.cacheEntries(), 1u);
}

TEST_F(Text, LargerSizeGivesTallerLines) {
    auto small = text_.layout("Balloon", style("Cars", 20));
    auto big = text_.layout("Balloon", style("Cars", 40));
    EXPECT_NEAR(double(big.height) / small.height, 2.0, 0.2);
    EXPECT_NEAR(double(big.width) / small.width, 2.0, 0.2);
    // One font object serves every size of a face: switching back gives the same pixels.
    auto first = text_.render("Balloon 气球", style("Cars", 20));
    text_.render("Balloon 气球", style("Cars", 40));
    text_.clearCache();
    auto again = text_.render("Balloon 气球", style("Cars", 20));
    ASSERT_TRUE(first && again);
    EXPECT_NE(first.get(), again.get());
    EXPECT_EQ(first->pixels(), again->pixels());
}

// An outline and extra weight are drawn from the one rasterised text: the box and the ink grow by
// their sum on every side, the text is not rasterised again, and the outline's copies are drawn
// in its colour under the text's in the label's colour. Without either, one quad as before.
TEST_F(Text, OutlineAndWeightWidenTheInkWithoutRasterisingAgain) {
    TextRenderer::install(&text_);
    Label* label = Label::create("Balloon", "Cars", 40);
    ASSERT_NE(label, nullptr);
    label->setColor({255, 210, 63});
    const Size plain = label->getContentSize();
    const Rect plainInk = label->inkBox();
    ASSERT_GT(plainInk.size.width, 0);
    EXPECT_EQ(plainInk, inkOf(*label->getTexture()));
    EXPECT_LE(plainInk.maxX(), plain.width);
    EXPECT_LE(plainInk.maxY(), plain.height);
    DrawList one;
    label->draw(one, AffineTransform::identity(), 1);
    EXPECT_EQ(one.vertices().size(), 4u);

    const unsigned renders = label->renderCount();
    label->setOutline({61, 44, 82}, 4);
    label->setWeight(1);
    EXPECT_EQ(label->renderCount(), renders);
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 10, plain.height + 10));
    const Rect ink = label->inkBox();
    EXPECT_EQ(ink, Rect(plainInk.origin.x, plainInk.origin.y, plainInk.size.width + 10, plainInk.size.height + 10));

    DrawList list;
    label->draw(list, AffineTransform::identity(), 1);
    const auto& v = list.vertices();
    ASSERT_EQ(v.size() % 4, 0u);
    const std::size_t quads = v.size() / 4;
    ASSERT_EQ(quads % 2, 0u) << "as many copies for the outline as for the weight";
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t q = 0; q < quads; ++q) {
        const Color4B want = q < quads / 2 ? Color4B{61, 44, 82, 255} : Color4B{255, 210, 63, 255};
        EXPECT_EQ(v[q * 4].color, want) << "quad " << q;
        lo = std::min(lo, v[q * 4].x);
        hi = std::max(hi, v[q * 4 + 1].x);
    }
    EXPECT_EQ(list.batches().size(), 1u) << "one texture, one batch";
    EXPECT_NEAR(lo, 0, 1e-3) << "the outline's leftmost copy starts at the box's edge";
    EXPECT_NEAR(hi, label->getContentSize().width, 1e-3);
    EXPECT_EQ(v[(quads - 1) * 4].x, 5) << "the text itself last, inset by outline and weight";

    label->setOutline({61, 44, 82}, 0);
    label->setWeight(0);
    EXPECT_EQ(label->getContentSize(), plain);
    TextRenderer::install(nullptr);
}

TEST_F(Text, InkOfATransparentTextureIsEmpty) {
    RefPtr<Texture> blank(Texture::create("blank", 8, 4, std::vector<uint8_t>(8 * 4 * 4, 0)));
    EXPECT_EQ(inkOf(*blank), Rect());
    std::vector<uint8_t> px(8 * 4 * 4, 0);
    px[(1 * 8 + 2) * 4 + 3] = 1;  // one faint pixel, second row from the top, third column
    RefPtr<Texture> dot(Texture::create("dot", 8, 4, std::move(px)));
    EXPECT_EQ(inkOf(*dot), Rect(2, 2, 1, 1));
}

}  // namespace
