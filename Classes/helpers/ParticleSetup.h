#pragma once
// Plays a particle burst with its sound at a point after a delay: the small pop burst after a
// successful step, or the big completion burst at the end of an experiment. One burst is
// pending at a time; a call made while one waits changes its kind and point, not its time.
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

class ParticleSetup : public engine::Layer {
public:
    static engine::Scene* scene();
    static ParticleSetup* create();
    bool init() override;
    std::string typeName() const override { return "ParticleSetup"; }

    // isComplete: the completion burst, else the pop burst; point in window points.
    void ResetParticle(bool isComplete, engine::Vec2 point, float delay);

    engine::Vec2 touchPoint() const { return touchPoint_; }

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

protected:
    friend struct engine::CreateAccess;
    ParticleSetup() = default;

private:
    void playBurst();
    void recordTouch(const std::vector<engine::Touch*>& touches);

    bool isComplete_ = false;
    engine::Vec2 burstPoint_;
    engine::Vec2 touchPoint_;
};
