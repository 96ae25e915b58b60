/*
 * Builds and runs the main menu as one layer: a moving sky, the title picture for the current
 * language, and the play, sound and language buttons. The steps in init depend on their order,
 * since later ones use the inset and the title sprite that earlier ones leave behind. After that,
 * timers count the played mini-games, animate the buttons and speak the title once. Button taps
 * replace the scene, switch the sound or open the language chooser over the menu, while touches on
 * the layer itself make bubbles and can set the title wiggling. The sound flag, language index,
 * running level and chooser handle are shared with other screens and live outside the class.
 */
#include "Classes/screens/HelloWorld.h"

#include <climits>

#include <cstdio>
#include <iterator>
#include <utility>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/DeviceLanguage.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/LanguageSelection.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/shell/demoClass.h"
#include "Classes/screens/LevelTable.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/TextureCache.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"

using DesignCanvas::point;

namespace {

constexpr const char* kTitleVoice = "amazing science experiment with balloons.ogg";
constexpr const char* kPlaySound = "play button.ogg";
constexpr const char* kButtonSound = "other button.ogg";
constexpr const char* kSoundOn = "mainscreen_sound-on.png";
constexpr const char* kSoundOff = "mainscreen_sound-off.png";

// Indexed by LanguageID, so the order matters: index 0 is the first picture, and index 10, the
// last, is the English one that titleImageFor also falls back to.
constexpr const char* kTitles[] = {
    "title_Chinise.png", "title_French.png",   "title_German.png", "title_Spanish.png",
    "title_Russian.png", "title_Korian.png",   "title_Japanese.png", "title_Dutch.png",
    "title_Arabic.png",  "title_Hindi.png",    "mainscreen_title.png"};

// z of the menu's parts.
constexpr int kSkyZ = 0, kTitleZ = 2, kPipesZ = 2, kButtonsZ = 3, kLiquidZ = 3, kBubblesZ = 10,
              kLanguageZ = 101;

// Drifting clouds: from X = 1200 to X = -200, each at a height of its own and about 50 higher
// at the end.
struct CloudPath {
    const char* image;
    float startY, endY;
};
constexpr CloudPath kClouds[] = {{"mainscreen_cloud1.png", 400, 450}, {"mainscreen_cloud2.png", 600, 650}};

constexpr const char* kBalloons[] = {"mainscreen_ballon1.png", "mainscreen_ballon2.png", "mainscreen_ballon3.png",
                                     "mainscreen_ballon4.png", "mainscreen_ballon5.png"};

// One pulsing bubble at the liquid. Its x and y are design coordinates, which addLiquid scales and
// then shifts by the inset.
struct Bubble {
    const char* image;
    float x, y;
    bool small;  // pulses between u x 0.85 and u x 0.7 instead of u x 1.15 and u
};
constexpr Bubble kBubbles[] = {
    {"blue-Bubble.png", 937, 255, false},  {"blue-Bubble.png", 940, 218, false},
    {"blue-Bubble.png", 978, 220, true},   {"brown-Bubble.png", 917, 379, false},
    {"brown-Bubble.png", 949, 371, true},  {"brown-Bubble.png", 971, 386, false},
};

// Rotate -5, +10, -5 degrees: back where it started after 0.8 s.
engine::Sequence* wiggle() {
    // The turns are relative and add up to zero, so the node keeps whatever angle it had before.
    // Each call builds a new sequence, so several nodes can wiggle at the same time.
    return engine::Sequence::create(engine::RotateBy::create(0.2f, -5), engine::RotateBy::create(0.4f, 10),
                                    engine::RotateBy::create(0.2f, -5));
}

// Jump-to its own position: one hop of 20 points in 0.5 s.
void hop(engine::Node* n) { n->runAction(engine::JumpTo::create(0.5f, n->getPosition(), 20, 1)); }

}  // namespace

