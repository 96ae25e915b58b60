#pragma once
// The one way game classes are made: construct, build with init(), and on success hand the new
// object to the autorelease pool; on failure destroy it and return null.
//
// A class whose constructor is not public lets the factory in with
//     friend struct engine::CreateAccess;
#include <utility>

namespace engine {

struct CreateAccess {
    template <class T, class... Args>
    static T* construct(Args&&... args) { return new T(std::forward<Args>(args)...); }
    template <class T>
    static void destroy(T* object) { delete object; }
};

template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* object = CreateAccess::construct<T>(std::forward<Args>(args)...);
    if (!object->init()) {
        CreateAccess::destroy(object);
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
