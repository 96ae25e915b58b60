#pragma once
// The library's entry from a host: the surface, pause and resume, and the host's commands.
// Every host (desktop window, headless driver, Android over JNI) calls these on the frame thread.
#include <string>

namespace GameMain {

// The drawing surface was created with this size. The first time: the window size is set, the
// one application delegate is created and the launch runs. After that (the surface was lost and
// re-created while the library stayed loaded): textures are uploaded again on their next use
// and "event_come_to_foreground" is posted; no scene is rebuilt.
// The caller's renderer has already dropped its GL objects by then.
void surfaceCreated(int width, int height);
// The same first surface, but skipping the front screens: the launch runs, then level `level`'s
// experiment opens as if its instruction had just ended (the driver's --level).
void surfaceCreatedAtLevel(int width, int height, int level);
bool launched();
// Level `level`'s experiment replaces the running scene, opened as surfaceCreatedAtLevel opens it.
void openLevel(int level);
void enteredBackground();
void willEnterForeground();
// The host ends the run: stored settings a failed write left unsaved get one more try.
void shuttingDown();
// The host's notifications ("isAdColonyAdAvailable", "AdColonyVideoShown").
void isAdColonyAdAvailable();
void AdColonyVideoShown();

}  // namespace GameMain
