// The skeleton's hooks for experiments that leave the plain life cycle, through one small
// experiment on a window whose two scales differ (so a mixed-up sx, sy or mean scale shows):
// scales and pops as data, the release path (veto, return point and time, return hook), a
// companion that is also the drop probe, a tool without a button picked by its stand object,
// a pick that waits for a touch on the sprite, a tool with its own target on the bench, several
// buttons of one tool, voices with a closing call, kept effect ids; only the carrying finger
// moves, drops and returns a tool; hints after an interrupted delayed blink; the photo closing an
// open settings popup; and the shake phase.
#include <cmath>

#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/lab/ShakePhase.h"
#include "Classes/shell/SharedState.h"
#include "engine/actions/Actions.h"
#include "engine/input/TouchDispatcher.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

// A tool with a small button (0.8 x design scale), a pop of its own and a half mean-scale rest.
constexpr ToolRow kScissors{"phase1_button4.png", {743, 224}, {ToolScale::Design, 0.8f}, "phase1_button4.png",
                            {ToolScale::Mean, 0.5f}, "drag.ogg", {{0.6f, 0.4f}, {0.4f, 0.6f}}};
constexpr ToolRow kGlass{"phase1_button1.png", {331, 200}, ToolScale::Design, "phase1_button1.png",
                         ToolScale::Design, "drag.ogg"};
constexpr ToolRow kLens{"phase1_button3.png", {135, 169}, ToolScale::Mean, "phase1_button3.png", ToolScale::Mean,
                        "drag.ogg"};
constexpr Vec2 kScissorsTarget{300, 600}, kGlassTarget{700, 560}, kScissorsHome{100, 400};
constexpr Vec2 kProbeOffset{0, -150};  // well clear of the tool sprite's own box
constexpr Vec2 kLensShownAt{512, 420};

class HookExperiment : public ExperimentLayer {
public:
    using Self = HookExperiment;
    static HookExperiment* create() { return engine::createAndInit<HookExperiment>(); }
    std::string typeName() const override { return "HookExperiment"; }

    void scissorsAction() { pick(scissors); }
    void glassAction() { pick(glass); }
    void lensAction() { pickLater(lens); }
    void close() {
        ++closes;
        for (Tool* t : tools()) closeTool(*t);
    }
    // What the tests reach of the protected building blocks.
    engine::Sprite* addObjectForTest(const char* image, Vec2 spot) { return addObject(image, spot, 3); }
    void sayOn(engine::Node* on, std::function<void()> then) {
        say({{"drag.ogg", 0.5f}, {"drag.ogg", 0.5f}}, std::move(then), on);
    }
    static unsigned loop(const char* file) { return playEffect(file, true); }
    static void stop(unsigned id) { stopEffect(id); }

    Tool scissors, glass, lens;
    engine::Sprite* glassStand = nullptr;
    engine::Sprite* probe = nullptr;
    std::vector<Tool*> dropped;
    int closes = 0, returnsStarted = 0;
    bool keepScissors = false;

protected:
    friend struct engine::CreateAccess;
    HookExperiment() = default;

    void buildExperiment() override {
        addTool(scissors, kScissors, &Self::scissorsAction, nullptr, &Self::close);
        raiseTool(scissors);
        addToolButton(scissors, "phase1_button1.png", {60, 0}, {ToolScale::Design, 0.5f});
        addDropTarget({512, 384}, ToolScale::Mean, 120);  // the shared one, never reached here
        addToolSprite(scissors, 120);
        scissors.target = addDropTarget(kScissorsTarget, ToolScale::Mean, 5, bench());
        scissors.returnPoint = kScissorsHome;
        scissors.returnTime = 0.5f;
        scissors.keepOnRelease = [this] { return keepScissors; };
        scissors.onReturn = [this] { ++returnsStarted; };
        probe = addCompanion(scissors, "hidden.png", kProbeOffset, 120);
        scissors.probe = probe;

        glassStand = addObject("phase1_button1.png", kGlass.rest, Playareasetup::kToolStandZ, bench());
        addStandTool(glass, kGlass, glassStand, &Self::glassAction, &Self::close);
        addToolSprite(glass, 90, bench());
        glass.target = addDropTarget(kGlassTarget, ToolScale::Design, 5, bench());

        addTool(lens, kLens, &Self::lensAction, nullptr, &Self::close);
        raiseTool(lens);
        lens.pickPoint = kLensShownAt;
        lens.target = addDropTarget({900, 600}, ToolScale::Mean, 5);
        addToolSprite(lens, 120);
    }
    void startExperiment() override {}
    void toolDropped(Tool& tool) override {
        dropped.push_back(&tool);
        markPlaced(tool);
        popBurstAtTarget(tool, 0);
        close();
    }
};

