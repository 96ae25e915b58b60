#pragma once
#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// True for the ten tall-phone window sizes, compared exactly.
bool isTallPhoneSize(int width, int height);
