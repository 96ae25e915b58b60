#pragma once
// The pointing hand that shows the child what to do next: a slide from a tool to its target, a
// swing between two places, or a blink over a spot to tap. One hint at a time: every operation
// replaces whatever the hand was doing. Positions are window points.
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

class HintAnimation : public engine::Layer {
public:
    static engine::Scene* scene();
    static HintAnimation* create();
    bool init() override;
    std::string typeName() const override { return "HintAnimation"; }

    // After `delay`: slides from (fx, fy) to (tx, ty) in `t` s, vanishes and reappears at the
    // start 0.2 s later; `n` passes (-1: practically endless). Ends visible at the start.
    void OneWayHintAnimation(float delay, float fx, float fy, float tx, float ty, int n, int t);
    // Shown at (fx, fy) at once; after `delay` swings to (tx, ty) and back, `n` times, `t` s each way.
    void TwoWayHintAnimation(float delay, float fx, float fy, float tx, float ty, int n, int t);
    // Blinks over `point` until replaced.
    void BlinkHint(engine::Vec2 point);
    // The same blink, first seen after `delay`.
    void BlinkHint(engine::Vec2 point, float delay);
    // Stops the hand and puts it away, invisible.
    void HideHint();

    engine::Sprite* hand() const { return hand_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

protected:
    friend struct engine::CreateAccess;
    HintAnimation() = default;

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);
    // The common start of a hint: no earlier hint left running, unrotated, opaque.
    void prepareHand();
    void runBlink();

    engine::Sprite* hand_ = nullptr;
    int handAngle_ = 0;  // rotation every hint starts with; nothing changes it
    // The scale every hint starts from: the mean scale, the design scale after a delayed blink.
    float handScaleX_ = 1, handScaleY_ = 1;
    engine::Vec2 touchPoint_;
};