class SkeletonHooks : public ExperimentFixture {
protected:
    void SetUp() override {
        ExperimentFixture::SetUp();
        setWindow(1280, 720);  // sx 1.25, sy 0.9375, mean 1.09375
    }
    HookExperiment* build() {
        e_ = start<HookExperiment>();
        frames(60);  // the panel has risen
        return e_;
    }
    static Vec2 world(const engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    HookExperiment* e_ = nullptr;
};

}  // namespace

// Button scale, pop steps and rest scale come from the tools table.
TEST_F(SkeletonHooks, ScalesAndPopAreData) {
    build();
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), m = DesignCanvas::meanScale();
    EXPECT_FLOAT_EQ(e_->scissors.button->getScaleX(), 0.8f * sx);
    EXPECT_FLOAT_EQ(e_->scissors.button->getScaleY(), 0.8f * sy);
    press(kScissors.rest);
    ASSERT_TRUE(e_->scissors.picked);
    engine::Sprite* s = e_->scissors.sprite;
    // Frame by frame the pop passes through its three targets, 0.1 s each.
    const struct {
        int frames;
        float x, y;
    } steps[] = {{6, 0.6f * sx, 0.4f * sy}, {6, 0.4f * sx, 0.6f * sy}, {6, 0.5f * m, 0.5f * m}};
    for (const auto& st : steps) {
        frames(st.frames);
        EXPECT_NEAR(s->getScaleX(), st.x, 1e-3);
        EXPECT_NEAR(s->getScaleY(), st.y, 1e-3);
    }
}

// A veto keeps the tool carried through a release; without it the return starts its hook, flies
// to the return point (not the button) in the tool's own time, parks, and closes.
TEST_F(SkeletonHooks, ReleasePathPerTool) {
    build();
    press(kScissors.rest);
    slide(kScissors.rest, {700, 300}, 10);
    e_->keepScissors = true;
    release({700, 300});
    EXPECT_TRUE(e_->scissors.picked);
    EXPECT_EQ(e_->returnsStarted, 0);
    // The next finger down carries it on.
    press({700, 300});
    moveTo({720, 320});
    expectNear(e_->scissors.sprite->getPosition(), DesignCanvas::point(720, 320), 0.01f);

    e_->keepScissors = false;
    release({720, 320});
    EXPECT_FALSE(e_->scissors.picked);
    EXPECT_EQ(e_->returnsStarted, 1);
    frames(15);  // a quarter second: still flying
    EXPECT_EQ(e_->closes, 0);
    frames(16);
    EXPECT_EQ(e_->closes, 1);
    EXPECT_FALSE(e_->scissors.sprite->isVisible());
    expectNear(e_->scissors.sprite->getPosition(), DesignCanvas::kParkPoint);
}

// The flight ends on the return point: sampled one frame before the park.
TEST_F(SkeletonHooks, ReturnFlightEndsOnTheReturnPoint) {
    build();
    press(kScissors.rest);
    slide(kScissors.rest, {700, 300}, 10);
    release({700, 300});
    frames(29);  // 0.5 s less one frame after the release frame
    const Vec2 p = e_->scissors.sprite->getPosition(), home = DesignCanvas::point(kScissorsHome);
    EXPECT_LT(std::hypot(p.x - home.x, p.y - home.y), 30.0f);
    EXPECT_GT(p.x, home.x);  // still coming from the right
}

