// Building each screen and level's scene (budget 50 ms), up to the pixels its first frame draws:
// cold, with every image read again (the texture cache emptied before each build), and warm,
// from the cache (as on replay). Levels whose experiment is not built yet are measured on their
// stand-in, so each is measured as it lands. Names: BM_SceneBuild/<scene>/cold|warm.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/ConclusionPopup.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LanguageSelection.h"
#include "Classes/screens/LevelCompletedScreen.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/screens/SplashScreen.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/storage/TextureCache.h"

#include "bench/GameServices.h"

namespace {

struct SceneCase {
    std::string name;
    // Shared state as the game has it when it builds this scene.
    int level;
    bool insideExperiment;
    std::function<engine::Scene*()> build;
};

std::vector<SceneCase> cases() {
    std::vector<SceneCase> all = {
        {"splash", 0, false, [] { return SplashScreen::scene(); }},
        {"language", 0, false, [] { return LanguageSelection::scene(); }},
        {"main_menu", 0, false, [] { return HelloWorld::scene(); }},
        {"level_selection", 0, false, [] { return LevelScreen::scene(); }},
        {"instruction", 1, false, [] { return ConclusionPopup::scene(); }},
        {"settings", 1, true, [] { return SettingPanel::scene(); }},
        {"level_completed", 1, true, [] { return LevelCompletedScreen::scene(); }},
    };
    for (int level = 1; level <= kLevelCount; ++level)
        all.push_back({"level" + std::to_string(level), level, true, [level] { return experimentScene(level); }});
    return all;
}

void freshWorld(const SceneCase& c) {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setWindowSize(1024, 768);
    resetSharedStateForTests();
    Running_View = c.level;
    isOpenConlusion = c.insideExperiment;
}

void buildOnce(const SceneCase& c) {
    engine::RefPtr<engine::Scene> scene = c.build();
    benchmark::DoNotOptimize(scene.get());
    scene.reset();
    engine::AutoreleasePool::instance().drain();
}

void sceneBuild(benchmark::State& state, const SceneCase& c, bool cold) {
    bench::setUpGameServices();
    freshWorld(c);
    buildOnce(c);  // fonts and text shaping warmed, the cache filled for the warm case
    for (auto _ : state) {
        state.PauseTiming();
        freshWorld(c);
        if (cold) engine::TextureCache::instance().removeAll();
        state.ResumeTiming();
        engine::Scene* scene = c.build();
        bench::decodeFirstFrame(scene);
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();  // the scene goes
        state.ResumeTiming();
    }
    engine::Director::getInstance().reset();
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<SceneCase> all = cases();
    for (const SceneCase& c : all)
        for (bool cold : {true, false})
            benchmark::RegisterBenchmark(("BM_SceneBuild/" + c.name + (cold ? "/cold" : "/warm")).c_str(),
                                         [&c, cold](benchmark::State& s) { sceneBuild(s, c, cold); })
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
