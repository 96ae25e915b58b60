// Level 8, a balloon in a bottle, headless on the real artwork: the opening, the guards that keep
// the tools in order, each drop and where it sends the target and the hint, the returns (the
// drill to its own point), the rim swipe and its thresholds, the drill's carry rule and drop
// rectangle, taps out of turn, both pumpings and the drilling frame by frame, the completion and
// the photo, and the back key during the scripted sequences.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "Classes/experiments/phase1_balloon_inBottle.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

constexpr const char* kPlaced = "bottle close....machine popUp.ogg";
constexpr uint64_t kCloseAfterDrop = 12;  // objects show 0.2 s after a drop, then the close
constexpr Vec2 kPipeTap{587, 542};        // where the hand blinks on the pipe
constexpr Vec2 kDrillTap{330, 270};       // on the drill against the bottle
constexpr Vec2 kDrillFinger{278, 181};    // inside the drill's drop rectangle

// A tool of the experiment, found again on each new scene.
using ToolOf = Tool phase1_balloon_inBottle::*;

// The stages of a playthrough, each reached by the one move of the child that ends it.
enum Stage { kStart, kBottle, kBalloon, kRim, kPump, kPumped, kDrill, kDrilled, kInflating };

class Level8 : public ExperimentFixture {
protected:
    phase1_balloon_inBottle* build() {
        e_ = start<phase1_balloon_inBottle>();
        frames(60);  // the panel has risen
        return e_;
    }
    void rebuild() {
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        build();
    }

    // Picks `t` at its button and drags it until it lands on the target; returns the drop frame.
    uint64_t drop(Tool& t) { return dragUntilPlaced(t, t.row->rest, fingerFor(t, e_->targetSpot())); }
    uint64_t dropDrill() {
        press(e_->drill.row->rest);
        EXPECT_TRUE(e_->drill.picked);
        slide(e_->drill.row->rest, kDrillFinger, 10, [&] { return e_->drill.placed; });
        EXPECT_TRUE(e_->drill.placed);
        const uint64_t dropped = frame();
        release(kDrillFinger);
        return dropped;
    }
    // A stroke from `from` to `to` in 20 moves, then the finger lifts. Returns the frame in
    // which the rim went over the mouth, if it did.
    std::optional<uint64_t> stroke(Vec2 from, Vec2 to) {
        press(from);
        std::optional<uint64_t> pulled;
        slide(from, to, 20, [&] {
            if (!pulled && e_->balloonRim()->isVisible()) pulled = frame();
            return false;
        });
        release(to);
        return pulled;
    }
    void tapAt(Vec2 p) {
        press(p);
        release(p);
    }
    // The child's move that ends stage `k`, and the wait after it.
    void play(Stage k) {
        switch (k) {
        case kStart: break;
        case kBottle: drop(e_->bottle); frames(15); break;
        case kBalloon: drop(e_->balloon); frames(15 + 60); break;  // the swipe is armed 1 s after the close
        case kRim: stroke({509, 640}, {509, 450}); frames(5); break;
        case kPump: drop(e_->airpump); frames(15); break;
        case kPumped: tapAt(kPipeTap); frames(245); break;
        case kDrill: dropDrill(); frames(15); break;
        case kDrilled: tapAt(kDrillTap); frames(90); break;
        case kInflating: tapAt(kPipeTap); break;
        }
    }
    void reach(Stage s) {
        for (int k = kBottle; k <= s; ++k) play(Stage(k));
    }

    // The hand half way along its slide between two design points.
    void expectBlinkAt(Vec2 spot) {
        EXPECT_TRUE(e_->hint()->hand()->isVisible());
        expectNear(e_->hint()->hand()->getPosition(), DesignCanvas::point(spot), 0.5f);
    }
    bool photoTaken() const {
        for (engine::Node* n : e_->getChildren())
            if (dynamic_cast<ConclusionPopup*>(n)) return true;
        return false;
    }
    std::vector<uint64_t> framesOf(const std::string& file) const {
        std::vector<uint64_t> out;
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == file) out.push_back(e.f);
        return out;
    }

    phase1_balloon_inBottle* e_ = nullptr;
};

}  // namespace