engine::Scene* HelloWorld::scene() { return engine::sceneWith<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return engine::createAndInit<HelloWorld>(); }

const char* HelloWorld::titleImageFor(int languageIndex) {
    // std::size is unsigned; the cast keeps the comparison between signed numbers. With eleven
    // entries, 0 to 10 are looked up, while -1 or 11 falls through to the English picture.
    if (languageIndex >= 0 && languageIndex < int(std::size(kTitles))) return kTitles[languageIndex];
    return kTitles[10];
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    // The stored keys are numbered from 1 and the array from 0, so key n goes into slot n - 1.
    // snprintf cuts a name that would not fit in the buffer instead of writing past it.
    for (int n = 1; n <= StoredKey::kMiniGameCount; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, StoredKey::RemainingMiniGameToPlayFormat, n);
        miniGameKeys_[std::size_t(n - 1)] = key;
    }

    setTouchEnabled(true);
    // The language chooser reads this when it is closed: it brings the home screen popup back only
    // while the value is 1.
    Which_Phase = 1;
    setKeypadEnabled(true);
    GoogleAnalytics::sendScreen("Nimbrel_HelloWorld");

    auto& audio = engine::Audio::instance();
    // Stopping first makes the track start from its beginning each time the menu is built, for
    // example after a language choice. With the sound off, nothing is started here.
    if (sound_flag == 1) {
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(kMenuMusic, true);
        audio.setBackgroundMusicVolume(kMenuMusicVolume);
    }

    demoClass::YEVPromotion_ShowMoreButton();
    // Must be loaded before the GetCoins timer starts, because that timer lowers this copy and
    // writes it back over the stored number.
    RemainingMinigameToPlay = engine::UserDefaults::getInstance().getIntegerForKey(StoredKey::RemainingMinigameToPlay);
    demoClass::YEVPromotion_ShowHomeScreenPopup(true);

    // addBackground goes first because it sets I5_Height, which addButtons and addLiquid add to
    // their positions. settleLanguage has to precede addTitle, since it creates the sprite that
    // addTitle places and animates.
    addBackground();
    addSky();
    settleLanguage();
    addTitle();
    addPipes();
    addButtons();
    addLiquid();

    schedule([this](float dt) { GetCoins(dt); }, "GetCoins");
    // Two seconds is also how long the play and sound buttons take to arrive (1 s wait, 1 s rise),
    // and it leaves time for a 0.8 s wiggle to end before the next one starts.
    schedule([this](float dt) { Button_Animation(dt); }, "Button_Animation", 2.0f);
    // The same 0.3 s as the wait at the start of the title's entrance in addTitle, so the voice
    // begins as the picture starts to fly in.
    scheduleOnce([this](float dt) { Title_Vocal(dt); }, "Title_Vocal", 0.3f);
    return true;
}

// --- building ---------------------------------------------------------------------------------

void HelloWorld::addBackground() {
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Sprite* background;
    if (isIphone5) {
        // The tall-phone picture is drawn for that window; the whole menu sits 44 points right.
        I5_Height = 44;
        setPosition(float(I5_Height), 0);
        background = engine::Sprite::create("mainscreen_bg-iphone.png");
    } else {
        // Written in this branch too, because I5_Height is shared with other screens and could
        // still hold a value from one of them.
        I5_Height = 0;
        background = engine::Sprite::create("mainscreen_bg-ipad.png");
        // Separate factors for width and height stretch the picture with the window, so its
        // proportions can change.
        background->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    }
    background->setPosition(win.width / 2, win.height / 2);
    if (isIphone5) DesignCanvas::coverWindow(background, float(I5_Height));  // the menu sits 44 right
    addChild(background, kSkyZ);
}

