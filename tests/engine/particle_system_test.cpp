// Particle systems: reading both emitter modes from property lists (and files with keys or
// everything missing), embedded images, emission counts over ticks, duration and restart,
// seeded repeatability, one draw batch per system, trace events, auto-removal, motion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        savedPaths_ = FileUtils::instance().searchPaths();
        scratch_ = (std::filesystem::temp_directory_path() / "bl-particles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(scratch_.data()), nullptr);
        FileUtils::instance().setSearchPaths({scratch_, std::string(BL_TEST_DATA_DIR) + "/particles"});
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        Director::getInstance().setWindowSize(1024, 768);
        ParticleSystem::clearCache();
        random::seed(1);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        ParticleSystem::clearCache();
        TextureCache::instance().removeAll();
        FileUtils::instance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(scratch_);
        setLogToStderr(true);
    }
    // Problems are logged once per file name and process: a fixture under a name of its own
    // keeps the log checks meaningful when tests repeat in one process.
    std::string freshName(const std::string& fixture) {
        static int made = 0;
        const std::string name = "run" + std::to_string(++made) + "_" + fixture;
        const std::filesystem::path from = std::filesystem::path(BL_TEST_DATA_DIR) / "particles" / fixture;
        if (std::filesystem::exists(from)) std::filesystem::copy_file(from, scratch_ + "/" + name);
        return name;
    }
    static void tick(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(kDt);
    }
    static const DrawList& drawn() { return Director::getInstance().getDrawList(); }

    // Up to `max` particles of `life` seconds each: max / life a second.
    static ParticleConfig steady(unsigned max, float life, float duration = -1) {
        ParticleConfig c;
        c.maxParticles = max;
        c.lifespan = life;
        c.duration = duration;
        c.startSize = 10;
        return c;
    }

    Scene* scene = nullptr;
    std::vector<std::string> savedPaths_;
    std::string scratch_;
};

TEST_F(ParticleTest, ReadsGravityAndRadiusDefinitions) {
    ParticleSystem* g = ParticleSystem::create("pt_gravity.plist");
    ParticleSystem* r = ParticleSystem::create("pt_radius.plist");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(r, nullptr);
    const ParticleConfig& gc = g->config();
    const ParticleConfig& rc = r->config();
    struct Expect {
        const char* key;
        float got, want;
    };
    const Expect expects[] = {
        {"gravity: maxParticles", float(gc.maxParticles), 120},
        {"gravity: mode", float(int(gc.emitterMode)), 0},
        {"gravity: angle", gc.angle, 90},
        {"gravity: angleVariance", gc.angleVariance, 10},
        {"gravity: speed", gc.speed, 220},
        {"gravity: speedVariance", gc.speedVariance, 30},
        {"gravity: gravityy", gc.gravity.y, -150},
        {"gravity: radialAcceleration", gc.radialAcceleration, -5},
        {"gravity: radialAccelVariance", gc.radialAccelerationVariance, 2},
        {"gravity: tangentialAcceleration", gc.tangentialAcceleration, 3},
        {"gravity: tangentialAccelVariance", gc.tangentialAccelerationVariance, 1},
        {"gravity: particleLifespan", gc.lifespan, 1.5f},
        {"gravity: particleLifespanVariance", gc.lifespanVariance, 0.25f},
        {"gravity: startParticleSize", gc.startSize, 24},
        {"gravity: finishParticleSizeVariance", gc.finishSizeVariance, 1},
        {"gravity: rotationEnd", gc.rotationEnd, 180},
        {"gravity: startColorRed", gc.startColor.r, 0.7f},
        {"gravity: startColorVarianceGreen", gc.startColorVariance.g, 0.05f},
        {"gravity: finishColorRed", gc.finishColor.r, 0.3f},
        {"gravity: finishColorAlpha", gc.finishColor.a, 0},
        {"gravity: sourcePositionVariancex", gc.sourcePositionVariance.x, 12},
        {"gravity: emission rate", gc.emissionRate(), 80},
        {"radius: mode", float(int(rc.emitterMode)), 1},
        {"radius: duration (a number in a string)", rc.duration, 0.75f},
        {"radius: maxRadius", rc.maxRadius, 100},
        {"radius: maxRadiusVariance", rc.maxRadiusVariance, 10},
        {"radius: minRadius", rc.minRadius, 20},
        {"radius: minRadiusVariance", rc.minRadiusVariance, 5},
        {"radius: rotatePerSecond", rc.rotatePerSecond, 90},
        {"radius: rotatePerSecondVariance", rc.rotatePerSecondVariance, 15},
        {"radius: finishParticleSize", rc.finishSize, -1},
        {"radius: emission rate", rc.emissionRate(), 20},
    };
    for (const Expect& e : expects) EXPECT_FLOAT_EQ(e.got, e.want) << e.key;
    EXPECT_EQ(gc.blend, (BlendFunc{770, 1}));
    // The images are premultiplied: the file's SRC_ALPHA source factor is drawn as ONE.
    EXPECT_EQ(g->getBlendFunc(), (BlendFunc{1, 1}));
    EXPECT_EQ(r->getBlendFunc(), (BlendFunc{1, 771}));
    // The node starts where the file's source position says.
    EXPECT_EQ(g->getPosition(), (Vec2{160, 240}));
    EXPECT_EQ(g->getTotalParticles(), 120u);
    EXPECT_EQ(g->typeName(), "ParticleSystem");
}