// The objects where the layout puts them, hidden but for the hole (seen through: opacity 0); the
// buttons rise to their rests; the opening lines follow each other and the first hint slides
// from 50 right of the bottle button to 30 right of the target.
TEST_F(Level8, OpensWithItsObjectsTheLinesAndTheOffsetHint) {
    e_ = start<phase1_balloon_inBottle>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase1_balloon_inBottle");
    struct Object { const char* name; engine::Sprite* s; const char* image; Vec2 at; int z; bool visible; };
    const Object objects[] = {
        {"bottle back", e_->bottleBack(), "phase1_baloonbottle_back.png", {505, 463}, 10, false},
        {"balloon in the bottle", e_->balloonInBottle(), "phase1_baloonbottle1.png", {505, 463}, 13, false},
        {"rim", e_->balloonRim(), "phase1_baloonbottle_top.png", {505, 463}, 13, false},
        {"bottle front", e_->bottleFront(), "phase1_baloonbottle_front.png", {505, 463}, 12, false},
        {"hole", e_->hole(), "phase1_baloonbottle_hole.png", {505, 463}, 13, true},
        {"air stream", e_->airStream(), "phase1_air_1.png", {506, 506}, 13, false},
        {"air blower", e_->airBlower(), "phase1_air_blower-off.png", {487, 653}, 14, false},
        {"air pipe", e_->airPipe(), "phase1_air_pipe-animation-1.png", {487, 653}, 14, false},
    };
    for (const Object& o : objects) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.s->imageName(), o.image);
        expectNear(o.s->getPosition(), o.at);
        EXPECT_EQ(o.s->getZOrder(), o.z);
        EXPECT_EQ(o.s->isVisible(), o.visible);
    }
    EXPECT_EQ(e_->hole()->getOpacity(), 0);
    expectNear(e_->dropTarget()->getPosition(), {505, 463});
    EXPECT_EQ(e_->dropTarget()->getZOrder(), 120);
    EXPECT_FALSE(e_->dropTarget()->isVisible());
    for (Tool* t : {&e_->bottle, &e_->balloon, &e_->airpump, &e_->drill}) {
        EXPECT_EQ(t->sprite->getZOrder(), 120);
        expectNear(t->sprite->getPosition(), DesignCanvas::kParkPoint);
    }
    EXPECT_FLOAT_EQ(e_->airpump.sprite->getRotation(), 120);
    expectNear(e_->drill.sprite->getAnchorPoint(), {0.4f, 0.95f});
    EXPECT_EQ(e_->drill.sprite->imageName(), "phase1_drill_move.png");

    EXPECT_EQ(effectFrame("let's do an experiment.ogg"), 0u);
    frames(60);
    for (Tool* t : {&e_->balloon, &e_->drill, &e_->airpump, &e_->bottle}) expectNear(t->menu->getPosition(), t->row->rest);
    until(90);  // 1 s of delay, then half of the 1 s slide
    expectHintHalfWay({793, 224}, {535, 463});
    until(100);
    EXPECT_EQ(effectFrame("take an empty bottle.ogg"), 96u);  // after 1.59 s
}

// At each stage only the tool the Part allows answers: the others play nothing and stay put.
TEST_F(Level8, OnlyTheToolOfTheStageAnswers) {
    build();
    struct Case { Stage stage; const char* name; ToolOf allowed; };
    const Case cases[] = {
        {kStart, "before the bottle", &phase1_balloon_inBottle::bottle},
        {kBottle, "bottle on the bench", &phase1_balloon_inBottle::balloon},
        {kBalloon, "balloon in, rim not yet over the mouth", nullptr},
        {kRim, "rim over the mouth", &phase1_balloon_inBottle::airpump},
        {kPump, "pump on, waiting for the pipe", nullptr},
        {kPumped, "first pumping done", &phase1_balloon_inBottle::drill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.stage);
        for (Tool* t : {&e_->bottle, &e_->balloon, &e_->airpump, &e_->drill}) {
            if (t->placed) continue;
            const uint64_t f = frame() + 1;
            press(t->row->rest, 1);
            const bool picked = t->picked;
            const auto answered = effectsFrom(f);
            release(t->row->rest, 1);
            frames(15);  // a picked tool flies back and closes
            if (c.allowed && t == &(e_->*c.allowed)) {
                EXPECT_TRUE(picked) << t->row->buttonImage;
                EXPECT_EQ(answered, std::vector<std::string>{"drag.ogg"}) << t->row->buttonImage;
            } else {
                EXPECT_FALSE(picked) << t->row->buttonImage;
                EXPECT_TRUE(answered.empty()) << t->row->buttonImage << " answered";
            }
        }
        rebuild();
    }
}

