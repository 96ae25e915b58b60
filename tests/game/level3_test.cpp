// Level 3, baking soda and vinegar, headless on the real artwork: the opening, the guards that
// keep the four tools in order, each step's effect and where it leads, the return, the two pours
// with their looping sounds, the shake gestures and their thresholds, the eight stages up to the
// completion and the photo, and the back key in the middle of it.
#include <algorithm>
#include <functional>
#include <string>

#include "Classes/experiments/phase3_balloon_Inflate.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

constexpr uint64_t kReturnFrames = 30;  // 0.5 s flight back
constexpr uint64_t kHintDelayFrames = 12;
constexpr uint64_t kStageFrames = 90;  // 1.5 s from a counted stroke to its stage
const Vec2 kBottleHome{489, 481};
const Vec2 kGrab{489, 400};  // on the bottle's lower part

class Level3 : public ExperimentFixture {
protected:
    phase3_balloon_Inflate* build() {
        e_ = start<phase3_balloon_Inflate>();
        frames(60);  // the panel has risen
        return e_;
    }
    // A fresh world (a second scene in one test).
    void rebuild(int w = 1024, int h = 768, bool tall = false) {
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(w, h);
        isIphone5 = tall;
        build();
    }
    std::vector<Tool*> steps() const { return {&e_->btnBottel, &e_->btnFilledBottel, &e_->btnPowder, &e_->btnBaloon}; }
    static Vec2 spotOf(const engine::Node* n) {
        return {n->getPositionX() / DesignCanvas::sx(), n->getPositionY() / DesignCanvas::sy()};
    }
    Vec2 targetOf(const Tool& t) const { return spotOf(e_->targetOf(t)); }
    // Picks `t` at its button and drags it, held by its anchor, onto its own target; returns the
    // frame of the drop. The finger is lifted in the next frame.
    uint64_t place(Tool& t) { return dragUntilPlaced(t, t.row->rest, targetOf(t), 20); }
    // Places the tools up to and including step `last` (0-3), each after the one before is done.
    void placeThrough(std::size_t last) {
        const uint64_t settle[] = {40, 150, 130, 40};  // the close, or the end of the pour
        for (std::size_t i = 0; i <= last; ++i) {
            place(*steps()[i]);
            frames(int(settle[i]));
        }
    }
    // The last pop burst, in design points, and its frame.
    std::pair<Vec2, uint64_t> lastBurst() const {
        const auto pops = trace_.ofType("particle");
        if (pops.empty()) return {{-1, -1}, 0};
        const auto& p = pops.back();
        return {{float(p.num("x") - e_->getPositionX()) / DesignCanvas::sx(), float(p.num("y")) / DesignCanvas::sy()}, p.f};
    }
    // Checks that `file` started looping in frame `f`; its effect id, or -1.
    double loopStartedAt(const std::string& file, uint64_t f) const {
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == file) {
                EXPECT_EQ(e.f, f) << file;
                EXPECT_TRUE(e.flag("loop")) << file;
                return e.num("id");
            }
        ADD_FAILURE() << file << " never started";
        return -1;
    }
    bool stopped(double id) const {
        for (const auto& e : trace_.ofType("sfx_stop"))
            if (e.num("id") == id) return true;
        return false;
    }
    // One stroke on the grabbed bottle: from `from`, `dx` design points left per move, `moves` moves.
    void stroke(Vec2 from, float dx, int moves) {
        Vec2 p = from;
        for (int i = 0; i < moves; ++i) {
            p.x -= dx;
            moveTo(p);
        }
    }
    // Grabs the bottle where it stands, strokes quickly to the left and lets go.
    void countedStroke() {
        const Vec2 at{spotOf(e_->bottle()).x, kGrab.y};
        press(at);
        stroke(at, 25, 4);
        release({at.x - 100, at.y});
    }
    bool popupShown() const {
        for (engine::Node* n : e_->getChildren())
            if (dynamic_cast<ConclusionPopup*>(n)) return true;
        return false;
    }

    phase3_balloon_Inflate* e_ = nullptr;
};

}  // namespace

