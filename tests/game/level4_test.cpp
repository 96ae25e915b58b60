// Level 4, the bottle balloon in hot and cold water, headless on the real artwork: the opening
// bench, the guards and disabled images that keep the tools in turn, each panel step's target,
// voice and hint, the returns, the lift by a touch anywhere, the two stirring phases and their
// thresholds, the four balloon stages with their sounds, the completion timetable and the back
// key during it.
#include <algorithm>
#include <functional>
#include <map>

#include "Classes/experiments/phase4_ballon_in_hotcold_water.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;
using Level = phase4_ballon_in_hotcold_water;

constexpr uint64_t kCloseAfterDrop = 12;  // a placed thing shows for 0.2 s, then its close
constexpr uint64_t kReturnFrames = 30;    // a release flies back in 0.5 s
const char* const kPlaced = "bottle close...with balloon popUp.ogg";
const char* const kSplash = "bottle put in bowl splash.ogg";
const char* const kStir = "bottle stir in bottle.ogg";
const char* const kBubbles = "bubbles in bottle.ogg";

// The phases after the panel, in order; `through(phase)` plays every phase before it.
enum Phase { kHotBowl, kColdBowl, kBottleOnTable, kLift, kBalloon, kColdStir, kToHotWater, kHotStir, kDone };

class Level4 : public ExperimentFixture {
protected:
    Level* build() {
        e_ = start<Level>();
        frames(60);  // the panel has risen
        return e_;
    }
    // A press at `from`, then moves towards `to` until `done`; returns the frame it held. The
    // finger is lifted in the next frame.
    uint64_t drag(Vec2 from, Vec2 to, const std::function<bool()>& done, int steps = 30) {
        press(from);
        slide(from, to, steps, done);
        EXPECT_TRUE(done()) << "never got there";
        const uint64_t at = frame();
        release(to);
        return at;
    }
    // The hand is half way along a one-way slide or the first swing (design points).
    void expectHandHalfWay(Vec2 from, Vec2 to) {
        EXPECT_TRUE(e_->hint()->hand()->isVisible());
        expectNear(e_->hint()->hand()->getPosition(), DesignCanvas::point((from + to) * 0.5f), 0.5f);
    }
    static Vec2 designOf(const engine::Node* n) {
        return {n->getPositionX() / DesignCanvas::sx(), n->getPositionY() / DesignCanvas::sy()};
    }
    std::vector<engine::MenuItemImage*> images(const Tool& t) const {
        std::vector<engine::MenuItemImage*> out{t.button};
        out.insert(out.end(), t.extraButtons.begin(), t.extraButtons.end());
        return out;
    }
    // One rightward hot stroke of 140 from x 260: it counts once.
    void hotStroke() {
        press({260, 420});
        slide({260, 420}, {400, 420}, 10);
        release({400, 420});
    }
    // The frame of the last balloon stage.
    uint64_t lastStage() const {
        uint64_t f = 0;
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == kBubbles) f = e.f;
        return f;
    }
    uint64_t play(Phase p) {
        switch (p) {
        case kHotBowl: return drag({329, 188}, {347, 324}, [&] { return e_->hotBowl.placed; });
        case kColdBowl: return drag({725, 185}, {751, 324}, [&] { return e_->coldBowl.placed; });
        case kBottleOnTable: return drag({530, 229}, {550, 405}, [&] { return e_->bottle.placed; });
        case kLift: return drag({545, 425}, {758, 380}, [&] { return e_->inColdWater(); });
        case kBalloon: return drag({530, 165}, {790, 590}, [&] { return e_->balloon.placed; });
        case kColdStir: return drag({758, 450}, {900, 450}, [&] { return e_->strokes() == 8; });
        case kToHotWater: return drag({758, 450}, {348, 420}, [&] { return !e_->hotMoveOpen(); }, 40);
        case kHotStir:
            for (int i = 0; i < 8; ++i) hotStroke();
            return frame();
        case kDone: break;
        }
        return 0;
    }
    // Plays every phase before `p` and lets each one's close (and the balloon's stand) finish.
    void through(Phase p) {
        for (int k = 0; k < p; ++k) {
            play(Phase(k));
            frames(k == kLift ? 75 : 20);
            if (k == kBottleOnTable) frames(150);  // its voice ends before the bottle is lifted
        }
    }

    Level* e_ = nullptr;
};

}  // namespace

