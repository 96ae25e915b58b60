// Level 10, the balloon over a flame, headless on the real artwork: the bench and its targets,
// the locks that keep each tool in its turn, the returns (the balloon to its own pick-up point),
// the pump handle's strict tap area at steps 1 and 7 only, the pumping, any drag over the flame,
// the burst and the second half's tools, the water balloon kept in hand between drags, the
// water balloon that does not burst and the completion times, and the back key during the
// scripted sequences.
#include <algorithm>
#include <functional>
#include <string>

#include "Classes/experiments/phase2_fire_water_balloon.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Experiments.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "Classes/screens/LevelTable.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;
using Self = phase2_fire_water_balloon;

constexpr const char* kDrop = "bottle close...with balloon popUp.ogg";
constexpr const char* kPuff = "air pressure in balloon.ogg";
constexpr Vec2 kHandle{650, 650};
constexpr uint64_t kPumping = 180;  // five frames of 0.5 s, then 0.5 s of bounce
constexpr uint64_t kRise = 60;      // stands and buttons rise for 1 s

// Where each drag of a playthrough ends: the finger where the carried sprite meets the target.
constexpr Vec2 kBalloonOnPump{650, 583}, kPumpEnd{647, 555}, kBandEnd{652, 486}, kCandleEnd{328, 268};
constexpr Vec2 kLighterEnd{388, 406}, kSecondBalloon{494, 447}, kJugEnd{618, 457}, kOverTheFlame{335, 713};

class Level10 : public ExperimentFixture {
protected:
    Self* build() {
        e_ = start<Self>();
        frames(int(kRise) + 10);
        return e_;
    }

    // Picks `t` at its button and slides the finger to `to` until the tool lands (it is no
    // longer carried); returns the frame of the drop. The finger is lifted in the next frame.
    uint64_t drop(Tool& t, Vec2 to) {
        const Vec2 from = t.row->rest;
        press(from);
        EXPECT_TRUE(t.picked) << t.row->buttonImage;
        slide(from, to, 30, [&] { return !t.picked; });
        EXPECT_FALSE(t.picked) << t.row->buttonImage << " never landed";
        const uint64_t dropped = frame();
        release(to);
        return dropped;
    }
    // A drag without a pick-up, until the step counter moves on; returns the frame it did.
    uint64_t dragOn(Vec2 from, Vec2 to) {
        const int before = e_->step();
        press(from);
        slide(from, to, 30, [&] { return e_->step() != before; });
        EXPECT_NE(e_->step(), before) << "the drag to " << to.x << ", " << to.y << " led nowhere";
        const uint64_t f = frame();
        release(to);
        return f;
    }
    void tapAt(Vec2 p, int id = 0) {
        press(p, id);
        release(p, id);
    }

    // Plays on, as a child would, until the step counter reads `step` and the step's closing
    // sequence has run.
    void playTo(int step) {
        for (int guard = 0; e_->step() < step; ++guard) {
            ASSERT_LT(guard, 30) << "stuck at step " << e_->step();
            advance();
        }
    }
    void advance() {
        switch (e_->step()) {
        case 0:
            if (!e_->balloon.placed) drop(e_->balloon, kBalloonOnPump);
            else drop(e_->airPump, kPumpEnd);
            return frames(5);
        case 1:
        case 7: tapAt(kHandle); return frames(int(kPumping + kRise) + 5);
        case 2:
            if (!e_->rubberBand.placed) drop(e_->rubberBand, kBandEnd);
            else if (!e_->candle.placed) drop(e_->candle, kCandleEnd);
            else {
                drop(e_->lighter, kLighterEnd);
                return frames(65);
            }
            return frames(5);
        case 3:
        case 9: dragOn({600, 500}, kOverTheFlame); return frames(35 + int(kRise));
        case 5:
            if (!e_->balloon.placed) drop(e_->balloon, kSecondBalloon);
            else {
                drop(e_->waterJug, kJugEnd);
                return frames(65);
            }
            return frames(5);
        case 6: dragOn(kSecondBalloon, kBalloonOnPump); return frames(5);
        case 8:
            if (e_->lighterLocked()) drop(e_->rubberBand, kBandEnd);
            else drop(e_->lighter, kLighterEnd);
            return frames(35);
        default: FAIL() << "no move at step " << e_->step();
        }
    }

