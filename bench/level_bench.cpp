// Every experiment, one benchmark each parameterised by its level: building its scene up to the
// pixels its first frame draws (budget 50 ms) with every image decoded again (cold), with only
// the experiment's own images to decode (as after the instruction popup) and from the texture
// cache (warm, as on replay), and one frame (budget 0.3 ms) at its busiest moment, reached by
// playing its replay script (tests/scripts/levelN.txt), with the draw list only and with Mesa's
// software GL drawing it.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/lab/CaptionStrip.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/SharedState.h"
#include "Classes/lab/Experiments.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/TextureCache.h"

#include "bench/AllocationCounter.h"
#include "bench/GameServices.h"

namespace {

// Every level, and the moment of its replay where the most is going on: mostly the completion
// burst over the last effect; level 1's chain reaction, level 2's balloons popping, level 4's bowls
// fading while the inflated balloon glides, level 8's second pumping.
struct Busiest {
    int level;
    double seconds;
};
constexpr Busiest kLevels[] = {{1, 22.6}, {2, 14.0}, {3, 26.6}, {4, 31.3}, {5, 49.8},
                               {6, 26.3}, {7, 33.2}, {8, 19.9}, {9, 20.5}, {10, 32.5}};

double busiestMoment(int level) {
    for (const Busiest& b : kLevels)
        if (b.level == level) return b.seconds;
    return 2.0;
}

// As the instruction leaves it: the level chosen, inside an experiment.
void freshWorld(int level) {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setWindowSize(1024, 768);
    resetSharedStateForTests();
    Running_View = level;
    isOpenConlusion = true;
}

// Plays the level's replay script for `seconds` of game time: waits tick frames, touches go to
// the dispatcher in design coordinates, a drag moves once a frame and lifts with its last move.
void playReplay(int level, double seconds) {
    auto& director = engine::Director::getInstance();
    auto& touches = engine::TouchDispatcher::instance();
    const auto last = std::llround(seconds * 60);
    long long frame = 0;
    auto tick = [&] {
        if (frame < last) director.tick(1.0 / 60);
        ++frame;
    };
    auto view = [&](float x, float y) {
        const engine::Vec2 p = DesignCanvas::point(x, y);
        return engine::ViewTouch{0, p.x, director.getWinSize().height - p.y};
    };
    std::ifstream script(std::string(BL_SCRIPT_DIR) + "/level" + std::to_string(level) + ".txt");
    for (std::string line; frame < last && std::getline(script, line);) {
        std::istringstream in(line);
        std::string op;
        float x = 0, y = 0, x2 = 0, y2 = 0;
        double s = 0;
        in >> op;
        if (op == "wait" && in >> s) {
            for (auto n = std::llround(s * 60); n > 0; --n) tick();
        } else if (op == "tap" && in >> x >> y) {
            touches.touchesBegan({view(x, y)});
            tick();
            touches.touchesEnded({view(x, y)});
        } else if (op == "drag" && in >> x >> y >> x2 >> y2 >> s) {
            touches.touchesBegan({view(x, y)});
            const auto n = std::max(1LL, std::llround(s * 60));
            for (long long i = 1; i <= n; ++i) {
                tick();
                const float f = float(i) / float(n);
                touches.touchesMoved({view(x + (x2 - x) * f, y + (y2 - y) * f)});
            }
            touches.touchesEnded({view(x2, y2)});
        }
    }
    while (frame < last) tick();
}

enum class Textures { Warm, Cold, BenchWarm };

void build(benchmark::State& state, Textures textures) {
    bench::setUpGameServices();
    const int level = int(state.range(0));
    freshWorld(level);
    engine::RefPtr<engine::Scene> warmUp = experimentSceneForLevel(level);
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
        bench::decodeFirstFrame(scene);
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();  // the scene goes
        state.ResumeTiming();
    }
}

void levels(benchmark::internal::Benchmark* b) {
    for (const Busiest& l : kLevels) b->Arg(l.level);
}