// Everything of the experiment is on the bench, in the order and at the scales the objects
// table gives; the cold bowl's and the balloon's images start disabled, the balloon's below the
// window; the steam rises over the hot bowl's button; the first voice after 1 s and the first
// hint from 50 right of the hot bowl at height 141 to 30 right of the target.
TEST_F(Level4, OpensWithTheBenchThePanelAndTheFirstHint) {
    e_ = start<Level>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase4_ballon_in_hotcold_water");
    auto* bench = e_->bench();
    EXPECT_EQ(e_->dropTarget()->getParent(), bench);
    EXPECT_FALSE(e_->dropTarget()->isVisible());
    expectNear(e_->targetSpot(), {347, 354});

    const float m = DesignCanvas::meanScale();
    struct Part { const char* what; engine::Sprite* s; const char* image; float sx, sy; };
    const auto& hot = e_->hotBowlParts();
    const auto& cold = e_->coldBowlParts();
    const Part parts[] = {
        {"hot back", hot.back, "Bowl_Back_Part.png", 0.5f, 0.5f},
        {"hot front", hot.front, "Bowle_Front_Part.png", 0.5f, 0.5f},
        {"hot shadow", hot.shadow, "Bowl_Sedow_2.png", 0.5f, 0.5f},
        {"hot symbol", hot.symbol, "hot-water-symbol.png", 0.5f, 0.5f},
        {"cold back", cold.back, "Bowl_Back_Part.png", 0.5f, 0.5f},
        {"cold front", cold.front, "Bowle_Front_Part.png", 0.5f, 0.5f},
        {"cold shadow", cold.shadow, "Bowl_Sedow_2.png", 0.5f, 0.5f},
        {"cold symbol", cold.symbol, "Cold-water-symbol.png", 0.7f, 0.7f},
        {"bottle", e_->bottle.sprite, "move_Bottle.png", 0.5f, 0.5f},
        {"balloon", e_->balloon.sprite, "Ballons.png", 1, 1},
        {"balloon on the bottle", e_->balloonOnBottle(), "Balloons_Animation_1.png", 1, 1},
    };
    std::vector<const engine::Node*> order;
    for (const Part& p : parts) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.s->getParent(), bench);
        EXPECT_EQ(p.s->imageName(), p.image);
        EXPECT_FLOAT_EQ(p.s->getScaleX(), p.sx);
        EXPECT_FLOAT_EQ(p.s->getScaleY(), p.sy);
        EXPECT_TRUE(p.s->isVisible());
        expectNear(p.s->getPosition(), DesignCanvas::kParkPoint);
    }
    EXPECT_EQ(e_->risingSteam()->getParent(), bench);
    EXPECT_FALSE(e_->risingSteam()->isVisible());
    expectNear(e_->risingSteam()->getPosition(), {335, 419});
    EXPECT_FLOAT_EQ(e_->risingSteam()->getScaleX(), m);
    EXPECT_EQ(e_->buttonSteam()->getParent(), bench);
    expectNear(e_->buttonSteam()->getPosition(), {335, -245});
    // Children of the bench draw in the objects table's order.
    const auto& kids = bench->getChildren();
    auto at = [&](const engine::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const std::vector<const engine::Node*> want = {e_->buttonSteam(), e_->dropTarget(), hot.back, hot.front,
                                                   hot.shadow, hot.symbol, e_->risingSteam(), cold.back,
                                                   cold.front, cold.shadow, cold.symbol, e_->bottle.sprite,
                                                   e_->balloon.sprite, e_->balloonOnBottle()};
    for (std::size_t i = 1; i < want.size(); ++i) EXPECT_LT(at(want[i - 1]), at(want[i])) << i;

    struct Button { Tool* tool; std::vector<const char*> images; bool enabled; };
    for (const Button& b : {Button{&e_->hotBowl, {"Bowl.png", "Bowl_Shadow.png", "hot-water-symbol.png"}, true},
                            Button{&e_->bottle, {"Bottle.png", "Bottle_Shadow.png"}, true},
                            Button{&e_->coldBowl, {"Bowl.png", "Bowl_Shadow.png", "Cold-water-symbol.png"}, false},
                            Button{&e_->balloon, {"Ballons.png"}, false}}) {
        SCOPED_TRACE(b.images.front());
        EXPECT_EQ(b.tool->menu->getParent(), bench);
        EXPECT_EQ(b.tool->menu->getZOrder(), 2);
        const auto items = images(*b.tool);
        ASSERT_EQ(items.size(), b.images.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->imageName(), b.images[i]);
            EXPECT_EQ(items[i]->isEnabled(), b.enabled);
        }
    }

    frames(60);
    for (Tool* t : {&e_->hotBowl, &e_->bottle, &e_->coldBowl}) expectNear(t->menu->getPosition(), t->row->rest);
    expectNear(e_->hotBowl.extraButtons[1]->getPosition(), {37, -7});  // the symbol at (366, 181)
    expectNear(e_->coldBowl.extraButtons[1]->getPosition(), {36, -8});  // at (761, 177)
    expectNear(e_->balloon.menu->getPosition(), {530, -165});
    expectNear(e_->buttonSteam()->getPosition(), {335, 245});
    for (int i = 0; i < Playareasetup::kToolStandCount; ++i)
        expectNear(bench->Tools_Stand[i]->getPosition(), Playareasetup::kToolStandSpots[i]);
    EXPECT_EQ(effectFrame("take a bowl with hot water.ogg"), 60u);
    until(90);
    expectHandHalfWay({379, 141}, {377, 354});
}

