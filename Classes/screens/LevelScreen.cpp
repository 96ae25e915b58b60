#include "Classes/screens/LevelScreen.h"

#include <cstdio>
#include <tuple>
#include <utility>

#include "Classes/helpers/CCActionEffects.h"
#include "Classes/screens/ConclusionPopup.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LanguageSelection.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/screens/LevelTable.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

constexpr const char* kButtonSound = "other button.ogg";
constexpr const char* kChoiceSound = "particle 2.ogg";
constexpr const char* kChoiceBurst = "level_select.plist";
constexpr const char* kBurstBalloons[] = {"mainscreen_ballon1.png", "mainscreen_ballon2.png",
                                          "mainscreen_ballon3.png"};

constexpr const char* kEnableTimer = "Level_Next_Prev_Enabled";
constexpr const char* kTransitionTimer = "Transition_To_Conclusion";

// z on the layer, bottom to top. The burst flies over the frame (under it, the opaque backdrop
// would hide it) and under the buttons.
constexpr int kBackdropZ = 1, kStripZ = 3, kDecorZ = 10, kBurstZ = 50, kButtonsZ = 100;

constexpr float kArrowTurn = 360;    // the spin of an arrow or round button
constexpr float kSwellTime = 0.3f;   // round buttons' answer to a tap

// Decoration. Bubbles over the flasks on the shelf: each pulses between two mean-scale factors.
struct Bubble {
    const char* image;
    Vec2 at;
    float big, small;
};
constexpr Bubble kBubbles[] = {
    {"blue-Bubble.png", {52, 742}, 1.0f, 0.85f},    {"brown-Bubble.png", {72, 766}, 0.8f, 0.65f},
    {"blue-Bubble.png", {236, 744}, 0.9f, 0.75f},   {"brown-Bubble.png", {252, 770}, 0.7f, 0.55f},
    {"brown-Bubble.png", {778, 742}, 1.0f, 0.85f},  {"blue-Bubble.png", {796, 768}, 0.75f, 0.6f},
    {"blue-Bubble.png", {958, 744}, 0.95f, 0.8f},   {"brown-Bubble.png", {974, 770}, 0.7f, 0.55f},
};
constexpr float kBubblePulse = 0.5f;

// Two lamps hang from above the window, either side of the centre slot, over the gaps between
// the flasks, tilted towards the centred card; they swing between these angles (degrees,
// clockwise).
struct Light {
    Vec2 at;
    float from, to;
};
constexpr Light kLights[] = {{{230, 850}, -25, -30}, {{782, 850}, 25, 30}};
constexpr float kLightSwing = 1.0f;

// Balloons rise from below the window, each after a wait of its own, for ever.
constexpr float kBalloonX[] = {90, 330, 690, 940};
constexpr float kBalloonStartY = -120, kBalloonRise = 1050;
constexpr float kBalloonGrowTime = 2.0f, kBalloonRiseTime = 5.0f;
constexpr int kBalloonMaxWait = 6;  // whole seconds

MenuItemImage* button(const char* image, MenuItem::Callback tap) {
    return MenuItemImage::create(image, image, std::move(tap));
}

}  // namespace

Scene* LevelScreen::scene() { return engine::sceneWith<LevelScreen>(); }

LevelScreen* LevelScreen::create() { return createAndInit<LevelScreen>(); }

Vec2 LevelScreen::slotPoint(int n) { return {kCentreSlot.x + kSlotStep * float(n - 1), kCentreSlot.y}; }

