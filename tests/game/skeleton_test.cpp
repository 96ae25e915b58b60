// The experiment skeleton through a small experiment of three tools on the real artwork: building
// order and the rising panel, pick on touch-down with the same finger dragging, the drop during
// the drag, the return with its retry hint, buttons out of turn, a cancelled finger, completion
// with touches off and the photo, the back key with the settings popup open and closed, and the
// tall-phone shift.
#include <algorithm>

#include "Classes/screens/ConclusionPopup.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/helpers/ParticleSetup.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

constexpr ToolRow kBottle{"phase1_button4.png", {743, 224}, ToolScale::Design, "phase1_button4.png",
                           ToolScale::Mean, "drag.ogg"};
constexpr ToolRow kBalloon{"phase1_button1.png", {135, 169}, ToolScale::Design, "phase1_button1.png",
                            ToolScale::Design, "balloon drag.ogg"};
constexpr ToolRow kPump{"phase1_button3.png", {531, 169}, ToolScale::Mean, "phase1_button3.png",
                         ToolScale::Mean, "drag.ogg"};
constexpr Vec2 kFirstSpot{505, 463}, kSecondSpot{504, 535}, kThirdSpot{300, 600};
constexpr Vec2 kPumpPickUp{318, 204};
constexpr Vec2 kGear{950, 710};

// Bottle (no guard, carried 80 above the finger), then balloon (needs the bottle), then pump
// (needs the balloon, never disabled, picked up at a fixed point); the pump completes it.
class ThreeStepExperiment : public ExperimentLayer {
public:
    using Self = ThreeStepExperiment;
    static ThreeStepExperiment* create() { return engine::createAndInit<ThreeStepExperiment>(); }
    std::string typeName() const override { return "ThreeStepExperiment"; }

    void bottleAction() { pick(bottle); }
    void balloonAction() { if (bottle.placed) pick(balloon); }
    void pumpAction() { if (balloon.placed) pick(pump); }
    void bottle_Close_Animation() { close(bottle, kSecondSpot, balloon); }
    void balloon_Close_Animation() { close(balloon, kThirdSpot, pump); }
    void pump_Close_Animation() {
        ++closes;
        closeTool(pump);
        if (pump.placed) completeExperiment(1.0f, 2.0f);
        else hintToTarget(kPump.rest);
    }

    Tool bottle, balloon, pump;
    std::vector<Tool*> dropped;
    int closes = 0;

protected:
    friend struct engine::CreateAccess;
    ThreeStepExperiment() = default;

    void buildExperiment() override {
        addTool(bottle, kBottle, &Self::bottleAction, nullptr, &Self::bottle_Close_Animation);
        addTool(balloon, kBalloon, &Self::balloonAction, nullptr, &Self::balloon_Close_Animation);
        addTool(pump, kPump, &Self::pumpAction, nullptr, &Self::pump_Close_Animation);
        bottle.carryOffset = {0, 80};
        pump.pickPoint = kPumpPickUp;
        pump.staysEnabled = true;
        for (Tool* t : tools()) raiseTool(*t);
        addDropTarget(kFirstSpot, ToolScale::Mean, 120);
        for (Tool* t : tools()) addToolSprite(*t, 120);
    }
    void startExperiment() override {
        hintToTarget(kBottle.rest, 1.0f);
        say({{"let's do an experiment.ogg", 1.59f}, {"take an empty bottle.ogg", 1.62f}});
    }
    // The pump keeps 50 right of the finger and stops rising once the finger is above y 580.
    Vec2 carriedAt(const Tool& tool) const override {
        if (&tool != &pump) return ExperimentLayer::carriedAt(tool);
        const Vec2 touch = touchPoint(), was = tool.sprite->getPosition();
        const bool low = touch.y < 580 * DesignCanvas::sy();
        return {touch.x + 50 * DesignCanvas::sx(), low ? touch.y + 90 * DesignCanvas::sy() : was.y};
    }
    void toolDropped(Tool& tool) override {
        dropped.push_back(&tool);
        markPlaced(tool);
        popBurstAtTarget(0.2f);
        snapOntoTarget(tool, 1.05f);
        tool.sprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                        engine::CallFunc::create([&tool] { tool.closeAnimation(); })));
    }

