// Level 7, the balloon and the jar, headless on the real artwork: the opening, the buttons that
// wait for their steps, the returns to fixed points, the lift and its threshold, the lighter and
// the string tested by their flames, the widened target, the early releases of the later drags,
// the jar-lift mode with its one completion, the touches and the back key during the scripted
// parts.
#include <algorithm>

#include "Classes/experiments/phase7_ballon_air_pressure_experiment.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "engine/nodes/ParticleSystem.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;
using E = phase7_ballon_air_pressure_experiment;

// The stages of the level, each reached by playing the ones before it.
enum Stage { kJar, kBalloon, kLift, kString, kLighter, kTakeOff, kStringIntoJar, kPutBack, kJarLift };

class Level7 : public ExperimentFixture {
protected:
    E* build() {
        e_ = start<E>();
        frames(60);  // the panel has risen
        return e_;
    }
    void drag(Vec2 from, Vec2 to, int steps = 30) {
        press(from);
        slide(from, to, steps);
        release(to);
    }
    // Plays every stage before `s`, with the Part's coordinates, and waits out its follow-ups.
    E* playTo(Stage s) {
        build();
        struct Play { Vec2 from, to; int settle; };
        const Play plays[] = {
            {{547, 209}, {507, 282}, 40},   // jar (the tool 80 above the finger), close after 0.5 s
            {{343, 176}, {514, 441}, 10},   // balloon
            {{514, 451}, {514, 560}, 400},  // lift: wobble 5.2 s, then the pliers slide in for 1 s
            {{923, 165}, {790, 490}, 40},   // string into the pliers, close after 0.5 s
            {{754, 206}, {720, 423}, 40},   // lighter, its flame 20 left and 100 above the finger
            {{514, 451}, {262, 510}, 20},   // take-off
            {{732, 562}, {517, 588}, 60},   // string, its flame 18 below the finger
            {{249, 500}, {514, 523}, 540},  // put back; jar-lift mode 8.6 s later
        };
        for (int k = 0; k < s; ++k) {
            drag(plays[k].from, plays[k].to, k == kLift ? 10 : 30);
            frames(plays[k].settle);
        }
        return e_;
    }
    Vec2 designOf(const engine::Node* n) const {
        return {n->getPositionX() / DesignCanvas::sx(), n->getPositionY() / DesignCanvas::sy()};
    }
    bool photoTaken() const {
        return std::any_of(e_->getChildren().begin(), e_->getChildren().end(),
                           [](engine::Node* n) { return dynamic_cast<ConclusionPopup*>(n) != nullptr; });
    }

    E* e_ = nullptr;
};

}  // namespace