// Every image decoded again.
void BM_LevelSceneCold(benchmark::State& state) { build(state, Textures::Cold); }
// As the game gets there: the bench's images cached by the instruction popup, the experiment's own
// decoded now.
void BM_LevelSceneAfterInstruction(benchmark::State& state) { build(state, Textures::BenchWarm); }
// Replay: everything cached.
void BM_LevelSceneWarm(benchmark::State& state) { build(state, Textures::Warm); }
BENCHMARK(BM_LevelSceneCold)->Apply(levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSceneAfterInstruction)->Apply(levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSceneWarm)->Apply(levels)->Unit(benchmark::kMicrosecond);

// One tick of the running experiment at its busiest moment. Timers, actions, transforms and the
// draw list; with `gl`, also the GL submission of that list and glFinish.
void frame(benchmark::State& state, bool gl) {
    bench::setUpGameServices();
    const int level = int(state.range(0));
    freshWorld(level);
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
    }
    director.runWithScene(experimentSceneForLevel(level));
    playReplay(level, busiestMoment(level));
    // The way there is not drawn; one frame uploads the textures before the timed ones.
    if (gl) {
        director.setRenderer(renderer.get());
        director.tick(1.0 / 60);
        glFinish();
    }
    // Allocations are counted frame by frame over the ten seconds after the busiest moment, before
    // the timed loop (which runs the level on for as many frames as the library asks, into its
    // conclusion). A steady frame allocates nothing; a frame where something starts (an action
    // run, a caption drawn, a popup built) does. Shown: the median frame's count, the share of
    // frames that allocate at all, and the mean.
    constexpr int kCountedFrames = 600;
    std::vector<uint64_t> perFrame(kCountedFrames);
    for (uint64_t& n : perFrame) {
        const uint64_t before = bench::g_allocations.load();
        director.tick(1.0 / 60);
        if (gl) glFinish();
        n = bench::g_allocations.load() - before;
    }
    uint64_t total = 0, allocating = 0;
    for (uint64_t n : perFrame) total += n, allocating += n > 0;
    std::nth_element(perFrame.begin(), perFrame.begin() + kCountedFrames / 2, perFrame.end());
    state.counters["allocs_median"] = double(perFrame[kCountedFrames / 2]);
    state.counters["allocating_frames"] = double(allocating) / kCountedFrames;
    state.counters["allocs_per_frame"] = double(total) / kCountedFrames;
    for (auto _ : state) {
        director.tick(1.0 / 60);
        if (gl) glFinish();
    }
    state.counters["quads"] = double(director.getDrawList().vertices().size() / 4);
    state.counters["batches"] = double(director.getDrawList().batches().size());
    director.reset();
    engine::TouchDispatcher::instance().reset();
    director.setRenderer(nullptr);
    if (renderer) renderer->releaseGlObjects();
}

void BM_LevelFrameDrawList(benchmark::State& state) { frame(state, false); }
void BM_LevelFrameGl(benchmark::State& state) { frame(state, true); }
BENCHMARK(BM_LevelFrameDrawList)->Apply(levels)->Unit(benchmark::kMicrosecond);

// Spoken lines over and over, as the experiments repeat a prompt: a translated line and an
// effect in a repeating sequence of sound actions, with its caption showing and going. After
// the first pass has looked each name up, a frame should allocate nothing (allocs_per_frame 0).
void BM_RepeatingSpokenLines(benchmark::State& state) {
    bench::setUpGameServices();
    freshWorld(1);
    LanguageID = 9;  // Hindi: the line plays from voices/hi/
    engine::AudioEngine::setLanguageSource([] { return "hi"; });
    auto& director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    auto* speaker = engine::Node::create();
    scene->addChild(speaker);
    scene->addChild(CaptionStrip::create());
    speaker->runAction(engine::RepeatForever::create(engine::Sequence::create(
        CCSoundAction::create("take a balloon.ogg", 0.5f), CCSoundAction::create("drag.ogg", 0.25f))));
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i) director.tick(1.0 / 60);
    const uint64_t allocations = bench::g_allocations.load();
    for (auto _ : state) director.tick(1.0 / 60);
    state.counters["allocs_per_frame"] = double(bench::g_allocations.load() - allocations) / double(state.iterations());
    engine::AudioEngine::setLanguageSource(nullptr);
    director.reset();
}
BENCHMARK(BM_RepeatingSpokenLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameGl)->Apply(levels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