// The panel rises with the stands; the tool sprites wait at the start point at z 25 with their
// anchors, the four targets at z 5, invisible, at their own spots; the apparatus layer holds its
// objects in their order and states; the lines follow each other and the first hint slides from
// 50 right of the bottle's button after 1 s.
TEST_F(Level3, OpensWithItsPanelTargetsApparatusLinesAndHint) {
    e_ = start<phase3_balloon_Inflate>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase3_balloon_Inflate");

    struct ToolCase { Tool* tool; float buttonScale; Vec2 anchor; Vec2 target; };
    const ToolCase tools[] = {
        {&e_->btnBottel, 1, {0.5f, 0}, {509, 304}},
        {&e_->btnFilledBottel, 1, {0.97f, 0.65f}, {701, 622}},
        {&e_->btnPowder, 0.8f, {1, 0.4f}, {598, 510}},
        {&e_->btnBaloon, 0.7f, {0.95f, 0.9f}, {508, 471}},
    };
    for (const ToolCase& c : tools) {
        SCOPED_TRACE(c.tool->row->buttonImage);
        expectNear(c.tool->menu->getPosition(), {c.tool->row->rest.x, -c.tool->row->rest.y});
        EXPECT_FLOAT_EQ(c.tool->button->getScaleX(), c.buttonScale);
        EXPECT_EQ(c.tool->sprite->getZOrder(), 25);
        EXPECT_TRUE(c.tool->sprite->isVisible());
        expectNear(c.tool->sprite->getPosition(), DesignCanvas::kStartPoint);
        expectNear(c.tool->sprite->getAnchorPoint(), c.anchor);
        engine::Sprite* target = e_->targetOf(*c.tool);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getZOrder(), 5);
        EXPECT_FALSE(target->isVisible());
        expectNear(target->getPosition(), c.target);
    }

    engine::Layer* app = e_->apparatus();
    EXPECT_EQ(app->getZOrder(), 3);
    struct Object { std::string image; Vec2 spot; bool visible; };
    const Object table[] = {
        {"Volcano_Powder.png", {649, 544}, false},
        {"Soda_Fall0.png", {519, 513}, true},
        {"water-animation-in-side-the-botttle-step-1.png", {502, 406}, false},
        {"water-animation-in-side-the-botttle-step-2.png", {502, 356}, false},
        {"vinegar-fall-step-0.png", {517, 515}, true},
        {"Left0.png", {318, 358}, false},
        {"Right0.png", {678, 358}, false},
        {"bottle-fill2.png", {489, 481}, true},
        {"Empty_Bottle.png", {489, 481}, false},
        {"Baloon_Anim1.png", {489, 481}, true},
    };
    ASSERT_EQ(app->getChildren().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        engine::Node* n = app->getChildren()[i];
        SCOPED_TRACE(table[i].image);
        EXPECT_EQ(n->imageName(), table[i].image);
        expectNear(n->getPosition(), table[i].spot);
        EXPECT_EQ(n->isVisible(), table[i].visible);
    }
    expectNear(e_->sodaCup()->getAnchorPoint(), {1, 0.4f});
    EXPECT_FLOAT_EQ(e_->liquidBar()->getPercentage(), 0);
    expectNear(e_->liquidBar()->getMidpoint(), {0.5f, 0});
    expectNear(e_->liquidBar()->getBarChangeRate(), {0, 1});
    EXPECT_FLOAT_EQ(e_->balloon()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(e_->balloon()->getScaleY(), 0);
    engine::Sprite* foam = e_->shake().foam;
    ASSERT_EQ(foam->getParent(), e_->bottle());
    EXPECT_EQ(foam->getOpacity(), 0);
    expectNear(foam->getPosition(), {220 / 1.7f, 372 / 6.0f});

    EXPECT_EQ(effectFrame("let's do an experiment.ogg"), 0u);
    frames(60);
    for (Tool* t : steps()) expectNear(t->menu->getPosition(), t->row->rest);
    until(90);  // 1 s of delay, then half of the 1 s slide
    expectHintHalfWay({197, 213}, {509, 304});
    until(100);
    EXPECT_EQ(effectFrame("take an empty bottle.ogg"), 96u);  // after 1.59 s
}

