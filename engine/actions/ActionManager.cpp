#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAll(); }

ActionEntry* ActionManager::entryFor(Node* target) {
    if (!target->actionEntry_) {
        auto* e = new ActionEntry;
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

// `action` is already unlinked from its entry's list.
void ActionManager::finish(Action* action) {
    action->owner_ = nullptr;
    action->stop();
    action->release();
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
    std::vector<Action*> doomed;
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

void ActionManager::update(double dt) {
    if (needsCompact_) compact();
    ++passDepth_;
    // Sizes are read afresh: actions and entries added during the pass are stamped with this
    // frame and skipped until the next one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ActionEntry* e = entries_[i];
        if (e->dead || e->paused) continue;
        for (std::size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a || a->startFrame_ >= frame_) continue;
            a->retain();  // it may be removed from inside its own step
            a->step(dt);
            if (a->owner_ && j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                needsCompact_ = true;
                finish(a);
            }
            a->release();
            if (e->dead || e->paused) break;
        }
    }
    --passDepth_;
    if (passDepth_ == 0 && needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ActionEntry* e = entries_[i];
        if (e->dead) continue;
        std::erase(e->actions, nullptr);
        if (e->actions.empty()) detachEntry(e);
    }
    std::erase_if(entries_, [](ActionEntry* e) {
        if (!e->dead) return false;
        delete e;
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
        for (ActionEntry* e : all) delete e;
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
        delete e;
    }
    entries_.clear();
    needsCompact_ = false;
    flushReleases();
}

}  // namespace engine
