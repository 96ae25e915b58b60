// Every built level, one benchmark each, parameterised by the level number: building its scene
// (budget 50 ms) with every image decoded again (cold), with only the experiment's own images to
// decode (as after the instruction popup, which shows the bench) and from the texture cache
// (warm, as on replay), and the CPU time of one frame (timers, actions, transforms and the draw list; budget
// 0.3 ms) over the two busiest seconds of the level, reached by playing the level's replay
// script (tests/scripts/levelN.txt) up to that moment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Where each level is busiest, in seconds of its replay: level 1 while the ball runs down the
// pipes and the see-saw tips, level 2 while the beam pops the balloons.
struct Busiest {
    int level;
    double from;
};
constexpr Busiest kBusiest[] = {{1, 21.0}, {2, 14.0}};
constexpr int kBusyFrames = 120;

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

enum class Textures { Warm, Cold, BenchWarm };

void build(benchmark::State& state, Textures textures) {
    setUp();
    const int level = int(state.range(0));
    freshWorld(level);
    engine::RefPtr<engine::Scene> warmUp = experimentSceneForLevel(level);
    if (!warmUp) return state.SkipWithError("level not built yet");
    warmUp.reset();
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        if (textures != Textures::Warm) {
            state.PauseTiming();
            engine::TextureCache::instance().removeAll();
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

void BM_LevelSceneCold(benchmark::State& state) { build(state, Textures::Cold); }
void BM_LevelSceneAfterInstruction(benchmark::State& state) { build(state, Textures::BenchWarm); }
void BM_LevelSceneWarm(benchmark::State& state) { build(state, Textures::Warm); }

// Plays the replay script's touches and waits until `until` seconds of game time have passed.
class ScriptPlayer {
public:
    explicit ScriptPlayer(double until) : until_(until) {}

    bool play(const std::string& path) {
        std::ifstream in(path);
        if (!in) return false;
        for (std::string line; std::getline(in, line) && !done();) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string op;
            if (!(words >> op)) continue;
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            double seconds = 0;
            if (op == "wait" && words >> seconds) {
                tick(int(seconds * 60 + 0.5));
            } else if (op == "tap" && words >> x1 >> y1) {
                touch(engine::TouchPhase::Began, x1, y1);
                tick(1);
                touch(engine::TouchPhase::Ended, x1, y1);
            } else if (op == "drag" && words >> x1 >> y1 >> x2 >> y2 >> seconds) {
                touch(engine::TouchPhase::Began, x1, y1);
                const int moves = std::max(1, int(seconds * 60 + 0.5));
                for (int i = 1; i <= moves && !done(); ++i) {
                    tick(1);
                    const float t = float(i) / float(moves);
                    touch(engine::TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
                }
                touch(engine::TouchPhase::Ended, x2, y2);
            }
        }
        tick(int((until_ - elapsed_) * 60 + 0.5));
        return true;
    }

private:
    bool done() const { return elapsed_ >= until_ - 1e-9; }
    void tick(int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            engine::Director::getInstance().tick(kFrame);
            elapsed_ += kFrame;
        }
    }
    static void touch(engine::TouchPhase phase, float x, float y) {
        const engine::Vec2 p = DesignCanvas::point(x, y);
        const engine::ViewTouch t{0, p.x, engine::Director::getInstance().getWinSize().height - p.y};
        auto& d = engine::TouchDispatcher::instance();
        switch (phase) {
        case engine::TouchPhase::Began: d.touchesBegan({t}); break;
        case engine::TouchPhase::Moved: d.touchesMoved({t}); break;
        default: d.touchesEnded({t}); break;
        }
    }

    double until_;
    double elapsed_ = 0;
};

// One frame at a time over the busy stretch; the mean is the benchmark's time, the slowest frame
// a counter.
void BM_LevelBusiestFrame(benchmark::State& state) {
    setUp();
    const int level = int(state.range(0));
    const auto* busy = std::find_if(std::begin(kBusiest), std::end(kBusiest), [&](const Busiest& b) { return b.level == level; });
    freshWorld(level);
    engine::Scene* scene = experimentSceneForLevel(level);
    if (!scene || busy == std::end(kBusiest)) return state.SkipWithError("level not built yet");
    auto& director = engine::Director::getInstance();
    director.runWithScene(scene);
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" /
                                         "scripts" / ("level" + std::to_string(level) + ".txt");
    // The bursts so far show how far the replay got before the measured stretch.
    engine::ScopedTraceRecorder trace;
    if (!ScriptPlayer(busy->from).play(script.string())) return state.SkipWithError("no replay script");
    state.counters["bursts_before"] = double(trace.count("particle"));
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director.tick(kFrame);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        slowest = std::max(slowest, took);
    }
    state.counters["slowest_us"] = slowest * 1e6;
    state.counters["quads"] = double(director.getDrawList().vertices().size() / 4);
    director.reset();
}

BENCHMARK(BM_LevelSceneCold)->DenseRange(1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSceneAfterInstruction)->DenseRange(1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSceneWarm)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelBusiestFrame)->DenseRange(1, 2)->Iterations(kBusyFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