// Each tool waits for the one before it: a button out of turn stays silent and changes nothing;
// the empty bottle answers until it is parked.
TEST_F(Level3, GuardsHoldEveryToolUntilTheOneBeforeIsPlaced) {
    build();
    const auto tools = steps();
    for (std::size_t k = 0; k < tools.size(); ++k) {
        for (std::size_t j = k + 1; j < tools.size(); ++j) {
            SCOPED_TRACE("step " + std::to_string(k + 1) + ", tool " + std::to_string(j + 1));
            const uint64_t f = frame() + 1;
            press(tools[j]->row->rest, 1);
            release(tools[j]->row->rest, 1);
            EXPECT_TRUE(effectsFrom(f).empty());
            for (Tool* t : tools) EXPECT_FALSE(t->picked);
            EXPECT_TRUE(tools[j]->menu->isVisible());
        }
        place(*tools[k]);
        frames(k == 1 || k == 2 ? 150 : 40);
    }
    expectNear(e_->btnBottel.menu->getPosition(), DesignCanvas::kParkPoint);
}

// Step 1: the bottle stands on the bench; the hidden sprite flies back, so the vinegar is offered
// 0.5 s after the drop.
TEST_F(Level3, TheBottleStandsAndTheVinegarIsOfferedHalfASecondLater) {
    build();
    Tool& t = e_->btnBottel;
    const uint64_t dropped = place(t);
    EXPECT_EQ(effectFrame("bottle close...with balloon popUp.ogg", dropped), dropped);
    EXPECT_EQ(effectFrame("Put vinegar in it.ogg", dropped), dropped);
    EXPECT_TRUE(e_->bottle()->isVisible());
    EXPECT_FALSE(t.sprite->isVisible());
    EXPECT_TRUE(t.placed);
    EXPECT_FALSE(t.picked);
    expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
    const auto [burst, at] = lastBurst();
    expectNear(burst, {509, 368}, 1e-3f);
    EXPECT_EQ(at, dropped + 1);

    until(dropped + kReturnFrames - 1);
    EXPECT_FALSE(e_->settings()->isVisible());
    EXPECT_FALSE(e_->btnFilledBottel.menu->isEnabled());
    until(dropped + kReturnFrames);
    EXPECT_TRUE(e_->settings()->isVisible());
    EXPECT_TRUE(e_->btnFilledBottel.menu->isEnabled());
    until(dropped + kReturnFrames + kHintDelayFrames + 30);
    expectHintHalfWay({399, 221}, {701, 622});
}

