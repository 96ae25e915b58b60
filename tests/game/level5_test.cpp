// Level 5, the balloon that flies, headless on the real artwork: the opening, the guards that keep
// the seven tools in order, the four pours on their timetables, the returns to the fixed pick-up
// points, the caustic soda button moved onto the layer, the shake's thresholds and its eighth
// stage, the rubber band, the flight's grab, carry band and drop zones, the completion and photo,
// spoken lines that never talk over each other, and the back key during a pour and a rise.
#include <algorithm>
#include <functional>
#include <string>

#include "Classes/experiments/phase5_Flying_balloon.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

constexpr int kSecond = 60;

class Level5 : public ExperimentFixture {
protected:
    phase5_Flying_balloon* build() {
        e_ = start<phase5_Flying_balloon>();
        frames(kSecond + 1);  // the first panel has risen and Set_Order has run
        return e_;
    }
    std::vector<Tool*> steps() const {
        return {&e_->btnBottel, &e_->btnPowder, &e_->btnCausticSoda, &e_->btnFilledBottel,
                &e_->btnWaterJug, &e_->btnBaloon, &e_->btnRubberBand};
    }
    // Where each tool's target is, in design points.
    static Vec2 spotOf(const engine::Node* n) {
        const Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
        return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
    }
    // Picks `t` at its button and drags it to its target until it lands; returns the frame of
    // the drop. The finger is lifted in the next frame.
    uint64_t place(Tool& t) { return dragUntilPlaced(t, t.row->rest, fingerFor(t, spotOf(t.target))); }
    // Steps 1 to n (1-based) placed, each waited out until the buttons are back.
    void placeThrough(int n) {
        const int settle[] = {40, 130, 120, 110, 230, 25, 10};  // frames after each drop
        for (int i = 0; i < n; ++i) {
            const uint64_t d = place(*steps()[std::size_t(i)]);
            until(d + uint64_t(settle[i]));
        }
    }
    // The finger holds the bottle low down and makes one quick stroke to the left.
    void stroke() {
        moveTo({520, 400}, 1);
        moveTo({480, 400}, 1);
    }
    // After the balloon: eight counted strokes, each after the stage before has run.
    void shakeUntilFull() {
        press({489, 400}, 1);
        ASSERT_TRUE(e_->shake().grabbed);
        for (int k = 0; k < 8; ++k) {
            stroke();
            frames(92);
        }
        release({480, 400}, 1);
    }
    bool popupOpen() const {
        for (engine::Node* n : e_->getChildren())
            if (dynamic_cast<ConclusionPopup*>(n)) return true;
        return false;
    }
    std::vector<engine::TraceEvent> popsFrom(uint64_t since) const {
        std::vector<engine::TraceEvent> out;
        for (const auto& p : trace_.ofType("particle"))
            if (p.f >= since && p.str("file") == "pop.plist") out.push_back(p);
        return out;
    }
    static void expectPopAt(const engine::TraceEvent& p, Vec2 spot) {
        EXPECT_NEAR(p.num("x") / DesignCanvas::sx(), spot.x, 0.01);
        EXPECT_NEAR(p.num("y") / DesignCanvas::sy(), spot.y, 0.01);
    }
    void expectHintSliding(Vec2 from, Vec2 to) {
        auto* hand = e_->hint()->hand();
        EXPECT_TRUE(hand->isVisible());
        // Somewhere on the segment from `from` to `to`, not yet at its end.
        const Vec2 p = {hand->getPositionX() / DesignCanvas::sx(), hand->getPositionY() / DesignCanvas::sy()};
        const Vec2 d = to - from, q = p - from;
        const float along = (q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y);
        EXPECT_GT(along, 0.05f);
        EXPECT_LT(along, 0.95f);
        EXPECT_NEAR(q.x * d.y - q.y * d.x, 0, 0.02f * (d.x * d.x + d.y * d.y)) << "off the line";
    }

    phase5_Flying_balloon* e_ = nullptr;
};

}  // namespace

