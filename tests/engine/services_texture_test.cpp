// Images: real decoding to premultiplied RGBA without a window, the cache, and placeholders.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/storage/FileUtils.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Trace.h"
#include "image_dir_fixture.h"
#include "services_test_util.h"

using engine::Texture;
using engine::TextureCache;

namespace {

// Source images are built as PNG files through SDL_image or as hand-made bytes, loaded through the
// TextureCache singleton, and then judged by size, pixels, placeholder state and number of log
// lines. Px carries the straight-alpha colours that writePng saves; premultiplied gives what the
// cache should hold for them afterwards. Where logging matters, a ScopedTraceRecorder is opened
// before the load, since the counts are taken from it.
struct Px {
    uint8_t r, g, b, a;
};

// Writes a straight-alpha RGBA PNG through SDL_image.
void writePng(const std::string& path, int w, int h, const std::vector<Px>& pixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // A fatal assertion in a void helper returns from the helper only; the calling test carries on
    // and then fails at its own checks.
    ASSERT_TRUE(s) << SDL_GetError();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are row-major, so the vector must hold at least w * h entries.
            const Px& p = pixels[std::size_t(y * w + x)];
            // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes. RGBA32 means
            // R, G, B, A in memory order on either endianness, which is why single bytes can be
            // written.
            uint8_t* d = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// The product is an int of at most 65025, so it cannot overflow. 200 at alpha 128 gives 25600 /
// 255 = 100.39, so 100. An exact half cannot occur because 255 is odd, so the nearest value is
// never in dispute.
uint8_t premultiplied(uint8_t c, uint8_t a) { return uint8_t(std::lround(c * a / 255.0)); }

using ServicesTexture = svctest::ImageDirTest;

TEST_F(ServicesTexture, APngDecodesToItsSizeAndPremultipliedPixels) {
    // The alphas cover both ends and their neighbours: 0 must wipe the colour to zero, 1 turns
    // white into 1, 254 leaves 10, 20, 30 unchanged after rounding, and 128 turns 200, 100, 50
    // into 100, 50, 25.
    const std::vector<Px> src = {
        {255, 0, 0, 255}, {0, 255, 0, 128},   {0, 0, 255, 0},
        {200, 100, 50, 128}, {255, 255, 255, 1}, {10, 20, 30, 254},
    };
    const std::string name = "Splash_ipad_landscape@Normal.png";
    writePng(dir / name, 3, 2, src);

    Texture* t = TextureCache::instance().addImage(name);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->pixelWidth(), 3);
    EXPECT_EQ(t->pixelHeight(), 2);
    EXPECT_EQ(t->contentSize(), engine::Size(3, 2));
    EXPECT_EQ(t->name(), name);
    // Fatal, because the loop below reads through a raw pointer and would run past a shorter
    // buffer.
    ASSERT_EQ(t->pixels().size(), 3u * 2u * 4u);
    for (std::size_t i = 0; i < src.size(); ++i) {
        const uint8_t* p = &t->pixels()[i * 4];
        SCOPED_TRACE(i);
        EXPECT_EQ(p[0], premultiplied(src[i].r, src[i].a));
        EXPECT_EQ(p[1], premultiplied(src[i].g, src[i].a));
        EXPECT_EQ(p[2], premultiplied(src[i].b, src[i].a));
        EXPECT_EQ(p[3], src[i].a);
    }
    // Known without any window or GL: the video subsystem was never started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(ServicesTexture, PremultiplyingRoundsEveryColourAndAlphaPairCorrectly) {
    // Colour x at alpha y: all 65536 pairs in one image.
    std::vector<Px> src;
    // Entry i has alpha i / 256 and red i % 256. Green runs the other way, so swapping it with red
    // or blue shows. Entry 32868 is alpha 128 with red 100 and green 155, expected as 50 and 78.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) src.push_back({uint8_t(x), uint8_t(255 - x), uint8_t(x), uint8_t(y)});
    writePng(dir / "pairs.png", 256, 256, src);
    Texture* t = TextureCache::instance().addImage("pairs.png");
    ASSERT_EQ(t->pixels().size(), src.size() * 4);
    // Mismatches are counted and checked once, so a rounding error gives one failure instead of
    // thousands.
    int wrong = 0;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const uint8_t* p = &t->pixels()[i * 4];
        wrong += p[0] != premultiplied(src[i].r, src[i].a) || p[1] != premultiplied(src[i].g, src[i].a) ||
                 p[2] != premultiplied(src[i].b, src[i].a) || p[3] != src[i].a;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ServicesTexture, TheCacheReturnsTheSameTextureByName) {
    writePng(dir / "MAIN SCREEN.png", 1, 1, {{1, 2, 3, 255}});
    Texture* a = TextureCache::instance().addImage("MAIN SCREEN.png");
    Texture* b = TextureCache::instance().addImage("MAIN SCREEN.png");
    EXPECT_EQ(a, b);
    EXPECT_EQ(TextureCache::instance().find("MAIN SCREEN.png"), a);
    // A lookup of a name never added gives null; unlike addImage, it makes no placeholder.
    EXPECT_EQ(TextureCache::instance().find("other.png"), nullptr);
    int seen = 0;
    // Two adds of one name must leave a single entry, not two that happen to look alike.
    TextureCache::instance().forEach([&](Texture& t) { seen += t.name() == "MAIN SCREEN.png"; });
    EXPECT_EQ(seen, 1);
    // The cache keeps the texture alive after the autorelease pool lets go of it.
    engine::AutoreleasePool::instance().drain();
    // Reading through the old pointer is the check: it is valid here only if the cache holds its
    // own reference.
    EXPECT_EQ(a->pixelWidth(), 1);
    TextureCache::instance().removeAll();
    EXPECT_EQ(TextureCache::instance().find("MAIN SCREEN.png"), nullptr);
}

TEST_F(ServicesTexture, MissingOrBrokenImagesBecomeAPlaceholderLoggedOnce) {
    // The PNG signature is intact, so this case gets past a check of the leading bytes and fails
    // on what follows.
    svctest::writeFile(dir / "broken.png", std::string("\x89PNG\r\n\x1a\n but then nothing useful"));
    svctest::writeFile(dir / "empty.png", std::string());
    svctest::writeFile(dir / "text.png", std::string("hello"));
    struct Case {
        const char* name;
    };
    const Case cases[] = {{"missing.png"}, {"broken.png"}, {"empty.png"}, {"text.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder per case keeps each count to that one name.
        engine::ScopedTraceRecorder rec;
        Texture* first = TextureCache::instance().addImage(c.name);
        Texture* second = TextureCache::instance().addImage(c.name);
        // The first texture is still read after this purge, so it has to outlive its cache entry;
        // the autorelease pool is not drained in between.
        TextureCache::instance().removeAll();
        Texture* third = TextureCache::instance().addImage(c.name);  // after a cache purge too
        ASSERT_TRUE(first && second && third);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_TRUE(third->isPlaceholder());
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->pixelWidth(), 64);
        EXPECT_EQ(first->pixelHeight(), 64);
        // Three adds give one line, so the record of what was already logged must survive
        // removeAll. The check is fatal because the next line reads the first event.
        ASSERT_EQ(rec.count("log"), 1u);
        EXPECT_NE(rec.events()[0].str("text").find(c.name), std::string::npos);
        // A checker of magenta and white, opaque: visible on any background.
        const auto& px = first->pixels();
        ASSERT_EQ(px.size(), 64u * 64u * 4u);
        EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{255, 0, 255, 255}));
        // Cells are 8 pixels wide at 4 bytes each, so byte 32 starts the second cell of the top
        // row.
        const std::size_t nextCell = 8 * 4;
        EXPECT_EQ((std::vector<uint8_t>(px.begin() + nextCell, px.begin() + nextCell + 4)),
                  (std::vector<uint8_t>{255, 255, 255, 255}));
    }
}

