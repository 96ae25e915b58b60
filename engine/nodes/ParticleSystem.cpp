/*
 * Turns a particle definition into a moving cloud of textured quads. A property list becomes a
 * ParticleConfig; initWithConfig sizes the pool from it and picks the blend, seed and texture;
 * then update emits, ages and moves particles, and draw turns the live ones into quads. Live
 * particles fill the first count_ slots of pool_, and both emission and removal work at that
 * boundary. The start trace waits in startPending_ until the node is running, so starting,
 * stopping and entering a scene all have to keep that flag right.
 */
#include "engine/nodes/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <unordered_map>

#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {

namespace {

// The two blend factors initWithConfig has to tell apart, as their OpenGL values, which is how
// definitions store them.
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;

// Steps the state by a fixed odd constant and scrambles the sum, so seed 0 and neighbouring seeds
// still give well-spread values. The state changes in place: each call moves its owner's sequence
// on by one.
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keyed by the file name exactly as passed to create. The static is built on first use, so it does
// not depend on the initialization order of other globals.
std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>>& configCache() {
    static std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> cache;
    return cache;
}

// A value that is not a finite float (NaN, infinity, beyond float's range) reads as missing:
// it would make every particle's arithmetic NaN or infinite.
float real(const PlistValue& d, const char* key, float fallback) {
    // The range is checked on the double, before narrowing: 1e39 is finite here but beyond float,
    // so it gives the fallback.
    const double v = d[key].asReal(fallback);
    return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()) ? static_cast<float>(v)
                                                                                         : fallback;
}

// Collects six bits per character and puts out a byte whenever eight are there. QUJD has the
// values 16, 20, 9 and 3 and gives the bytes 65, 66 and 67. On false, out may still hold the bytes
// decoded before the bad character.
bool decodeBase64(const std::string& in, std::vector<uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        // Both the standard and the URL-safe alphabet are accepted, even mixed.
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        // Padding ends the data; leftover bits that do not fill a byte are dropped.
        if (c == '=') break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v = value(c);
        if (v < 0) return false;
        // acc needs no masking: old bits fall off the top of the unsigned value, and the cast
        // below keeps just the low eight.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return !out.empty();
}

// An embedded image inflates to an image file, not to pixels; anything larger than this is not
// a particle texture but a compression bomb.
constexpr std::size_t kMaxInflatedImage = 16u << 20;

// gzip or zlib stream (detected from its header) to bytes, at most kMaxInflatedImage of them.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error) {
    z_stream zs{};
    // 15 allows the largest window zlib has; adding 32 turns on the header detection.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        error = "zlib init failed";
        return false;
    }
    // First guess is four times the packed size, within 4096 bytes and the limit: 1000 packed
    // bytes start with 4096, 10000 with 40000. The buffer is never empty, so doubling it works.
    out.assign(std::min(std::max<std::size_t>(in.size() * 4, 4096), kMaxInflatedImage), 0);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out == out.size()) {
            if (out.size() >= kMaxInflatedImage) {
                error = "inflates to more than " + std::to_string(kMaxInflatedImage >> 20) + " MiB";
                out.clear();
                inflateEnd(&zs);
                return false;
            }
            out.resize(std::min(out.size() * 2, kMaxInflatedImage));
        }
        // Set again on each pass, because resize may have moved the buffer. total_out is both the
        // bytes written so far and the place to go on from.
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated input
        if (rc == Z_BUF_ERROR) rc = Z_OK;                  // needs more output room
    }
    // Z_STREAM_END alone means the stream was read to its end. Other codes fail, and since zlib
    // may leave msg null, a fixed text stands in.
    const bool ok = rc == Z_STREAM_END;
    if (!ok) error = zs.msg ? zs.msg : "truncated or corrupt compressed data";
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return ok;
}

