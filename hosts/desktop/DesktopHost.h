#pragma once
#include "hosts/driver/Game.h"
#include "hosts/driver/Options.h"

namespace desktop {

// Plays the game in a resizable SDL window with an OpenGL ES 2.0 context and real audio.
// Returns the process exit status.
int runWindow(const driver::Options& options, const driver::GameHooks& game);

}  // namespace desktop
