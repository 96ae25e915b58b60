#pragma once
// The driver's input script: one command a line, '#' comments, blank lines skipped. Parsing is
// separate from running so that a bad line is reported before anything runs.
#include <optional>
#include <string>
#include <vector>

namespace driver {

enum class Op { Wait, Down, Move, Up, Cancel, Tap, Drag, Back, Pause, Resume, Surface, Scale, Host, Screenshot, Dump };

struct Command {
    Op op = Op::Wait;
    int line = 0;                  // 1-based line in the script
    double seconds = 0;            // wait, drag
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // design coordinates
    int id = 0;                    // touch id
    std::string text;              // scale text, host notification, output file
};

struct ScriptError {
    int line;
    std::string text;     // the line as written
    std::string reason;
    // "script line N: REASON: TEXT"
    std::string message() const;
};

struct ParseResult {
    std::vector<Command> commands;
    std::optional<ScriptError> error;
};

ParseResult parseScript(const std::string& source);

}  // namespace driver