void HelloWorld::addSky() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    auto* smoke = engine::Sprite::create("mainscreen_smoke-cloude.png");
    smoke->setScale(sx, sy);
    smoke->setPosition(point(500, 335));
    addChild(smoke, kSkyZ);

    // Each cloud and balloon picks its timings and path once; the loop then repeats it.
    for (const CloudPath& c : kClouds) {
        auto* cloud = engine::Sprite::create(c.image);
        cloud->setScale(sx, sy);
        // The first wait is spent at this parking place. In later rounds the cloud waits at the
        // end of its path, at design x = -200, until it is hidden and sent back to the start.
        cloud->setPosition(DesignCanvas::kParkPoint);
        addChild(cloud, kSkyZ);
        // Drawn outside the action, so the loop keeps the same numbers: a cloud with a wait of 4
        // and a drift of 12 comes round about every 16 seconds for as long as the menu lives.
        const float wait = float(engine::random::range(1, 10));
        const float drift = float(engine::random::range(11, 14));
        // Hide comes before the jump so that the 0.1 s trip back across the whole sky is not seen;
        // Show follows once the cloud is at its starting side.
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::Hide::create(),
            engine::JumpTo::create(0.1f, point(1200, c.startY), 0, 1), engine::Show::create(),
            engine::MoveTo::create(drift, point(-200, c.endY)))));
        clouds_.push_back(cloud);
    }
    for (const char* image : kBalloons) {
        auto* balloon = engine::Sprite::create(image);
        balloon->setScale(sx, sy);
        balloon->setPosition(DesignCanvas::kParkPoint);
        addChild(balloon, kSkyZ);
        const float wait = float(engine::random::range(1, 10));
        // Start and end are drawn separately, so the path slants. From x = -200 to x = 600 in 8 s,
        // a balloon moves 100 design units a second to the right while it climbs 125.
        const float fromX = float(engine::random::range(-200, 1032));
        const float toX = float(engine::random::range(0, 1024));
        const float rise = float(engine::random::range(6, 10));
        balloon->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::Hide::create(), engine::Place::create(point(fromX, 0)),
            engine::Show::create(), engine::MoveTo::create(rise, point(toX, 1000)))));
        balloons_.push_back(balloon);
    }
}

void HelloWorld::settleLanguage() {
    // A choice made in the chooser wins over the language of the device. Either way LanguageID is
    // settled before the title picture is picked from it.
    if (std::optional<int> chosen = storedLanguageChoice()) {
        LanguageID = *chosen;
        engine::log("LanguageID IsLocalAppLanguage true %d", LanguageID);
    } else {
        LanguageID = languageIndexForDeviceId(getCurrentLanguageID());
        engine::log("LanguageID IsLocalAppLanguage false %d", LanguageID);
    }
    demoClass::My_LanguageCodeIs(LanguageID);
    title_ = engine::Sprite::create(titleImageFor(LanguageID));
    demoClass::My_LanguageCodeIs(LanguageID);
}

void HelloWorld::addTitle() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    engine::Size win = engine::Director::getInstance().getWinSize();
    // Flies in from beyond the top-right corner, then wiggles once.
    title_->setScale(0);
    title_->setPosition(win.width, 2 * win.height);
    addChild(title_, kTitleZ);
    // The entrance takes 0.3 + 0.7 + 0.3 + 0.8 = 2.1 s. Until it ends the title has a running
    // action, so touchesBegan will not start the touch wiggle on top of it.
    title_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::MoveTo::create(0.7f, point(438, 503))),
                              engine::ScaleTo::create(0.7f, sx, sy)),
        engine::DelayTime::create(0.3f), wiggle()));
}

void HelloWorld::addPipes() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    auto* pipe1 = engine::Sprite::create("mainscreen_pipe1.png");
    pipe1->setScale(sx, sy);
    pipe1->setPosition(point(335, 88));
    addChild(pipe1, kPipesZ);
    auto* pipe2 = engine::Sprite::create("mainscreen_pipe2.png");
    pipe2->setScale(sx, sy);
    pipe2->setPosition(point(652, 92));
    addChild(pipe2, kPipesZ);
    // The two smoke sources stand over the pipes: 648 goes with the pipe at 652, and 334 with the
    // one at 335.
    for (engine::Vec2 at : {point(648, 150), point(334, 150)}) {
        auto* smoke = engine::ParticleSystem::create("smoke_frompipe.plist");
        smoke->setScale(sx, sy);
        smoke->setPosition(at);
        addChild(smoke, kPipesZ);
    }
}

