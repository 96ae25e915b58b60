// The launch: from the application delegate's start to the first frame on screen, cold (every
// image decoded and uploaded again), headless on Mesa's software GL. Budget: 150 ms.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
    engine::setLogToStderr(false);
    const char* assets = std::getenv("BL_ASSETS");
    engine::host::useAssetRoot(assets ? assets : BL_ASSET_DIR);
    engine::host::useConfigDirectory("/tmp/balloonlab-bench-config");
    engine::host::installTextRenderer();
    auto gl = engine::EglHeadless::create(1024, 768);
    if (!gl) {
        state.SkipWithError("no OpenGL ES");
        return;
    }
    auto& director = engine::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        engine::TextureCache::instance().removeAll();
        resetSharedStateForTests();
        auto renderer = std::make_unique<engine::Gles2Renderer>();
        director.setWindowSize(1024, 768);
        director.setRenderer(renderer.get());
        state.ResumeTiming();

        AppDelegate app;
        app.applicationDidFinishLaunching();
        director.tick(1.0 / 60);
        glFinish();  // the frame is on screen, not just queued

        state.PauseTiming();
        director.reset();
        director.setRenderer(nullptr);
        renderer->releaseGlObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