// The panel, the targets, the tool sprites and the apparatus as the scene opens; the first hint
// after 2 s and the two opening lines.
TEST_F(Level5, OpensWithItsPanelTargetsAndLines) {
    e_ = start<phase5_Flying_balloon>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "phase5_Flying_balloon");
    EXPECT_EQ(effectFrame("let's learn a new amazing experiment.ogg"), 0u);
    struct Row { Tool* tool; Vec2 target; float targetScale; Vec2 anchor; int z; bool parked; };
    const float m = DesignCanvas::meanScale();
    const Row rows[] = {
        {&e_->btnBottel, {509, 304}, 1, {0.5f, 0}, 25, false},
        {&e_->btnPowder, {598, 510}, 1, {1, 0.4f}, 25, false},
        {&e_->btnCausticSoda, {681, 501}, 1, {0.9f, 0.4f}, 25, false},
        {&e_->btnFilledBottel, {684, 490}, m, {0.9f, 0.4f}, 25, false},
        {&e_->btnWaterJug, {588, 480}, m, {0.5f, 0.1f}, 14, true},
        {&e_->btnBaloon, {508, 471}, 1, {0.95f, 0.9f}, 25, false},
        {&e_->btnRubberBand, {508, 471}, 1, {0.5f, 0.5f}, 14, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool->row->buttonImage);
        expectNear(r.tool->menu->getPosition(), {r.tool->row->rest.x, -r.tool->row->rest.y});
        expectNear(spotOf(r.tool->target), r.target);
        EXPECT_FALSE(r.tool->target->isVisible());
        EXPECT_EQ(r.tool->target->getZOrder(), 5);
        EXPECT_FLOAT_EQ(r.tool->target->getScaleX(), r.targetScale);
        EXPECT_EQ(r.tool->sprite->getZOrder(), r.z);
        expectNear(r.tool->sprite->getAnchorPoint(), r.anchor);
        expectNear(r.tool->sprite->getPosition(), r.parked ? DesignCanvas::kParkPoint : Vec2{-10000, 10000});
    }
    EXPECT_EQ(e_->btnBaloon.target, e_->btnRubberBand.target);
    EXPECT_EQ(e_->apparatus()->getZOrder(), 3);
    EXPECT_FALSE(e_->bottle()->isVisible());
    EXPECT_FALSE(e_->sodaCup()->isVisible());
    EXPECT_FALSE(e_->causticAtBottle()->isVisible());
    for (engine::Sprite* s : {e_->sodaStream(), e_->waterStream(), e_->aluminiumStream()}) EXPECT_TRUE(s->isVisible());
    for (engine::Sprite* s : {e_->sodaLayer(), e_->causticLayer(), e_->aluminiumLayer(), e_->liquid()})
        EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_FLOAT_EQ(e_->balloon()->getScaleX(), 0);

    frames(kSecond + 1);
    for (Tool* t : {&e_->btnBottel, &e_->btnPowder, &e_->btnCausticSoda, &e_->btnFilledBottel, &e_->btnWaterJug})
        expectNear(spotOf(t->menu), t->row->rest);
    for (Tool* t : {&e_->btnBaloon, &e_->btnRubberBand})
        expectNear(t->menu->getPosition(), {t->row->rest.x, -t->row->rest.y});

    until(2 * kSecond - 2);
    EXPECT_FALSE(e_->hint()->hand()->isVisible()) << "the first hint waits 2 s";
    until(2 * kSecond + 30);
    expectHintSliding({197, 213}, {509, 304});
    EXPECT_EQ(effectFrame("take an empty bottle.ogg"), 142u);  // 2.36 s
}

// 1 s after building the caustic soda button stands on the layer at z 4 instead of the bench,
// and keeps being disabled, enabled, hidden and parked like the others.
TEST_F(Level5, TheCausticSodaButtonMovesOntoTheLayer) {
    e_ = start<phase5_Flying_balloon>();
    MenuTouchDown* before = e_->btnCausticSoda.menu;
    EXPECT_EQ(before->getParent(), static_cast<engine::Node*>(e_->bench()));
    frames(kSecond + 1);
    MenuTouchDown* after = e_->btnCausticSoda.menu;
    EXPECT_EQ(after->getParent(), static_cast<engine::Node*>(e_));
    EXPECT_EQ(after->getZOrder(), 4);
    expectNear(after->getPosition(), DesignCanvas::point(534, 220));

    placeThrough(1);
    press(e_->btnPowder.row->rest);
    EXPECT_FALSE(after->isEnabled()) << "BTN_Disble reaches the new button";
    release(e_->btnPowder.row->rest);
    frames(35);
    EXPECT_TRUE(after->isEnabled());
    const uint64_t d = place(e_->btnPowder);
    until(d + 125);
    press({534, 220});
    EXPECT_TRUE(e_->btnCausticSoda.picked) << "the new button picks the caustic soda";
    EXPECT_FALSE(after->isVisible());
    const uint64_t c = frame();
    slide({534, 220}, fingerFor(e_->btnCausticSoda, {681, 501}), 20, [&] { return e_->btnCausticSoda.placed; });
    ASSERT_TRUE(e_->btnCausticSoda.placed);
    release({681, 501});
    until(c + 130);
    expectNear(after->getPosition(), DesignCanvas::kParkPoint);
}

