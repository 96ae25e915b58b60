/*
 * Passes the host's calls on to a single application delegate, created by the first surface. Until
 * it exists, openLevel and the pause and resume calls do nothing, while the shutdown and advert
 * calls work on the stored settings without it.
 */
#include "Classes/shell/GameMain.h"

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/storage/UserDefaults.h"
#include "engine/platform/HostBridge.h"

namespace GameMain {
namespace {
// Created once, never destroyed while the library is loaded.
AppDelegate* g_delegate = nullptr;
}  // namespace

void surfaceCreated(int width, int height) { surfaceCreatedAtLevel(width, height, 0); }

void surfaceCreatedAtLevel(int width, int height, int level) {
    auto& director = engine::Director::getInstance();
    // An existing delegate means the surface was re-created; the new width, height and level are
    // ignored.
    if (g_delegate) {
        // GL state is the renderer's to rebuild (the host told it); every texture keeps its
        // pixels and is uploaded again when next drawn.
        engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground");
        return;
    }
    // The size has to be set before run, because the launch compares it with the tall-phone sizes.
    director.setWindowSize(width, height);
    g_delegate = new AppDelegate();
    // Also needed before run, where the launch reads it; 0 or any number outside 1-10 leads to the
    // splash.
    g_delegate->setFirstLevel(level);
    g_delegate->run();
}

bool launched() { return g_delegate != nullptr; }

void openLevel(int level) {
    if (g_delegate) openLevelAsInstructionLeavesIt(level);
}

void enteredBackground() {
    if (g_delegate) g_delegate->applicationDidEnterBackground();
}

void willEnterForeground() {
    if (g_delegate) g_delegate->applicationWillEnterForeground();
}

void shuttingDown() { engine::UserDefaults::getInstance().flushPending(); }

void isAdColonyAdAvailable() {
    engine::HostBridge::messageBox("AdColony ad Available", "AdColony ad Available");
    auto& store = engine::UserDefaults::getInstance();
    // Stays true until AdColonyVideoShown clears it, and is flushed at once so the value outlasts
    // the process.
    store.setBoolForKey(StoredKey::isAdColonyAdAvailable, true);
    store.flush();
}

void AdColonyVideoShown() {
    engine::HostBridge::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey(StoredKey::isAdColonyAdAvailable, false);
    store.flush();
}

}  // namespace GameMain
