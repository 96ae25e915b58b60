// Level 6, the balloon on a bed of nails, headless on the real artwork: the opening with touches
// and buttons off, the guards that keep the three tools in order, what each drop leads to, the
// returns to their own points, the roll band by band, the lift, the carry 100 units right of the
// finger with its snap, the press with the photo 4 s later, taps out of turn, and the back key
// during the scripted sequences.
#include <algorithm>
#include <string>

#include "Classes/experiments/Phase6_Baloon_onNailBed.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;
using Self = Phase6_Baloon_onNailBed;

constexpr uint64_t kOpening = 234;          // 2.0 s + 1.9 s of voices
constexpr uint64_t kCloseAfterDrop = 12;     // the tool eases onto the target for 0.2 s
constexpr uint64_t kBalloonLine = 240;       // touches and buttons off after the single nail
constexpr uint64_t kRollLine = 216;          // touches off after the balloon lands
constexpr uint64_t kAfterRoll = 150;         // touches off after the roll
constexpr uint64_t kAfterLift = 180;         // touches off after the lift
constexpr Vec2 kBalloonOnBed{448, 559};
constexpr Vec2 kLiftSpot{522, 636};
constexpr Vec2 kOnSingleNail{741, 525};

class Level6 : public ExperimentFixture {
protected:
    Self* build() {
        e_ = start<Self>();
        frames(int(kOpening) + 6);
        return e_;
    }
    std::vector<Tool*> steps() const { return {&e_->nailGroup, &e_->nailSingle, &e_->balloon}; }

    // Picks `t` at its button and drags it towards the target until it lands; returns the frame
    // of the drop. The finger is lifted in the next frame.
    uint64_t place(Tool& t) { return dragUntilPlaced(t, t.row->rest, fingerFor(t, e_->targetSpot())); }
    // The bed and the single nail placed and the balloon's line over: the balloon can be picked.
    void placeNails() {
        place(e_->nailGroup);
        frames(20);
        const uint64_t nail = place(e_->nailSingle);
        until(nail + kCloseAfterDrop + kBalloonLine + 2);
    }
    // The three tools placed, each step's line over: the balloon lies on the bed, touches on.
    void placeAll() {
        placeNails();
        const uint64_t balloon = place(e_->balloon);
        until(balloon + kCloseAfterDrop + kRollLine + 2);
        ASSERT_TRUE(e_->isTouchEnabled());
    }
    // Drags the balloon from where it lies to the far end of the bed, in small steps.
    void rollToEnd() {
        const Vec2 from = designOf(e_->balloon.sprite);
        press(from);
        slide(from, {225, from.y}, 40, [&] { return e_->balloonState() == Self::kToLift; });
        release({225, from.y});
        ASSERT_EQ(e_->balloonState(), Self::kToLift);
        frames(int(kAfterRoll) + 2);
    }
    // Lifts the rolled balloon and waits for touches to come back.
    void lift() {
        const Vec2 at = designOf(e_->balloon.sprite);
        press(at);
        release(at);
        ASSERT_EQ(e_->balloonState(), Self::kToCarry);
        frames(int(kAfterLift) + 2);
    }
    // Carries the lifted balloon onto the single nail (touched below its middle).
    void carry() {
        const Vec2 from = kLiftSpot - Vec2{0, 30};
        press(from);
        slide(from, kOnSingleNail - Vec2{100, 30}, 30, [&] { return e_->balloonState() == Self::kToPress; });
        release(kOnSingleNail - Vec2{100, 30});
        ASSERT_EQ(e_->balloonState(), Self::kToPress);
    }
    static Vec2 designOf(const engine::Node* n) {
        const Vec2 p = n->getPosition();
        return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
    }
    std::vector<engine::TraceEvent> popsFrom(uint64_t since) const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : trace_.ofType("particle"))
            if (e.f >= since && e.str("file") == "pop.plist") out.push_back(e);
        return out;
    }
    bool photoTaken() const {
        const auto& kids = e_->getChildren();
        return std::any_of(kids.begin(), kids.end(), [](engine::Node* n) { return dynamic_cast<ConclusionPopup*>(n); });
    }

    Self* e_ = nullptr;
};

}  // namespace