    static Vec2 designOf(const engine::Node* n) {
        const Vec2 p = n->getPosition();
        return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
    }
    std::vector<engine::TraceEvent> particlesFrom(uint64_t since, const std::string& file = "pop.plist") const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : trace_.ofType("particle"))
            if (e.f >= since && e.str("file") == file) out.push_back(e);
        return out;
    }
    bool photoTaken() const {
        const auto& kids = e_->getChildren();
        return std::any_of(kids.begin(), kids.end(), [](engine::Node* n) { return dynamic_cast<ConclusionPopup*>(n); });
    }
    std::vector<Tool*> tools() const {
        return {&e_->balloon, &e_->airPump, &e_->rubberBand, &e_->candle, &e_->lighter, &e_->waterJug};
    }

    Self* e_ = nullptr;
};

}  // namespace

// Five targets at z 5 where the layout puts them, the buttons rising from below the window (the
// rubber band staying there), the sprites parked with their anchors and turns, the bench's
// objects hidden; the two opening lines and the first hand after 1 s.
TEST_F(Level10, OpensWithTheBenchAndTheFirstHint) {
    e_ = start<Self>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase2_fire_water_balloon");
    struct Target { Tool* tool; Vec2 spot; float scale; };
    const Target targets[] = {{&e_->candle, {328, 308}, DesignCanvas::sx()},
                              {&e_->lighter, {388, 406}, DesignCanvas::sx()},
                              {&e_->balloon, {650, 583}, DesignCanvas::sx()},
                              {&e_->airPump, {647, 625}, DesignCanvas::sx()},
                              {&e_->rubberBand, {647, 625}, DesignCanvas::sx()},
                              {&e_->waterJug, {618, 457}, DesignCanvas::meanScale()}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.tool->row->buttonImage);
        ASSERT_NE(t.tool->target, nullptr);
        expectNear(designOf(t.tool->target), t.spot);
        EXPECT_EQ(t.tool->target->getZOrder(), 5);
        EXPECT_FALSE(t.tool->target->isVisible());
        EXPECT_FLOAT_EQ(t.tool->target->getScaleX(), t.scale);
    }
    EXPECT_EQ(e_->rubberBand.target, e_->airPump.target);
    struct Sprite { Tool* tool; int z; Vec2 anchor; float rotation; };
    const Sprite sprites[] = {{&e_->balloon, 14, {0.5f, 0.85f}, 0},  {&e_->airPump, 14, {0.5f, 0.5f}, 120},
                              {&e_->rubberBand, 14, {0.5f, 0.5f}, 0}, {&e_->candle, 25, {0.5f, 0.1f}, 0},
                              {&e_->lighter, 25, {0.7f, 0.2f}, 0},    {&e_->waterJug, 14, {0.5f, 0.1f}, -55}};
    for (const Sprite& s : sprites) {
        SCOPED_TRACE(s.tool->row->buttonImage);
        EXPECT_EQ(s.tool->sprite->getZOrder(), s.z);
        expectNear(s.tool->sprite->getAnchorPoint(), s.anchor);
        EXPECT_FLOAT_EQ(s.tool->sprite->getRotation(), s.rotation);
        expectNear(s.tool->menu->getPosition(), DesignCanvas::point(s.tool->row->rest.x, -s.tool->row->rest.y));
    }
    EXPECT_EQ(e_->lighterFlame()->getParent(), e_->lighter.sprite);
    EXPECT_FLOAT_EQ(e_->lighterFlame()->getRotation(), -20);
    for (engine::Sprite* s : {e_->airBlower(), e_->airPipe(), e_->benchCandle(), e_->candleFlame(), e_->jugWater()})
        EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(effectFrame("let's do an experiment.ogg"), 0u);

    until(kRise - 5);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    until(kRise + 1);
    for (Tool* t : tools()) {
        const Vec2 want = t == &e_->rubberBand ? Vec2{335, -170} : t->row->rest;
        expectNear(t->menu->getPosition(), DesignCanvas::point(want));
    }
    until(60 + 30);
    expectHintHalfWay({181, 213}, {650, 583});
    until(100);
    EXPECT_EQ(effectFrame("take a balloon.ogg"), 96u);  // after 1.59 s
}