// Bottle, balloon and pump: what each drop plays and shows, its pop burst at the target, the snap,
// the close 0.2 s later, the next target and hint.
TEST_F(Level8, EachDropShowsItsObjectsAndLeadsOn) {
    build();
    struct Step {
        Tool* tool;
        std::vector<std::string> sounds;  // in the frame of the drop
        std::vector<engine::Node*> shown;
        float growth;
        Vec2 next;                         // drop target after the close
        std::optional<std::pair<Vec2, Vec2>> slide;  // the next hint's slide, or
        Vec2 blink;                                  // the spot it blinks at
    };
    const Step table[] = {
        {&e_->bottle, {kPlaced, "place the balloon in it.ogg"}, {e_->bottleBack(), e_->bottleFront()}, 1.05f,
         {504, 535}, std::make_pair(Vec2{135, 169}, Vec2{504, 535}), {}},
        {&e_->balloon, {kPlaced}, {e_->balloonInBottle()}, 1.1f, {509, 649},
         std::make_pair(Vec2{534, 645}, Vec2{534, 432}), {}},
        {&e_->airpump, {}, {e_->airBlower(), e_->airPipe()}, 1.05f, {504, 535}, std::nullopt, {587, 542}},
    };
    for (const Step& s : table) {
        SCOPED_TRACE(s.tool->row->buttonImage);
        if (s.tool == &e_->airpump) play(kRim);  // the swipe comes between
        Tool& t = *s.tool;
        const Vec2 target = e_->targetSpot();
        const uint64_t dropped = drop(t);
        const auto played = effectsFrom(dropped);
        EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + std::min(played.size(), s.sounds.size())),
                  s.sounds);
        EXPECT_EQ(played.size(), s.sounds.size());
        expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
        const uint64_t closed = dropped + kCloseAfterDrop;
        until(closed - 1);
        for (engine::Node* n : s.shown) EXPECT_FALSE(n->isVisible());
        EXPECT_FALSE(e_->settings()->isVisible());
        until(closed);
        for (engine::Node* n : s.shown) EXPECT_TRUE(n->isVisible());
        EXPECT_TRUE(e_->settings()->isVisible());
        expectNear(e_->targetSpot(), s.next);
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::point(target));
        EXPECT_FLOAT_EQ(t.sprite->getScaleX(), s.growth);
        const auto pops = trace_.ofType("particle");
        ASSERT_FALSE(pops.empty());
        EXPECT_EQ(pops.back().f, dropped + 12);
        expectNear({float(pops.back().num("x")), float(pops.back().num("y"))}, target, 1e-3f);
        if (s.slide) {
            until(closed + 12 + 30);
            expectHintHalfWay(s.slide->first, s.slide->second);
        } else {
            expectBlinkAt(s.blink);
            EXPECT_EQ(e_->step(), 1);
        }
        if (&t == &e_->balloon) {
            until(closed + 59);
            EXPECT_FALSE(e_->swipeArmed());
            until(closed + 60);
            EXPECT_TRUE(e_->swipeArmed()) << "armed 1 s after the close";
        }
        frames(20);
    }
}

