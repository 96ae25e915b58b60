// Level 1, the balloon blaster, headless on the real artwork: the opening, the guards that keep
// the nine tools in order, what each step shows and where it sends the target and the hint, the
// return, the second panel, the chain reaction frame by frame, and the back key during it.
#include <algorithm>
#include <functional>
#include <map>

#include "Classes/screens/ConclusionPopup.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/experiments/phase8_balloon_blaster.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

constexpr uint64_t kCloseAfterDrop = 12;  // objects show (or the ball glides) for 0.2 s, then the close

class Level1 : public ExperimentFixture {
protected:
    phase8_balloon_blaster* build() {
        e_ = start<phase8_balloon_blaster>();
        frames(60);  // the first panel has risen
        return e_;
    }
    // The tools in step order.
    std::vector<Tool*> steps() const {
        return {&e_->pipe1, &e_->pipe2, &e_->pipe3, &e_->pipe4, &e_->ball,
                &e_->glass1, &e_->glass2, &e_->balloon, &e_->ball2};
    }
    // A spot on each button that no other button covers (the two balls share the fifth stand).
    static Vec2 probe(const Tool& t) {
        return t.row->rest.x == 940 ? Vec2{975, 175} : t.row->rest;
    }
    // Picks `t` at its button and drags it towards the target until it lands; returns the frame
    // of the drop. The finger is lifted in the next frame.
    uint64_t place(Tool& t) { return dragUntilPlaced(t, probe(t), fingerFor(t, e_->targetSpot())); }
    // The hand is half way along its slide from `from` to the target (design points).
    void expectHintHalfWay(Vec2 from) {
        const Vec2 f = DesignCanvas::point(from), to = e_->dropTarget()->getPosition();
        EXPECT_TRUE(e_->hint()->hand()->isVisible());
        expectNear(e_->hint()->hand()->getPosition(), (f + to) * 0.5f, 0.5f);
    }
    void placeThrough(std::size_t lastStep) {
        for (std::size_t i = 0; i <= lastStep; ++i) {
            place(*steps()[i]);
            frames(i == 4 ? 75 : 15);  // after the ball the second panel needs its second to rise
        }
    }

    phase8_balloon_blaster* e_ = nullptr;
};

}  // namespace

// The first panel rises with the stands while the second waits below the window; the opening
// lines follow each other; the first hint alone is offset: from 50 right of the first button to
// 30 right of the target.
TEST_F(Level1, OpensWithTheFirstPanelTheLinesAndTheOffsetHint) {
    e_ = start<phase8_balloon_blaster>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase8_balloon_blaster");
    expectNear(e_->dropTarget()->getPosition(), {251, 625});
    EXPECT_EQ(e_->dropTarget()->getZOrder(), 11);
    for (Tool* t : steps()) EXPECT_EQ(t->sprite->getZOrder(), 11);
    for (engine::Sprite* s : {e_->glassRoller(), e_->balloonOnThread(), e_->rollingBall(), e_->landedBall()})
        EXPECT_FALSE(s->isVisible());
    EXPECT_FLOAT_EQ(e_->balloonOnThread()->getScaleY(), 1.05f);

    frames(60);
    for (Tool* t : {&e_->pipe1, &e_->pipe2, &e_->pipe3, &e_->pipe4, &e_->ball, &e_->ball2})
        expectNear(t->menu->getPosition(), t->row->rest);
    for (Tool* t : {&e_->glass1, &e_->glass2, &e_->balloon})
        expectNear(t->menu->getPosition(), {t->row->rest.x, -t->row->rest.y});

    EXPECT_EQ(effectFrame("let's have fun while learning.ogg"), 0u);
    until(90);  // 1 s of delay, then half of the 1 s slide
    const Vec2 from{192, 184}, to{281, 625};
    EXPECT_TRUE(e_->hint()->hand()->isVisible());
    expectNear(e_->hint()->hand()->getPosition(), (from + to) * 0.5f, 0.5f);
    until(130);
    EXPECT_EQ(effectFrame("take some pipes and place them as incliened plane.mp3"), 129u);  // 2.14 s
}