bool LevelScreen::init() {
    if (!Layer::init()) return false;

    // The menu music plays here whatever the sound switch says; the switch is left as it is.
    auto& audio = Audio::instance();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kMenuMusic, true);
    audio.setBackgroundMusicVolume(kMenuMusicVolume);

    Which_Phase = 2;
    demoClass::YEVPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);
    demoClass::YEVPromotion_ShowMoreButton();
    GoogleAnalytics::sendScreen("Nimbrel_LevelScreen");
    demoClass::ShowFullScreenAd();

    // Coming back from a level opens the carousel at that level.
    page_ = Running_View == 0 ? 1 : Running_View;
    Running_View = 0;
    isOpenConlusion = false;
    I5_Height = isIphone5 ? 44 : 0;
    setTouchEnabled(true);

    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();

    auto* backdrop = Sprite::create("levelscreen_back_BG.png");
    backdrop->setPosition(DesignCanvas::point(kCentreSlot));
    backdrop->setScale(sx, sy);
    // The tall phone's frame covers the window while this screen sits 44 right: the sky behind
    // the cards reaches 44 further each way so the frame's opening shows no bare edge.
    if (isIphone5) backdrop->setScaleX(sx + 2 * float(I5_Height) / backdrop->getContentSize().width);
    addChild(backdrop, kBackdropZ);

    strip_ = LayerColor::create({0, 0, 0, 0}, kStripWidth * sx, DesignCanvas::kHeight * sy);
    strip_->setPosition(-kSlotStep * float(page_ - 1) * sx, 0);
    addChild(strip_, kStripZ);
    for (int n = 1; n <= kLevels; ++n) {
        char image[32];
        std::snprintf(image, sizeof image, "levelscreen_%d.png", n);
        auto* card = button(image, [this](Ref* s) { Level_Selected(s); });
        card->setTag(n);
        card->setScale(sx, sy);
        levels_[n - 1] = card;
        levelMenus_[n - 1] = engine::Menu::createWithItemAt(card, DesignCanvas::point(slotPoint(n)));
        strip_->addChild(levelMenus_[n - 1]);
    }

    addDecoration();

    next_ = button("levelscreen_next.png", [this](Ref* s) { Level_Next(s); });
    next_->setScale(0);
    nextMenu_ = engine::Menu::createWithItemAt(next_, insideWindow(next_, DesignCanvas::point(kNextAt)));
    addChild(nextMenu_, kButtonsZ);
    prev_ = button("levelscreen_previous.png", [this](Ref* s) { Level_Prev(s); });
    prev_->setScale(0);
    prevMenu_ = engine::Menu::createWithItemAt(prev_, DesignCanvas::point(kPrevAt));
    addChild(prevMenu_, kButtonsZ);
    // At an end of the strip that end's arrow waits hidden at full size; the others spin in.
    if (page_ == 1) {
        prevMenu_->setVisible(false);
        prev_->setScale(u);
    } else {
        spinIn(prev_);
    }
    if (page_ == kLevels) {
        nextMenu_->setVisible(false);
        next_->setScale(u);
    } else {
        spinIn(next_);
    }

    Level_Next_Prev_Disabled();
    scheduleOnce([this](float) { Level_Next_Prev_Enabled(); }, kEnableTimer, kSlideTime);

    language_ = button("setting_multi.png", [this](Ref* s) { Fetch_Button_Tag(s); });
    language_->setTag(kLanguageTag);
    language_->setScale(0);
    languageMenu_ = engine::Menu::createWithItemAt(language_, DesignCanvas::point(kLanguageAt.x, kButtonsStartY));
    addChild(languageMenu_, kButtonsZ);
    home_ = button("setting_home.png", [this](Ref* s) { Fetch_Button_Tag(s); });
    home_->setTag(kHomeTag);
    home_->setScale(0);
    homeMenu_ = engine::Menu::createWithItemAt(home_, DesignCanvas::point(kHomeAt.x, kButtonsStartY));
    addChild(homeMenu_, kButtonsZ);
    for (auto [item, menu, to] : {std::tuple{language_, languageMenu_, kLanguageAt}, std::tuple{home_, homeMenu_, kHomeAt}}) {
        item->runAction(Sequence::create(
            DelayTime::create(kButtonsDelay),
            Spawn::create(RotateBy::create(kSpinInTime, kArrowTurn), ScaleTo::create(kSpinInTime, u))));
        menu->runAction(Sequence::create(DelayTime::create(kButtonsDelay),
                                         EaseBounceOut::create(MoveTo::create(kSpinInTime, insideWindow(item, DesignCanvas::point(to))))));
    }

    for (int n = 1; n <= kLevels; ++n) levelMenus_[n - 1]->setEnabled(n == page_);

    if (isIphone5) setPositionX(getPositionX() + float(I5_Height));
    return true;
}

