#pragma once
// One numbering for everything a host hands to the frame thread: host calls queued on the
// director and input events queued on the touch dispatcher. Each queue takes a number under its
// own lock as it queues, so each queue is in number order and merging the two by number gives
// back the order the host made its calls in, across threads. A tick applies them in that order.
#include <cstdint>

namespace engine {

class ArrivalOrder {
public:
    // The next number (from 1). Call it under the lock of the queue the item goes into.
    static uint64_t take();
    // The number take() gives next: everything numbered below it has been queued.
    static uint64_t next();
    // The number the calling thread took last; 0 when it has taken none. A host (or a test) can
    // tell from it which queued item was its call.
    static uint64_t lastTakenOnThisThread();
    // The number of the queued item the frame thread is applying now; 0 between items.
    static uint64_t applying();

    // Marks the item `number` as being applied for its scope.
    class Applying {
    public:
        explicit Applying(uint64_t number);
        ~Applying();
        Applying(const Applying&) = delete;
        Applying& operator=(const Applying&) = delete;

    private:
        uint64_t previous_;
    };
};

}  // namespace engine
