#include "engine/core/Ref.h"

namespace engine {

Ref::~Ref() {
    if (weak_) weak_->object = nullptr;
}

void Ref::release() {
    assert(refs_ > 0 && "release of a dead object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

const std::shared_ptr<WeakControl>& Ref::weakControl() {
    if (!weak_) {
        weak_ = std::make_shared<WeakControl>();
        weak_->object = this;
    }
    return weak_;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease again: those land in the
    // fresh list and are drained in the next round of this loop.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* r : draining_) r->release();
        draining_.clear();
    }
}

}  // namespace engine
