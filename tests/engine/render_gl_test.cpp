// The GLES 2 renderer drawn headless through Mesa and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "render_support.h"

using namespace engine;
using rendertest::addRect;
using rendertest::pixelAt;
using rendertest::Rgba;
using rendertest::solidTexture;

namespace {

class GlRender : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = EglHeadless::create(64, 64);
        ASSERT_NE(headless_, nullptr) << "no offscreen GLES 2 context (Mesa's libegl-mesa0 / libgl1-mesa-dri missing?)";
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }

    // Renders `list` at `points` into a framebuffer of pixelW x pixelH and reads it back.
    std::vector<uint8_t> frame(Gles2Renderer& r, const DrawList& list, Size points, int pixelW, int pixelH) {
        EXPECT_TRUE(headless_->resize(pixelW, pixelH));
        r.render(list, points, pixelW, pixelH);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(r.readPixels(rgba, w, h));
        EXPECT_EQ(w, pixelW);
        EXPECT_EQ(h, pixelH);
        return rgba;
    }

    std::unique_ptr<EglHeadless> headless_;
};

#define EXPECT_PIXEL(img, width, x, y, expected, tol)                                                   \
    do {                                                                                                \
        Rgba got_ = pixelAt(img, width, x, y);                                                          \
        EXPECT_TRUE(rendertest::near(got_, expected, tol))                                              \
            << "pixel (" << (x) << "," << (y) << ") is " << rendertest::str(got_) << ", expected "       \
            << rendertest::str(expected);                                                               \
    } while (0)

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// A quad at (100, 50) points, 200 x 100, lands bottom-left-origin on exactly its pixels, at 1x and
// when the window has twice the pixels of its points.
TEST_F(GlRender, SolidQuadCoversExactlyItsPixels) {
    struct Case { int scale; bool textured; };
    for (Case c : {Case{1, false}, Case{2, false}, Case{2, true}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.textured ? " textured" : " untextured"));
        Gles2Renderer r;
        auto red = solidTexture("red", {255, 0, 0, 255});
        DrawList list;
        addRect(list, c.textured ? red.get() : nullptr, BlendFunc::premultiplied(), 100, 50, 200, 100,
                c.textured ? Color4B{255, 255, 255, 255} : Color4B{255, 0, 0, 255});
        const int s = c.scale, W = 1024 * s, H = 768 * s;
        auto img = frame(r, list, {1024, 768}, W, H);
        const int left = 100 * s, right = 300 * s - 1;             // inclusive pixel columns
        const int top = H - 150 * s, bottom = H - 50 * s - 1;     // rows counted from the top
        EXPECT_PIXEL(img, W, left, top, kRed, 0);
        EXPECT_PIXEL(img, W, right, bottom, kRed, 0);
        EXPECT_PIXEL(img, W, left - 1, top, kBlack, 0);
        EXPECT_PIXEL(img, W, right + 1, bottom, kBlack, 0);
        EXPECT_PIXEL(img, W, left, top - 1, kBlack, 0);
        EXPECT_PIXEL(img, W, left, bottom + 1, kBlack, 0);
        EXPECT_PIXEL(img, W, 0, 0, kBlack, 0);
        EXPECT_EQ(r.lastDrawCalls(), 1u);
    }
}

// v = 0 is the image's top row: a texture red above green shows red above green on screen.
TEST_F(GlRender, TextureTopRowIsDrawnAtTheTop) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255,   // top row red
                               0, 255, 0, 255, 0, 255, 0, 255};  // bottom row green
    RefPtr<Texture> t(Texture::create("two-rows", 2, 2, std::move(px)));
    Gles2Renderer r;
    DrawList list;
    addRect(list, t.get(), BlendFunc::premultiplied(), 0, 0, 64, 64);
    auto img = frame(r, list, {64, 64}, 64, 64);
    EXPECT_PIXEL(img, 64, 32, 2, kRed, 0);
    EXPECT_PIXEL(img, 64, 32, 61, kGreen, 0);
}

