/*
 * Keeps one hand sprite on the layer and drives it with actions, one hint at a time. Each hint
 * first calls prepareHand, which clears the earlier actions and resets the look, then sets place
 * and visibility in its own way and starts new actions. HideHint parks the hand until the next
 * hint. Apart from this, the layer records the last touch point, which the hints do not use.
 */
#include "Classes/helpers/HintAnimation.h"

#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/core/Create.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {
constexpr const char* kHandImage = "Indication_Hand.png";
constexpr int kHandZ = 10000000;                // above everything else on the layer
constexpr Vec2 kIdleHandPoint{1000000, 1000000};  // where the hand waits before the first hint
constexpr Vec2 kHiddenHandPoint{10000, 100000};   // where HideHint puts it
constexpr float kReappearDelay = 0.2f;          // one-way: pause at the start between passes
constexpr float kBlinkOn = 0.5f, kBlinkOff = 0.2f;  // blink: seconds shown / hidden
}  // namespace

Scene* HintAnimation::scene() { return engine::sceneWith<HintAnimation>(); }

HintAnimation* HintAnimation::create() { return createAndInit<HintAnimation>(); }

// The hints use hand_ without a check, so this must have succeeded before one is called.
bool HintAnimation::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    hand_ = Sprite::create(kHandImage);
    handScaleX_ = handScaleY_ = DesignCanvas::meanScale();
    hand_->setScale(handScaleX_, handScaleY_);
    hand_->setPosition(kIdleHandPoint);
    hand_->setVisible(false);
    addChild(hand_, kHandZ);
    return true;
}

// Stopping comes first, since a running action could overwrite the values set here. Position and
// visibility are left alone: each hint must set them.
void HintAnimation::prepareHand() {
    hand_->stopAllActions();
    // A delayed blink interrupted before its delay ran out left the hand at scale 0.
    hand_->setScale(handScaleX_, handScaleY_);
    hand_->setRotation(float(handAngle_));
    hand_->setOpacity(255);
}

void HintAnimation::OneWayHintAnimation(float delay, float fx, float fy, float tx, float ty, int n, int t) {
    prepareHand();
    const Vec2 from{fx, fy}, to{tx, ty};
    // The hand is hidden before it jumps back, so only the forward slide is seen. A pass lasts t +
    // 0.2 s: three passes of 2 s take 6.6 s after the delay.
    auto* pass = Sequence::create(MoveTo::create(float(t), to), Hide::create(), MoveTo::create(0, from),
                                  DelayTime::create(kReappearDelay), Show::create());
    // Until the delay ends the hand stays where the previous hint left it, shown or hidden. The
    // cast turns an n of -1 into 4294967295 passes.
    hand_->runAction(Sequence::create(DelayTime::create(delay), Show::create(), MoveTo::create(0, from),
                                      Repeat::create(pass, unsigned(n))));
}

void HintAnimation::TwoWayHintAnimation(float delay, float fx, float fy, float tx, float ty, int n, int t) {
    prepareHand();
    const Vec2 from{fx, fy}, to{tx, ty};
    hand_->setVisible(true);
    hand_->setPosition(from);
    // One swing is there and back, so n = 2 with t = 1 moves for 4 s and ends at the start point.
    auto* swing = Sequence::create(MoveTo::create(float(t), to), MoveTo::create(float(t), from));
    hand_->runAction(Sequence::create(DelayTime::create(delay), Show::create(), Repeat::create(swing, unsigned(n))));
}

// A 0.7 s cycle that never ends by itself; it runs until the next prepareHand or HideHint stops
// it.
void HintAnimation::runBlink() {
    hand_->runAction(RepeatForever::create(Sequence::create(Show::create(), DelayTime::create(kBlinkOn),
                                                            Hide::create(), DelayTime::create(kBlinkOff))));
}

void HintAnimation::BlinkHint(Vec2 point) {
    prepareHand();
    hand_->setVisible(true);
    hand_->setPosition(point);
    runBlink();
}

void HintAnimation::BlinkHint(Vec2 point, float delay) {
    // Scale 0 keeps the blinking hand unseen until the delay has passed; from then on the hand
    // keeps the design scale.
    prepareHand();
    handScaleX_ = DesignCanvas::sx();
    handScaleY_ = DesignCanvas::sy();
    hand_->setScale(0);
    // Runs beside the blink, which starts counting at once. A delay of 0.6 s ends in the hidden
    // part of the cycle (0.5 to 0.7 s), so the hand is first seen at 0.7 s.
    hand_->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0, handScaleX_, handScaleY_)));
    hand_->setVisible(true);
    hand_->setPosition(point);
    runBlink();
}

void HintAnimation::HideHint() {
    hand_->stopAllActions();
    hand_->setPosition(kHiddenHandPoint);
    hand_->setVisible(false);
}

// The first touch of the list counts; an empty list keeps the last point.
void HintAnimation::recordTouch(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void HintAnimation::touchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void HintAnimation::touchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }
void HintAnimation::touchesEnded(const std::vector<Touch*>& touches) { recordTouch(touches); }
