#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
uint64_t g_nextArrival = 1;

ActionManager& actions() { return *Director::getInstance().getActionManager(); }
Scheduler& scheduler() { return *Director::getInstance().getScheduler(); }

// cos and sin of an angle in degrees. Whole quarter turns come off first (exactly, in double),
// so multiples of 90 give exact 0 and +-1 (right-angled sprites stay pixel-exact) and the series
// only see +-45 degrees, where they are accurate to well under a float's precision.
void sinCosDegrees(float degrees, float& cosOut, float& sinOut) {
    const double q = double(degrees) * (1.0 / 90.0);
    if (!(std::fabs(q) < 1e13)) {  // NaN, infinities, and angles where 90 k is no longer exact
        double rad = double(degrees) * (3.14159265358979323846 / 180.0);
        cosOut = float(std::cos(rad));
        sinOut = float(std::sin(rad));
        return;
    }
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
    const double k = (q + kRound) - kRound;
    const double x = (double(degrees) - 90.0 * k) * (3.14159265358979323846 / 180.0);
    // The series in pairs of terms (x^4 steps): half the chain of dependent multiplications of
    // the nested form. Over every float angle in [-1440, 1440] and a sample beyond, it rounds to
    // the same floats as the nested form.
    const double x2 = x * x, x4 = x2 * x2;
    const double sr = x * ((1 + x2 * (-1.0 / 6)) + x4 * ((1.0 / 120 + x2 * (-1.0 / 5040)) + x4 * (1.0 / 362880)));
    const double cr = (1 + x2 * (-1.0 / 2)) +
                      x4 * ((1.0 / 24 + x2 * (-1.0 / 720)) + x4 * (1.0 / 40320 + x2 * (-1.0 / 3628800)));
    // cos and sin of 90 k + r, k mod 4 = 0..3: (c, s), (-s, c), (-c, -s), (s, -c). Table
    // look-ups, not branches: the quadrant is different from one node to the next.
    static constexpr float kCosSign[4] = {1, -1, -1, 1};
    static constexpr float kSinSign[4] = {1, 1, -1, -1};
    const unsigned quadrant = unsigned(static_cast<long long>(k)) & 3u;
    const float fc = float(cr), fs = float(sr);
    const bool odd = quadrant & 1u;  // selects, not a round trip through memory
    cosOut = (odd ? fs : fc) * kCosSign[quadrant] + 0.0f;  // + 0: no negative zeros
    sinOut = (odd ? fc : fs) * kSinSign[quadrant] + 0.0f;
}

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

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    anchorInPoints_ = Vec2(a.x * contentSize_.width, a.y * contentSize_.height);
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    anchorInPoints_ = Vec2(anchor_.x * s.width, anchor_.y * s.height);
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
    sinCosDegrees(degrees, cosR_, sinR_);
    setTransformDirty();
}

void Node::setOpacity(uint8_t o) { opacity_ = o; }

// --- transforms ------------------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (transformDirty_) computeToParent();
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

namespace {
// The last walk updateTransforms made, and the number of visit() calls by then. A walk from the
// same root under the same transform with no visit since finds every world transform still
// valid unless its node (or an ancestor) is marked dirty; any other walk recomputes them all.
const Node* g_lastWalkRoot = nullptr;
AffineTransform g_lastWalkParent;
uint64_t g_visits = 0;
uint64_t g_visitsAtLastWalk = 0;
}  // namespace

// --- drawing ---------------------------------------------------------------------------------

void Node::visit(DrawList& out, const AffineTransform& parentToWorld, float parentAlpha) {
    ++g_visits;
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


void Node::updateTransforms(const AffineTransform& parentToWorld) {
    const bool sameWalk = this == g_lastWalkRoot && g_visits == g_visitsAtLastWalk &&
                          std::memcmp(&parentToWorld, &g_lastWalkParent, sizeof(AffineTransform)) == 0;
    g_lastWalkRoot = this;
    g_lastWalkParent = parentToWorld;
    updateTransformsInternal(parentToWorld, !sameWalk);
    g_visitsAtLastWalk = g_visits;
}

void Node::updateTransformsInternal(const AffineTransform& parentToWorld, bool parentChanged) {
    if (!visible_) return;
    // An unmoved node under an unmoved parent keeps its cached world transform.
    bool changed = parentChanged || worldDirty_;
    if (changed) {
        world_ = parentToWorld * nodeToParentTransform();
        worldDirty_ = false;
    }
    const AffineTransform world = world_;  // a local copy: the children's stores cannot touch it
    // Under a parent that only translates (most layers), a child's world transform is its own
    // moved by the parent's offset: two additions instead of a full product.
    const bool translateOnly = world.a == 1 && world.b == 0 && world.c == 0 && world.d == 1;
    const std::size_t n = children_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Node* c = children_[k];
        // A big layer's children are scattered in memory: their lines are asked for a few
        // children ahead (children_ to toParent_).
        constexpr std::size_t kAhead = 8;
        if (k + kAhead < n) {
            const Node* next = children_[k + kAhead];
            prefetchFields(next, 32, 123);
        }
        // Childless nodes (most of them) are done here, without a call each.
        if (!c->children_.empty()) {
            c->updateTransformsInternal(world, changed);
        } else if (c->visible_ && (changed || c->worldDirty_)) {
            // The node-to-parent cache is left for whoever asks for it (a visit, a hit test):
            // storing it would write a line of the node this walk otherwise leaves alone.
            const AffineTransform t = c->transformDirty_ ? c->localTransform() : c->toParent_;
            AffineTransform& w = c->world_;
            if (translateOnly) {
                w.a = t.a;
                w.b = t.b;
                w.c = t.c;
                w.d = t.d;
                w.tx = t.tx + world.tx;
                w.ty = t.ty + world.ty;
            } else {
                w = world * t;
            }
            c->worldDirty_ = false;
        }
    }
}

}  // namespace engine