TEST_F(ParticleTest, TextureFromEmbeddedDataOrTheCache) {
    // The gravity file names an image that is not on disk and embeds it (gzip, base64): an
    // 8 x 8 image decoded from the data, cached under the file's texture name.
    ParticleSystem* g = ParticleSystem::create("pt_gravity.plist");
    ASSERT_NE(g->getTexture(), nullptr);
    EXPECT_FALSE(g->getTexture()->isPlaceholder());
    EXPECT_EQ(g->getTexture()->pixelWidth(), 8);
    EXPECT_EQ(g->getTexture()->pixelHeight(), 8);
    EXPECT_EQ(g->imageName(), "pt_spark.png");
    // A second system shares the decoded image.
    EXPECT_EQ(ParticleSystem::create("pt_gravity.plist")->getTexture(), g->getTexture());
    // The radius file names a missing image and embeds none: the placeholder, no crash.
    ParticleSystem* r = ParticleSystem::create("pt_radius.plist");
    ASSERT_NE(r->getTexture(), nullptr);
    EXPECT_TRUE(r->getTexture()->isPlaceholder());
    // Game code may swap the image (the bubble colours).
    r->setTexture(g->getTexture());
    EXPECT_EQ(r->imageName(), "pt_spark.png");
}

TEST_F(ParticleTest, BrokenEmbeddedImagesBecomeThePlaceholder) {
    struct Case {
        const char* file;
        const char* why;  // what the log line says
    };
    const Case cases[] = {
        {"pt_bad_data.plist", "textureImageData"},     // compressed stream cut short
        {"pt_not_image.plist", "cannot decode"},       // inflates, but is no image
        {"pt_bad_base64.plist", "not base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedTraceRecorder trace;
        ParticleSystem* ps = ParticleSystem::create(freshName(c.file));
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_TRUE(ps->getTexture()->isPlaceholder());
        bool said = false;
        for (const TraceEvent& e : trace.ofType("log")) said = said || e.str("text").find(c.why) != std::string::npos;
        EXPECT_TRUE(said);
        // One line for the one broken file, and it names that file.
        ASSERT_EQ(trace.count("log"), 1u);
        EXPECT_NE(trace.ofType("log")[0].str("text").find(c.file), std::string::npos) << trace.ofType("log")[0].str("text");
        scene->addChild(ps);
        tick(30);
        EXPECT_GT(ps->getParticleCount(), 0u);  // it still plays, with the stand-in image
        ps->removeFromParent();
    }
}

namespace {

std::string base64(const std::vector<uint8_t>& in) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        for (int k = 0; k < 4; ++k) out += i * 4 / 3 + k <= in.size() * 4 / 3 ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> xmlBytes(const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return {xml.begin(), xml.end()};
}

}  // namespace

TEST_F(ParticleTest, EmbeddedImageBombIsRefused) {
    // 64 MiB of zeros squeeze into about 64 KiB; inflated whole they would be held in memory
    // (and doubled while growing) before the image decoder even looks at them.
    std::vector<uint8_t> zeros(64u << 20, 0);
    uLongf packedSize = compressBound(uLong(zeros.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), uLong(zeros.size()), 9), Z_OK);
    packed.resize(packedSize);
    ScopedTraceRecorder trace;
    ParticleSystem* ps = ParticleSystem::createWithData(
        xmlBytes("<key>maxParticles</key><integer>5</integer><key>particleLifespan</key><real>1</real>"
                 "<key>textureImageData</key><string>" + base64(packed) + "</string>"),
        "bomb.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_TRUE(ps->getTexture()->isPlaceholder());
    bool said = false;
    for (const TraceEvent& e : trace.ofType("log")) said = said || e.str("text").find("inflates to more than") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(ParticleTest, NonFiniteNumbersReadAsMissing) {
    // NaN, infinities and reals beyond float's range would make every particle NaN (and drawing
    // converts NaN colours to bytes, which is undefined): they take the key's default.
    const std::string values[] = {"nan", "inf", "-inf", "1e39", "-1e300"};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        const std::string body = "<key>maxParticles</key><integer>20</integer><key>particleLifespan</key><real>1</real>"
                                 "<key>duration</key><string>" + v + "</string>"
                                 "<key>startParticleSize</key><string>" + v + "</string>"
                                 "<key>finishParticleSize</key><string>" + v + "</string>"
                                 "<key>startColorRed</key><string>" + v + "</string>"
                                 "<key>finishColorAlpha</key><string>" + v + "</string>"
                                 "<key>speed</key><string>" + v + "</string>"
                                 "<key>gravityy</key><string>" + v + "</string>";
        ParticleSystem* ps = ParticleSystem::createWithData(xmlBytes(body), "odd.plist");
        ASSERT_NE(ps, nullptr);
        const ParticleConfig& k = ps->config();
        EXPECT_EQ(k.duration, -1);
        EXPECT_EQ(k.startSize, 0);
        EXPECT_EQ(k.finishSize, -1);
        EXPECT_EQ(k.startColor.r, 1);
        EXPECT_EQ(k.finishColor.a, 1);
        EXPECT_EQ(k.speed, 0);
        EXPECT_EQ(k.gravity.y, 0);
        EXPECT_FLOAT_EQ(ps->getEmissionRate(), 20);
    }
    // Finite extremes stay as written; a huge count is held to the pool limit.
    ParticleSystem* big = ParticleSystem::createWithData(
        xmlBytes("<key>maxParticles</key><string>1e12</string><key>particleLifespan</key><real>3e38</real>"
                 "<key>startParticleSize</key><real>-3e38</real>"),
        "big.plist");
    EXPECT_EQ(big->getTotalParticles(), ParticleSystem::kMaxPoolSize);
    EXPECT_FLOAT_EQ(big->config().lifespan, 3e38f);
    EXPECT_FLOAT_EQ(big->config().startSize, -3e38f);
    // Bytes that are no property list: a system that emits nothing.
    ParticleSystem* none = ParticleSystem::createWithData({'x'}, "none.plist");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTotalParticles(), 0u);
}