// Step 2, from the drop: the tilted bottle at its target, the stream at 0.5 s, the looping pour
// sound at 0.9 s, the bubbles at 0.8 s, the liquid at half at 2.3 s, when the pour ends: its sound
// stopped by its id, the next voice, a burst, the bottle and its button gone and the soda hinted.
// The buttons stay off until then, and lifting the finger changes nothing.
TEST_F(Level3, TheVinegarPoursForTwoPointThreeSeconds) {
    build();
    placeThrough(0);
    Tool& t = e_->btnFilledBottel;
    const uint64_t d = place(t);
    EXPECT_FALSE(t.picked);
    EXPECT_TRUE(t.placed);
    expectNear(t.sprite->getPosition(), {701, 622});
    EXPECT_EQ(t.sprite->imageName(), "Volcano_Bottel2.png");
    EXPECT_TRUE(t.sprite->isVisible());
    expectNear(lastBurst().first, {624, 604}, 1e-3f);
    EXPECT_FALSE(e_->settings()->isVisible());

    until(d + 30);
    EXPECT_EQ(e_->vinegarStream()->imageName(), "vinegar-fall-step-0.png");
    until(d + 31);
    EXPECT_EQ(e_->vinegarStream()->imageName(), "vinegar-fall-step-0.png") << "the first frame again, now running";
    until(d + 49);
    EXPECT_TRUE(e_->upperBubbling()->isVisible());
    EXPECT_TRUE(e_->lowerBubbling()->isVisible());
    EXPECT_EQ(e_->vinegarStream()->imageName(), "vinegar-fall-step-3.png");
    until(d + 54);
    const double pourId = loopStartedAt("vinegar pour in bottle.ogg", d + 54);
    until(d + 93);
    EXPECT_NEAR(e_->liquidBar()->getPercentage(), 25, 1);

    // Taps and a lifted finger while it pours do nothing.
    const uint64_t quiet = frame() + 1;
    for (Tool* other : {&e_->btnPowder, &e_->btnBaloon, &e_->btnFilledBottel}) {
        press(other->row->rest, 1);
        release(other->row->rest, 1);
    }
    EXPECT_TRUE(effectsFrom(quiet).empty());
    for (Tool* other : steps()) EXPECT_FALSE(other->picked);

    until(d + 137);
    EXPECT_FALSE(stopped(pourId));
    EXPECT_FALSE(e_->btnPowder.menu->isEnabled());
    until(d + 138);
    EXPECT_FLOAT_EQ(e_->liquidBar()->getPercentage(), 50);
    EXPECT_TRUE(stopped(pourId));
    EXPECT_EQ(effectFrame("Add some baking soda.ogg", d), d + 138);
    expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
    expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_TRUE(e_->btnPowder.menu->isEnabled());
    EXPECT_TRUE(e_->settings()->isVisible());
    frames(1);
    expectNear(lastBurst().first, {506, 350}, 1e-3f);
    until(d + 138 + kHintDelayFrames + 30);
    expectHintHalfWay({584, 205}, {598, 510});
    until(d + 200);
    EXPECT_EQ(e_->upperBubbling()->getOpacity(), 0) << "faded out from 1.8 s";
}

// Step 3, from the drop: the cup tips at the bottle, the liquid shows full at once, the bubbles
// fade in at 0.5 s, the looping soda sound runs from 0.9 s and the pour ends at 2.0 s.
TEST_F(Level3, TheSodaPoursForTwoSeconds) {
    build();
    placeThrough(1);
    Tool& t = e_->btnPowder;
    const uint64_t d = place(t);
    EXPECT_TRUE(t.placed);
    EXPECT_FALSE(t.picked);
    EXPECT_FALSE(t.sprite->isVisible());
    expectNear(t.sprite->getPosition(), {505, 474});
    EXPECT_TRUE(e_->sodaCup()->isVisible());
    EXPECT_EQ(e_->liquidBar()->imageName(), "bottle-fill-top-portion.png");
    EXPECT_FLOAT_EQ(e_->liquidBar()->getPercentage(), 100);
    frames(1);
    expectNear(lastBurst().first, {594, 564}, 1e-3f);

    until(d + 42);
    EXPECT_EQ(e_->upperBubbling()->getOpacity(), 255);
    until(d + 54);
    const double sodaId = loopStartedAt("baking soda.ogg", d + 54);
    until(d + 119);
    EXPECT_FALSE(stopped(sodaId));
    EXPECT_FALSE(e_->btnBaloon.menu->isEnabled());
    until(d + 120);
    EXPECT_TRUE(stopped(sodaId));
    EXPECT_EQ(effectFrame("Place the balloons.ogg", d), d + 120);
    EXPECT_FALSE(e_->sodaCup()->isVisible());
    EXPECT_TRUE(t.sprite->isVisible());
    expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
    expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_TRUE(e_->btnBaloon.menu->isEnabled());
    until(d + 120 + kHintDelayFrames + 30);
    expectHintHalfWay({779, 169}, {508, 471});
}

