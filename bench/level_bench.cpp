// Every experiment, by level number: building its scene (budget 50 ms) with every image decoded
// again (cold), with only the experiment's own images to decode (as after the instruction popup)
// and from the texture cache (warm, as on replay), and one frame of its busiest moment, reached
// by playing the level's replay script (tests/scripts/level<N>.txt) up to that time, with the
// draw list only and with Mesa's software GL drawing it. Levels whose experiment is not built
// yet are skipped.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/lab/Experiments.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "hosts/driver/Script.h"

namespace {

// The busiest moment of each level: seconds into its replay script.
struct Moment { int level; double seconds; const char* what; };
constexpr Moment kBusiest[] = {
    {1, 2.0, "the hint sliding, the bench's lights and bubbles, the first pipe picked"},
    {8, 19.9, "the second pumping: pipe, air, blower and the balloon filling the bottle"},
};

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogToStderr(false);
    const char* assets = std::getenv("BL_ASSETS");
    engine::host::useAssetRoot(assets ? assets : BL_ASSET_DIR);
    engine::host::useConfigDirectory("/tmp/balloonlab-bench-config");
    engine::host::installTextRenderer();
    static engine::RecordingHostBridge host;
    engine::HostBridge::install(&host);
}

// As the instruction leaves it: the level chosen, inside an experiment.
void freshWorld(int level) {
    auto& director = engine::Director::getInstance();
    director.reset();
    engine::TouchDispatcher::instance().reset();
    director.setWindowSize(1024, 768);
    resetSharedStateForTests();
    Running_View = level;
    isOpenConlusion = true;
}

// The level's experiment scene, or a skip when it is not built yet.
engine::Scene* sceneOrSkip(benchmark::State& state, int level) {
    engine::Scene* scene = experimentSceneForLevel(level);
    if (!scene) state.SkipWithError("not built yet");
    return scene;
}

enum class Textures { Warm, Cold, BenchWarm };

void build(benchmark::State& state, Textures textures) {
    const int level = int(state.range(0));
    setUp();
    freshWorld(level);
    engine::RefPtr<engine::Scene> warmUp = sceneOrSkip(state, level);
    if (!warmUp) return;
    warmUp.reset();
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        if (textures != Textures::Warm) {
            state.PauseTiming();
            engine::TextureCache::instance().removeAll();
            // On the way from the level selection the instruction popup has shown the bench.
            if (textures == Textures::BenchWarm) {
                engine::RefPtr<Playareasetup> bench = Playareasetup::create();
                bench.reset();
                engine::AutoreleasePool::instance().drain();
            }
            state.ResumeTiming();
        }
        engine::Scene* scene = experimentSceneForLevel(level);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();  // the scene goes
        state.ResumeTiming();
    }
}

// Every image decoded again.
void BM_SceneCold(benchmark::State& state) { build(state, Textures::Cold); }
// As the game gets there: the bench's images cached by the instruction popup, the experiment's own
// decoded now.
void BM_SceneAfterInstruction(benchmark::State& state) { build(state, Textures::BenchWarm); }
// Replay: everything cached.
void BM_SceneWarm(benchmark::State& state) { build(state, Textures::Warm); }
BENCHMARK(BM_SceneCold)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneAfterInstruction)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneWarm)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

// The script's touches on the frame timeline, as the driver lays them out: a tap is down and, a
// frame later, up; a drag moves every frame along its line.
struct Touch { long frame; int phase; float x, y; };  // phase 0 down, 1 move, 2 up
std::vector<Touch> touchesOf(const std::vector<driver::Command>& commands) {
    std::vector<Touch> out;
    long cursor = 0;
    auto frames = [](double s) { return long(std::llround(s * 60)); };
    for (const driver::Command& c : commands) {
        switch (c.op) {
        case driver::Op::Wait: cursor += frames(c.seconds); break;
        case driver::Op::Down: out.push_back({cursor, 0, c.x1, c.y1}); break;
        case driver::Op::Move: out.push_back({cursor, 1, c.x1, c.y1}); break;
        case driver::Op::Up: out.push_back({cursor, 2, c.x1, c.y1}); break;
        case driver::Op::Tap:
            out.push_back({cursor, 0, c.x1, c.y1});
            out.push_back({++cursor, 2, c.x1, c.y1});
            break;
        case driver::Op::Drag: {
            const long n = std::max(1L, frames(c.seconds));
            out.push_back({cursor, 0, c.x1, c.y1});
            for (long i = 1; i <= n; ++i) {
                const float f = float(i) / float(n);
                out.push_back({cursor + i, 1, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f});
            }
            cursor += n;
            out.push_back({cursor, 2, c.x2, c.y2});
            break;
        }
        default: break;
        }
    }
    return out;
}

// Runs the level's script on the running scene until `seconds` of it have passed.
bool playUntil(int level, double seconds) {
    std::ifstream in(std::string(BL_SCRIPT_DIR) + "/level" + std::to_string(level) + ".txt");
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const driver::ParseResult script = driver::parseScript(text.str());
    if (script.error) return false;
    const std::vector<Touch> touches = touchesOf(script.commands);
    auto& director = engine::Director::getInstance();
    auto& input = engine::TouchDispatcher::instance();
    std::size_t next = 0;
    const long last = long(std::llround(seconds * 60));
    for (long f = 0; f < last; ++f) {
        for (; next < touches.size() && touches[next].frame == f; ++next) {
            const engine::Vec2 p = DesignCanvas::point(touches[next].x, touches[next].y);
            const engine::ViewTouch t{0, p.x, director.getWinSize().height - p.y};
            if (touches[next].phase == 0) input.touchesBegan({t});
            else if (touches[next].phase == 1) input.touchesMoved({t});
            else input.touchesEnded({t});
        }
        director.tick(1.0 / 60);
    }
    return true;
}

// One tick of the level at its busiest moment. Timers, actions, transforms and the draw list;
// with `gl`, also the GL submission of that list and glFinish.
void frame(benchmark::State& state, bool gl) {
    const int level = int(state.range(0));
    const Moment* moment = std::find_if(std::begin(kBusiest), std::end(kBusiest),
                                        [level](const Moment& m) { return m.level == level; });
    setUp();
    freshWorld(level);
    engine::Scene* scene = sceneOrSkip(state, level);
    if (!scene) return;
    if (moment == std::end(kBusiest)) {
        state.SkipWithError("no busiest moment given");
        return;
    }
    auto& director = engine::Director::getInstance();
    std::unique_ptr<engine::EglHeadless> context;
    std::unique_ptr<engine::Gles2Renderer> renderer;
    if (gl) {
        context = engine::EglHeadless::create(1024, 768);
        if (!context) {
            state.SkipWithError("no OpenGL ES");
            return;
        }
        renderer = std::make_unique<engine::Gles2Renderer>();
        director.setRenderer(renderer.get());
    }
    director.runWithScene(scene);
    if (!playUntil(level, moment->seconds)) state.SkipWithError("its replay script cannot be read");
    state.SetLabel(moment->what);
    for (auto _ : state) {
        director.tick(1.0 / 60);
        if (gl) glFinish();
    }
    state.counters["quads"] = double(director.getDrawList().vertices().size() / 4);
    state.counters["batches"] = double(director.getDrawList().batches().size());
    director.reset();
    director.setRenderer(nullptr);
    if (renderer) renderer->releaseGlObjects();
}

void BM_BusiestFrameDrawList(benchmark::State& state) { frame(state, false); }
void BM_BusiestFrameGl(benchmark::State& state) { frame(state, true); }
BENCHMARK(BM_BusiestFrameDrawList)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestFrameGl)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
