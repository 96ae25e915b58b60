#pragma once
// The executable's command line (the driver's contract; options are only ever added).
#include <optional>
#include <string>
#include <vector>

namespace driver {

struct TimedFile {
    double seconds;
    std::string path;
};

struct Options {
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 1024;
    int windowHeight = 768;
    std::optional<std::string> lang;       // two-letter device language code
    std::optional<std::string> configDir;
    std::optional<std::string> assets;
    std::optional<int> level;              // 1-10: skip the front screens
    std::optional<unsigned> seed;
    std::optional<std::string> script;     // "-" = standard input
    std::optional<std::string> trace;
    std::optional<double> until;
    std::optional<int> monkey;             // random input events before the script
    bool monkeyStays = false;              // the monkey goes back into --level whenever it has left it
    bool timeFirstFrame = false;           // headless: print the steady clock when the first frame is done
    int drawEvery = 0;                     // headless: also fill one frame in this many (0: only those screenshots read)
    std::vector<TimedFile> screenshots;
    std::vector<TimedFile> dumps;
    bool verbose = false;                  // engine debug lines on standard error too
    bool help = false;
};

struct OptionsResult {
    Options options;
    std::optional<std::string> error;  // one line, for standard error; exit status 2
};

OptionsResult parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace driver
