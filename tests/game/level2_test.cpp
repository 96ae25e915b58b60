// Level 2, popping balloons with a laser, headless on the real artwork: the opening (stands and
// glasses rising, the first line and hint), the next-slot guard, the drop probe's geometry per
// stage and the laser's and lens's drop boxes, each placement and the stage hand-overs, the release
// that puts an object back, the carrying finger, switching on, the five pops frame by frame,
// switching off and the conclusion, and the back key during the popping.
//
// Every position below is the Part's number; the drop boxes follow from the image sizes (the probe
// is the 155 x 310 glass image at 0.5 x 0.3, the laser 164 x 80 anchored at its right end, the lens
// 110 x 170 anchored at its foot).
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "Classes/experiments/phase10_PoppingBalloons.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "engine/nodes/ProgressBar.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;
using P = phase10_PoppingBalloons;

constexpr std::array<float, 5> kBeltX{148, 345, 545, 743, 936};
Vec2 belt(int slot) { return {kBeltX[std::size_t(slot)], 200}; }
Vec2 slotTarget(int slot) { return {190.f + 120.f * float(slot), 407}; }
// The probe rides 50 above the finger with a glass, 30 with a balloon.
float probeLift(int stage) { return stage == P::kGlasses ? 50.f : 30.f; }
// The probe's half extents: 155 x 0.5 / 2 and 310 x 0.3 / 2.
constexpr float kProbeHalfW = 38.75f, kProbeHalfH = 46.5f;
constexpr Vec2 kOnMiddleStand{533, 180};
constexpr Vec2 kLaserRest{1009, 519}, kLensRest{783, 405};
constexpr Vec2 kLaserTap{950, 519};
// Fingers that put the laser's box over (900, 479) and the lens's over (783, 355).
constexpr Vec2 kLaserFinger{962, 459}, kLensFinger{783, 280};

class Level2 : public ExperimentFixture {
protected:
    P* build() {
        e_ = start<P>();
        frames(60);  // stands and glasses have risen
        return e_;
    }
    // A fresh world on a window of its own, the experiment just built.
    P* startOn(int w, int h, bool tall) {
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(w, h);
        isIphone5 = tall;
        return e_ = start<P>();
    }
    void rebuild(int w = 1024, int h = 768, bool tall = false) {
        startOn(w, h, tall);
        frames(60);
    }
    // Picks the slot's object and drags it until it lands; the finger is lifted a frame later.
    // Returns the frame of the drop.
    uint64_t placeSlot(int slot) {
        const int stage = e_->stage();
        press(belt(slot));
        EXPECT_EQ(e_->carried(), slot + 1) << "stage " << stage << " slot " << slot;
        const Vec2 to = slotTarget(slot) - Vec2{0, probeLift(stage)};
        slide(belt(slot), to, 20, [&] { return e_->carried() == P::kNothing; });
        EXPECT_TRUE(e_->isPlaced(stage, slot)) << "stage " << stage << " slot " << slot << " never landed";
        const uint64_t dropped = frame();
        release(to);
        return dropped;
    }
    void placeStage() {
        for (int n = 0; n < P::kSlots; ++n) {
            placeSlot(n);
            frames(5);
        }
        frames(60);  // the next objects rise
    }
    uint64_t drag(Vec2 from, Vec2 to, int expectCarried) {
        press(from);
        EXPECT_EQ(e_->carried(), expectCarried);
        slide(from, to, 20, [&] { return e_->carried() == P::kNothing; });
        EXPECT_EQ(e_->carried(), P::kNothing) << "never landed";
        const uint64_t dropped = frame();
        release(to);
        return dropped;
    }
    uint64_t placeLaser() { return drag(kOnMiddleStand, kLaserFinger, P::kLaser); }
    uint64_t placeLens() { return drag(kOnMiddleStand, kLensFinger, P::kLens); }
    // Everything set up, the laser ready to switch on.
    void setUp() {
        placeStage();
        placeStage();
        placeLaser();
        frames(60);
        placeLens();
        frames(5);
        ASSERT_EQ(e_->laserState(), P::kReady);
    }
    void tapLaser() {
        press(kLaserTap);
        release(kLaserTap);
    }
    bool gearVisible() const { return e_->settings()->gear()->isVisible(); }
    engine::Vec2 design(engine::Vec2 window) const { return {window.x / DesignCanvas::sx(), window.y / DesignCanvas::sy()}; }
    std::vector<engine::TraceEvent> particles(const std::string& file) const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : trace_.ofType("particle"))
            if (e.str("file") == file) out.push_back(e);
        return out;
    }
    bool conclusionShown() const {
        for (engine::Node* n : e_->getChildren())
            if (dynamic_cast<ConclusionPopup*>(n)) return true;
        return false;
    }

    P* e_ = nullptr;
};

}  // namespace

