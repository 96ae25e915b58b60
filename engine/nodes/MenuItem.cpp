/*
 * Builds autoreleased tappable items and runs their callback; an item that is disabled or has an
 * empty callback ignores activation, and create gives null after releasing an item whose
 * Node::init failed.
 */
#include "engine/nodes/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or replace its own callback.
    RefPtr<MenuItem> keep(this);
    Callback cb = callback_;
    cb(this);
}

}  // namespace engine
