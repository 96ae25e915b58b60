#pragma once
#include "hosts/driver/Game.h"
#include "hosts/driver/Options.h"

namespace driver {

// Runs the game headless at exactly 60 frames per game second, following the script, and
// writes the trace, screenshots and dumps. Returns the process exit status: 0 for a normal end,
// 2 (after one line on standard error) for an unreadable script or an unwritable output.
int runHeadless(const Options& options, const GameHooks& game);

}  // namespace driver