// A tool touched before its turn stays silent and changes nothing, at every step; the balloon
// and rubber band (below the window until their turn) answer only after the baking soda and the
// balloon.
TEST_F(Level5, GuardsHoldEveryToolUntilItsTurn) {
    build();
    const auto tools = steps();
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(tools[k]->row->buttonImage);
        for (std::size_t j = k + 1; j < 5; ++j) {
            const uint64_t f = frame() + 1;
            press(tools[j]->row->rest, 1);
            release(tools[j]->row->rest, 1);
            EXPECT_TRUE(effectsFrom(f).empty()) << "step " << k + 1 << ": tool " << j + 1 << " answered";
            for (Tool* t : tools) EXPECT_FALSE(t->picked);
        }
        e_->btnRubberBandAction();
        EXPECT_FALSE(e_->btnRubberBand.picked);
        if (k == 0) {
            e_->btnBaloonAction();
            EXPECT_FALSE(e_->btnBaloon.picked) << "no balloon before the baking soda";
        }
        const uint64_t d = place(*tools[k]);
        until(d + uint64_t(std::array<int, 5>{40, 130, 120, 110, 230}[k]));
        EXPECT_TRUE(tools[k]->placed);
    }
    e_->btnRubberBandAction();
    EXPECT_FALSE(e_->btnRubberBand.picked) << "no rubber band before the balloon";
}

// Frame of a moment `seconds` after a drop seen at frame `d` (what the drop starts runs from the
// frame of the drop on).
static uint64_t at(uint64_t d, double seconds) { return d + uint64_t(std::lround(seconds * kSecond)); }

// The three powders: each drop starts its stream, its sound and its layer on its own
// timetable; the pour's end stops the sound, parks the tool, gives the buttons back, speaks the
// next line and hints at the next target.
TEST_F(Level5, EachPowderPoursOnItsTimetable) {
    build();
    // Each line here comes at its own time: nothing is still being spoken when it is due.
    until(4 * kSecond);
    placeThrough(1);
    frames(3 * kSecond);
    struct Pour {
        Tool* tool;
        engine::Sprite* stream;
        const char* firstFrame;  // the stream's picture once it starts (0.5 s)
        const char* sound;
        double done;             // seconds from the drop
        Vec2 dropBurst, doneBurst;
        engine::Sprite* powderLayer;
        double layerFade;
        const char* voice;
        Tool* next;
        Vec2 nextTarget;
    };
    const Pour pours[] = {
        {&e_->btnPowder, e_->sodaStream(), "Soda_Fall0.png", "baking soda.ogg", 2.0, {598, 510}, {506, 350},
         e_->sodaLayer(), 0.8, "add costic soda to it.ogg", &e_->btnCausticSoda, {681, 501}},
        {&e_->btnCausticSoda, e_->sodaStream(), "Soda_Fall0.png", "baking soda.ogg", 1.8, {609, 520}, {506, 350},
         e_->causticLayer(), 0.5, "add some alluminium powder.ogg", &e_->btnFilledBottel, {684, 490}},
        {&e_->btnFilledBottel, e_->aluminiumStream(), "phase5_aluminumpowder0.png", "aluminum powder.ogg", 1.6,
         {618, 504}, {508, 337}, e_->aluminiumLayer(), 0.5, "now add some water.ogg", &e_->btnWaterJug, {588, 480}},
    };
    for (const Pour& p : pours) {
        Tool& t = *p.tool;
        SCOPED_TRACE(t.row->buttonImage);
        const uint64_t d = place(t);
        const auto pops = popsFrom(d);
        ASSERT_FALSE(pops.empty());
        expectPopAt(pops.front(), p.dropBurst);
        EXPECT_FALSE(t.picked);
        if (&t == &e_->btnFilledBottel) {
            EXPECT_TRUE(t.sprite->isVisible()) << "the scoop stays where it pours";
            expectNear(t.sprite->getPosition(), DesignCanvas::point(684, 490));
        } else {
            EXPECT_FALSE(t.sprite->isVisible());
        }
        if (&t == &e_->btnPowder) { EXPECT_TRUE(e_->sodaCup()->isVisible()); }
        if (&t == &e_->btnCausticSoda) { EXPECT_TRUE(e_->causticAtBottle()->isVisible()); }
        const std::string format = std::string(p.firstFrame).substr(0, std::string(p.firstFrame).size() - 5);
        until(at(d, 0.5) - 1);
        EXPECT_EQ(p.stream->imageName(), p.firstFrame);
        until(at(d, 0.85));
        EXPECT_EQ(p.stream->imageName(), format + "3.png") << "the stream's frames 0..3, 0.1 s each";
        until(at(d, 0.8 + p.layerFade));
        EXPECT_EQ(effectFrame(p.sound, d), at(d, 0.9));
        EXPECT_EQ(p.powderLayer->getOpacity(), 255);
        EXPECT_FALSE(e_->settings()->isVisible()) << "the buttons stay off while it pours";
        until(at(d, p.done) - 1);
        EXPECT_FALSE(e_->settings()->isVisible());
        until(at(d, p.done));
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_EQ(p.stream->imageName(), p.firstFrame);
        EXPECT_EQ(effectFrame(p.voice, d), at(d, p.done));
        const auto stops = trace_.ofType("sfx_stop");
        ASSERT_FALSE(stops.empty());
        EXPECT_EQ(stops.back().f, at(d, p.done)) << "the pour sound stops with the pour";
        frames(1);  // a burst without delay comes in the next frame
        const auto done = popsFrom(at(d, p.done));
        ASSERT_FALSE(done.empty());
        expectPopAt(done.front(), p.doneBurst);
        expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        EXPECT_FALSE(e_->sodaCup()->isVisible());
        EXPECT_FALSE(e_->causticAtBottle()->isVisible());
        until(at(d, p.done + 0.2 + 0.5));
        expectHintSliding(p.next->row->rest + Vec2{50, 0}, p.nextTarget);
        frames(10);
    }
}