// Let go short of the target, a tool flies back in 0.2 s (the drill to its own point, not to its
// button), and the same hint starts again.
TEST_F(Level8, ReturnedToolsFlyBackAndTheHintStartsAgain) {
    build();
    struct Case { Stage before; ToolOf tool; Vec2 back; Vec2 hintFrom, hintTo; };
    const Case cases[] = {
        {kStart, &phase1_balloon_inBottle::bottle, {743, 224}, {793, 224}, {535, 463}},
        {kBottle, &phase1_balloon_inBottle::balloon, {135, 169}, {135, 169}, {504, 535}},
        {kRim, &phase1_balloon_inBottle::airpump, {531, 169}, {531, 169}, {504, 535}},
        {kPumped, &phase1_balloon_inBottle::drill, {318, 204}, {327, 176}, {482, 282}},
    };
    for (const Case& c : cases) {
        rebuild();
        Tool& t = e_->*c.tool;
        SCOPED_TRACE(t.row->buttonImage);
        reach(c.before);
        const Vec2 target = e_->targetSpot();
        const Vec2 away{850, 420};
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        slide(t.row->rest, away, 10);
        ASSERT_FALSE(t.placed);
        const Vec2 from = t.sprite->getPosition();
        release(away);
        const uint64_t let = frame();
        until(let + 5);
        const Vec2 mid = (from + DesignCanvas::point(c.back)) * 0.5f;
        EXPECT_LT((t.sprite->getPosition() - mid).length(), (from - DesignCanvas::point(c.back)).length() / 12 + 1);
        until(let + 12);
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_TRUE(t.menu->isVisible());
        expectNear(e_->targetSpot(), target);
        until(let + 12 + 12 + 30);
        expectHintHalfWay(c.hintFrom, c.hintTo);
        // Picked again, it still lands.
        frames(30);
        if (&t == &e_->drill) dropDrill();
        else drop(t);
        frames(15);
        EXPECT_TRUE(t.placed);
    }
}

// Only a stroke that begins inside the target's box on the mouth, after the swipe is armed, and
// goes 150 units down past the target's centre pulls the rim over; an old start does not count
// for a later stroke begun elsewhere.
TEST_F(Level8, TheRimSwipeNeedsItsStartAndLength) {
    build();
    reach(kBottle);
    drop(e_->balloon);
    frames(15 + 30);  // closed, not yet armed
    struct Case { const char* name; Vec2 from, to; bool counts; };
    const Case cases[] = {
        {"before the swipe is armed", {509, 640}, {509, 400}, false},
        {"arm", {}, {}, false},
        {"begun above the target's box", {509, 700}, {509, 400}, false},
        {"begun beside the box", {600, 640}, {600, 400}, false},
        {"149 units", {509, 640}, {509, 491}, false},
        {"a short touch on the mouth, then a stroke begun below the bottle", {}, {}, false},
        {"150 units from inside the box", {509, 640}, {509, 490}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "arm") {
            frames(40);
            ASSERT_TRUE(e_->swipeArmed());
            continue;
        }
        const bool armedBefore = e_->swipeArmed();
        EXPECT_EQ(armedBefore, &c != &cases[0]);
        const uint64_t f = frame() + 1;
        std::optional<uint64_t> pulled;
        if (std::string(c.name).rfind("a short touch", 0) == 0) {
            tapAt({509, 640});
            pulled = stroke({509, 440}, {509, 200});
        } else {
            pulled = stroke(c.from, c.to);
        }
        std::vector<std::string> played;
        for (const std::string& s : effectsFrom(f))
            if (s != "switch on off.ogg") played.push_back(s);  // the centre lamp hangs over the mouth
        EXPECT_EQ(e_->balloonRim()->isVisible(), c.counts);
        EXPECT_EQ(e_->swipeArmed(), armedBefore && !c.counts) << "waited for until it counts";
        if (!c.counts) {
            EXPECT_TRUE(played.empty());
            expectNear(e_->targetSpot(), {509, 649});
            continue;
        }
        EXPECT_EQ(played, (std::vector<std::string>{kPlaced, "now try to fill air in the balloon.ogg"}));
        EXPECT_EQ(e_->balloonInBottle()->getZOrder(), 11);
        EXPECT_EQ(e_->balloonInBottle()->imageName(), "phase1_baloonbottle2.png");
        expectNear(e_->targetSpot(), {504, 535});
        ASSERT_TRUE(pulled);
        until(*pulled + 12 + 30);
        expectHintHalfWay({531, 169}, {504, 535});
    }
}