// The panel, the objects and the target as the layer is built; all on the bench, at their z.
TEST_F(Level7, OpensWithItsPanelObjectsAndFirstHint) {
    e_ = start<E>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase7_ballon_air_pressure_experiment");
    Playareasetup* bench = e_->bench();
    struct Button { Tool* tool; bool enabled; int spriteZ; };
    for (const Button b : {Button{&e_->balloon, false, 100}, Button{&e_->jar, true, 100},
                           Button{&e_->lighter, false, 100}, Button{&e_->thread, false, 200}}) {
        SCOPED_TRACE(b.tool->row->buttonImage);
        EXPECT_EQ(b.tool->menu->getParent(), bench);
        EXPECT_EQ(b.tool->menu->getZOrder(), 2);
        EXPECT_EQ(b.tool->button->isEnabled(), b.enabled);
        expectNear(b.tool->menu->getPosition(), {b.tool->row->rest.x, -b.tool->row->rest.y});
        EXPECT_EQ(b.tool->sprite->getParent(), bench);
        EXPECT_EQ(b.tool->sprite->getZOrder(), b.spriteZ);
        expectNear(b.tool->sprite->getPosition(), DesignCanvas::kParkPoint);
    }
    EXPECT_EQ(e_->dropTarget()->getParent(), bench);
    EXPECT_EQ(e_->dropTarget()->getZOrder(), 100);
    EXPECT_FALSE(e_->dropTarget()->isVisible());
    expectNear(e_->targetSpot(), {507, 362});

    struct Object { engine::Sprite* s; Vec2 at; int z; bool visible; };
    for (const Object o : {Object{e_->balloonOnJar(), {514, 451}, 90, false}, Object{e_->jarObject(), {517, 425}, 100, false},
                           Object{e_->stringInPliers(), {732, 562}, 90, false}, Object{e_->pliers(), {8420, 568}, 100, true},
                           Object{e_->stringInJar(), {496, 339}, 100, false}, Object{e_->lighterFlame(), {335, -245}, 0, true},
                           Object{e_->stringFlame(), {335, -245}, 100, true}}) {
        SCOPED_TRACE(o.s->imageName());
        EXPECT_EQ(o.s->getParent(), bench);
        expectNear(o.s->getPosition(), o.at);
        EXPECT_EQ(o.s->getZOrder(), o.z);
        EXPECT_EQ(o.s->isVisible(), o.visible);
    }
    EXPECT_EQ(e_->smoke()->getParent(), e_);
    EXPECT_EQ(e_->smoke()->getZOrder(), 5);
    expectNear(e_->smoke()->getPosition(), {100000, 253});
    EXPECT_TRUE(e_->progress().completionPending);

    frames(60);
    for (Tool* t : e_->tools()) expectNear(t->menu->getPosition(), t->row->rest);
    EXPECT_EQ(effectFrame("take an empty jar.ogg"), 30u);
    frames(30);  // 1 s of delay, then half of the slide
    expectHintHalfWay({597, 209}, {537, 362});
    frames(2);
    EXPECT_TRUE(e_->lighterFlame()->imageName().rfind("thread_flame", 0) == 0) << "the flames flicker";
    EXPECT_TRUE(e_->stringFlame()->imageName().rfind("thread-flame-step-", 0) == 0);
}

