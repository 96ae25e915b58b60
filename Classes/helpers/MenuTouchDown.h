#pragma once
// A menu whose buttons fire the moment a finger touches them and that lets the touch go on to
// the scene, so the same finger can drag the tool it has just picked. The touched button looks
// selected while the finger is on it; lifting the finger fires nothing.
#include <vector>

#include "engine/nodes/Menu.h"

class MenuTouchDown : public engine::Menu {
public:
    // Served after the ordinary menus and never swallowing: the scene's own multi-touch
    // handlers see every touch this menu takes.
    static constexpr int kTouchPriority = 0;

    static MenuTouchDown* create();
    static MenuTouchDown* createWithArray(const std::vector<engine::MenuItem*>& items);
    static MenuTouchDown* createWithItem(engine::MenuItem* item) { return createWithArray({item}); }
    // Items in drawing order; a closing nullptr, as in null-terminated lists, is allowed.
    template <class... More>
    static MenuTouchDown* create(engine::MenuItem* first, More... more) {
        return createWithArray(std::vector<engine::MenuItem*>{first, static_cast<engine::MenuItem*>(more)...});
    }
    template <class... More>
    static MenuTouchDown* createWithItems(engine::MenuItem* first, More... more) {
        return create(first, more...);
    }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    std::string typeName() const override { return "MenuTouchDown"; }

    // Last touch location and where the tracked touch began, in GL coordinates.
    engine::Vec2 touchPoint() const { return touchPoint_; }
    engine::Vec2 startPoint() const { return startPoint_; }
    // The id of the touch whose touch-down is firing a button right now (inside the button's
    // callback), else -1: lets a picked tool know which finger carries it.
    static int activeTouchId() { return activeTouchId_; }

protected:
    MenuTouchDown() = default;
    ~MenuTouchDown() override = default;

private:
    // A move, end or cancel without a tracked touch: logged, then handled all the same.
    void reportInvalidState(const char* phase, const char* handler, int line) const;

    engine::Vec2 touchPoint_, startPoint_;
    static inline int activeTouchId_ = -1;
};
