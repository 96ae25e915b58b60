#pragma once
// Per-node timers and per-frame updates.
//
// Timing rule (the same as actions): time counts from the tick after the one in which a timer was
// scheduled (scheduling between ticks, e.g. while a scene is built, counts from the next tick).
// Each tick adds dt to the timer's elapsed time (double precision); a timer fires on the first
// tick at which its elapsed time reaches its deadline (timeReached in Types.h). The first call
// comes after `delay` when delay > 0, otherwise after `interval`; later calls every `interval`
// (interval 0 = every tick); repeat + 1 calls in all, or until unscheduled for kRepeatForever.
// A timer due several times within one long tick fires once per interval it covered.
//
// A key already pending on a node is left alone: scheduling it again neither adds a second timer
// nor restarts the first. Per-frame updates (scheduleUpdate) run before the timers of the frame.
// Callbacks may schedule or unschedule anything, remove nodes, or destroy them: removed timers
// never fire again and are freed once no callback of theirs is on the stack.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

struct Timer {
    Node::TimerCallback callback;
    std::string key;
    double elapsed = 0;
    double nextFire = 0;  // elapsed time of the next call
    double interval = 0;
    unsigned remaining = 0;  // calls left after the next one (kRepeatForever: endless)
    uint64_t startFrame = 0;
    bool dead = false;
};

struct TimerEntry {
    Node* target = nullptr;  // null once the node is gone
    std::vector<std::unique_ptr<Timer>> timers;
    bool paused = false;
    bool dead = false;
    bool updateScheduled = false;
    uint64_t updateStartFrame = 0;
    int locks = 0;  // callbacks of this entry on the stack
};

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule(Node* target, Node::TimerCallback cb, const std::string& key, float interval, unsigned repeat,
                  float delay);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The director numbers its ticks; things scheduled during tick n first count at tick n + 1.
    void setFrame(uint64_t frame) { frame_ = frame; }
    void update(double dt);
    // Drops every timer (tests, director reset).
    void removeAll();

private:
    TimerEntry* entryFor(Node* target);
    void releaseEntryIfEmpty(TimerEntry* e);
    void compact();
    bool fire(TimerEntry* e, Timer* t, float dt);

    std::vector<TimerEntry*> entries_;
    std::vector<TimerEntry*> updates_;  // entries with a per-frame update, in scheduling order
    // A finished timer's callback is destroyed and the timer kept for the next schedule (its key's
    // storage too), so timers that hand over to each other forever cost no allocation.
    void recycle(std::unique_ptr<Timer> t);
    std::vector<std::unique_ptr<Timer>> spare_;
    std::vector<std::unique_ptr<Timer>> graveyard_;  // scratch of compact()
    std::vector<TimerEntry*> deadEntries_;            // scratch of compact()
    uint64_t frame_ = 0;
    int passDepth_ = 0;
    bool needsCompact_ = false;
    bool compacting_ = false;
};

}  // namespace engine
