/*
 * Follows one touch from press to release and activates the item it ends on. onTouchBegan() claims
 * the touch and enters TrackingTouch, moves update the selection through select(), and release,
 * cancel or leaving the scene return to Waiting.
 */
#include "engine/nodes/Menu.h"

#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    setCascadeOpacityEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    const Vec2 world = touch->getLocation();
    // Children are in drawing order: the last one is on top.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space keeps the hit area right for scaled or rotated items.
        const Vec2 local = item->convertToNodeSpace(world);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (selectedItem_.get() == item) return;
    // Holds the old item while selectedItem_ is replaced, since that may drop the last reference
    // before unselected() runs.
    RefPtr<MenuItem> previous = selectedItem_;
    selectedItem_ = item;
    if (previous) previous->unselected();
    if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    // The release point decides, not the last move.
    MenuItem* under = itemForTouch(touch);
    // Keeps the item alive through activate(), whose callback may remove it. Selection and state
    // are reset first, so the callback finds the menu waiting.
    RefPtr<MenuItem> item = selectedItem_;
    select(nullptr);
    state_ = State::Waiting;
    if (item && item.get() == under && enabled_) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    select(nullptr);
    state_ = State::Waiting;
}

void Menu::onExit() {
    // The touch's end may not arrive after leaving; a state stuck in TrackingTouch would make
    // onTouchBegan() refuse later touches.
    if (state_ == State::TrackingTouch) {
        select(nullptr);
        state_ = State::Waiting;
    }
    Layer::onExit();
}

}  // namespace engine