private:
    void close(Tool& tool, Vec2 next, Tool& nextTool) {
        ++closes;
        closeTool(tool);
        if (!tool.placed) return hintToTarget(tool.row->rest);
        moveTarget(next);
        hintToTarget(nextTool.row->rest);
    }
};

class Skeleton : public ExperimentFixture {
protected:
    ThreeStepExperiment* build() {
        e_ = start<ThreeStepExperiment>();
        frames(60);  // the panel has risen
        return e_;
    }
    bool overTarget(const Tool& t) const {
        return t.sprite->getBoundingBox().intersectsRect(e_->dropTarget()->getBoundingBox());
    }
    // Picks `t` at its button and slides its sprite onto the target; returns the frame of the drop.
    uint64_t place(Tool& t) {
        const Vec2 button = t.pickPoint ? *t.pickPoint : t.row->rest;
        press(t.row->rest);
        EXPECT_TRUE(t.picked);
        slide(t.row->rest, fingerFor(t, e_->targetSpot()), 40, [&] { return t.placed; });
        EXPECT_TRUE(t.placed) << "never reached the target from " << button.x << "," << button.y;
        const uint64_t at = frame();
        release(fingerFor(t, e_->targetSpot()));
        frames(15);  // snapped and closed
        return at;
    }
    SettingPanel* settings() const { return e_->settings(); }
    engine::Sprite* hand() const { return e_->hint()->hand(); }

    ThreeStepExperiment* e_ = nullptr;
};

}  // namespace

// Bench first, then the experiment, then hint (15), particles (100) and settings (700); the
// stands and the tool buttons rise linearly from below the window in 1 s; tool sprites wait at
// the park point and the drop target is invisible; the opening lines follow each other.
TEST_F(Skeleton, BuildsInOrderAndThePanelRises) {
    struct Case { int w, h; };
    for (const Case c : {Case{1024, 768}, Case{1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        trace_.clear();
        setWindow(c.w, c.h);
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f, u = (sx + sy) / 2;
        e_ = start<ThreeStepExperiment>();
        ASSERT_NE(e_, nullptr);

        const auto& kids = e_->getChildren();
        ASSERT_FALSE(kids.empty());
        EXPECT_EQ(kids.front(), e_->bench());
        EXPECT_EQ(e_->bench()->getZOrder(), 0);
        EXPECT_EQ(e_->hint()->getZOrder(), 15);
        EXPECT_EQ(e_->particles()->getZOrder(), 100);
        EXPECT_EQ(e_->settings()->getZOrder(), 700);
        EXPECT_TRUE(e_->isTouchEnabled());
        EXPECT_TRUE(e_->isKeypadEnabled());
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("method") == "sendScreen" && e.str("arg") == "Nimbrel_ThreeStepExperiment";
        }));

        for (Tool* t : e_->tools()) {
            EXPECT_EQ(t->menu->getParent(), e_->bench());
            EXPECT_EQ(t->menu->getZOrder(), Playareasetup::kToolStandZ);
            expectNear(t->menu->getPosition(), {t->row->rest.x * sx, -t->row->rest.y * sy});
            expectNear(t->sprite->getPosition(), DesignCanvas::kParkPoint);
            EXPECT_TRUE(t->sprite->isVisible());
            EXPECT_FLOAT_EQ(t->sprite->getScaleX(), sx);
            EXPECT_FLOAT_EQ(t->sprite->getScaleY(), sy);
        }
        EXPECT_FLOAT_EQ(e_->balloon.button->getScaleY(), sy);
        EXPECT_FLOAT_EQ(e_->pump.button->getScaleY(), u);
        EXPECT_FALSE(e_->dropTarget()->isVisible());
        EXPECT_FLOAT_EQ(e_->dropTarget()->getScaleX(), u);
        expectNear(e_->dropTarget()->getPosition(), DesignCanvas::point(kFirstSpot));
        for (int i = 0; i < Playareasetup::kToolStandCount; ++i)
            expectNear(e_->bench()->Tools_Stand[i]->getPosition(),
                       {Playareasetup::kToolStandSpots[i].x * sx, -161 * sy});

        frames(30);  // half way: linear, so at the window's bottom edge
        for (Tool* t : e_->tools()) EXPECT_NEAR(t->menu->getPositionY(), 0, 0.01);
        EXPECT_NEAR(e_->bench()->Tools_Stand[2]->getPositionY(), 0, 0.01);
        frames(30);
        for (Tool* t : e_->tools()) expectNear(t->menu->getPosition(), DesignCanvas::point(t->row->rest));
        for (int i = 0; i < Playareasetup::kToolStandCount; ++i)
            expectNear(e_->bench()->Tools_Stand[i]->getPosition(), DesignCanvas::point(Playareasetup::kToolStandSpots[i]));

        EXPECT_EQ(effectFrame("let's do an experiment.ogg"), 0u);
        frames(60);
        EXPECT_EQ(effectFrame("take an empty bottle.ogg"), 96u);  // first tick at or past 1.59 s
    }
}