// The companion follows at its offset; as the drop probe its box, not the tool's, meets the
// tool's own target on the bench; the burst is at that target.
TEST_F(SkeletonHooks, CompanionProbeAndOwnTarget) {
    build();
    press(kScissors.rest);
    moveTo({600, 500});
    const Vec2 sprite = e_->scissors.sprite->getPosition();
    expectNear(e_->probe->getPosition(), sprite + DesignCanvas::point(kProbeOffset), 0.01f);
    EXPECT_TRUE(e_->probe->isVisible());
    // The tool sprite itself over the target: the probe hangs 60 lower and misses it.
    moveTo(kScissorsTarget);
    EXPECT_TRUE(e_->dropped.empty());
    moveTo(kScissorsTarget - kProbeOffset);
    ASSERT_EQ(e_->dropped.size(), 1u);
    EXPECT_EQ(e_->dropped[0], &e_->scissors);
}

// A tool without a button: a touch on its stand object picks it (the object hides), the sprite
// lives on the bench, the release brings the object back; its own target takes the drop.
TEST_F(SkeletonHooks, ToolWithoutAButton) {
    build();
    EXPECT_EQ(e_->glass.menu, nullptr);
    press({600, 650});  // nowhere near
    EXPECT_FALSE(e_->glass.picked);
    release({600, 650});
    press(kGlass.rest);
    ASSERT_TRUE(e_->glass.picked);
    EXPECT_FALSE(e_->glassStand->isVisible());
    EXPECT_EQ(e_->glass.sprite->getParent(), e_->bench());
    moveTo({600, 300});
    expectNear(world(e_->glass.sprite), e_->convertToWorldSpace(DesignCanvas::point(600, 300)), 0.01f);
    release({600, 300});
    frames(15);
    EXPECT_TRUE(e_->glassStand->isVisible());
    EXPECT_FALSE(e_->glass.picked);

    press(kGlass.rest);
    ASSERT_TRUE(e_->glass.picked);
    slide(kGlass.rest, kGlassTarget, 30, [&] { return e_->glass.placed; });
    EXPECT_TRUE(e_->glass.placed);
    release(kGlassTarget);
    frames(5);
    EXPECT_FALSE(e_->glassStand->isVisible());  // placed: it does not come back
}

// pickLater shows the tool at its pick point; only a touch on the sprite then carries it.
TEST_F(SkeletonHooks, PickThatWaitsForATouchOnTheSprite) {
    build();
    press(kLens.rest);
    EXPECT_FALSE(e_->lens.picked);
    EXPECT_TRUE(e_->lens.awaitingTouch);
    EXPECT_TRUE(e_->lens.sprite->isVisible());
    frames(20);
    expectNear(e_->lens.sprite->getPosition(), DesignCanvas::point(kLensShownAt), 0.01f);
    moveTo({300, 300});
    release({300, 300});
    expectNear(e_->lens.sprite->getPosition(), DesignCanvas::point(kLensShownAt), 0.01f);
    press({200, 600});  // beside the sprite
    EXPECT_FALSE(e_->lens.picked);
    release({200, 600});
    press(kLensShownAt);
    EXPECT_TRUE(e_->lens.picked);
    moveTo({520, 430});
    expectNear(e_->lens.sprite->getPosition(), DesignCanvas::point(520, 430), 0.01f);
}

// A second button of the same tool picks it too and hides, disables and shows with it.
TEST_F(SkeletonHooks, SeveralButtonsOfOneTool) {
    build();
    ASSERT_EQ(e_->scissors.extraButtons.size(), 1u);
    const Vec2 extra = world(e_->scissors.extraButtons[0]);
    const Vec2 design{extra.x / DesignCanvas::sx(), extra.y / DesignCanvas::sy()};
    press(design);
    EXPECT_TRUE(e_->scissors.picked);
    EXPECT_FALSE(e_->scissors.menu->isVisible());
}

