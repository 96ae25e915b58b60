/*
 * Keeps a window-sized node's touch and back-key registrations in step with whether it is running.
 * Setters record the wanted state and touch the dispatcher only while the layer runs; onEnter()
 * applies the recorded state and onExit() withdraws it. Changes of mode, priority or swallowing on
 * an active layer are applied by removing and registering again.
 */
#include "engine/nodes/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::~Layer() {
    // Normally gone already (onExit); a layer must never be left behind in the dispatcher.
    unregisterTouches();
    TouchDispatcher::instance().removeKeypadDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The position names the bottom-left corner; scale and rotation turn about the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The window size is read once here; nothing in this class follows later changes.
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    auto& dispatcher = TouchDispatcher::instance();
    if (touchMode_ == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, this, touchPriority_, swallowsTouches_);
    } else {
        dispatcher.addStandardDelegate(this, this);
    }
}

// Removes both kinds of delegate, because setTouchMode() has already stored the new mode by the
// time this runs. The casts choose between the two delegate bases.
void Layer::unregisterTouches() {
    auto& dispatcher = TouchDispatcher::instance();
    dispatcher.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher.removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

// Goes through the virtual registerWithTouchDispatcher(), so a subclass's own registration is
// repeated too.
void Layer::reregisterIfActive() {
    if (!touchEnabled_ || !isRunning()) return;
    unregisterTouches();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // When not running, the flag is enough: onEnter() reads it.
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregisterIfActive();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregisterIfActive();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    reregisterIfActive();
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        TouchDispatcher::instance().addKeypadDelegate(this, this);
    } else {
        TouchDispatcher::instance().removeKeypadDelegate(this);
    }
}

void Layer::onEnter() {
    // Register before the children enter: parents before children, which puts the children
    // (drawn on top) first among equal priorities.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) TouchDispatcher::instance().addKeypadDelegate(this, this);
    Node::onEnter();
}

// Leaves the enabled flags alone, so entering again restores the same registrations.
void Layer::onExit() {
    unregisterTouches();
    TouchDispatcher::instance().removeKeypadDelegate(this);
    Node::onExit();
}

}  // namespace engine
