/*
 * Parses the command line, then plays the game headless or in a window, and that run's result
 * becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/trace/Log.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/driver/Game.h"
#include "hosts/driver/Headless.h"
#include "hosts/driver/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = driver::parseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "balloonlab: %s\n%s", parsed.error->c_str(), driver::usage());
        return 2;
    }
    // Tested after the error, so a bad command line exits with 2 even if it also asks for help.
    if (parsed.options.help) {
        std::fputs(driver::usage(), stdout);
        return 0;
    }
    // Debug lines always reach the trace; the console only when asked for.
    engine::setLogToStderr(parsed.options.verbose);
    // The window keeps references to these hooks and the options, so both must outlive the run.
    driver::GameHooks game = driver::makeGame();
    if (parsed.options.headless) return driver::runHeadless(parsed.options, game);
    return desktop::runWindow(parsed.options, game);
}