// Touches and buttons wait 3.9 s for the two opening lines; the buttons rise from their own start
// points; the first hand shows after 8.0 s, from 50 right of the bed's button to 30 right of the
// target.
TEST_F(Level6, OpensWithTouchesAndButtonsOffUntilTheVoicesEnd) {
    e_ = start<Self>();
    ASSERT_NE(e_, nullptr);
    EXPECT_EQ(runningScene(), "Phase6_Baloon_onNailBed");
    expectNear(e_->targetSpot(), {348, 409});
    EXPECT_EQ(e_->dropTarget()->getZOrder(), 11);
    EXPECT_FLOAT_EQ(e_->dropTarget()->getScaleX(), DesignCanvas::meanScale());
    struct Button { Tool* tool; Vec2 start, rest; };
    const Button buttons[] = {{&e_->nailGroup, {336, -184}, {336, 184}},
                              {&e_->nailSingle, {534, -184}, {534, 182}},
                              {&e_->balloon, {735, -182}, {735, 184}}};
    for (const Button& b : buttons) {
        expectNear(b.tool->menu->getPosition(), b.start);
        EXPECT_EQ(b.tool->sprite->getZOrder(), 11);
        expectNear(b.tool->sprite->getPosition(), DesignCanvas::kParkPoint);
    }
    EXPECT_FALSE(e_->isTouchEnabled());
    EXPECT_FALSE(e_->settings()->isVisible());
    EXPECT_EQ(effectFrame("p6_let's do a new experiment.ogg"), 0u);

    until(60);
    for (const Button& b : buttons) expectNear(b.tool->menu->getPosition(), b.rest);
    until(kOpening - 1);
    EXPECT_EQ(effectFrame("take a bed fo nails.ogg"), 120u);
    EXPECT_FALSE(e_->isTouchEnabled());
    for (Tool* t : steps()) EXPECT_FALSE(t->menu->isEnabled());
    press({336, 184});  // delivered in the last frame of the opening: the button is still off
    release({336, 184});
    EXPECT_FALSE(e_->nailGroup.picked);
    EXPECT_EQ(effectCount("nail board drag.ogg"), 0u);
    EXPECT_TRUE(e_->isTouchEnabled());
    EXPECT_TRUE(e_->settings()->isVisible());
    for (Tool* t : steps()) EXPECT_TRUE(t->menu->isEnabled());

    until(479);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    until(510);
    expectHintHalfWay({386, 184}, {378, 409});
}

// The bed answers at once; the single nail waits for the bed and the balloon for the single
// nail. A button out of turn stays silent and picks nothing.
TEST_F(Level6, EachToolWaitsForTheOneBeforeIt) {
    build();
    const auto tools = steps();
    for (std::size_t k = 0; k < tools.size(); ++k) {
        SCOPED_TRACE(tools[k]->row->buttonImage);
        for (std::size_t j = k + 1; j < tools.size(); ++j) {
            const uint64_t f = frame() + 1;
            press(tools[j]->row->rest, 1);
            release(tools[j]->row->rest, 1);
            EXPECT_TRUE(effectsFrom(f).empty()) << "step " << k + 1 << ": tool " << j + 1 << " answered";
            for (Tool* t : tools) EXPECT_FALSE(t->picked);
        }
        const uint64_t dropped = place(*tools[k]);
        until(dropped + kCloseAfterDrop + (k == 1 ? kBalloonLine : 0) + 2);
    }
    EXPECT_EQ(effectCount("nail board drag.ogg"), 2u);
    EXPECT_EQ(effectCount("balloon drag.ogg"), 1u);
}