// Each tool waits for its turn: the pump for the balloon, the candle for the rubber band, the
// lighter (locked) for the candle, the jug (locked) for the second balloon. A button touched
// before its turn stays silent and picks nothing.
TEST_F(Level10, ALaterToolTouchedFirstPicksNothing) {
    build();
    // After so many moves of a playthrough, the tools whose buttons must not answer yet.
    struct Stage { int moves; const char* done; std::vector<Tool*> waiting; };
    const Stage stages[] = {
        {0, "nothing", {&e_->airPump, &e_->candle, &e_->lighter, &e_->waterJug}},
        {1, "the balloon", {&e_->candle, &e_->lighter, &e_->waterJug}},
        {3, "the pumping", {&e_->candle, &e_->lighter, &e_->waterJug}},
        {4, "the rubber band", {&e_->lighter, &e_->waterJug}},
        {5, "the candle", {&e_->waterJug}},
        {7, "the burst", {&e_->waterJug}},
    };
    int moves = 0;
    for (const Stage& s : stages) {
        for (; moves < s.moves; ++moves) advance();
        SCOPED_TRACE(std::string("after ") + s.done);
        for (Tool* t : s.waiting) {
            SCOPED_TRACE(t->row->buttonImage);
            const uint64_t f = frame() + 1;
            tapAt(t->row->rest, 1);
            EXPECT_FALSE(t->picked);
            EXPECT_TRUE(effectsFrom(f).empty());
        }
    }
    EXPECT_TRUE(e_->waterJugLocked());
    advance();  // the second balloon
    EXPECT_FALSE(e_->waterJugLocked());
}

// Let go short of its target, a tool flies back in 0.5 s to where it was picked (the balloon to
// (143, 221) and the lighter to (741, 165), not to their buttons), hides and parks; its button
// shows again and the same hint starts over.
TEST_F(Level10, AToolLetGoShortFliesBackToItsPickUpPoint) {
    build();
    struct Case { Tool* tool; int step; Vec2 back; Vec2 hintFrom, hintTo; };
    const Case cases[] = {
        {&e_->balloon, 0, {143, 221}, {181, 169}, {650, 583}},
        {&e_->airPump, 0, {339, 165}, {339, 165}, {727, 625}},
        {&e_->rubberBand, 2, {335, 170}, {415, 170}, {681, 531}},
        {&e_->candle, 2, {537, 200}, {587, 200}, {328, 308}},
        {&e_->lighter, 2, {741, 165}, {802, 200}, {388, 406}},
        {&e_->balloon, 5, {143, 221}, {181, 169}, {494, 447}},
        {&e_->waterJug, 5, {938, 192}, {1018, 192}, {681, 531}},
    };
    for (const Case& c : cases) {
        playTo(c.step);
        // The tools before this one in its step.
        if (c.tool == &e_->airPump) drop(e_->balloon, kBalloonOnPump);
        if (c.tool == &e_->candle) drop(e_->rubberBand, kBandEnd);
        if (c.tool == &e_->lighter) drop(e_->candle, kCandleEnd);
        if (c.tool == &e_->waterJug) drop(e_->balloon, kSecondBalloon);
        frames(5);
        Tool& t = *c.tool;
        SCOPED_TRACE(std::string(t.row->buttonImage) + " at step " + std::to_string(c.step));
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        const Vec2 let{820, 420};
        slide(t.row->rest, let, 10);
        release(let);
        const uint64_t released = frame();
        EXPECT_FALSE(t.picked);
        until(released + 29);  // the flight back is linear: 29 of its 30 frames done
        const Vec2 start = let + t.carryOffset;
        expectNear(designOf(t.sprite), start + (c.back - start) * (29.0f / 30), 0.05f);
        until(released + 30);
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        EXPECT_TRUE(t.menu->isVisible());
        expectNear(t.menu->getPosition(), DesignCanvas::point(t.row->rest));
        EXPECT_TRUE(e_->settings()->isVisible());
        until(released + 30 + 12 + 30);
        expectHintHalfWay(c.hintFrom, c.hintTo);
    }
}