// A tool out of turn answers nothing: the bottle before the cold bowl is placed (its guard),
// the cold bowl before the hot one (its images disabled), the balloon before the bottle stands
// in the cold water (disabled, below the window until then).
TEST_F(Level4, ToolsOutOfTurnDoNothing) {
    build();
    struct Case { Phase placedUpTo; Vec2 at; const char* what; };
    const Case cases[] = {
        {kHotBowl, {530, 229}, "bottle before the hot bowl"},
        {kHotBowl, {725, 185}, "cold bowl before the hot bowl"},
        {kColdBowl, {530, 229}, "bottle before the cold bowl"},
        {kLift, {530, 165}, "balloon's spot before the bottle is in the cold water"},
    };
    Phase played = kHotBowl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (; played < c.placedUpTo; played = Phase(played + 1)) {
            play(played);
            frames(played == kBottleOnTable ? 170 : 20);
        }
        if (c.placedUpTo == kLift) {
            // The bottle waits on the table for the lift; a touch would lift it, so look at the
            // balloon's image instead.
            EXPECT_FALSE(e_->balloon.button->isEnabled());
            expectNear(e_->balloon.menu->getPosition(), {530, -165});
            continue;
        }
        const uint64_t f = frame() + 1;
        press(c.at, 1);
        moveTo(c.at + Vec2{0, 100}, 1);
        release(c.at + Vec2{0, 100}, 1);
        EXPECT_TRUE(effectsFrom(f).empty());
        for (const Tool* t : e_->tools()) EXPECT_FALSE(t->picked);
    }
}

// What each panel step shows and where its close leads: the sound at the drop, the pop burst
// 0.2 s later at the target, the close then: the next target, the voice on its node after its
// delay, the hint from the next tool (50 right of its X at height 141) or from the standing
// bottle, and the next images enabled.
TEST_F(Level4, EachPanelStepLeadsOn) {
    build();
    struct Step {
        Phase phase;
        Vec2 target, next;
        const char* sound;
        const char* voice;
        uint64_t voiceAfter;  // frames after the close
        Vec2 hintFrom;
        uint64_t hintDelay;
    };
    const Step steps[] = {
        {kHotBowl, {347, 354}, {751, 354}, kPlaced, "take another bowl with cold water.ogg", 30, {775, 141}, 12},
        {kColdBowl, {751, 354}, {550, 475}, kPlaced, "place an empty bottle.ogg", 42, {580, 141}, 12},
        {kBottleOnTable, {550, 475}, {758, 450}, kPlaced, "place an emplty bottle in the cold water.ogg", 30,
         {545, 495}, 12},
        {kLift, {758, 450}, {744, 551}, kSplash, "place a balloon on it.ogg", 30, {549, 177}, 60},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.voice);
        expectNear(e_->targetSpot(), s.target);
        const uint64_t dropped = play(s.phase);
        EXPECT_EQ(effectFrame(s.sound, dropped), dropped);
        const uint64_t closed = dropped + kCloseAfterDrop;
        until(closed - 1);
        expectNear(e_->targetSpot(), s.target);
        until(closed);
        expectNear(e_->targetSpot(), s.next);
        EXPECT_TRUE(e_->settings()->isVisible());
        const auto pops = trace_.ofType("particle");
        ASSERT_FALSE(pops.empty());
        EXPECT_EQ(pops.back().f, dropped + 12);
        EXPECT_NEAR(pops.back().num("x"), s.target.x, 1e-3);
        EXPECT_NEAR(pops.back().num("y"), s.target.y, 1e-3);
        // Voice and hint in the order they fall due.
        const uint64_t voiceAt = closed + s.voiceAfter, halfWay = closed + s.hintDelay + 30;
        auto voice = [&] { EXPECT_EQ(effectFrame(s.voice, dropped), voiceAt); };
        auto hint = [&] { expectHandHalfWay(s.hintFrom, s.next); };
        until(std::min(voiceAt, halfWay));
        voiceAt < halfWay ? voice() : hint();
        until(std::max(voiceAt, halfWay));
        voiceAt < halfWay ? hint() : voice();
        frames(s.phase == kBottleOnTable ? 150 : 70);  // the bottle's voice ends before the lift
    }
    // Where each placed thing came to rest.
    const auto& hot = e_->hotBowlParts();
    const auto& cold = e_->coldBowlParts();
    for (engine::Sprite* s : {hot.back, hot.front, hot.shadow}) expectNear(designOf(s), {347, 354});
    for (engine::Sprite* s : {cold.back, cold.front, cold.shadow}) expectNear(designOf(s), {751, 354});
    expectNear(designOf(hot.symbol), {429, 370});
    expectNear(designOf(cold.symbol), {846, 370});
    for (engine::Sprite* s : {hot.back, hot.front, hot.shadow, cold.back, cold.front, cold.shadow})
        EXPECT_FLOAT_EQ(s->getScaleX(), DesignCanvas::meanScale());
    EXPECT_TRUE(e_->risingSteam()->isVisible());
    EXPECT_FALSE(e_->buttonSteam()->isVisible());
    expectNear(designOf(e_->bottle.sprite), {758, 450});
    EXPECT_FLOAT_EQ(e_->bottle.sprite->getScaleX(), 0.8f);
    for (const Tool* t : {&e_->hotBowl, &e_->coldBowl, &e_->bottle})
        for (auto* b : images(*t)) EXPECT_FALSE(b->isVisible());
    // The balloon's button came up on the middle stand.
    expectNear(e_->bench()->Tools_Stand[2]->getPosition(), {533, 161});
    expectNear(e_->balloon.menu->getPosition(), {530, 165});
    EXPECT_TRUE(e_->balloon.button->isEnabled());
}