// Each drop eases the tool onto the target, where it stays as the placed object; the close then
// says the step's line, moves the target on (relative to where it stood) and starts the next
// hint; after the single nail and after the balloon touches (and after the nail the buttons)
// stay off while the line is said.
TEST_F(Level6, EachDropStaysWhereItLandsAndLeadsOn) {
    build();
    struct Step {
        const char* name;
        Vec2 next;          // drop target after the close
        const char* voice;  // started by the close
        uint64_t offFor;    // frames touches stay off after the close
        bool buttonsOff;    // the buttons wait for the line too
        Vec2 hintFrom, hintTo;
        uint64_t hintDelay;  // frames before the hand shows
    };
    const Step table[] = {
        {"bed", {748, 389}, "p6_take 1 single nail.ogg", 0, false, {534, 184}, {748, 389}, 12},
        {"single nail", {448, 559}, "now place a inflated balloons on the bed of nails.ogg", kBalloonLine, true,
         {735, 184}, {448, 559}, 180},
        {"balloon", {448, 559}, "p6_now roll the inflated balloons on the bed of nails.ogg", kRollLine, false,
         {448, 559}, {248, 559}, 12},
    };
    const auto tools = steps();
    for (std::size_t k = 0; k < std::size(table); ++k) {
        const Step& s = table[k];
        SCOPED_TRACE(s.name);
        Tool& t = *tools[k];
        const Vec2 target = e_->targetSpot();
        const uint64_t dropped = place(t);
        expectNear(t.menu->getPosition(), DesignCanvas::kParkPoint);
        EXPECT_FALSE(t.picked);

        const uint64_t closed = dropped + kCloseAfterDrop;
        until(closed - 1);
        expectNear(e_->targetSpot(), target);
        EXPECT_FALSE(effectFrame(s.voice, dropped).has_value());
        until(closed);
        EXPECT_EQ(effectFrame(s.voice, dropped), closed);
        expectNear(e_->targetSpot(), s.next);
        EXPECT_TRUE(t.sprite->isVisible()) << "the placed tool is its own object";
        expectNear(t.sprite->getPosition(), DesignCanvas::point(target));
        const auto pops = popsFrom(dropped);
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_EQ(pops[0].f, closed);
        EXPECT_NEAR(pops[0].num("x"), target.x, 1e-3);
        EXPECT_NEAR(pops[0].num("y"), target.y, 1e-3);

        EXPECT_EQ(e_->isTouchEnabled(), s.offFor == 0);
        EXPECT_EQ(e_->settings()->isVisible(), !s.buttonsOff);
        for (Tool* other : tools) EXPECT_EQ(other->menu->isEnabled(), !s.buttonsOff);
        if (s.buttonsOff) {  // a tap on the next button while the line plays picks nothing
            const uint64_t f = frame() + 1;
            press(tools[k + 1]->row->rest, 1);
            release(tools[k + 1]->row->rest, 1);
            EXPECT_FALSE(tools[k + 1]->picked);
            EXPECT_TRUE(effectsFrom(f).empty());
        }
        until(closed + s.hintDelay - 1);
        EXPECT_FALSE(e_->hint()->hand()->isVisible());
        until(closed + s.hintDelay + 30);
        expectHintHalfWay(s.hintFrom, s.hintTo);
        EXPECT_FLOAT_EQ(t.sprite->getScaleX(), DesignCanvas::meanScale()) << "the pop ends as it lies";
        if (s.offFor) {
            until(closed + s.offFor - 1);
            EXPECT_FALSE(e_->isTouchEnabled());
            until(closed + s.offFor);
            EXPECT_TRUE(e_->isTouchEnabled());
            EXPECT_TRUE(e_->settings()->isVisible());
        }
        frames(5);
    }
    EXPECT_EQ(e_->balloonState(), Self::kToRoll);
}

// Let go short of its target, a tool flies back in 0.2 s to its own fixed point (the single nail
// to y 184, though its button rests at 182), hides and parks; the buttons come back and the
// same hint starts again towards the unchanged target.
TEST_F(Level6, ReleasedToolsFlyBackToTheirOwnPoints) {
    build();
    struct Case { Tool* tool; Vec2 back; Vec2 carryOffset; };
    const Case cases[] = {{&e_->nailGroup, {336, 184}, {0, 80}},
                          {&e_->nailSingle, {534, 184}, {0, 80}},
                          {&e_->balloon, {735, 184}, {-100, 0}}};
    for (const Case& c : cases) {
        Tool& t = *c.tool;
        SCOPED_TRACE(t.row->buttonImage);
        const Vec2 target = e_->targetSpot();
        const Vec2 let{900, 190};  // low enough that even the wide bed misses its target
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        slide(t.row->rest, let, 6);
        ASSERT_FALSE(t.placed);
        expectNear(t.sprite->getPosition(), DesignCanvas::point(let + c.carryOffset));
        release(let);
        const uint64_t released = frame();
        EXPECT_FALSE(t.picked);
        until(released + 11);  // the flight back is linear: 11 of its 12 frames done
        expectNear(t.sprite->getPosition(),
                   DesignCanvas::point(let + c.carryOffset + (c.back - let - c.carryOffset) * (11.0f / 12)), 0.05f);
        until(released + 12);
        EXPECT_FALSE(t.sprite->isVisible());
        expectNear(t.sprite->getPosition(), DesignCanvas::kParkPoint);
        expectNear(e_->targetSpot(), target);
        EXPECT_TRUE(t.menu->isVisible());
        EXPECT_TRUE(e_->settings()->isVisible());
        for (Tool* other : steps()) EXPECT_TRUE(other->menu->isEnabled());
        until(released + 12 + 12 + 30);
        expectHintHalfWay({t.row->rest.x, 184}, target);

        const uint64_t dropped = place(t);
        until(dropped + kCloseAfterDrop + (&t == &e_->nailSingle ? kBalloonLine : 0) + 2);
    }
}