// Only a tap strictly inside 630 < X < 670, 574 < Y < 740 pumps, and only at steps 1 and 7.
TEST_F(Level10, ThePumpHandleAnswersOnlyInsideItsAreaAtStepsOneAndSeven) {
    build();
    for (int step = 0; step <= 7; ++step) {
        if (step == 4) continue;  // the burst follows on its own
        playTo(step);
        ASSERT_EQ(e_->step(), step);
        SCOPED_TRACE("step " + std::to_string(step));
        const bool pumps = step == 1 || step == 7;
        const Vec2 outside[] = {{630, 650}, {670, 650}, {650, 574}, {650, 740}, {700, 650}};
        for (Vec2 at : pumps ? std::vector<Vec2>(std::begin(outside), std::end(outside)) : std::vector<Vec2>{kHandle}) {
            const uint64_t f = frame() + 1;
            tapAt(at, 1);
            EXPECT_EQ(e_->step(), step) << at.x << ", " << at.y;
            EXPECT_FALSE(effectFrame(kPuff, f).has_value());
        }
        if (!pumps) continue;
        const uint64_t f = frame() + 1;
        tapAt({631, 739}, 1);
        EXPECT_EQ(e_->step(), step + 1);
        EXPECT_EQ(effectFrame(kPuff, f), f);
        tapAt(kHandle, 1);  // a second tap while it inflates
        EXPECT_EQ(e_->step(), step + 1);
        frames(int(kPumping + kRise) + 5);
    }
}

// The tap inflates the balloon frame by frame with the puffs, bounces it up 20 and brings the
// rubber band up; the pump target moves to (652, 536). A tap before the blink has shown does not
// leave the hand away for good: the rubber band's hint shows 1 s after the band's stand rises.
TEST_F(Level10, PumpingBlowsUpTheBalloonAndBringsTheRubberBand) {
    build();
    drop(e_->balloon, kBalloonOnPump);
    const uint64_t placed = drop(e_->airPump, kPumpEnd);
    EXPECT_EQ(e_->step(), 1);
    EXPECT_TRUE(e_->airBlower()->isVisible());
    EXPECT_TRUE(e_->airPipe()->isVisible());
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_2.png");
    EXPECT_EQ(effectFrame("inflate the balloon.ogg", placed), placed);
    frames(20);  // the blink waits 1 s: tap before it shows
    const uint64_t tapped = frame() + 1;
    tapAt(kHandle);
    EXPECT_EQ(e_->step(), 2);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    const Vec2 before = designOf(e_->balloon.sprite);
    for (int k = 0; k < 5; ++k) {
        until(tapped + 30 * k + 1);
        EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_" + std::to_string(3 + k) + ".png") << k;
    }
    std::size_t puffs = 0;
    for (const auto& e : trace_.ofType("sfx")) puffs += e.f >= tapped && e.str("file") == kPuff;
    until(tapped + kPumping - 1);
    EXPECT_FALSE(effectFrame("take a rubber band and tie to the balloon.ogg").has_value());
    until(tapped + kPumping + 1);
    puffs = 0;
    for (const auto& e : trace_.ofType("sfx")) puffs += e.f >= tapped && e.str("file") == kPuff;
    EXPECT_EQ(puffs, 6u);
    EXPECT_EQ(effectFrame("take a rubber band and tie to the balloon.ogg"), tapped + kPumping);
    expectNear(designOf(e_->balloon.sprite), before + Vec2{0, -20}, 0.5f);
    expectNear(designOf(e_->airPump.target), {652, 536});
    until(tapped + kPumping + kRise + 1);
    expectNear(e_->rubberBand.menu->getPosition(), DesignCanvas::point(335, 170));
    until(tapped + kPumping + 60 + 30);
    expectHintHalfWay({415, 170}, {681, 531});
}

