#pragma once
// The experiment scenes that exist, by level number (the level table says which class each
// level opens). Null for a level whose experiment is not built yet, or outside 1-10.
#include "engine/core/Scene.h"

engine::Scene* experimentSceneForLevel(int level);