// Let go short of its target, each panel tool flies back in 0.5 s to where it was picked, hides
// and parks; its images show again and its hint starts again to the same target.
TEST_F(Level4, ToolsLetGoShortFlyBackAndTheHintStartsAgain) {
    build();
    struct Case {
        Phase placedBefore;
        Tool Level::*tool;
        Vec2 button, letGo;
        Vec2 hintFrom, hintTo;
        uint64_t hintDelay;
    };
    const Case cases[] = {
        {kHotBowl, &Level::hotBowl, {329, 188}, {150, 250}, {379, 141}, {377, 354}, 60},
        {kColdBowl, &Level::coldBowl, {725, 185}, {950, 160}, {775, 141}, {781, 354}, 60},
        {kBottleOnTable, &Level::bottle, {530, 229}, {200, 260}, {580, 141}, {550, 475}, 12},
        {kBalloon, &Level::balloon, {530, 165}, {300, 300}, {580, 141}, {744, 551}, 12},
    };
    Phase played = kHotBowl;
    for (const Case& c : cases) {
        Tool& t = e_->*c.tool;
        SCOPED_TRACE(t.row->buttonImage);
        for (; played < c.placedBefore; played = Phase(played + 1)) {
            play(played);
            frames(played == kLift ? 75 : played == kBottleOnTable ? 170 : 20);
        }
        press(c.button);
        ASSERT_TRUE(t.picked);
        EXPECT_FALSE(e_->settings()->isVisible());
        for (auto* b : images(t)) EXPECT_FALSE(b->isVisible());
        slide(c.button, c.letGo, 10);
        ASSERT_FALSE(t.placed);
        release(c.letGo);
        const uint64_t let = frame();
        if (&t == &e_->hotBowl) {
            frames(1);
            EXPECT_GT(e_->buttonSteam()->getNumberOfRunningActions(), 0u);
        }
        until(let + kReturnFrames - 1);
        EXPECT_FALSE(e_->settings()->isVisible());
        until(let + kReturnFrames);
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        for (const Companion& k : t.companions) expectNear(k.sprite->getPosition(), DesignCanvas::kParkPoint);
        for (auto* b : images(t)) EXPECT_TRUE(b->isVisible());
        if (&t == &e_->hotBowl) {
            expectNear(e_->buttonSteam()->getPosition(), {335, 245});
            EXPECT_TRUE(e_->buttonSteam()->isVisible());
            expectNear(e_->risingSteam()->getPosition(), DesignCanvas::kParkPoint);
        }
        until(let + kReturnFrames + c.hintDelay + 30);
        expectHandHalfWay(c.hintFrom, c.hintTo);
    }
    // Placed after its return, the hot bowl still shows its rising steam above it.
    engine::Director::getInstance().reset();
    engine::TouchDispatcher::instance().reset();
    build();
    press({329, 188});
    slide({329, 188}, {150, 250}, 10);
    release({150, 250});
    frames(40);
    play(kHotBowl);
    EXPECT_TRUE(e_->risingSteam()->isVisible());
    expectNear(e_->risingSteam()->getPosition(), {335, 419});
}