// The water: the jug pours at its target with no burst until the end, the liquid fills in two
// frames, the powder layers fade; the jug is back at 2.8 s and the fourth stand brings up the
// balloon, hinted after 1 s.
TEST_F(Level5, TheWaterFillsTheBottleAndBringsUpTheBalloon) {
    build();
    placeThrough(4);
    frames(2 * kSecond);  // the lines of the steps before have been spoken
    const uint64_t d = place(e_->btnWaterJug);
    expectNear(e_->btnWaterJug.sprite->getPosition(), DesignCanvas::point(588, 480));
    EXPECT_TRUE(popsFrom(d).empty());
    until(at(d, 0.5));
    EXPECT_EQ(effectFrame("water pour in balloon.ogg", d), at(d, 0.4));
    EXPECT_EQ(e_->liquid()->getOpacity(), 255);
    EXPECT_EQ(e_->liquid()->imageName(), "bottle-fill2.png");
    until(at(d, 0.95));
    EXPECT_EQ(e_->liquid()->imageName(), "bottle-fill-top-portion.png");
    until(at(d, 1.0));
    for (engine::Sprite* s : {e_->sodaLayer(), e_->causticLayer(), e_->aluminiumLayer()}) EXPECT_EQ(s->getOpacity(), 0);
    until(at(d, 2.3));
    EXPECT_EQ(effectFrame("Place the balloons.ogg", d), at(d, 2.3));
    EXPECT_EQ(e_->waterStream()->imageName(), "phase5_water0.png");
    until(at(d, 2.4) + 1);
    const auto pops = popsFrom(d);
    ASSERT_EQ(pops.size(), 1u);
    expectPopAt(pops.front(), {509, 353});
    EXPECT_FALSE(e_->settings()->isVisible());
    until(at(d, 2.8));
    EXPECT_TRUE(e_->settings()->isVisible());
    EXPECT_FALSE(e_->btnWaterJug.sprite->isVisible());
    expectNear(e_->btnWaterJug.menu->getPosition(), DesignCanvas::kParkPoint);
    auto* stand = e_->bench()->Tools_Stand[3];
    expectNear(stand->getPosition(), DesignCanvas::point(729, -161));
    until(at(d, 2.8 + 1.0));
    expectNear(stand->getPosition(), DesignCanvas::point(729, 161));
    expectNear(e_->btnBaloon.menu->getPosition(), DesignCanvas::point(729, 169));
    for (int i : {0, 1, 2, 4}) expectNear(e_->bench()->Tools_Stand[std::size_t(i)]->getPosition(),
                                          DesignCanvas::point(Playareasetup::kToolStandSpots[std::size_t(i)]));
    until(at(d, 2.8 + 1.0 + 0.5));
    expectHintSliding({729, 169}, {508, 471});
}

