#pragma once
// The one way game classes are made: construct, build with init(), and on success hand the new
// object to the autorelease pool; on failure destroy it and return null.
#include <utility>

namespace engine {

template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
