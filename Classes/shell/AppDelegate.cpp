#include "Classes/shell/AppDelegate.h"

#include <iterator>

#include "Classes/shell/DeviceLanguage.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/shell/SharedState.h"
#include "Classes/screens/SplashScreen.h"
#include "Classes/shell/demoClass.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/storage/UserDefaults.h"

#ifndef BL_ANALYTICS_TRACKING_ID
#define BL_ANALYTICS_TRACKING_ID "UA-00000000-1"
#endif

namespace {

struct WindowSize {
    int w, h;
};
constexpr WindowSize kTallPhoneSizes[] = {
    {320, 568}, {640, 1136}, {750, 1334}, {960, 1704}, {1242, 2208},   // portrait
    {568, 320}, {1136, 640}, {1334, 750}, {1704, 960}, {2208, 1242},   // landscape
};

}  // namespace

bool isTallPhoneSize(int width, int height) {
    for (const WindowSize& s : kTallPhoneSizes)
        if (s.w == width && s.h == height) return true;
    return false;
}

void openLevelAsInstructionLeavesIt(int level) {
    if (!levelInfo(level)) return;
    // The language settled as the front screens settle it, the level chosen, the conclusion mode
    // set, play time from zero, the menu music back; then the experiment is built in that state.
    LanguageID = storedLanguageChoice().value_or(languageIndexForDeviceId(getCurrentLanguageID()));
    Running_View = level;
    isOpenConlusion = true;
    ViewTime = 0;
    restoreMenuMusic();
    demoClass::YEVPromotion_HideMoreButton();
    engine::Director::getInstance().runWithScene(experimentScene(level));
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::getInstance();
    auto& store = engine::UserDefaults::getInstance();

    GoogleAnalytics::setTrackerWithTrackingId(BL_ANALYTICS_TRACKING_ID);
    // Spoken lines in the child's language, whichever screen settles it.
    engine::AudioEngine::setLanguageSource(&languageCode);

    // The design resolution is the window itself: one design unit is one window pixel, and
    // layout goes through the 1024 x 768 canvas (DesignCanvas.h).

    if (std::optional<int> chosen = storedLanguageChoice()) {
        LanguageID = *chosen;
        demoClass::My_LanguageCodeIs(LanguageID);
        demoClass::My_LanguageCodeIs(LanguageID);
    } else {
        LanguageID = getCurrentLanguageID();
        demoClass::My_LanguageCodeIs(LanguageID);
    }

    engine::Size win = director.getWinSize();
    if (isTallPhoneSize(int(win.width), int(win.height))) isIphone5 = true;

    store.setFloatForKey(StoredKey::Scale_Ratio, 1.0f);
    store.flush();
    store.setBoolForKey(StoredKey::Ad_Gravity_Bottom, true);
    store.flush();

    if (levelInfo(firstLevel_)) {
        openLevelAsInstructionLeavesIt(firstLevel_);
    } else {
        director.runWithScene(SplashScreen::scene());
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    engine::Audio::instance().pauseBackgroundMusic();
    engine::Audio::instance().pauseAllEffects();
    // The app may be killed in the background: a write that failed earlier gets its chance now.
    engine::UserDefaults::getInstance().flushPending();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    engine::Audio::instance().resumeBackgroundMusic();
    engine::Audio::instance().resumeAllEffects();
}