TEST_F(ParticleTest, MissingKeysAndMissingOrBrokenFiles) {
    struct Case {
        const char* file;
        unsigned max;
        float duration;
    };
    const Case cases[] = {
        {"pt_sparse.plist", 10, -1},      // three keys: the rest take their defaults
        {"pt_nonexistent.plist", 0, -1},  // logged, emits nothing
        {"pt_broken.plist", 0, -1},       // unparsable: the same
    };
    ScopedTraceRecorder trace;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        names.push_back(freshName(c.file));
        ParticleSystem* ps = ParticleSystem::create(names.back());
        ASSERT_NE(ps, nullptr);
        const ParticleConfig& k = ps->config();
        EXPECT_EQ(k.maxParticles, c.max);
        EXPECT_EQ(k.duration, c.duration);
        EXPECT_EQ(k.emitterMode, ParticleConfig::EmitterMode::Gravity);
        EXPECT_EQ(k.startColor, (Color4F{1, 1, 1, 1}));
        EXPECT_EQ(k.finishColor, (Color4F{1, 1, 1, 1}));
        EXPECT_EQ(k.startColorVariance, (Color4F{0, 0, 0, 0}));
        EXPECT_EQ(k.finishSize, -1);
        EXPECT_EQ(k.blend, BlendFunc());
        EXPECT_EQ(ps->getTexture(), nullptr);
        ps->setPosition(100, 100);
        scene->addChild(ps);
        tick(30);
        // Ten in 2 s: five a second, two by now.
        EXPECT_EQ(ps->getParticleCount(), c.max == 0 ? 0u : 2u);
        ps->removeFromParent();
    }
    // Each unreadable file is reported.
    std::size_t logs = 0;
    for (const TraceEvent& e : trace.ofType("log")) {
        if (e.str("text").find(names[1]) != std::string::npos || e.str("text").find(names[2]) != std::string::npos)
            ++logs;
    }
    EXPECT_EQ(logs, 2u);
}