// The balloon on the bed follows the finger's x only while the finger is on it and only over
// x 220-560, turning band by band as it goes left; x 230 or less ends the roll upside down, with
// a burst, the line that it does not burst, touches off for 2.5 s and the hand blinking on it.
// On a tall phone too, where every x is scaled and the layer sits 44 points right.
TEST_F(Level6, RollFollowsTheFingerBandByBand) {
    struct Window { int w, h; bool tall; };
    for (const Window win : {Window{1024, 768, false}, Window{1136, 640, true}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        setWindow(win.w, win.h);
        isIphone5 = win.tall;
        build();
        EXPECT_FLOAT_EQ(e_->getPositionX(), win.tall ? 44 : 0);
        placeAll();
        engine::Sprite* b = e_->balloon.sprite;
        expectNear(designOf(b), kBalloonOnBed, 0.01f);

        // A finger that lands off the balloon and slides over the bed moves nothing.
        press({448, 720});
        slide({448, 720}, {300, 720}, 5);
        release({300, 720});
        expectNear(designOf(b), kBalloonOnBed, 0.01f);

        struct Move { Vec2 finger; float x, rotation; };
        const Move moves[] = {
            {{500, 559}, 500, 340},
            {{540, 559}, 540, 0},
            {{560, 559}, 560, 0},    // the right end of the stretch
            {{565, 559}, 560, 0},    // on the balloon, right of the stretch: nothing moves
            {{520, 540}, 520, 0},    // only x follows
            {{450, 559}, 450, 340},
            {{400, 559}, 400, 300},
            {{330, 559}, 330, 300},
            {{330, 767}, 330, 300},  // slid off the top of the (turned) balloon's box: it stays
            {{250, 767}, 330, 300},
            {{300, 600}, 300, 270},  // back on it
            {{260, 559}, 260, 270},
            {{231, 559}, 231, 270},
        };
        press({448, 559});
        for (const Move& m : moves) {
            SCOPED_TRACE(m.finger.x);
            moveTo(m.finger);
            EXPECT_NEAR(designOf(b).x, m.x, 0.01f);
            EXPECT_NEAR(designOf(b).y, 559, 0.01f);
            EXPECT_FLOAT_EQ(b->getRotation(), m.rotation);
            EXPECT_EQ(e_->balloonState(), Self::kToRoll);
        }
        EXPECT_FALSE(effectFrame("p6_you'll see that the balloon does not get burst.ogg").has_value());
        moveTo({228, 559});
        const uint64_t ended = frame();
        EXPECT_EQ(e_->balloonState(), Self::kToLift);
        EXPECT_FLOAT_EQ(b->getRotation(), 180);
        EXPECT_NEAR(designOf(b).x, 228, 0.01f);
        EXPECT_FALSE(e_->isTouchEnabled());
        EXPECT_EQ(effectFrame("p6_you'll see that the balloon does not get burst.ogg"), ended);
        EXPECT_TRUE(e_->hint()->hand()->isVisible());
        expectNear(e_->hint()->hand()->getPosition(), b->getPosition());

        moveTo({600, 559});  // touches are off: the finger moves nothing
        EXPECT_NEAR(designOf(b).x, 228, 0.01f);
        until(ended + 12);
        const auto pops = popsFrom(ended);
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_EQ(pops[0].f, ended + 12);
        const float shift = win.tall ? 44 : 0;
        EXPECT_NEAR(pops[0].num("x"), 228 * DesignCanvas::sx() + shift, 1e-2);
        until(ended + kAfterRoll - 1);
        EXPECT_FALSE(e_->isTouchEnabled());
        until(ended + kAfterRoll);
        EXPECT_TRUE(e_->isTouchEnabled());
        release({600, 559});
    }
}

// A tap on the balloon while it waits for the roll or the carry does nothing, nor does a tap
// away from it while it waits to be lifted or pressed. The lift raises it to (522, 636) with a
// burst and its line, touches off for 3 s and the hand towards the single nail; it then follows
// the finger 100 units to its right only while the finger is on it, and snaps onto the single
// nail the moment it touches the target; the press bursts it, touches stay off, the completion
// burst follows 3.0 s and the photo 4.0 s after the press.
TEST_F(Level6, LiftCarryAndPress) {
    build();
    placeAll();
    engine::Sprite* b = e_->balloon.sprite;
    const std::vector<std::string> quiet;

    // Taps out of turn: they change nothing and play nothing.
    struct Tap { const char* when; Vec2 at; };
    auto tapsDoNothing = [&](std::initializer_list<Tap> taps, int state) {
        for (const Tap& t : taps) {
            SCOPED_TRACE(t.when);
            const Vec2 before = b->getPosition();
            const uint64_t f = frame() + 1;
            press(t.at);
            release(t.at);
            EXPECT_EQ(effectsFrom(f), quiet);
            EXPECT_EQ(e_->balloonState(), state);
            expectNear(b->getPosition(), before);
        }
    };
    tapsDoNothing({{"on the balloon before the roll", kBalloonOnBed}}, Self::kToRoll);
    rollToEnd();
    const Vec2 rolled = designOf(b);
    tapsDoNothing({{"below the rolled balloon", rolled - Vec2{0, 200}}, {"right of it", rolled + Vec2{300, 0}}},
                  Self::kToLift);

    press(rolled);
    const uint64_t lifted = frame();
    release(rolled);
    EXPECT_EQ(e_->balloonState(), Self::kToCarry);
    EXPECT_EQ(effectFrame("p6_take the same balloon and place it on the single nail.ogg"), lifted);
    EXPECT_FALSE(e_->isTouchEnabled());
    expectNear(e_->targetSpot(), kOnSingleNail);
    until(lifted + 18);
    expectNear(designOf(b), kLiftSpot, 0.01f);
    auto pops = popsFrom(lifted);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].f, lifted + 18);
    EXPECT_NEAR(pops[0].num("x"), 522, 1e-3);
    EXPECT_NEAR(pops[0].num("y"), 636, 1e-3);
    until(lifted + kAfterLift - 1);
    EXPECT_FALSE(e_->isTouchEnabled());
    until(lifted + kAfterLift);
    EXPECT_TRUE(e_->isTouchEnabled());
    until(lifted + kAfterLift + 30);
    expectHintHalfWay(kLiftSpot, {748, 389});

    tapsDoNothing({{"on the lifted balloon", kLiftSpot - Vec2{0, 30}}}, Self::kToCarry);
    // A finger off the balloon drags nothing.
    press({300, 400});
    slide({300, 400}, {450, 450}, 5);
    release({450, 450});
    expectNear(designOf(b), kLiftSpot, 0.01f);

    // On the balloon it sits 100 right of the finger (touched on its left, so that it does not
    // reach the target at once); slid off it, the balloon waits; back on it, it follows again.
    press({420, 636});
    moveTo({425, 636});
    expectNear(designOf(b), {525, 636}, 0.01f);
    EXPECT_FALSE(e_->hint()->hand()->isVisible());
    moveTo({430, 640});
    expectNear(designOf(b), {530, 640}, 0.01f);
    moveTo({370, 640});  // 160 left of its middle: off it
    expectNear(designOf(b), {530, 640}, 0.01f);
    moveTo({435, 636});
    expectNear(designOf(b), {535, 636}, 0.01f);
    EXPECT_EQ(e_->balloonState(), Self::kToCarry);
    const uint64_t before = frame() + 1;
    slide({435, 636}, {641, 500}, 20, [&] { return e_->balloonState() == Self::kToPress; });
    const uint64_t snapped = frame();
    ASSERT_EQ(e_->balloonState(), Self::kToPress);
    expectNear(designOf(b), kOnSingleNail, 0.01f);
    // The same finger going on moves it no more.
    moveTo({660, 520});
    expectNear(designOf(b), kOnSingleNail, 0.01f);
    release({660, 520});
    pops = popsFrom(before);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_LE(pops[0].f, snapped + 1);
    EXPECT_NEAR(pops[0].num("x"), 741, 1e-3);
    EXPECT_NEAR(pops[0].num("y"), 525, 1e-3);
    EXPECT_TRUE(e_->hint()->hand()->isVisible());
    expectNear(e_->hint()->hand()->getPosition(), DesignCanvas::point(kOnSingleNail));

    press({741, 525});
    const uint64_t pressed = frame();
    EXPECT_FALSE(b->isVisible());
    expectNear(designOf(b), {741, 535}, 0.01f);
    EXPECT_EQ(effectFrame("balloon splatt.ogg"), pressed);
    EXPECT_EQ(effectFrame("p6_you'll observe that it gets burst.ogg"), pressed);
    EXPECT_FALSE(e_->isTouchEnabled());
    const auto particles = trace_.ofType("particle");
    auto blast = std::find_if(particles.begin(), particles.end(),
                              [](const engine::TraceEvent& e) { return e.str("file") == "Baloon_Blast.plist"; });
    ASSERT_NE(blast, particles.end());
    EXPECT_EQ(blast->f, pressed);
    EXPECT_NEAR(blast->num("x"), 741, 1e-3);
    EXPECT_NEAR(blast->num("y"), 535, 1e-3);

    // The child goes on tapping: nothing answers until the photo.
    for (uint64_t f = pressed + 20; f < pressed + 240; f += 40) {
        until(f);
        press({741, 525});
        release({741, 525});
        EXPECT_FALSE(e_->isTouchEnabled());
    }
    until(pressed + 239);
    EXPECT_FALSE(photoTaken());
    until(pressed + 240);
    EXPECT_TRUE(photoTaken());
    EXPECT_FALSE(e_->settings()->isVisible());
    EXPECT_EQ(effectFrame("particle 3.ogg", pressed), pressed + 180);
    EXPECT_EQ(effectCount("balloon splatt.ogg"), 1u);
    EXPECT_TRUE(popsFrom(pressed + 1).empty());
}