void HelloWorld::addButtons() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();
    // Brings a button in by moving its menu and growing the item inside it. Position and scale
    // belong to different nodes, so the two actions run side by side, each with a 1 s wait and 1 s
    // of motion, and the item ends at scale u.
    auto rise = [u](engine::Menu* menu, engine::MenuItem* item, engine::Vec2 to) {
        item->setScale(0);
        menu->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                 engine::EaseSineOut::create(engine::MoveTo::create(1.0f, to))));
        item->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.0f), engine::ScaleTo::create(1.0f, u)));
    };

    play_ = engine::MenuItemImage::create("mainscreen_play.png", "mainscreen_play.png",
                                          [this](engine::Ref* s) { Play_Action(s); });
    // Anchored at the middle of its lower edge, so the button grows upward from its foot and later
    // wiggles around that point.
    play_->setAnchorPoint({0.5f, 0});
    playMenu_ = engine::Menu::createWithItemAt(play_, point(653, 134));
    addChild(playMenu_, kButtonsZ);
    rise(playMenu_, play_, point(653, 191));

    sound_ = engine::MenuItemImage::create(kSoundOn, kSoundOn, [this](engine::Ref* s) { Menu_Action(s); });
    sound_->setAnchorPoint({0.5f, 0});
    sound_->setTag(kSoundTag);
    soundMenu_ = engine::Menu::createWithItemAt(sound_, point(335, 139));
    addChild(soundMenu_, kButtonsZ);
    rise(soundMenu_, sound_, point(347, 199));

    language_ = engine::MenuItemImage::create("setting_multi.png", "setting_multi.png",
                                              [this](engine::Ref* s) { Menu_Action(s); });
    language_->setScale(u);
    language_->setTag(kLanguageTag);
    const float inset = float(I5_Height);
    // Starts at design x = 1200, to the right of its resting place near 954, and slides in while
    // sinking from 552 to 532.
    languageMenu_ = engine::Menu::createWithItemAt(language_, {1200 * sx + inset, 552 * sy});
    addChild(languageMenu_, kLanguageZ);
    // It comes to rest inside the window, the tall phone's inset and the menu's shift included.
    const float half = language_->getContentSize().width * u / 2;
    const float restX = DesignCanvas::insideWindowX(954 * sx + inset, half, float(I5_Height));
    languageMenu_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(1.0f, {restX, 532 * sy})));

    // The sound button was created with the picture for sound on; this puts the right one in place
    // when sound_flag says otherwise.
    showSoundState();
    auto& audio = engine::Audio::instance();
    // With the sound off, the music is silenced through its volume and the effects volume is left
    // as it is.
    if (sound_flag == 1) {
        audio.setBackgroundMusicVolume(kMenuMusicVolume);
        audio.setEffectsVolume(1.0f);
    } else {
        audio.setBackgroundMusicVolume(0);
    }
}

void HelloWorld::addLiquid() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();
    // The inset comes on top of the layer's own shift. On the tall phone the liquid and its
    // bubbles therefore stand 88 points to the right of their scaled design position in the
    // window, 44 from each.
    const float inset = float(I5_Height);
    auto* liquid = engine::Sprite::create("mainscreen_liqued.png");
    liquid->setScale(sx, sy);
    liquid->setPosition(958 * sx + inset, 259 * sy);
    addChild(liquid, kLiquidZ);
    for (const Bubble& b : kBubbles) {
        auto* bubble = engine::Sprite::create(b.image);
        // With u = 2, a large bubble swells to 2.3 and returns to 2, and a small one swells to 1.7
        // and returns to 1.4. It is created at the resting scale, so the first pulse starts
        // without a jump.
        const float big = b.small ? u * 0.85f : u * 1.15f, rest = b.small ? u * 0.7f : u;
        bubble->setScale(rest);
        bubble->setPosition(b.x * sx + inset, b.y * sy);
        addChild(bubble, kBubblesZ);
        bubble->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, big), engine::ScaleTo::create(0.5f, rest))));
        bubbles_.push_back(bubble);
    }
}

