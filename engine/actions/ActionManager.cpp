#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Node.h"

namespace engine {

void ActionList::grow() {
    const uint32_t capacity = capacity_ * 2;
    auto* bigger = new Action*[capacity];
    std::copy(data_, data_ + size_, bigger);
    freeHeap();
    data_ = bigger;
    capacity_ = capacity;
}

void ActionList::freeHeap() {
    if (data_ != &inline_) delete[] data_;
    data_ = &inline_;
    capacity_ = 1;
}

void ActionList::reset() {
    freeHeap();
    size_ = 0;
}

void ActionList::erase(Action** it) {
    std::move(it + 1, end(), it);
    --size_;
}

void ActionList::eraseNulls() { size_ = uint32_t(std::remove(begin(), end(), nullptr) - begin()); }

void ActionList::takeFrom(ActionList& other) {
    if (other.data_ != &other.inline_) {
        data_ = other.data_;
        capacity_ = other.capacity_;
    } else {
        inline_ = other.inline_;
    }
    size_ = other.size_;
    other.data_ = &other.inline_;
    other.size_ = 0;
    other.capacity_ = 1;
}

void ActionList::swap(ActionList& other) {
    ActionList tmp;
    tmp.takeFrom(*this);
    takeFrom(other);
    other.takeFrom(tmp);
}

ActionManager::~ActionManager() { removeAll(); }

ActionEntry* ActionManager::newEntry() {
    if (freeEntries_.empty()) {
        constexpr std::size_t kBlock = 256;
        entryBlocks_.emplace_back(new ActionEntry[kBlock]);
        freeEntries_.reserve(entryBlocks_.size() * kBlock);
        ActionEntry* block = entryBlocks_.back().get();
        for (std::size_t k = kBlock; k-- > 0;) freeEntries_.push_back(block + k);  // lowest first out
    }
    ActionEntry* e = freeEntries_.back();
    freeEntries_.pop_back();
    return e;
}

void ActionManager::freeEntry(ActionEntry* e) {
    e->target = nullptr;
    e->paused = false;
    e->dead = false;
    e->actions.reset();
    freeEntries_.push_back(e);
}

ActionEntry* ActionManager::entryFor(Node* target) {
    if (!target->actionEntry_) {
        ActionEntry* e = newEntry();
        e->target = target;
        e->paused = target->paused_;
        target->retain();  // a running action keeps its target alive
        entries_.push_back(e);
        target->actionEntry_ = e;
    }
    return target->actionEntry_;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target || action->owner_) return;  // one node at a time per action object
    ActionEntry* e = entryFor(target);
    action->retain();
    action->owner_ = target;
    action->startFrame_ = frame_;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// `action` is already unlinked from its entry's list. During a pass its last reference is let
// go only after the pass, so the pass needs no reference of its own on the action it steps.
void ActionManager::finish(Action* action) {
    action->owner_ = nullptr;
    action->stop();
    if (passDepth_ > 0) deferredActions_.push_back(action);
    else action->release();
}

static bool hasLiveActions(const ActionEntry* e) {
    for (Action* a : e->actions) {
        if (a) return true;
    }
    return false;
}

void ActionManager::detachEntry(ActionEntry* e) {
    e->dead = true;
    e->target->actionEntry_ = nullptr;
    releaseLater_.push_back(e->target);
    e->target = nullptr;
    needsCompact_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->owner_) return;
    Node* target = action->owner_;
    ActionEntry* e = target->actionEntry_;
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    target->retain();  // stop hooks may drop the last outside reference
    if (passDepth_ > 0) {
        *it = nullptr;
        needsCompact_ = true;
    } else {
        e->actions.erase(it);
    }
    finish(action);
    if (!e->dead && !hasLiveActions(e)) detachEntry(e);
    if (passDepth_ == 0) flushReleases();
    target->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ActionEntry* e = target ? target->actionEntry_ : nullptr;
    if (!e) return;
    target->retain();
    ActionList doomed;
    doomed.swap(e->actions);
    for (Action* a : doomed) {
        if (a) finish(a);
    }
    // A stop hook may have started something new on the node: then the entry stays.
    if (!e->dead && !hasLiveActions(e)) detachEntry(e);
    if (passDepth_ == 0) flushReleases();
    target->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Action* a = getActionByTag(tag, target);
    if (a) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const ActionEntry* e = target ? target->actionEntry_ : nullptr;
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const ActionEntry* e = target ? target->actionEntry_ : nullptr;
    if (!e) return 0;
    unsigned n = 0;
    for (Action* a : e->actions) n += a != nullptr;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target && target->actionEntry_) target->actionEntry_->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target && target->actionEntry_) target->actionEntry_->paused = false;
}