// The objects table on two window shapes: places, anchors, z, parents and what is hidden; the
// stands and the glasses rise together in 1 s; the first line plays at once and the first hint
// slides from 30 right of the first glass to slot 1.
TEST_F(Level2, OpensWithTheGlassesRisingTheFirstLineAndHint) {
    struct Case { int w, h; bool tall; };
    for (const Case c : {Case{1024, 768, false}, Case{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_NE(startOn(c.w, c.h, c.tall), nullptr);
        EXPECT_EQ(runningScene(), "phase10_PoppingBalloons");
        EXPECT_FLOAT_EQ(e_->getPositionX(), c.tall ? 44 : 0);
        EXPECT_EQ(effectFrame("take few glasses filled with water.ogg"), 0u);
        auto* bench = e_->bench();
        for (int i = 0; i < 5; ++i) {
            expectNear(bench->Tools_Stand[i]->getPosition(), DesignCanvas::point(Playareasetup::kToolStandSpots[i].x, -161));
            expectNear(e_->beltGlass(i)->getPosition(), DesignCanvas::point(kBeltX[i], -200));
            expectNear(e_->beltBalloon(i)->getPosition(), DesignCanvas::point(kBeltX[i], -200));
            for (engine::Sprite* s : {e_->beltGlass(i), e_->beltBalloon(i)}) {
                EXPECT_EQ(s->getParent(), bench);
                EXPECT_EQ(s->getZOrder(), 2);
            }
            engine::Sprite* unit = e_->glassUnit(i);
            EXPECT_EQ(unit->getParent(), e_);
            expectNear(unit->getAnchorPoint(), {0.3f, 0.2f});
            expectNear(unit->getPosition(), DesignCanvas::point(220.f + 120.f * float(i), -447));
            expectNear(e_->carriedBalloon(i)->getPosition(), DesignCanvas::point(220.f + 120.f * float(i), -447));
            const Vec2 centre{unit->getContentSize().width / 2, unit->getContentSize().height / 2};
            for (engine::Sprite* child : {e_->glassFront(i), e_->balloonOnGlass(i)}) {
                EXPECT_EQ(child->getParent(), unit);
                EXPECT_EQ(child->getZOrder(), 2);
                expectNear(child->getPosition(), centre);
            }
            EXPECT_TRUE(e_->glassFront(i)->isVisible());
            EXPECT_FALSE(e_->balloonOnGlass(i)->isVisible());
        }
        for (engine::Sprite* s : {e_->laserOnBelt(), e_->lensOnBelt()}) {
            EXPECT_EQ(s->getParent(), bench);
            expectNear(s->getPosition(), DesignCanvas::point(220, -447));
        }
        expectNear(e_->laser()->getAnchorPoint(), {1, 0.5f});
        EXPECT_EQ(e_->laser()->imageName(), "phase10_on_Laser_on-use.png");
        expectNear(e_->lens()->getAnchorPoint(), {0.5f, 0});
        EXPECT_EQ(e_->lens()->getZOrder(), 3);

        struct Light { engine::Node* node; Vec2 at; int z; };
        for (const Light l : {Light{e_->beamBeforeLens(), {523, 441}, 0}, Light{e_->beamAfterLens(), {536, 517}, 3},
                              Light{e_->lensGlint(), {950, 519}, 0}, Light{e_->lightSpot(), {701, 470}, 4},
                              Light{e_->balloonFlare(), {701, 470}, 4}, Light{e_->lensFlare(), {531, 441}, 4}}) {
            SCOPED_TRACE(l.node->imageName());
            EXPECT_FALSE(l.node->isVisible());
            expectNear(l.node->getPosition(), DesignCanvas::point(l.at));
            EXPECT_EQ(l.node->getZOrder(), l.z);
        }
        EXPECT_EQ(e_->lightSpot()->getOpacity(), 50);
        EXPECT_FLOAT_EQ(e_->beamAfterLens()->getPercentage(), 0);
        expectNear(e_->beamAfterLens()->getMidpoint(), {1, 0});
        expectNear(e_->beamAfterLens()->getBarChangeRate(), {1, 0});

        engine::Sprite* probe = e_->dropProbe();
        EXPECT_FALSE(probe->isVisible());
        EXPECT_EQ(probe->getZOrder(), 40);
        EXPECT_FLOAT_EQ(probe->getScaleX(), 0.5f * DesignCanvas::sx());
        EXPECT_FLOAT_EQ(probe->getScaleY(), 0.3f * DesignCanvas::sy());
        expectNear(probe->getPosition(), DesignCanvas::point(531, 441));

        until(42);  // 0.2 s of delay, then half of the 1 s slide
        expectHintHalfWay({178, 200}, slotTarget(0));
        until(60);
        for (int i = 0; i < 5; ++i) {
            expectNear(bench->Tools_Stand[i]->getPosition(), DesignCanvas::point(Playareasetup::kToolStandSpots[i]));
            expectNear(e_->beltGlass(i)->getPosition(), DesignCanvas::point(belt(i)));
            expectNear(e_->beltBalloon(i)->getPosition(), DesignCanvas::point(kBeltX[i], -200));
        }
    }
}

// Only the next slot's object answers, glass or balloon, all the way along: a touch on any other
// is silent and picks nothing. In the last stage the slots' places are dead.
TEST_F(Level2, OnlyTheNextSlotsObjectCanBePicked) {
    build();
    for (int stage : {P::kGlasses, P::kBalloons}) {
        for (int next = 0; next < P::kSlots; ++next) {
            for (int other = 0; other < P::kSlots; ++other) {
                if (other == next) continue;
                const uint64_t f = frame() + 1;
                press(belt(other), 1);
                release(belt(other), 1);
                EXPECT_TRUE(effectsFrom(f).empty()) << "stage " << stage << ", next " << next << ": " << other << " answered";
                EXPECT_EQ(e_->carried(), P::kNothing);
            }
            placeSlot(next);
            frames(5);
        }
        frames(60);
    }
    ASSERT_EQ(e_->stage(), P::kLaserAndLens);
    const uint64_t f = frame() + 1;
    for (int slot = 0; slot < P::kSlots; ++slot)
        if (slot != 2) {
            press(belt(slot), 1);
            release(belt(slot), 1);
        }
    EXPECT_TRUE(effectsFrom(f).empty());
}

// The drop test asks whether the probe's box holds the slot target: the probe's edges in each
// stage, where the probe rides 50 (glass) or 30 (balloon) above the finger.
TEST_F(Level2, TheDropProbeMustCoverTheSlotTarget) {
    struct Case { int stage; Vec2 probeOff; bool lands; };
    const Case cases[] = {
        {P::kGlasses, {kProbeHalfW - 1, 0}, true},   {P::kGlasses, {kProbeHalfW + 1, 0}, false},
        {P::kGlasses, {-kProbeHalfW + 1, 0}, true},  {P::kGlasses, {-kProbeHalfW - 1, 0}, false},
        {P::kGlasses, {0, kProbeHalfH - 1}, true},   {P::kGlasses, {0, kProbeHalfH + 1}, false},
        {P::kGlasses, {0, -kProbeHalfH + 1}, true},  {P::kGlasses, {0, -kProbeHalfH - 1}, false},
        {P::kBalloons, {kProbeHalfW - 1, 0}, true},  {P::kBalloons, {kProbeHalfW + 1, 0}, false},
        {P::kBalloons, {0, kProbeHalfH - 1}, true},  {P::kBalloons, {0, kProbeHalfH + 1}, false},
        {P::kBalloons, {0, -kProbeHalfH + 1}, true}, {P::kBalloons, {0, -kProbeHalfH - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", probe off by (" + std::to_string(c.probeOff.x) + ", " +
                     std::to_string(c.probeOff.y) + ")");
        rebuild();
        if (c.stage == P::kBalloons) placeStage();
        press(belt(0));
        ASSERT_EQ(e_->carried(), 1);
        // The target seen from the probe: the probe sits at target - offset.
        const Vec2 finger = slotTarget(0) - c.probeOff - Vec2{0, probeLift(c.stage)};
        moveTo(finger);
        EXPECT_EQ(e_->isPlaced(c.stage, 0), c.lands);
        expectNear(design(e_->dropProbe()->getPosition()), finger + Vec2{0, probeLift(c.stage)}, 0.01f);
        const Vec2 carriedOffset = c.stage == P::kGlasses ? Vec2{0, 50} : Vec2{10, 50};
        engine::Sprite* carried = c.stage == P::kGlasses ? e_->glassUnit(0) : e_->carriedBalloon(0);
        expectNear(design(carried->getPosition()), finger + carriedOffset, 0.01f);
    }
}

// The laser lands when its box holds (900, 479), the lens when its box holds (783, 355): each
// edge from both sides. The laser rides (20, 20) from the finger, the lens 20 above it.
TEST_F(Level2, TheLaserAndTheLensLandByTheirBoxes) {
    struct Case { bool laser; Vec2 at; bool lands; };  // where the sprite's anchor is taken
    const Case cases[] = {
        {true, {902, 479}, true},  {true, {898, 479}, false},  {true, {1062, 479}, true}, {true, {1066, 479}, false},
        {true, {950, 441}, true},  {true, {950, 437}, false},  {true, {950, 517}, true},  {true, {950, 521}, false},
        {false, {783, 353}, true}, {false, {783, 357}, false}, {false, {783, 187}, true}, {false, {783, 183}, false},
        {false, {730, 300}, true}, {false, {726, 300}, false}, {false, {836, 300}, true}, {false, {840, 300}, false},
    };
    rebuild();
    placeStage();
    placeStage();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.laser ? "laser" : "lens") + " at (" + std::to_string(c.at.x) + ", " +
                     std::to_string(c.at.y) + ")");
        if (!c.laser && e_->lensOnBelt()->getPositionY() < 0) {
            placeLaser();
            frames(60);
        }
        press(kOnMiddleStand);
        ASSERT_EQ(e_->carried(), c.laser ? P::kLaser : P::kLens);
        const Vec2 lift = c.laser ? Vec2{20, 20} : Vec2{0, 20};
        moveTo(c.at - lift);
        engine::Sprite* s = c.laser ? e_->laser() : e_->lens();
        if (c.lands) {
            EXPECT_EQ(e_->carried(), P::kNothing);
            expectNear(design(s->getPosition()), c.laser ? kLaserRest : kLensRest, 0.01f);
            // Back to where this stage started, for the next case.
            rebuild();
            placeStage();
            placeStage();
        } else {
            EXPECT_NE(e_->carried(), P::kNothing);
            expectNear(design(s->getPosition()), c.at, 0.01f);
            release(c.at - lift);
        }
    }
}

