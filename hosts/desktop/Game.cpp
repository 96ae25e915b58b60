// The game behind the desktop window and the headless driver.
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GameMain.h"
#include "engine/platform/HostBridge.h"
#include "hosts/driver/Game.h"

namespace driver {

namespace {

// No host application around the desktop game: its calls are traced and recorded, the device
// language is the one the command line or the OS gave, and the back key the game leaves to the
// host (demoClass::BackKeyToHost asks for the activity) goes to the host's own handler.
class DesktopHostBridge final : public engine::RecordingHostBridge {
public:
    std::function<void()> backKeyLeftToHost;
    bool callStatic(const engine::HostCall& call) override {
        RecordingHostBridge::callStatic(call);
        if (call.cls == engine::HostClass::Activity && call.method == "getInstance" && backKeyLeftToHost)
            backKeyLeftToHost();
        return true;
    }
};

}  // namespace

GameHooks makeGame() {
    GameHooks g;
    g.launch = [](const HostEnvironment& env) {
        static DesktopHostBridge bridge;
        bridge.setLanguageCode(env.language);
        bridge.backKeyLeftToHost = env.backKeyLeftToHost;
        engine::HostBridge::install(&bridge);
        GameMain::surfaceCreatedAtLevel(env.windowWidth, env.windowHeight, env.level);
    };
    g.enteredBackground = [] { GameMain::enteredBackground(); };
    g.willEnterForeground = [] { GameMain::willEnterForeground(); };
    g.surfaceRecreated = [] { GameMain::surfaceCreated(0, 0); };
    g.scaleCommand = [](const std::string& text) { ScaleMyView(text); };
    g.shutdown = [] { GameMain::shuttingDown(); };
    g.hostNotification = [](const std::string& what) {
        if (what == "isAdColonyAdAvailable") GameMain::isAdColonyAdAvailable();
        if (what == "AdColonyVideoShown") GameMain::AdColonyVideoShown();
    };
    g.openLevel = [](int level) { GameMain::openLevel(level); };
    return g;
}

}  // namespace driver