// Picked, each tool appears where the Part puts it and pops to its size; carried, it hangs at
// its offset from the finger, the bowl's symbol 50 right of it and the hot bowl's steam 80 above
// the finger; the drop test of a bowl is its front part.
TEST_F(Level4, PickedToolsPopAndFollowTheFinger) {
    build();
    press({329, 188});
    const auto& hot = e_->hotBowlParts();
    for (engine::Sprite* s : {hot.back, hot.front, hot.shadow}) expectNear(designOf(s), {329, 188});
    expectNear(designOf(hot.symbol), {366, 181});
    for (engine::Sprite* s : {hot.back, hot.front, hot.shadow, hot.symbol, e_->buttonSteam()})
        EXPECT_EQ(s->getZOrder(), 2);
    frames(6);  // the end of the squash (the pop starts with the next frame)
    EXPECT_NEAR(hot.front->getScaleX(), 0.6f, 0.02f);
    EXPECT_NEAR(hot.front->getScaleY(), 0.4f, 0.02f);
    frames(6);  // the end of the stretch
    EXPECT_NEAR(hot.front->getScaleX(), 0.4f, 0.02f);
    EXPECT_NEAR(hot.front->getScaleY(), 0.6f, 0.02f);
    frames(20);
    for (engine::Sprite* s : {hot.back, hot.front, hot.shadow, hot.symbol}) EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
    moveTo({200, 200});
    expectNear(designOf(hot.back), {200, 230});
    expectNear(designOf(hot.symbol), {250, 230});
    expectNear(designOf(e_->buttonSteam()), {200, 280});
    release({200, 200});
    frames(100);

    // The cold bowl's symbol pops on its own sizes and sits apart from its button's image.
    play(kHotBowl);
    frames(20);
    press({725, 185});
    expectNear(designOf(e_->coldBowlParts().symbol), {755, 177});
    frames(20);
    EXPECT_FLOAT_EQ(e_->coldBowlParts().symbol->getScaleX(), 0.7f);
    release({725, 185});
    frames(60);
    play(kColdBowl);
    frames(20);

    press({530, 229});
    EXPECT_EQ(e_->bottle.sprite->getZOrder(), 20);
    expectNear(designOf(e_->bottle.sprite), {530, 229});
    frames(20);
    EXPECT_FLOAT_EQ(e_->bottle.sprite->getScaleX(), 0.7f);
    moveTo({300, 250});
    expectNear(designOf(e_->bottle.sprite), {300, 320});
    release({300, 250});
}

// Step 4: once the bottle stands on the table any touch lifts it, here one far away on the
// bench: it pops and, at the first move, jumps 70 above the finger. Let go short, it goes back
// to (545, 495) in 0.5 s and the hint starts again from 50 right of it; in the cold water, the
// middle stand drops at once and rises with the balloon's button.
TEST_F(Level4, ATouchAnywhereLiftsTheBottle) {
    build();
    through(kLift);
    ASSERT_TRUE(e_->liftOpen());
    expectNear(designOf(e_->bottle.sprite), {545, 495});
    const uint64_t f = frame() + 1;
    press({150, 600});
    EXPECT_EQ(effectFrame("drag.ogg", f), f);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    frames(6);  // squashed
    EXPECT_NEAR(e_->bottle.sprite->getScaleX(), 0.8f, 0.02f);
    EXPECT_NEAR(e_->bottle.sprite->getScaleY(), 0.6f, 0.02f);
    moveTo({160, 600});
    expectNear(designOf(e_->bottle.sprite), {160, 670});
    EXPECT_FALSE(e_->settings()->isVisible());
    release({160, 600});
    EXPECT_FALSE(e_->liftOpen());
    const uint64_t let = frame();
    until(let + kReturnFrames);
    expectNear(designOf(e_->bottle.sprite), {545, 495});
    EXPECT_TRUE(e_->liftOpen());
    until(let + kReturnFrames + 60 + 30);
    expectHandHalfWay({595, 495}, {788, 450});

    const uint64_t dropped = play(kLift);
    EXPECT_EQ(effectFrame(kSplash, dropped), dropped);
    expectNear(e_->bench()->Tools_Stand[2]->getPosition(), {533, -161});
    until(dropped + kCloseAfterDrop + 60);
    expectNear(e_->bench()->Tools_Stand[2]->getPosition(), {533, 161});
    expectNear(e_->balloon.menu->getPosition(), {530, 165});
}

