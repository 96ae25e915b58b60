#pragma once
// What a host (desktop window, headless driver, Android bridge) needs from the game: the entry
// points the platform calls. Hosts own devices and the frame loop; the game owns everything else.
#include <functional>
#include <string>

namespace driver {

struct HostEnvironment {
    std::string language = "en";  // two-letter device language code the host reports
    int windowWidth = 1024;
    int windowHeight = 768;
    // --level N: skip the front screens and start level N's experiment (0: normal launch).
    int level = 0;
    // The game leaves a back key to the host (on the main menu, where an Android app would be
    // left): the desktop window closes. Empty: nothing happens (headless runs go on).
    std::function<void()> backKeyLeftToHost;
};

struct GameHooks {
    // First surface: create the application delegate and run the launch sequence.
    std::function<void(const HostEnvironment&)> launch;
    std::function<void()> enteredBackground;
    std::function<void()> willEnterForeground;
    // The surface was re-created: the renderer has forgotten its GL objects already.
    std::function<void()> surfaceRecreated;
    // The host's view-scale command, with its text.
    std::function<void(const std::string&)> scaleCommand;
    // "isAdColonyAdAvailable" or "AdColonyVideoShown".
    std::function<void(const std::string&)> hostNotification;
    // The host is ending the run normally (the window closed, the script ended).
    std::function<void()> shutdown;
    // Opens level N's experiment as --level does at launch, over whatever runs now (the
    // driver's --monkey-stay).
    std::function<void(int)> openLevel;
};

// The game this executable runs. Defined by the game layer when it is linked in, otherwise by
// the stand-in scene of the driver.
GameHooks makeGame();

}  // namespace driver
