// Level 1, the balloon blaster: building its scene (budget 50 ms) with every image decoded again
// (cold), with only the experiment's own images to decode (as after the instruction popup) and
// from the texture cache (warm, as on replay), and one frame of it once it runs, with the draw
// list only and with Mesa's software GL drawing it.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/SharedState.h"
#include "Classes/experiments/phase8_balloon_blaster.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"

namespace {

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

// As the instruction leaves it: level 1 chosen, inside an experiment.
void freshWorld() {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setWindowSize(1024, 768);
    resetSharedStateForTests();
    Running_View = 1;
    isOpenConlusion = true;
}

enum class Textures { Warm, Cold, BenchWarm };

void build(benchmark::State& state, Textures textures) {
    setUp();
    freshWorld();
    engine::RefPtr<engine::Scene> warmUp = phase8_balloon_blaster::scene();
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
        engine::Scene* scene = phase8_balloon_blaster::scene();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();  // the scene goes
        state.ResumeTiming();
    }
}

// Every image decoded again.
void BM_Level1SceneCold(benchmark::State& state) { build(state, Textures::Cold); }
// As the game gets there: the bench's images cached by the instruction popup, the experiment's own
// decoded now.
void BM_Level1SceneAfterInstruction(benchmark::State& state) { build(state, Textures::BenchWarm); }
// Replay: everything cached.
void BM_Level1SceneWarm(benchmark::State& state) { build(state, Textures::Warm); }
BENCHMARK(BM_Level1SceneCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1SceneAfterInstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1SceneWarm)->Unit(benchmark::kMicrosecond);

// One tick of the running experiment 2 s in: the hint sliding, the bench's lights and bubbles,
// the tool stands settled. Timers, actions, transforms and the draw list; with `gl`, also the
// GL submission of that list and glFinish.
void frame(benchmark::State& state, bool gl) {
    setUp();
    freshWorld();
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
    director.runWithScene(phase8_balloon_blaster::scene());
    for (int i = 0; i < 120; ++i) director.tick(1.0 / 60);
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

void BM_Level1FrameDrawList(benchmark::State& state) { frame(state, false); }
void BM_Level1FrameGl(benchmark::State& state) { frame(state, true); }
BENCHMARK(BM_Level1FrameDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level1FrameGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