// Each glass and balloon: the burst 10 right of and 50 above its target in the next frame, the
// gear back, the next slot's hint 0.2 s later. A glass stays where it landed; a balloon goes
// into its glass, which squeezes it.
TEST_F(Level2, EachPlacementBurstsAndLeadsTheHintOn) {
    build();
    for (int stage : {P::kGlasses, P::kBalloons}) {
        for (int n = 0; n < P::kSlots; ++n) {
            SCOPED_TRACE("stage " + std::to_string(stage) + " slot " + std::to_string(n));
            press(belt(n));
            ASSERT_EQ(e_->carried(), n + 1);
            EXPECT_FALSE(gearVisible());
            EXPECT_FALSE(e_->hint()->hand()->isVisible());
            EXPECT_FALSE((stage == P::kGlasses ? e_->beltGlass(n) : e_->beltBalloon(n))->isVisible());
            const Vec2 to = slotTarget(n) - Vec2{0, probeLift(stage)};
            slide(belt(n), to, 20, [&] { return e_->carried() == P::kNothing; });
            const uint64_t dropped = frame();
            ASSERT_TRUE(e_->isPlaced(stage, n));
            EXPECT_EQ(e_->nextSlot(), n + 1 == P::kSlots && stage == P::kGlasses ? 0 : n + 1);
            EXPECT_TRUE(gearVisible());
            const Vec2 landed = e_->glassUnit(n)->getPosition();
            release(to);
            frames(2);
            const auto pops = particles("pop.plist");
            ASSERT_FALSE(pops.empty());
            EXPECT_EQ(pops.back().f, dropped + 1);
            EXPECT_NEAR(pops.back().num("x"), 200 + 120 * n, 1e-3);
            EXPECT_NEAR(pops.back().num("y"), 457, 1e-3);
            EXPECT_EQ(effectFrame("particle 2.ogg", dropped), dropped + 1);
            if (stage == P::kGlasses) {
                expectNear(e_->glassUnit(n)->getPosition(), landed);
                EXPECT_TRUE(e_->glassUnit(n)->isVisible());
            } else {
                EXPECT_FALSE(e_->carriedBalloon(n)->isVisible());
                EXPECT_TRUE(e_->balloonOnGlass(n)->isVisible());
                EXPECT_GT(e_->balloonOnGlass(n)->getScaleX(), 1.01f) << "squeezed";
                EXPECT_LT(e_->balloonOnGlass(n)->getScaleY(), 0.99f);
                frames(20);
                EXPECT_FLOAT_EQ(e_->balloonOnGlass(n)->getScaleX(), 1);
                EXPECT_FLOAT_EQ(e_->balloonOnGlass(n)->getScaleY(), 1);
            }
            if (n + 1 < P::kSlots) {
                until(dropped + 42);
                expectHintHalfWay({kBeltX[std::size_t(n) + 1] + 30, 200}, slotTarget(n + 1));
            }
            frames(5);
        }
        frames(60);
    }
}

