#pragma once
// Intrusive reference counting, the autorelease pool and weak handles.
//
// Ownership rules (the whole engine follows them):
//  - A new object starts with one reference. `create()` functions hand that reference to the
//    autorelease pool, which drops it at the end of the current tick; whoever wants to keep the
//    object retains it (addChild, running an action, a RefPtr).
//  - A parent owns its children; a running action keeps its target alive.
//  - WeakRef<T> never keeps an object alive and reports "gone" once it is destroyed.
#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Ref;

// Shared by a Ref and all weak handles to it; the Ref clears `object` as it dies.
struct WeakControl {
    Ref* object = nullptr;
};

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release();
    // Hands one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

    const std::shared_ptr<WeakControl>& weakControl();

protected:
    Ref() = default;
    virtual ~Ref();

private:
    int refs_ = 1;
    std::shared_ptr<WeakControl> weak_;
};

// Drops the references handed to it when drained (once per tick by the director).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Strong pointer: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swapWith(*this); }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    void swapWith(RefPtr& o) { std::swap(p_, o.p_); }
    T* p_ = nullptr;
};

// Weak handle: `get()` is null once the object has been destroyed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { reset(p); }
    void reset(T* p = nullptr) { control_ = p ? p->weakControl() : nullptr; }
    T* get() const { return control_ && control_->object ? static_cast<T*>(control_->object) : nullptr; }
    T* operator->() const { return get(); }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<WeakControl> control_;
};

}  // namespace engine
