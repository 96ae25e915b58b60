#pragma once
// Runs actions on nodes. One entry per node with running actions; the entry keeps the node alive
// (a running action retains its target) until its last action is gone. Actions may be added,
// removed or stopped from inside any action's update, stop hook or call-back, nodes included
// being removed and cleaned up there: removed slots are left empty during the pass and squeezed
// out after it, and nothing removed is stepped again.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class RepeatForever;

// The actions of one node, with room for one in place (the usual case): the pass reads it from
// the entry instead of from a separate block.
class ActionList {
public:
    ActionList() = default;
    ~ActionList() { freeHeap(); }
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Action*& operator[](std::size_t i) { return data_[i]; }
    Action* const* begin() const { return data_; }
    Action* const* end() const { return data_ + size_; }
    Action** begin() { return data_; }
    Action** end() { return data_ + size_; }
    void push_back(Action* a) {
        if (size_ == capacity_) grow();
        data_[size_++] = a;
    }
    void erase(Action** it);
    void eraseNulls();
    void clear() { size_ = 0; }
    // Empties the list and gives back its heap block, if any.
    void reset();
    void swap(ActionList& other);

private:
    void grow();
    void freeHeap();
    void takeFrom(ActionList& other);  // this one must be empty
    Action* inline_ = nullptr;
    Action** data_ = &inline_;
    uint32_t size_ = 0, capacity_ = 1;
};

// The usual tick of a node's only action when that is a RepeatForever of a Sequence of engine
// property actions (or of one such action): inside one part, a step of its interpolation. The
// pass makes it from this copy, which sits in the entry, instead of walking repeat -> sequence
// -> part: it reads the repeat's clock and writes the node, nothing else. The copy is taken
// after a tick that entered the part and is dropped by any start, stop or duration change of
// the three actions (Action::dropFastTick); the full step runs whenever the tick would reach
// the end of the part or the round. The limits are the same doubles the full step compares
// against, so both make the same decisions.
struct FastTick {
    RepeatForever* repeat = nullptr;  // null: no copy
    Action* inner = nullptr;          // the sequence, or the part itself
    Action* part = nullptr;
    double roundStart = 0;    // rounds_ * innerDuration_ of the repeat
    double roundLimit = 0;    // local times from here on end the round (or the sequence)
    double partStart = 0;     // the part's start in the sequence
    double partLimit = 0;     // times in the part from here on end it
    double partDuration = 0;  // the part's own duration
    float from[2] = {0, 0}, to[2] = {0, 0};  // the part's interpolation ends
    uint8_t update = 0;                      // the part's Action::UpdateKind
    // Prefetch hints for the tick that ends the part (see prefetchAhead): the tick it is
    // expected on at the current rate, the next part and the sequence's part list.
    uint64_t endFrame = UINT64_MAX;
    const void* nextPart = nullptr;
    const void* partList = nullptr;
};

struct ActionEntry {
    Node* target = nullptr;
    bool paused = false;
    bool dead = false;  // detached from its node, freed at the next compaction
    ActionList actions;  // null slots: removed during a pass
    FastTick fast;
};

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (paused while the target is not in a running scene).
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void setFrame(uint64_t frame) { frame_ = frame; }
    void update(double dt);
    // Stops and drops every action (director reset).
    void removeAll();

private:
    // Asks for the lines the pass will read for entries a few places ahead (see update).
    void prefetchAhead(std::size_t i) const;
    // FastTick: take the copy after a full step, make a tick from it, drop it.
    static void takeFastTick(ActionEntry* e, RepeatForever* rf, double dt, uint64_t frame);
    static bool fastTick(ActionEntry* e, double dt);
    static void dropFastTick(ActionEntry* e);
    friend class Action;

    ActionEntry* entryFor(Node* target);
    // Entries come from blocks of many, so that the pass walks them in address order.
    ActionEntry* newEntry();
    void freeEntry(ActionEntry* e);
    void finish(Action* action);
    void detachEntry(ActionEntry* e);
    void compact();
    void flushReleases();
    void releaseDeferred();

    std::vector<ActionEntry*> entries_;
    std::vector<std::unique_ptr<ActionEntry[]>> entryBlocks_;
    std::vector<ActionEntry*> freeEntries_;  // reserved for every entry: freeing never allocates
    std::vector<Node*> releaseLater_;
    std::vector<Action*> deferredActions_;  // finished during a pass, released after it
    uint64_t frame_ = 0;
    int passDepth_ = 0;
    bool needsCompact_ = false;
    bool flushing_ = false;
};

}  // namespace engine