// A later tool touched first does nothing (no sound, nothing picked) until its step enables its
// button; once used, a button stays hidden.
TEST_F(Level7, LaterButtonsWaitForTheirStepsAndUsedOnesStayHidden) {
    struct Case { Stage stage; std::vector<Tool E::*> asleep; Tool E::*opens; };
    const Case cases[] = {
        {kJar, {&E::balloon, &E::lighter, &E::thread}, &E::jar},
        {kBalloon, {&E::lighter, &E::thread}, &E::balloon},
        {kString, {&E::lighter}, &E::thread},
        {kLighter, {}, &E::lighter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        playTo(c.stage);
        for (Tool E::*t : c.asleep) {
            Tool& tool = e_->*t;
            const uint64_t f = frame() + 1;
            press(tool.row->rest, 1);
            release(tool.row->rest, 1);
            EXPECT_TRUE(effectsFrom(f).empty()) << tool.row->buttonImage << " answered";
            EXPECT_FALSE(tool.picked);
            EXPECT_FALSE(tool.sprite->isVisible() && tool.sprite->getPosition() != DesignCanvas::kParkPoint);
        }
        Tool& now = e_->*c.opens;
        EXPECT_TRUE(now.button->isEnabled());
        EXPECT_TRUE(now.button->isVisible());
    }
    playTo(kJarLift);
    for (Tool* t : e_->tools()) {
        EXPECT_TRUE(t->placed);
        EXPECT_FALSE(t->button->isVisible()) << t->row->buttonImage;
        expectNear(t->menu->getPosition(), DesignCanvas::kParkPoint);
    }
}

// Let go short of the target, each tool flies back in 0.5 s to its fixed point (the jar's 10
// above its button), its button shows again, the gear is back and the same hint starts again.
TEST_F(Level7, ToolsLetGoShortFlyBackToTheirPointsAndHintAgain) {
    struct Case {
        Stage stage;
        Tool E::*tool;
        Vec2 away;       // where the finger lets go (no drop on the way)
        Vec2 back;       // the fixed return point
        Vec2 hintFrom, hintTo;
        int hintDelay;   // frames
    };
    const Case cases[] = {
        {kJar, &E::jar, {800, 209}, {547, 219}, {597, 209}, {537, 362}, 60},
        {kBalloon, &E::balloon, {200, 300}, {343, 176}, {393, 176}, {544, 521}, 60},
        {kString, &E::thread, {950, 300}, {923, 165}, {923, 165}, {790, 570}, 90},
        {kLighter, &E::lighter, {900, 300}, {754, 206}, {754, 206}, {725, 500}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        playTo(c.stage);
        Tool& t = e_->*c.tool;
        const Vec2 target = e_->targetSpot();
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        EXPECT_FALSE(e_->settings()->isVisible()) << "hidden while carried";
        EXPECT_FALSE(t.button->isVisible());
        moveTo(c.away);  // one quick move: the jar lands on the first move that comes near
        ASSERT_FALSE(t.placed);
        release(c.away);
        EXPECT_TRUE(e_->settings()->isVisible());
        frames(14);
        const Vec2 half = designOf(t.sprite);
        EXPECT_TRUE(t.sprite->isVisible());
        frames(16);  // 0.5 s after the release
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        EXPECT_TRUE(t.button->isVisible());
        expectNear(e_->targetSpot(), target);
        EXPECT_NE(half, c.back);
        frames(c.hintDelay + 30);
        expectHintHalfWay(c.hintFrom, c.hintTo);
        // It flew to its own point: the last position before it was parked.
        press(t.row->rest);
        EXPECT_TRUE(t.picked) << "picked again";
        release(t.row->rest);
        frames(31);
    }
    // The jar's flight ends 10 above its button.
    engine::Director::getInstance().reset();
    engine::TouchDispatcher::instance().reset();
    build();
    press({547, 209});
    moveTo({800, 209});
    release({800, 209});
    frames(29);
    expectNear(designOf(e_->jar.sprite), {547 + (800 - 547) / 30.0f, 219 + (289 - 219) / 30.0f}, 0.6f);
}

// The lift: the balloon follows the finger; only an upward move of more than 10 from where the
// touch began, while the finger is going up, lifts it. Otherwise a release leaves it where it is
// and the next touch can try again.
TEST_F(Level7, TheLiftNeedsMoreThanTenUpwards) {
    struct Case { const char* what; std::vector<Vec2> moves; bool lifted; };
    const Case cases[] = {
        {"exactly 10 up", {{514, 461}}, false},
        {"11 up at once", {{514, 462}}, true},
        {"small steps up to 12", {{514, 455}, {514, 459}, {514, 463}}, true},
        {"down", {{514, 420}, {514, 380}}, false},
        {"sideways", {{600, 455}, {700, 458}}, false},
        {"9 up, then 19 up", {{514, 460}, {514, 470}, {514, 478}}, true},
        {"down first, then 8 up", {{514, 400}, {514, 459}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        playTo(kLift);
        frames(40);  // the balloon has settled
        press({514, 451});
        EXPECT_TRUE(e_->progress().liftArmed);
        for (Vec2 m : c.moves) moveTo(m);
        EXPECT_EQ(e_->progress().liftDone, c.lifted);
        EXPECT_EQ(effectCount("balloon last pik with jar_drag.ogg"), c.lifted ? 1u : 0u);
        if (!c.lifted) expectNear(designOf(e_->balloonOnJar()), c.moves.back(), 0.01f);
        release(c.moves.back());
        EXPECT_FALSE(e_->progress().liftArmed);
        if (!c.lifted) {
            frames(30);
            expectNear(designOf(e_->balloonOnJar()), c.moves.back(), 0.01f);  // left where it was
            const Vec2 at = c.moves.back();
            press(at);
            moveTo(at + Vec2{0, 20});
            EXPECT_TRUE(e_->progress().liftDone) << "a second try lifts it";
            release(at + Vec2{0, 20});
        }
    }
}

// After the lift the balloon wobbles back onto the jar for 5 s with touches off, then the
// pliers slide in and the string's button opens; the voices follow each other.
TEST_F(Level7, TheLiftWobblesBackWithTouchesOffThenThePliersCome) {
    playTo(kLift);
    frames(40);
    press({514, 451});
    moveTo({514, 480});
    ASSERT_TRUE(e_->progress().liftDone);
    const uint64_t L = frame();
    release({514, 480});
    frames(int(L + 10 - frame()));
    EXPECT_TRUE(e_->isTouchEnabled());
    frames(3);
    EXPECT_FALSE(e_->isTouchEnabled()) << "off 0.2 s after the lift";
    // Taps and drags on the balloon while it wobbles change nothing.
    press({514, 451});
    moveTo({514, 600});
    release({514, 600});
    EXPECT_EQ(effectCount("balloon last pik with jar_drag.ogg"), 1u);
    frames(int(L + 12 + 45 - frame()));
    EXPECT_NEAR(e_->balloonOnJar()->getRotation(), -2.5f, 0.2f) << "wobbling";
    frames(int(L + 12 + 299 - frame()));
    EXPECT_FALSE(e_->isTouchEnabled());
    frames(2);
    expectNear(designOf(e_->balloonOnJar()), {514, 451});
    EXPECT_FLOAT_EQ(e_->balloonOnJar()->getRotation(), 0);
    EXPECT_TRUE(e_->isTouchEnabled()) << "on again with the pliers";
    EXPECT_TRUE(e_->thread.button->isEnabled());
    expectNear(e_->targetSpot(), {790, 570});
    frames(60);
    expectNear(designOf(e_->pliers()), {842, 568});
    frames(int(L + 12 + 470 - frame()));
    for (auto [file, at] : {std::pair{"you'll find that the jar does not move along with the balloon.ogg", L + 12 + 60},
                            std::pair{"take a piece of string.ogg", L + 12 + 360},
                            std::pair{"hold it with plyres.ogg", L + 12 + 360 + 91}})
        EXPECT_NEAR(double(effectFrame(file, L).value_or(0)), double(at), 1.0) << file;
}

// The lighter lights the string with its flame, not with its own body: a lighter held over the
// target with its flame beside it does nothing. From then on the target is drawn at 1.5.
TEST_F(Level7, TheLighterLightsTheStringWithItsFlame) {
    playTo(kLighter);
    EXPECT_FLOAT_EQ(e_->dropTarget()->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(e_->dropTarget()->getScaleY(), 1.5f);
    expectNear(e_->targetSpot(), {700, 523});
    press({754, 206});
    ASSERT_TRUE(e_->lighter.picked);
    EXPECT_EQ(e_->lighter.sprite->getZOrder(), 101);
    EXPECT_EQ(e_->lighterFlame()->getZOrder(), 101);
    // The lighter's own box (100 x 216 at the finger + 80) covers the target; its flame, 20 left
    // and 100 above the finger, is still 80 x 200 and far to the right of the target's 120.
    const Vec2 finger{840, 443};
    moveTo(finger);
    EXPECT_FALSE(e_->progress().stringLit);
    EXPECT_FLOAT_EQ(e_->lighter.sprite->getRotation(), -25);
    expectNear(designOf(e_->lighterFlame()), finger + Vec2{-20, 100});
    EXPECT_TRUE(ExperimentLayer::worldBox(e_->lighter.sprite).intersectsRect(ExperimentLayer::worldBox(e_->dropTarget())))
        << "the case needs the lighter itself over the target";
    moveTo({800, 443});  // the flame 80 right of the target's centre: their boxes meet
    ASSERT_TRUE(e_->progress().stringLit);
    EXPECT_FALSE(e_->lighterFlame()->isVisible());
    expectNear(designOf(e_->stringFlame()), {713, 525});
    release({800, 443});
    frames(31);
    expectNear(e_->targetSpot(), {262, 510});
    EXPECT_FLOAT_EQ(e_->dropTarget()->getScaleX(), 1.5f);
}

// The string goes into the jar when its flame's point is inside the target, not when the
// string's box meets it; let go early it flies back into the pliers and the hint starts again.
TEST_F(Level7, TheStringGoesInByItsFlamesPoint) {
    playTo(kStringIntoJar);
    expectNear(e_->targetSpot(), {517, 570});
    press({732, 562});
    ASSERT_TRUE(e_->progress().stringDrag);
    EXPECT_FALSE(e_->settings()->isVisible());
    // The string (90 x 100) overlaps the 120 x 120 target, its flame 18 below the finger is 61
    // right of the target's centre: outside.
    slide({732, 562}, {578, 588}, 20);
    EXPECT_EQ(e_->stringInPliers()->getZOrder(), 120);
    EXPECT_TRUE(ExperimentLayer::worldBox(e_->stringInPliers()).intersectsRect(ExperimentLayer::worldBox(e_->dropTarget())));
    EXPECT_FALSE(e_->progress().stringInJar);
    release({578, 588});
    EXPECT_TRUE(e_->settings()->isVisible());
    frames(30);
    expectNear(designOf(e_->stringInPliers()), {732, 562});
    expectNear(designOf(e_->stringFlame()), {713, 525});
    frames(60 + 30);
    expectHintHalfWay({732, 542}, {517, 570});

    // Taken again while it still flies back, it stays in the finger and goes in once.
    drag({732, 562}, {650, 575}, 5);
    frames(10);
    press(designOf(e_->stringInPliers()));
    ASSERT_TRUE(e_->progress().stringDrag);
    slide(designOf(e_->stringInPliers()), {590, 588}, 20);
    frames(40);
    EXPECT_FALSE(e_->progress().stringInJar);
    expectNear(designOf(e_->stringInPliers()), {590, 588}, 0.01f);  // the old flight does not carry it back
    slide({590, 588}, {517, 588}, 5);
    ASSERT_TRUE(e_->progress().stringInJar);
    release({517, 588});
    // Touched again on its way into the jar, it does not drop a second time.
    drag({540, 580}, {517, 588}, 5);
    frames(200);
    EXPECT_TRUE(e_->stringInJar()->isVisible());
    EXPECT_FALSE(e_->pliers()->isVisible());
    expectNear(designOf(e_->smoke()), {531, 309});
    EXPECT_EQ(effectCount("place the inflated balloon on it.ogg"), 2u);
    expectNear(e_->targetSpot(), {514, 523});
}

// Let go before the left target, the balloon wobbles back onto the jar in 1.5 s and the child can
// take it off again; taken while it flies back, it does not jump back on the jar afterwards.
TEST_F(Level7, ABalloonTakenOffEarlyWobblesBack) {
    playTo(kTakeOff);
    expectNear(e_->targetSpot(), {262, 510});
    press({514, 451});
    ASSERT_TRUE(e_->progress().takeOffDrag);
    EXPECT_EQ(e_->balloonOnJar()->getZOrder(), 101);
    slide({514, 451}, {430, 480}, 10);
    ASSERT_FALSE(e_->progress().balloonRemoved);
    release({430, 480});
    EXPECT_EQ(e_->balloonOnJar()->getZOrder(), 90);
    EXPECT_TRUE(e_->progress().stringLit);
    frames(90);  // home after 1.5 s
    expectNear(designOf(e_->balloonOnJar()), {514, 451}, 0.01f);
    frames(1);  // the close ran from the flight, a frame after it began
    expectHintHalfWay({514, 471}, {252, 510});
    frames(149);  // the wobble ends after 4 s
    EXPECT_FLOAT_EQ(e_->balloonOnJar()->getRotation(), 0);

    // Released, then caught half way home and carried off: it lands on the left and stays.
    drag({514, 451}, {430, 480}, 10);
    frames(30);
    const Vec2 caught = designOf(e_->balloonOnJar());
    press(caught);
    ASSERT_TRUE(e_->progress().takeOffDrag);
    EXPECT_FLOAT_EQ(e_->balloonOnJar()->getRotation(), 0);
    slide(caught, {262, 510}, 20, [&] { return e_->progress().balloonRemoved; });
    ASSERT_TRUE(e_->progress().balloonRemoved);
    EXPECT_FALSE(e_->isTouchEnabled()) << "until the balloon lies on the left";
    release({262, 510});
    frames(120);
    EXPECT_TRUE(e_->isTouchEnabled());
    expectNear(designOf(e_->balloonOnJar()), {249, 500});
    EXPECT_FALSE(e_->progress().stringLit);
    expectNear(e_->targetSpot(), {517, 570});
}

// Put back short of the jar, the balloon flies to the left again and may be taken once more.
TEST_F(Level7, ABalloonPutBackShortReturnsToTheLeft) {
    playTo(kPutBack);
    press({249, 500});
    ASSERT_TRUE(e_->progress().putBackDrag);
    slide({249, 500}, {330, 505}, 10);
    ASSERT_FALSE(e_->progress().balloonPutBack);
    release({330, 505});
    EXPECT_FALSE(e_->settings()->isVisible());
    frames(30);
    expectNear(designOf(e_->balloonOnJar()), {249, 500});
    EXPECT_TRUE(e_->settings()->isVisible());
    EXPECT_TRUE(e_->progress().stringInJar);
    // Caught on its way back and dropped on the jar: it is drawn in once.
    drag({249, 500}, {330, 505}, 10);
    frames(10);
    const Vec2 caught = designOf(e_->balloonOnJar());
    press(caught);
    slide(caught, {514, 523}, 20, [&] { return e_->progress().balloonPutBack; });
    ASSERT_TRUE(e_->progress().balloonPutBack);
    release({514, 523});
    frames(30);
    expectNear(designOf(e_->balloonOnJar()), {514, 451});
    frames(600);
    EXPECT_EQ(e_->balloonOnJar()->imageName(), "ballon-the-the-jaar-step-2.png");
    EXPECT_EQ(effectCount("you can see the inflated balloon going inside the bottle.ogg"), 1u);
    EXPECT_TRUE(e_->progress().jarLiftMode);
}

// In jar-lift mode the balloon, jar, burnt string and smoke follow the finger's x anywhere and
// its y only between 260 and 660; the completion comes once, 3.5 s after the first move, however
// the child goes on; the burst 1 s and the photo 3 s after it.
TEST_F(Level7, TheJarLiftFollowsInItsBandAndCompletesOnce) {
    playTo(kJarLift);
    ASSERT_TRUE(e_->progress().jarLiftMode);
    press({514, 451});
    struct Move { Vec2 finger; float y; };  // y of the balloon and the jar after the move
    const Move moves[] = {
        {{514, 500}, 450}, {{300, 650}, 600}, {{700, 700}, 600}, {{100, 250}, 600}, {{600, 400}, 350},
    };
    const uint64_t first = frame() + 1;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.finger.x);
        moveTo(m.finger);
        for (engine::Node* n : {static_cast<engine::Node*>(e_->balloonOnJar()), static_cast<engine::Node*>(e_->jarObject())})
            expectNear(designOf(n), {m.finger.x, m.y});
        expectNear(designOf(e_->stringInJar()), {m.finger.x, m.y - 100});
        expectNear(designOf(e_->smoke()), {m.finger.x, m.y - 100});
    }
    EXPECT_FALSE(e_->progress().completionPending);
    for (int i = 0; i < 150; ++i) moveTo({500.0f + float(i % 7), 450.0f + float(i % 5)});
    release({500, 450});
    const uint64_t done = first + 210;
    frames(int(done - 1 - frame()));
    EXPECT_FALSE(e_->progress().levelDone);
    frames(1);
    EXPECT_TRUE(e_->progress().levelDone);
    EXPECT_FALSE(e_->isTouchEnabled());
    frames(60);
    EXPECT_EQ(effectFrame("particle 3.ogg"), done + 60);
    frames(119);
    EXPECT_FALSE(photoTaken());
    frames(1);
    EXPECT_TRUE(photoTaken());
    EXPECT_FALSE(e_->settings()->isVisible());
    EXPECT_EQ(effectCount("particle 3.ogg"), 1u);
}

// The back key during a scripted part leaves at once, and nothing of the level plays afterwards:
// not the voices after the lift, not the balloon drawn in, not the completion.
TEST_F(Level7, BackKeyDuringAScriptedPartLeavesAtOnce) {
    struct Case { const char* what; Stage stage; Vec2 from, to; int after; const char* never; };
    for (const Case c : {Case{"during the wobble", kLift, {514, 451}, {514, 480}, 30, "take a piece of string.ogg"},
                         Case{"while the balloon is drawn in", kPutBack, {249, 500}, {514, 523}, 100,
                              "you can see the inflated balloon going inside the bottle.ogg"},
                         Case{"before the completion", kJarLift, {514, 451}, {514, 500}, 100, "particle 3.ogg"}}) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        playTo(c.stage);
        frames(40);
        const std::size_t before = effectCount(c.never);
        drag(c.from, c.to, 10);
        frames(c.after);
        const uint64_t f = frame();
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(700);
        EXPECT_TRUE(effectsFrom(f + 1).empty());
        EXPECT_EQ(effectCount(c.never), before) << c.never;
    }
}