// The bottle's voice runs on the bottle: lifted into the water before the line is over, the
// landing stops the bottle's actions and cuts it there.
TEST_F(Level4, TheBottlesVoiceEndsWhenItLandsInTheWater) {
    build();
    through(kBottleOnTable);
    play(kBottleOnTable);
    frames(45);  // the voice has started
    const auto voice = effectFrame("place an emplty bottle in the cold water.ogg");
    ASSERT_TRUE(voice);
    const uint64_t dropped = play(kLift);
    const auto stops = trace_.ofType("sfx_stop");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().f, dropped);
}

// Cold stirring: grabbed on the bottle (a touch beside it grabs nothing), a move counts when
// the finger is more than 100 from where the touch began and goes right; the bottle follows
// only between X 675 and 820; the grab outlasts the finger, so a later touch anywhere goes on
// counting; the eighth count ends the phase.
TEST_F(Level4, ColdStirringCountsRightwardMovesFarFromTheStart) {
    build();
    through(kColdStir);
    ASSERT_TRUE(e_->balloon.placed);
    press({600, 300});  // beside the bottle
    EXPECT_FALSE(e_->coldGrab());
    moveTo({800, 300});
    EXPECT_EQ(e_->strokes(), 0);
    release({800, 300});

    press({758, 450});
    EXPECT_TRUE(e_->coldGrab());
    struct Move { Vec2 to; int strokes; float bottleX; const char* why; };
    const Move moves[] = {
        {{800, 450}, 0, 800, "42 from the start: follows, no count"},
        {{858, 450}, 0, 800, "exactly 100 away: out of range, no count"},
        {{859, 450}, 1, 800, "101 away, rightwards: counts"},
        {{859, 400}, 1, 800, "down, not right: no count"},
        {{650, 450}, 1, 800, "left of the range: does not follow"},
        {{680, 450}, 1, 680, "back in range: follows"},
        {{870, 450}, 2, 680, "112 away, rightwards: counts"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.why);
        moveTo(m.to);
        EXPECT_EQ(e_->strokes(), m.strokes);
        EXPECT_NEAR(designOf(e_->bottle.sprite).x, m.bottleX, 0.01);
        EXPECT_NEAR(designOf(e_->balloonOnBottle()).x, m.bottleX - 40, 0.01);
    }
    EXPECT_EQ(effectCount(kStir), 1u);
    release({870, 450});
    EXPECT_TRUE(e_->coldGrab()) << "the grab outlasts the finger";
    EXPECT_EQ(trace_.count("sfx_stop_all"), 0u);
    const auto stops = trace_.ofType("sfx_stop");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().num("id"), trace_.ofType("sfx").back().num("id")) << "the loop stopped by its id";

    // Far from the bottle, one long rightward drag finishes the phase.
    press({100, 200});
    slide({100, 200}, {400, 200}, 30, [&] { return e_->strokes() == 8; });
    EXPECT_EQ(e_->strokes(), 8);
    EXPECT_FALSE(e_->coldGrab());
    EXPECT_FALSE(e_->balloon.placed);
    const uint64_t counted = frame();
    release({400, 200});
    until(counted + 12);
    EXPECT_TRUE(e_->hotMoveOpen());
    expectNear(e_->targetSpot(), {348, 420});
    until(counted + 42);
    EXPECT_EQ(effectFrame("now place the bottle in the hot water.ogg", counted), counted + 42);
}

// Step 7: a touch anywhere picks the bottle up with its balloon; let go between the bowls it
// goes back into the cold water with its balloon; over the hot water it lands and hot stirring
// opens 0.2 s later with its voice 0.5 s after that.
TEST_F(Level4, TheBottleGoesBackToTheColdWaterWhenLetGoBetweenTheBowls) {
    build();
    through(kToHotWater);
    ASSERT_TRUE(e_->hotMoveOpen());
    const uint64_t f = frame() + 1;
    press({600, 300});
    EXPECT_EQ(effectFrame("drag.ogg", f), f);
    moveTo({560, 450});
    expectNear(designOf(e_->bottle.sprite), {560, 450});
    expectNear(designOf(e_->balloonOnBottle()), {520, 600});
    release({560, 450});
    const uint64_t let = frame();
    until(let + 30);
    expectNear(designOf(e_->bottle.sprite), {762, 437});
    expectNear(designOf(e_->balloonOnBottle()), {722, 577});
    EXPECT_TRUE(e_->hotMoveOpen());
    until(let + 12 + 30);
    expectHandHalfWay({756, 356}, {347, 354});

    const uint64_t dropped = play(kToHotWater);
    EXPECT_EQ(effectFrame(kSplash, dropped), dropped);
    until(dropped + 12);
    expectNear(designOf(e_->bottle.sprite), {348, 437});
    expectNear(designOf(e_->balloonOnBottle()), {308, 577});
    EXPECT_TRUE(e_->hotStirOpen());
    EXPECT_EQ(e_->balloonStage(), 1);
    until(dropped + 42);
    EXPECT_EQ(effectFrame("move it slowly.ogg", dropped), dropped + 42);
}

