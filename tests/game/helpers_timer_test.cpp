// The play-time counter: 0.005 of ViewTime per 1/60 s of game time while a level runs, at any
// frame rate.
#include <cmath>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/LabelCoins.h"
#include "Classes/shell/SharedState.h"
#include "GameTest.h"
#include "engine/core/Scene.h"

namespace {

// Checks how LabelCoins adds to the global ViewTime: 0.005 for each whole 1/60 s of game time
// while Running_View is not zero. Building a counter adds one step by itself, so the expected
// totals are one step more than the time that has passed. Tests set Running_View and ViewTime
// before the scene is built, because that first step depends on both. Frames of chosen lengths
// then go to the director, and ViewTime is compared with the number of whole steps they cover. The
// remaining tests cover the coin and label the counter creates, and StopCounting.
class PlayTimer : public GameTest {
protected:
    // Builds a fresh counter (which counts once as it is built) and runs `ticks` ticks of `dt`.
    float playFor(int ticks, double dt) {
        engine::Director::getInstance().reset();
        // Zeroed before the scene is made, or the step added during building would be lost.
        // Running_View is left alone; the calling test has to set it.
        ViewTime = 0;
        engine::Director::getInstance().runWithScene(LabelCoins::scene());
        for (int i = 0; i < ticks; ++i) engine::Director::getInstance().tick(dt);
        return ViewTime;
    }
};

TEST_F(PlayTimer, SameGameTimeGivesTheSamePlayTimeAtEveryFrameRate) {
    Running_View = 1;
    const float at60 = playFor(600, 1.0 / 60);  // 10 s
    EXPECT_NEAR(at60, 601 * 0.005, 1e-4) << "one step as it is built, then one per frame";
    for (int fps : {30, 50, 90, 120, 144}) {
        SCOPED_TRACE(fps);
        // Exact equality is meant: 10 s must give the same number of float additions at each rate,
        // so even one step lost to rounding in the carried time would fail.
        EXPECT_EQ(playFor(10 * fps, 1.0 / fps), at60);
    }
}

TEST_F(PlayTimer, PartStepsAreCarriedToTheNextFrame) {
    Running_View = 3;
    // steps counts the whole 1/60 s steps in ticks * dt and leaves out the one added by building.
    // For example, one tick of 0.1 s covers 6 steps.
    struct Case { int ticks; double dt; int steps; };
    const Case cases[] = {
        {1, 1.0 / 120, 0},  {2, 1.0 / 120, 1},  {3, 1.0 / 120, 1},   // half steps add up
        {1, 1.0 / 30, 2},   {1, 0.1, 6},        {7, 1.0 / 90, 4},    // 7/90 s = 4.67 steps
        {1, 1.0 / 61, 0},   {61, 1.0 / 61, 60},                      // just under a step each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " x " << c.dt);
        float expected = 0;
        // Adds step by step, in double and then rounded to float, because the result is compared
        // exactly. Multiplying 0.005 by the count could differ in the last bits.
        for (int i = 0; i < 1 + c.steps; ++i) expected = float(double(expected) + 0.005);
        EXPECT_EQ(playFor(c.ticks, c.dt), expected);
    }
}

TEST_F(PlayTimer, UnevenFramesCountTheGameTimeTheyCover) {
    Running_View = 1;
    engine::Director::getInstance().reset();
    ViewTime = 0;
    engine::Director::getInstance().runWithScene(LabelCoins::scene());
    // No frame here is a whole number of steps: 0.010 s is 0.6 of a step and 0.040 s is 2.4. The
    // total is right only if the remainder is carried from frame to frame.
    const double pattern[] = {0.010, 0.025, 0.0166, 0.040, 0.008};  // 0.0996 s
    for (int round = 0; round < 100; ++round)
        for (double dt : pattern) engine::Director::getInstance().tick(dt);
    // 9.96 s * 60 is 597.6, rounded down to 597. The small term keeps a product that lands just
    // under a whole number from losing a step.
    const int steps = int(std::floor(100 * 0.0996 * 60 + 1e-9));  // 597 whole steps in 9.96 s
    EXPECT_NEAR(ViewTime, (1 + steps) * 0.005, 1e-4);
}

TEST_F(PlayTimer, NothingGrowsWhileNoLevelRuns) {
    Running_View = 0;
    // 1.25 is exact in a float, so the comparison at the end can be exact. Being set before the
    // scene is built, it would also reveal a step added by building.
    ViewTime = 1.25f;
    engine::Director::getInstance().runWithScene(LabelCoins::scene());
    frames(600);
    EXPECT_EQ(ViewTime, 1.25f);
}

TEST_F(PlayTimer, CoinAndLabelSitAboveTheWindowWithTheTallPhoneInset) {
    struct Case { int w, h; bool tall; int inset; };
    const Case cases[] = {{1024, 768, false, 0}, {1136, 640, true, 44}, {2048, 1536, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        // Cleared because the value is global: the last case expects 0 right after the tall one
        // has set it to 44.
        I5_Height = 0;
        LabelCoins* counter = LabelCoins::create();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(I5_Height, c.inset);
        engine::Sprite* coin = counter->coin();
        EXPECT_EQ(coin->imageName(), "coin-leble.png");
        EXPECT_FLOAT_EQ(coin->getPositionX(), 120 * DesignCanvas::sx() - c.inset);
        EXPECT_FLOAT_EQ(coin->getPositionY(), 7.1e9f * DesignCanvas::sy());
        EXPECT_GT(coin->getPositionY(), float(c.h)) << "never seen";
        EXPECT_EQ(coin->getZOrder(), 100000);
        EXPECT_FLOAT_EQ(coin->getScaleX(), DesignCanvas::meanScale());
        engine::Label* label = counter->label();
        // As a child of the coin, the label moves and scales with it, and its x below is in the
        // coin's own space: half the coin's width plus 20.
        EXPECT_EQ(label->getParent(), coin);
        EXPECT_EQ(label->getString(), "0");
        EXPECT_EQ(label->getFontName(), "Cars");
        EXPECT_EQ(label->getFontSize(), 40);
        EXPECT_EQ(label->getColor(), (engine::Color3B{134, 39, 11}));
        EXPECT_FLOAT_EQ(label->getPositionX(), coin->getContentSize().width / 2 + 20);
    }
}

TEST_F(PlayTimer, TheLabelIsNotUpdated) {
    Running_View = 2;
    engine::Director::getInstance().runWithScene(LabelCoins::scene());
    frames(300);
    auto* counter = static_cast<LabelCoins*>(engine::Director::getInstance().getRunningScene()->getChildren().at(0));
    EXPECT_EQ(counter->label()->getString(), "0");
    // 301 steps come to about 1.5, so time has clearly been counted while the text stayed at "0".
    EXPECT_GT(ViewTime, 1.0f);
}

// Once the experiment is done the counter stops for good, whatever time passes after it; the
// next experiment's counter counts again from where ViewTime was set.
TEST_F(PlayTimer, StoppedCounterAddsNothingAndTheNextOneCounts) {
    Running_View = 1;
    ViewTime = 0;
    engine::Director::getInstance().runWithScene(LabelCoins::scene());
    auto* counter = static_cast<LabelCoins*>(engine::Director::getInstance().getRunningScene()->getChildren().at(0));
    frames(120);
    EXPECT_TRUE(counter->counting());
    const float atStop = ViewTime;
    EXPECT_NEAR(atStop, 121 * 0.005, 1e-4);
    counter->StopCounting();
    EXPECT_FALSE(counter->counting());
    frames(15 * 60);  // the chain reaction, the photo and the conclusion
    // Calls the update directly as well, so the stop is shown to hold in the counter itself and
    // not just in its scheduling.
    counter->UpdateCoins();
    EXPECT_EQ(ViewTime, atStop);

    ViewTime = 0;  // as the level-completed screen leaves for a replay
    engine::Director::getInstance().replaceScene(LabelCoins::scene());
    frames(61);
    EXPECT_NEAR(ViewTime, 61 * 0.005, 1e-4) << "built on the first tick, then one step a frame";
}

}  // namespace