// On the narrowest tall phones the screen's 44-point shift would push the right-hand buttons past
// the edge: they rest where the whole button is seen.
engine::Vec2 LevelScreen::insideWindow(const engine::Node* button, engine::Vec2 at) const {
    const float half = button->getContentSize().width * DesignCanvas::meanScale() / 2;
    return {DesignCanvas::insideWindowX(at.x, half, float(I5_Height)), at.y};
}

void LevelScreen::addDecoration() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();

    Sprite* frame = isIphone5 ? Sprite::create("levelscreen_bg_iphone.png") : Sprite::create("levelscreen_bg.png");
    frame->setPosition(DesignCanvas::point(512, 384));
    if (!isIphone5) frame->setScale(sx, sy);
    else DesignCanvas::coverWindow(frame, float(I5_Height));  // the whole screen sits 44 right
    addChild(frame, kDecorZ);

    auto* bubbles = ParticleSystem::create("level_bubble.plist");
    bubbles->setScale(sx, sy);
    addChild(bubbles, kDecorZ);

    for (const Bubble& b : kBubbles) {
        auto* bubble = Sprite::create(b.image);
        bubble->setPosition(DesignCanvas::point(b.at));
        bubble->setScale(u * b.big);
        addChild(bubble, kDecorZ);
        bubble->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kBubblePulse, u * b.small),
                                                                 ScaleTo::create(kBubblePulse, u * b.big))));
    }

    for (const Light& l : kLights) {
        auto* light = Sprite::create("levelscreen_light.png");
        light->setAnchorPoint({0.5f, 0.95f});
        light->setPosition(DesignCanvas::point(l.at));
        light->setScale(u);
        light->setRotation(l.from);
        addChild(light, kDecorZ);
        light->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(kLightSwing, l.to), RotateTo::create(kLightSwing, l.from))));
    }

    for (float x : kBalloonX) {
        auto* balloon = Sprite::create("levelscreen_balloon.png");
        const Vec2 start = DesignCanvas::point(x, kBalloonStartY);
        balloon->setPosition(start);
        balloon->setScale(0);
        addChild(balloon, kDecorZ);
        const float wait = float(random::range(1, kBalloonMaxWait));
        balloon->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(wait), Place::create(start), ScaleTo::create(0, 0),
            Spawn::create(EaseElasticOut::create(ScaleTo::create(kBalloonGrowTime, u)),
                          MoveBy::create(kBalloonRiseTime, {0, kBalloonRise * sy})))));
    }
}

void LevelScreen::spinIn(MenuItemImage* arrow) {
    arrow->runAction(Spawn::create(RotateBy::create(kSpinInTime, kArrowTurn),
                                   ScaleTo::create(kSpinInTime, DesignCanvas::meanScale())));
}

// --- the strip --------------------------------------------------------------------------------

void LevelScreen::Level_Next(Ref*) { slide(+1); }

void LevelScreen::Level_Prev(Ref*) { slide(-1); }

// One slot towards the higher levels (+1) or the lower ones (-1).
void LevelScreen::slide(int step) {
    const int end = step > 0 ? kLevels : 1;
    if (page_ == end || busy_) return;
    busy_ = 1;
    auto& audio = Audio::instance();
    audio.stopAllEffects();
    audio.playEffect(kButtonSound);

    MenuItemImage* arrow = step > 0 ? next_ : prev_;
    Menu* arrowMenu = step > 0 ? nextMenu_ : prevMenu_;
    Menu* otherMenu = step > 0 ? prevMenu_ : nextMenu_;
    const float u = DesignCanvas::meanScale();
    arrow->stopAllActions();
    arrow->setRotation(0);
    arrow->runAction(Spawn::create(RotateBy::create(kSlideTime, kArrowTurn * float(step)),
                                   Sequence::create(ScaleTo::create(kSlideTime / 2, 0), ScaleTo::create(kSlideTime / 2, u))));
    otherMenu->setVisible(true);

    page_ += step;
    strip_->runAction(MoveBy::create(kSlideTime, {-kSlotStep * DesignCanvas::sx() * float(step), 0}));
    if (page_ == end) arrowMenu->setVisible(false);
    scheduleOnce([this](float) { Level_Next_Prev_Enabled(); }, kEnableTimer, kSlideTime);
}