// The hand-overs between stages: all stands drop and rise with the balloons after the fifth
// glass; the middle stand alone with the laser after the fifth balloon, and again with the lens
// when the laser is placed; each with its line and its hint.
TEST_F(Level2, StagesHandOverWithTheirStandsLinesAndHints) {
    build();
    auto* bench = e_->bench();
    for (int n = 0; n < 4; ++n) placeSlot(n);
    uint64_t d = placeSlot(4);
    EXPECT_EQ(effectFrame("place inflated balloons in it.ogg", d - 1), d);
    EXPECT_EQ(e_->stage(), P::kBalloons);
    until(d + 30);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(design(bench->Tools_Stand[i]->getPosition()).y, 0, 0.5f) << "half way up";
        EXPECT_NEAR(design(e_->beltBalloon(i)->getPosition()).y, 0, 0.5f);
    }
    until(d + 42);
    expectHintHalfWay({178, 200}, slotTarget(0));
    until(d + 60);
    for (int i = 0; i < 5; ++i) expectNear(design(e_->beltBalloon(i)->getPosition()), belt(i), 0.01f);

    for (int n = 0; n < 4; ++n) placeSlot(n);
    d = placeSlot(4);
    EXPECT_EQ(effectFrame("take a laser light.ogg", d - 1), d);
    EXPECT_EQ(e_->stage(), P::kLaserAndLens);
    until(d + 30);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(design(bench->Tools_Stand[i]->getPosition()).y, i == 2 ? 0 : 161, 0.5f) << "stand " << i;
    EXPECT_NEAR(design(e_->laserOnBelt()->getPosition()).y, 0, 0.5f);
    until(d + 42);
    expectHintHalfWay(kOnMiddleStand, {900, 519});
    until(d + 60);
    expectNear(design(e_->laserOnBelt()->getPosition()), kOnMiddleStand, 0.01f);

    d = placeLaser();
    EXPECT_EQ(effectFrame("place a magnifine lence.ogg", d - 1), d);
    expectNear(design(e_->laser()->getPosition()), kLaserRest, 0.01f);
    expectNear(e_->laserOnBelt()->getPosition(), DesignCanvas::kStartPoint);
    EXPECT_TRUE(gearVisible());
    frames(1);
    ASSERT_FALSE(particles("pop.plist").empty());
    EXPECT_NEAR(particles("pop.plist").back().num("x"), 950, 1e-3);
    EXPECT_NEAR(particles("pop.plist").back().num("y"), 519, 1e-3);
    until(d + 30);
    EXPECT_NEAR(design(bench->Tools_Stand[2]->getPosition()).y, 0, 0.5f);
    EXPECT_NEAR(design(e_->lensOnBelt()->getPosition()).y, 0, 0.5f);
    until(d + 42);
    expectHintHalfWay(kOnMiddleStand, kLensRest);
    until(d + 60);
    EXPECT_EQ(e_->laserState(), P::kNotReady);
    const uint64_t f = frame() + 1;
    tapLaser();
    EXPECT_TRUE(effectsFrom(f).empty()) << "the laser before the lens";
    EXPECT_EQ(e_->laserState(), P::kNotReady);

    d = placeLens();
    EXPECT_EQ(effectFrame("switch on the laser light.ogg", d - 1), d);
    expectNear(design(e_->lens()->getPosition()), kLensRest, 0.01f);
    expectNear(e_->lensOnBelt()->getPosition(), DesignCanvas::kStartPoint);
    EXPECT_EQ(e_->laserState(), P::kReady);
    frames(1);
    EXPECT_NEAR(particles("pop.plist").back().num("x"), 783, 1e-3);
    EXPECT_NEAR(particles("pop.plist").back().num("y"), 512, 1e-3);
    frames(10);
    EXPECT_TRUE(e_->hint()->hand()->isVisible());
    expectNear(e_->hint()->hand()->getPosition(), DesignCanvas::point(kLaserRest) - Vec2{0, 40});
}

