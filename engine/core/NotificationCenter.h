#pragma once
// Named notifications delivered synchronously to observers, in the order they were added.
// Observers do not keep their target alive: one whose target has been destroyed is skipped and
// dropped. Adding or removing observers while a notification is being posted is safe; an
// observer added during a post first hears the next post.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter& getInstance();

    // A (target, name) pair already observing is left as it is.
    void addObserver(Ref* target, const std::string& name, Callback cb);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    // Every observer (director reset).
    void removeAll();
    std::size_t observerCount() const;

private:
    struct Observer {
        WeakRef<Ref> target;
        const Ref* key;  // identity of the target, valid for comparison only
        std::string name;
        Callback cb;
        bool removed = false;
    };
    void prune();

    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace engine
