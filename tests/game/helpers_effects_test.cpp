// Entry effects and jelly effects on a node of a running scene.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Classes/helpers/CCActionEffects.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/MyEffect.h"
#include "GameTest.h"
#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"

using engine::Vec2;

namespace {

// Puts one sprite in a running scene and gives the entry and jelly suites the same checks on its
// position and scale. Both suite names are aliases of this class, so each test starts from the
// SetUp below. A test starts an effect on node_, steps the clock by frames (60 to the second) or
// by exact ticks, then compares the node with values worked out from the window and design scales.
class EffectsTest : public GameTest {
protected:
    // The slide tables and the short-form test repeat these coordinates as the literals 300 and
    // 200, so a change here must be made there too.
    static constexpr Vec2 kHome{300, 200};

    void SetUp() override {
        GameTest::SetUp();
        setWindow(1280, 800);  // sx 1.25, sy 1.0417: the two scales differ
        auto* scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        node_ = engine::Sprite::create();
        node_->setPosition(kHome);
        scene->addChild(node_);
        // Read after setWindow, because the scales follow the window size. A test that resized the
        // window later would have to read them again.
        sx_ = DesignCanvas::sx();
        sy_ = DesignCanvas::sy();
        u_ = DesignCanvas::meanScale();
    }

    void expectAt(Vec2 p, const char* what) {
        EXPECT_NEAR(node_->getPositionX(), p.x, 0.01) << what;
        EXPECT_NEAR(node_->getPositionY(), p.y, 0.01) << what;
    }
    // The axes are compared separately because sx_ and sy_ differ in this window, so an effect
    // that used one for the other would fail here.
    void expectScale(float x, float y, const char* what) {
        EXPECT_NEAR(node_->getScaleX(), x, 1e-4) << what;
        EXPECT_NEAR(node_->getScaleY(), y, 1e-4) << what;
    }