// Released away from its target, a tool flies back in 0.5 s to its pick-up point (the jug to
// its button), hides, and the same hint starts again from 50 right of its button.
TEST_F(Level5, ReleasedToolsFlyBackAndTheHintStartsAgain) {
    build();
    struct Case { int placedBefore; Tool* tool; Vec2 back; Vec2 hintFrom; Vec2 away; };
    const Case cases[] = {
        {0, &e_->btnBottel, {123, 173}, {197, 213}, {200, 600}},
        {1, &e_->btnPowder, {357, 181}, {385, 205}, {200, 600}},
        {2, &e_->btnCausticSoda, {548, 186}, {584, 220}, {200, 600}},
        {3, &e_->btnFilledBottel, {755, 211}, {786, 220}, {200, 600}},
        {4, &e_->btnWaterJug, {949, 222}, {999, 222}, {900, 650}},
    };
    int placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool->row->buttonImage);
        while (placed < c.placedBefore) {
            const uint64_t d = place(*steps()[std::size_t(placed)]);
            until(d + uint64_t(std::array<int, 4>{40, 130, 120, 110}[std::size_t(placed)]));
            ++placed;
        }
        Tool& t = *c.tool;
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        expectNear(t.sprite->getPosition(), DesignCanvas::point(c.back));
        slide(t.row->rest, c.away, 10);
        ASSERT_FALSE(t.placed);
        release(c.away);
        const uint64_t let = frame();
        EXPECT_FALSE(t.picked);
        until(let + 15);
        EXPECT_TRUE(t.sprite->isVisible()) << "still flying back";
        until(let + 30);
        EXPECT_FALSE(t.sprite->isVisible());
        EXPECT_TRUE(e_->settings()->isVisible());
        EXPECT_TRUE(t.menu->isVisible());
        until(let + 30 + 12 + 30);
        expectHintSliding(c.hintFrom, spotOf(t.target));
    }
}

// The balloon springs onto the bottle and the shake opens; what grabs the bottle and which
// strokes count: only a touch-down on its lower part, and only a quick stroke to the left while
// no stage is waiting. A stage comes 1.5 s after its stroke, even if the finger lifts.
TEST_F(Level5, TheShakeCountsOnlyQuickLeftStrokesOnTheHeldBottle) {
    build();
    placeThrough(5);
    frames(kSecond);  // "Place the balloons.ogg" has been spoken
    const uint64_t d = place(e_->btnBaloon);
    EXPECT_TRUE(e_->shake().enabled);
    EXPECT_EQ(effectFrame("bottle close...with balloon popUp.ogg", d), d);
    until(at(d, 0.1));
    EXPECT_NEAR(e_->balloon()->getScaleX(), 1.1f, 1e-4);
    until(at(d, 0.3));
    EXPECT_NEAR(e_->balloon()->getScaleX(), 1.0f, 1e-4);
    EXPECT_EQ(effectFrame("shake the bottle.ogg", d), at(d, 0.2));
    EXPECT_TRUE(e_->shake().leftArrow->isVisible());
    EXPECT_TRUE(e_->shake().rightArrow->isVisible());
    until(at(d, 0.6));

    struct Grab { const char* what; Vec2 at; bool grabs; };
    for (const Grab g : {Grab{"beside the bottle", {300, 400}, false}, Grab{"on the bottle above Y 520", {489, 560}, false},
                         Grab{"on the bottle below Y 520", {489, 400}, true}}) {
        SCOPED_TRACE(g.what);
        press(g.at, 1);
        EXPECT_EQ(e_->shake().grabbed, g.grabs);
        release(g.at, 1);
        EXPECT_FALSE(e_->shake().grabbed);
    }

    // Each case: a grab and moves, of which only the second can count; how many stages ran 1.5 s
    // after it.
    struct Case { const char* what; std::vector<float> xs; bool liftAfter; int stages; };
    const Case cases[] = {
        {"18 points left between two moves", {489, 471}, false, 0},
        {"19 points left", {489, 470}, false, 1},
        {"quick strokes to the right", {495, 520}, false, 0},
        {"two quick strokes while the first waits", {500, 470, 500, 470}, false, 1},
        {"a stroke, then the finger lifts", {500, 470}, true, 1},
    };
    int stage = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press({489, 400}, 1);
        ASSERT_TRUE(e_->shake().grabbed);
        uint64_t second = 0;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            moveTo({c.xs[i], 400}, 1);
            if (i == 1) second = frame();
        }
        if (c.liftAfter) release({c.xs.back(), 400}, 1);
        until(second + 89);
        EXPECT_EQ(e_->shake().stage, stage) << "not before 1.5 s";
        until(second + 90);
        stage += c.stages;
        EXPECT_EQ(e_->shake().stage, stage);
        if (!c.liftAfter) release({c.xs.back(), 400}, 1);
    }
    // The bottle is held sideways only, between X 185 and 789, carrying the liquid and the balloon.
    press({489, 400}, 1);
    struct Hold { float fingerX, fingerY, bottleX; };
    for (const Hold h : {Hold{300, 300, 300}, Hold{100, 420, 185}, Hold{900, 380, 789}}) {
        moveTo({h.fingerX, h.fingerY}, 1);
        for (engine::Node* n : {static_cast<engine::Node*>(e_->bottle()), static_cast<engine::Node*>(e_->liquid()),
                                static_cast<engine::Node*>(e_->balloon())})
            expectNear(n->getPosition(), DesignCanvas::point(h.bottleX, 481), 0.01f);
    }
    release({900, 380}, 1);
}

