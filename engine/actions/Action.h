#pragma once
// Actions: things that change a node over time. The ActionManager steps running actions once per
// tick, after the timers.
//
// Timing rule: an action started during tick n (or between ticks) counts its time from tick
// n + 1; each tick adds dt to its elapsed time in double precision, and it ends on the first tick
// at which the elapsed time reaches its duration (timeReached in Types.h). So a 1.0 s DelayTime
// at 60 ticks/s ends on the 60th tick, not the 59th or the 61st.
//
// Life cycle: startWithTarget when the action begins on its node (runAction, or when a sequence
// reaches it), update(t) as time passes, stop exactly once when it ends or is removed (stopAction,
// stopAllActions, the node's cleanup, or an enclosing sequence / spawn / repeat being stopped).
// Game actions subclass ActionInterval and override update(float t) and, if they need them,
// startWithTarget and stop (calling the base versions).
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;
class ActionManager;
struct ActionEntry;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) {
        dropFastTick();
        target_ = target;
        ++starts_;
    }
    // Overrides must call the base: it unbinds the target, which tells enclosing actions that
    // this one has been stopped.
    virtual void stop() {
        dropFastTick();
        target_ = nullptr;
    }
    // Advances by dt seconds of game time.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    // t: progress from 0 to 1 (an easing may take it a little beyond either end).
    virtual void update(float t) {}
    // A fresh copy / the opposite motion, not running; null where an action has none.
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // True while the action manager runs it on a node.
    bool isRunning() const { return owner_ != nullptr; }

protected:
    Action() = default;
    ~Action() override { dropFastTick(); }
    Node* target_ = nullptr;

    // The manager may keep a copy of what the usual tick of a running repeated sequence needs
    // (see ActionManager::FastTick); any start, stop or change of duration of an action that
    // copy was taken from drops it, so it never outlives the state it copies.
    void dropFastTick() {
        if (fastTick_) forgetFastTick();
    }

    // Exact class of an engine action, set by its create() (a game subclass keeps kOther): lets
    // the manager and the composites call the known code directly instead of through the vtable.
    enum Kind : uint8_t {
        kOther,
        kPlain,          // a leaf that keeps FiniteTimeAction::updateTime
        kProperty,       // the same, and its update only sets properties of its own node
        kSequence,
        kRepeatForever,
    };
    uint8_t kind_ = kOther;
    // For a kProperty leaf, which engine update(t) it has, so the manager can make it without
    // the virtual call; kUpdateVirtual for the rest.
    enum UpdateKind : uint8_t {
        kUpdateVirtual,
        kUpdateNone,  // DelayTime: update does nothing
        kUpdateMove,
        kUpdateScale,
        kUpdateRotate,
        kUpdateFade,
    };
    uint8_t updateKind_ = kUpdateVirtual;
    uint16_t starts_ = 0;  // startWithTarget calls: tells the manager an action was restarted

private:
    friend class ActionManager;
    void forgetFastTick();  // ActionManager.cpp
    ActionEntry* fastTick_ = nullptr;  // the entry whose fast tick copies this action
    int tag_ = kInvalidTag;
    Node* owner_ = nullptr;       // the node whose manager entry holds this action
    uint64_t startFrame_ = 0;     // tick during which it was started
};

// An action with a known duration (0 for instant ones). Composite actions drive their parts
// through updateTime with exact local times, so that a part's end falls on the same tick it
// would fall on if it ran alone and the remainder of a tick carries over to the next part.
class FiniteTimeAction : public Action {
    friend class ActionManager;

public:
    float getDuration() const { return float(duration_); }
    double durationSeconds() const { return duration_; }
    double getElapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0;
    }
    void step(double dt) override {
        elapsed_ += dt;
        updateTime(elapsed_);
    }
    bool isDone() const override { return timeReached(elapsed_, duration_); }
    // Brings the action to `time` seconds after its start. The default turns it into a progress
    // for update(t): exactly 1 once the end is reached (within the tolerance).
    virtual void updateTime(double time) { update(progressAt(time)); }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    // Brings a part of a composite to `time`; calls the code of an engine class directly (the
    // default updateTime of the leaves, the sequence's own), otherwise the virtual updateTime.
    // Defined in ActionStep.h.
    static inline void updatePart(FiniteTimeAction* part, double time);
    float progressAt(double time) const {
        if (duration_ <= 0 || timeReached(time, duration_)) return 1.0f;
        return time <= 0 ? 0.0f : float(time / duration_);
    }
    double duration_ = 0;
    double elapsed_ = 0;
};

// Base of the actions that take time; game actions derive from it.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds) {
        dropFastTick();
        duration_ = seconds > 0 ? seconds : 0;
        return true;
    }
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
};

// Base of the actions that happen at once (duration 0): update(1) is called once.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
};

}  // namespace engine