// The drill follows the finger 50 to the right everywhere and 90 above it until the finger is
// above Y 580, where it stops rising; it lands only with the finger strictly inside its
// rectangle, settles against the bottle in 0.2 s and stays in sight.
TEST_F(Level8, TheDrillFollowsItsOwnRuleAndLandsInItsRectangle) {
    build();
    reach(kPumped);
    ASSERT_EQ(e_->step(), 3);
    press(e_->drill.row->rest);
    ASSERT_TRUE(e_->drill.picked);
    expectNear(e_->drill.sprite->getPosition(), {318, 204});
    struct Move { Vec2 finger; Vec2 drill; bool lands; };
    const Move moves[] = {
        {{500, 300}, {550, 390}, false},
        {{700, 579}, {750, 669}, false},
        {{700, 580}, {750, 669}, false},  // no higher
        {{300, 700}, {350, 669}, false},
        {{600, 400}, {650, 490}, false},
        {{253, 181}, {303, 271}, false},  // on the rectangle's edges: outside
        {{303, 181}, {353, 271}, false},
        {{278, 162}, {328, 252}, false},
        {{278, 200}, {328, 290}, false},
        {{200, 100}, {250, 190}, false},
        {kDrillFinger, {328, 271}, true},
    };
    uint64_t dropped = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.finger.x << ", " << m.finger.y);
        moveTo(m.finger);
        expectNear(e_->drill.sprite->getPosition(), m.drill, 0.01f);
        EXPECT_EQ(e_->drill.placed, m.lands);
        dropped = frame();
    }
    release(kDrillFinger);
    until(dropped + kCloseAfterDrop);
    expectNear(e_->drill.sprite->getPosition(), {323, 282});
    EXPECT_TRUE(e_->drill.sprite->isVisible());
    EXPECT_FLOAT_EQ(e_->drill.sprite->getScaleX(), DesignCanvas::meanScale());
    EXPECT_EQ(e_->step(), 4);
    expectBlinkAt({389, 183});
    const auto pops = trace_.ofType("particle");
    ASSERT_FALSE(pops.empty());
    EXPECT_EQ(pops.back().f, dropped + 12);
    expectNear({float(pops.back().num("x")), float(pops.back().num("y"))}, {449, 287}, 1e-3f);
    EXPECT_EQ(effectsFrom(dropped), std::vector<std::string>{"particle 2.ogg"}) << "no sound of its own";
}

// Taps out of turn or beside their areas do nothing: the pipe while the first pumping runs, while
// drilling and after the end; the drill's area on its edges and before the drill is on; the pipe
// before the pump is on.
TEST_F(Level8, TapsOutOfTurnDoNothing) {
    build();
    struct Case { const char* name; Stage stage; std::optional<Vec2> starts; int wait; Vec2 at; };
    const Case cases[] = {
        {"the pipe's spot before the pump", kBalloon, std::nullopt, 0, kPipeTap},
        {"beside the pipe", kPump, std::nullopt, 0, {200, 500}},
        {"the drill's area before the drill", kPump, std::nullopt, 0, kDrillTap},
        {"the pipe while the first pumping runs", kPump, kPipeTap, 60, kPipeTap},
        {"the left edge of the drill's area", kDrill, std::nullopt, 0, {256, 270}},
        {"the bottom edge of the drill's area", kDrill, std::nullopt, 0, {330, 235}},
        {"the pipe while the drill waits", kDrill, std::nullopt, 0, kPipeTap},
        {"the pipe while drilling", kDrill, kDrillTap, 40, kPipeTap},
        {"the drill while drilling", kDrill, kDrillTap, 40, kDrillTap},
        {"the pipe while the balloon fills", kDrilled, kPipeTap, 60, kPipeTap},
        {"the pipe after the end", kDrilled, kPipeTap, 400, kPipeTap},
    };
    // What the sequence already running may play while the child taps.
    const std::vector<std::string> running = {"air pressure before hole in the bottle.ogg",
                                              "air pressure after hole in the bottle.ogg",
                                              "you can see balloon gets infleted.ogg", "particle 3.ogg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        reach(c.stage);
        if (c.starts) tapAt(*c.starts);
        frames(c.wait);
        const int step = e_->step();
        const uint64_t f = frame() + 1;
        tapAt(c.at);
        EXPECT_EQ(e_->step(), step);
        for (const std::string& s : effectsFrom(f))
            EXPECT_NE(std::find(running.begin(), running.end(), s), running.end()) << s << " played";
        frames(30);
        EXPECT_EQ(e_->step(), step) << "nothing started later either";
    }
}