// The touch-down picks the tool: its sound, the gear and the other buttons off (the one that
// stays enabled excepted), its own button hidden, the hint put away, the sprite at the button
// with the squash-and-stretch pop; the same finger then drags it with its offset.
TEST_F(Skeleton, TouchDownPicksAndTheSameFingerDrags) {
    struct Case { int w, h; };
    for (const Case c : {Case{1024, 768}, Case{1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(c.w, c.h);
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f, u = (sx + sy) / 2;
        build();
        frames(90);  // the first hint is sliding
        ASSERT_TRUE(hand()->isVisible());

        const uint64_t f = frame() + 1;
        press(kBottle.rest);
        EXPECT_EQ(effectsFrom(f), std::vector<std::string>{"drag.ogg"});
        EXPECT_TRUE(e_->bottle.picked);
        EXPECT_FALSE(settings()->isVisible());
        EXPECT_FALSE(e_->bottle.menu->isVisible());
        EXPECT_FALSE(e_->balloon.menu->isEnabled());
        EXPECT_TRUE(e_->pump.menu->isEnabled());
        EXPECT_FALSE(hand()->isVisible());
        Tool& bottle = e_->bottle;
        expectNear(bottle.sprite->getPosition(), DesignCanvas::point(kBottle.rest));
        EXPECT_TRUE(bottle.sprite->isVisible());

        frames(6);  // each step of the pop takes 0.1 s
        EXPECT_NEAR(bottle.sprite->getScaleX(), 1.1f * sx, 1e-4);
        EXPECT_NEAR(bottle.sprite->getScaleY(), 0.9f * sy, 1e-4);
        frames(6);
        EXPECT_NEAR(bottle.sprite->getScaleX(), 0.9f * sx, 1e-4);
        EXPECT_NEAR(bottle.sprite->getScaleY(), 1.1f * sy, 1e-4);
        frames(6);
        EXPECT_FLOAT_EQ(bottle.sprite->getScaleX(), u);
        EXPECT_FLOAT_EQ(bottle.sprite->getScaleY(), u);

        moveTo({700, 300});
        expectNear(bottle.sprite->getPosition(), DesignCanvas::point(700, 380));
        EXPECT_TRUE(bottle.picked);
    }
}

// Each move runs the drop test: the tool lands on the first move whose box meets the target's,
// with the finger still down; after that the finger no longer moves it and lifting it does
// nothing more. The sprite snaps onto the target, grows to 1.05 and hides; its button is parked.
TEST_F(Skeleton, DropHappensDuringTheDragNotOnRelease) {
    build();
    Tool& bottle = e_->bottle;
    press(kBottle.rest);
    const Vec2 finger = fingerFor(bottle, kFirstSpot);
    int moves = 0, dropMove = 0;
    for (int i = 1; i <= 40 && !dropMove; ++i) {
        moveTo(kBottle.rest + (finger - kBottle.rest) * (i / 40.0f));
        ++moves;
        if (bottle.placed) {
            dropMove = i;
            EXPECT_TRUE(overTarget(bottle)) << "landed without touching the target";
        } else {
            EXPECT_FALSE(overTarget(bottle)) << "over the target at move " << i << " without landing";
        }
    }
    ASSERT_GT(dropMove, 1);
    ASSERT_LT(dropMove, 40) << "should land before the finger reaches the target";
    EXPECT_FALSE(bottle.picked);
    ASSERT_EQ(e_->dropped.size(), 1u);
    expectNear(bottle.menu->getPosition(), DesignCanvas::kParkPoint);
    const uint64_t dropped = frame();

    moveTo({900, 600});
    moveTo({100, 100});
    release({100, 100});
    frames(12);
    expectNear(bottle.sprite->getPosition(), DesignCanvas::point(kFirstSpot));  // snapped, not dragged
    EXPECT_FLOAT_EQ(bottle.sprite->getScaleX(), 1.05f);
    EXPECT_FALSE(bottle.sprite->isVisible());
    EXPECT_EQ(e_->dropped.size(), 1u);
    EXPECT_EQ(e_->closes, 1);
    const auto after = effectsFrom(dropped + 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "drag.ogg"), 0) << "picked again";
    EXPECT_EQ(std::count(after.begin(), after.end(), "particle 2.ogg"), 1);
    const auto pops = trace_.ofType("particle");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].str("file"), "pop.plist");
    EXPECT_EQ(pops[0].f, dropped + 12);
    EXPECT_FLOAT_EQ(float(pops[0].num("x")), 505);
    EXPECT_FLOAT_EQ(float(pops[0].num("y")), 463);
    // The close moved the target on and hints the next tool.
    expectNear(e_->targetSpot(), kSecondSpot);
    EXPECT_TRUE(settings()->isVisible());
}

