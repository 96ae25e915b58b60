/*
 * Turns drags on the bottle into balloon stages. touchBegan takes hold; touchMoved slides the
 * parts and puts Baloon_Animation on the owner's timer; that call advances `stage` until the last
 * one closes the shake and runs onFull. The flags `enabled`, `grabbed` and `stagePending` decide
 * what a touch may do. `owner` must be set before a stroke can count, while liquid, balloon, foam
 * and arrows may stay null.
 */
#include "Classes/lab/ShakePhase.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/lab/ExperimentLayer.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"

using namespace engine;

namespace {
constexpr Vec2 kLeftArrowSpot{318, 358}, kRightArrowSpot{678, 358};
constexpr float kArrowFrame = 1.0f, kArrowPulse = 1.0f, kArrowGrowth = 1.1f;
constexpr float kFoamWobble = 0.1f;
constexpr float kFadeTime = 0.5f;
constexpr float kFoamRise = 0.9f, kFoamRiseBy = 6;  // each stage from the second, in the bottle's space
constexpr const char* kBubbles = "bubbles in bottle.ogg";
constexpr const char* kBalloonStage = "Baloon_Anim%d.png";

// `image` at rest; `frames` its frame animation, 1 s each, for ever.
Sprite* arrow(const char* image, std::vector<std::string> frames, Vec2 spot, bool growsFirst) {
    auto* s = Sprite::create(image);
    s->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    s->setPosition(DesignCanvas::point(spot));
    s->setVisible(false);
    s->runAction(RepeatForever::create(Animate::create(frames, kArrowFrame)));
    const float m = DesignCanvas::meanScale();
    // ScaleTo goes to absolute sizes, so the pulse runs between m and 1.1 m and replaces the scale
    // set above. Each step lasts as long as one frame: the left arrow grows on Left1, the right
    // one on Right1.
    auto* grow = ScaleTo::create(kArrowPulse, m * kArrowGrowth);
    auto* shrink = ScaleTo::create(kArrowPulse, m);
    s->runAction(RepeatForever::create(growsFirst ? Sequence::create(grow, shrink) : Sequence::create(shrink, grow)));
    return s;
}
}  // namespace

// The two arrows blink in turn: the left one starts on its "1" frame, the right one on its "0".
Sprite* ShakePhase::createLeftArrow() { return arrow("Left0.png", {"Left1.png", "Left0.png"}, kLeftArrowSpot, true); }
Sprite* ShakePhase::createRightArrow() {
    return arrow("Right0.png", {"Right0.png", "Right1.png"}, kRightArrowSpot, false);
}

Sprite* ShakePhase::createFoam(Sprite* bottle) {
    auto* foam = Sprite::create("soda-foam-in-the-bottle.png");
    const Size b = bottle->getContentSize();
    foam->setPosition({b.width / 1.7f, b.height / 6});
    foam->setOpacity(0);
    foam->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kFoamWobble, 1.03f, 0.97f),
                                                           ScaleTo::create(kFoamWobble, 0.97f, 1.03f),
                                                           ScaleTo::create(kFoamWobble, 1, 1))));
    // As a child the foam moves with the bottle, so touchMoved does not place it.
    bottle->addChild(foam);
    return foam;
}

void ShakePhase::touchBegan(Vec2 touch) {
    if (!enabled || !bottle) return;
    const Vec2 p = bottle->getParent()->convertToNodeSpace(touch);
    if (ExperimentLayer::worldBox(bottle).containsPoint(touch) && p.y < kGrabBelowY * DesignCanvas::sy()) {
        grabbed = true;
        // A fresh grab may ask again even while an earlier stroke's stage is still waiting.
        stagePending = false;
    }
}

void ShakePhase::touchMoved(const Touch& touch) {
    if (!grabbed) return;
    const Vec2 p = bottle->getParent()->convertToNodeSpace(touch.getLocation());
    const float x = std::clamp(p.x, kMinX * DesignCanvas::sx(), kMaxX * DesignCanvas::sx());
    for (Node* n : {bottle, liquid, static_cast<Node*>(balloon)})
        if (n) n->setPositionX(x);
    // Only a quick stroke to the left counts, measured in window points.
    const float d = touch.getPreviousLocation().x - touch.getLocation().x;
    // A move from x 400 to 380 gives 20 and counts; exactly 18, or a stroke to the right, does
    // not.
    if (d > kStroke && !stagePending) {
        stagePending = true;
        // A stage still waiting keeps its time: the timer of a pending key is not restarted.
        owner->scheduleOnce([this](float) { Baloon_Animation(); }, kStageKey, kStageDelay);
    }
}

void ShakePhase::Baloon_Animation() {
    if (stage == 1) {
        if (foam) foam->runAction(FadeIn::create(kFadeTime));
        for (Sprite* a : {leftArrow, rightArrow})
            if (a) a->runAction(FadeOut::create(kFadeTime));
    }
    // The first call makes stage 1 and shows Baloon_Anim1.png, the seventh shows Baloon_Anim7.png,
    // and the eighth finds 7 in `before` and ends without picture or sound.
    const int before = stage++;
    if (before == kStages - 1) {
        grabbed = false;
        enabled = false;
        if (onFull) onFull();
        return;
    }
    Audio::instance().playEffect(kBubbles);
    stagePending = false;
    char name[32];
    std::snprintf(name, sizeof name, kBalloonStage, stage);
    if (balloon) balloon->setTexture(name);
    // Runs for stages 2 to 7, so the foam climbs six times 6, or 36 in all before scaling by sy.
    if (stage >= 2 && foam) foam->runAction(MoveBy::create(kFoamRise, {0, kFoamRiseBy * DesignCanvas::sy()}));
}
