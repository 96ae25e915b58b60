#include "engine/input/TouchDispatcher.h"

namespace engine {

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher dispatcher;
    return dispatcher;
}

void TouchDispatcher::deliverQueued() {
    std::lock_guard<std::mutex> lock(mutex_);
}

}  // namespace engine