// The keys are the prefix plus a channel name: startColor reads startColorRed, startColorGreen and
// so on. One fallback serves all four channels.
Color4F readColor(const PlistValue& d, const char* prefix, float fallback) {
    std::string p(prefix);
    return {real(d, (p + "Red").c_str(), fallback), real(d, (p + "Green").c_str(), fallback),
            real(d, (p + "Blue").c_str(), fallback), real(d, (p + "Alpha").c_str(), fallback)};
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Base plus variance can leave the range, as 0.9 + 0.3 does, while draw scales the channels to
// bytes and needs them within 0 to 1.
Color4F clampColor(Color4F c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

}  // namespace

ParticleConfig ParticleConfig::fromPlist(const PlistValue& d) {
    ParticleConfig c;
    const int64_t max = d["maxParticles"].asInteger(0);
    // Clamped while still 64 bits wide: narrowing first would turn -5 into a huge count and
    // 4294967297 into 1.
    c.maxParticles = static_cast<unsigned>(std::clamp<int64_t>(max, 0, ParticleSystem::kMaxPoolSize));
    c.duration = real(d, "duration", -1);
    // Any value other than 1, a missing key included, means gravity mode.
    c.emitterMode = d["emitterType"].asInteger(0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    c.angle = real(d, "angle", 0);
    c.angleVariance = real(d, "angleVariance", 0);
    c.lifespan = real(d, "particleLifespan", 0);
    c.lifespanVariance = real(d, "particleLifespanVariance", 0);
    c.startSize = real(d, "startParticleSize", 0);
    c.startSizeVariance = real(d, "startParticleSizeVariance", 0);
    c.finishSize = real(d, "finishParticleSize", -1);
    c.finishSizeVariance = real(d, "finishParticleSizeVariance", 0);
    c.rotationStart = real(d, "rotationStart", 0);
    c.rotationStartVariance = real(d, "rotationStartVariance", 0);
    c.rotationEnd = real(d, "rotationEnd", 0);
    c.rotationEndVariance = real(d, "rotationEndVariance", 0);
    c.startColor = readColor(d, "startColor", 1);
    c.startColorVariance = readColor(d, "startColorVariance", 0);
    c.finishColor = readColor(d, "finishColor", 1);
    c.finishColorVariance = readColor(d, "finishColorVariance", 0);
    c.sourcePosition = {real(d, "sourcePositionx", 0), real(d, "sourcePositiony", 0)};
    c.sourcePositionVariance = {real(d, "sourcePositionVariancex", 0), real(d, "sourcePositionVariancey", 0)};
    c.blend.src = static_cast<uint32_t>(d["blendFuncSource"].asInteger(BlendFunc().src));
    c.blend.dst = static_cast<uint32_t>(d["blendFuncDestination"].asInteger(BlendFunc().dst));
    c.gravity = {real(d, "gravityx", 0), real(d, "gravityy", 0)};
    c.speed = real(d, "speed", 0);
    c.speedVariance = real(d, "speedVariance", 0);
    c.radialAcceleration = real(d, "radialAcceleration", 0);
    // Files name the variances both ways.
    c.radialAccelerationVariance =
        real(d, "radialAccelVariance", real(d, "radialAccelerationVariance", 0));
    c.tangentialAcceleration = real(d, "tangentialAcceleration", 0);
    // The inner call supplies the fallback, so the shorter key wins when both hold usable numbers.
    c.tangentialAccelerationVariance =
        real(d, "tangentialAccelVariance", real(d, "tangentialAccelerationVariance", 0));
    c.maxRadius = real(d, "maxRadius", 0);
    c.maxRadiusVariance = real(d, "maxRadiusVariance", 0);
    c.minRadius = real(d, "minRadius", 0);
    c.minRadiusVariance = real(d, "minRadiusVariance", 0);
    c.rotatePerSecond = real(d, "rotatePerSecond", 0);
    c.rotatePerSecondVariance = real(d, "rotatePerSecondVariance", 0);
    c.textureFileName = d["textureFileName"].asString();
    c.textureImageData = d["textureImageData"].asString();
    return c;
}

// --- creation ----------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto& cache = configCache();
    auto it = cache.find(file);
    if (it == cache.end()) {
        PlistValue dict = Plist::readFile(file);  // logs a missing or broken file once
        // The result is cached whatever readFile returned, so a file that appears after a failed
        // read is not seen until clearCache.
        it = cache.emplace(file, std::make_shared<const ParticleConfig>(ParticleConfig::fromPlist(dict))).first;
    }
    return createWithConfig(*it->second, file, true);
}

ParticleSystem* ParticleSystem::createWithData(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::string error;
    PlistValue dict = Plist::parse(bytes, &error);
    if (dict.isNone()) log("particles %s: %s", name.c_str(), error.c_str());
    return createWithConfig(ParticleConfig::fromPlist(dict), name, true);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& name, bool autostart) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithConfig(config, name, autostart)) {
        ps->release();
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& name, bool autostart) {
    if (!Node::init()) return false;
    config_ = config;
    // Clamped again because a config passed straight to createWithConfig has not been through
    // fromPlist, and the pool is allocated from this number.
    config_.maxParticles = std::min(config_.maxParticles, kMaxPoolSize);
    fileName_ = name;
    pool_.resize(config_.maxParticles);
    // Taken after the clamp, and kept apart from config_ so that setEmissionRate can change it.
    // 100 particles with a lifespan of 2 give 50 per second.
    emissionRate_ = config_.emissionRate();
    blend_ = config_.blend;
    // Only the drawing copy changes; config_.blend keeps the value from the file.
    if (blend_.src == kGlSrcAlpha) blend_.src = kGlOne;
    setPosition(config_.sourcePosition);
    setAnchorPoint({0.5f, 0.5f});
    // One draw from the game's seeded generator gives this system a stream of its own.
    setSeed((uint64_t(random::next()) << 32) | random::next());
    // Needs config_ and fileName_, both set above.
    loadTexture();
    if (autostart) {
        // Only flags are set here: the trace needs a world position, so it waits for onEnter.
        active_ = true;
        startPending_ = true;
    }
    return true;
}