// The first pumping: the voice and two hisses, the balloon twitching between its two small
// frames, pipe, air and blower working 4 s; then the drill's turn: target on the mouth, voice,
// hint from the drill button to the bottle.
TEST_F(Level8, TheFirstPumpingRunsOnItsTimetable) {
    build();
    reach(kPump);
    tapAt(kPipeTap);
    const uint64_t P = frame() - 1;  // the tap's frame
    EXPECT_EQ(e_->step(), 2);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    EXPECT_EQ(effectFrame("you'll see a balloon does not get infleted.ogg", P), P);
    std::map<uint64_t, std::string> balloon, pipe, blower;
    std::map<uint64_t, bool> air;
    for (uint64_t at = P; at < P + 240; at += 30) {
        until(at + 1);
        balloon[at - P] = e_->balloonInBottle()->imageName();
        pipe[at - P] = e_->airPipe()->imageName();
        blower[at - P] = e_->airBlower()->imageName();
        air[at - P] = e_->airStream()->isVisible();
        EXPECT_EQ(e_->step(), 2);
    }
    for (uint64_t k = 0; k < 8; ++k) {
        EXPECT_EQ(balloon[k * 30], k % 2 ? "phase1_baloonbottle3.png" : "phase1_baloonbottle2.png") << k;
        EXPECT_EQ(pipe[k * 30], k % 2 ? "phase1_air_pipe-animation-2.png" : "phase1_air_pipe-animation-1.png") << k;
        EXPECT_EQ(blower[k * 30], k % 2 ? "phase1_air_blower-off.png" : "phase1_air_blower-on.png") << k;
        EXPECT_TRUE(air[k * 30]) << k;
    }
    until(P + 239);
    EXPECT_EQ(e_->step(), 2);
    until(P + 240);
    EXPECT_EQ(e_->step(), 3);
    EXPECT_FALSE(e_->airStream()->isVisible());
    expectNear(e_->targetSpot(), {509, 649});
    until(P + 245);
    EXPECT_EQ(framesOf("air pressure before hole in the bottle.ogg"), (std::vector<uint64_t>{P, P + 113}));
    const auto voice = effectFrame("now make a hole with a driller.ogg", P);
    ASSERT_TRUE(voice);
    EXPECT_LE(*voice - (P + 240), 1u) << "within a frame of the end";
    until(P + 240 + 12 + 30);
    expectHintHalfWay({327, 176}, {482, 282});
}