// Eight counted strokes: the balloon grows through its pictures, the foam shows from the second
// stage; the eighth turns touches off while the bottle glides back and the balloon pulses twice,
// then the second stand brings up the rubber band with its line and hint.
TEST_F(Level5, TheEighthStageLeadsToTheRubberBand) {
    build();
    placeThrough(6);
    press({489, 400}, 1);
    moveTo({560, 400}, 1);  // the bottle held right of the middle (a move to the right counts nothing)
    std::vector<std::string> pictures;
    uint64_t eighth = 0;
    for (int k = 0; k < 8; ++k) {
        moveTo({590, 400}, 1);
        moveTo({560, 400}, 1);
        const uint64_t s = frame();
        frames(91);
        EXPECT_EQ(e_->shake().stage, k + 1);
        if (k < 7) {
            const auto bubbles = effectFrame("bubbles in bottle.ogg", s);
            ASSERT_TRUE(bubbles.has_value()) << "stage " << k + 1;
            EXPECT_EQ(*bubbles, s + 90) << "stage " << k + 1 << " 1.5 s after its stroke";
            pictures.push_back(e_->balloon()->imageName());
        } else {
            eighth = s + 90;
        }
        if (k == 1) {
            frames(35);
            EXPECT_EQ(e_->shake().foam->getOpacity(), 255);
            EXPECT_EQ(e_->shake().leftArrow->getOpacity(), 0);
        }
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"Baloon_Anim1.png", "Baloon_Anim2.png", "Baloon_Anim3.png",
                                                  "Baloon_Anim4.png", "Baloon_Anim5.png", "Baloon_Anim6.png",
                                                  "Baloon_Anim7.png"}));
    EXPECT_EQ(effectCount("bubbles in bottle.ogg"), 7u);
    EXPECT_FALSE(e_->isTouchEnabled());
    EXPECT_FALSE(e_->shake().grabbed);
    EXPECT_FALSE(e_->shake().enabled);
    until(eighth + 30);
    for (engine::Node* n : {static_cast<engine::Node*>(e_->bottle()), static_cast<engine::Node*>(e_->liquid()),
                            static_cast<engine::Node*>(e_->balloon())})
        expectNear(n->getPosition(), DesignCanvas::point(489, 481), 0.01f);
    until(eighth + 118);
    EXPECT_FALSE(e_->isTouchEnabled()) << "off for the two pulses (2 s)";
    release({560, 400}, 1);
    until(eighth + 121);
    EXPECT_TRUE(e_->isTouchEnabled());
    EXPECT_NEAR(e_->balloon()->getScaleX(), 1.0f, 1e-4);
    const auto tie = effectFrame("take a rubber band and tie to the balloon.ogg", eighth);
    ASSERT_TRUE(tie.has_value());
    EXPECT_NEAR(double(*tie), double(eighth + 120), 1.0);
    auto* stand = e_->bench()->Tools_Stand[1];
    EXPECT_LT(stand->getPositionY(), 0);
    until(*tie + kSecond);
    expectNear(stand->getPosition(), DesignCanvas::point(331, 161));
    expectNear(e_->btnRubberBand.menu->getPosition(), DesignCanvas::point(335, 170));
    until(*tie + kSecond + 30);
    expectHintSliding({415, 170}, {508, 471});
}

namespace {

// Up to the flying balloon: every step, the shake, the rubber band tied; returns the frame of the
// tie.
class Level5Flight : public Level5 {
protected:
    uint64_t tieBand() {
        build();
        placeThrough(6);
        shakeUntilFull();
        frames(3 * kSecond + 10);  // two pulses, then the rubber band rises
        return place(e_->btnRubberBand);
    }
    Vec2 balloonAt() const {
        const Vec2 p = e_->flyingBalloon()->getPosition();
        return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
    }
};

}  // namespace

