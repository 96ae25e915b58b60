// The lab bench: its layout, the lamps' switching rule, the light timers, the bubbling chemicals
// and the play-time counter, on the headless director with the real artwork.
#include <algorithm>
#include <cmath>

#include "Classes/helpers/LabelCoins.h"
#include "Classes/lab/Playareasetup.h"
#include "bench_fixture.h"
#include "engine/core/Random.h"

namespace {

using Lamp = Playareasetup::LampId;
constexpr Lamp C = Playareasetup::CentreLamp, L = Playareasetup::LeftLamp, R = Playareasetup::RightLamp;

// Where a tap lands on each bulb (design coordinates), and a spot on the board with no bulb.
constexpr engine::Vec2 kBulbTap[3] = {{515, 699}, {174, 744}, {844, 742}};

class Bench : public BenchFixture {
protected:
    Playareasetup* build() {
        bench_ = Playareasetup::create();
        run(bench_);
        return bench_;
    }
    void tapLamp(Lamp id) { tap(kBulbTap[id].x, kBulbTap[id].y); }
    bool lit(Lamp id) const {
        const auto& l = bench_->lamp(id);
        bool beam = l.beam->isVisible();
        bool bulbOn = l.bulb->imageName() == "Bulb_For_On.png";
        bool backOn = l.standBack->imageName() == "Light_Stand_Back_Part_For_On_Light.png";
        bool frontOn = l.standFront->imageName() == "Light_Stand_Front_Part_For_On_Light.png";
        EXPECT_TRUE(beam == bulbOn && bulbOn == backOn && backOn == frontOn)
            << "lamp " << id << " shows a mix of on and off images";
        return beam;
    }
    std::size_t switchSounds() const {
        auto e = effects();
        return std::size_t(std::count(e.begin(), e.end(), "switch on off.ogg"));
    }

