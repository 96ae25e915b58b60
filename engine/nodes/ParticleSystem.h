#pragma once
// Particle systems read from the widely used particle-definition property list.
//
// Emission: maxParticles / particleLifespan particles per second while active; an emission is
// due when the time accumulated since the last one reaches the interval (timeReached, so 60
// ticks of 1/60 s emit exactly 60 particles at 60 per second). New particles move in the tick
// they are born. duration -1 emits for ever; otherwise emission stops once `duration` seconds
// have passed, and the live particles run out their lives. With autoRemoveOnFinish the system
// leaves its parent when it has stopped and its last particle died.
//
// Randomness comes from a generator of the system's own, seeded at creation by one draw from
// the game's generator (engine::random, which the driver seeds from --seed), so a run is the
// same every time and one system's particles do not shift another's. The particle pool is allocated once; ticking and drawing allocate
// nothing. All particles of one system are drawn as one batch of quads.
//
// Positions: Free (the default) leaves emitted particles where they were emitted in the world
// when the system moves; Relative carries them along. The system's own scale and rotation apply
// to particle positions and sizes.
//
// Missing keys read as 0, except: duration -1 (for ever), start and finish colours opaque white,
// finishParticleSize -1 (particles keep their start size), the blend function (ONE,
// ONE_MINUS_SRC_ALPHA). minRadius -1 likewise keeps the start radius. A missing or unreadable
// file is logged once by the property-list reader and gives a system that emits nothing.
//
// Blending: images in the texture cache have premultiplied alpha, so a source factor of
// SRC_ALPHA in the file (written for straight alpha) is used as ONE, with vertex colours
// premultiplied: the same picture.
//
// Trace: when a system starts emitting (created, or restarted with resetSystem) the trace gets
// `particle` with the file name and the emitter's window position, at the moment the system is
// (or enters) a running scene. A resetSystem before the system has advanced at all is the same
// start, not a second one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class PlistValue;

struct ParticleConfig {
    enum class EmitterMode { Gravity = 0, Radius = 1 };

    unsigned maxParticles = 0;
    float duration = -1;
    EmitterMode emitterMode = EmitterMode::Gravity;
    float angle = 0, angleVariance = 0;
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    Vec2 sourcePosition, sourcePositionVariance;
    BlendFunc blend;  // as the file gives it
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // Texture.
    std::string textureFileName;
    std::string textureImageData;  // base64 of a gzip- or zlib-compressed image

    // Particles per second.
    float emissionRate() const { return lifespan > 0 ? float(maxParticles) / lifespan : 0.f; }

    static ParticleConfig fromPlist(const PlistValue& dict);
};

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative };
    static constexpr float kDurationInfinity = -1;
    static constexpr unsigned kMaxPoolSize = 100000;

    // Loads `file` (found through the asset search paths; definitions are cached by name) and
    // starts emitting. Never null for a missing file: that system emits nothing.
    static ParticleSystem* create(const std::string& file);
    // The same from property-list bytes already in memory (not cached); bytes that are not a
    // property list are logged under `name` and give a system that emits nothing.
    static ParticleSystem* createWithData(const std::vector<uint8_t>& bytes, const std::string& name);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& name = {},
                                            bool autostart = true);
    bool initWithConfig(const ParticleConfig& config, const std::string& name, bool autostart);

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return count_ == pool_.size(); }
    unsigned getParticleCount() const { return count_; }
    unsigned getTotalParticles() const { return static_cast<unsigned>(pool_.size()); }
    float getElapsed() const { return float(elapsed_); }

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    // The blend function used for drawing (premultiplied equivalent of the file's).
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    void setDuration(float d) { config_.duration = d; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    const ParticleConfig& config() const { return config_; }
    const std::string& fileName() const { return fileName_; }

    // Seed of this system's generator (restarts its random sequence).
    void setSeed(uint64_t seed);
    // Forgets cached definitions (tests that rewrite a file).
    static void clearCache();

    void update(float dt) override;
    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;
    void onEnter() override;

    std::string typeName() const override { return "ParticleSystem"; }
    std::string imageName() const override { return texture_ ? texture_->name() : std::string(); }

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override = default;

private:
    struct Particle {
        Vec2 pos;       // in the system's space, relative to its origin
        Vec2 startPos;  // world origin of the system when emitted (Free)
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // Gravity mode.
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // Radius mode.
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    void initParticle(Particle& p, Vec2 worldOrigin);
    float random01();
    float randomMinus1To1() { return random01() * 2.f - 1.f; }
    void traceStart();
    void loadTexture();

    ParticleConfig config_;
    std::string fileName_;
    std::vector<Particle> pool_;
    unsigned count_ = 0;
    bool active_ = false;
    bool startPending_ = false;
    bool autoRemove_ = false;
    PositionType positionType_ = PositionType::Free;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    float emissionRate_ = 0;
    BlendFunc blend_;
    RefPtr<Texture> texture_;
    uint64_t rng_ = 0;
};

}  // namespace engine