// Tries the sources in order and stops at the first that serves: the cached name, the file itself,
// the file beside the definition, the embedded data, and last the placeholder. A file on disk
// therefore wins over embedded data.
void ParticleSystem::loadTexture() {
    auto& cache = TextureCache::instance();
    const std::string& file = config_.textureFileName;
    if (!file.empty()) {
        // Bursts are made again and again from one file: no file-system look-up once cached.
        if (Texture* t = cache.find(file)) {
            texture_ = t;
            return;
        }
        if (FileUtils::instance().isFileExist(file)) {
            texture_ = cache.addImage(file);
            return;
        }
        // Next to the definition file.
        const auto slash = fileName_.find_last_of('/');
        // For fx/fire.plist and the texture spark.png this tries fx/spark.png. A definition name
        // without a slash has no folder to add.
        if (slash != std::string::npos) {
            const std::string beside = fileName_.substr(0, slash + 1) + file;
            if (FileUtils::instance().isFileExist(beside)) {
                texture_ = cache.addImage(beside);
                return;
            }
        }
    }
    if (!config_.textureImageData.empty()) {
        // Embedded images are cached too, so they are unpacked once. Whichever system comes first
        // fills the key; later ones with the same key take that texture without looking at their
        // own data.
        const std::string key = !file.empty() ? file : fileName_ + "#textureImageData";
        if (Texture* t = cache.find(key)) {
            texture_ = t;
            return;
        }
        std::vector<uint8_t> packed, image;
        std::string error;
        // Whatever is wrong with the data, the cache logs it once and draws its placeholder.
        if (!decodeBase64(config_.textureImageData, packed))
            texture_ = cache.addPlaceholder(key, "textureImageData of " + fileName_ + " is not base64");
        else if (!inflateAll(packed, image, error))
            texture_ = cache.addPlaceholder(key, "textureImageData of " + fileName_ + ": " + error);
        else
            texture_ = cache.addImageData(key, image, fileName_);
        return;
    }
    // With neither a name nor data, texture_ is left alone, which is null in a new system.
    if (!file.empty()) texture_ = cache.addImage(file);  // missing: the placeholder, logged once
}

void ParticleSystem::setSeed(uint64_t seed) {
    rng_ = seed;
}

