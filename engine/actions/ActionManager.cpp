#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionStep.h"
#include "engine/core/Node.h"
#include "engine/core/Prefetch.h"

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
    dropFastTick(e);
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

void Action::forgetFastTick() { ActionManager::dropFastTick(fastTick_); }

void ActionManager::dropFastTick(ActionEntry* e) {
    FastTick& f = e->fast;
    if (!f.repeat) return;
    f.repeat->fastTick_ = nullptr;
    f.inner->fastTick_ = nullptr;
    f.part->fastTick_ = nullptr;
    f.repeat = nullptr;
}

void ActionManager::takeFastTick(ActionEntry* e, RepeatForever* rf, double dt, uint64_t frame) {
    if (!rf->innerRunning_ || rf->fastTick_) return;
    FiniteTimeAction* inner = rf->inner_.get();
    FiniteTimeAction* part = inner;
    FastTick f;
    f.roundLimit = rf->innerDuration_ - kTimeTolerance;
    f.partStart = 0;
    f.partLimit = std::numeric_limits<double>::infinity();
    if (inner->kind_ == Action::kSequence) {
        auto* seq = static_cast<Sequence*>(inner);
        if (!seq->currentStarted_ || !seq->cur_) return;
        part = seq->cur_;
        f.roundLimit = std::min(f.roundLimit, seq->duration_ - kTimeTolerance);
        f.partStart = seq->curStart_;
        f.partLimit = seq->curDuration_ - kTimeTolerance;
        f.nextPart = seq->parts_[(seq->current_ + 1) % seq->parts_.size()].action.get();
        f.partList = seq->parts_.data();
    }
    // Exact engine leaves only, bound to this entry's node, and copied by no other entry.
    if (part->kind_ != Action::kProperty || part->updateKind_ == Action::kUpdateVirtual) return;
    if (part->target_ != e->target || !e->target || inner->fastTick_ || part->fastTick_) return;
    switch (part->updateKind_) {
    case Action::kUpdateMove: {
        auto* m = static_cast<MoveBy*>(part);
        f.from[0] = m->start_.x, f.from[1] = m->start_.y, f.to[0] = m->end_.x, f.to[1] = m->end_.y;
        break;
    }
    case Action::kUpdateScale: {
        auto* sc = static_cast<ScaleTo*>(part);
        f.from[0] = sc->startX_, f.from[1] = sc->startY_, f.to[0] = sc->endX_, f.to[1] = sc->endY_;
        break;
    }
    case Action::kUpdateRotate: {
        auto* r = static_cast<RotateTo*>(part);
        f.from[0] = r->start_, f.to[0] = r->end_;
        break;
    }
    case Action::kUpdateFade: {
        auto* fd = static_cast<FadeTo*>(part);
        f.from[0] = fd->from_, f.to[0] = fd->to_;
        break;
    }
    default: break;
    }
    f.repeat = rf;
    f.inner = inner;
    f.part = part;
    f.roundStart = rf->rounds_ * rf->innerDuration_;
    f.partDuration = part->duration_;
    f.update = part->updateKind_;
    // ceil of a NaN or a huge count is never taken: the comparisons fail and no hint is set.
    const double ticksLeft = (f.roundStart + std::min(f.roundLimit, f.partStart + f.partLimit) - rf->elapsed_) / dt;
    if (dt > 0 && ticksLeft >= 0 && ticksLeft < 1e9) f.endFrame = frame + uint64_t(std::ceil(ticksLeft));
    e->fast = f;
    rf->fastTick_ = inner->fastTick_ = part->fastTick_ = e;
}

// RepeatForever::advance and updatePart, for the case the copy was taken for.
inline bool ActionManager::fastTick(ActionEntry* e, double dt) {
    const FastTick& f = e->fast;
    RepeatForever* rf = f.repeat;
    const double elapsed = rf->elapsed_ + dt;
    const double local = elapsed - f.roundStart;
    if (local >= f.roundLimit) return false;
    const double time = local - f.partStart;
    if (time >= f.partLimit) return false;
    rf->elapsed_ = elapsed;
    // FiniteTimeAction::progressAt.
    const double d = f.partDuration;
    const float t = (d <= 0 || timeReached(time, d)) ? 1.0f : time <= 0 ? 0.0f : float(time / d);
    Node* node = e->target;
    switch (f.update) {
    case Action::kUpdateMove:
        detail::applyMove(node, Vec2(f.from[0], f.from[1]), Vec2(f.to[0], f.to[1]), t);
        break;
    case Action::kUpdateScale: detail::applyScale(node, f.from[0], f.to[0], f.from[1], f.to[1], t); break;
    case Action::kUpdateRotate: detail::applyRotate(node, f.from[0], f.to[0], t); break;
    case Action::kUpdateFade: detail::applyFade(node, f.from[0], f.to[0], t); break;
    default: break;
    }
    return true;
}

// The pass walks pointers the processor cannot guess and would wait on memory at each: so it
// asks for the lines of entries a few places ahead, the entry itself further ahead, then, once
// it has arrived, what it points to (stale pointers are harmless to a prefetch).
inline void ActionManager::prefetchAhead(std::size_t i) const {
    constexpr std::size_t kNear = 6, kFar = 12;
    const std::size_t n = entries_.size();
    if (i + kFar < n) prefetchFields(entries_[i + kFar], 0, 64);
    if (i + kNear < n) {
        const ActionEntry* e = entries_[i + kNear];
        const FastTick& f = e->fast;
        if (f.repeat) {
            prefetch(&f.repeat->elapsed_);
            // The tick that ends the part takes the full step, through the actions themselves.
            if (frame_ + 1 >= f.endFrame) {
                prefetchFields(f.inner, 40, 104);
                prefetchFields(f.part, 32, 100);
                if (f.nextPart) prefetchFields(f.nextPart, 32, 100);
                if (f.partList) prefetch(f.partList);
            }
        } else if (!e->actions.empty()) {
            prefetchFields(e->actions.begin()[0], 40, 104);
        }
        // The node's flags and the properties the actions set.
        if (e->target) prefetchFields(e->target, 56, 100);
    }
}

void ActionManager::update(double dt) {
    if (needsCompact_) compact();
    ++passDepth_;
    const uint64_t frame = frame_;
    // Sizes are read afresh: actions and entries added during the pass are stamped with this
    // frame and skipped until the next one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        prefetchAhead(i);
        ActionEntry* e = entries_[i];
        if (e->dead || e->paused) continue;
        // The copy holds only while the repeat is the entry's one action (it is then running,
        // and started before this tick: the copy is taken after a step of it).
        if (e->fast.repeat && e->actions.size() == 1 && e->actions.begin()[0] == e->fast.repeat &&
            fastTick(e, dt)) {
            continue;
        }
        for (std::size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a || a->startFrame_ >= frame) continue;
            if (a->kind_ == Action::kRepeatForever) {
                auto* rf = static_cast<RepeatForever*>(a);
                rf->advance(dt);  // never done
                // Unlinked actions are released after the pass, so rf is still there.
                if (!e->fast.repeat && !e->dead && e->actions.size() == 1 && e->actions.begin()[0] == rf)
                    takeFastTick(e, rf, dt, frame);
            } else {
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
