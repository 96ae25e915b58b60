// Level 9, balancing balloons on a scale, headless on the real artwork: the opening, the buttons
// switched on in turn, the carry offsets and the drop that needs the finger (not the tool) in
// the step's guide, returns to fixed points, each placed object settling, the cut that tips the
// scale, and the completion with its timing.
#include "Classes/experiments/phase9_ballacing_ballon.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/SettingPanel.h"
#include "skeleton_fixture.h"

namespace {

using engine::Vec2;

// Where the finger ends each step's drag: the placed object's spot, inside its guide.
constexpr Vec2 kSpots[] = {{549, 448}, {523, 563}, {274, 442}, {764, 442}, {220, 557}};
constexpr Vec2 kReturns[] = {{141, 275}, {332, 173}, {539, 184}, {735, 184}, {924, 183}};
constexpr Vec2 kCarry[] = {{0, 100}, {0, 80}, {0, -50}, {0, -50}, {50, 0}};
constexpr int kSettleFrames = 60;  // delay 0.5 s + 0.5 s move, then the closing method

class Level9 : public ExperimentFixture {
protected:
    phase9_ballacing_ballon* build() {
        e_ = start<phase9_ballacing_ballon>();
        frames(60);  // the panel has risen
        return e_;
    }
    std::vector<Tool*> steps() const {
        return {&e_->stand, &e_->ruler, &e_->balloonLeft, &e_->balloonRight, &e_->scissors};
    }
    // Picks step `k`'s tool and drags the finger to its spot; the tool lands on the way.
    void place(int k) {
        Tool& t = *steps()[std::size_t(k)];
        press(t.row->rest);
        ASSERT_TRUE(t.picked) << k;
        slide(t.row->rest, kSpots[k], 30, [&] { return t.placed; });
        ASSERT_TRUE(t.placed) << "step " << k + 1 << " never landed";
        release(kSpots[k]);
        frames(kSettleFrames + 5);
    }
    // The designer's point of a node's position.
    static Vec2 design(Vec2 window) { return {window.x / DesignCanvas::sx(), window.y / DesignCanvas::sy()}; }

    phase9_ballacing_ballon* e_ = nullptr;
};

}  // namespace

// The buttons rise from below; only the stand answers; the first hint and line come on time.
TEST_F(Level9, OpensWithTheStandAloneOn) {
    e_ = start<phase9_ballacing_ballon>();
    frames(30);
    expectNear(e_->hintLayer()->hand()->getPosition(), {1000000, 1000000});  // the hint waits 1 s
    EXPECT_EQ(effectFrame("take a stand.ogg"), std::optional<uint64_t>(30));
    frames(30);
    for (Tool* t : steps()) {
        expectNear(t->menu->getPosition(), DesignCanvas::point(t->row->rest), 0.01f);
        EXPECT_EQ(t->button->isEnabled(), t == &e_->stand) << t->row->buttonImage;
    }
    expectNear(e_->hintLayer()->hand()->getPosition(), DesignCanvas::point(141.537f, 211), 0.5f);
    // Buttons out of turn are switched off: no sound, nothing carried.
    const uint64_t f = frame() + 1;
    for (Tool* t : {&e_->ruler, &e_->balloonLeft, &e_->scissors}) {
        press(t->row->rest);
        release(t->row->rest);
    }
    EXPECT_TRUE(effectsFrom(f).empty());
}

// Each tool hangs at its own offset from the finger; the gear stays while it is carried; the
// drop comes when the finger (not the tool) enters the guide.
TEST_F(Level9, CarryOffsetsAndTheFingerInTheGuide) {
    build();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        Tool& t = *steps()[std::size_t(k)];
        press(t.row->rest);
        ASSERT_TRUE(t.picked);
        EXPECT_TRUE(e_->settings()->isVisible());
        const Vec2 near{kSpots[k].x, kSpots[k].y - 150};  // below the guide
        moveTo(near);
        EXPECT_FALSE(t.placed);
        const Vec2 sprite = t.sprite->getParent()->convertToWorldSpace(t.sprite->getPosition());
        expectNear(sprite, e_->convertToWorldSpace(DesignCanvas::point(near + kCarry[k])), 0.01f);
        // With the tool itself over the spot the finger is still outside the guide.
        if (kCarry[k].y != 0) {
            moveTo(kSpots[k] - kCarry[k] + Vec2{0, kCarry[k].y > 0 ? -40.f : 40.f});
            EXPECT_FALSE(t.placed);
        }
        moveTo(kSpots[k]);
        EXPECT_TRUE(t.placed);
        release(kSpots[k]);
        frames(kSettleFrames + 5);
    }
}