// Each tool waits for the one before it: a button out of turn stays silent and changes nothing,
// all the way down the chain.
TEST_F(Level1, GuardsHoldEveryToolUntilTheOneBeforeIsPlaced) {
    build();
    const auto tools = steps();
    for (std::size_t k = 0; k < tools.size(); ++k) {
        SCOPED_TRACE(tools[k]->row->buttonImage);
        for (std::size_t j = k + 1; j < tools.size(); ++j) {
            // The second panel is still below the window: its rest spots belong to other buttons.
            if (k < 5 && (tools[j] == &e_->glass1 || tools[j] == &e_->glass2 || tools[j] == &e_->balloon)) continue;
            const uint64_t f = frame() + 1;
            press(probe(*tools[j]), 1);
            release(probe(*tools[j]), 1);
            EXPECT_TRUE(effectsFrom(f).empty()) << "step " << k + 1 << ": tool " << j + 1 << " answered";
            for (Tool* t : tools) EXPECT_FALSE(t->picked);
        }
        place(*tools[k]);
        frames(k == 4 ? 75 : 15);
        EXPECT_TRUE(tools[k]->placed);
    }
}

// What each step shows, where the close sends the target and the hint, and its voice.
TEST_F(Level1, EachStepShowsItsObjectsAndLeadsOn) {
    build();
    struct Step {
        const char* name;
        Vec2 next;            // drop target after the close
        Vec2 hintFrom;        // where the next hint starts
        uint64_t hintDelay;   // frames before the hand shows
        const char* voice;    // after the close
        uint64_t voiceAfter;  // frames after the close
    };
    const Step table[] = {
        {"pipe1", {317, 538}, {336, 184}, 12, nullptr, 0},
        {"pipe2", {246, 452}, {534, 184}, 12, nullptr, 0},
        {"pipe3", {518, 394}, {735, 184}, 12, nullptr, 0},
        {"pipe4", {477, 445}, {900, 184}, 12, nullptr, 0},
        {"ball", {396, 352}, {331, 170}, 120, "take a puley.ogg", 60},
        {"glass1", {707, 293}, {535, 179}, 12, "place a see saw.ogg", 12},
        {"glass2", {787, 572}, {735, 177}, 12, "place an inflated balloon.ogg", 12},
        {"balloon", {240, 682}, {940, 175}, 12, "now throw a small ball in the incline plane.ogg", 0},
    };
    const std::vector<std::vector<engine::Node*>> shown = {
        {}, {}, {}, {}, {}, {e_->glassRoller()}, {}, {e_->balloonOnThread()},
    };
    const auto tools = steps();
    for (std::size_t k = 0; k < std::size(table); ++k) {
        const Step& s = table[k];
        SCOPED_TRACE(s.name);
        Tool& t = *tools[k];
        const Vec2 target = e_->targetSpot();
        const uint64_t dropped = place(t);
        EXPECT_EQ(effectFrame("bottle close...with balloon popUp.ogg", dropped), dropped);
        expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
        for (engine::Node* n : shown[k]) EXPECT_FALSE(n->isVisible());

        const uint64_t closed = dropped + kCloseAfterDrop;
        until(closed - 1);
        expectNear(e_->targetSpot(), target);
        EXPECT_FALSE(e_->settings()->isVisible());
        until(closed);
        EXPECT_TRUE(e_->settings()->isVisible());
        for (engine::Node* n : shown[k]) EXPECT_TRUE(n->isVisible());
        expectNear(e_->targetSpot(), s.next);
        const auto pops = trace_.ofType("particle");
        ASSERT_FALSE(pops.empty());
        EXPECT_EQ(pops.back().f, dropped + 12);
        EXPECT_NEAR(pops.back().num("x"), target.x, 1e-3);
        EXPECT_NEAR(pops.back().num("y"), target.y, 1e-3);
        if (&t == &e_->ball) {
            expectNear(t.sprite->getPosition(), {479, 378});
            EXPECT_TRUE(t.sprite->isVisible()) << "the ball stays in the pipe's mouth";
            EXPECT_EQ(t.sprite->getZOrder(), 9);
        } else {
            EXPECT_FALSE(t.sprite->isVisible());
            expectNear(t.sprite->getPosition(), DesignCanvas::point(target));
            EXPECT_FLOAT_EQ(t.sprite->getScaleX(), 1.05f);
        }

        if (s.voice) {
            until(closed + s.voiceAfter);
            EXPECT_EQ(effectFrame(s.voice, dropped), closed + s.voiceAfter);
        }
        until(closed + s.hintDelay + 30);
        expectHintHalfWay(s.hintFrom);
        frames(40);
    }
}

