#pragma once
// The process-wide game state: what one scene tells the next. Scenes pass nothing else to each
// other. None of it is saved; the stored settings below are the only memory across launches.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/nodes/Layer.h"

// --- process-wide variables (initial values as at library load) ---------------------------------
extern int Running_View;          // level being played, 1-10; 0 = none
extern float ViewTime;            // play time of the current level, 0.005 per 1/60 s
extern int sound_flag;            // 1 = background music on, 0 = off
extern int LanguageID;            // language index 0-10 once the main menu is built (13 at load)
extern bool isIphone5;            // tall-phone screen profile
extern int I5_Height;             // edge inset in window pixels: 44 on tall phones, else 0
extern bool isPopupSettingPanel;  // an experiment's settings popup is open
extern bool isOpenConlusion;      // the instruction popup has started for this level choice
extern int Which_Phase;           // front screen built last: 1 main menu, 2 level selection
extern bool isOpenMultiLanguage;  // a language chooser is open over a front screen
// The language choosers opened from the main menu and from the level selection. The scene graph
// owns them; these only watch, and read as empty once the chooser is gone.
extern engine::WeakRef<engine::Layer> lang;
extern engine::WeakRef<engine::Layer> Multi_Lang_Level;
extern int RemainingMinigameToPlay;  // mini-game counter shown on the main menu
extern float ScalePixels;            // the host's vertical view scale in percent, plus one

// --- stored settings (keys of the user-default store) -----------------------------------------
namespace StoredKey {
constexpr const char* IsLocalAppLanguage = "IsLocalAppLanguage";      // bool: the child chose a language
constexpr const char* MyMultiLanguageID = "MyMultiLanguageID";        // int: the chosen language index
constexpr const char* Scale_Ratio = "Scale_Ratio";                    // float: last vertical scale applied
constexpr const char* Ad_Gravity_Bottom = "Ad_Gravity_Bottom";        // bool: host banner at the bottom
constexpr const char* RemainingMinigameToPlay = "RemainingMinigameToPlay";  // int: mini-game counter
constexpr const char* RemainingMiniGameToPlayFormat = "RemainingMiniGameToPlay_%d";  // int, n = 1-6
constexpr int kMiniGameCount = 6;
constexpr const char* isAdColonyAdAvailable = "isAdColonyAdAvailable";  // bool: host has a video ad
constexpr const char* CaptionsOn = "CaptionsOn";  // bool: captions of spoken lines shown (absent: on)
}  // namespace StoredKey

// The language index the child chose, as stored; empty when there is none to follow, and the
// device language decides. The chooser stores the flag and the index with a flush after each, so
// a process killed between the two leaves the flag without an index: that choice never
// completed. The store is outside input too (the host sees it): an index that is no language
// 0-10 is no choice either, and stays stored as it is.
std::optional<int> storedLanguageChoice();

// Puts every variable back to its load-time value. The game never does this (the state lives
// as long as the library); tests use it to start each case as a fresh load would.
void resetSharedStateForTests();
