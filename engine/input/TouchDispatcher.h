#pragma once
// Touch and back-key dispatch. The host queues input from any thread; the frame thread
// delivers it once per tick (Director::tick calls deliverQueued()).
#include <mutex>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    // Runs on the frame thread: converts queued view coordinates to GL and delivers.
    void deliverQueued();

private:
    TouchDispatcher() = default;
    std::mutex mutex_;
};

}  // namespace engine
