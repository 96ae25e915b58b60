#include "Classes/lab/SettingPanel.h"

#include <utility>

#include "Classes/lab/CaptionStrip.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/shell/SharedState.h"
#include "Classes/screens/LevelTable.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/trace/Log.h"

namespace {

constexpr const char* kButtonSound = "other button.ogg";
constexpr const char* kSoundOn = "Setting_sound-on.png";
constexpr const char* kSoundOff = "Setting_sound-off.png";
constexpr const char* kCaptionsOn = "Setting_captions-on.png";
constexpr const char* kCaptionsOff = "Setting_captions-off.png";
// The popup's row of round buttons: home, sound, captions (design x; all at y 370).
constexpr float kButtonX[] = {372, 512, 652};
constexpr float kButtonY = 370;

// z of the panel's parts.
constexpr int kGearZ = 99, kDimmerZ = 100, kPopupZ = 101, kBoardZ = 102, kButtonsZ = 103;

constexpr float kGearTurn = 720;    // degrees the gear turns when opening
constexpr float kPopupTurn = 720;   // the popup's angle when open; minus this when away
constexpr float kSqueezeStep = 0.1f;  // each of the three steps of a button squeeze

// An image button whose look stays the same while disabled: the popup's buttons are disabled
// while it flies away, and should not dim on the way.
engine::MenuItemImage* button(const char* image, engine::MenuItem::Callback tap) {
    return engine::MenuItemImage::create(image, image, image, std::move(tap));
}

}  // namespace

engine::Scene* SettingPanel::scene() { return engine::sceneWith<SettingPanel>(); }

SettingPanel* SettingPanel::create() { return engine::createAndInit<SettingPanel>(); }

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    I5_Height = isIphone5 ? 44 : 0;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();

    // The gear: window points, so the tall-phone inset moves it further right.
    gear_ = button("Setting_Main.png", [this](engine::Ref* s) { method_setting(s); });
    gear_->setScale(u);
    // Inside the window although the experiment around the panel sits 44 points right as well.
    const float gearHalf = gear_->getContentSize().width * u / 2;
    const float gearX = DesignCanvas::insideWindowX(950 * sx + float(I5_Height), gearHalf, DesignCanvas::tallPhoneShift());
    gearMenu_ = engine::Menu::createWithItemAt(gear_, {gearX, 710 * sy});
    addChild(gearMenu_, kGearZ);

    // The dimmer: covers the window, invisible and untouchable until the popup opens.
    dimmer_ = button("Complete_PopupBg.png", [this](engine::Ref* s) { method_setting_popup(s); });
    dimmer_->setScale(sx, sy);
    dimmer_->setOpacity(0);
    dimmerMenu_ = engine::Menu::createWithItemAt(
        dimmer_, DesignCanvas::point(512, 384) - engine::Vec2{DesignCanvas::tallPhoneShift(), 0});
    dimmerMenu_->setEnabled(false);
    addChild(dimmerMenu_, kDimmerZ);

    // The popup waits off screen; it turns about the window centre as it flies in.
    popup_ = engine::Layer::create();
    popup_->setPosition(DesignCanvas::point(kPopupAway));
    addChild(popup_, kPopupZ);

    board_ = button("setting_popup.png", [this](engine::Ref* s) { method_setting_popup(s); });
    board_->setScale(sx, sy);
    boardMenu_ = engine::Menu::createWithItemAt(board_, DesignCanvas::point(512, 384));
    popup_->addChild(boardMenu_, kBoardZ);

    close_ = button("Setting_close.png", [this](engine::Ref* s) { method_close(s); });
    close_->setScale(u);
    closeMenu_ = engine::Menu::createWithItemAt(close_, DesignCanvas::point(690, 530));
    popup_->addChild(closeMenu_, kButtonsZ);

    home_ = button("Setting_menu.png", [this](engine::Ref* s) { ActionOnSettingPanel(s); });
    home_->setTag(kHomeTag);
    home_->setScale(u);
    home_->setPosition(DesignCanvas::point(kButtonX[0], kButtonY));
    sound_ = button(kSoundOn, [this](engine::Ref* s) { ActionOnSettingPanel(s); });
    sound_->setTag(kSoundTag);
    sound_->setScale(u);
    sound_->setPosition(DesignCanvas::point(kButtonX[1], kButtonY));
    captions_ = button(kCaptionsOn, [this](engine::Ref* s) { ActionOnSettingPanel(s); });
    captions_->setTag(kCaptionsTag);
    captions_->setScale(u);
    captions_->setPosition(DesignCanvas::point(kButtonX[2], kButtonY));
    buttonsMenu_ = engine::Menu::create(home_, sound_, captions_);
    buttonsMenu_->setPosition(0, 0);
    popup_->addChild(buttonsMenu_, kButtonsZ);

    showSoundState();
    showCaptionsState();
    DisabledPanel();
    return true;
}

// --- open and close ---------------------------------------------------------------------------