// Treats every value of sound_flag other than 1 as off. Both pictures are replaced, or the old one
// would flash up while the button is held down.
void HelloWorld::showSoundState() {
    const char* image = sound_flag == 1 ? kSoundOn : kSoundOff;
    sound_->setNormalImage(image);
    sound_->setSelectedImage(image);
}

// --- buttons ----------------------------------------------------------------------------------

void HelloWorld::Play_Action(engine::Ref*) {
    // Other screens read a level number from Running_View, as the level completed screen does for
    // its rating and replay, so it is cleared before the level selection is built.
    Running_View = 0;
    auto& audio = engine::Audio::instance();
    // Cuts off a title voice that may still be speaking. It has to come before playEffect, or it
    // would silence the button sound as well.
    audio.stopAllEffects();
    audio.playEffect(kPlaySound);
    engine::Director::getInstance().replaceScene(LevelScreen::scene());
}

void HelloWorld::Menu_Action(engine::Ref* sender) {
    // A null sender, or one that is not a menu item, gives null here and the tap is ignored.
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    auto& audio = engine::Audio::instance();
    switch (item->getTag()) {
    case kLanguageTag: {
        // The hop runs on the menu, while Button_Animation works on the item inside it, so the two
        // can overlap without pulling at the same node.
        hop(languageMenu_);
        demoClass::YEVPromotion_ShowHomeScreenPopup(false);
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        // LanguageSelection::init raises isOpenMultiLanguage, the flag keyBackClicked tests, and
        // lang is how that method finds the chooser again. If no chooser could be created, the
        // menu simply stays as it is.
        if (auto* chooser = LanguageSelection::create()) {
            lang.reset(chooser);
            addChild(chooser, kChooserZ);
        }
        break;
    }
    case kSoundTag:
        hop(soundMenu_);
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        // The toggle has to come first, because showSoundState picks the picture from the current
        // value of sound_flag.
        toggleSound();
        showSoundState();
        break;
    default:
        break;
    }
}

// --- timers -----------------------------------------------------------------------------------

void HelloWorld::Title_Vocal(float) { engine::Audio::instance().playEffect(kTitleVoice); }

void HelloWorld::Button_Animation(float) {
    play_->runAction(wiggle());
    // A cycle of four calls, starting from 1: the second call pops the language button and the
    // fourth wiggles the sound button, while play wiggles on each one. At one call every 2 s, the
    // language button pops at about 4 s and 12 s, and the sound button wiggles at about 8 s and 16
    // s.
    switch (popCycle_) {
    case 2: {
        const float u = DesignCanvas::meanScale();
        // The jump to 1.2 times u is made while the button is hidden, so it reappears already
        // enlarged. The scales are absolute and the last is u, so repeated pops do not change its
        // size for good.
        language_->runAction(engine::Sequence::create(
            engine::Hide::create(), engine::ScaleTo::create(0, u * 1.2f), engine::Show::create(),
            engine::ScaleTo::create(0.2f, u * 0.8f), engine::ScaleTo::create(0.2f, u)));
        popCycle_ = 3;
        break;
    }
    case 4:
        sound_->runAction(wiggle());
        popCycle_ = 1;
        break;
    default:
        ++popCycle_;  // 1 -> 2, 3 -> 4
        break;
    }
}