// Let go short of its target, each kind of object goes back on its stand at once, the gear comes
// back and its hint starts again 0.2 s later; it can be picked again.
TEST_F(Level2, ReleasedShortTheObjectGoesBackOnItsStand) {
    struct Case { const char* what; int stage; Vec2 from; Vec2 hintTo; };
    const Case cases[] = {
        {"glass", P::kGlasses, belt(0), slotTarget(0)},
        {"balloon", P::kBalloons, belt(0), slotTarget(0)},
        {"laser", P::kLaserAndLens, kOnMiddleStand, {900, 519}},
        {"lens", P::kLaserAndLens, kOnMiddleStand, kLensRest},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "balloon" || std::string(c.what) == "laser") placeStage();
        if (std::string(c.what) == "lens") {
            placeLaser();
            frames(60);
        }
        ASSERT_EQ(e_->stage(), c.stage);
        press(c.from);
        const int carried = e_->carried();
        ASSERT_NE(carried, P::kNothing);
        engine::Sprite* sprite = carried == P::kLaser  ? e_->laser()
                                 : carried == P::kLens ? e_->lens()
                                 : c.stage == P::kGlasses ? e_->glassUnit(0)
                                                          : e_->carriedBalloon(0);
        engine::Sprite* onStand = carried == P::kLaser  ? e_->laserOnBelt()
                                  : carried == P::kLens ? e_->lensOnBelt()
                                  : c.stage == P::kGlasses ? e_->beltGlass(0)
                                                           : e_->beltBalloon(0);
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_FALSE(onStand->isVisible());
        slide(c.from, c.from + Vec2{40, 40}, 5);
        release(c.from + Vec2{40, 40});
        const uint64_t let = frame();
        EXPECT_EQ(e_->carried(), P::kNothing);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_TRUE(onStand->isVisible());
        EXPECT_TRUE(gearVisible());
        until(let + 42);
        expectHintHalfWay(carried <= P::kSlots ? Vec2{178, 200} : kOnMiddleStand, c.hintTo);
        press(c.from);
        EXPECT_EQ(e_->carried(), carried) << "picked again";
        release(c.from);
    }
}

