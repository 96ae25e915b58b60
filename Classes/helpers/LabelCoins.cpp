#include "Classes/helpers/LabelCoins.h"

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Create.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {
constexpr int kTallPhoneInset = 44;        // I5_Height on the tall-phone profile
constexpr float kCoinX = 120;              // design x, less the edge inset
constexpr float kCoinY = 7.1e9f;           // design y: far above the window
constexpr int kCoinZ = 100000;
constexpr float kLabelOffsetX = 20;        // points right of the coin's centre
constexpr float kFontSize = 40;
constexpr Color3B kLabelColor{134, 39, 11};
}  // namespace

Scene* LabelCoins::scene() { return engine::sceneWith<LabelCoins>(); }

LabelCoins* LabelCoins::create() { return createAndInit<LabelCoins>(); }

bool LabelCoins::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    if (isIphone5) I5_Height = kTallPhoneInset;

    coin_ = Sprite::create("coin-leble.png");
    coin_->setScale(DesignCanvas::meanScale());
    coin_->setPosition(kCoinX * DesignCanvas::sx() - float(I5_Height), kCoinY * DesignCanvas::sy());
    coin_->setZOrder(kCoinZ);
    addChild(coin_);

    label_ = Label::create("0", "Cars", kFontSize);
    label_->setColor(kLabelColor);
    const Size coinSize = coin_->getContentSize();
    label_->setPosition(coinSize.width / 2 + kLabelOffsetX, coinSize.height / 2);
    coin_->addChild(label_, kCoinZ);

    UpdateCoins();
    scheduleUpdate();
    return true;
}

void LabelCoins::UpdateCoins() {
    if (counting_ && Running_View != 0) ViewTime = float(double(ViewTime) + kTick);
}

void LabelCoins::StopCounting() {
    counting_ = false;
    unscheduleUpdate();
}

void LabelCoins::update(float dt) {
    // Counting whole 1/60 s steps of game time, not drawn frames, gives every frame rate the
    // same play time (at 60 frames per second: one step per frame).
    unCounted_ += dt;
    while (timeReached(unCounted_, kStep)) {
        UpdateCoins();
        unCounted_ -= kStep;
    }
}

void LabelCoins::recordTouch(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = touches.front()->getLocation();
}

void LabelCoins::touchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void LabelCoins::touchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }
void LabelCoins::touchesEnded(const std::vector<Touch*>& touches) { recordTouch(touches); }