// After the ball the middle stands drop and rise again with the glass, see-saw and balloon
// buttons; the first and fifth stands stay, and the fifth still holds the second ball.
TEST_F(Level1, TheSecondPanelRisesAfterTheBall) {
    build();
    placeThrough(3);
    const uint64_t dropped = place(e_->ball);
    const uint64_t closed = dropped + kCloseAfterDrop;
    until(closed);
    auto* bench = e_->bench();
    for (int i : {1, 2, 3}) expectNear(bench->Tools_Stand[i]->getPosition(), {Playareasetup::kToolStandSpots[i].x, -161});
    for (int i : {0, 4}) expectNear(bench->Tools_Stand[i]->getPosition(), Playareasetup::kToolStandSpots[i]);
    until(closed + 30);
    for (int i : {1, 2, 3}) EXPECT_NEAR(bench->Tools_Stand[i]->getPositionY(), 0, 0.01);
    for (Tool* t : {&e_->glass1, &e_->glass2, &e_->balloon}) EXPECT_NEAR(t->menu->getPositionY(), 0, 0.01);
    until(closed + 60);
    for (int i = 0; i < Playareasetup::kToolStandCount; ++i)
        expectNear(bench->Tools_Stand[i]->getPosition(), Playareasetup::kToolStandSpots[i]);
    for (Tool* t : {&e_->glass1, &e_->glass2, &e_->balloon}) expectNear(t->menu->getPosition(), t->row->rest);
    expectNear(e_->ball2.menu->getPosition(), {940, 175});
    for (Tool* t : {&e_->pipe1, &e_->pipe2, &e_->pipe3, &e_->pipe4, &e_->ball})
        expectNear(t->menu->getPosition(), DesignCanvas::kParkPoint);

    // While the glass is carried the three later buttons stay enabled (their guards hold them)
    // and the second ball's is disabled.
    press(probe(e_->glass1));
    ASSERT_TRUE(e_->glass1.picked);
    EXPECT_TRUE(e_->glass2.menu->isEnabled());
    EXPECT_TRUE(e_->balloon.menu->isEnabled());
    EXPECT_FALSE(e_->ball2.menu->isEnabled());
}

// Released away from the target, the tool flies back in 0.2 s (the first pipe to its fixed
// point, the others to their buttons) and the same hint starts again to the same target.
TEST_F(Level1, ReturnedToolGetsTheSameHintAgain) {
    build();
    struct Case { Tool* tool; Vec2 back; };
    place(e_->pipe1);  // so that the second case can be picked
    frames(15);
    // The first pipe's return is checked on a fresh scene below.
    for (const Case& c : {Case{&e_->pipe2, {336, 184}}}) {
        Tool& t = *c.tool;
        const Vec2 target = e_->targetSpot();
        press(probe(t));
        slide(probe(t), {800, 300}, 10);
        ASSERT_FALSE(t.placed);
        release({800, 300});
        const uint64_t let = frame();
        until(let + 12);
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        expectNear(e_->targetSpot(), target);
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_TRUE(t.menu->isVisible());
        until(let + 12 + 12 + 30);
        expectHintHalfWay(c.back);
    }

    engine::Director::getInstance().reset();
    engine::TouchDispatcher::instance().reset();
    build();
    press(probe(e_->pipe1));
    slide(probe(e_->pipe1), {800, 300}, 10);
    release({800, 300});
    const uint64_t let = frame();
    until(let + 6);
    const Vec2 halfWay = e_->pipe1.sprite->getPosition();
    EXPECT_GT(halfWay.x, 142);
    until(let + 12);
    until(let + 12 + 12 + 30);
    expectHintHalfWay({142, 184});
    expectNear(e_->targetSpot(), {251, 625});
}