// Only the finger that carries moves, drops or lets go: a second finger's moves and lift leave
// the glass where the first finger holds it, and a lost (cancelled) carrying finger lets go.
TEST_F(Level2, OnlyTheCarryingFingerMovesDropsOrLetsGo) {
    build();
    press(belt(0), 0);
    ASSERT_EQ(e_->carried(), 1);
    moveTo({300, 250}, 0);
    const Vec2 held = e_->glassUnit(0)->getPosition();
    press(slotTarget(0) - Vec2{0, 50}, 1);
    moveTo(slotTarget(0) - Vec2{0, 50}, 1);
    EXPECT_EQ(e_->carried(), 1) << "the second finger dropped it";
    expectNear(e_->glassUnit(0)->getPosition(), held);
    release(slotTarget(0) - Vec2{0, 50}, 1);
    EXPECT_EQ(e_->carried(), 1) << "the second finger let it go";
    send(engine::TouchPhase::Cancelled, {300, 250}, 0);
    EXPECT_EQ(e_->carried(), P::kNothing);
    EXPECT_TRUE(e_->beltGlass(0)->isVisible());
    EXPECT_TRUE(gearVisible());
}

// Switched on at frame S: every effect stopped, the line and the switch, the lit laser, a burst
// at it, the lights shown; pops at S + 60, 120, ... 300, right to left, the spot and flare jumping
// 120 (last 140) left, the beam growing by 12.2 (last 14); taps on the laser do nothing until the
// fifth. Switched off at T: touches off, the completion burst at T + 12 and the conclusion at T + 60.
// On a tall phone too.
TEST_F(Level2, TheLaserPopsTheBalloonsOneBySecondThenSwitchesOff) {
    struct Case { int w, h; bool tall; };
    for (const Case c : {Case{1024, 768, false}, Case{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        rebuild(c.w, c.h, c.tall);
        setUp();
        // Just left of the laser's box (845 to 1009) the tap misses it.
        const uint64_t missed = frame() + 1;
        press({840, 519});
        release({840, 519});
        EXPECT_TRUE(effectsFrom(missed).empty());
        EXPECT_EQ(e_->laserState(), P::kReady);
        press(kLaserTap);
        const uint64_t S = frame();
        release(kLaserTap);
        EXPECT_EQ(e_->laserState(), P::kPopping);
        const auto stops = trace_.ofType("sfx_stop_all");
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].f, S);
        EXPECT_EQ(effectsFrom(S).size(), 3u);
        EXPECT_EQ(effectFrame("it pops the balloon 1 by 1.ogg", S), S);
        EXPECT_EQ(effectFrame("laser on.ogg", S), S);
        EXPECT_EQ(effectFrame("particle 2.ogg", S), S + 1);
        EXPECT_EQ(e_->laser()->imageName(), "phase10_off_Laser_on-use.png");
        for (engine::Node* n : std::initializer_list<engine::Node*>{e_->beamBeforeLens(), e_->beamAfterLens(),
                                                                    e_->lightSpot(), e_->balloonFlare(), e_->lensFlare()})
            EXPECT_TRUE(n->isVisible()) << n->imageName();
        EXPECT_FALSE(e_->lensGlint()->isVisible());
        EXPECT_FALSE(e_->hint()->hand()->isVisible());
        const float shift = c.tall ? 44 : 0;
        const auto laserBurst = particles("pop.plist").back();
        EXPECT_NEAR(laserBurst.num("x"), 1009 * DesignCanvas::sx() + shift, 1e-2);
        EXPECT_NEAR(laserBurst.num("y"), 519 * DesignCanvas::sy(), 1e-2);
        until(S + 30);
        EXPECT_NEAR(e_->lightSpot()->getOpacity(), 127, 5) << "fading in from nothing over 1 s";

        std::vector<uint64_t> splats;
        for (int k = 0; k < 5; ++k) {
            const uint64_t at = S + 60 * uint64_t(k + 1);
            until(at - 1);
            EXPECT_TRUE(e_->balloonOnGlass(4 - k)->isVisible()) << "balloon " << 5 - k << " before its pop";
            // A tap on the laser while it pops does nothing.
            if (k < 4) {
                press(kLaserTap);
                release(kLaserTap);
                EXPECT_EQ(e_->laserState(), P::kPopping);
                until(at + 1);
            } else {
                until(at);
            }
            EXPECT_FALSE(e_->balloonOnGlass(4 - k)->isVisible()) << "balloon " << 5 - k;
            EXPECT_EQ(e_->balloonsLeft(), 3 - k);
            const float spotX = k < 4 ? 701.f - 120.f * float(k + 1) : 701.f - 120.f * 4 - 140.f;
            expectNear(design(e_->lightSpot()->getPosition()), {spotX, 470}, 0.01f);
            expectNear(design(e_->balloonFlare()->getPosition()), {spotX, 470}, 0.01f);
            EXPECT_EQ(e_->lightSpot()->isVisible(), k < 4);
            frames(40);
            EXPECT_NEAR(e_->beamAfterLens()->getPercentage(), 12.2f * float(std::min(k + 1, 4)) + (k == 4 ? 14 : 0), 1e-3);
        }
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == "balloon splatt.ogg") splats.push_back(e.f);
        EXPECT_EQ(splats, (std::vector<uint64_t>{S + 60, S + 120, S + 180, S + 240, S + 300}));
        const auto blasts = particles("Baloon_Blast.plist");
        ASSERT_EQ(blasts.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(blasts[std::size_t(k)].num("x"), (701 - 120 * k) * DesignCanvas::sx() + shift, 1e-2);
            EXPECT_NEAR(blasts[std::size_t(k)].num("y"), 520 * DesignCanvas::sy(), 1e-2);
        }
        EXPECT_EQ(e_->laserState(), P::kAllPopped);
        expectNear(e_->hint()->hand()->getPosition(), DesignCanvas::point(kLaserRest) - Vec2{0, 40});

        press(kLaserTap);
        const uint64_t T = frame();
        release(kLaserTap);
        EXPECT_EQ(effectFrame("laser on.ogg", S + 1), T);
        EXPECT_EQ(e_->laserState(), P::kSwitchedOff);
        EXPECT_FALSE(e_->isTouchEnabled());
        EXPECT_EQ(e_->laser()->imageName(), "phase10_on_Laser_on-use.png");
        for (engine::Node* n : std::initializer_list<engine::Node*>{e_->beamBeforeLens(), e_->beamAfterLens(),
                                                                    e_->lightSpot(), e_->balloonFlare(), e_->lensFlare()})
            EXPECT_FALSE(n->isVisible());
        EXPECT_FALSE(e_->hint()->hand()->isVisible());
        until(T + 59);
        EXPECT_FALSE(conclusionShown());
        EXPECT_EQ(effectFrame("particle 3.ogg", T), T + 12);
        until(T + 60);
        EXPECT_TRUE(conclusionShown());
        EXPECT_FALSE(e_->settings()->isVisible());
        const auto done = particles("Complete_Particle.plist");
        ASSERT_EQ(done.size(), 1u);
        EXPECT_NEAR(done[0].num("x"), 512 * DesignCanvas::sx() + shift, 1e-2);
        EXPECT_NEAR(done[0].num("y"), 768 * DesignCanvas::sy(), 1e-2);
    }
}

// The back key during the popping, or between the switch-off and the conclusion, leaves at once:
// no pop, burst or conclusion of the old scene runs later, even one due in the frame of the key.
TEST_F(Level2, BackKeyDuringThePoppingLeavesAtOnce) {
    struct Case { const char* when; bool switchOff; uint64_t after; };
    for (const Case c : {Case{"between two pops", false, 90}, Case{"in the frame of a pop", false, 120},
                         Case{"in the frame of the conclusion", true, 60}}) {
        SCOPED_TRACE(c.when);
        rebuild();
        setUp();
        press(kLaserTap);
        uint64_t from = frame();
        release(kLaserTap);
        if (c.switchOff) {
            until(from + 301);
            press(kLaserTap);
            from = frame();
            release(kLaserTap);
            ASSERT_EQ(e_->laserState(), P::kSwitchedOff);
        }
        until(from + c.after - 1);
        const std::size_t splatsBefore = effectCount("balloon splatt.ogg");
        engine::TouchDispatcher::instance().backKeyPressed();  // delivered in frame from + after
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        frames(400);
        EXPECT_EQ(effectCount("balloon splatt.ogg"), splatsBefore);
        EXPECT_TRUE(effectsFrom(from + c.after).empty());
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no conclusion";
    }
}
