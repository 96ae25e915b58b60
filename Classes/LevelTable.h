#pragma once
// The ten levels: which experiment each opens, its text keys, its voices and how long its
// conclusion is shown. The level number is the carousel's; the experiment classes carry their
// own phase numbers, which the keys and file names follow.
#include <string>

#include "engine/core/Scene.h"

struct LevelInfo {
    const char* experimentClass;
    const char* instructionKey;
    const char* instructionVoice;
    const char* conclusionKey;
    const char* conclusionVoice;
    float conclusionSeconds;
};

// Null outside 1-10.
const LevelInfo* levelInfo(int level);
// A new scene with the level's experiment; levels whose experiment is not built yet open a
// clearly marked stand-in. Null outside 1-10.
engine::Scene* experimentScene(int level);