// The throw at frame D: every part of the chain reaction on its own frame, the completion at
// D + 6.3 s and the photo 4.0 s later; touches are off from the throw on. On a tall phone too,
// where the whole experiment sits 44 points right.
TEST_F(Level1, ChainReactionRunsOnItsTimetable) {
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
        placeThrough(7);

        press(probe(e_->ball2));
        ASSERT_TRUE(e_->ball2.picked);
        slide(probe(e_->ball2), fingerFor(e_->ball2, e_->targetSpot()), 30, [&] { return e_->ball2.placed; });
        ASSERT_TRUE(e_->ball2.placed);
        const uint64_t D = frame();
        EXPECT_FALSE(e_->isTouchEnabled());
        EXPECT_EQ(e_->ball2.sprite->getZOrder(), 9);
        EXPECT_EQ(effectFrame("bottle close...with balloon popUp.ogg", D), D);

        // Frame by frame: when each thing first happens.
        std::map<std::string, uint64_t> first;
        auto mark = [&](const std::string& what, bool now) {
            if (now && !first.count(what)) first[what] = frame();
        };
        const Vec2 touchBefore = e_->touchPoint();
        while (frame() < D + 620) {
            if (frame() == D + 100) release({500, 500});
            if (frame() == D + 101) press({500, 500});
            if (frame() > D + 101 && frame() < D + 110) moveTo({520, 520});
            frames(1);
            mark("ball2 hidden", !e_->ball2.sprite->isVisible());
            mark("gear back", e_->settings()->isVisible());
            mark("roller 2", e_->glassRoller()->imageName() == "glass_roller2.png");
            mark("roller 5", e_->glassRoller()->imageName() == "glass_roller5.png");
            mark("resting ball hidden", !e_->ball.sprite->isVisible());
            mark("pipe tilted", e_->bigPipeGroup()->getRotation() == 5.0f);
            mark("ball out of pipe", e_->rollingBall()->isVisible());
            mark("ball out of pipe gone", first.count("ball out of pipe") && !e_->rollingBall()->isVisible());
            mark("landed ball", e_->landedBall()->isVisible());
            mark("see-saw tipped", e_->seeSawGroup()->getRotation() == -10.0f);
            mark("balloon gone", e_->balloonOnThread()->getPosition() == DesignCanvas::kParkPoint);
            bool popup = false;
            for (engine::Node* n : e_->getChildren()) popup |= dynamic_cast<ConclusionPopup*>(n) != nullptr;
            mark("photo", popup);
        }
        const std::map<std::string, uint64_t> want = {
            {"ball2 hidden", D + 240},        {"gear back", D + 240},
            {"roller 2", D + 240},            {"roller 5", D + 240 + 27},
            {"resting ball hidden", D + 276}, {"pipe tilted", D + 288},
            {"ball out of pipe", D + 276},    {"ball out of pipe gone", D + 366},
            {"landed ball", D + 366},         {"see-saw tipped", D + 378},
            {"balloon gone", D + 384},        {"photo", D + 378 + 240},
        };
        EXPECT_EQ(first, want);
        expectNear(e_->bigPipeGroup()->getPosition(), DesignCanvas::point(0, -3));
        EXPECT_FALSE(e_->settings()->isVisible()) << "hidden for the photo";
        expectNear(e_->touchPoint(), touchBefore);

        struct Sound { const char* file; uint64_t at; };
        for (const Sound s : {Sound{"particle 2.ogg", D + 12}, Sound{"balloon roll in pipe.ogg", D + 15},
                              Sound{"balloon fall in glass.ogg", D + 225},
                              Sound{"balloon fall in last glass.ogg", D + 366}, Sound{"balloon splatt.ogg", D + 378},
                              Sound{"wow.ogg", D + 378}, Sound{"particle 3.ogg", D + 498}})
            EXPECT_EQ(effectFrame(s.file, D + 1), s.at) << s.file;
        std::vector<uint64_t> rolls;
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == "balloon roll in pipe.ogg") rolls.push_back(e.f);
        EXPECT_EQ(rolls, (std::vector<uint64_t>{D + 15, D + 90, D + 165}));
        const auto particles = trace_.ofType("particle");
        auto blast = std::find_if(particles.begin(), particles.end(),
                                  [](const engine::TraceEvent& e) { return e.str("file") == "Baloon_Blast.plist"; });
        ASSERT_NE(blast, particles.end());
        EXPECT_EQ(blast->f, D + 378);
        const float shift = c.tall ? 44 : 0;
        EXPECT_NEAR(blast->num("x"), 776.592773 * c.w / 1024 + shift, 1e-2);
        EXPECT_NEAR(blast->num("y"), 408.886627 * c.h / 768, 1e-2);
        EXPECT_EQ(std::count_if(particles.begin(), particles.end(),
                                [](const engine::TraceEvent& e) { return e.str("file") == "Complete_Particle.plist"; }),
                  1);
    }
}

// The back key during the chain reaction leaves at once: the completion never runs, nothing
// more plays, and no step of the old scene runs later, even one due in the frame of the key.
TEST_F(Level1, BackKeyDuringTheChainReactionLeavesAtOnce) {
    struct Case { const char* when; uint64_t after; };
    for (const Case c : {Case{"while the ball rolls", 180}, Case{"a frame before the pop", 377},
                         Case{"in the frame of the pop", 378}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        build();
        placeThrough(7);
        press(probe(e_->ball2));
        slide(probe(e_->ball2), fingerFor(e_->ball2, e_->targetSpot()), 30, [&] { return e_->ball2.placed; });
        ASSERT_TRUE(e_->ball2.placed);
        const uint64_t D = frame();
        until(D + c.after - 1);
        engine::TouchDispatcher::instance().backKeyPressed();  // delivered in frame D + after
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(700);
        for (const char* f : {"balloon splatt.ogg", "wow.ogg", "particle 3.ogg"}) EXPECT_EQ(effectCount(f), 0u) << f;
        EXPECT_TRUE(effectsFrom(D + c.after).empty());
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        for (const auto& e : trace_.ofType("particle")) EXPECT_NE(e.str("file"), "Baloon_Blast.plist");
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no photo";
    }
}