// Existing systems are not affected, since each holds its own copy of the config.
void ParticleSystem::clearCache() {
    configCache().clear();
}

// The largest result is 16777215 / 16777216, so randomMinus1To1 covers -1 up to but not including
// 1.
float ParticleSystem::random01() {
    // 24 random bits: every value exactly representable in a float, in [0, 1).
    return static_cast<float>(splitmix64(rng_) >> 40) * (1.0f / 16777216.0f);
}

// --- emission ----------------------------------------------------------------------------------

void ParticleSystem::resetSystem() {
    // After create, addChild and resetSystem with no update between, the start is already traced
    // and startPending_ is false. This test keeps it false; without it the same start would be
    // traced twice.
    const bool untouched = active_ && elapsed_ == 0 && count_ == 0;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Live particles vanish at once; their slots are simply overwritten by later emissions.
    count_ = 0;
    if (!untouched) startPending_ = true;
    if (startPending_ && isRunning()) traceStart();
}

// Live particles are kept and go on ageing in update. Clearing startPending_ means a system
// stopped before it enters a scene leaves no trace, and clearing the counter keeps a part interval
// from carrying into a restart.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
    startPending_ = false;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Here rather than once at creation: a system taken out with cleanup and put back runs on.
    scheduleUpdate();
    if (startPending_ && active_) traceStart();
}

void ParticleSystem::traceStart() {
    startPending_ = false;
    const Vec2 at = convertToWorldSpace({0, 0});
    Trace::instance().particle(fileName_, at.x, at.y);
}

