/*
 * Passes commands to the host by class and method name, and squeezes the running scene vertically
 * by a shared percentage, storing the resulting ratio.
 */
#include "Classes/shell/demoClass.h"

#include <cmath>
#include <string>

#include "Classes/shell/SharedState.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostBridge.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"

using engine::HostBridge;
using engine::HostClass;
using engine::HostReturn;

void demoClass::YEVPromotion_ShowMoreButton() { HostBridge::call(HostClass::Activity, "showMore"); }

void demoClass::YEVPromotion_HideMoreButton() { HostBridge::call(HostClass::Activity, "hideMore"); }

void demoClass::YEVPromotion_ShowHomeScreenPopup(bool show) {
    // The flag travels in the method name; no argument is passed.
    HostBridge::call(HostClass::Activity, show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::BackKeyToHost() { HostBridge::call(HostClass::Activity, "getInstance"); }

void demoClass::My_LanguageCodeIs(int id) {
    HostBridge::call(HostClass::Activity, "call_multilang", std::to_string(id), HostReturn::Void);
}

void demoClass::ShowFullScreenAd() {
    // The nullopt fills the argument slot so that the return kind can follow it.
    HostBridge::call(HostClass::BaseActivity, "showInterstitialAd", std::nullopt, HostReturn::Void);
}

void demoClass::ScaleMyView_Global() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    auto& store = engine::UserDefaults::getInstance();
    bool bannerAtBottom = store.getBoolForKey(StoredKey::Ad_Gravity_Bottom);
    if (bannerAtBottom) {
        scene->setAnchorPoint({0.5f, 1.0f});  // shrink upwards: the bottom is freed
    } else {
        engine::log("Scale :e %f", double(ScalePixels));
        scene->setAnchorPoint({0.5f, 0.0f});  // shrink downwards: the top is freed
    }
    // The division in single precision, the addition in double, the result rounded to single.
    float scale = float(double(ScalePixels / 100.0f) + 0.01);
    // ScalePixels 90 gives 0.9 + 0.01 = 0.91. In the top-anchored case a negative sum loses its
    // sign: -91 gives -0.9, used as 0.9.
    if (!bannerAtBottom) scale = std::fabs(scale);
    engine::log("Scale : %f", double(scale));
    // At the target scale already: no action starts and the store stays untouched, though the
    // anchor has been set.
    if (scene->getScaleY() == scale) return;
    scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, scale));
    // The target is stored at once, while the half-second action has yet to reach it.
    store.setFloatForKey(StoredKey::Scale_Ratio, scale);
    store.flush();
    engine::log("Scale : %f", double(store.getFloatForKey(StoredKey::Scale_Ratio)));
}
