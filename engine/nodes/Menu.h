#pragma once
// A layer of menu items that turns one finger into taps.
//
// An ordinary menu is a targeted touch handler at kMenuHandlerPriority that swallows what it
// claims. It claims a touch only when it is waiting (not already tracking a finger), enabled,
// visible with every ancestor, and the touch lands on an enabled visible item (the topmost one
// when items overlap). The item under the finger shows its selected look; moving off unselects
// it, moving back on reselects it; releasing on an item activates it, releasing elsewhere does
// nothing; a cancel only unselects.
//
// Priority and swallowing are settable (setTouchPriority / setSwallowsTouches, or an override of
// registerWithTouchDispatcher), and the touch handlers and itemForTouch are virtual, so a menu
// that fires on touch-down and lets the touch through can be built on this one.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    // A menu of one item, placed at `position` in its parent.
    static Menu* createWithItemAt(MenuItem* item, Vec2 position) {
        Menu* menu = createWithItem(item);
        if (menu) menu->setPosition(position);
        return menu;
    }
    // Items in drawing order; a closing nullptr, as in null-terminated lists, is allowed.
    template <class... More>
    static Menu* create(MenuItem* first, More... more) {
        return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(more)...});
    }
    // At (0, 0), window-sized, holding `items` (null entries are skipped).
    bool initWithArray(const std::vector<MenuItem*>& items);
    bool init() override { return initWithArray({}); }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // The topmost enabled, visible item under the touch, or null.
    virtual MenuItem* itemForTouch(Touch* touch);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;

    std::string typeName() const override { return "Menu"; }

protected:
    Menu() = default;
    ~Menu() override = default;

    // Shows `item` selected and the previous one unselected (either may be null).
    void select(MenuItem* item);

    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
};

}  // namespace engine