// The usual tick of a RepeatForever: inside a round and, for a sequence, inside one part, that
// part being a property action. Then it advances the clock and queues the part's update instead
// of making it; otherwise it changes nothing and returns false.
inline bool ActionManager::queueUsualTick(RepeatForever* rf, double dt, QueuedUpdate& out) {
    const double elapsed = rf->elapsed_ + dt;
    double local = elapsed - rf->rounds_ * rf->innerDuration_;
    if (!rf->innerRunning_ || timeReached(local, rf->innerDuration_)) return false;
    FiniteTimeAction* part = rf->inner_.get();
    if (part->kind_ == Action::kSequence) {
        auto* seq = static_cast<Sequence*>(part);
        if (!seq->currentStarted_ || timeReached(local, seq->duration_)) return false;
        local -= seq->curStart_;
        if (timeReached(local, seq->curDuration_)) return false;
        part = seq->cur_;
    }
    if (part->kind_ != Action::kProperty) return false;
    rf->elapsed_ = elapsed;
    out = {part, part->progressAt(local), part->starts_};
    return true;
}

void ActionManager::applyQueued(QueuedUpdate* queue, std::size_t& n) {
    // Whatever a node's setOpacity does, a part stopped (its target unbound) or restarted since
    // it was queued gets no stale update.
    for (std::size_t k = 0; k < n; ++k) {
        FiniteTimeAction* part = queue[k].part;
        if (part->starts_ == queue[k].starts && part->getTarget()) part->update(queue[k].t);
    }
    n = 0;
}

void ActionManager::update(double dt) {
    if (needsCompact_) compact();
    ++passDepth_;
    const uint64_t frame = frame_;
    // The usual tick of a repeated sequence of property actions (see queueUsualTick) runs no
    // code but the parts' updates, so those are queued and made a few dozen at a time: the walk
    // from entry to part no longer waits on each update's hard-to-predict virtual call. The
    // queue is applied before anything else runs, so every update still sees the same state.
    QueuedUpdate queue[kQueueSize];
    std::size_t queued = 0;
    // Sizes are read afresh: actions and entries added during the pass are stamped with this
    // frame and skipped until the next one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ActionEntry* e = entries_[i];
        if (e->dead || e->paused) continue;
        for (std::size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a || a->startFrame_ >= frame) continue;
            if (a->kind_ == Action::kRepeatForever) {
                auto* rf = static_cast<RepeatForever*>(a);
                if (queueUsualTick(rf, dt, queue[queued])) {
                    if (++queued == kQueueSize) applyQueued(queue, queued);
                } else {
                    if (queued) applyQueued(queue, queued);
                    rf->RepeatForever::step(dt);  // never done
                }
            } else {
                if (queued) applyQueued(queue, queued);
                a->step(dt);
                if (a->owner_ && j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                    e->actions[j] = nullptr;
                    needsCompact_ = true;
                    finish(a);
                }
            }
            if (e->dead || e->paused) break;
        }
    }
    if (queued) applyQueued(queue, queued);
    if (--passDepth_ == 0) {
        releaseDeferred();
        if (needsCompact_) compact();
    }
}

void ActionManager::releaseDeferred() {
    // By index: a release may destroy an action whose destructor lets go of nodes.
    for (std::size_t i = 0; i < deferredActions_.size(); ++i) deferredActions_[i]->release();
    deferredActions_.clear();
}

void ActionManager::compact() {
    needsCompact_ = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ActionEntry* e = entries_[i];
        if (e->dead) continue;
        e->actions.eraseNulls();
        if (e->actions.empty()) detachEntry(e);
    }
    std::erase_if(entries_, [this](ActionEntry* e) {
        if (!e->dead) return false;
        freeEntry(e);
        return true;
    });
    needsCompact_ = false;
    flushReleases();
}

void ActionManager::flushReleases() {
    // A release may destroy a node and with it further nodes; the outermost call drains all.
    if (flushing_) return;
    flushing_ = true;
    for (std::size_t i = 0; i < releaseLater_.size(); ++i) releaseLater_[i]->release();
    releaseLater_.clear();
    flushing_ = false;
}

void ActionManager::removeAll() {
    // Stop hooks may start new actions; a few rounds settle that, after which entries are cut.
    for (int round = 0; round < 8 && !entries_.empty(); ++round) {
        std::vector<ActionEntry*> all;
        all.swap(entries_);
        std::vector<Action*> doomed;
        for (ActionEntry* e : all) {
            if (e->dead) continue;
            for (Action* a : e->actions) {
                if (a) doomed.push_back(a);
            }
            e->actions.clear();
            e->dead = true;
            e->target->actionEntry_ = nullptr;
            releaseLater_.push_back(e->target);
            e->target = nullptr;
        }
        for (ActionEntry* e : all) freeEntry(e);
        for (Action* a : doomed) finish(a);
    }
    for (ActionEntry* e : entries_) {
        for (Action* a : e->actions) {
            if (a) { a->owner_ = nullptr; a->release(); }
        }
        if (e->target) {
            e->target->actionEntry_ = nullptr;
            releaseLater_.push_back(e->target);
        }
        freeEntry(e);
    }
    entries_.clear();
    needsCompact_ = false;
    flushReleases();
}

}  // namespace engine