// Only the finger that picked a tool carries it: another finger's taps, moves and releases
// leave it be (and a lamp tapped meanwhile still switches).
TEST_F(SkeletonHooks, OnlyTheCarryingFingerCarries) {
    build();
    press(kScissors.rest, 0);
    moveTo({600, 300}, 0);
    const Vec2 held = e_->scissors.sprite->getPosition();
    press({515, 699}, 1);  // the centre lamp's bulb
    moveTo({200, 200}, 1);
    release({200, 200}, 1);
    EXPECT_TRUE(e_->scissors.picked);
    expectNear(e_->scissors.sprite->getPosition(), held, 0.01f);
    EXPECT_EQ(e_->bench()->lamp(Playareasetup::CentreLamp).state, Playareasetup::kLampOn);
    moveTo({610, 310}, 0);
    expectNear(e_->scissors.sprite->getPosition(), DesignCanvas::point(610, 310), 0.01f);
    release({610, 310}, 0);
    EXPECT_FALSE(e_->scissors.picked);
}

// A delayed blink cut short by HideHint or by another hint left the hand at scale 0 for good.
TEST_F(SkeletonHooks, HintsAfterAnInterruptedDelayedBlinkAreSeen) {
    build();
    HintAnimation* hint = e_->hint();
    struct Case {
        const char* name;
        void (*interrupt)(HintAnimation*);
    } cases[] = {
        {"HideHint", [](HintAnimation* h) { h->HideHint(); }},
        {"one-way", [](HintAnimation* h) { h->OneWayHintAnimation(0.2f, 100, 100, 400, 400, 5, 1); }},
        {"two-way", [](HintAnimation* h) { h->TwoWayHintAnimation(0.2f, 100, 100, 400, 400, 5, 1); }},
        {"blink", [](HintAnimation* h) { h->BlinkHint({300, 300}); }},
    };
    for (const Case& c : cases) {
        hint->BlinkHint({500, 500}, 1.0f);
        frames(10);
        c.interrupt(hint);
        hint->OneWayHintAnimation(0, 100, 100, 400, 400, 5, 1);
        frames(10);
        EXPECT_GT(hint->hand()->getScaleX(), 0.5f) << c.name;
        EXPECT_GT(hint->hand()->getScaleY(), 0.5f) << c.name;
    }
}

// Voices chained on another node end with their call; cutting that node's actions cuts them.
// A looping effect is played with its id kept and stopped by it.
TEST_F(SkeletonHooks, VoicesOnANodeAndKeptEffects) {
    build();
    int after = 0;
    e_->sayOn(e_->bench(), [&] { ++after; });
    EXPECT_GT(e_->bench()->getNumberOfRunningActions(), 0u);
    frames(50);
    EXPECT_EQ(after, 0);
    frames(15);
    EXPECT_EQ(after, 1);
    // Cut short with its node's actions, the closing call never comes.
    e_->sayOn(e_->bench(), [&] { ++after; });
    frames(10);
    e_->bench()->stopAllActions();
    frames(60);
    EXPECT_EQ(after, 1);

    const unsigned id = HookExperiment::loop("water pour.ogg");
    bool looped = false;
    for (const auto& e : trace_.ofType("sfx"))
        if (e.str("file") == "water pour.ogg") looped = e.flag("loop");
    EXPECT_TRUE(looped);
    HookExperiment::stop(id);
    bool stopped = false;
    for (const auto& e : trace_.ofType("sfx_stop")) stopped = stopped || unsigned(e.num("id")) == id;
    EXPECT_TRUE(stopped);
}