// Writes every field in both modes, since the slot may still hold a dead particle. The order of
// the random draws is part of the result: adding, dropping or moving one changes all later values
// for the same seed.
void ParticleSystem::initParticle(Particle& p, Vec2 worldOrigin) {
    const ParticleConfig& c = config_;
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    p.pos = {c.sourcePositionVariance.x * randomMinus1To1(), c.sourcePositionVariance.y * randomMinus1To1()};
    p.startPos = worldOrigin;

    auto vary = [&](Color4F base, Color4F var) {
        return clampColor({base.r + var.r * randomMinus1To1(), base.g + var.g * randomMinus1To1(),
                           base.b + var.b * randomMinus1To1(), base.a + var.a * randomMinus1To1()});
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    // Rates are per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.f, c.startSize + c.startSizeVariance * randomMinus1To1());
    p.size = startSize;
    if (c.finishSize == -1) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }

    const float startRot = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRot = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.rotation = startRot;
    p.deltaRotation = (endRot - startRot) / life;

    // Degrees to radians, counted from the x axis towards y: 90 sends a gravity particle along (0,
    // speed).
    const float a = (c.angle + c.angleVariance * randomMinus1To1()) * std::numbers::pi_v<float> / 180.f;
    if (c.emitterMode == ParticleConfig::EmitterMode::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * randomMinus1To1();
        p.angle = p.degreesPerSecond = p.radius = p.deltaRadius = 0;
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        const float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
        p.radius = startRadius;
        // The end radius is drawn above even when -1 makes it unused, so the number of draws stays
        // the same.
        p.deltaRadius = c.minRadius == -1 ? 0.f : (endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second despite its name, because update adds it to p.angle, which is
        // in radians: 90 in the file becomes about 1.571.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) *
                             std::numbers::pi_v<float> / 180.f;
        p.dir = {};
        p.radialAccel = p.tangentialAccel = 0;
        // Replaces the position drawn from the source variance. The minus signs put the particle
        // opposite its angle: angle 0 and radius 100 give (-100, 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
}

void ParticleSystem::update(float dt) {
    // Read once per tick, so all particles born in it share one origin; Relative systems never use
    // it.
    const Vec2 worldOrigin = positionType_ == PositionType::Free ? convertToWorldSpace({0, 0}) : Vec2();
    const unsigned capacity = static_cast<unsigned>(pool_.size());

    if (active_) {
        // The counter stands still while the pool is full, so that time does not come out later as
        // a burst. At 50 per second, a tick of 0.05 emits two particles and carries 0.01 over.
        if (emissionRate_ > 0 && count_ < capacity) {
            const double interval = 1.0 / emissionRate_;
            emitCounter_ += dt;
            while (count_ < capacity && timeReached(emitCounter_, interval)) {
                initParticle(pool_[count_++], worldOrigin);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // Tested after emission, so the tick that reaches the duration still emits.
        if (config_.duration >= 0 && timeReached(elapsed_, config_.duration)) stopSystem();
    }

    const bool gravity = config_.emitterMode == ParticleConfig::EmitterMode::Gravity;
    for (unsigned i = 0; i < count_;) {
        Particle& p = pool_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Keeps the live particles packed but not in order of birth, so drawing order can
            // change. The last one is copied onto itself and the loop ends.
            p = pool_[--count_];  // swap the last one in; this slot is looked at again
            continue;
        }
        if (gravity) {
            Vec2 radial;
            const float len = p.pos.length();
            // At the very origin there is no outward direction, so radial stays zero and only
            // gravity acts.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity changes before position, so the step uses the new speed: from rest, an
            // acceleration of 100 over 0.1 s gives speed 10 and a move of 1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Has to stay last: leaving the parent may destroy this object. A system that was never
    // started also passes this test and leaves at its first tick.
    if (!active_ && count_ == 0 && autoRemove_ && getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(DrawList& out, const AffineTransform& toWorld, float alpha) {
    if (count_ == 0 || alpha <= 0) return;
    const Vec2 origin = toWorld.apply({0, 0});
    const bool free = positionType_ == PositionType::Free;
    for (unsigned i = 0; i < count_; ++i) {
        const Particle& p = pool_[i];
        if (p.size <= 0) continue;
        const Color4F c = clampColor(p.color);
        // Colours are premultiplied by the particle's alpha times the node's: full red with both
        // at 0.5 gives a = 0.25 and the bytes 64, 0, 0, 64.
        const float a = c.a * alpha;
        const Color4B color{static_cast<uint8_t>(c.r * a * 255.f + 0.5f), static_cast<uint8_t>(c.g * a * 255.f + 0.5f),
                            static_cast<uint8_t>(c.b * a * 255.f + 0.5f), static_cast<uint8_t>(a * 255.f + 0.5f)};
        // Corners around the particle, turned clockwise by its rotation: the centre through the
        // full transform, the two half-size axes through its linear part.
        const float h = p.size * 0.5f;
        Vec2 ax(h, 0), ay(0, h);
        if (p.rotation != 0) {
            // Negated because a positive angle turns counterclockwise here: a rotation of 90 takes
            // ax to (0, -h) and ay to (h, 0).
            const float rad = -p.rotation * std::numbers::pi_v<float> / 180.f;
            const float cr = std::cos(rad) * h, sr = std::sin(rad) * h;
            ax = {cr, sr};
            ay = {-sr, cr};
        }
        // toWorld places the particle around the present origin; for Free the difference moves it
        // back. Born with the origin at x 100 and drawn with it at 130, it shifts by -30.
        const Vec2 centre = toWorld.apply(p.pos) + (free ? p.startPos - origin : Vec2());
        const Vec2 wx(toWorld.a * ax.x + toWorld.c * ax.y, toWorld.b * ax.x + toWorld.d * ax.y);
        const Vec2 wy(toWorld.a * ay.x + toWorld.c * ay.y, toWorld.b * ay.x + toWorld.d * ay.y);
        const Vec2 bl = centre - wx - wy, br = centre + wx - wy, tl = centre - wx + wy, tr = centre + wx + wy;
        // v runs downwards, 0 at the top corners and 1 at the bottom ones, in the order bottom
        // left, bottom right, top left, top right.
        const Vertex quad[4] = {{bl.x, bl.y, 0, 1, color}, {br.x, br.y, 1, 1, color},
                                {tl.x, tl.y, 0, 0, color}, {tr.x, tr.y, 1, 0, color}};
        out.addQuad(texture_.get(), blend_, quad);
    }
}

}  // namespace engine
