#pragma once
// The scene-graph node: transform, hierarchy, life cycle, actions and timers.
//
// Transform: position is the anchor point's place in the parent; the anchor is a fraction of the
// content size (0,0 = bottom-left, 0.5,0.5 = centre). Rotation is in degrees, clockwise. Scale x
// and y are independent. The node-to-parent transform is
//   translate(position) * rotate(-rotation) * scale(sx, sy) * translate(-anchor * contentSize).
// Children are kept sorted by z order, ties in arrival order (the order they were added).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Action;
class DrawList;
class Scheduler;
class ActionManager;
class Touch;
struct ActionEntry;
struct TimerEntry;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    // Building hook of every node class; returns false when the node cannot be built.
    virtual bool init();

    // --- hierarchy ---------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // cleanup = true also stops the child's actions and timers (the usual case).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // --- properties --------------------------------------------------------------------------
    void setPosition(Vec2 p) {
        if (p == position_) return;
        position_ = p;
        setTransformDirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    // When set, the position names the bottom-left corner while rotation and scale still turn
    // about the anchor point (scenes and layers: a window-sized layer scales about its centre).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const;  // scale x; meaningful when x and y agree
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) {
        if (v && !visible_) worldDirty_ = true;  // its cached world transform was not kept up
        visible_ = v;
    }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    // Children's opacity is multiplied by this node's when cascading is on (menus, items).
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }

    // --- transforms and spaces ---------------------------------------------------------------
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Touch location (GL coordinates) into this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle after the node-to-parent transform: axis-aligned, in parent space.
    Rect getBoundingBox() const;
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // --- life cycle --------------------------------------------------------------------------
    // onEnter / onExit run when the node joins / leaves a running scene (recursively).
    virtual void onEnter();
    virtual void onExit();
    // Stops this node's actions and timers and those of its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // The scene this node belongs to, if any.
    Node* getSceneRoot() const;

    // --- actions -----------------------------------------------------------------------------
    // Actions and timers of a node that is not in a running scene wait (paused) until it
    // enters one; leaving the scene pauses them again, cleanup ends them. A running action keeps
    // its node alive.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned getNumberOfRunningActions() const;

    // --- timers ------------------------------------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // Calls `cb` every `interval` seconds (0 = every frame) after `delay`, `repeat` + 1 times in
    // all (kRepeatForever: until unscheduled). A key already pending on this node is left as is.
    void schedule(TimerCallback cb, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback cb, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Per-frame update(dt), called before the other timers of the frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Pauses / resumes this node's actions and timers.
    void pause();
    void resume();

    // --- drawing -----------------------------------------------------------------------------
    // Walks the subtree in z order: children with z < 0, this node, the other children.
    virtual void visit(DrawList& out, const AffineTransform& parentToWorld, float parentAlpha);
    // Emits this node's own triangles. `toWorld` includes this node's transform.
    virtual void draw(DrawList& out, const AffineTransform& toWorld, float alpha) {}

    // --- introspection (dump, tests) ---------------------------------------------------------
    // Engine class name, or the game class name for game layers.
    virtual std::string typeName() const { return "Node"; }
    // File name of the image shown, if any (sprites, buttons).
    virtual std::string imageName() const { return {}; }
    // Monotonic number given when added to a parent; orders z ties.
    uint64_t arrivalOrder() const { return arrival_; }
    // Layers answer true; a scene names itself after its first layer child.
    virtual bool isLayer() const { return false; }

    // World transform cached by the last visit() / updateTransforms().
    const AffineTransform& cachedWorldTransform() const { return world_; }
    // Refreshes the cached world transforms of the visible subtree without drawing.
    void updateTransforms(const AffineTransform& parentToWorld);

protected:
    Node();
    ~Node() override;
    void sortChildrenIfNeeded();
    void setTransformDirty() { transformDirty_ = worldDirty_ = true; }

    std::vector<Node*> children_;

private:
    friend class ActionManager;
    friend class Scheduler;
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);
    void updateTransformsInternal(const AffineTransform& parentToWorld, bool parentChanged);
    // translate(position) * rotate(-rotation) * scale * translate(-anchor in points); clockwise
    // degrees are a negative angle in the y-up frame.
    AffineTransform localTransform() const {
        const float ax = anchorInPoints_.x, ay = anchorInPoints_.y;
        const float cs = cosR_, sn = sinR_, sx = scaleX_, sy = scaleY_;
        const float a = cs * sx, b = -sn * sx, c = sn * sy, d = cs * sy;
        float px = position_.x, py = position_.y;
        if (ignoreAnchor_) {
            px += ax;
            py += ay;
        }
        const float tx = px - (a * ax + c * ay), ty = py - (b * ax + d * ay);
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }
    void computeToParent() const {
        toParent_ = localTransform();
        transformDirty_ = false;
    }

    // Hot fields first, right after children_: a walk over unmoved nodes reads children_ and the
    // flags only; the actions and a moved node's walk read and write bytes 32 to 128 only (two
    // or three lines). The node-to-parent cache, which that walk leaves alone, and the rest
    // further down.
    bool visible_ = true;
    mutable bool transformDirty_ = true;  // node-to-parent needs recomputing
    bool worldDirty_ = true;              // cached world transform needs recomputing
    bool ignoreAnchor_ = false;
    uint8_t opacity_ = 255;
    bool running_ = false;
    // Paused until the node enters a running scene; onExit pauses again.
    bool paused_ = true;
    bool cascadeOpacity_ = false;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float cosR_ = 1, sinR_ = 0;  // of the rotation, computed once per change
    Vec2 anchorInPoints_;        // anchor_ * contentSize_, kept with them
    AffineTransform world_;
    mutable AffineTransform toParent_;
    Vec2 anchor_;
    Size contentSize_;
    bool childrenSorted_ = true;
    Color3B color_;
    ActionEntry* actionEntry_ = nullptr;  // owned by the ActionManager
    TimerEntry* timerEntry_ = nullptr;    // owned by the Scheduler
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t arrival_ = 0;
    std::string name_;

protected:
    Node* parent_ = nullptr;
};

}  // namespace engine