    Playareasetup* bench_ = nullptr;
};

// --- layout ---------------------------------------------------------------------------------------

struct Piece {
    const char* image;
    float x, y, rotation;
    int z;
    int side;  // -1 left edge, +1 right edge, 0 centre
};
// Every sprite of the bench, in creation order.
const Piece kLayout[] = {
    {"main_bg.png", 512, 384, 0, 0, 0},
    {"Play_Area_Bord_Back_Part.png", 506.974f, 473.737f, 0, 0, 0},
    {"Play_Area_Bord_Front_Part.png", 514, 481, 0, 0, 0},
    {"Light_Stand_Back_Part_For_Off_Light.png", 515, 702, 0, 0, 0},
    {"Bulb_For_Off.png", 515, 699, 0, 0, 0},
    {"Light_For_Cente.png", 508, 412, 0, 0, 0},
    {"Light_Stand_Front_Part_For_Off_Light.png", 515, 702, 0, 0, 0},
    {"Light_Stand_Back_Part_For_Off_Light.png", 170, 743, -15, 0, 0},
    {"Bulb_For_Off.png", 174, 744, -15, 0, 0},
    {"Light_For_Right_Side.png", 450, 420, -15, 0, 0},
    {"Light_Stand_Front_Part_For_Off_Light.png", 170, 743, -15, 0, 0},
    {"Light_Stand_Back_Part_For_Off_Light.png", 845, 744, 15, 0, 0},
    {"Bulb_For_Off.png", 844, 742, 15, 0, 0},
    {"Light_For_Left_Side.png", 586, 255, -15, 0, 0},
    {"Light_Stand_Front_Part_For_Off_Light.png", 845, 744, 15, 0, 0},
    {"Play_Area_Side_Light_Right_Animation_1.png", 84, 634, 0, 0, 0},
    {"Play_Area_Side_Light_Left_Animation_1.png", 938, 634, 0, 0, 0},
    {"Corner_Light_Right_Animation_1.png", 18, 736, 0, 0, -1},
    {"Corner_Light_Left_Animation_1.png", 1008, 736, 0, 0, +1},
    {"Panle_left.png", 54, 263, 0, 0, -1},
    {"Panle_right.png", 969, 263, 0, 0, +1},
    {"Camicle_Bottle.png", 42, 323, 0, 0, -1},
    {"Camicle_Bottle.png", 981, 323, 0, 0, +1},
    {"Pink_Cemical_Left_Animation_1.png", 40, 405, 0, 0, -1},
    {"Pink_Cemical_Left_Animation_1.png", 981, 405, 0, 0, +1},
    {"Side_Light_Right_Animation_1.png", 28, 545, 0, 0, -1},
    {"Side_Light_Left_Animation_1.png", 995, 545, 0, 0, +1},
    {"Panle_Back_Part.png", 530, 90, 0, 1, 0},
    {"Tools_Stand.png", 135, 161, 0, 2, 0},
    {"Tools_Stand.png", 331, 161, 0, 2, 0},
    {"Tools_Stand.png", 533, 161, 0, 2, 0},
    {"Tools_Stand.png", 729, 161, 0, 2, 0},
    {"Tools_Stand.png", 921, 161, 0, 2, 0},
    {"Panle_Front_Part.png", 529, 88, 0, 3, 0},
    {"Panle_Up_part.png", 509, 87, 0, 0, 0},
    {"Down_Light_Animation_1.png", 508, 38, 0, 3, 0},
    {"Left_Roller_Animation_1.png", 964, 61, 0, 3, 0},
    {"Right_Roller_Animation_1.png", 106, 61, 0, 3, 0},
};

std::vector<engine::Node*> inCreationOrder(const engine::Node* parent) {
    std::vector<engine::Node*> nodes(parent->getChildren().begin(), parent->getChildren().end());
    std::sort(nodes.begin(), nodes.end(),
              [](auto* a, auto* b) { return a->arrivalOrder() < b->arrivalOrder(); });
    return nodes;
}

// The whole layout on a normal window and on a tall phone, where the edge decorations move 44
// points outwards and the room is the unstretched tall picture.
TEST_F(Bench, LaysOutEveryPieceInCreationOrder) {
    struct Window { int w, h; bool tall; };
    for (Window win : {Window{1024, 768, false}, Window{2048, 1536, false}, Window{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        engine::Director::getInstance().reset();
        setWindow(win.w, win.h);
        isIphone5 = win.tall;
        I5_Height = 0;  // the bench sets it itself
        build();
        const float sx = win.w / 1024.0f, sy = win.h / 768.0f, inset = win.tall ? 44.0f : 0.0f;

        auto nodes = inCreationOrder(bench_);
        ASSERT_EQ(nodes.size(), std::size(kLayout));  // no play-time counter behind the instruction
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Piece& p = kLayout[i];
            const engine::Node* n = nodes[i];
            SCOPED_TRACE("piece " + std::to_string(i + 1) + " " + p.image);
            if (i == 0 && win.tall) {
                // Drawn for this window, unstretched, and over the window itself although the
                // screens holding the bench sit 44 points right.
                EXPECT_EQ(n->imageName(), "main_bg_i5.png");
                EXPECT_FLOAT_EQ(n->getScaleX(), 1);
                EXPECT_FLOAT_EQ(n->getScaleY(), 1);
                EXPECT_NEAR(n->getPositionX(), win.w / 2.0f - inset, 1e-3);
                EXPECT_NEAR(n->getPositionY(), win.h / 2.0f, 1e-3);
                continue;
            } else {
                EXPECT_EQ(n->imageName(), p.image);
                EXPECT_FLOAT_EQ(n->getScaleX(), sx);
                EXPECT_FLOAT_EQ(n->getScaleY(), sy);
            }
            EXPECT_NEAR(n->getPositionX(), p.x * sx + float(p.side) * inset, 1e-3);
            EXPECT_NEAR(n->getPositionY(), p.y * sy, 1e-3);
            EXPECT_FLOAT_EQ(n->getRotation(), p.rotation);
            EXPECT_EQ(n->getZOrder(), p.z);
        }
        for (int i = 0; i < Playareasetup::kToolStandCount; ++i) EXPECT_EQ(bench_->Tools_Stand[i], nodes[28 + i]);
        EXPECT_EQ(I5_Height, win.tall ? 44 : 0);
    }
}

// A fresh bench: every lamp dark with state 1, every beam hidden.
TEST_F(Bench, StartsWithEveryLampDark) {
    build();
    frames(1);
    for (Lamp id : {C, L, R}) {
        EXPECT_EQ(bench_->lamp(id).state, Playareasetup::kLampOff);
        EXPECT_FALSE(lit(id));
    }
}

// --- lamps ----------------------------------------------------------------------------------------

// Lighting one lamp darkens the others without touching their states, so a darkened lamp still
// reads as on: its next tap only clicks and sets it off, the one after lights it.
TEST_F(Bench, LampSwitchingFollowsTheStatesNotTheLook) {
    struct Step {
        int tap;  // lamp index, or -1 for a spot on the board away from every bulb
        int states[3];
        bool lit[3];
        bool click;
    };
    const Step steps[] = {
        {C, {0, 1, 1}, {true, false, false}, true},    // centre on
        {L, {0, 0, 1}, {false, true, false}, true},    // left on, centre darkened but still 0
        {C, {1, 0, 1}, {false, true, false}, true},    // centre: only the click, now 1
        {C, {0, 0, 1}, {true, false, false}, true},    // centre lights, left darkened (still 0)
        {-1, {0, 0, 1}, {true, false, false}, false},  // the board: nothing
        {R, {0, 0, 0}, {false, false, true}, true},    // right on: all three read 0 now
        {R, {0, 0, 1}, {false, false, false}, true},   // right off: everything dark
        {L, {0, 1, 1}, {false, false, false}, true},   // left: only the click
        {C, {1, 1, 1}, {false, false, false}, true},   // centre: only the click
        {L, {1, 0, 1}, {false, true, false}, true},    // left lights from a clean state
    };
    build();
    std::size_t clicks = 0;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        if (s.tap < 0) tap(300, 300);
        else tapLamp(Lamp(s.tap));
        clicks += s.click;
        EXPECT_EQ(switchSounds(), clicks);
        for (Lamp id : {C, L, R}) {
            EXPECT_EQ(bench_->lamp(id).state, s.states[id]) << "lamp " << id;
            EXPECT_EQ(lit(id), s.lit[id]) << "lamp " << id;
        }
    }
}

// Only the touch-down switches; a finger that slides onto a bulb or lifts on one does nothing.
TEST_F(Bench, OnlyTheTouchDownSwitches) {
    build();
    down(300, 300);
    engine::Vec2 p = DesignCanvas::point(kBulbTap[C]);
    engine::TouchDispatcher::instance().touchesMoved({{0, p.x, 768 - p.y}});
    frames(1);
    up(kBulbTap[C].x, kBulbTap[C].y);
    EXPECT_EQ(switchSounds(), 0u);
    EXPECT_FALSE(lit(C));
    EXPECT_NEAR(bench_->touchPoint().x, p.x, 1e-3);
    EXPECT_NEAR(bench_->touchPoint().y, p.y, 1e-3);
}

// The bulbs are hit in the bench's own space: inside an experiment shifted 44 points right (tall
// phones) a tap must land on the bulb where it is drawn.
TEST_F(Bench, BulbsAreHitWhereTheyAreDrawnInAShiftedParent) {
    auto* experiment = engine::Layer::create();
    bench_ = Playareasetup::create();
    experiment->addChild(bench_);
    experiment->setPositionX(44);
    run(experiment);
    const engine::Rect box = bench_->lamp(C).bulb->getBoundingBox();  // bench space
    // Just inside the bulb's left edge in the shifted picture; in the bench's unshifted space
    // this window point lies 44 points further right, still on the bulb.
    tap(box.minX() + 44 + 2, box.midY());
    EXPECT_TRUE(lit(C));
    // Just left of the bulb as drawn: a miss, although unshifted it would be on the bulb.
    tap(box.minX() + 44 - 2, box.midY());
    tap(box.minX() + 2, box.midY());
    EXPECT_EQ(switchSounds(), 1u);
}

// The bench takes its own touches: with the experiment's touches off (after completion, under
// the conclusion) the lamps still switch.
TEST_F(Bench, LampsStayUsableWhenTheExperimentStopsTakingTouches) {
    auto* experiment = engine::Layer::create();
    experiment->setTouchEnabled(true);
    bench_ = Playareasetup::create();
    experiment->addChild(bench_);
    run(experiment);
    frames(1);
    experiment->setTouchEnabled(false);
    tapLamp(R);
    EXPECT_TRUE(lit(R));
    EXPECT_EQ(switchSounds(), 1u);
}

// --- corner and down lights -----------------------------------------------------------------------

// Red after 5 s, then green and red in turn every 2 s, for as long as the bench runs.
TEST_F(Bench, CornerAndDownLightsSwitchEveryTwoSecondsAfterFive) {
    build();
    auto state = [&] {
        std::string r = bench_->cornerLightRight()->imageName(), l = bench_->cornerLightLeft()->imageName(),
                    d = bench_->downLight()->imageName();
        bool red = r == "Corner_Light_Right_Animation_2.png";
        EXPECT_EQ(red, l == "Corner_Light_Left_Animation_2.png");
        EXPECT_EQ(red, d == "Down_Light_Animation_2.png");
        EXPECT_EQ(!red, r == "Corner_Light_Right_Animation_1.png");
        return red;
    };
    EXPECT_FALSE(state());
    std::vector<double> switches;
    bool red = false;
    for (int f = 0; f < 30 * 60; ++f) {
        frames(1);
        if (state() != red) {
            red = !red;
            switches.push_back(engine::Director::getInstance().getTotalTime());
        }
        // Exactly one light timer waits at any time.
        EXPECT_EQ(int(bench_->isScheduled("func_side_light_red")) + int(bench_->isScheduled("func_side_light_green")), 1)
            << "at frame " << f;
    }
    ASSERT_EQ(switches.size(), 13u);  // 5, 7, ..., 29
    for (std::size_t i = 0; i < switches.size(); ++i) EXPECT_NEAR(switches[i], 5.0 + 2.0 * double(i), 1e-6);
}

// Removed from the scene, the bench stops its timers and animations (nothing runs on it after).
TEST_F(Bench, StopsItsTimersAndAnimationsWhenItLeaves) {
    auto* experiment = engine::Layer::create();
    bench_ = Playareasetup::create();
    experiment->addChild(bench_);
    run(experiment);
    frames(4 * 60);
    ASSERT_TRUE(bench_->isScheduled("func_side_light_red"));
    ASSERT_GT(bench_->chemical(0)->getNumberOfRunningActions(), 0u);
    bench_->removeFromParent();
    bench_ = nullptr;
    frames(10 * 60);  // under the sanitizers: no timer or action touches the freed bench
    EXPECT_EQ(experiment->getChildrenCount(), 0u);
}

// --- bubbling chemicals ---------------------------------------------------------------------------

// Each chemical draws its pause once, from the seeded source: 2 + 2 r / (2^32 - 1), left first.
TEST_F(Bench, ChemicalsDrawTheirPausesFromTheSeededSource) {
    for (uint64_t seed : {1u, 7u, 123456u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::random::seed(seed);
        const double r0 = engine::random::next(), r1 = engine::random::next();
        engine::Director::getInstance().reset();
        engine::random::seed(seed);
        build();
        EXPECT_FLOAT_EQ(bench_->bubblePause(0), float(2 + 2 * r0 / 4294967295.0));
        EXPECT_FLOAT_EQ(bench_->bubblePause(1), float(2 + 2 * r1 / 4294967295.0));
        for (int side : {0, 1}) {
            EXPECT_GE(bench_->bubblePause(side), 2.0f);
            EXPECT_LE(bench_->bubblePause(side), 4.0f);
        }
        EXPECT_NE(bench_->bubblePause(0), bench_->bubblePause(1));
    }
}

// A bubble is 13 frames of 0.12 s, then the chemical's own pause, the same every time: each
// bubble starts 1.56 s + pause after the one before, within a frame, on both sides.
TEST_F(Bench, EachChemicalBubblesAfterItsOwnFixedPause) {
    engine::random::seed(42);
    build();
    const float pause[2] = {bench_->bubblePause(0), bench_->bubblePause(1)};
    ASSERT_GT(std::fabs(pause[0] - pause[1]), 0.1f) << "pick a seed whose pauses differ visibly";
    std::vector<double> starts[2];
    std::vector<std::string> seen[2];
    std::string shown[2] = {"", ""};
    for (int f = 0; f < 20 * 60; ++f) {
        frames(1);
        for (int side : {0, 1}) {
            std::string now = bench_->chemical(side)->imageName();
            if (now == shown[side]) continue;
            if (now == "Pink_Cemical_Left_Animation_1.png")
                starts[side].push_back(engine::Director::getInstance().getTotalTime());
            if (seen[side].size() < 13) seen[side].push_back(now);
            shown[side] = now;
        }
    }
    for (int side : {0, 1}) {
        SCOPED_TRACE("side " + std::to_string(side));
        for (int k = 0; k < 13; ++k)  // the first bubble shows all 13 frames in order
            EXPECT_EQ(seen[side].at(k), "Pink_Cemical_Left_Animation_" + std::to_string(k + 1) + ".png");
        ASSERT_GE(starts[side].size(), 4u);
        for (std::size_t i = 1; i < starts[side].size(); ++i)
            EXPECT_NEAR(starts[side][i] - starts[side][i - 1], 13 * 0.12 + pause[side], 1.0 / 60 + 1e-6);
    }
}

// --- play-time counter ----------------------------------------------------------------------------

// Behind the instruction popup the bench has no counter; inside an experiment it carries one on
// top of everything, and it counts.
TEST_F(Bench, CarriesThePlayTimeCounterOnlyInsideAnExperiment) {
    for (bool insideExperiment : {false, true}) {
        SCOPED_TRACE(insideExperiment ? "inside an experiment" : "behind the instruction");
        engine::Director::getInstance().reset();
        isOpenConlusion = insideExperiment;
        Running_View = 1;
        ViewTime = 0;
        build();
        int counters = 0;
        for (auto* child : bench_->getChildren())
            if (child->typeName() == "LabelCoins") {
                ++counters;
                EXPECT_EQ(child, bench_->playTimeLabel());
                EXPECT_EQ(child->getZOrder(), 1215752192);
                EXPECT_EQ(child, bench_->getChildren().back());
            }
        EXPECT_EQ(counters, insideExperiment ? 1 : 0);
        EXPECT_EQ(bench_->playTimeLabel() != nullptr, insideExperiment);
        frames(60);
        EXPECT_EQ(ViewTime > 0.25f, insideExperiment);
    }
}

}  // namespace