// The host marks a mini-game played with 1; each is counted once, then kept at 2. The counter
// has no lower bound but int's: a stored counter can be anything.
void HelloWorld::GetCoins(float) {
    auto& store = engine::UserDefaults::getInstance();
    for (const std::string& key : miniGameKeys_) {
        // Keys at 1 are the only ones that cost a write. If the counter is 5 and two keys hold 1,
        // both become 2 and the counter ends at 3; on the next frame neither matches.
        if (store.getIntegerForKey(key) != 1) continue;
        store.setIntegerForKey(key, 2);
        // Taking one from INT_MIN would overflow a signed int, which is undefined in C++, so the
        // counter stays at that value.
        if (RemainingMinigameToPlay > INT_MIN) --RemainingMinigameToPlay;
        // Stored before the flush, so the key's new mark and the lowered counter are written out
        // together.
        store.setIntegerForKey(StoredKey::RemainingMinigameToPlay, RemainingMinigameToPlay);
        store.flush();
    }
}

// --- touches and the back key -----------------------------------------------------------------

void HelloWorld::recordTouch(const std::vector<engine::Touch*>& touches) {
    // Keeps the first touch only, in the layer's own coordinates: with the layer shifted by 44, a
    // touch at window x = 144 is recorded as 100. An empty list leaves the last point in place.
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void HelloWorld::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    recordTouch(touches);
    auto* burst = engine::ParticleSystem::create("Tree_Touch.plist");
    // The lowest bit of a random number picks one of the two bubble pictures, which replaces the
    // texture the particle file brought along.
    burst->setTexture(
        engine::TextureCache::instance().addImage(engine::random::next() & 1 ? "brown-Bubble.png" : "blue-Bubble.png"));
    burst->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    burst->setPosition(touchPoint_);
    burst->setAutoRemoveOnFinish(true);  // a short burst: gone once its bubbles are
    addChild(burst);

    // The title is a direct child of this layer, so its bounding box and touchPoint_ use the same
    // coordinates. The check for running actions keeps a second wiggle from starting while the
    // entrance or an earlier wiggle still moves it.
    if (title_->getBoundingBox().containsPoint(touchPoint_) && title_->getNumberOfRunningActions() == 0) {
        engine::Audio::instance().playEffect(kTitleVoice);
        const engine::Vec2 step = point(20, 0);
        // The moves of -20, +40 and -20 design units cancel out and the last turn ends at 0
        // degrees, so after 2.1 s the title is back where it was.
        title_->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(0.7f, {-step.x, 0}), engine::RotateTo::create(0.7f, -5)),
            engine::Spawn::create(engine::MoveBy::create(0.7f, {2 * step.x, 0}), engine::RotateTo::create(0.7f, 7)),
            engine::Spawn::create(engine::MoveBy::create(0.7f, {-step.x, 0}), engine::RotateTo::create(0.7f, 0))));
    }
}

void HelloWorld::touchesMoved(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

void HelloWorld::touchesEnded(const std::vector<engine::Touch*>& touches) {
    recordTouch(touches);
    engine::log("POSX*%.0f,POSY*%.0f", touchPoint_.x, touchPoint_.y);
}

// The flag can outlive the chooser that set it (one opened on the level selection is gone with
// that screen), so the handle only watches: a chooser is removed only if it is still here.
void HelloWorld::keyBackClicked() {
    // While a chooser is open, the back key closes it and goes no further. One closed by its own
    // button has already cleared the flag, so the key goes to the host even though that chooser is
    // still parked in the tree.
    if (isOpenMultiLanguage) {
        if (engine::Layer* chooser = lang.get(); chooser && chooser->getParent() == this) removeChild(chooser);
        lang.reset();
        demoClass::YEVPromotion_ShowHomeScreenPopup(true);
        isOpenMultiLanguage = false;
        demoClass::YEVPromotion_ShowMoreButton();
        return;
    }
    demoClass::BackKeyToHost();
    engine::log("Back Key Click");
}
