/*
 * Keeps one TimerEntry per node, owned here and reached through the node's timerEntry_ pointer,
 * and runs their per-frame updates and timers from update(). While a pass runs, cancelling only
 * sets flags, because the loops and the running callback still use the objects; compact() frees
 * them later. The frame number must advance before each update(), since whatever was scheduled
 * under the current number is passed over.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() { removeAll(); }

// Creates the entry on first use and copies the node's paused state, so a node paused before it
// had any timers starts out paused here. pauseTarget() and resumeTarget() change only an entry
// that exists.
TimerEntry* Scheduler::entryFor(Node* target) {
    if (!target->timerEntry_) {
        auto* e = new TimerEntry;
        e->target = target;
        e->paused = target->paused_;
        entries_.push_back(e);
        target->timerEntry_ = e;
    }
    return target->timerEntry_;
}

void Scheduler::schedule(Node* target, Node::TimerCallback cb, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    if (!target || !cb) return;
    TimerEntry* e = entryFor(target);
    for (auto& t : e->timers) {
        if (!t->dead && t->key == key) return;  // pending: neither doubled nor restarted
    }
    std::unique_ptr<Timer> t;
    if (spare_.empty()) {
        t = std::make_unique<Timer>();
    } else {
        t = std::move(spare_.back());
        spare_.pop_back();
        t->elapsed = 0;
        t->dead = false;
    }
    t->callback = std::move(cb);
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->nextFire = delay > 0 ? double(delay) : t->interval;
    // With repeat 2, remaining goes 2, 1, 0 and the call made at 0 is the last, which gives three
    // calls.
    t->remaining = repeat;
    t->startFrame = frame_;
    e->timers.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    TimerEntry* e = target ? target->timerEntry_ : nullptr;
    if (!e) return;
    for (std::size_t i = 0; i < e->timers.size(); ++i) {
        Timer* t = e->timers[i].get();
        if (t->dead || t->key != key) continue;
        if (passDepth_ > 0) {
            t->dead = true;  // its callback may be running: freed after the pass
            needsCompact_ = true;
        } else {
            std::unique_ptr<Timer> gone = std::move(e->timers[i]);
            e->timers.erase(e->timers.begin() + std::ptrdiff_t(i));
            recycle(std::move(gone));
        }
        return;
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    const TimerEntry* e = target ? target->timerEntry_ : nullptr;
    if (!e) return false;
    for (auto& t : e->timers) {
        if (!t->dead && t->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAll(Node* target) {
    TimerEntry* e = target ? target->timerEntry_ : nullptr;
    if (!e) return;
    // Detached first: a callback destroyed below may release nodes and lead back here, and the
    // node then has no entry to find. The entry itself stays in entries_ until compact() deletes
    // it.
    target->timerEntry_ = nullptr;
    e->target = nullptr;
    e->dead = true;
    e->updateScheduled = false;
    if (passDepth_ > 0) {
        for (auto& t : e->timers) t->dead = true;
    } else {
        e->timers.clear();  // lets go of whatever the callbacks captured, now
    }
    needsCompact_ = true;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    TimerEntry* e = entryFor(target);
    if (e->updateScheduled) return;
    e->updateScheduled = true;
    e->updateStartFrame = frame_;
    // An entry unscheduled and scheduled again before compact() ran is still in the list; adding
    // it twice would update the node twice per tick.
    if (std::find(updates_.begin(), updates_.end(), e) == updates_.end()) updates_.push_back(e);
}

void Scheduler::unscheduleUpdate(Node* target) {
    TimerEntry* e = target ? target->timerEntry_ : nullptr;
    if (!e || !e->updateScheduled) return;
    e->updateScheduled = false;
    needsCompact_ = true;
}

void Scheduler::pauseTarget(Node* target) {
    if (target && target->timerEntry_) target->timerEntry_->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (target && target->timerEntry_) target->timerEntry_->paused = false;
}

bool Scheduler::fire(TimerEntry* e, Timer* t, float dt) {
    // Returns false when the entry went away inside the callback.
    Node* node = e->target;
    double prev = t->nextFire - t->interval;
    bool last = t->remaining == 0;
    if (last) {
        t->dead = true;  // the callback may schedule the same key afresh
        needsCompact_ = true;
    } else if (t->remaining != Node::kRepeatForever) {
        --t->remaining;
    }
    // The callback receives the time since the previous deadline, not since the last tick. With
    // interval 2 and delay 0.5, nextFire is 0.5 and prev is -1.5, clamped to 0, so the first call
    // gets 0.5 and the later ones get 2. Interval 0 passes the tick's dt.
    float arg = t->interval > 0 ? float(t->nextFire - std::max(0.0, prev)) : dt;
    t->nextFire += t->interval;
    node->retain();  // the callback may remove its own node
    t->callback(arg);
    node->release();
    return !e->dead;
}

void Scheduler::update(double dt) {
    if (needsCompact_) compact();
    ++passDepth_;
    float fdt = float(dt);
    // Index and fixed count: a callback may append to the vector, which can move its storage, and
    // what it appends waits for a later tick.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        TimerEntry* e = updates_[i];
        if (e->dead || !e->updateScheduled || e->paused || e->updateStartFrame >= frame_) continue;
        Node* node = e->target;
        node->retain();
        node->update(fdt);
        node->release();
    }
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        TimerEntry* e = entries_[i];
        for (std::size_t j = 0, m = e->timers.size(); j < m; ++j) {
            if (e->dead || e->paused) break;
            Timer* t = e->timers[j].get();
            // A per-frame update of this same tick may have added the timer before the counts were
            // taken; the frame check keeps it from counting this dt.
            if (t->dead || t->startFrame >= frame_) continue;
            t->elapsed += dt;
            // Catches up after a long tick: interval 0.1 with elapsed 0.35 fires for 0.1, 0.2 and
            // 0.3, and 0.4 stays pending. A callback that pauses its node ends the loop, and the
            // missed calls come after it resumes.
            while (!t->dead && !e->paused && timeReached(t->elapsed, t->nextFire)) {
                if (!fire(e, t, fdt)) break;
                if (t->interval <= 0) break;  // every-frame timers fire once per tick
            }
        }
    }
    --passDepth_;
    if (passDepth_ == 0 && needsCompact_) compact();
}

void Scheduler::recycle(std::unique_ptr<Timer> t) {
    constexpr std::size_t kSpareTimers = 64;
    // Unlinked already: destroying the callback may come back here (a node it held goes).
    t->callback = nullptr;
    if (spare_.size() < kSpareTimers) spare_.push_back(std::move(t));
}

void Scheduler::compact() {
    needsCompact_ = false;
    // updates_ shares its pointers with entries_, so dead entries must leave it before they are
    // deleted.
    std::erase_if(updates_, [](TimerEntry* e) { return e->dead || !e->updateScheduled; });
    // Unlink first, destroy afterwards: destroying a callback may release a node whose destructor
    // comes back here to unschedule.
    // (Member vectors: they keep their capacity, so a timer ending costs no allocation.)
    if (compacting_) return;
    compacting_ = true;
    std::erase_if(entries_, [&](TimerEntry* e) {
        if (e->dead) {
            deadEntries_.push_back(e);
            return true;
        }
        for (auto& t : e->timers) {
            if (t->dead) graveyard_.push_back(std::move(t));
        }
        std::erase_if(e->timers, [](const std::unique_ptr<Timer>& t) { return !t; });
        return false;
    });
    for (auto& t : graveyard_) recycle(std::move(t));
    graveyard_.clear();
    for (TimerEntry* e : deadEntries_) delete e;
    deadEntries_.clear();
    compacting_ = false;
}

void Scheduler::removeAll() {
    for (TimerEntry* e : entries_) {
        if (e->target) e->target->timerEntry_ = nullptr;
        e->target = nullptr;
        e->dead = true;
    }
    // Destroying callbacks may release nodes whose destructors unschedule: the entries are
    // already detached, so that finds nothing.
    std::vector<TimerEntry*> doomed;
    doomed.swap(entries_);
    updates_.clear();
    for (TimerEntry* e : doomed) delete e;
    needsCompact_ = false;
}

}  // namespace engine