void LevelScreen::Level_Next_Prev_Enabled() {
    busy_ = 0;
    nextMenu_->setTouchEnabled(true);
    prevMenu_->setTouchEnabled(true);
    for (int n = 1; n <= kLevels; ++n) levelMenus_[n - 1]->setEnabled(n == page_);
}

void LevelScreen::Level_Next_Prev_Disabled() {
    for (Menu* menu : levelMenus_) menu->setEnabled(false);
    nextMenu_->setTouchEnabled(false);
    prevMenu_->setTouchEnabled(false);
}

// --- choosing ---------------------------------------------------------------------------------

void LevelScreen::Level_Selected(Ref* sender) {
    auto* card = dynamic_cast<MenuItem*>(sender);
    if (!card) return;
    Running_View = card->getTag();
    log("Level Selected =%d", Running_View);
    auto& audio = Audio::instance();
    audio.stopAllEffects();
    audio.playEffect(kChoiceSound);

    Level_Next_Prev_Disabled();
    for (Menu* menu : levelMenus_) menu->setTouchEnabled(false);
    // Chosen: nothing else may start now. The arrows' pending wake-up from the build would bring
    // them back during the burst, and a chooser or the main menu opened now would be cut short
    // (or left flagged open) by the scene change a second later.
    unschedule(kEnableTimer);
    languageMenu_->setEnabled(false);
    homeMenu_->setEnabled(false);

    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    for (const char* image : kBurstBalloons) {
        auto* burst = ParticleSystem::create(kChoiceBurst);
        burst->setTexture(TextureCache::instance().addImage(image));
        burst->setScale(sx, sy);
        burst->setPosition(DesignCanvas::point(kCentreSlot));
        addChild(burst, kBurstZ);
    }
    scheduleOnce([this](float) { Transition_To_Conclusion(); }, kTransitionTimer, kTransitionDelay);
}

void LevelScreen::Transition_To_Conclusion() { Director::getInstance().replaceScene(ConclusionPopup::scene()); }

// --- language and home ------------------------------------------------------------------------

void LevelScreen::Fetch_Button_Tag(Ref* sender) {
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    if (!item) return;
    auto& audio = Audio::instance();
    switch (item->getTag()) {
    case kLanguageTag: {
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        CCActionEffects::CCEntryAction(item, kSwellTime, SwellPulse);
        isOpenMultiLanguage = true;
        auto* chooser = LanguageSelection::create();
        Multi_Lang_Level.reset(chooser);
        if (chooser) addChild(chooser, kChooserZ);
        break;
    }
    case kHomeTag:
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        CCActionEffects::CCEntryAction(item, kSwellTime, SwellPulse);
        setTouchEnabled(false);
        Director::getInstance().replaceScene(HelloWorld::scene());
        break;
    default:
        break;
    }
}

void LevelScreen::keyBackClicked() {
    if (isOpenMultiLanguage) {
        // The handle only watches: the chooser may be gone, or not ours.
        if (Layer* chooser = Multi_Lang_Level.get(); chooser && chooser->getParent() == this)
            removeChild(chooser);
        Multi_Lang_Level.reset();
        demoClass::YEVPromotion_ShowMoreButton();
        isOpenMultiLanguage = false;
        return;
    }
    setKeypadEnabled(false);
    Director::getInstance().replaceScene(HelloWorld::scene());
}

// --- touches ----------------------------------------------------------------------------------

void LevelScreen::recordTouch(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void LevelScreen::touchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }

void LevelScreen::touchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }

void LevelScreen::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (touches.empty()) return;
    log("EndedX =%f", double(touchPoint_.x));
    log("EndedY =%f", double(touchPoint_.y));
}