// A finger lifted (or lost) away from the target sends the tool back to its pick-up point in
// 0.2 s; then everything is enabled again and the same hint, from the same button to the
// unchanged target, starts over. Twice in a row, then the tool still lands.
TEST_F(Skeleton, ReleaseAwayReturnsAndTheSameHintStartsAgain) {
    for (engine::TouchPhase lift : {engine::TouchPhase::Ended, engine::TouchPhase::Cancelled}) {
        SCOPED_TRACE(lift == engine::TouchPhase::Ended ? "lifted" : "cancelled");
        engine::Director::getInstance().reset();
        trace_.clear();
        engine::TouchDispatcher::instance().reset();
        build();
        Tool& bottle = e_->bottle;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int closesBefore = e_->closes;
            press(kBottle.rest);
            slide(kBottle.rest, {900, 420}, 10);
            ASSERT_FALSE(bottle.placed);
            const Vec2 let = bottle.sprite->getPosition();
            send(lift, {900, 420});
            EXPECT_FALSE(bottle.picked);
            frames(6);
            expectNear(bottle.sprite->getPosition(), (let + DesignCanvas::point(kBottle.rest)) * 0.5f, 0.5f);
            EXPECT_EQ(e_->closes, closesBefore);
            EXPECT_FALSE(settings()->isVisible()) << "still carrying until the close";
            frames(6);
            EXPECT_EQ(e_->closes, closesBefore + 1);
            EXPECT_FALSE(bottle.sprite->isVisible());
            expectNear(bottle.sprite->getPosition(), DesignCanvas::kParkPoint);
            EXPECT_TRUE(settings()->isVisible());
            EXPECT_TRUE(bottle.menu->isVisible());
            EXPECT_TRUE(bottle.menu->isEnabled());
            EXPECT_TRUE(e_->balloon.menu->isEnabled());
            EXPECT_FALSE(bottle.placed);
            expectNear(e_->targetSpot(), kFirstSpot);

            // The hint: 0.2 s, then from the bottle's button to the target in 1 s.
            frames(12 + 30);
            const Vec2 from = DesignCanvas::point(kBottle.rest), to = e_->dropTarget()->getPosition();
            const Vec2 at = hand()->getPosition();
            const float along = ((at.x - from.x) * (to.x - from.x) + (at.y - from.y) * (to.y - from.y)) /
                                ((to - from).length() * (to - from).length());
            EXPECT_TRUE(hand()->isVisible());
            EXPECT_NEAR(along, 0.5f, 0.05f);
            EXPECT_NEAR((from + (to - from) * along).distance(at), 0, 0.5f) << "off the button-to-target line";
            frames(60);
        }
        EXPECT_EQ(effectCount("drag.ogg"), 2u);
        place(bottle);
        EXPECT_TRUE(bottle.placed);
    }
}

