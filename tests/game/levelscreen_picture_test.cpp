// The level carousel drawn headless through the real renderer and artwork, read back and checked
// where the picture must show something. The frames are written as levels-first.png,
// levels-middle.png, levels-burst.png and levels-tall.png to $BL_SCREENSHOT_DIR (default: balloonlab-screens in the
// temp folder); docs/images holds the ones made this way:
//   BL_SCREENSHOT_DIR=docs/images build/<tree>/tests/game/game_tests --gtest_filter='LevelsPicture.*'
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Classes/screens/LevelScreen.h"
#include "GamePictures.h"
#include "bench_fixture.h"
#include "engine/core/Random.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
    int distance(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class LevelsPicture : public BenchFixture {
protected:
    void TearDown() override {
        engine::Director::getInstance().setRenderer(nullptr);
        BenchFixture::TearDown();
        frame_.release();
    }

    // A window of w x h with the carousel opened at `page`, drawn once everything has come in.
    void draw(int w, int h, int page, bool tall) {
        w_ = w;
        h_ = h;
        ASSERT_TRUE(frame_.open(w, h)) << "no offscreen GLES 2 context";
        setWindow(w, h);
        isIphone5 = tall;
        Running_View = page;
        engine::random::seed(7);  // the balloons' waits
        screen_ = LevelScreen::create();
        ASSERT_NE(screen_, nullptr);
        run(screen_);
        frames(1);
        grab(first_);
        frames(4 * 60);  // arrows and round buttons in, balloons under way
        expectNoPlaceholders(screen_);
        grab(rgba_);
    }

    void grab(std::vector<uint8_t>& out) {
        int w = 0, h = 0;
        ASSERT_TRUE(frame_.renderer().readPixels(out, w, h));
        ASSERT_EQ(w, w_);
        ASSERT_EQ(h, h_);
    }
    // The pixel at a window point (origin bottom-left; the frame's rows run top first).
    Rgb at(const std::vector<uint8_t>& rgba, float x, float y) const {
        const uint8_t* p = &rgba[(std::size_t(h_ - 1 - int(y)) * std::size_t(w_) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // A design point on the screen: the layer's own offset (tall phones) included.
    Rgb design(const std::vector<uint8_t>& rgba, float x, float y) const {
        const engine::Vec2 p = DesignCanvas::point(x, y);
        return at(rgba, p.x + screen_->getPositionX(), p.y);
    }
    void save(const char* name) { gamepictures::save(name, rgba_, w_, h_); }
    static void expectNoPlaceholders(const engine::Node* n) { gamepictures::expectNoPlaceholders(n); }
    // The round buttons and the arrows that lead somewhere have come in where nothing was.
    void expectButtonsCameIn(bool prev, bool next) {
        for (engine::Vec2 p : {LevelScreen::kLanguageAt, LevelScreen::kHomeAt})
            EXPECT_GT(design(rgba_, p.x, p.y).distance(design(first_, p.x, p.y)), 60) << p.x;
        EXPECT_EQ(design(rgba_, 125, 384).distance(design(first_, 125, 384)) > 60, prev);
        EXPECT_EQ(design(rgba_, 850, 384).distance(design(first_, 850, 384)) > 60, next);
    }

    int w_ = 0, h_ = 0;
    gamepictures::OffscreenFrame frame_;
    std::vector<uint8_t> rgba_, first_;
    LevelScreen* screen_ = nullptr;
};

// Page 1: the first card in the frame, no previous arrow.
TEST_F(LevelsPicture, FirstPage) {
    draw(1024, 768, 0, false);
    if (HasFatalFailure()) return;
    expectButtonsCameIn(false, true);
    save("levels-first.png");
}

// A middle page: another card in the frame, both arrows.
TEST_F(LevelsPicture, MiddlePage) {
    draw(1024, 768, 5, false);
    if (HasFatalFailure()) return;
    expectButtonsCameIn(true, true);
    save("levels-middle.png");
}

// The choice: balloons burst out of the centred card, over the frame around it.
TEST_F(LevelsPicture, ChoiceBurst) {
    draw(1024, 768, 3, false);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> before = rgba_;
    tap(LevelScreen::kCentreSlot.x, LevelScreen::kCentreSlot.y);
    frames(20);
    grab(rgba_);
    // Balloons cover much of the card and the frame round it, which were still before.
    int changed = 0, total = 0;
    for (float x = 306; x <= 706; x += 10)
        for (float y = 258; y <= 658; y += 10) {
            ++total;
            if (design(rgba_, x, y).distance(design(before, x, y)) > 90) ++changed;
        }
    EXPECT_GT(changed, total / 20) << changed << " of " << total;
    EXPECT_EQ(engine::Director::getInstance().getRunningScene()->layerTypeName(), "LevelScreen");
    save("levels-burst.png");
}

// A tall phone: the wide frame, everything 44 points to the right.
TEST_F(LevelsPicture, TallPhone) {
    draw(1136, 640, 1, true);
    if (HasFatalFailure()) return;
    expectButtonsCameIn(false, true);
    save("levels-tall.png");
}

}  // namespace
