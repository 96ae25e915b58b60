#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
uint64_t g_nextArrival = 1;

ActionManager& actions() { return *Director::getInstance().getActionManager(); }
Scheduler& scheduler() { return *Director::getInstance().getScheduler(); }

bool zLess(const Node* a, const Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->arrivalOrder() < b->arrivalOrder();
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Actions retain their node, so none can be left; timers do not, so drop them.
    if (timerEntry_) scheduler().unscheduleAll(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
}

Node* Node::create() {
    auto* n = new Node();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool Node::init() { return true; }

// --- hierarchy -------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this || child->parent_) return;  // a node has one parent
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    child->setTransformDirty();
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->arrival_ = g_nextArrival++;
    // Newest arrival: goes after every child with the same or a lower z.
    auto it = std::upper_bound(children_.begin(), children_.end(), child, zLess);
    children_.insert(it, child);
}

void Node::sortChildrenIfNeeded() {
    if (childrenSorted_) return;
    std::sort(children_.begin(), children_.end(), zLess);
    childrenSorted_ = true;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(std::size_t index, bool doCleanup) {
    Node* child = children_[index];
    // Leave first (handlers stop), then stop actions and timers, then let go.
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    // onExit / cleanup may have reordered or removed children: find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    child->retain();  // whatever onExit / cleanup run, the child outlives this call
    detachChild(std::size_t(it - children_.begin()), doCleanup);
    child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    // Take the list first: exit and cleanup hooks may add or remove children meanwhile.
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (doCleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);  // a new arrival within its new z
}

void Node::setZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

Node* Node::getSceneRoot() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<const Scene*>(n) ? const_cast<Node*>(n) : nullptr;
}

// --- properties ------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    setTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    setTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    setTransformDirty();
}

void Node::setScaleX(float s) { setScale(s, scaleY_); }
void Node::setScaleY(float s) { setScale(scaleX_, s); }
float Node::getScale() const { return scaleX_; }

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    // Exact values at quarter turns keep right-angled sprites pixel-exact.
    double q = degrees / 90.0;
    if (q == std::floor(q)) {
        static constexpr float kCos[4] = {1, 0, -1, 0};
        static constexpr float kSin[4] = {0, 1, 0, -1};
        long long k = ((static_cast<long long>(q) % 4) + 4) % 4;
        cosR_ = kCos[k];
        sinR_ = kSin[k];
    } else {
        float r = degrees * (3.14159265358979323846f / 180.0f);
        cosR_ = std::cos(r);
        sinR_ = std::sin(r);
    }
    setTransformDirty();
}

void Node::setOpacity(uint8_t o) { opacity_ = o; }

// --- transforms ------------------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // translate(position) * rotate(-rotation) * scale * translate(-anchor in points);
        // clockwise degrees are a negative angle in the y-up frame.
        float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
        float a = cosR_ * scaleX_, b = -sinR_ * scaleX_;
        float c = sinR_ * scaleY_, d = cosR_ * scaleY_;
        float px = position_.x, py = position_.y;
        if (ignoreAnchor_) {
            px += ax;
            py += ay;
        }
        toParent_ = {a, b, c, d, px - (a * ax + c * ay), py - (b * ax + d * ay)};
        transformDirty_ = false;
    }
    return toParent_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// --- life cycle ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // By index, re-reading the size: an onEnter may add children (entered by addChild already).
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (!c->running_) c->onEnter();
    }
    resume();
}

void Node::onExit() {
    pause();
    running_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->running_) c->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    actions().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (actionEntry_) actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action && actionEntry_ && action->getTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionEntry_) actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const { return actionEntry_ ? actions().getActionByTag(tag, this) : nullptr; }

unsigned Node::getNumberOfRunningActions() const {
    return actionEntry_ ? actions().numberOfRunningActionsInTarget(this) : 0;
}

// --- timers ----------------------------------------------------------------------------------

void Node::schedule(TimerCallback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, std::move(cb), key, interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback cb, const std::string& key, float delay) {
    scheduler().schedule(this, std::move(cb), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }

void Node::unscheduleAllCallbacks() {
    if (timerEntry_) scheduler().unscheduleAll(this);
}

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::pause() {
    paused_ = true;
    if (timerEntry_) scheduler().pauseTarget(this);
    if (actionEntry_) actions().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (timerEntry_) scheduler().resumeTarget(this);
    if (actionEntry_) actions().resumeTarget(this);
}

// --- drawing ---------------------------------------------------------------------------------

void Node::visit(DrawList& out, const AffineTransform& parentToWorld, float parentAlpha) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    world_ = parentToWorld * nodeToParentTransform();
    worldDirty_ = false;
    float alpha = parentAlpha * (opacity_ * (1.0f / 255.0f));
    float childAlpha = cascadeOpacity_ ? alpha : 1.0f;
    std::size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(out, world_, childAlpha);
    draw(out, world_, alpha);
    for (; i < n; ++i) children_[i]->visit(out, world_, childAlpha);
}

void Node::updateTransforms(const AffineTransform& parentToWorld) { updateTransformsInternal(parentToWorld, true); }

void Node::updateTransformsInternal(const AffineTransform& parentToWorld, bool parentChanged) {
    if (!visible_) return;
    // An unmoved node under an unmoved parent keeps its cached world transform.
    bool changed = parentChanged || worldDirty_;
    if (changed) {
        world_ = parentToWorld * nodeToParentTransform();
        worldDirty_ = false;
    }
    for (Node* c : children_) c->updateTransformsInternal(world_, changed);
}

}  // namespace engine
