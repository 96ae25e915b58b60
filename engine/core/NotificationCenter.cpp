#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed, like the director: callbacks may hold nodes.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(Ref* target, const std::string& name, Callback cb) {
    if (!target || !cb) return;
    for (const Observer& o : observers_) {
        if (!o.removed && o.key == target && o.name == name && o.target.get()) return;
    }
    observers_.push_back({WeakRef<Ref>(target), target, name, std::move(cb)});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& o : observers_) {
        if (o.key == target && o.name == name) o.removed = true;
    }
    prune();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (Observer& o : observers_) {
        if (o.key == target) o.removed = true;
    }
    prune();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // By index up to the size at the start: the vector may grow (new observers wait) and entries
    // are only marked, never erased, while a post is running.
    for (std::size_t i = 0, n = observers_.size(); i < n; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        Ref* target = observers_[i].target.get();
        if (!target) {
            observers_[i].removed = true;
            continue;
        }
        // A copy: the callback may remove its own observer or add others (the vector can move).
        Callback cb = observers_[i].cb;
        target->retain();
        cb(object);
        target->release();
    }
    --posting_;
    prune();
}

void NotificationCenter::prune() {
    if (posting_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.removed || !o.target.get(); });
}

void NotificationCenter::removeAll() {
    if (posting_ > 0) {
        for (Observer& o : observers_) o.removed = true;
        return;
    }
    std::vector<Observer> old;
    old.swap(observers_);
}

std::size_t NotificationCenter::observerCount() const {
    return std::size_t(std::count_if(observers_.begin(), observers_.end(),
                                     [](const Observer& o) { return !o.removed && o.target.get(); }));
}

}  // namespace engine
