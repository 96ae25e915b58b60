/*
 * Moves input from the host's threads to handlers on the frame thread. The host side appends
 * events and their points to a pair of vectors under mutex_; takeQueued() swaps or appends them
 * into a second pair, which deliverTaken() works through without holding the lock. Each touch
 * event updates active_ and then visits snapshots of the handler lists, so callbacks can register
 * and unregister. While depth_ is above zero removals only set a flag, and purgeRemoved() erases
 * the handlers once delivery is over.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ArrivalOrder.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {

TouchDispatcher& TouchDispatcher::instance() {
    // Never destroyed: layers released while the process exits (by other statics) still
    // unregister here.
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

bool TouchDispatcher::Handler::hasClaim(int id) const {
    return std::find(claims.begin(), claims.end(), id) != claims.end();
}

// The order of claims means nothing, so the last id fills the gap: dropping 4 from 4, 7, 9 leaves
// 9, 7.
void TouchDispatcher::Handler::dropClaim(int id) {
    auto it = std::find(claims.begin(), claims.end(), id);
    if (it != claims.end()) {
        *it = claims.back();
        claims.pop_back();
    }
}

// --- host side ---------------------------------------------------------------------------------

void TouchDispatcher::queue(TouchPhase phase, const ViewTouch* touches, std::size_t count) {
    if (count == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    QueuedEvent e;
    e.phase = phase;
    // Numbered while the lock is held, so queued_ stays in arrival order; deliverTaken() stops at
    // the first event that is too late and relies on this.
    e.arrival = ArrivalOrder::take();
    e.first = static_cast<uint32_t>(queuedPoints_.size());
    e.count = static_cast<uint32_t>(count);
    queuedPoints_.insert(queuedPoints_.end(), touches, touches + count);
    queued_.push_back(e);
}

void TouchDispatcher::cancelTouches(std::initializer_list<int> ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ids.size() == 0) return;
    QueuedEvent e;
    e.phase = TouchPhase::Cancelled;
    e.arrival = ArrivalOrder::take();
    e.first = static_cast<uint32_t>(queuedPoints_.size());
    e.count = static_cast<uint32_t>(ids.size());
    // NaN: no new location, the touch stays where it last was.
    for (int id : ids) queuedPoints_.push_back({id, NAN, NAN});
    queued_.push_back(e);
}

void TouchDispatcher::backKeyPressed() {
    std::lock_guard<std::mutex> lock(mutex_);
    QueuedEvent e;
    e.backKey = true;
    e.arrival = ArrivalOrder::take();
    queued_.push_back(e);
}

// --- frame thread ------------------------------------------------------------------------------

void TouchDispatcher::deliverQueued() {
    deliverQueued(Director::getInstance().getWinSize().height);
}

void TouchDispatcher::deliverQueued(float windowHeight) {
    if (depth_ > 0) return;  // called from inside a handler: the outer delivery carries on
    takeQueued();
    deliverTaken(UINT64_MAX, windowHeight);
}

void TouchDispatcher::takeQueued() {
    if (depth_ > 0) return;  // the points being delivered must stay where they are
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty delivering_ means everything taken earlier was delivered and its points cleared, so
    // a swap is enough and both sides keep their allocated storage.
    if (delivering_.empty()) {
        delivering_.swap(queued_);
        deliveringPoints_.swap(queuedPoints_);
        return;
    }
    const auto base = static_cast<uint32_t>(deliveringPoints_.size());
    for (QueuedEvent e : queued_) {
        // The points go behind those still held: with 5 held, an event that started at 2 now
        // starts at 7.
        e.first += base;
        delivering_.push_back(e);
    }
    deliveringPoints_.insert(deliveringPoints_.end(), queuedPoints_.begin(), queuedPoints_.end());
    queued_.clear();
    queuedPoints_.clear();
}

void TouchDispatcher::deliverTaken(uint64_t before, float windowHeight) {
    if (depth_ > 0) return;  // called from inside a handler: the outer delivery carries on
    // With arrivals 3, 5 and 8 and before = 6, this delivers 3 and 5 and leaves delivered_ at 2
    // for the next call.
    while (delivered_ < delivering_.size() && delivering_[delivered_].arrival < before) {
        const QueuedEvent e = delivering_[delivered_++];
        ArrivalOrder::Applying applying(e.arrival);
        if (e.backKey) {
            deliverBackKey();
        } else {
            deliverTouches(e.phase, deliveringPoints_.data() + e.first, e.count, windowHeight);
        }
    }
    // Cleared only when nothing is left, since the remaining events still index into the points.
    if (delivered_ == delivering_.size()) {
        delivering_.clear();
        deliveringPoints_.clear();
        delivered_ = 0;
    }
}

// Null when the finger is not down. The pointer refers into active_, so it holds only until a
// touch is added or retired.
TouchDispatcher::ActiveTouch* TouchDispatcher::findActive(int id) {
    for (ActiveTouch& a : active_) {
        if (a.touch->getID() == id) return &a;
    }
    return nullptr;
}

void TouchDispatcher::retireTouch(int id) {
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (active_[i].touch->getID() == id) {
            active_[i] = std::move(active_.back());
            active_.pop_back();
            return;
        }
    }
}

void TouchDispatcher::deliverTouches(TouchPhase phase, const ViewTouch* points, std::size_t count,
                                     float windowHeight) {
    if (phase == TouchPhase::Began) {
        // A finger reported down again without having been lifted: end the stale touch as
        // cancelled first, so its claimers are not left tracking it for ever.
        for (std::size_t i = 0; i < count; ++i) {
            if (ActiveTouch* stale = findActive(points[i].id)) {
                Vec2 at = stale->touch->getLocation();
                // Back to view coordinates, which the nested call flips again: in a window 600
                // high, a touch at GL y 200 becomes 400 and then 200, so it is cancelled where it
                // was.
                ViewTouch v{points[i].id, at.x, windowHeight - at.y};
                deliverTouches(TouchPhase::Cancelled, &v, 1, windowHeight);
            }
        }
    }

    // Cleared only after the stale touches are cancelled, because the nested deliveries use the
    // same scratch vectors.
    eventTouches_.clear();
    endedIds_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const ViewTouch& p = points[i];
        Vec2 gl(p.x, windowHeight - p.y);
        if (phase == TouchPhase::Began) {
            if (findActive(p.id)) continue;  // the same id twice in one event
            active_.push_back({RefPtr<Touch>(Touch::create(p.id, gl)), false});
            active_.back().touch->setLocationInView({p.x, p.y});
            eventTouches_.push_back(active_.back().touch.get());
            continue;
        }
        ActiveTouch* a = findActive(p.id);
        if (!a) continue;  // never began, or already ended
        if (std::find(eventTouches_.begin(), eventTouches_.end(), a->touch.get()) != eventTouches_.end()) continue;
        if (!std::isnan(p.x)) {
            a->touch->moveTo(gl);
            a->touch->setLocationInView({p.x, p.y});
        }
        eventTouches_.push_back(a->touch.get());
        // Only noted here and retired after the handlers have run: eventTouches_ holds plain
        // pointers, and the look-ups below still need the entry in active_.
        if (phase != TouchPhase::Moved) endedIds_.push_back(p.id);
    }
    if (eventTouches_.empty()) return;

    ++depth_;

    // 1. Targeted handlers.
    snapshot(Kind::Targeted, handlersScratch_);
    for (Touch* t : eventTouches_) {
        ActiveTouch* a = findActive(t->getID());
        const int id = t->getID();
        for (Handler* h : handlersScratch_) {
            // Checked before every call, since an earlier callback in this same delivery may have
            // unregistered the handler or taken its node off the scene.
            if (h->removed || !h->node->isRunning()) continue;
            auto* d = static_cast<TargetedTouchDelegate*>(h->delegate);
            if (phase == TouchPhase::Began) {
                bool claimed = d->onTouchBegan(t);
                if (!claimed) continue;
                // A handler that unregistered itself in onTouchBegan gets no claim, yet its return
                // value still counts for swallowing.
                if (!h->removed) h->claims.push_back(id);
                // Say three handlers would all claim and only the second swallows: the first and
                // second get claims, the third is never asked.
                if (h->swallows) {
                    a->swallowed = true;
                    break;
                }
                continue;
            }
            if (!h->hasClaim(id)) continue;
            if (phase != TouchPhase::Moved) h->dropClaim(id);
            switch (phase) {
                case TouchPhase::Moved: d->onTouchMoved(t); break;
                case TouchPhase::Ended: d->onTouchEnded(t); break;
                case TouchPhase::Cancelled: d->onTouchCancelled(t); break;
                case TouchPhase::Began: break;
            }
            if (h->swallows) break;
        }
    }

    // 2. Standard handlers: what nobody swallowed.
    standardSet_.clear();
    for (Touch* t : eventTouches_) {
        if (!findActive(t->getID())->swallowed) standardSet_.push_back(t);
    }
    if (!standardSet_.empty()) {
        snapshot(Kind::Standard, handlersScratch_);
        for (Handler* h : handlersScratch_) {
            if (h->removed || !h->node->isRunning()) continue;
            auto* d = static_cast<StandardTouchDelegate*>(h->delegate);
            switch (phase) {
                case TouchPhase::Began: d->touchesBegan(standardSet_); break;
                case TouchPhase::Moved: d->touchesMoved(standardSet_); break;
                case TouchPhase::Ended: d->touchesEnded(standardSet_); break;
                case TouchPhase::Cancelled: d->touchesCancelled(standardSet_); break;
            }
        }
    }

    --depth_;
    // depth_ must be back at zero by now, or purgeRemoved() would return without erasing anything.
    for (int id : endedIds_) retireTouch(id);
    purgeRemoved();
    // Last: releasing a node may destroy it, and its destructor may unregister.
    keepAlive_.clear();
}

void TouchDispatcher::deliverBackKey() {
    ++depth_;
    snapshot(Kind::Keypad, handlersScratch_);
    for (Handler* h : handlersScratch_) {
        if (h->removed || !h->node->isRunning()) continue;
        // keyBackClicked() returns nothing, so one layer cannot consume the key for the rest.
        static_cast<KeypadDelegate*>(h->delegate)->keyBackClicked();
    }
    --depth_;
    purgeRemoved();
    keepAlive_.clear();
}

// --- registration ------------------------------------------------------------------------------

std::vector<std::unique_ptr<TouchDispatcher::Handler>>& TouchDispatcher::list(Kind kind) {
    switch (kind) {
        case Kind::Targeted: return targeted_;
        case Kind::Standard: return standard_;
        case Kind::Keypad: break;
    }
    return keypad_;
}

void TouchDispatcher::snapshot(Kind kind, std::vector<Handler*>& out) {
    // Keep-alive references from an earlier snapshot of this event stay until the event ends.
    out.clear();
    for (auto& h : list(kind)) {
        if (h->removed) continue;
        out.push_back(h.get());
        // Handler::node is a plain pointer, so this reference is what keeps the isRunning() checks
        // valid after a callback has dropped the last other reference to the node.
        keepAlive_.emplace_back(h->node);
    }
}

void TouchDispatcher::add(Kind kind, void* delegate, Node* node, int priority, bool swallows) {
    if (!delegate || !node) return;
    auto& handlers = list(kind);
    // An earlier registration is only flagged, as it may be the very handler whose callback is
    // running; purgeRemoved() below erases it at once when nothing is being delivered.
    for (auto& h : handlers) {
        if (h->delegate == delegate && !h->removed) {
            h->removed = true;
            h->claims.clear();
        }
    }
    auto h = std::make_unique<Handler>();
    h->delegate = delegate;
    h->node = node;
    h->priority = priority;
    h->swallows = swallows;
    if (kind == Kind::Keypad) {
        handlers.push_back(std::move(h));  // in the order enabled
    } else {
        // Before every handler of the same or a later priority: equal priorities, newest first.
        auto at = std::find_if(handlers.begin(), handlers.end(),
                               [&](const std::unique_ptr<Handler>& o) { return o->priority >= priority; });
        // With priorities -128, 0, 0, 5, a new 0 goes in at index 1. Inserting moves the
        // unique_ptrs but not the Handlers they own, so pointers in a running snapshot stay valid.
        handlers.insert(at, std::move(h));
    }
    purgeRemoved();
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, Node* node, int priority, bool swallows) {
    add(Kind::Targeted, delegate, node, priority, swallows);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, Node* node, int priority) {
    add(Kind::Standard, delegate, node, priority, false);
}

void TouchDispatcher::addKeypadDelegate(KeypadDelegate* delegate, Node* node) {
    add(Kind::Keypad, delegate, node, 0, false);
}

// Matches by address. An object that inherits several delegate types can have a different address
// for each, so the pointer passed must come from the same delegate type that was registered.
void TouchDispatcher::removeDelegate(const void* delegate) {
    for (Kind kind : {Kind::Targeted, Kind::Standard}) {
        for (auto& h : list(kind)) {
            if (h->delegate == delegate && !h->removed) {
                h->removed = true;
                h->claims.clear();
            }
        }
    }
    purgeRemoved();
}

void TouchDispatcher::removeKeypadDelegate(KeypadDelegate* delegate) {
    for (auto& h : keypad_) {
        if (h->delegate == delegate) h->removed = true;
    }
    purgeRemoved();
}

void TouchDispatcher::purgeRemoved() {
    if (depth_ > 0) return;  // a snapshot may still point at them
    for (Kind kind : {Kind::Targeted, Kind::Standard, Kind::Keypad}) {
        auto& handlers = list(kind);
        std::erase_if(handlers, [](const std::unique_ptr<Handler>& h) { return h->removed; });
    }
}

// Handlers removed during a delivery are still in the list until it ends, so the counts skip the
// flagged ones.
std::size_t TouchDispatcher::targetedCount() const {
    return std::count_if(targeted_.begin(), targeted_.end(), [](auto& h) { return !h->removed; });
}

std::size_t TouchDispatcher::standardCount() const {
    return std::count_if(standard_.begin(), standard_.end(), [](auto& h) { return !h->removed; });
}

std::size_t TouchDispatcher::keypadCount() const {
    return std::count_if(keypad_.begin(), keypad_.end(), [](auto& h) { return !h->removed; });
}

void TouchDispatcher::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.clear();
        queuedPoints_.clear();
    }
    // Inside a handler deliverTaken() is still stepping through these vectors, so they are left
    // for it to finish.
    if (depth_ == 0) {
        delivering_.clear();
        deliveringPoints_.clear();
        delivered_ = 0;
    }
    for (Kind kind : {Kind::Targeted, Kind::Standard, Kind::Keypad}) {
        for (auto& h : list(kind)) h->removed = true;
    }
    // Later moves or lifts of these fingers find no active touch and are ignored.
    active_.clear();
    purgeRemoved();
}

}  // namespace engine
