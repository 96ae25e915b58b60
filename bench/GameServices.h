#pragma once
// The services that benchmarks of whole screens need, set up once per program: the built asset
// tree (or $BL_ASSETS), a scratch config directory, the text renderer and a recording host bridge.
#include <cstdlib>

#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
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

}  // namespace bench