// A release short of the guide: 0.5 s back to the fixed point (the stand's 0.537 left of its
// button), the sprite parked, the button back, the same hint again.
TEST_F(Level9, ReleasedToolsFlyBackToTheirFixedPoints) {
    build();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        Tool& t = *steps()[std::size_t(k)];
        press(t.row->rest);
        moveTo({600, 700});
        release({600, 700});
        frames(29);
        const Vec2 p = design(e_->convertToNodeSpace(t.sprite->getParent()->convertToWorldSpace(t.sprite->getPosition())));
        EXPECT_NEAR(p.x, kReturns[k].x, 40) << "nearly at the return point";
        EXPECT_NEAR(p.y, kReturns[k].y, 40) << "nearly at the return point";
        frames(2);
        EXPECT_FALSE(t.sprite->isVisible());
        EXPECT_TRUE(t.button->isVisible());
        EXPECT_FALSE(t.picked);
        frames(61);
        EXPECT_TRUE(e_->hintLayer()->hand()->isVisible());
        place(k);
    }
}

// Each placed object shows at its spot and settles before the next button comes on.
TEST_F(Level9, PlacedObjectsSettleThenTheNextButtonComesOn) {
    build();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        Tool& t = *steps()[std::size_t(k)];
        press(t.row->rest);
        slide(t.row->rest, kSpots[k], 30, [&] { return t.placed; });
        ASSERT_TRUE(t.placed);
        release(kSpots[k]);
        engine::Sprite* placed = e_->placedOf(t);
        EXPECT_TRUE(placed->isVisible());
        expectNear(design(placed->getPosition()), kSpots[k], 0.01f);
        const Tool* next = k < 4 ? steps()[std::size_t(k + 1)] : nullptr;
        if (next) {
            EXPECT_FALSE(next->button->isEnabled());
        }
        frames(kSettleFrames);
        if (next) {
            EXPECT_TRUE(next->button->isEnabled());
        }
        expectNear(design(placed->getPosition()), kSpots[k], 0.01f);
    }
    EXPECT_EQ(e_->scissorsAtWork()->imageName(), "playarea_scissor-close.png");
}

// The cut 1 s after the scissors settle: the air goes, the scale tips 6 degrees in 7 s towards
// the full balloon while the middle thread turns back 6 in 3 s; the completion 3.4 s after the
// cut turns touches off, the burst comes 1 s later and the photo 2 s later.
TEST_F(Level9, TheCutTipsTheScaleAndCompletes) {
    build();
    for (int k = 0; k < 4; ++k) place(k);
    Tool& scissors = e_->scissors;
    press(scissors.row->rest);
    slide(scissors.row->rest, kSpots[4], 30, [&] { return scissors.placed; });
    ASSERT_TRUE(scissors.placed);
    const uint64_t dropped = frame();
    release(kSpots[4]);
    frames(kSettleFrames + 65);
    const auto cut = effectFrame("balloon air release.ogg", dropped);
    ASSERT_TRUE(cut.has_value());
    EXPECT_NEAR(double(*cut), double(dropped + kSettleFrames + 60), 1);
    EXPECT_FALSE(e_->scissorsAtWork()->isVisible());
    frames(int(*cut + 180 - frame()));
    EXPECT_NEAR(e_->middleThread()->getRotation(), -6, 0.01);
    frames(24);  // 3.4 s after the cut
    EXPECT_FALSE(e_->isTouchEnabled());
    frames(int(*cut + 425 - frame()));  // 7 s after the cut
    EXPECT_NEAR(e_->balanceGroup()->getRotation(), 6, 0.01);
    EXPECT_EQ(e_->balanceGroup()->getAnchorPoint().x, 0.48f);
    EXPECT_EQ(e_->balanceGroup()->getAnchorPoint().y, 0.75f);
    EXPECT_EQ(effectFrame("particle 3.ogg", *cut), std::optional<uint64_t>(*cut + 204 + 60));
    std::optional<uint64_t> popup;
    for (const auto& e : trace_.ofType("host"))
        if (e.str("arg") == "Nimbrel_ConclusionPopup" && !popup) popup = e.f;
    EXPECT_EQ(popup, std::optional<uint64_t>(*cut + 204 + 120));
}
