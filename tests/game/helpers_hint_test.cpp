// The hint pointer: each operation replaces the hand's hint; the hand's place and visibility
// over time.
#include <string>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/HintAnimation.h"
#include "GameTest.h"
#include "engine/core/Scene.h"

using engine::Vec2;

namespace {

class HintPointer : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setWindow(1280, 800);
        engine::Scene* scene = HintAnimation::scene();
        engine::Director::getInstance().runWithScene(scene);
        hint_ = static_cast<HintAnimation*>(scene->getChildren().at(0));
        hand_ = hint_->hand();
    }

    // Visibility of the hand at each of the next `n` frames, as a string of '#' and '.'.
    std::string blinkPattern(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out += hand_->isVisible() ? '#' : '.';
        }
        return out;
    }

    HintAnimation* hint_ = nullptr;
    engine::Sprite* hand_ = nullptr;
};

TEST_F(HintPointer, HandWaitsHiddenFarAwayAtMeanScale) {
    EXPECT_EQ(hand_->imageName(), "Indication_Hand.png");
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(1000000, 1000000));
    EXPECT_FLOAT_EQ(hand_->getScaleX(), DesignCanvas::meanScale());
    EXPECT_FLOAT_EQ(hand_->getScaleY(), DesignCanvas::meanScale());
    EXPECT_EQ(hand_->getZOrder(), 10000000);
}

TEST_F(HintPointer, OneWaySinglePassEndsVisibleAtTheStart) {
    hint_->OneWayHintAnimation(0.2f, 100, 100, 400, 300, 1, 1);
    frames(11);
    EXPECT_FALSE(hand_->isVisible()) << "nothing during the delay";
    frames(1);
    EXPECT_TRUE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
    frames(30);
    EXPECT_NEAR(hand_->getPositionX(), 250, 0.01) << "half-way after half the move time";
    EXPECT_NEAR(hand_->getPositionY(), 200, 0.01);
    frames(30);  // 1.2 s: arrived, hidden, back at the start
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
    frames(11);
    EXPECT_FALSE(hand_->isVisible()) << "0.2 s pause before it shows again";
    frames(1);
    EXPECT_TRUE(hand_->isVisible());
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 0u);
    frames(120);
    EXPECT_TRUE(hand_->isVisible()) << "left shown at the start point";
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
}

TEST_F(HintPointer, OneWayWithMinusOnePassesKeepsGoing) {
    hint_->OneWayHintAnimation(0, 100, 100, 400, 300, -1, 1);
    frames(30 * 72 + 30);  // 30 passes of 1.2 s, then half a move
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(hand_->isVisible());
    EXPECT_NEAR(hand_->getPositionX(), 250, 0.01);
    frames(36);  // 1.1 s into the pass: back at the start, waiting hidden
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
}

TEST_F(HintPointer, TwoWayShowsAtOnceAndSwingsBothWays) {
    hint_->TwoWayHintAnimation(1.0f, 100, 100, 300, 100, 2, 1);
    EXPECT_TRUE(hand_->isVisible()) << "shown at the start at once, before the delay";
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
    frames(60);
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));
    const float expectedX[] = {300, 100, 300, 100};
    for (float x : expectedX) {
        frames(60);
        EXPECT_NEAR(hand_->getPositionX(), x, 0.01);
        EXPECT_TRUE(hand_->isVisible());
    }
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 0u);
}

TEST_F(HintPointer, BlinkShowsHalfASecondAndHidesAFifth) {
    hint_->BlinkHint({640, 400});
    EXPECT_EQ(hand_->getPosition(), Vec2(640, 400));
    // Frames 1-29 shown, hidden from frame 30 (0.5 s) to 41, shown again from 42 (0.7 s).
    EXPECT_EQ(blinkPattern(84), std::string(29, '#') + std::string(12, '.') + std::string(30, '#') +
                                    std::string(12, '.') + "#");
}

TEST_F(HintPointer, DelayedBlinkIsUnseenUntilTheDelayThenBlinksAtDesignScale) {
    hint_->BlinkHint({640, 400}, 2.0f);
    frames(119);
    EXPECT_EQ(hand_->getScaleX(), 0.0f) << "not seen for 2 s, whatever the blink does";
    frames(1);
    EXPECT_FLOAT_EQ(hand_->getScaleX(), DesignCanvas::sx());
    EXPECT_FLOAT_EQ(hand_->getScaleY(), DesignCanvas::sy());
    EXPECT_EQ(hand_->getPosition(), Vec2(640, 400));
    // The blink has run since the call (0.7 s a round): hidden from frame 114, shown from 126.
    EXPECT_EQ(blinkPattern(30), std::string(5, '.') + std::string(25, '#'));
}

// Only one hint at a time: a new one stops whatever ran before, at once.
TEST_F(HintPointer, EachHintReplacesThePreviousOne) {
    hint_->BlinkHint({640, 400});
    frames(10);
    hint_->OneWayHintAnimation(1.0f, 100, 100, 400, 300, 5, 1);
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 1u) << "the blink is gone";
    // During the new hint's delay the hand no longer blinks: it stays as the blink left it.
    EXPECT_EQ(blinkPattern(59), std::string(59, '#'));
    EXPECT_EQ(hand_->getPosition(), Vec2(640, 400));
    frames(1);
    EXPECT_EQ(hand_->getPosition(), Vec2(100, 100));

    hint_->TwoWayHintAnimation(0, 500, 500, 600, 600, 3, 1);
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(hand_->getPositionX(), 550, 0.01) << "only the swing moves the hand";

    hint_->HideHint();
    EXPECT_EQ(hand_->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(10000, 100000));
    frames(120);
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(10000, 100000));
}

TEST_F(HintPointer, HideWhileHiddenOnlyParksTheHand) {
    hint_->HideHint();
    EXPECT_FALSE(hand_->isVisible());
    EXPECT_EQ(hand_->getPosition(), Vec2(10000, 100000));
}

TEST_F(HintPointer, TouchesAreRecordedInTheLayersSpaceAndLeftToOthers) {
    hint_->setPosition(44, 0);  // the tall-phone shift of an experiment layer
    auto& touches = engine::TouchDispatcher::instance();
    touches.touchesBegan({{1, 300, 200}});  // view coordinates: GL (300, 600)
    frames(1);
    EXPECT_EQ(hint_->touchPoint(), Vec2(256, 600));
    touches.touchesMoved({{1, 310, 220}});
    frames(1);
    EXPECT_EQ(hint_->touchPoint(), Vec2(266, 580));
    touches.touchesEnded({{1, 320, 240}});
    frames(1);
    EXPECT_EQ(hint_->touchPoint(), Vec2(276, 560));
    EXPECT_FALSE(hand_->isVisible()) << "touches change nothing else";
}

}  // namespace
