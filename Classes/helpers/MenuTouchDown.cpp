/*
 * Handles one touch at a time as a two-state menu: a touch that lands on an item moves it from
 * Waiting to TrackingTouch and fires the item at once, and the end or cancel of that touch brings
 * it back. Moves in between change only which item looks selected. Registration as a
 * non-swallowing delegate leaves the touch available to others.
 */
#include "Classes/helpers/MenuTouchDown.h"

#include <cstring>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/trace/Log.h"

using namespace engine;

MenuTouchDown* MenuTouchDown::create() { return createWithArray({}); }

MenuTouchDown* MenuTouchDown::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new MenuTouchDown();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    // Keep the layer's own settings in step with how registerWithTouchDispatcher registers.
    menu->setTouchPriority(kTouchPriority);
    menu->setSwallowsTouches(false);
    menu->autorelease();
    return menu;
}

void MenuTouchDown::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, this, kTouchPriority, /*swallows=*/false);
}

bool MenuTouchDown::onTouchBegan(Touch* touch) {
    // Recorded before the checks, so a refused touch, such as a second finger during tracking,
    // also changes both points.
    touchPoint_ = startPoint_ = touch->getLocation();
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    // The reference keeps the item alive through its own callback, even if that callback removes
    // the menu.
    RefPtr<MenuItem> item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    select(item.get());
    // Fires on touch-down; the callback may hide, disable or remove this menu.
    activeTouchId_ = touch->getID();
    item->activate();
    // The id is static, so this write does not depend on the menu still existing after the
    // callback.
    activeTouchId_ = -1;
    return true;
}

void MenuTouchDown::onTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) reportInvalidState("moved", __func__, __LINE__);
    touchPoint_ = touch->getLocation();
    select(itemForTouch(touch));  // the selected look follows the finger; nothing fires
}

void MenuTouchDown::onTouchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch) reportInvalidState("ended", __func__, __LINE__);
    touchPoint_ = touch->getLocation();
    select(nullptr);
    state_ = State::Waiting;
}

void MenuTouchDown::onTouchCancelled(Touch* touch) {
    if (state_ != State::TrackingTouch) reportInvalidState("cancelled", __func__, __LINE__);
    select(nullptr);
    state_ = State::Waiting;
}

void MenuTouchDown::reportInvalidState(const char* phase, const char* handler, int line) const {
    log("MenuTouchDown touch %s: invalid menu state", phase);
    // Drops the directories from the path, so the log shows the bare file name.
    const char* slash = std::strrchr(__FILE__, '/');
    log("assertion failed: %s, %s, line %d", slash ? slash + 1 : __FILE__, handler, line);
}