// Guards, hidden and disabled buttons: out of turn nothing plays and no flag changes.
TEST_F(Skeleton, ButtonsOutOfTurnDoNothing) {
    build();
    const uint64_t f = frame() + 1;
    // Guards: the balloon needs the bottle, the pump (never disabled) the balloon.
    press(kBalloon.rest, 1);
    press(kPump.rest, 2);
    EXPECT_TRUE(effectsFrom(f).empty());
    EXPECT_FALSE(e_->balloon.picked || e_->pump.picked);
    release(kBalloon.rest, 1);
    release(kPump.rest, 2);

    // While the bottle is carried: its own button is hidden and the balloon's disabled.
    press(kBottle.rest, 0);
    ASSERT_TRUE(e_->bottle.picked);
    moveTo({850, 300}, 0);
    ASSERT_TRUE(e_->bottle.picked);
    const uint64_t carrying = frame() + 1;
    press(kBottle.rest, 1);
    press(kBalloon.rest, 2);
    press(kPump.rest, 3);
    EXPECT_TRUE(effectsFrom(carrying).empty());
    EXPECT_TRUE(e_->bottle.picked);
    EXPECT_FALSE(e_->balloon.picked || e_->pump.picked);
    // Other fingers lifting or lost leave the bottle with the finger that carries it.
    for (int id : {1, 2, 3}) engine::TouchDispatcher::instance().cancelTouches({id});
    frames(20);
    EXPECT_TRUE(e_->bottle.picked);
    release({850, 300}, 0);
    frames(20);
    EXPECT_FALSE(e_->bottle.picked);

    // A placed tool's button is gone for good.
    place(e_->bottle);
    const uint64_t after = frame() + 1;
    press(kBottle.rest, 4);
    release(kBottle.rest, 4);
    EXPECT_TRUE(effectsFrom(after).empty());
    EXPECT_FALSE(e_->bottle.picked);
}