// A settings popup opened during the last step is closed by the photo, so the first back key
// under the conclusion leaves instead of closing an unseen popup.
TEST_F(SkeletonHooks, PhotoClosesAnOpenSettingsPopup) {
    build();
    e_->settings()->method_setting();
    frames(30);
    ASSERT_TRUE(isPopupSettingPanel);
    e_->Take_Photo();
    EXPECT_FALSE(isPopupSettingPanel);
    frames(30);
    e_->keyBackClicked();
    frames(2);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

namespace {

// The shake phase on its own, over a bottle, liquid and balloon at the bench's middle.
class Shake : public SkeletonHooks {
protected:
    void SetUp() override {
        SkeletonHooks::SetUp();
        build();
        bottle = e_->addObjectForTest("Empty_Bottle.png", {489, 481});
        liquid = e_->addObjectForTest("bottle-fill2.png", {489, 481});
        balloon = e_->addObjectForTest("Baloon_Anim1.png", {489, 481});
        shake.owner = e_;
        shake.bottle = bottle;
        shake.liquid = liquid;
        shake.balloon = balloon;
        shake.leftArrow = ShakePhase::createLeftArrow();
        shake.rightArrow = ShakePhase::createRightArrow();
        e_->addChild(shake.leftArrow);
        e_->addChild(shake.rightArrow);
        shake.foam = ShakePhase::createFoam(bottle);
        shake.onFull = [this] { ++full; };
        shake.open();
    }
    // A touch that moved from `from` to `to` (design points).
    void stroke(Vec2 from, Vec2 to) {
        auto* t = engine::Touch::create(0, DesignCanvas::point(from));
        t->moveTo(DesignCanvas::point(to));
        shake.touchMoved(*t);
    }
    void grab(Vec2 at) { shake.touchBegan(DesignCanvas::point(at)); }

    ShakePhase shake;
    engine::Sprite *bottle = nullptr, *liquid = nullptr, *balloon = nullptr;
    int full = 0;
};

}  // namespace

// Only the bottle's lower part grabs; it follows sideways only, held between X 185 and 789.
TEST_F(Shake, GrabLowOnTheBottleAndMoveSideways) {
    grab({489, 600});  // on the bottle, above Y 520
    EXPECT_FALSE(shake.grabbed);
    grab({100, 300});  // off the bottle
    EXPECT_FALSE(shake.grabbed);
    grab({489, 470});
    ASSERT_TRUE(shake.grabbed);
    const float y = bottle->getPositionY();
    const struct {
        float toX, wantX;
    } moves[] = {{500, 500}, {100, 185}, {900, 789}, {300, 300}};
    for (const auto& m : moves) {
        stroke({m.toX, 400}, {m.toX, 300});  // vertical finger motion only
        EXPECT_NEAR(bottle->getPositionX(), m.wantX * DesignCanvas::sx(), 0.01f);
        EXPECT_NEAR(balloon->getPositionX(), m.wantX * DesignCanvas::sx(), 0.01f);
        EXPECT_NEAR(liquid->getPositionX(), m.wantX * DesignCanvas::sx(), 0.01f);
        EXPECT_FLOAT_EQ(bottle->getPositionY(), y);
    }
}

// Strokes count only leftwards and over 18 window points; one stage waits at a time and keeps
// its time; eight stages hand over to the experiment, the balloon through its pictures.
TEST_F(Shake, QuickLeftStrokesCountOneStageAtATime) {
    grab({489, 470});
    const float px = 1 / DesignCanvas::sx();  // one window point in design X
    stroke({500, 470}, {500 - 18 * px, 470});  // 18 points: too slow
    stroke({400, 470}, {440, 470});            // to the right
    frames(100);
    EXPECT_EQ(shake.stage, 0);
    stroke({500, 470}, {500 - 19 * px, 470});
    EXPECT_TRUE(shake.stagePending);
    frames(60);
    // A new grab clears the flag but the stage already asked for keeps its time.
    grab({489, 470});
    stroke({500, 470}, {460, 470});
    frames(31);
    EXPECT_EQ(shake.stage, 1);
    for (int want = 2; want <= 7; ++want) {
        stroke({500, 470}, {460, 470});
        frames(91);
        EXPECT_EQ(shake.stage, want);
        EXPECT_EQ(balloon->getTexture() ? balloon->getTexture()->name() : std::string(),
                  "Baloon_Anim" + std::to_string(want) + ".png");
    }
    EXPECT_EQ(full, 0);
    stroke({500, 470}, {460, 470});
    frames(91);
    EXPECT_EQ(shake.stage, 8);
    EXPECT_EQ(full, 1);
    EXPECT_FALSE(shake.enabled);
    EXPECT_FALSE(shake.grabbed);
    EXPECT_GT(shake.foam->getOpacity(), 200);
}
