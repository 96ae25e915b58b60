#pragma once
// Runs actions on nodes. One entry per node with running actions; the entry keeps the node alive
// (a running action retains its target) until its last action is gone. Actions may be added,
// removed or stopped from inside any action's update, stop hook or call-back, nodes included
// being removed and cleaned up there: removed slots are left empty during the pass and squeezed
// out after it, and nothing removed is stepped again.
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

struct ActionEntry {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null slots: removed during a pass
    bool paused = false;
    bool dead = false;  // detached from its node, freed at the next compaction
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
    ActionEntry* entryFor(Node* target);
    void finish(Action* action);
    void detachEntry(ActionEntry* e);
    void compact();
    void flushReleases();

    std::vector<ActionEntry*> entries_;
    std::vector<Node*> releaseLater_;
    uint64_t frame_ = 0;
    int passDepth_ = 0;
    bool needsCompact_ = false;
    bool flushing_ = false;
};

}  // namespace engine
