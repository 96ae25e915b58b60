// Level 1, the balloon blaster: building its scene (budget 50 ms) with only the experiment's own
// images to decode (as after the instruction popup), and one frame of it once it runs, with the
// draw list only and with Mesa's software GL drawing it, with the heap allocations of each frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/SharedState.h"
#include "Classes/experiments/phase8_balloon_blaster.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/TextureCache.h"

#include "bench/AllocationCounter.h"
#include "bench/GameServices.h"

namespace {

// As the instruction leaves it: level 1 chosen, inside an experiment.
void freshWorld() {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setWindowSize(1024, 768);
    resetSharedStateForTests();
    Running_View = 1;
    isOpenConlusion = true;
}

// As the game gets there: the bench's images cached by the instruction popup, the experiment's
// own decoded now. (Fully cold and warm builds of every scene: scene_bench.)
void BM_Level1SceneAfterInstruction(benchmark::State& state) {
    bench::setUpGameServices();
    freshWorld();
    engine::RefPtr<engine::Scene> warmUp = phase8_balloon_blaster::scene();
    warmUp.reset();
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        state.PauseTiming();
        engine::TextureCache::instance().removeAll();
        engine::RefPtr<Playareasetup> bench = Playareasetup::create();
        bench.reset();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
        engine::Scene* scene = phase8_balloon_blaster::scene();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();  // the scene goes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level1SceneAfterInstruction)->Unit(benchmark::kMillisecond);

// One tick of the running experiment 2 s in: the hint sliding, the bench's lights and bubbles,
// the tool stands settled. Timers, actions, transforms and the draw list; with `gl`, also the
// GL submission of that list and glFinish.
void frame(benchmark::State& state, bool gl) {
    bench::setUpGameServices();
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
    const uint64_t allocations = bench::g_allocations.load();
    for (auto _ : state) {
        director.tick(1.0 / 60);
        if (gl) glFinish();
    }
    state.counters["allocs_per_frame"] = double(bench::g_allocations.load() - allocations) / double(state.iterations());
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
