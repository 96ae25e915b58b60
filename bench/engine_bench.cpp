// Engine core benchmarks: the per-frame cost of many animated sprites, building and tearing
// down a large scene, and heap allocations per steady-state frame.
//
//   cmake -S . -B build/core-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DBL_ASSETS=OFF
//   cmake --build build/core-rel --target engine_bench
//   build/core-rel/bench/engine_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"

#include "bench/AllocationCounter.h"

using bench::g_allocations;

namespace {

using namespace engine;

constexpr double kDt = 1.0 / 60.0;

Texture* benchTexture() {
    static RefPtr<Texture> t = Texture::create("bench.png", 32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
    return t.get();
}

// `sprites` sprites (10,000 in the main benchmarks), each running
// RepeatForever(Sequence(MoveBy, RotateBy, FadeTo)) with its own durations so that at any moment
// some move, some turn and some fade; one sprite in ten also has a repeating timer, and the layer
// a per-frame timer.
void buildSpriteScene(int sprites) {
    Director& d = Director::getInstance();
    d.reset();
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    scene->addChild(layer);
    // The count lives in the timer: the timer outlives this function.
    layer->schedule([counter = 0](float) mutable { ++counter; }, "frame", 0);
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(benchTexture());
        s->setPosition(float(i % 100) * 10, float(i / 100) * 7);
        float k = 0.5f + float(i % 17) / 16.0f;
        s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.4f * k, {5, 3}),
                                                            RotateBy::create(0.3f * k, 45),
                                                            FadeTo::create(0.3f * k, uint8_t(100 + i % 100)))));
        if (i % 10 == 0) s->schedule([s](float) { s->setScaleX(s->getScaleX()); }, "pulse", 0.25f);
        layer->addChild(s);
    }
    d.runWithScene(scene);
    for (int i = 0; i < 120; ++i) d.tick(kDt);  // past start-up: every vector at its steady size
}

void runFrames(benchmark::State& state, bool drawing, int sprites = 10000) {
    buildSpriteScene(sprites);
    Director& d = Director::getInstance();
    d.setDrawingEnabled(drawing);
    d.tick(kDt);
    uint64_t before = g_allocations.load();
    for (auto _ : state) d.tick(kDt);
    uint64_t allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["quads"] = double(d.getDrawList().vertices().size() / 4);
    d.reset();
}

// One tick: timers, actions, and the world transform of every moved node; no draw list.
void BM_Frame10kSprites(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_Frame10kSprites)->Unit(benchmark::kMillisecond);

// The same scene with 500 sprites: everything stays in the core's own caches, so this is the
// cost per sprite without waiting on memory (compare 20 x this with the 10k figure).
void BM_Frame500Sprites(benchmark::State& state) { runFrames(state, false, 500); }
BENCHMARK(BM_Frame500Sprites)->Unit(benchmark::kMicrosecond);

// The same tick with the draw list built (10,000 quads) and handed to the null renderer.
void BM_Frame10kSpritesWithDrawList(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_Frame10kSpritesWithDrawList)->Unit(benchmark::kMillisecond);

// Builds a 5,000-node scene (50 groups of 100 sprites, each with an action), runs it for one
// tick, then replaces it and lets everything go.
void BM_BuildAndTearDown5kNodeScene(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    for (auto _ : state) {
        Scene* scene = Scene::create();
        Node* layer = Node::create();
        scene->addChild(layer);
        for (int g = 0; g < 50; ++g) {
            Node* group = Node::create();
            layer->addChild(group, g % 3);
            for (int i = 0; i < 99; ++i) {
                Sprite* s = Sprite::createWithTexture(benchTexture());
                s->setPosition(float(i), float(g));
                s->runAction(MoveBy::create(1.0f, {1, 1}));
                group->addChild(s, i % 5);
            }
        }
        d.runWithScene(scene);
        d.tick(kDt);
        d.replaceScene(Scene::create());
        d.tick(kDt);
        benchmark::DoNotOptimize(d.getRunningScene());
    }
    d.reset();
}
BENCHMARK(BM_BuildAndTearDown5kNodeScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
