/*
 * Waits for a delay, then plays a sound and a particle system chosen by one flag. ResetParticle
 * stores the kind and point in members and sets a timer; playBurst reads them when the timer
 * fires, not when it was set. The touch handlers separately record the last point in layer
 * coordinates.
 */
#include "Classes/helpers/ParticleSetup.h"

#include "Classes/shell/DesignCanvas.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

struct Burst {
    const char* sound;
    const char* particles;
};
constexpr Burst kCompletionBurst{"particle 3.ogg", "Complete_Particle.plist"};
constexpr Burst kPopBurst{"particle 2.ogg", "pop.plist"};

constexpr int kBurstZ = 10000;                    // above anything else on the layer
constexpr const char* kBurstTimer = "playBurst";  // one key: a second call never adds a burst

}  // namespace

Scene* ParticleSetup::scene() { return engine::sceneWith<ParticleSetup>(); }

ParticleSetup* ParticleSetup::create() { return createAndInit<ParticleSetup>(); }

bool ParticleSetup::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Say a pop is due in 1 s and a completion call with delay 2 follows after 0.5 s: the completion
// burst plays at its own point, still at the 1 s mark.
void ParticleSetup::ResetParticle(bool isComplete, Vec2 point, float delay) {
    isComplete_ = isComplete;
    burstPoint_ = point;
    scheduleOnce([this](float) { playBurst(); }, kBurstTimer, delay);
}

void ParticleSetup::playBurst() {
    const Burst& burst = isComplete_ ? kCompletionBurst : kPopBurst;
    Audio::instance().playEffect(burst.sound, false);
    // The finished system stays a child until the scene goes.
    ParticleSystem* system = ParticleSystem::create(burst.particles);
    system->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    system->setPosition(burstPoint_);
    addChild(system, kBurstZ);
    // Started last, so the particles begin with the scale and position already set.
    system->resetSystem();
}

void ParticleSetup::recordTouch(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void ParticleSetup::touchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void ParticleSetup::touchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }
// With an empty list the log repeats the point recorded before.
void ParticleSetup::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
