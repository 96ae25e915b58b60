#pragma once
// The gear in the top-right corner of every experiment and the settings popup it opens: home
// (back to the level selection), sound (background music on or off) and captions (the words of
// the spoken lines shown or not, stored). While the popup is
// open a full-screen dimmer takes every touch, so nothing underneath can be used.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"

class SettingPanel : public engine::Layer {
public:
    // Button tags shared by the popup's buttons.
    static constexpr int kHomeTag = 1001;
    static constexpr int kSoundTag = 1002;
    static constexpr int kCaptionsTag = 1003;

    // The popup flies in from here (design coordinates, far off the bottom-right corner).
    static constexpr engine::Vec2 kPopupAway{1500, -2000};
    static constexpr float kSpinTime = 1.0f;  // popup and gear turns
    static constexpr float kFlyTime = 1.5f;   // popup travel, in and out
    // The dimmer fades in once the popup has landed, and out while it leaves.
    static constexpr float kDimInDelay = 1.5f, kDimInTime = 0.2f;
    static constexpr float kDimOutDelay = 1.0f, kDimOutTime = 0.5f;

    static engine::Scene* scene();
    static SettingPanel* create();
    bool init() override;
    std::string typeName() const override { return "SettingPanel"; }

    void method_setting(engine::Ref* sender = nullptr);  // gear: open the popup
    void method_close(engine::Ref* sender = nullptr);    // close button, or the back key
    void ActionOnSettingPanel(engine::Ref* sender);       // home, sound or captions, by tag
    void method_setting_popup(engine::Ref* sender = nullptr);  // dimmer and board: taken, ignored
    void EnabledPanel();
    void DisabledPanel();
    void SettingHide();
    void SettingShow();

    // A popup that leaves with its scene is closed.
    void onExit() override;

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

    engine::MenuItemImage* gear() const { return gear_; }
    engine::Menu* gearMenu() const { return gearMenu_; }
    engine::MenuItemImage* dimmer() const { return dimmer_; }
    engine::Menu* dimmerMenu() const { return dimmerMenu_; }
    engine::Layer* popup() const { return popup_; }
    engine::MenuItemImage* board() const { return board_; }
    engine::MenuItemImage* closeButton() const { return close_; }
    engine::MenuItemImage* homeButton() const { return home_; }
    engine::MenuItemImage* soundButton() const { return sound_; }
    engine::MenuItemImage* captionsButton() const { return captions_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);
    void squeeze(engine::MenuItemImage* button);
    void showSoundState();
    void showCaptionsState();

    engine::MenuItemImage* gear_ = nullptr;
    engine::Menu* gearMenu_ = nullptr;
    engine::MenuItemImage* dimmer_ = nullptr;
    engine::Menu* dimmerMenu_ = nullptr;
    engine::Layer* popup_ = nullptr;
    engine::MenuItemImage* board_ = nullptr;
    engine::Menu* boardMenu_ = nullptr;
    engine::MenuItemImage* close_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
    engine::MenuItemImage* home_ = nullptr;
    engine::MenuItemImage* sound_ = nullptr;
    engine::MenuItemImage* captions_ = nullptr;
    engine::Menu* buttonsMenu_ = nullptr;
    engine::Vec2 touchPoint_;
    bool popupOpen_ = false;
};
