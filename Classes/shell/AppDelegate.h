#pragma once
#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // 1-10: the launch opens this level's experiment instead of the splash (0: the splash).
    void setFirstLevel(int level) { firstLevel_ = level; }

private:
    int firstLevel_ = 0;
};

// True for the ten tall-phone window sizes, compared exactly.
bool isTallPhoneSize(int width, int height);

// Level `level`'s experiment opens as the instruction popup leaves it (the state set as after
// the front screens, play time from zero), replacing the running scene if there is one.
void openLevelAsInstructionLeavesIt(int level);
