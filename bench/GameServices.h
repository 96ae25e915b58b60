#pragma once
// The services that benchmarks of whole screens need, set up once per program: the built asset
// tree (or $BL_ASSETS), a scratch config directory, the text renderer and a recording host bridge.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Node.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/DrawList.h"
#include "engine/trace/Log.h"

namespace bench {

inline void setUpGameServices() {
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

// Decodes what the scene's first frame draws, as its upload would: images that wait to be decoded
// until drawn count in a scene's build time, as they count in the game's first frame of it.
inline void decodeFirstFrame(engine::Node* scene) {
    static engine::DrawList list;
    list.clear();
    scene->visit(list, engine::AffineTransform::identity(), 1.0f);
    for (const engine::DrawBatch& b : list.batches())
        if (b.texture) benchmark::DoNotOptimize(b.texture->pixels().data());
}

}  // namespace bench