// Tied, the apparatus gives way to the flying balloon: it rises 150 in 1 s swaying, the hand
// shows the first drop zone, and "bring down" follows 1 s later (or when the line before ends).
TEST_F(Level5Flight, TheTiedBalloonFliesUp) {
    const uint64_t tied = tieBand();
    EXPECT_EQ(effectFrame("balloon last pik drag.ogg", tied), tied);
    const auto pops = popsFrom(tied);
    ASSERT_FALSE(pops.empty());
    expectPopAt(pops.front(), {508, 471});
    expectNear(e_->btnRubberBand.menu->getPosition(), DesignCanvas::kParkPoint);
    EXPECT_EQ(e_->apparatus()->getChildrenCount(), 0u);
    ASSERT_NE(e_->flyingBalloon(), nullptr);
    EXPECT_EQ(e_->flyingBalloon()->getParent(), static_cast<engine::Node*>(e_));
    expectNear(e_->flyingBalloon()->getAnchorPoint(), {0.5f, 0.1f});
    EXPECT_EQ(e_->flightState(), phase5_Flying_balloon::kFloating);
    until(at(tied, 1.0));
    expectNear(balloonAt(), {514, 643}, 0.01f);
    until(at(tied, 1.0) + 1);
    EXPECT_NEAR(e_->flyingBalloon()->getRotation(), -5, 0.2f) << "the sway: to -5 in 1 s, 10 in 2 s, 5 in 1 s";
    until(at(tied, 1.5));
    expectHintSliding({514, 623}, {719, 332});
    until(at(tied, 3.0));
    EXPECT_NEAR(e_->flyingBalloon()->getRotation(), 10, 0.01f);
    const auto tieLine = effectFrame("take a rubber band and tie to the balloon.ogg");
    ASSERT_TRUE(tieLine.has_value());
    const uint64_t want = std::max(at(tied, 1.0), *tieLine + uint64_t(3.2 * kSecond));
    until(std::max(want, frame()) + 1);
    EXPECT_EQ(effectFrame("bring down the balloon.ogg", tied), want);
}

// The flight: the balloon is grabbed only on its box; held, it follows the finger only between
// design Y 260 and 660; let go it stays; each drop zone is a rectangle the finger reaches, the
// second only after the first rise. The second drop turns touches off; the completion burst
// comes 5.2 s later and the photo 8.0 s after the drop.
TEST_F(Level5Flight, BringingTheBalloonDownTwiceCompletesTheExperiment) {
    const uint64_t tied = tieBand();
    until(at(tied, 1.2));
    using S = phase5_Flying_balloon;
    // Each touch: down, moves, the state and the balloon then, the state after the lift.
    struct Touch { const char* what; Vec2 down; std::vector<Vec2> moves; int held; Vec2 balloon; int after; };
    const Touch touches[] = {
        {"beside the balloon", {300, 650}, {{400, 500}}, S::kFloating, {514, 643}, S::kFloating},
        {"held, moved above Y 660", {514, 700}, {{600, 700}}, S::kHeld, {514, 643}, S::kFloating},
        {"held, moved inside the band", {514, 700}, {{400, 500}}, S::kHeld, {400, 500}, S::kFloating},
        {"held, moved below Y 260", {400, 520}, {{400, 240}}, S::kHeld, {400, 500}, S::kFloating},
        {"into the second zone first", {400, 520}, {{256, 295}}, S::kHeld, {256, 295}, S::kFloating},
        {"into the first zone", {256, 310}, {{500, 300}, {720, 290}}, S::kFirstDropDone, {721, 269}, S::kFirstDropDone},
    };
    uint64_t first = 0;
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.what);
        press(t.down, 2);
        for (Vec2 m : t.moves) moveTo(m, 2);
        if (t.held == S::kFirstDropDone) first = frame();
        EXPECT_EQ(e_->flightState(), t.held);
        expectNear(balloonAt(), t.balloon, 0.01f);
        release(t.moves.back(), 2);
        EXPECT_EQ(e_->flightState(), t.after);
    }
    EXPECT_EQ(effectFrame("balloon last pik drag.ogg", tied + 1), first);
    press({721, 300}, 2);
    EXPECT_EQ(e_->flightState(), S::kFirstDropDone) << "no grab while it rises";
    release({721, 300}, 2);
    until(at(first, 5.0) - 1);
    EXPECT_EQ(e_->flightState(), S::kFirstDropDone);
    until(at(first, 5.0));
    EXPECT_EQ(e_->flightState(), S::kFloatingAgain);
    expectNear(balloonAt(), {721, 569}, 0.01f);
    until(at(first, 6.5));  // the hand shows after 1 s
    expectHintSliding({721, 569}, {246, 290});

    press({721, 650}, 2);
    EXPECT_EQ(e_->flightState(), S::kHeldAgain);
    moveTo({720, 290}, 2);
    EXPECT_EQ(e_->flightState(), S::kHeldAgain) << "the first zone counts only once";
    moveTo({256, 295}, 2);
    const uint64_t second = frame();
    EXPECT_EQ(e_->flightState(), S::kFinished);
    expectNear(balloonAt(), {246, 290}, 0.01f);
    EXPECT_FALSE(e_->isTouchEnabled());
    EXPECT_EQ(effectFrame("balloon last pik drag.ogg", first + 1), second);
    release({256, 295}, 2);
    until(at(second, 5.0));
    expectNear(balloonAt(), {246, 590}, 0.01f);
    until(at(second, 5.2) + 2);
    const auto burst = effectFrame("particle 3.ogg", second);
    ASSERT_TRUE(burst.has_value());
    EXPECT_NEAR(double(*burst), double(at(second, 5.2)), 1.0);
    until(at(second, 8.0) - 1);
    EXPECT_FALSE(popupOpen());
    until(at(second, 8.0) + 1);
    EXPECT_TRUE(popupOpen());
    EXPECT_FALSE(e_->settings()->isVisible());
}