// Step 4: the balloon springs onto the neck, the arrows come up (the right one 0.2 s later), the
// shake line follows after 0.2 s, the shake opens at once and the buttons come back 0.5 s after
// the drop with no hint.
TEST_F(Level3, TheBalloonSpringsOntoTheNeckAndTheShakeOpens) {
    build();
    placeThrough(2);
    Tool& t = e_->btnBaloon;
    const uint64_t d = place(t);
    EXPECT_TRUE(e_->shake().enabled);
    EXPECT_FALSE(t.sprite->isVisible());
    EXPECT_EQ(effectFrame("bottle close...with balloon popUp.ogg", d), d);
    expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
    frames(1);
    expectNear(lastBurst().first, {508, 471}, 1e-3f);
    EXPECT_TRUE(e_->shake().leftArrow->isVisible());
    EXPECT_FALSE(e_->shake().rightArrow->isVisible());
    until(d + 6);
    EXPECT_NEAR(e_->balloon()->getScaleX(), 1.1f, 1e-3);
    until(d + 12);
    EXPECT_TRUE(e_->shake().rightArrow->isVisible());
    EXPECT_EQ(effectFrame("shake the bottle.ogg", d), d + 12);
    until(d + 18);
    EXPECT_FLOAT_EQ(e_->balloon()->getScaleX(), 1);
    until(d + kReturnFrames);
    EXPECT_TRUE(e_->settings()->isVisible());
    until(d + kReturnFrames + kHintDelayFrames + 30);
    EXPECT_FALSE(e_->hint()->hand()->isVisible()) << "no hint after the balloon";
}

// Released away from its target, a tool flies back to its pick-up point in 0.5 s and hides; then
// the buttons come back and the same tool's hint starts again towards its own target.
TEST_F(Level3, ReturnedToolFliesBackAndGetsTheSameHintAgain) {
    struct Case { std::size_t step; Vec2 pickUp; Vec2 hintFrom; };
    for (const Case c : {Case{0, {123, 173}, {197, 213}}, Case{1, {444, 219}, {399, 221}},
                         Case{2, {601, 181}, {584, 205}}, Case{3, {729, 195}, {779, 169}}}) {
        SCOPED_TRACE("step " + std::to_string(c.step + 1));
        rebuild();
        if (c.step > 0) placeThrough(c.step - 1);
        Tool& t = *steps()[c.step];
        const Vec2 target = targetOf(t);
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        expectNear(t.sprite->getPosition(), DesignCanvas::point(c.pickUp));
        slide(t.row->rest, {250, 550}, 8);
        ASSERT_FALSE(t.placed);
        release({250, 550});
        const uint64_t let = frame();
        EXPECT_FALSE(t.picked);
        until(let + kReturnFrames / 2);
        EXPECT_TRUE(t.sprite->isVisible());
        until(let + kReturnFrames);
        EXPECT_FALSE(t.sprite->isVisible());
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_TRUE(t.menu->isVisible());
        EXPECT_EQ(t.sprite->imageName(), t.row->carriedImage);
        until(let + kReturnFrames + kHintDelayFrames + 30);
        expectHintHalfWay(c.hintFrom, target);
        // And it can be picked again and placed.
        place(t);
        EXPECT_TRUE(t.placed);
    }
}