TEST_F(ParticleTest, EmissionCountsOverTicks) {
    struct Case {
        const char* name;
        unsigned max;
        float life, duration;
        int ticks;
        unsigned alive;
        bool active;
        float rate = 0;  // overrides maxParticles / lifespan when set
    };
    const Case cases[] = {
        {"60 a second: one per tick", 600, 10, -1, 1, 1, true},
        {"60 a second, half a second", 600, 10, -1, 30, 30, true},
        {"60 a second, one second", 600, 10, -1, 60, 60, true},
        {"90 a second: three every two ticks", 900, 10, -1, 2, 3, true},
        {"90 a second, ten ticks", 900, 10, -1, 10, 15, true},
        {"80 a second, three ticks", 20, 0.25f, -1, 3, 4, true},
        {"pool full: no more than maxParticles", 12, 10, -1, 120, 12, true, 600},
        {"duration 0.5 s stops emission", 600, 10, 0.5f, 60, 30, false},
        {"duration over: the last ones die out", 30, 0.5f, 0.25f, 45, 0, false},
        {"no lifespan: nothing", 10, 0, -1, 30, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = ParticleSystem::createWithConfig(steady(c.max, c.life, c.duration), "steady");
        if (c.rate > 0) ps->setEmissionRate(c.rate);
        scene->addChild(ps);
        tick(c.ticks);
        EXPECT_EQ(ps->getParticleCount(), c.alive);
        EXPECT_EQ(ps->isActive(), c.active);
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, StopAndResetSystem) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady(600, 10), "steady");
    scene->addChild(ps);
    tick(10);
    ps->stopSystem();
    tick(10);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 10u);  // stopping keeps the live ones
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);  // restarting starts afresh
    tick(5);
    EXPECT_EQ(ps->getParticleCount(), 5u);
    // Taken out with cleanup and put back: it carries on.
    RefPtr<ParticleSystem> keep(ps);
    ps->removeFromParentAndCleanup(true);
    tick(3);
    scene->addChild(ps);
    tick(5);
    EXPECT_EQ(ps->getParticleCount(), 10u);
    // Not started: emits nothing until reset.
    ParticleSystem* idle = ParticleSystem::createWithConfig(steady(600, 10), "idle", false);
    scene->addChild(idle);
    tick(5);
    EXPECT_EQ(idle->getParticleCount(), 0u);
    idle->resetSystem();
    tick(5);
    EXPECT_EQ(idle->getParticleCount(), 5u);
}

// Positions and colours of everything drawn, for comparing runs.
std::vector<float> snapshot(const DrawList& dl) {
    std::vector<float> out;
    for (const Vertex& v : dl.vertices()) {
        out.push_back(v.x);
        out.push_back(v.y);
        out.push_back(float(v.color.r) + 256.f * v.color.a);
    }
    return out;
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        random::seed(seed);
        Scene* s = Scene::create();
        Director::getInstance().runWithScene(s);
        ParticleSystem* a = ParticleSystem::create("pt_gravity.plist");
        ParticleSystem* b = ParticleSystem::create("pt_radius.plist");
        a->setPosition(300, 300);
        b->setPosition(700, 300);
        s->addChild(a);
        s->addChild(b);
        tick(40);
        return snapshot(drawn());
    };
    const auto first = run(7);
    const auto again = run(7);
    const auto other = run(8);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ParticleTest, OneBatchPerSystem) {
    ParticleSystem* a = ParticleSystem::create("pt_gravity.plist");
    ParticleSystem* b = ParticleSystem::create("pt_radius.plist");
    a->setPosition(300, 300);
    b->setPosition(700, 300);
    scene->addChild(a);
    scene->addChild(b);
    tick(30);
    ASSERT_GT(a->getParticleCount(), 20u);
    ASSERT_GT(b->getParticleCount(), 5u);
    const DrawList& dl = drawn();
    ASSERT_EQ(dl.batches().size(), 2u);
    EXPECT_EQ(dl.batches()[0].texture, a->getTexture());
    EXPECT_EQ(dl.batches()[0].blend, a->getBlendFunc());
    EXPECT_EQ(dl.batches()[0].indexCount, a->getParticleCount() * 6);
    EXPECT_EQ(dl.batches()[1].texture, b->getTexture());
    EXPECT_EQ(dl.batches()[1].indexCount, b->getParticleCount() * 6);
}