// A spoken line never starts while the one before is still speaking: with the bottle placed
// after the opening, "Add some baking soda" waits for "take some baking soda" (1.73 s) instead
// of starting at the close (0.5 s); placed during the opening, both wait for it.
TEST_F(Level5, SpokenLinesWaitForTheOneBefore) {
    struct Case { const char* what; int dropAfter; };
    for (const Case c : {Case{"after the opening", 4 * kSecond}, Case{"during the opening", kSecond + 1}}) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        e_ = start<phase5_Flying_balloon>();
        frames(c.dropAfter);
        const uint64_t d = place(e_->btnBottel);
        frames(6 * kSecond);
        const uint64_t openingEnds = uint64_t(std::lround((2.36 + 1.62) * kSecond));
        const uint64_t take = std::max(d, openingEnds);
        EXPECT_EQ(effectFrame("take some baking soda.ogg"), take);
        EXPECT_EQ(effectFrame("Add some baking soda.ogg"), take + uint64_t(std::lround(1.73 * kSecond)));
        EXPECT_GT(effectFrame("Add some baking soda.ogg").value_or(0), at(d, 0.5));
    }
}

// The back key during a pour and during the last rise leaves at once: the pour sound stops with
// every effect, and nothing of the old scene runs later: no next line, no completion, no photo.
TEST_F(Level5Flight, BackKeyLeavesAtOnce) {
    struct Case { const char* when; bool inFlight; };
    for (const Case c : {Case{"while the baking soda pours", false}, Case{"while the balloon rises the last time", true}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        if (c.inFlight) {
            const uint64_t tied = tieBand();
            until(at(tied, 1.2));
            press({514, 700}, 2);
            moveTo({720, 290}, 2);
            release({720, 290}, 2);
            frames(5 * kSecond + 10);
            press({721, 650}, 2);
            moveTo({256, 295}, 2);
            release({256, 295}, 2);
            ASSERT_EQ(e_->flightState(), phase5_Flying_balloon::kFinished);
            frames(4 * kSecond);
        } else {
            build();
            placeThrough(1);
            place(e_->btnPowder);
            frames(kSecond);
            ASSERT_TRUE(effectFrame("baking soda.ogg").has_value());
        }
        const uint64_t key = frame();
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        frames(10 * kSecond);
        EXPECT_TRUE(effectsFrom(key).empty());
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no photo";
    }
}

// The whole level on a wide window and on a tall phone (44 points further right): every drop,
// the shake and the flight land by the same design coordinates.
TEST_F(Level5Flight, PlaysThroughOnOtherWindows) {
    struct Case { int w, h; bool tall; };
    for (const Case c : {Case{1280, 800, false}, Case{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        const uint64_t tied = tieBand();
        EXPECT_FLOAT_EQ(e_->getPositionX(), c.tall ? 44 : 0);
        until(at(tied, 1.2));
        press({514, 700}, 2);
        moveTo({720, 290}, 2);
        release({720, 290}, 2);
        ASSERT_EQ(e_->flightState(), phase5_Flying_balloon::kFirstDropDone);
        frames(5 * kSecond + 10);
        press({721, 650}, 2);
        moveTo({256, 295}, 2);
        release({256, 295}, 2);
        ASSERT_EQ(e_->flightState(), phase5_Flying_balloon::kFinished);
        frames(8 * kSecond + 2);
        EXPECT_TRUE(popupOpen());
        isIphone5 = false;
    }
}