// The drilling: the drill goes behind the bottle's front and pushes 25 units in 1.4 s while the
// hole fades in over 1.5 s; then the voice and the blink on the pipe.
TEST_F(Level8, TheDrillingRunsOnItsTimetable) {
    build();
    reach(kDrill);
    ASSERT_EQ(e_->step(), 4);
    tapAt(kDrillTap);
    const uint64_t D = frame() - 1;
    EXPECT_EQ(e_->step(), 5);
    EXPECT_EQ(e_->drill.sprite->getZOrder(), 11);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    EXPECT_EQ(effectFrame("drill.ogg", D), D);
    until(D + 42);
    expectNear(e_->drill.sprite->getPosition(), {323 + 12.5f, 282}, 0.5f);
    EXPECT_NEAR(e_->hole()->getOpacity(), 255 * 42 / 90.0, 3);
    until(D + 83);
    EXPECT_EQ(e_->step(), 5);
    until(D + 84);
    EXPECT_EQ(e_->step(), 6);
    expectNear(e_->drill.sprite->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_EQ(effectFrame("try to inflet the balloon again.ogg", D), D + 84);
    expectBlinkAt({587, 542});
    until(D + 90);
    EXPECT_EQ(e_->hole()->getOpacity(), 255);
}

// The second pumping: touches off at once, four hisses a second apart, the voice after 1.5 s, the
// eight frames of the balloon filling the bottle; 4 s after the tap the full bottle takes the
// balloon's place, the completion burst 2 s later and the photo 4 s after the full bottle. On a
// tall phone too.
TEST_F(Level8, TheFinalInflationCompletesOnItsTimetable) {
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
        reach(kInflating);
        const uint64_t F = frame() - 1;
        EXPECT_EQ(e_->step(), 7);
        EXPECT_FALSE(e_->isTouchEnabled());
        engine::Sprite* inflating = e_->balloonInBottle();
        const char* want[] = {"phase1_baloonbottle2.png", "phase1_baloonbottle3.png", "phase1_baloonbottle2.png",
                              "phase1_baloonbottle3.png", "phase1_baloonbottle4.png", "phase1_baloonbottle4.png",
                              "phase1_baloonbottle5.png", "phase1_baloonbottle6.png"};
        for (uint64_t k = 0; k < 8; ++k) {
            until(F + k * 30 + 1);
            EXPECT_EQ(inflating->imageName(), want[k]) << k;
        }
        until(F + 239);
        EXPECT_EQ(e_->balloonInBottle(), inflating);
        until(F + 240);
        engine::Sprite* full = e_->balloonInBottle();
        ASSERT_NE(full, inflating);
        EXPECT_EQ(full->imageName(), "phase1_big-bottle.png");
        EXPECT_EQ(full->getParent(), e_);
        EXPECT_EQ(full->getZOrder(), 14);
        EXPECT_TRUE(full->isVisible());
        expectNear(full->getPosition(), DesignCanvas::point(505, 463));
        EXPECT_FLOAT_EQ(full->getScaleX(), DesignCanvas::sx());
        EXPECT_FLOAT_EQ(full->getScaleY(), DesignCanvas::sy());
        for (engine::Node* n : {static_cast<engine::Node*>(e_->bottleBack()), static_cast<engine::Node*>(e_->bottleFront()),
                                static_cast<engine::Node*>(e_->balloonRim()), static_cast<engine::Node*>(e_->airStream()),
                                static_cast<engine::Node*>(e_->airBlower()), static_cast<engine::Node*>(e_->airPipe())})
            EXPECT_FALSE(n->isVisible());
        // The child goes on touching: nothing answers.
        tapAt(kPipeTap);
        tapAt(kDrillTap);
        until(F + 240 + 239);
        EXPECT_FALSE(photoTaken());
        until(F + 240 + 240);
        EXPECT_TRUE(photoTaken());
        EXPECT_FALSE(e_->settings()->isVisible());

        EXPECT_EQ(framesOf("air pressure after hole in the bottle.ogg"),
                  (std::vector<uint64_t>{F, F + 60, F + 120, F + 180}));
        EXPECT_EQ(effectFrame("you can see balloon gets infleted.ogg", F), F + 90);
        EXPECT_EQ(effectFrame("particle 3.ogg", F), F + 240 + 120);
        const auto particles = trace_.ofType("particle");
        const auto done = std::find_if(particles.begin(), particles.end(), [](const engine::TraceEvent& e) {
            return e.str("file") == "Complete_Particle.plist";
        });
        ASSERT_NE(done, particles.end());
        EXPECT_EQ(done->f, F + 360);
        EXPECT_NEAR(done->num("x"), 512.0 * c.w / 1024 + (c.tall ? 44 : 0), 1e-2);
        EXPECT_NEAR(done->num("y"), 768.0 * c.h / 768, 1e-2);
        const std::vector<std::string> after = effectsFrom(F + 240);
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& s) {
            return s == "drag.ogg" || s == "drill.ogg" || s.rfind("you'll see", 0) == 0;
        }));
    }
}

// The back key during a scripted sequence leaves at once: nothing more of the experiment plays
// and no photo is taken.
TEST_F(Level8, BackKeyDuringASequenceLeavesAtOnce) {
    struct Case { const char* when; Stage stage; uint64_t after; };
    const Case cases[] = {
        {"during the first pumping", kPump, 120},
        {"while drilling", kDrill, 40},
        {"while the balloon fills", kDrilled, 120},
        {"in the frame of the full bottle", kDrilled, 240},
        {"a frame before the photo", kDrilled, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        rebuild();
        reach(c.stage);
        tapAt(c.stage == kDrill ? kDrillTap : kPipeTap);
        const uint64_t T = frame() - 1;
        until(T + c.after - 1);
        engine::TouchDispatcher::instance().backKeyPressed();  // delivered in frame T + after
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(600);
        EXPECT_TRUE(effectsFrom(T + c.after).empty());
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        // The completion burst comes 6 s after the second pipe tap, or never.
        EXPECT_EQ(effectCount("particle 3.ogg"), c.stage == kDrilled && c.after > 360 ? 1u : 0u);
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no photo";
    }
}