// Premultiplied colour over an opaque one: src + dst * (1 - src alpha), per channel.
TEST_F(GlRender, HalfTransparentQuadBlendsPremultiplied) {
    struct Case { const char* name; bool textured; Color4B vertex; Rgba texel; Rgba expected; };
    const Case cases[] = {
        // 50 % green as a vertex colour over blue.
        {"vertex", false, {0, 128, 0, 128}, {}, {0, 128, 127, 255}},
        // A 200/255-opaque green texel, drawn at 50 % opacity: src = (0, 100, 0, 100).
        {"texture x opacity", true, {128, 128, 128, 128}, {0, 200, 0, 200}, {0, 100, 155, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gles2Renderer r;
        auto tex = solidTexture("half", c.texel);
        DrawList list;
        addRect(list, nullptr, BlendFunc::premultiplied(), 0, 0, 32, 32, {0, 0, 255, 255});
        addRect(list, c.textured ? tex.get() : nullptr, BlendFunc::premultiplied(), 8, 8, 16, 16, c.vertex);
        auto img = frame(r, list, {32, 32}, 32, 32);
        EXPECT_PIXEL(img, 32, 16, 16, c.expected, 2);
        EXPECT_PIXEL(img, 32, 2, 2, kBlue, 0);
    }
}

// The blend function travels with the batch: additive (SRC_ALPHA, ONE) adds on top of red.
TEST_F(GlRender, BatchBlendFunctionIsApplied) {
    Gles2Renderer r;
    DrawList list;
    addRect(list, nullptr, BlendFunc::premultiplied(), 0, 0, 32, 32, {200, 0, 0, 255});
    addRect(list, nullptr, BlendFunc::additive(), 0, 0, 16, 32, {100, 0, 255, 128});
    addRect(list, nullptr, BlendFunc::premultiplied(), 16, 0, 16, 32, {0, 0, 128, 128});
    auto img = frame(r, list, {32, 32}, 32, 32);
    EXPECT_EQ(r.lastDrawCalls(), 3u);
    EXPECT_PIXEL(img, 32, 8, 16, (Rgba{250, 0, 128, 255}), 2);   // 200 + 100 * .5, 255 * .5
    EXPECT_PIXEL(img, 32, 24, 16, (Rgba{100, 0, 128, 255}), 2);  // back to premultiplied over
}

// A blend function GLES 2 does not have (a broken particle file) draws premultiplied instead of
// inheriting the previous batch's additive blending.
TEST_F(GlRender, UnknownBlendFactorsFallBackToPremultiplied) {
    Gles2Renderer r;
    DrawList list;
    addRect(list, nullptr, BlendFunc::premultiplied(), 0, 0, 32, 32, {200, 0, 0, 255});
    addRect(list, nullptr, BlendFunc::additive(), 0, 0, 16, 32, {100, 0, 255, 128});
    addRect(list, nullptr, BlendFunc{0x1234, 7}, 16, 0, 16, 32, {0, 0, 128, 128});
    auto img = frame(r, list, {32, 32}, 32, 32);
    EXPECT_PIXEL(img, 32, 24, 16, (Rgba{100, 0, 128, 255}), 2);
}

// One draw call per batch, and each batch is drawn with its own texture.
TEST_F(GlRender, OneDrawCallPerBatchInOrder) {
    auto a = solidTexture("A", {255, 0, 0, 255});
    auto b = solidTexture("B", {0, 0, 255, 255});
    struct Case { const char* order; unsigned calls; };
    for (Case c : {Case{"AAB", 2}, Case{"ABA", 3}, Case{"AAA", 1}}) {
        SCOPED_TRACE(c.order);
        Gles2Renderer r;
        DrawList list;
        for (int i = 0; i < 3; ++i) addRect(list, c.order[i] == 'A' ? a.get() : b.get(), BlendFunc::premultiplied(), 10.f * i, 0, 10, 10);
        auto img = frame(r, list, {30, 10}, 30, 10);
        EXPECT_EQ(r.lastDrawCalls(), c.calls);
        for (int i = 0; i < 3; ++i) EXPECT_PIXEL(img, 30, 10 * i + 5, 5, c.order[i] == 'A' ? kRed : kBlue, 0);
    }
}

// A lost surface: the old context is destroyed, a new one made current. After surfaceRecreated
// the renderer rebuilds its program and uploads the texture again, and the frame is the same.
TEST_F(GlRender, TexturesAreUploadedAgainAfterSurfaceRecreated) {
    auto a = solidTexture("A", {0, 200, 100, 255}, 7, 3);
    Gles2Renderer r;
    DrawList list;
    addRect(list, a.get(), BlendFunc::premultiplied(), 4, 4, 20, 20);
    addRect(list, nullptr, BlendFunc::premultiplied(), 30, 4, 20, 20, {10, 20, 30, 255});
    auto before = frame(r, list, {64, 32}, 64, 32);
    const uint32_t oldGeneration = a->glGeneration;
    EXPECT_EQ(oldGeneration, r.generation());
    EXPECT_EQ(r.uploads(), 1u);

    headless_.reset();
    headless_ = EglHeadless::create(64, 32);
    ASSERT_NE(headless_, nullptr);
    r.surfaceRecreated();
    auto after = frame(r, list, {64, 32}, 64, 32);
    EXPECT_EQ(after, before);
    EXPECT_NE(a->glGeneration, oldGeneration);
    EXPECT_EQ(a->glGeneration, r.generation());
    EXPECT_NE(a->glName, 0u);
    EXPECT_EQ(r.uploads(), 2u);

    // Steady frames upload nothing.
    frame(r, list, {64, 32}, 64, 32);
    EXPECT_EQ(r.uploads(), 2u);
}

// A texture a renderer never saw is uploaded even if another renderer's generation is on it.
TEST_F(GlRender, GenerationsAreNotSharedBetweenRenderers) {
    auto a = solidTexture("A", {255, 0, 0, 255});
    DrawList list;
    addRect(list, a.get(), BlendFunc::premultiplied(), 0, 0, 8, 8);
    Gles2Renderer first;
    frame(first, list, {8, 8}, 8, 8);
    Gles2Renderer second;
    EXPECT_NE(first.generation(), second.generation());
    auto img = frame(second, list, {8, 8}, 8, 8);
    EXPECT_EQ(second.uploads(), 1u);
    EXPECT_PIXEL(img, 8, 4, 4, kRed, 0);
}

// GPUs without 32-bit indices get 16-bit ones, cut where a batch spans more than 65,536
// vertices: same pixels as the 32-bit path, and more draw calls only where the cut is needed.
TEST_F(GlRender, ShortIndexPathMatchesLongIndices) {
    auto a = solidTexture("A", {255, 255, 0, 255});
    DrawList list;
    // 17,000 one-point quads (68,000 vertices) in one batch, then one quad with another texture.
    for (int i = 0; i < 17000; ++i) {
        const float x = float(i % 128), y = float(i / 128 % 96);
        addRect(list, a.get(), BlendFunc::premultiplied(), x, y, 1, 1,
                {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i), 255});
    }
    addRect(list, nullptr, BlendFunc::premultiplied(), 60, 40, 8, 8, {0, 0, 255, 255});
    Gles2Renderer longIdx;
    auto expected = frame(longIdx, list, {128, 96}, 128, 96);
    EXPECT_EQ(longIdx.lastDrawCalls(), 2u);
    Gles2Renderer shortIdx(Gles2Renderer::Options{true});
    auto got = frame(shortIdx, list, {128, 96}, 128, 96);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(shortIdx.lastDrawCalls(), 3u);
}

// Textures die without telling the renderer: their GL names must still be freed.
TEST_F(GlRender, DeadTexturesReleaseTheirGlNames) {
    Gles2Renderer r;
    {
        auto a = solidTexture("A", {255, 0, 0, 255});
        DrawList list;
        addRect(list, a.get(), BlendFunc::premultiplied(), 0, 0, 8, 8);
        frame(r, list, {8, 8}, 8, 8);
        EXPECT_EQ(r.residentTextures(), 1u);
        AutoreleasePool::instance().drain();
    }
    DrawList other;
    addRect(other, nullptr, BlendFunc::premultiplied(), 0, 0, 8, 8);
    for (int i = 0; i < 60; ++i) r.render(other, {8, 8}, 8, 8);
    EXPECT_EQ(r.residentTextures(), 0u);
}

// A texture whose pixels do not match its size is drawn plain instead of reading past its data.
TEST_F(GlRender, BrokenTextureIsDrawnPlain) {
    RefPtr<Texture> broken(Texture::create("broken", 16, 16, std::vector<uint8_t>(10, 0)));
    Gles2Renderer r;
    DrawList list;
    addRect(list, broken.get(), BlendFunc::premultiplied(), 0, 0, 8, 8, {0, 255, 0, 255});
    auto img = frame(r, list, {8, 8}, 8, 8);
    EXPECT_PIXEL(img, 8, 4, 4, kGreen, 0);
    EXPECT_EQ(broken->glName, 0u);
}

// The offscreen framebuffer follows the window size; a size it cannot have leaves the old one.
TEST_F(GlRender, HeadlessFramebufferResizes) {
    Gles2Renderer r;
    DrawList list;
    addRect(list, nullptr, BlendFunc::premultiplied(), 0, 0, 10, 10, {255, 0, 0, 255});
    auto img = frame(r, list, {10, 10}, 300, 200);  // non-uniform points -> pixels
    EXPECT_PIXEL(img, 300, 299, 199, kRed, 0);
    EXPECT_FALSE(headless_->resize(0, 10));
    EXPECT_FALSE(headless_->resize(1 << 20, 10));
    EXPECT_EQ(headless_->width(), 300);
    EXPECT_EQ(headless_->height(), 200);
    EXPECT_STRNE(headless_->displayKind(), "");
}

// Two offscreen contexts share one EGL display: closing one must not break the other.
TEST_F(GlRender, SecondContextSurvivesTheFirstClosing) {
    auto other = EglHeadless::create(16, 16);
    ASSERT_NE(other, nullptr);
    other.reset();
    ASSERT_TRUE(headless_->makeCurrent());
    Gles2Renderer r;
    DrawList list;
    addRect(list, nullptr, BlendFunc::premultiplied(), 0, 0, 16, 16, {0, 0, 255, 255});
    auto img = frame(r, list, {16, 16}, 16, 16);
    EXPECT_PIXEL(img, 16, 8, 8, kBlue, 0);
}

TEST_F(GlRender, NoPixelsBeforeTheFirstFrame) {
    Gles2Renderer r;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readPixels(rgba, w, h));
    DrawList list;
    r.render(list, {8, 8}, 0, 0);
    EXPECT_FALSE(r.readPixels(rgba, w, h));
}

// Without any EGL driver the context is null and one line says the game runs without pixels.
// (A fresh process: the EGL loader reads its vendor list once.)
TEST(EglHeadlessDeathTest, NoDriverGivesNull) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            auto h = EglHeadless::create(8, 8);
            std::exit(h ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "running without pixels");
}

}  // namespace