TEST_F(ServicesTexture, InMemoryImagesDecodeAndBadBytesGiveAPlaceholder) {
    writePng(dir / "embedded.png", 2, 1, {{255, 255, 255, 51}, {0, 0, 0, 255}});
    auto bytes = engine::FileUtils::instance().getData("embedded.png");
    ASSERT_TRUE(bytes);
    engine::ScopedTraceRecorder rec;
    Texture* t = TextureCache::instance().addImageData("fire.plist#image", *bytes);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->pixelWidth(), 2);
    EXPECT_EQ(t->pixels()[0], 51);  // white at alpha 0.2, premultiplied
    EXPECT_EQ(t->pixels()[3], 51);
    // The empty data would give a placeholder if it were decoded; getting the first texture back
    // shows that the key is looked up first.
    EXPECT_EQ(TextureCache::instance().addImageData("fire.plist#image", {}), t) << "cached by key";

    Texture* bad = TextureCache::instance().addImageData("bad.plist#image", {1, 2, 3, 4});
    EXPECT_TRUE(bad->isPlaceholder());
    Texture* none = TextureCache::instance().addImageData("none.plist#image", {});
    EXPECT_TRUE(none->isPlaceholder());
    // The recorder spans the whole test: one line for each of the two bad keys, none for the good
    // image or the cached hit.
    EXPECT_EQ(rec.count("log"), 2u);
}

