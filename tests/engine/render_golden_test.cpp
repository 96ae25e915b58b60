// A small fixed scene drawn headless through the real director and compared with a stored image:
// rotated, non-uniformly scaled, half-transparent sprites in nested parents, a wrapped multi-line
// label, a progress bar at 50 % and colour layers.
//
// BL_UPDATE_GOLDEN=1 writes the stored image anew (look at it before committing it). On a
// mismatch the frame is written beside the test's working directory as golden_scene.actual.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlTextRenderer.h"
#include "render_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 320, kH = 240;

// Four coloured quadrants with a white border: any flip, rotation or mix-up of u/v shows.
Texture* quadrants(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int q = (x >= w / 2) + 2 * (y >= h / 2);  // 0 top-left ... 3 bottom-right
            static const uint8_t colours[4][3] = {{230, 40, 40}, {40, 200, 60}, {50, 80, 230}, {240, 200, 30}};
            const uint8_t* c = border ? nullptr : colours[q];
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((c ? c[k] : 255) * alpha / 255);  // premultiplied
            p[3] = alpha;
        }
    return Texture::create("quadrants", w, h, std::move(px));
}

Texture* barImage() {
    const int w = 120, h = 14;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const uint8_t g = uint8_t(120 + x);  // a gradient: which half is shown is visible
            p[0] = 30; p[1] = g; p[2] = 60; p[3] = 255;
        }
    return Texture::create("bar", w, h, std::move(px));
}

Scene* buildScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({40, 60, 90, 255}));

    // Nested parents: rotation, non-uniform scale, and opacity cascading to the children.
    Node* outer = Node::create();
    outer->setPosition(90, 130);
    outer->setRotation(30);
    outer->setScale(1.4f, 0.8f);
    outer->setCascadeOpacityEnabled(true);
    outer->setOpacity(200);
    scene->addChild(outer);
    Sprite* a = Sprite::createWithTexture(quadrants(48, 32, 255));
    a->setRotation(-15);
    a->setScale(1.0f, 1.5f);
    outer->addChild(a);
    Sprite* b = Sprite::createWithTexture(quadrants(24, 24, 255));
    b->setPosition(50, 30);
    b->setOpacity(128);
    b->setRotation(45);
    a->addChild(b);
    // A half-transparent image (alpha in the pixels) over a sprite, flipped.
    Sprite* c = Sprite::createWithTexture(quadrants(40, 40, 128));
    c->setPosition(70, 60);
    c->setFlipX(true);
    scene->addChild(c);

    // A half-transparent colour layer of its own size, over the sprites.
    LayerColor* veil = LayerColor::create({200, 50, 50, 128}, 80, 50);
    veil->setPosition(40, 40);
    scene->addChild(veil);

    Label* label = Label::create("Warm air rises and lifts the balloon up", "Cars", 16, {130, 0});
    label->setAnchorPoint({0, 1});
    label->setPosition(180, 220);
    label->setColor({255, 240, 120});
    scene->addChild(label);

    ProgressBar* bar = ProgressBar::create(Sprite::createWithTexture(barImage()));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(230, 30);
    scene->addChild(bar);
    return scene;
}

TEST(RenderGolden, SceneMatchesStoredImage) {
    const std::string fontRoot = rendertest::makeFontRoot("golden");
    ASSERT_FALSE(fontRoot.empty()) << "system fonts missing: install scripts/packages/render.txt";
    auto gl = EglHeadless::create(kW, kH);
    ASSERT_NE(gl, nullptr);
    FontLibrary fonts(fontRoot);
    SdlTextRenderer text(fonts);
    TextRenderer::install(&text);
    Gles2Renderer renderer;

    Director& director = Director::getInstance();
    director.reset();
    director.setWindowSize(kW, kH);
    director.setRenderer(&renderer);
    director.runWithScene(buildScene());
    director.tick(1.0 / 60);

    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    const bool got = renderer.readPixels(frame, w, h);
    const unsigned calls = renderer.lastDrawCalls();
    director.reset();
    director.setRenderer(nullptr);
    TextRenderer::install(nullptr);
    fs::remove_all(fontRoot);
    ASSERT_TRUE(got);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    EXPECT_GE(calls, 5u);  // layers, sprites, label and bar cannot share one texture

    const std::string golden = std::string(BL_TEST_DATA_DIR) + "/render/golden_scene.png";
    if (const char* update = std::getenv("BL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(writePng(golden, frame, w, h));
        std::printf("wrote %s\n", golden.c_str());
    }
    std::vector<uint8_t> expected;
    int ew = 0, eh = 0;
    ASSERT_TRUE(readImageRgba(golden, expected, ew, eh)) << "no stored image; run with BL_UPDATE_GOLDEN=1";
    ASSERT_EQ(ew, w);
    ASSERT_EQ(eh, h);
    size_t off = 0;
    int worst = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(frame[i + size_t(k)]) - int(expected[i + size_t(k)])));
        worst = std::max(worst, d);
        off += d > 3;
    }
    const size_t pixels = frame.size() / 4;
    EXPECT_LE(off, pixels / 200) << off << " of " << pixels << " pixels differ by more than 3 (worst " << worst
                                 << "); frame written to golden_scene.actual.png";
    if (off > pixels / 200) writePng("golden_scene.actual.png", frame, w, h);
}

}  // namespace
