// The bench and the open settings popup drawn headless through the real renderer and artwork,
// read back and checked where the picture must change. The frames are written as bench.png and
// settings-panel.png to $BL_SCREENSHOT_DIR (default: balloonlab-screens in the temp folder);
// docs/images holds the ones made this way:
//   BL_SCREENSHOT_DIR=docs/images build/<tree>/tests/game/game_tests --gtest_filter='BenchPicture.*'
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "GamePictures.h"
#include "bench_fixture.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class BenchPicture : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(frame_.open(kW, kH)) << "no offscreen GLES 2 context";
    }
    void TearDown() override {
        engine::Director::getInstance().setRenderer(nullptr);
        BenchFixture::TearDown();
        frame_.release();
    }

    void grab() {
        int w = 0, h = 0;
        ASSERT_TRUE(frame_.renderer().readPixels(rgba_, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    // The pixel at a design point (origin bottom-left; the frame's rows run top first).
    Rgb at(float x, float y) const {
        const uint8_t* p = &rgba_[(std::size_t(kH - 1 - int(y)) * kW + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void save(const char* name) { gamepictures::save(name, rgba_, kW, kH); }
    static void expectNoPlaceholders(const engine::Node* n) { gamepictures::expectNoPlaceholders(n); }

    static constexpr int kW = 1024, kH = 768;
    gamepictures::OffscreenFrame frame_;
    std::vector<uint8_t> rgba_;
};

// The centre lamp lit: its beam brightens the board under it and nothing far from it changes.
TEST_F(BenchPicture, BenchWithTheCentreLampLit) {
    auto* bench = Playareasetup::create();
    run(bench);
    frames(2);
    expectNoPlaceholders(bench);
    grab();
    const Rgb dark = at(512, 300), aside = at(850, 300);
    tap(515, 699);
    frames(1);
    grab();
    EXPECT_GT(at(512, 300).r + at(512, 300).g - at(512, 300).b, dark.r + dark.g - dark.b + 40)
        << "the beam should warm the board under the lamp";
    EXPECT_EQ(at(850, 300).sum(), aside.sum());
    save("bench.png");
}

// The popup landed and the dimmer faded in: the room around the board darkens, the board and its
// buttons stay bright.
TEST_F(BenchPicture, OpenSettingsPanel) {
    auto* layer = engine::Layer::create();
    layer->addChild(Playareasetup::create(), 0);
    auto* panel = SettingPanel::create();
    layer->addChild(panel, 700);
    run(layer);
    frames(2);
    grab();
    const Rgb room = at(300, 650), boardSpot = at(512, 250);
    panel->method_setting();
    frames(2 * 60);
    expectNoPlaceholders(layer);
    grab();
    EXPECT_LT(at(300, 650).sum(), room.sum() * 3 / 4) << "the dimmer should darken the room";
    EXPECT_GT(at(512, 250).sum(), 600) << "the board should be bright";
    EXPECT_NE(at(512, 250).sum(), boardSpot.sum());
    save("settings-panel.png");
}

}  // namespace