// The shake's gestures, each on a bottle just opened for shaking: where a touch grabs, how far
// a move must go left to count, and where the grabbed bottle may go.
TEST_F(Level3, ShakeGesturesAndTheirThresholds) {
    struct Case {
        const char* what;
        Vec2 down;
        std::vector<Vec2> moves;
        bool grabs;
        bool counts;
        float bottleX;  // where the bottle ends (design)
    };
    const Case cases[] = {
        {"a touch beside the bottle", {300, 400}, {{270, 400}, {240, 400}}, false, false, 489},
        {"a touch on the bottle above Y 520", {489, 540}, {{459, 540}, {429, 540}}, false, false, 489},
        {"a touch on the bottle just below Y 520", {489, 519}, {{469, 519}}, true, true, 469},
        {"19 points left in one move", {489, 400}, {{470, 400}}, true, true, 470},
        {"18 points left in one move", {489, 400}, {{471, 400}, {453, 400}, {435, 400}}, true, false, 435},
        {"a quick stroke to the right", {489, 400}, {{529, 400}, {569, 400}}, true, false, 569},
        {"far to the left", {489, 400}, {{460, 400}, {100, 400}}, true, true, 185},
        {"far to the right", {489, 400}, {{600, 400}, {950, 400}}, true, false, 789},
        {"up and down only", {489, 400}, {{489, 300}, {489, 100}, {489, 700}}, true, false, 489},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        placeThrough(3);
        const float y = e_->bottle()->getPositionY();
        press(c.down);
        EXPECT_EQ(e_->shake().grabbed, c.grabs);
        for (Vec2 m : c.moves) moveTo(m);
        EXPECT_EQ(e_->shake().stagePending, c.counts);
        EXPECT_NEAR(spotOf(e_->bottle()).x, c.bottleX, 1e-3);
        EXPECT_FLOAT_EQ(e_->bottle()->getPositionY(), y) << "only sideways";
        for (engine::Node* n : {static_cast<engine::Node*>(e_->liquidBar()), static_cast<engine::Node*>(e_->balloon())})
            EXPECT_NEAR(spotOf(n).x, c.bottleX, 1e-3) << "the liquid and the balloon go with it";
        release(c.moves.back());
        EXPECT_FALSE(e_->shake().grabbed);
        frames(int(kStageFrames));
        EXPECT_EQ(e_->shake().stage, c.counts ? 1 : 0);
        EXPECT_EQ(effectCount("bubbles in bottle.ogg"), c.counts ? 1u : 0u);
    }
}

// One stage at a time: a stroke while a stage waits neither adds a second nor restarts its 1.5 s,
// a new grab clears the flag but not the call, and lifting the finger cancels nothing.
TEST_F(Level3, AStageWaitingKeepsItsTimeAndIsNeverDoubled) {
    build();
    placeThrough(3);
    countedStroke();
    const uint64_t asked = frame() - 4;  // the first move of the stroke
    ASSERT_TRUE(e_->shake().stagePending);
    frames(20);
    press({spotOf(e_->bottle()).x, kGrab.y});  // a new grab clears the flag...
    EXPECT_FALSE(e_->shake().stagePending);
    stroke({spotOf(e_->bottle()).x, kGrab.y}, 25, 2);  // ...and a stroke asks again
    EXPECT_TRUE(e_->shake().stagePending);
    release({300, 400});
    until(asked + kStageFrames - 1);
    EXPECT_EQ(e_->shake().stage, 0);
    until(asked + kStageFrames);
    EXPECT_EQ(e_->shake().stage, 1) << "the first request's time";
    EXPECT_FALSE(e_->shake().stagePending);
    frames(int(kStageFrames));
    EXPECT_EQ(e_->shake().stage, 1) << "no second call";
    EXPECT_EQ(effectCount("bubbles in bottle.ogg"), 1u);
}

