/*
 * Builds each effect as one sequence of scale steps and starts it on the node. The targets are
 * absolute, so the node ends at the design scale, or at 1.0 for SimpleJelly, whatever scale it had
 * before. Nothing already running on the node is stopped, and a null node is ignored.
 */
#include "Classes/helpers/MyEffect.h"

#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"

using namespace engine;

namespace {
constexpr float kStretch = 1.2f;        // the long side of every jelly swing
constexpr float kSquashHeight = 0.4f;   // SmartJelly: height while squashed
constexpr float kBounceWide = 1.2f, kBounceLow = 0.9f;  // BouncingJelly: first squash
constexpr float kBounceNarrow = 0.85f;  // BouncingJelly: then narrower than at rest
constexpr float kHopHeight = 25;        // BouncingJelly: hop height in design units
}  // namespace

void MyEffect::ShakingJelly(Node* sprite, float d, float) {
    if (!sprite) return;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();
    sprite->runAction(Sequence::create(ScaleTo::create(d, u * kStretch), ScaleTo::create(d, sx, sy * kStretch),
                                       ScaleTo::create(d, sx * kStretch, sy), ScaleTo::create(d, sx, sy * kStretch),
                                       ScaleTo::create(d, sx, sy)));
}

// Ignores the canvas scale, so it fits a node that rests at 1.0; one resting at the design scale
// would end at a different size.
void MyEffect::SimpleJelly(Node* sprite, float d, float) {
    if (!sprite) return;
    sprite->runAction(Sequence::create(ScaleTo::create(d, kStretch), ScaleTo::create(d, 1.0f, kStretch),
                                       ScaleTo::create(d, kStretch, 1.0f), ScaleTo::create(d, 1.0f, kStretch),
                                       ScaleTo::create(d, 1.0f)));
}

// The back easing overshoots, so the height passes the design scale briefly before it settles.
void MyEffect::SmartJelly(Node* sprite, float settle, float squash) {
    if (!sprite) return;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    sprite->runAction(Sequence::create(ScaleTo::create(squash, sx, sy * kSquashHeight),
                                       EaseBackOut::create(ScaleTo::create(settle, sx, sy))));
}

// Takes delay + 5 d in all: a delay of 1 and d = 0.2 make 2 s. The hop has no displacement, so the
// node lands where it stood.
void MyEffect::BouncingJelly(Node* sprite, float d, float delay) {
    if (!sprite) return;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    sprite->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(d, sx * kBounceWide, sy * kBounceLow),
                                       ScaleTo::create(d, sx * kBounceNarrow, sy),
                                       JumpBy::create(2 * d, {0, 0}, kHopHeight * sy, 1), ScaleTo::create(d, sx, sy)));
}