    engine::Sprite* node_ = nullptr;
    float sx_ = 1, sy_ = 1, u_ = 1;
};

using EntryEffects = EffectsTest;

// Slides: where the node is put at the call, where it stands while the delay runs, where it
// ends, and whether the easing overshoots the end (back) or comes back to it (bounce).
TEST_F(EntryEffects, SlidesStartEndAndEaseAsTheirKindSays) {
    const float W = 1280, H = 800;
    // The easing cannot be seen from the end points, so each kind is recognised by the shape of
    // its progress between them.
    enum class Ease { BackOut, BounceOut, BackIn };
    struct Case { ActionEffects kind; Vec2 start, end; Ease ease; };
    const Case cases[] = {
        {EnterFromTop, {300, 200 + H}, kHome, Ease::BackOut},
        {EnterFromBottom, {300, 200 - H}, kHome, Ease::BackOut},
        {EnterFromLeft, {300 - W, 200}, kHome, Ease::BackOut},
        {EnterFromRight, {300 + W, 200}, kHome, Ease::BounceOut},
        {ExitToTop, kHome, {300, 200 + H}, Ease::BackIn},
        {ExitToBottom, kHome, {300, 200 - H}, Ease::BackIn},
        {ExitToLeft, kHome, {300 - W, 200}, Ease::BackIn},
        {ExitToRight, kHome, {300 + W, 200}, Ease::BackIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The cases share one node, so each begins with no actions and at home; the end of the
        // previous exit would otherwise be the start of this slide.
        node_->stopAllActions();
        node_->setPosition(kHome);
        CCActionEffects::CCEntryAction(node_, 1.0f, 0.5f, c.kind);
        expectAt(c.start, "at the call");
        frames(30);
        // 30 frames are the 0.5 s delay. An entering node must already wait outside the window,
        // and a leaving one must not have moved yet.
        expectAt(c.start, "end of the delay");
        // Progress along the path, 0 at the start and 1 at the end, sampled every frame.
        const Vec2 path = c.end - c.start;
        // Each path runs along one axis only, so progress is divided by the component that is not
        // zero. For EnterFromLeft the path is 1280 from x = -980, and x = 332 gives (332 + 980) /
        // 1280 = 1.025, past the end.
        const bool alongX = path.x != 0;
        std::vector<float> progress;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            float done = alongX ? (node_->getPositionX() - c.start.x) / path.x
                                : (node_->getPositionY() - c.start.y) / path.y;
            progress.push_back(done);
        }
        expectAt(c.end, "after delay + duration");
        float lowest = *std::min_element(progress.begin(), progress.end());
        float highest = *std::max_element(progress.begin(), progress.end());
        // Set when progress falls from one frame to the next by more than the rounding tolerance.
        // That tells a bounce from an ease that simply slows into its end.
        bool turnsBack = false;
        for (std::size_t i = 1; i < progress.size(); ++i)
            if (progress[i] < progress[i - 1] - 1e-4f) turnsBack = true;
        switch (c.ease) {
            case Ease::BackOut:
                EXPECT_GT(highest, 1.02f) << "overshoots the end";
                break;
            case Ease::BounceOut:
                EXPECT_LE(highest, 1.0f + 1e-4f) << "never passes the end";
                EXPECT_TRUE(turnsBack) << "bounces back from the end";
                break;
            case Ease::BackIn:
                EXPECT_LT(lowest, -0.02f) << "draws back first";
                break;
        }
        frames(30);
        expectAt(c.end, "stays where it ended");
    }
}

TEST_F(EntryEffects, PulsesGoToAbsoluteMeanScalesWhateverTheNodeHad) {
    struct Case { ActionEffects kind; float factor; };
    for (Case c : {Case{PressPulse, 0.8f}, Case{SwellPulse, 1.1f}}) {
        SCOPED_TRACE(int(c.kind));
        // Unequal scales, far from the targets, show that the pulse does not multiply what the
        // node had: 0.8 of the old width would be 1.6, not 0.8 times the mean scale.
        node_->setScale(2.0f, 3.0f);
        CCActionEffects::CCEntryAction(node_, 0.5f, 0.25f, c.kind);
        frames(15);
        expectScale(2.0f, 3.0f, "untouched during the delay");
        // The duration passed is that of each half, not of the whole pulse: 30 frames are 0.5 s,
        // and the way back takes another 0.5 s.
        frames(30);
        expectScale(u_ * c.factor, u_ * c.factor, "first half");
        frames(30);
        expectScale(u_, u_, "back to the mean scale");
        expectAt(kHome, "does not move");
    }
}

TEST_F(EntryEffects, WobbleIgnoresTheDelay) {
    // With the 5 s delay in force the node would still have its starting scale at the first check,
    // after 0.2 s. The five swings take 1 s in all.
    CCActionEffects::CCEntryAction(node_, 0.2f, 5.0f, Wobble);
    const float expected[][2] = {{u_ * 1.2f, u_}, {u_, u_ * 1.2f}, {u_ * 1.2f, u_}, {u_, u_ * 1.2f}, {u_, u_}};
    for (const auto& e : expected) {
        frames(12);
        expectScale(e[0], e[1], "each 0.2 s swing");
    }
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(EntryEffects, KindsOutsideTheTwelveDoNothing) {
    for (int kind : {12, 13, -1}) {
        SCOPED_TRACE(kind);
        node_->setScale(1.5f);
        CCActionEffects::CCEntryAction(node_, 0.5f, 0, ActionEffects(kind));
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        frames(60);
        expectAt(kHome, "not moved");
        expectScale(1.5f, 1.5f, "not scaled");
    }
}

TEST_F(EntryEffects, ShortFormsHaveNoDelayAndTheKindOnlyFormNoDuration) {
    CCActionEffects::CCEntryAction(node_, EnterFromLeft);
    expectAt({300 - 1280, 200}, "thrown out of view");
    // Even without a duration the node is moved out at the call and returns on a tick, so it
    // stands at x = -980 until the next frame.
    frames(1);
    expectAt(kHome, "back on the first tick");

    CCActionEffects::CCEntryAction(node_, 0.5f, ExitToBottom);
    frames(30);
    expectAt({300, 200 - 800}, "gone after the duration alone");
}

// The shake runs 16 steps of 0.03 s each, whatever duration is passed.
TEST_F(EntryEffects, ShakeJittersAroundItsSpotAndEndsThereAfterSixteenSteps) {
    // If this move survived, the node would be 6 right and 4 up after the 0.1 s delay, and the
    // running count would be 2.
    node_->runAction(engine::MoveTo::create(10, {900, 600}));  // stopped by the shake
    CCActionEffects::CCEntryAction(node_, 5.0f, 0.1f, Shake);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    // Exact ticks replace frames here because a step of 0.03 s is 1.8 frames, so whole frames
    // would miss the jitter points.
    engine::Director::getInstance().tick(0.1);
    expectAt(kHome, "still during the delay");
    // Spot checks along the fixed path: offsets from the spot, not steps from the last point.
    const struct { int step; Vec2 offset; } path[] = {
        {1, {3 * sx_, 3 * sy_}}, {2, {0, -4 * sy_}}, {3, {-5 * sx_, 0}}, {4, {3 * sx_, 800.0f / 1024}},
        {6, {0, -5 * sy_}},      {15, {3 * sx_, 3 * sy_}},
    };
    // Counts ticks across the whole table, so the entry for step 6 adds only two after step 4. The
    // entries must stay in rising order.
    int done = 0;
    for (const auto& p : path) {
        for (; done < p.step; ++done) engine::Director::getInstance().tick(0.03);
        expectAt(kHome + p.offset, "on the jitter path");
    }
    for (; done < 15; ++done) engine::Director::getInstance().tick(0.03);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u) << "the last step is still running";
    engine::Director::getInstance().tick(0.03);
    expectAt(kHome, "ends on its spot");
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(EntryEffects, SecondShakeCentresOnWhereTheFirstWasStopped) {
    CCActionEffects::CCEntryAction(node_, Shake);
    frames(5);  // 0.083 s: between two points of the first shake
    const Vec2 stopped = node_->getPosition();
    // If the node happened to stand at home, the checks below could not tell the new centre from
    // the old one.
    ASSERT_NE(stopped, kHome);
    CCActionEffects::CCEntryAction(node_, Shake);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u) << "the first shake is gone";
    expectAt(stopped, "the second shake starts where the first stood");
    engine::Director::getInstance().tick(0.03);
    expectAt(stopped + Vec2(3 * sx_, 3 * sy_), "jitters around the new spot");
    frames(60);
    expectAt(stopped, "ends there, not at the first start");
}

// --- jelly ----------------------------------------------------------------------------------

using JellyEffects = EffectsTest;

// Each effect's scale at the end of each of its steps (steps of 0.1 s = 6 frames).
TEST_F(JellyEffects, ScaleStepsOfEachEffect) {
    // Frames since the previous step ended, and the scale expected at that moment.
    struct Step { int frames; float x, y; };
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> start;
        std::vector<Step> steps;
    };
    const float sx = sx_, sy = sy_, u = u_;
    // The 99 passed to the first two effects must leave their timing alone. SimpleJelly goes to
    // plain 1.2 and 1.0, while the others work from the design scales. SmartJelly squashes for its
    // last argument, 0.1 s, and springs back over its first, 0.2 s. BouncingJelly holds the old
    // scale for its 0.5 s delay, and keeps its shape for 12 frames while it hops.
    const Case cases[] = {
        {"ShakingJelly", [](engine::Node* n) { MyEffect::ShakingJelly(n, 0.1f, 99); },
         {{6, u * 1.2f, u * 1.2f}, {6, sx, sy * 1.2f}, {6, sx * 1.2f, sy}, {6, sx, sy * 1.2f}, {6, sx, sy}}},
        {"SimpleJelly", [](engine::Node* n) { MyEffect::SimpleJelly(n, 0.1f, 99); },
         {{6, 1.2f, 1.2f}, {6, 1.0f, 1.2f}, {6, 1.2f, 1.0f}, {6, 1.0f, 1.2f}, {6, 1.0f, 1.0f}}},
        {"SmartJelly", [](engine::Node* n) { MyEffect::SmartJelly(n, 0.2f, 0.1f); },
         {{6, sx, sy * 0.4f}, {12, sx, sy}}},
        {"BouncingJelly", [](engine::Node* n) { MyEffect::BouncingJelly(n, 0.1f, 0.5f); },
         {{30, 2.0f, 2.0f}, {6, sx * 1.2f, sy * 0.9f}, {6, sx * 0.85f, sy}, {12, sx * 0.85f, sy}, {6, sx, sy}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every effect ends on a scale of its own, so a node starting at 2 must not return to 2.
        node_->setScale(2.0f);
        c.start(node_);
        for (const Step& s : c.steps) {
            frames(s.frames);
            expectScale(s.x, s.y, "step end");
        }
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        expectAt(kHome, "in place");
    }
}

TEST_F(JellyEffects, SmartJellySpringsPastRestAndBouncingJellyHopsOnTheSpot) {
    MyEffect::SmartJelly(node_, 0.5f, 0.1f);
    // Skips the 0.1 s squash, so the 30 frames sampled next cover exactly the 0.5 s spring.
    frames(6);
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, node_->getScaleY());
    }
    EXPECT_GT(highest, sy_ * 1.02f) << "back-out easing overshoots the rest height";

    MyEffect::BouncingJelly(node_, 0.1f, 0);
    // Skips the two 0.1 s scale steps before the hop. The hop then takes 12 frames, and its peak
    // is 25 * 1.0417, about 26 pixels.
    frames(12);
    float peak = 0;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        peak = std::max(peak, node_->getPositionY() - kHome.y);
    }
    EXPECT_NEAR(peak, 25 * sy_, 0.5f) << "one hop of 25 design units";
    expectAt(kHome, "lands where it took off");
}

}  // namespace