// Hot stirring: each counted stroke needs another 110 to the right from the last counted point;
// two strokes make a stage, with its bubbles and its balloon image (2, 4, 6, 8); the bottle
// follows only between X 270 and 435; the stir sound starts only once the finger has been
// lifted in this phase, and each stage ends it by its id while the bubbles play on.
TEST_F(Level4, HotStirringInflatesTheBalloonInFourStages) {
    build();
    through(kHotStir);
    ASSERT_TRUE(e_->hotStirOpen());
    // Still the finger that carried the bottle over: no stir sound yet.
    const uint64_t opened = frame();
    press({300, 420});
    struct Move { float x; int strokes; int stage; float bottleX; const char* why; };
    const Move first[] = {
        {350, 0, 1, 350, "50 right: follows, no count"},
        {410, 0, 1, 410, "110 right: not more than 110"},
        {411, 1, 1, 411, "111 right: the first stroke"},
        {500, 1, 1, 411, "out of the range: no follow, 89 from the counted point"},
        {522, 2, 2, 411, "111 from the counted point: the second stroke, stage 2"},
    };
    for (const Move& m : first) {
        SCOPED_TRACE(m.why);
        moveTo({m.x, 420});
        EXPECT_EQ(e_->strokes(), m.strokes);
        EXPECT_NEAR(designOf(e_->bottle.sprite).x, m.bottleX, 0.01);
        EXPECT_NEAR(designOf(e_->balloonOnBottle()).x, m.bottleX - 40, 0.01);
    }
    const auto sinceOpened = effectsFrom(opened);
    EXPECT_EQ(std::count(sinceOpened.begin(), sinceOpened.end(), kStir), 0)
        << "no stir sound before the finger was lifted once";
    EXPECT_EQ(e_->balloonOnBottle()->imageName(), "Balloons_Animation_2.png");
    EXPECT_EQ(e_->balloonStage(), 3);
    release({522, 420});

    // After a lift the drag plays the loop; the stage stops it by its id, not the bubbles.
    std::vector<std::string> images;
    for (int stage = 2; stage <= 4; ++stage) {
        SCOPED_TRACE(stage);
        for (int s = 0; s < 2; ++s) {
            const uint64_t f = frame() + 1;
            hotStroke();
            EXPECT_EQ(effectFrame(kStir, f), f + 1);
        }
        images.push_back(e_->balloonOnBottle()->imageName());
        const auto sfx = trace_.ofType("sfx");
        const auto bubbles = std::find_if(sfx.rbegin(), sfx.rend(),
                                          [](const engine::TraceEvent& e) { return e.str("file") == kBubbles; });
        const auto loop = std::find_if(sfx.rbegin(), sfx.rend(),
                                       [](const engine::TraceEvent& e) { return e.str("file") == kStir; });
        ASSERT_NE(bubbles, sfx.rend());
        ASSERT_NE(loop, sfx.rend());
        bool loopStopped = false, bubblesStopped = false;
        for (const auto& e : trace_.ofType("sfx_stop")) {
            loopStopped |= e.num("id") == loop->num("id") && e.f == bubbles->f;
            bubblesStopped |= e.num("id") == bubbles->num("id");
        }
        EXPECT_TRUE(loopStopped);
        EXPECT_FALSE(bubblesStopped);
    }
    EXPECT_EQ(images, (std::vector<std::string>{"Balloons_Animation_4.png", "Balloons_Animation_6.png",
                                                 "Balloons_Animation_8.png"}));
    EXPECT_EQ(effectCount(kBubbles), 4u);
    EXPECT_EQ(trace_.count("sfx_stop_all"), 0u);
    EXPECT_FALSE(e_->hotStirOpen());
}