TEST_F(ServicesTexture, ImagesClaimingHugeSizesAreRefusedBeforeDecoding) {
    // A 20000 x 20000 PNG of one colour compresses to about 1.5 MB, and gzip takes that to 3 KB
    // (a particle file embeds such data): decoding it took 3 GB here. The header's size is read
    // first; these headers claim 20000 x 20000 (or more) and carry no picture at all.
    writePng(dir / "small.png", 2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    std::vector<uint8_t> png = *engine::FileUtils::instance().getData("small.png");
    const uint8_t big[4] = {0, 0, 0x4E, 0x20};  // 20000
    // In a PNG, the 8-byte signature and the first chunk's length and type take 16 bytes, so the
    // width is at 16 and the height at 20, both big-endian. The chunk's checksum is left as it
    // was, so the size has to be refused before a checksum error can be reported.
    std::copy(big, big + 4, png.begin() + 16);
    std::copy(big, big + 4, png.begin() + 20);
    auto bytes = [](std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"png", png},
        {"bmp", bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0x20, 0x4E, 0, 0, 0xE0, 0xB1, 0xFF, 0xFF,
                       1, 0, 32, 0})},  // height -20000: top-down
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8, 0x4E, 0x20, 0x4E, 0x20, 1, 1, 0x11, 0})},
        {"webp", bytes({'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, 0, 0, 0, 0,
                        0x1F, 0x4E, 0, 0x1F, 0x4E, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedTraceRecorder rec;
        // A key per format gives each case its own decode and its own log line.
        Texture* t = TextureCache::instance().addImageData(std::string("huge.") + c.what, c.data);
        EXPECT_TRUE(t->isPlaceholder());
        ASSERT_EQ(rec.count("log"), 1u);
        // The text must carry the parsed size, which tells this refusal from an ordinary decoding
        // failure. For the BMP it also shows that the negative height is reported as 20000.
        EXPECT_NE(rec.events()[0].str("text").find("image too large (20000 x 20000)"), std::string::npos)
            << rec.events()[0].str("text");
    }
}

TEST_F(ServicesTexture, FormatsWhoseSizeIsKnownOnlyOnceDecodedAreRefused) {
    // 120 bytes of SVG asking for 20000 x 20000 took 1.5 GB to rasterise. A GIF with a one-pixel
    // screen and a 256 x 768 first frame whose data is broken: SDL_image's reader then took a
    // ',' further on as a second frame of 19018 x 17482 and asked for 1.3 GB.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000">)"
                            R"(<rect width="20000" height="20000" fill="red"/></svg>)";
    // The lengths are passed explicitly because the data contains zero bytes; without them each
    // string would end at its first one.
    const std::string gif = std::string("GIF89a\x01\0\x01\0\x80\0\0\xff\xfd\xff\0\0\0\x21\xf9\x04\x01\0\0\0\0"
                                        "\x2c\0\0\x19\0\0\x01\0\x03\0\x4a", 38) +
                            std::string(24, 'J') + std::string("\x2cJJJJJJJD\x01\0;", 12);
    // A TIFF whose directory names its height twice (64512, then 2): libtiff asked for 16 GB.
    const std::string tiff(
        "\x49\x49\x2a\x00\x08\x00\x00\x00\x09\x00\x00\x01\x03\x00\x01\x00\x00\x00\x01\xff\x47\x00"
        "\x01\x01\x03\x00\x01\x00\x00\x00\x00\xfc\x00\x00\x02\x01\x03\x00\x01\x00\x00\x00\x08\x00"
        "\x00\x00\x03\x01\x03\x00\x01\x00\x00\x00\x00\x00\x00\x06\x01\x01\x03\x00\x01\x00\x00\x00"
        "\x02\x00\x00\x00\x11\x01\x04\x00\x01\x00\x00\x00\x7a\x00\x00\x00\x15\x01\x03\x00\x01\x00"
        "\x00\x00\x03\x00\x00\x00\x16\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00\x17\x01\x04\x00"
        "\x01\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\xff\x80\x00",
        125);
    for (const std::string& data : {svg, gif, tiff}) {
        engine::ScopedTraceRecorder rec;
        // The first three bytes differ between the samples, so the keys do too and no sample is
        // answered with another's cached placeholder.
        Texture* t = TextureCache::instance().addImageData("huge." + data.substr(0, 3),
                                                           std::vector<uint8_t>(data.begin(), data.end()));
        EXPECT_TRUE(t->isPlaceholder());
        ASSERT_EQ(rec.count("log"), 1u);
        // The refusal must be about the format, not the size, so it does not depend on working out
        // dimensions for these files.
        EXPECT_NE(rec.events()[0].str("text").find("not a PNG, JPEG, BMP or WebP"), std::string::npos);
    }
}

TEST_F(ServicesTexture, PaletteImagesComeOutAsRgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(s);
    SDL_Color colors[2] = {{10, 20, 30, 255}, {250, 128, 0, 255}};
    SDL_SetPaletteColors(s->format->palette, colors, 0, 2);
    auto* p = static_cast<uint8_t*>(s->pixels);
    // One byte per pixel here, and the second row starts at pitch, not at 2. The indices form a
    // checker, 0 1 over 1 0, so swapped rows or columns would show.
    p[0] = 0, p[1] = 1, p[s->pitch] = 1, p[s->pitch + 1] = 0;
    ASSERT_EQ(IMG_SavePNG(s, (dir / "palette.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    Texture* t = TextureCache::instance().addImage("palette.png");
    ASSERT_FALSE(t->isPlaceholder());
    // Both palette colours are opaque, so premultiplying leaves them unchanged and they appear
    // here in index order 0, 1, 1, 0.
    const std::vector<uint8_t> expected = {10, 20, 30, 255, 250, 128, 0, 255, 250, 128, 0, 255, 10, 20, 30, 255};
    EXPECT_EQ(t->pixels(), expected);
}

}  // namespace
