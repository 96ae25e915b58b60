#pragma once
// The ten levels: which experiment each opens, its text keys, its voices, how long its
// conclusion is shown and how quickly it must be done for two or three stars. The level number
// is the carousel's; the experiment classes carry their own phase numbers, which the keys and
// file names follow.
#include <string>

#include "engine/core/Scene.h"

struct LevelInfo {
    const char* experimentClass;
    const char* instructionKey;
    const char* instructionVoice;
    const char* conclusionKey;
    const char* conclusionVoice;
    float conclusionSeconds;
    float instructionSlideSeconds;  // how long the instruction board takes to slide up
    // Play time (`ViewTime`) below which the level earns three, else two stars; strict.
    float threeStarsBelow;
    float twoStarsBelow;
};

constexpr int kLevelCount = 10;

// Null outside 1-10.
const LevelInfo* levelInfo(int level);
// A new scene with the level's experiment; levels whose experiment is not built yet open a
// clearly marked stand-in. Null outside 1-10.
engine::Scene* experimentScene(int level);
// 1 to 3 stars for finishing `level` after `viewTime`. A level outside 1-10 has no thresholds
// and earns one star.
int starsForLevel(int level, float viewTime);

// The menu music after a spoken instruction or conclusion has held the music channel: restarted
// from the top when the sound is on, and the channel's volume set back (0.3, or 0 when off).
void restoreMenuMusic();

// The menu music and its volume while the sound is on.
inline constexpr const char* kMenuMusic = "MAIN SCREEN.ogg";
inline constexpr float kMenuMusicVolume = 0.3f;
// The sound switch of the main menu and the settings panel: sound_flag flipped; on, the menu
// music starts from the top at its volume and effects at full volume; off, only the music is
// silenced (effects and voices keep playing).
void toggleSound();