// At step 3 any drag moves the balloon, even one started away from it; the finger in the target's
// box over the flame sets it there, and 0.5 s later it bursts: the candle goes out 0.2 s on, the
// first stand and the balloon button rise again, and the second balloon's target and hint follow.
TEST_F(Level10, AnyDragHoldsTheBalloonOverTheFlameAndItBursts) {
    build();
    playTo(3);
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_9.png");
    expectNear(designOf(e_->balloon.target), {335, 713});
    EXPECT_TRUE(e_->candleFlame()->isVisible());
    EXPECT_EQ(e_->benchCandle()->imageName(), "phase2_candle_on.png");
    press({900, 300});
    moveTo({880, 320});
    expectNear(designOf(e_->balloon.sprite), {880, 320});
    EXPECT_EQ(e_->step(), 3);
    moveTo({335 + 41, 713});  // beside the box
    EXPECT_EQ(e_->step(), 3);
    const uint64_t over = frame() + 1;
    moveTo({335 + 39, 713 - 39});
    EXPECT_EQ(e_->step(), 4);
    expectNear(designOf(e_->balloon.sprite), {335, 713});
    EXPECT_EQ(effectFrame(kDrop, over), over);
    moveTo({600, 300});  // it no longer follows
    expectNear(designOf(e_->balloon.sprite), {335, 713});
    release({600, 300});
    until(over + 29);
    EXPECT_FALSE(effectFrame("balloon splatt.ogg").has_value());
    until(over + 30);
    EXPECT_EQ(effectFrame("balloon splatt.ogg"), over + 30);
    EXPECT_EQ(e_->step(), 5);
    EXPECT_FALSE(e_->balloon.placed);
    expectNear(e_->balloon.sprite->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_water0.png");
    for (const char* plist : {"candleoff.plist", "Baloon_Blast.plist"}) EXPECT_EQ(particlesFrom(over, plist).size(), 1u);
    expectNear(designOf(e_->balloon.target), {494, 447});
    EXPECT_EQ(effectFrame("the balloon gets burst.ogg"), over + 30);
    until(over + 30 + 11);
    EXPECT_TRUE(e_->candleFlame()->isVisible());
    until(over + 30 + 13);
    EXPECT_FALSE(e_->candleFlame()->isVisible());
    until(over + 30 + kRise + 1);
    expectNear(e_->balloon.menu->getPosition(), DesignCanvas::point(131, 169));
    expectNear(e_->bench()->Tools_Stand[0]->getPosition(), DesignCanvas::point(135, 161));
    until(over + 30 + 60 + 30);
    expectHintHalfWay({211, 169}, {594, 447});
    EXPECT_EQ(effectCount("balloon splatt.ogg"), 1u);
}

// After the pour the water balloon is in hand without a pick-up: a release does not return it,
// and the next drag (with another finger) carries it on onto the pump, where it lands at
// (652, 560) with water in it.
TEST_F(Level10, TheWaterBalloonStaysInHandBetweenDrags) {
    build();
    playTo(5);
    drop(e_->balloon, kSecondBalloon);
    EXPECT_FALSE(e_->waterJugLocked());
    const uint64_t poured = drop(e_->waterJug, kJugEnd);
    EXPECT_TRUE(e_->jugWater()->isVisible());
    EXPECT_EQ(effectFrame("water pour in balloon.ogg", poured), poured);
    until(poured + 30);
    EXPECT_EQ(e_->step(), 6);
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_water1.png");
    EXPECT_FALSE(e_->jugWater()->isVisible());
    EXPECT_FALSE(e_->balloon.picked);
    until(poured + 61);
    EXPECT_TRUE(e_->balloon.picked);
    expectNear(e_->waterJug.menu->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_TRUE(e_->hint()->hand()->isVisible()) << "the hint to the pump stays";

    press({494, 447});
    slide({494, 447}, {560, 500}, 10);
    release({560, 500});
    frames(40);
    EXPECT_TRUE(e_->balloon.picked);
    EXPECT_TRUE(e_->balloon.sprite->isVisible());
    expectNear(designOf(e_->balloon.sprite), {560, 500});
    press({560, 500}, 3);
    slide({560, 500}, kBalloonOnPump, 20, [&] { return e_->step() == 7; }, 3);
    EXPECT_EQ(e_->step(), 7);
    EXPECT_FALSE(e_->balloon.picked);
    expectNear(designOf(e_->balloon.sprite), {652, 560});
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_water3.png");
    EXPECT_TRUE(effectFrame("inflate the balloon that has water.ogg").has_value());
    release(kBalloonOnPump, 3);
}

// In the second half the rubber band rises again and only a band that reaches the balloon
// unlocks the lighter: one let go short leaves it locked and brings the band's hint back. The
// lighter then relights the candle and is put away for good.
TEST_F(Level10, TheSecondHalfWaitsForTheSecondBand) {
    build();
    playTo(8);
    EXPECT_TRUE(e_->lighterLocked());
    EXPECT_TRUE(e_->rubberBand.placed) << "the band's placed flag stays from the first tie";
    press(e_->rubberBand.row->rest);
    slide(e_->rubberBand.row->rest, {800, 300}, 10);
    release({800, 300});
    const uint64_t released = frame();
    frames(31);
    EXPECT_TRUE(e_->lighterLocked());
    EXPECT_EQ(effectCount("ignite the candle.ogg"), 1u);
    until(released + 30 + 12 + 30);
    expectHintHalfWay({415, 170}, {681, 531});
    const uint64_t f = frame() + 1;
    tapAt(e_->lighter.row->rest, 1);
    EXPECT_FALSE(e_->lighter.picked);
    EXPECT_TRUE(effectsFrom(f).empty());

    const uint64_t tied = drop(e_->rubberBand, kBandEnd);
    EXPECT_EQ(e_->balloon.sprite->imageName(), "phase2_balloon_water8.png");
    EXPECT_FALSE(e_->lighterLocked());
    until(tied + 12);
    EXPECT_EQ(effectFrame("ignite the candle.ogg", tied), tied + 12);
    const uint64_t lit = drop(e_->lighter, kLighterEnd);
    expectNear(designOf(e_->lighter.sprite), {388, 406});
    until(lit + 30);
    EXPECT_EQ(effectFrame("flame flicker.ogg", lit), lit + 30);
    EXPECT_EQ(effectFrame("now place the balloon on the candle.ogg", lit), lit + 30);
    EXPECT_EQ(e_->step(), 9);
    expectNear(e_->lighter.menu->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_FALSE(e_->lighter.sprite->isVisible());
    EXPECT_TRUE(e_->candleFlame()->isVisible());
}

// The water balloon over the flame does not burst: 0.5 s, the two lines (3.83 s), then
// Game_Complete with its burst 0.2 s and the conclusion 2.0 s later; touches are off from then.
TEST_F(Level10, TheWaterBalloonDoesNotBurstAndTheExperimentCompletes) {
    build();
    playTo(9);
    const uint64_t over = dragOn({600, 500}, kOverTheFlame);
    EXPECT_EQ(e_->step(), 10);
    until(over + 30);
    EXPECT_EQ(effectFrame("observe carefully.ogg"), over + 30);
    const uint64_t complete = over + 30 + 230;  // 3.83 s
    until(complete - 1);
    EXPECT_TRUE(e_->isTouchEnabled());
    until(complete);
    EXPECT_FALSE(e_->isTouchEnabled());
    EXPECT_EQ(effectCount("balloon splatt.ogg"), 1u) << "only the air balloon burst";
    EXPECT_TRUE(e_->balloon.sprite->isVisible());
    EXPECT_TRUE(e_->candleFlame()->isVisible());
    until(complete + 12);
    EXPECT_EQ(effectFrame("particle 3.ogg"), complete + 12);
    until(complete + 119);
    EXPECT_FALSE(photoTaken());
    until(complete + 121);
    EXPECT_TRUE(photoTaken());
}

// The back key during a scripted sequence leaves at once for the level selection: nothing more
// of the experiment plays and no photo is taken.
TEST_F(Level10, BackKeyDuringAScriptedSequenceLeavesAtOnce) {
    struct Case { const char* when; int step; bool tap; uint64_t after; };
    for (const Case c : {Case{"during the opening voices", 0, false, 60}, Case{"while pumping", 1, true, 90},
                         Case{"between the flame and the burst", 3, true, 20},
                         Case{"during the closing lines", 9, true, 200}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        e_ = start<Self>();
        if (c.step > 0) {
            frames(int(kRise) + 10);
            playTo(c.step);
        }
        if (c.tap && (c.step == 1 || c.step == 7)) tapAt(kHandle);
        else if (c.tap) dragOn({600, 500}, kOverTheFlame);
        frames(int(c.after));
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        const uint64_t left = frame();
        frames(400);
        EXPECT_TRUE(effectsFrom(left).empty());
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no photo";
    }
}

// Level 10's card leads to this experiment, not to the stand-in; so does every level whose
// experiment is registered (the stand-in is left only for levels still unbuilt).
TEST_F(Level10, TheLevelTableOpensTheRegisteredExperiments) {
    ASSERT_NE(experimentSceneForLevel(10), nullptr);
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::RefPtr<engine::Scene> registered(experimentSceneForLevel(level));
        if (!registered) continue;
        EXPECT_EQ(registered->layerTypeName(), levelInfo(level)->experimentClass);
        engine::RefPtr<engine::Scene> opened(experimentScene(level));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->layerTypeName(), levelInfo(level)->experimentClass);
    }
    EXPECT_EQ(std::string(levelInfo(10)->experimentClass), "phase2_fire_water_balloon");
}