// The last stage at frame S: the voice 0.7 s later on the bottle, bowls and steam fading out in
// 1 s while bottle and balloon glide to the middle, the completion method at S + 2.0 s (touches
// off), its burst 2.0 s later and the photo 4.0 s after the completion method. Touches in between
// do nothing; on a tall phone the whole experiment sits 44 points right.
TEST_F(Level4, TheLastStageEndsOnItsTimetable) {
    struct Case { int w, h; bool tall; };
    for (const Case c : {Case{1024, 768, false}, Case{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        build();
        EXPECT_FLOAT_EQ(e_->getPositionX(), c.tall ? 44 : 0);
        through(kHotStir);
        play(kHotStir);
        ASSERT_FALSE(e_->hotStirOpen());
        const uint64_t S = lastStage();
        const std::size_t stirs = effectCount(kStir);

        std::map<std::string, uint64_t> first;
        auto mark = [&](const std::string& what, bool now) {
            if (now && !first.count(what)) first[what] = frame();
        };
        const auto& hot = e_->hotBowlParts();
        while (frame() < S + 370) {
            if (frame() == S + 30) press({300, 420});
            if (frame() > S + 30 && frame() < S + 40) moveTo({300 + 20.0f * float(frame() - S - 30), 420});
            if (frame() == S + 40) release({500, 420});
            frames(1);
            mark("bowls faded", hot.front->getOpacity() == 0 && e_->risingSteam()->getOpacity() == 0);
            mark("glided", designOf(e_->bottle.sprite) == Vec2{540, 400});
            mark("touches off", !e_->isTouchEnabled());
            bool popup = false;
            for (engine::Node* n : e_->getChildren()) popup |= dynamic_cast<ConclusionPopup*>(n) != nullptr;
            mark("photo", popup);
        }
        const std::map<std::string, uint64_t> want = {
            {"bowls faded", S + 60}, {"glided", S + 60}, {"touches off", S + 120}, {"photo", S + 360}};
        EXPECT_EQ(first, want);
        expectNear(designOf(e_->balloonOnBottle()), {502, 540});
        EXPECT_EQ(effectFrame("you can see the balloon getting inflated.ogg", S), S + 42);
        EXPECT_EQ(effectFrame("particle 3.ogg", S), S + 240);
        EXPECT_EQ(effectCount(kStir), stirs) << "touches after the last stage stir nothing";
        EXPECT_FALSE(e_->settings()->isVisible()) << "hidden for the photo";
    }
}

// The back key during the final sequence leaves at once: no completion, no burst, no photo, no
// voice later, even when pressed in the frame the completion falls due.
TEST_F(Level4, BackKeyDuringTheFinalSequenceLeavesAtOnce) {
    struct Case { const char* when; uint64_t after; };
    for (const Case c : {Case{"while the balloon glides", 20}, Case{"a frame before the completion", 119},
                         Case{"in the frame of the completion", 120}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        build();
        through(kHotStir);
        play(kHotStir);
        const uint64_t S = lastStage();
        until(S + c.after - 1);
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(400);
        EXPECT_EQ(effectCount("particle 3.ogg"), 0u);
        if (c.after > 42) EXPECT_EQ(effectCount("you can see the balloon getting inflated.ogg"), 1u);
        else EXPECT_EQ(effectCount("you can see the balloon getting inflated.ogg"), 0u);
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        }));
    }
}

// Taps while a scripted sequence runs answer nothing: on the hot bowl's button while the bowl
// flies back (its images are hidden until it is home), anywhere in the 0.2 s between the bottle
// landing in the cold water and its close, and anywhere in the 0.2 s between the last cold count
// and the carry to the hot water.
TEST_F(Level4, TapsDuringAScriptedSequenceAnswerNothing) {
    struct Case {
        const char* when;
        Phase before;
        std::function<void()> start;  // starts the sequence
        Vec2 tap;
    };
    const Case cases[] = {
        {"the hot bowl flying back", kHotBowl,
         [&] {
             press({329, 188});
             slide({329, 188}, {150, 250}, 10);
             release({150, 250});
         },
         {329, 188}},
        {"the bottle settling in the cold water", kLift,
         [&] {
             press({545, 425});
             slide({545, 425}, {758, 380}, 30, [&] { return e_->inColdWater(); });
         },
         {300, 300}},
        {"the last cold count", kColdStir,
         [&] {
             press({758, 450});
             slide({758, 450}, {900, 450}, 30, [&] { return e_->strokes() == 8; });
         },
         {300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        build();
        through(c.before);
        c.start();
        const uint64_t f = frame() + 1;
        press(c.tap, 1);
        moveTo(c.tap + Vec2{100, 50}, 1);
        release(c.tap + Vec2{100, 50}, 1);
        const auto after = effectsFrom(f);
        EXPECT_EQ(std::count(after.begin(), after.end(), std::string("drag.ogg")), 0);
        for (const Tool* t : e_->tools()) EXPECT_FALSE(t->picked);
        EXPECT_FALSE(e_->liftOpen());
        EXPECT_FALSE(e_->hotMoveOpen());
    }
}