TEST_F(ParticleTest, ParticleStartsInTheTrace) {
    ScopedTraceRecorder trace;
    // The burst helper's way: create, scale, place, add, restart: one start, at the place.
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    scene->addChild(holder);
    ParticleSystem* ps = ParticleSystem::create("pt_gravity.plist");
    ps->setScale(0.5f, 0.75f);
    ps->setPosition(412, 718);
    holder->addChild(ps, 10000);
    ps->resetSystem();
    auto starts = trace.ofType("particle");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].str("file"), "pt_gravity.plist");
    EXPECT_FLOAT_EQ(float(starts[0].num("x")), 512);
    EXPECT_FLOAT_EQ(float(starts[0].num("y")), 768);
    // A restart once it has run is a new start.
    tick(3);
    ps->resetSystem();
    EXPECT_EQ(trace.ofType("particle").size(), 2u);
    // Built into a scene that is not running yet: the start shows when the scene runs.
    RefPtr<Scene> next(Scene::create());
    ParticleSystem* waiting = ParticleSystem::create("pt_radius.plist");
    waiting->setPosition(20, 30);
    next->addChild(waiting);
    tick();
    EXPECT_EQ(trace.ofType("particle").size(), 2u);
    Director::getInstance().replaceScene(next.get());
    tick();
    starts = trace.ofType("particle");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].str("file"), "pt_radius.plist");
    EXPECT_FLOAT_EQ(float(starts[2].num("x")), 20);
}

TEST_F(ParticleTest, AutoRemoveOnFinish) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady(60, 0.5f, 0.25f), "burst");
    ps->setAutoRemoveOnFinish(true);
    WeakRef<ParticleSystem> weak(ps);
    scene->addChild(ps);
    tick(15);  // emission over
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParent(), scene);
    tick(30);  // the last particle (born at 0.25 s) is gone by 0.75 s
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tick(2);
}

TEST_F(ParticleTest, MotionInBothModes) {
    // Gravity: straight up at 120 points a second under no gravity.
    ParticleConfig up = steady(1, 10);
    up.angle = 90;
    up.speed = 120;
    ParticleSystem* g = ParticleSystem::createWithConfig(up, "up");
    g->setEmissionRate(60);  // the first (and only) particle in the first tick
    g->setPosition(200, 100);
    scene->addChild(g);
    tick(30);  // the one particle has moved for 30 ticks: 60 points
    ASSERT_EQ(drawn().vertices().size(), 4u);
    const Vertex* q = drawn().vertices().data();
    EXPECT_NEAR((q[0].x + q[3].x) / 2, 200, 1e-3);
    EXPECT_NEAR((q[0].y + q[3].y) / 2, 160, 1e-3);
    EXPECT_NEAR(q[3].x - q[0].x, 10, 1e-3);  // start size
    g->removeFromParent();

    // Radius: from 100 points out to 20 over its 2 s life, not turning; angle 0 starts on the
    // left of the centre.
    ParticleConfig spiral = steady(1, 2);
    spiral.emitterMode = ParticleConfig::EmitterMode::Radius;
    spiral.maxRadius = 100;
    spiral.minRadius = 20;
    ParticleSystem* r = ParticleSystem::createWithConfig(spiral, "spiral");
    r->setEmissionRate(60);
    r->setPosition(500, 400);
    scene->addChild(r);
    tick(60);
    ASSERT_EQ(drawn().vertices().size(), 4u);
    q = drawn().vertices().data();
    EXPECT_NEAR((q[0].x + q[3].x) / 2, 500 - 60, 1e-2);
    EXPECT_NEAR((q[0].y + q[3].y) / 2, 400, 1e-2);
}

TEST_F(ParticleTest, FreeParticlesStayWhereEmittedRelativeOnesFollow) {
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Relative}) {
        const bool free = type == ParticleSystem::PositionType::Free;
        SCOPED_TRACE(free ? "free" : "relative");
        ParticleSystem* ps = ParticleSystem::createWithConfig(steady(1, 10), "still");
        ps->setEmissionRate(60);
        ps->setPositionType(type);
        ps->setPosition(100, 100);
        scene->addChild(ps);
        tick();
        ps->setPosition(300, 100);
        tick();
        ASSERT_EQ(drawn().vertices().size(), 4u);
        const Vertex* q = drawn().vertices().data();
        EXPECT_NEAR((q[0].x + q[3].x) / 2, free ? 100 : 300, 1e-3);
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, ScaleAppliesToPositionsAndSizes) {
    ParticleConfig up = steady(1, 10);
    up.angle = 90;
    up.speed = 60;
    ParticleSystem* ps = ParticleSystem::createWithConfig(up, "up");
    ps->setEmissionRate(60);
    ps->setPosition(200, 100);
    ps->setScale(2.0f, 0.5f);
    scene->addChild(ps);
    tick(60);  // 60 points up in its own space
    const Vertex* q = drawn().vertices().data();
    ASSERT_EQ(drawn().vertices().size(), 4u);
    EXPECT_NEAR((q[0].y + q[3].y) / 2, 130, 1e-3);
    EXPECT_NEAR(q[3].x - q[0].x, 20, 1e-3);
    EXPECT_NEAR(q[3].y - q[0].y, 5, 1e-3);
}

}  // namespace
