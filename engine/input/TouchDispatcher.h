#pragma once
// Touch and back-key dispatch.
//
// The host queues input from its own thread or loop, in view coordinates (origin top-left,
// pixels). Once per tick the frame thread delivers them: it converts each location to GL
// coordinates (origin bottom-left: y = window height - view y) and delivers the events in the
// order they arrived. The director does it between its queued host calls, each event in its
// place in the arrival order they share (ArrivalOrder.h); deliverQueued() delivers all at once.
//
// Delivery of one touch event:
//  1. Targeted handlers (one touch each), by ascending priority; equal priorities: the handler
//     registered later is asked first. Nodes register as they enter the scene, parents before
//     children and siblings in z order, so among equals the one drawn on top is asked first.
//     - began: each handler is offered the touch until one claims it while swallowing; a
//       handler that claims without swallowing (a touch-down menu) lets the others see it too.
//     - moved / ended / cancelled go to the handlers that claimed the touch, in the same
//       order; a swallowing claimer hides the touch from every handler after it.
//  2. Standard (multi-touch) handlers, same order rule, get the touches of the event that no
//     swallowing handler has claimed, as one set. A touch swallowed when it began stays out of
//     their sets for the rest of its life.
//
// Changes during dispatch: every event is delivered to the handlers registered when its
// delivery starts. A handler removed from inside a callback gets nothing after its removal; a
// handler added from inside a callback takes part from the next event on. Nobody else is
// skipped or served twice. A node is served only while it isRunning(); a node that leaves the
// scene unregisters (Layer::onExit) and loses its claims.
//
// Back key: delivered to every back-key-enabled layer that is running, in the order they were
// enabled. A screen layer enables it first, so overlays added later (popups, panels) never take
// it from the screen underneath; a layer that disables its key or leaves while the key is being
// delivered is not called after that.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// Ordinary menus sit here: served before every other targeted handler.
constexpr int kMenuHandlerPriority = -128;

// One-touch handler.
class TargetedTouchDelegate {
public:
    // Returns true to claim the touch (its moved / ended / cancelled then come here).
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}

protected:
    ~TargetedTouchDelegate() = default;
};

// Multi-touch handler: the touches of one event that nobody swallowed.
class StandardTouchDelegate {
public:
    virtual void touchesBegan(const std::vector<Touch*>& touches) {}
    virtual void touchesMoved(const std::vector<Touch*>& touches) {}
    virtual void touchesEnded(const std::vector<Touch*>& touches) {}
    virtual void touchesCancelled(const std::vector<Touch*>& touches) {}

protected:
    ~StandardTouchDelegate() = default;
};

class KeypadDelegate {
public:
    virtual void keyBackClicked() {}

protected:
    ~KeypadDelegate() = default;
};

// A touch location as the host reports it: view coordinates, origin top-left, pixels.
struct ViewTouch {
    int id;
    float x, y;
};

enum class TouchPhase : uint8_t { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    // --- host side: any thread ---------------------------------------------------------------
    void touchesBegan(const ViewTouch* touches, std::size_t count) { queue(TouchPhase::Began, touches, count); }
    void touchesMoved(const ViewTouch* touches, std::size_t count) { queue(TouchPhase::Moved, touches, count); }
    void touchesEnded(const ViewTouch* touches, std::size_t count) { queue(TouchPhase::Ended, touches, count); }
    void touchesCancelled(const ViewTouch* touches, std::size_t count) { queue(TouchPhase::Cancelled, touches, count); }
    void touchesBegan(std::initializer_list<ViewTouch> t) { touchesBegan(t.begin(), t.size()); }
    void touchesMoved(std::initializer_list<ViewTouch> t) { touchesMoved(t.begin(), t.size()); }
    void touchesEnded(std::initializer_list<ViewTouch> t) { touchesEnded(t.begin(), t.size()); }
    void touchesCancelled(std::initializer_list<ViewTouch> t) { touchesCancelled(t.begin(), t.size()); }
    // Cancels touches where they last were (hosts that report a cancel without a location).
    void cancelTouches(std::initializer_list<int> ids);
    void backKeyPressed();

    // --- frame thread ------------------------------------------------------------------------
    // Delivers everything queued so far; input queued while delivering waits for the next call.
    void deliverQueued();
    // Same, with an explicit window height (the director's is used by deliverQueued()).
    void deliverQueued(float windowHeight);
    // The two halves, for merging with other queued work: takeQueued() moves what is queued so
    // far behind what was taken before; deliverTaken() delivers the taken events numbered below
    // `before` and keeps the rest for a later call.
    void takeQueued();
    void deliverTaken(uint64_t before, float windowHeight);

    // `node` is the handler's node: it is served only while running and kept alive while a
    // callback runs. Registering a delegate again replaces its earlier registration (and drops
    // its claims: the new registration starts with the next touch).
    void addTargetedDelegate(TargetedTouchDelegate* delegate, Node* node, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, Node* node, int priority = 0);
    void removeDelegate(const void* delegate);  // targeted or standard; its claims are dropped
    void addKeypadDelegate(KeypadDelegate* delegate, Node* node);
    void removeKeypadDelegate(KeypadDelegate* delegate);

    // Inspection for tests and tools.
    std::size_t targetedCount() const;
    std::size_t standardCount() const;
    std::size_t keypadCount() const;
    std::size_t activeTouchCount() const { return active_.size(); }
    // Forgets every registration, active touch and queued event (tests, shutdown).
    void reset();

private:
    TouchDispatcher() = default;

    struct Handler {
        void* delegate = nullptr;  // TargetedTouchDelegate*, StandardTouchDelegate* or KeypadDelegate*
        Node* node = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        // Touch ids this targeted handler has claimed.
        std::vector<int> claims;
        bool hasClaim(int id) const;
        void dropClaim(int id);
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        bool swallowed = false;
    };
    struct QueuedEvent {
        bool backKey = false;
        TouchPhase phase = TouchPhase::Began;
        uint64_t arrival = 0;  // ArrivalOrder number
        uint32_t first = 0, count = 0;  // range in the queued points
    };
    enum class Kind : uint8_t { Targeted, Standard, Keypad };

    void queue(TouchPhase phase, const ViewTouch* touches, std::size_t count);
    void deliverTouches(TouchPhase phase, const ViewTouch* points, std::size_t count, float windowHeight);
    void deliverBackKey();
    void add(Kind kind, void* delegate, Node* node, int priority, bool swallows);
    std::vector<std::unique_ptr<Handler>>& list(Kind kind);
    // Snapshot of a list (live handlers only) taken when an event's delivery starts.
    void snapshot(Kind kind, std::vector<Handler*>& out);
    void purgeRemoved();
    ActiveTouch* findActive(int id);
    void retireTouch(int id);

    std::mutex mutex_;
    std::vector<QueuedEvent> queued_, delivering_;
    std::vector<ViewTouch> queuedPoints_, deliveringPoints_;
    std::size_t delivered_ = 0;  // events of delivering_ already delivered

    std::vector<std::unique_ptr<Handler>> targeted_, standard_, keypad_;
    std::vector<ActiveTouch> active_;
    int depth_ = 0;  // > 0 while delivering: removals are marked, erased afterwards

    // Scratch kept between events so steady input allocates nothing.
    std::vector<Handler*> handlersScratch_;
    std::vector<RefPtr<Node>> keepAlive_;
    std::vector<Touch*> eventTouches_;
    std::vector<Touch*> standardSet_;
    std::vector<int> endedIds_;
};

}  // namespace engine