void SettingPanel::method_setting(engine::Ref*) {
    engine::Audio::instance().playEffect(kButtonSound);
    isPopupSettingPanel = true;
    popupOpen_ = true;
    gearMenu_->setEnabled(false);
    dimmerMenu_->setEnabled(true);

    gear_->stopAllActions();
    gear_->runAction(engine::RotateBy::create(kSpinTime, kGearTurn));

    // Spins in from the bottom right.
    popup_->setPosition(DesignCanvas::point(kPopupAway));
    popup_->stopAllActions();
    popup_->runAction(engine::Spawn::create(
        engine::RotateTo::create(kSpinTime, kPopupTurn),
        engine::EaseBackInOut::create(engine::MoveTo::create(kFlyTime, {0, 0}))));

    dimmer_->setOpacity(0);
    dimmer_->stopAllActions();
    dimmer_->runAction(
        engine::Sequence::create(engine::DelayTime::create(kDimInDelay), engine::FadeIn::create(kDimInTime)));

    EnabledPanel();
}

void SettingPanel::method_close(engine::Ref*) {
    engine::Audio::instance().playEffect(kButtonSound);
    isPopupSettingPanel = false;
    popupOpen_ = false;
    gearMenu_->setEnabled(true);
    dimmerMenu_->setEnabled(false);

    popup_->setPosition(0, 0);
    popup_->stopAllActions();
    popup_->runAction(engine::Spawn::create(
        engine::RotateTo::create(kSpinTime, -kPopupTurn),
        engine::EaseBackInOut::create(engine::MoveTo::create(kFlyTime, DesignCanvas::point(kPopupAway)))));

    dimmer_->setOpacity(255);
    dimmer_->stopAllActions();
    dimmer_->runAction(
        engine::Sequence::create(engine::DelayTime::create(kDimOutDelay), engine::FadeOut::create(kDimOutTime)));

    DisabledPanel();  // the gear keeps the angle it turned to
}

void SettingPanel::method_setting_popup(engine::Ref*) {}

void SettingPanel::EnabledPanel() {
    home_->setEnabled(true);
    sound_->setEnabled(true);
    captions_->setEnabled(true);
}

void SettingPanel::DisabledPanel() {
    home_->setEnabled(false);
    sound_->setEnabled(false);
    captions_->setEnabled(false);
}

void SettingPanel::SettingHide() { gear_->setVisible(false); }

void SettingPanel::SettingShow() { gear_->setVisible(true); }

// Home leaves with the popup open. Left set, the flag would make the next experiment's first back
// key "close" a popup that is not there (it flies across the screen) instead of leaving.
void SettingPanel::onExit() {
    if (popupOpen_) {
        popupOpen_ = false;
        isPopupSettingPanel = false;
    }
    Layer::onExit();
}

// --- home and sound ---------------------------------------------------------------------------

void SettingPanel::ActionOnSettingPanel(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItemImage*>(sender);
    if (!item) return;
    auto& audio = engine::Audio::instance();
    switch (item->getTag()) {
    case kHomeTag:
        squeeze(item);
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        engine::Director::getInstance().replaceScene(LevelScreen::scene());
        break;
    case kSoundTag:
        squeeze(item);
        audio.playEffect(kButtonSound);
        toggleSound();
        showSoundState();
        break;
    case kCaptionsTag:
        squeeze(item);
        audio.playEffect(kButtonSound);
        CaptionStrip::setCaptionsOn(!CaptionStrip::captionsOn());
        showCaptionsState();
        break;
    default:
        break;
    }
}

void SettingPanel::squeeze(engine::MenuItemImage* b) {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    b->runAction(engine::Sequence::create(engine::ScaleTo::create(kSqueezeStep, sx * 1.1f, sy * 0.9f),
                                          engine::ScaleTo::create(kSqueezeStep, sx * 0.9f, sy * 1.1f),
                                          engine::ScaleTo::create(kSqueezeStep, DesignCanvas::meanScale())));
}

void SettingPanel::showSoundState() {
    const char* image = sound_flag == 1 ? kSoundOn : kSoundOff;
    sound_->setNormalImage(image);
    sound_->setSelectedImage(image);
    sound_->setDisabledImage(image);
}

void SettingPanel::showCaptionsState() {
    const char* image = CaptionStrip::captionsOn() ? kCaptionsOn : kCaptionsOff;
    captions_->setNormalImage(image);
    captions_->setSelectedImage(image);
    captions_->setDisabledImage(image);
}

// --- touches ----------------------------------------------------------------------------------

void SettingPanel::recordTouch(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void SettingPanel::touchesBegan(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

void SettingPanel::touchesMoved(const std::vector<engine::Touch*>& touches) {
    recordTouch(touches);
    if (!touches.empty()) engine::log("POSX*%.0f,POSY*%.0f", touchPoint_.x, touchPoint_.y);
}

void SettingPanel::touchesEnded(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