// Eight counted strokes: the balloon takes its seven pictures, the foam shows from the second
// stage and rises at each one, the arrows fade; the eighth stage turns touches off, the bottle,
// liquid and balloon glide home in 0.5 s, the completion burst follows 0.2 s after that, the photo
// 4.0 s after it, and the balloon keeps pulsing. On a tall phone too.
TEST_F(Level3, EightStrokesFillTheBalloonAndCompleteTheExperiment) {
    struct Case { int w, h; bool tall; };
    for (const Case c : {Case{1024, 768, false}, Case{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        rebuild(c.w, c.h, c.tall);
        EXPECT_FLOAT_EQ(e_->getPositionX(), c.tall ? 44 : 0);
        placeThrough(3);
        const float foamY = e_->shake().foam->getPositionY();
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE("stage " + std::to_string(k));
            countedStroke();
            frames(int(kStageFrames));
            EXPECT_EQ(e_->shake().stage, k);
            EXPECT_EQ(e_->balloon()->imageName(), "Baloon_Anim" + std::to_string(k) + ".png");
            if (k == 2) {
                frames(30);
                EXPECT_EQ(e_->shake().foam->getOpacity(), 255);
                EXPECT_EQ(e_->shake().leftArrow->getOpacity(), 0);
                EXPECT_EQ(e_->shake().rightArrow->getOpacity(), 0);
            }
        }
        frames(60);
        EXPECT_NEAR(e_->shake().foam->getPositionY(), foamY + 6 * 6 * DesignCanvas::sy(), 1e-3);
        EXPECT_EQ(effectCount("bubbles in bottle.ogg"), 7u);

        countedStroke();
        const uint64_t asked = frame() - 4;
        until(asked + kStageFrames);
        const uint64_t full = frame();
        EXPECT_EQ(e_->shake().stage, 8);
        EXPECT_FALSE(e_->shake().enabled);
        EXPECT_FALSE(e_->shake().grabbed);
        EXPECT_FALSE(e_->isTouchEnabled());
        EXPECT_EQ(effectCount("bubbles in bottle.ogg"), 7u) << "the eighth stage is silent";
        until(full + 30);
        for (engine::Node* n : {static_cast<engine::Node*>(e_->bottle()), static_cast<engine::Node*>(e_->liquidBar()),
                                static_cast<engine::Node*>(e_->balloon())})
            expectNear(spotOf(n), kBottleHome, 1e-3f);
        until(full + 30 + 12);
        EXPECT_EQ(effectFrame("particle 3.ogg", full), full + 30 + 12);
        const auto bursts = trace_.ofType("particle");
        ASSERT_FALSE(bursts.empty());
        EXPECT_EQ(bursts.back().str("file"), "Complete_Particle.plist");
        EXPECT_NEAR(bursts.back().num("x"), 512 * c.w / 1024.0 + (c.tall ? 44 : 0), 1e-2);
        EXPECT_NEAR(bursts.back().num("y"), 768 * c.h / 768.0, 1e-2);

        // Touches after the completion do nothing.
        press(kGrab);
        moveTo({300, 400});
        release({300, 400});
        expectNear(spotOf(e_->bottle()), kBottleHome, 1e-3f);
        until(full + 30 + 240 - 1);
        EXPECT_FALSE(popupShown());
        until(full + 30 + 240);
        EXPECT_TRUE(popupShown());
        EXPECT_FALSE(e_->settings()->isVisible());
        float smallest = 10, largest = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            smallest = std::min(smallest, e_->balloon()->getScaleX() / DesignCanvas::sx());
            largest = std::max(largest, e_->balloon()->getScaleX() / DesignCanvas::sx());
        }
        EXPECT_NEAR(smallest, 1, 0.01);
        EXPECT_NEAR(largest, 1.05, 0.01) << "the full balloon keeps pulsing";
    }
}

// The back key in the middle of a scripted sequence leaves at once: nothing of the old scene runs
// later (no pour end, no stage, no completion), and every effect is stopped.
TEST_F(Level3, BackKeyDuringAPourOrAStageLeavesAtOnce) {
    struct Case { const char* when; std::size_t placed; bool strokeFirst; uint64_t after; };
    for (const Case c : {Case{"while the vinegar pours", 0, false, 60}, Case{"while the soda pours", 1, false, 119},
                         Case{"while a stage waits", 3, true, 89}}) {
        SCOPED_TRACE(c.when);
        rebuild();
        placeThrough(c.placed);
        uint64_t from = 0;
        if (c.strokeFirst) {
            countedStroke();
            from = frame() - 4;
        } else {
            from = place(*steps()[c.placed + 1]);
        }
        until(from + c.after - 1);
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        const uint64_t left = frame();
        frames(400);
        for (const char* f : {"Add some baking soda.ogg", "Place the balloons.ogg", "bubbles in bottle.ogg",
                              "particle 3.ogg"})
            EXPECT_FALSE(effectFrame(f, left).has_value()) << f;
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        }));
    }
}
