/*
 * Lays out a language chooser for an upright or a wide window and turns a tap into the stored
 * language. init raises the shared flag isOpenMultiLanguage, picks the layout from the window's
 * shape and gives each button a tag, by which the single callback Button_TouchMethod decides what
 * to do. Closing only moves the layer out of view, while a choice is stored and a new main menu
 * replaces the scene. Both ways lower the flag that the main menu's back key tests.
 */
#include "Classes/screens/LanguageSelection.h"

#include <cstdio>

#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"

namespace {

constexpr const char* kButtonSound = "other button.ogg";

// Language button n's place, before the layout scale: a 3-column grid on the upright board, a
// 4-column one on the board turned on its side.
constexpr engine::Vec2 kPortraitSpots[LanguageSelection::kLanguageCount] = {
    {180, 740}, {380, 740}, {580, 740}, {180, 570}, {380, 570}, {580, 570},
    {180, 400}, {380, 400}, {580, 400}, {180, 240}, {380, 240}};
// Entry n belongs to language n, as in the portrait table, so the two must keep the same order.
constexpr engine::Vec2 kLandscapeSpots[LanguageSelection::kLanguageCount] = {
    {269, 594}, {440, 594}, {605, 594}, {765, 594}, {269, 393}, {440, 393},
    {605, 393}, {765, 393}, {269, 201}, {440, 201}, {605, 201}};

// The dimmer first, so the buttons drawn over it are asked for a touch before it.
constexpr int kDimmerZ = 0, kButtonsZ = 1;

}  // namespace

engine::Scene* LanguageSelection::scene() { return engine::sceneWith<LanguageSelection>(); }

LanguageSelection* LanguageSelection::create() { return engine::createAndInit<LanguageSelection>(); }

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    isOpenMultiLanguage = true;
    demoClass::YEVPromotion_HideMoreButton();
    demoClass::YEVPromotion_ShowHomeScreenPopup(false);
    GoogleAnalytics::sendScreen("Nimbrel_LanguageSelection");
    setTouchEnabled(true);

    I5_Height = isIphone5 ? 44 : 0;
    const float inset = float(I5_Height);
    win_ = engine::Director::getInstance().getWinSize();
    // A square window counts as portrait. The design size turns with the window: 768 x 1024 gives
    // scales of 1 and 1, and a wide 2048 x 1536 gives 2 and 2.
    portrait_ = win_.width <= win_.height;
    lx_ = portrait_ ? win_.width / 768 : win_.width / 1024;
    ly_ = portrait_ ? win_.height / 1024 : win_.height / 768;
    auto tap = [this](engine::Ref* s) { Button_TouchMethod(s); };

    dimmer_ = engine::MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png", tap);
    dimmer_->setTag(kDimmerTag);
    dimmer_->setScale(lx_, ly_);
    addChild(engine::Menu::createWithItemAt(dimmer_, {win_.width / 2, win_.height / 2}), kDimmerZ);

    board_ = engine::Sprite::create("PopUp_Box.png");
    // The board is a child of the dimmer, so it is centred with the dimmer's unscaled size and
    // takes on its lx_ and ly_ scale; it needs no scale of its own.
    const engine::Size d = dimmer_->getContentSize();
    if (portrait_) {
        board_->setPosition(d.width / 2, d.height / 2 + inset);
    } else {
        board_->setPosition(d.width / 2, d.height / 2);
        board_->setRotation(90);  // the board is drawn upright
    }
    dimmer_->addChild(board_);

    // The mean of the two scales keeps the buttons' proportions when the window stretches
    // unevenly: with 1 and 1.5 it is 1.25, which makes a language button 0.75.
    const float mean = (lx_ + ly_) / 2;
    close_ = engine::MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", tap);
    close_->setTag(kCloseTag);
    close_->setScale(mean);
    const engine::Vec2 closeAt = portrait_ ? engine::Vec2{675 * lx_, 850 * ly_ + inset} : engine::Vec2{880 * lx_, 691 * ly_};
    addChild(engine::Menu::createWithItemAt(close_, closeAt), kButtonsZ);

    for (int n = 0; n < kLanguageCount; ++n) {
        char image[32];
        std::snprintf(image, sizeof image, "Language_%d.png", n);
        auto* button = engine::MenuItemImage::create(image, image, tap);
        button->setTag(n);
        button->setScale(mean * 0.6f);
        const engine::Vec2 spot = portrait_ ? kPortraitSpots[n] : kLandscapeSpots[n];
        // Only the upright layout adds the inset to the height, just as it does for the board and
        // the close button, so the three stay lined up.
        const engine::Vec2 at{spot.x * lx_, spot.y * ly_ + (portrait_ ? inset : 0)};
        addChild(engine::Menu::createWithItemAt(button, at), kButtonsZ);
        languages_[std::size_t(n)] = button;
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kCloseTag) {
        engine::Audio::instance().playEffect(kButtonSound);
        isOpenMultiLanguage = false;
        // The popup belongs to the main menu, so it is not brought back when the chooser was
        // opened over another screen.
        if (Which_Phase == 1) demoClass::YEVPromotion_ShowHomeScreenPopup(true);
        demoClass::YEVPromotion_ShowMoreButton();
        setPosition(kAway);  // stays with its screen until that screen ends
        return;
    }
    if (tag < 0 || tag >= kLanguageCount) return;  // the dimmer: taken so nothing under it reacts

    engine::Audio::instance().playEffect(kButtonSound);
    isOpenMultiLanguage = false;
    // All of this must happen before HelloWorld::scene() is called below. Building the menu runs
    // settleLanguage, which asks for the stored choice and sets LanguageID from the answer, so
    // storing it later would bring the menu up without the new choice.
    LanguageID = tag;
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey(StoredKey::IsLocalAppLanguage, true);
    store.flush();
    store.setIntegerForKey(StoredKey::MyMultiLanguageID, tag);
    store.flush();
    setPosition(kAway);
    engine::Director::getInstance().replaceScene(HelloWorld::scene());
    demoClass::My_LanguageCodeIs(tag);
}

void LanguageSelection::recordTouch(const std::vector<engine::Touch*>& touches) {
    // Only the first touch counts, and an empty list keeps the previous point.
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void LanguageSelection::touchesBegan(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

void LanguageSelection::touchesMoved(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

void LanguageSelection::touchesEnded(const std::vector<engine::Touch*>& touches) {
    recordTouch(touches);
    engine::log("X==%f ,%f", touchPoint_.x, touchPoint_.y);
}
