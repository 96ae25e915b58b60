/*
 * Turns script text into commands in one pass that stops at the first bad line. Each line loses
 * its comment and outer blanks, is split into words, finds its row in a table by the first word,
 * and has its arguments converted in a switch. Argument counts are checked against the table
 * before the switch, which is why the cases index the words without testing bounds. The result
 * holds either all the commands or an error and no commands.
 */
#include "hosts/driver/Script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace driver {
namespace {

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Strict number parsing: the whole word must be a finite number.
bool toDouble(const std::string& w, double& out) {
    const char* b = w.data();
    const char* e = b + w.size();
    // from_chars takes no leading plus, so it is stepped over here: +2.5 gives 2.5.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // The p == e test refuses trailing text such as 1.5s; isfinite is needed because from_chars
    // accepts inf and nan.
    return ec == std::errc() && p == e && std::isfinite(out);
}

// Design coordinates are floats: a finite double beyond float's range would arrive as infinity.
bool toCoordinate(const std::string& w, float& out) {
    double d;
    if (!toDouble(w, d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// No plus is stepped over here, so +1 is refused. A number too large for int is refused as well,
// through ec.
bool toInt(const std::string& w, int& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
}

// The blanks splitWords separates words by (C locale isspace): a line of only these is blank.
constexpr const char* kBlanks = " \t\n\v\f\r";

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// The counts leave out the command word itself; a maxArgs of -1 means no upper limit.
struct Shape {
    const char* name;
    Op op;
    int minArgs, maxArgs;
};

// A new command needs a row here, and a case in parseScript's switch if it takes arguments.
constexpr Shape kShapes[] = {
    {"wait", Op::Wait, 1, 1},   {"down", Op::Down, 2, 3},     {"move", Op::Move, 2, 3},
    {"up", Op::Up, 2, 3},       {"cancel", Op::Cancel, 0, 1}, {"tap", Op::Tap, 2, 2},
    {"drag", Op::Drag, 5, 5},   {"back", Op::Back, 0, 0},     {"pause", Op::Pause, 0, 0},
    {"resume", Op::Resume, 0, 0}, {"surface", Op::Surface, 0, 0}, {"scale", Op::Scale, 1, -1},
    {"host", Op::Host, 1, 1},   {"screenshot", Op::Screenshot, 1, -1}, {"dump", Op::Dump, 1, -1},
};

}  // namespace

std::string ScriptError::message() const {
    return "script line " + std::to_string(line) + ": " + reason + ": " + text;
}

ParseResult parseScript(const std::string& source) {
    ParseResult result;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string body = raw;
        // Cut before the words are split, so a # ends the line even inside a file name: dump
        // a#1.json is read as dump a.
        if (auto hash = body.find('#'); hash != std::string::npos) body.erase(hash);
        body = trim(body);
        if (body.empty()) continue;
        auto fail = [&](std::string reason) {
            // Quotes the raw line, comment included, so it can be found in the script as written.
            // The commands parsed so far are then dropped, so no caller can run half a script.
            result.error = ScriptError{lineNo, trim(raw), std::move(reason)};
            result.commands.clear();
            return result;
        };

        auto words = splitWords(body);
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (words[0] == s.name) shape = &s;
        if (!shape) return fail("unknown command");
        int argc = int(words.size()) - 1;
        if (argc < shape->minArgs) return fail("missing argument");
        if (shape->maxArgs >= 0 && argc > shape->maxArgs) return fail("too many arguments");

        Command c;
        c.op = shape->op;
        c.line = lineNo;
        auto number = [&](int i, double& out) { return toDouble(words[i], out); };
        double v[5] = {};
        switch (shape->op) {
        case Op::Wait:
            if (!number(1, v[0]) || v[0] < 0) return fail("not a number of seconds");
            c.seconds = v[0];
            break;
        case Op::Down: case Op::Move: case Op::Up: case Op::Tap:
            if (!toCoordinate(words[1], c.x1) || !toCoordinate(words[2], c.y1)) return fail("not a number");
            // With two arguments the id stays at Command's default of 0. The table allows tap no
            // third word, so this test concerns the other three.
            if (argc == 3 && (!toInt(words[3], c.id) || c.id < 0)) return fail("not a touch id");
            break;
        case Op::Cancel:
            if (argc == 1 && (!toInt(words[1], c.id) || c.id < 0)) return fail("not a touch id");
            break;
        case Op::Drag:
            if (!toCoordinate(words[1], c.x1) || !toCoordinate(words[2], c.y1) || !toCoordinate(words[3], c.x2) ||
                !toCoordinate(words[4], c.y2) || !number(5, v[4]))
                return fail("not a number");
            // Tested after the conversions so that a negative time gets its own message instead of
            // "not a number".
            if (v[4] < 0) return fail("not a number of seconds");
            c.seconds = v[4];
            break;
        case Op::Host:
            if (words[1] != "isAdColonyAdAvailable" && words[1] != "AdColonyVideoShown")
                return fail("unknown host notification");
            c.text = words[1];
            break;
        case Op::Scale: case Op::Screenshot: case Op::Dump:
            // The rest of the line as written: file names and scale texts may hold spaces.
            c.text = trim(body.substr(words[0].size()));
            break;
        // The operations left over take no arguments, so op and line are all they need.
        default:
            break;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace driver
