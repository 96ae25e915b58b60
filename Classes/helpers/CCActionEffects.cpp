#include "Classes/helpers/CCActionEffects.h"

#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"

using namespace engine;

namespace {

constexpr float kPressScale = 0.8f;   // PressPulse: shrink to, times the mean scale
constexpr float kSwellScale = 1.1f;   // SwellPulse: grow to, times the mean scale
constexpr float kWobbleScale = 1.2f;  // Wobble: stretch of each swing, times the mean scale
constexpr float kShakeStep = 0.03f;   // Shake: seconds per jitter step (16 steps, 0.48 s)

// Slides the node in from `offset` away to where it stands.
void enter(Node* node, float duration, float delay, Vec2 offset, bool bounce) {
    const Vec2 home = node->getPosition();
    node->setPosition(home + offset);
    ActionInterval* move = MoveTo::create(duration, home);
    ActionInterval* eased = bounce ? static_cast<ActionInterval*>(EaseBounceOut::create(move))
                                   : static_cast<ActionInterval*>(EaseBackOut::create(move));
    node->runAction(Sequence::create(DelayTime::create(delay), eased));
}

// Slides the node `offset` away; it stays where it ends.
void exitBy(Node* node, float duration, float delay, Vec2 offset) {
    const Vec2 to = node->getPosition() + offset;
    node->runAction(Sequence::create(DelayTime::create(delay), EaseBackIn::create(MoveTo::create(duration, to))));
}

// To `factor` x the mean scale and back to the mean scale, whatever the scale was.
void pulse(Node* node, float duration, float delay, float factor) {
    const float u = DesignCanvas::meanScale();
    node->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(duration, u * factor),
                                     ScaleTo::create(duration, u)));
}

// Jitters around the spot the node stands on now and ends there; a shake already running is
// stopped where it is, so a second shake centres on that spot.
void shake(Node* node, float delay) {
    node->stopAllActions();
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    const float h = Director::getInstance().getWinSize().height;
    const Vec2 at = node->getPosition();
    const Vec2 offsets[] = {
        {3 * sx, 3 * sy}, {0, -4 * sy}, {-5 * sx, 0}, {3 * sx, h / 1024}, {3 * sx, 3 * sy},
        {0, -5 * sy},     {-5 * sx, 0}, {3 * sx, 3 * sy}, {0, -4 * sy},   {-5 * sx, 0},
        {3 * sx, 3 * sy}, {3 * sx, 3 * sy}, {0, -4 * sy}, {-5 * sx, 0},   {3 * sx, 3 * sy},
        {0, 0},
    };
    std::vector<FiniteTimeAction*> steps{DelayTime::create(delay)};
    for (Vec2 offset : offsets) steps.push_back(MoveTo::create(kShakeStep, at + offset));
    node->runAction(Sequence::create(steps));
}

void wobble(Node* node, float duration) {
    const float u = DesignCanvas::meanScale(), k = kWobbleScale;
    node->runAction(Sequence::create(ScaleTo::create(duration, u * k, u), ScaleTo::create(duration, u, u * k),
                                     ScaleTo::create(duration, u * k, u), ScaleTo::create(duration, u, u * k),
                                     ScaleTo::create(duration, u)));
}

}  // namespace

void CCActionEffects::CCEntryAction(Node* node, float duration, float delay, ActionEffects kind) {
    if (!node) return;
    const Size win = Director::getInstance().getWinSize();
    const float w = win.width, h = win.height;
    switch (kind) {
        case EnterFromTop: enter(node, duration, delay, {0, h}, false); break;
        case EnterFromBottom: enter(node, duration, delay, {0, -h}, false); break;
        case EnterFromLeft: enter(node, duration, delay, {-w, 0}, false); break;
        case EnterFromRight: enter(node, duration, delay, {w, 0}, true); break;
        case ExitToTop: exitBy(node, duration, delay, {0, h}); break;
        case ExitToBottom: exitBy(node, duration, delay, {0, -h}); break;
        case ExitToLeft: exitBy(node, duration, delay, {-w, 0}); break;
        case ExitToRight: exitBy(node, duration, delay, {w, 0}); break;
        case PressPulse: pulse(node, duration, delay, kPressScale); break;
        case SwellPulse: pulse(node, duration, delay, kSwellScale); break;
        case Shake: shake(node, delay); break;
        case Wobble: wobble(node, duration); break;
        default: break;  // not a kind: nothing happens
    }
}