// The back key during a scripted sequence leaves at once for the level selection: the lines
// stop, nothing more of the experiment plays, and no photo is taken.
TEST_F(Level6, BackKeyDuringAScriptedSequenceLeavesAtOnce) {
    enum Stage { Opening, RollLine, AfterPress };
    struct Case { const char* when; Stage stage; uint64_t after; };
    for (const Case c : {Case{"during the opening voices", Opening, 100}, Case{"during the roll line", RollLine, 60},
                         Case{"a frame before the completion burst", AfterPress, 179},
                         Case{"in the frame of the photo", AfterPress, 240}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        e_ = start<Self>();
        uint64_t from = 0;
        if (c.stage == RollLine) {
            frames(int(kOpening) + 6);
            placeNails();
            from = place(e_->balloon) + kCloseAfterDrop;
        } else if (c.stage == AfterPress) {
            frames(int(kOpening) + 6);
            placeAll();
            rollToEnd();
            lift();
            carry();
            press({741, 525});
            from = frame();
        }
        until(from + c.after - 1);
        engine::TouchDispatcher::instance().backKeyPressed();  // delivered in frame from + after
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        const uint64_t left = frame();
        frames(400);
        EXPECT_TRUE(effectsFrom(left).empty());
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
        if (c.stage == AfterPress && c.after < 180) {
            EXPECT_EQ(effectCount("particle 3.ogg"), 0u);
        }
        const auto screens = trace_.ofType("host");
        EXPECT_TRUE(std::none_of(screens.begin(), screens.end(), [](const engine::TraceEvent& e) {
            return e.str("arg") == "Nimbrel_ConclusionPopup";
        })) << "no photo";
    }
}
