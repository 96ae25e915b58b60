// The game behind the desktop window and the headless driver.
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GameMain.h"
#include "engine/platform/HostBridge.h"
#include "hosts/driver/Game.h"

namespace driver {

GameHooks makeGame() {
    GameHooks g;
    g.launch = [](const HostEnvironment& env) {
        // No host application around the desktop game: its calls are traced and recorded, and
        // the device language is the one the command line or the OS gave.
        static engine::RecordingHostBridge bridge;
        bridge.setLanguageCode(env.language);
        engine::HostBridge::install(&bridge);
        GameMain::surfaceCreatedAtLevel(env.windowWidth, env.windowHeight, env.level);
    };
    g.enteredBackground = [] { GameMain::enteredBackground(); };
    g.willEnterForeground = [] { GameMain::willEnterForeground(); };
    g.surfaceRecreated = [] { GameMain::surfaceCreated(0, 0); };
    g.scaleCommand = [](const std::string& text) { ScaleMyView(text); };
    g.hostNotification = [](const std::string& what) {
        if (what == "isAdColonyAdAvailable") GameMain::isAdColonyAdAvailable();
        if (what == "AdColonyVideoShown") GameMain::AdColonyVideoShown();
    };
    return g;
}

}  // namespace driver