// The completion method switches the experiment's touches off; the burst comes after 1 s and the
// photo after 2 s however much the child keeps touching: the gear goes and the conclusion popup
// lies over everything. The pump, picked at its fixed point, shows there and not at its button.
TEST_F(Skeleton, CompletionTurnsTouchesOffAndThePhotoFollows) {
    build();
    place(e_->bottle);
    place(e_->balloon);
    press(kPump.rest);
    expectNear(e_->pump.sprite->getPosition(), DesignCanvas::point(kPumpPickUp));
    // A tool may follow the finger by its own rule.
    moveTo({800, 500});
    expectNear(e_->pump.sprite->getPosition(), DesignCanvas::point(850, 590));
    moveTo({820, 650});
    expectNear(e_->pump.sprite->getPosition(), DesignCanvas::point(870, 590));
    ASSERT_FALSE(e_->pump.placed);
    slide({820, 650}, {250, 510}, 40, [&] { return e_->pump.placed; });
    ASSERT_TRUE(e_->pump.placed);
    release({250, 510});
    int waited = 0;
    while (e_->isTouchEnabled() && waited++ < 60) frames(1);
    ASSERT_FALSE(e_->isTouchEnabled());
    const uint64_t done = frame();

    const Vec2 lastTouch = e_->touchPoint();
    for (int i = 0; i < 110; ++i) {  // scribbling over the bench until just before the photo
        if (i % 10 == 0) press({400.0f + i, 400});
        else if (i % 10 == 9) release({400.0f + i, 300});
        else moveTo({400.0f + i, 350});
    }
    expectNear(e_->touchPoint(), lastTouch);
    const auto bursts = trace_.ofType("particle");
    ASSERT_FALSE(bursts.empty());
    EXPECT_EQ(bursts.back().str("file"), "Complete_Particle.plist");
    EXPECT_EQ(bursts.back().f, done + 60);
    EXPECT_FLOAT_EQ(float(bursts.back().num("x")), 512);
    EXPECT_FLOAT_EQ(float(bursts.back().num("y")), 768);
    EXPECT_EQ(effectFrame("particle 3.ogg"), done + 60);

    frames(int(done + 119 - frame()));
    auto popups = [&] {
        int n = 0;
        for (engine::Node* c : e_->getChildren())
            if (dynamic_cast<ConclusionPopup*>(c)) {
                ++n;
                EXPECT_EQ(c->getZOrder(), ExperimentLayer::kConclusionZ);
            }
        return n;
    };
    EXPECT_EQ(popups(), 0);
    EXPECT_TRUE(settings()->isVisible());
    frames(1);
    EXPECT_EQ(popups(), 1);
    EXPECT_FALSE(settings()->isVisible());
    frames(240);
    EXPECT_EQ(popups(), 1) << "the photo is taken once";
}

// The back key closes an open settings popup and the experiment goes on; with the popup closed
// it stops every sound and leaves for the level selection, and nothing of the experiment runs
// after it.
TEST_F(Skeleton, BackKeyClosesTheSettingsPopupElseLeaves) {
    for (bool popupOpen : {true, false}) {
        SCOPED_TRACE(popupOpen ? "popup open" : "popup closed");
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        host_.clear();
        resetSharedStateForTests();
        build();
        if (popupOpen) {
            press(kGear);
            release(kGear);
            ASSERT_TRUE(isPopupSettingPanel);
            frames(30);
            engine::TouchDispatcher::instance().backKeyPressed();
            frames(1);
            EXPECT_FALSE(isPopupSettingPanel);
            EXPECT_TRUE(settings()->gearMenu()->isEnabled());
            EXPECT_EQ(runningScene(), "ThreeStepExperiment");
            EXPECT_EQ(trace_.count("sfx_stop_all"), 0u);
            ASSERT_FALSE(host_.calls().empty());
            EXPECT_EQ(host_.calls().back().method, "mainScreenFalse");
            frames(120);
            EXPECT_EQ(runningScene(), "ThreeStepExperiment");
            place(e_->bottle);  // the experiment goes on
        }
        const uint64_t pressed = frame() + 1;
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(600);  // long past every pending hint, voice and close
        EXPECT_TRUE(effectsFrom(pressed).empty());
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
    }
}

// On the tall-phone profile the whole experiment sits 44 points right; touches still find the
// buttons and the target where they are drawn.
TEST_F(Skeleton, TallPhoneShiftsTheWholeExperiment) {
    setWindow(1136, 640);
    isIphone5 = true;
    build();
    EXPECT_FLOAT_EQ(e_->getPositionX(), 44);
    const Vec2 button = e_->bottle.menu->convertToWorldSpace({0, 0});
    EXPECT_NEAR(button.x, kBottle.rest.x * 1136 / 1024.0f + 44, 0.01);
    const Vec2 stand = e_->bench()->Tools_Stand[0]->getParent()->convertToWorldSpace(
        e_->bench()->Tools_Stand[0]->getPosition());
    EXPECT_NEAR(stand.x, 135 * 1136 / 1024.0f + 44, 0.01);
    place(e_->bottle);
    EXPECT_TRUE(e_->bottle.placed);
}
