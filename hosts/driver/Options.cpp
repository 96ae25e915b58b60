/*
 * Turns the command-line words into an Options value, or an error message for the first word that
 * does not fit. Words are read left to right; each known option either sets a flag or takes the
 * next word as its value, which small strict parsers check before it is stored. Limits are checked
 * here so that the run can use the values as they come. Rules that span several options wait until
 * all the words are read, so option order does not matter to them.
 */
#include "hosts/driver/Options.h"

#include <charconv>
#include <cmath>

namespace driver {
namespace {

constexpr int kMaxMonkeyEvents = 10'000'000;
constexpr int kMaxDrawEvery = 3600;  // a minute of frames

// The whole string must be a number: "2.5" passes, while "2.5s" stops before the end and is
// refused. from_chars also reads "inf" and "nan", hence the isfinite test. `out` may already be
// changed when this returns false.
bool parseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// T sets the range: with unsigned, "-1" is refused rather than wrapped, and a number too large for
// T is an error.
template <class T>
bool parseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first 'x', so "1024x768x2" fails because "768x2" is not a whole number. The range
// tests come last, as w and h are only known once both halves have parsed.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

// "SECONDS:FILE"; the file may itself contain ':'.
bool parseTimed(const std::string& s, TimedFile& out) {
    // "1.5:a:b.png" gives 1.5 and "a:b.png"; "2:" is refused for its empty path. The comma
    // expression stores the path only after the time has passed, and yields true.
    auto colon = s.find(':');
    if (colon == std::string::npos || colon + 1 >= s.size()) return false;
    return parseDouble(s.substr(0, colon), out.seconds) && out.seconds >= 0 && (out.path = s.substr(colon + 1), true);
}

}  // namespace

const char* usage() {
    return "usage: balloonlab [--headless] [--window WxH] [--fullscreen] [--lang CODE] [--config-dir DIR]\n"
           "                  [--assets DIR] [--level N] [--seed N] [--script FILE|-] [--trace FILE]\n"
           "                  [--until SECONDS] [--screenshot SECONDS:FILE]... [--dump SECONDS:FILE]...\n"
           "                  [--monkey EVENTS [--monkey-stay]] [--draw-every N] [--time-first-frame] [--verbose]\n"
           "\n"
           "  --lang CODE     the device language the game is told (zh fr de es ru ko ja nl ar hi en).\n"
           "                  A language chosen in the game's own chooser is stored and outlasts --lang,\n"
           "                  as on a phone; with a fresh --config-dir, --lang decides.\n"
           "  --fullscreen    the window covers the desktop (window only).\n"
           "  --trace FILE    the events of the run as JSON lines, engine debug lines included.\n"
           "  --verbose       engine debug lines on standard error too (otherwise only in the trace).\n"
           "  --draw-every N  headless: also fill the pixels of one frame in N (1: every frame, as a\n"
           "                  window does); without it only the frames a screenshot reads are filled.\n"
           "  --time-first-frame  headless: once the first frame is drawn and finished, print\n"
           "                  \"first frame done: SECONDS\" on standard error (the system's steady clock).\n"
           "  Window: Escape or Backspace is the phone's back key; on the main menu it quits.\n"
           "  The full contract: docs/driver.md.\n";
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    Options& o = r.options;
    // Returns a copy of `r`, so the result also holds the options read before the error.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop does not read it again as an option. `a` still
        // refers to the option's own word. A value may start with '-', which lets "--script -"
        // through.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word later still gives an error.
            o.help = true;
        } else if (a == "--window") {
            if (!value(v) || !parseSize(v, o.windowWidth, o.windowHeight))
                return fail("--window needs WIDTHxHEIGHT, e.g. 1024x768");
        } else if (a == "--lang") {
            if (!value(v) || v.size() < 2 || v.size() > 3) return fail("--lang needs a two-letter language code");
            o.lang = v;
        } else if (a == "--config-dir") {
            if (!value(v) || v.empty()) return fail("--config-dir needs a directory");
            o.configDir = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return fail("--assets needs a directory");
            o.assets = v;
        } else if (a == "--level") {
            // Starts at 1 because the headless run hands the game 0 when no level was given.
            int n = 0;
            if (!value(v) || !parseInt(v, n) || n < 1 || n > 10) return fail("--level needs a level number from 1 to 10");
            o.level = n;
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v) || !parseInt(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file (or - for standard input)");
            o.script = v;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs a file");
            o.trace = v;
        } else if (a == "--until") {
            double s = 0;
            if (!value(v) || !parseDouble(v, s) || s < 0) return fail("--until needs a number of seconds");
            o.until = s;
        } else if (a == "--monkey") {
            // 0 is allowed and still counts as a monkey run: it ends in the first frame and the
            // script follows.
            int n = 0;
            if (!value(v) || !parseInt(v, n) || n < 0 || n > kMaxMonkeyEvents)
                return fail("--monkey needs a number of events from 0 to " + std::to_string(kMaxMonkeyEvents));
            o.monkey = n;
        } else if (a == "--draw-every") {
            int n = 0;
            if (!value(v) || !parseInt(v, n) || n < 1 || n > kMaxDrawEvery)
                return fail("--draw-every needs a number of frames from 1 to " + std::to_string(kMaxDrawEvery));
            o.drawEvery = n;
        } else if (a == "--monkey-stay") {
            o.monkeyStays = true;
        } else if (a == "--time-first-frame") {
            o.timeFirstFrame = true;
        } else if (a == "--screenshot" || a == "--dump") {
            TimedFile t;
            // These two add up when repeated, whereas for the other options with a value the last
            // one wins.
            if (!value(v) || !parseTimed(v, t)) return fail(a + " needs SECONDS:FILE");
            (a == "--dump" ? o.dumps : o.screenshots).push_back(t);
        } else {
            return fail("unknown option " + a);
        }
    }
    // The headless run dereferences `level` when it reopens the monkey's level, and relies on this
    // check for it to be set.
    if (o.monkeyStays && (!o.monkey || !o.level || !o.headless))
        return fail("--monkey-stay needs --headless, --monkey and --level");
    return r;
}

}  // namespace driver
