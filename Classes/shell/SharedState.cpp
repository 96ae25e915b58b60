/*
 * Defines the variables that scenes share, their reset, and the reading of the stored language
 * choice, which touches none of them.
 */
#include "Classes/shell/SharedState.h"

#include "engine/storage/UserDefaults.h"

int Running_View = 0;
float ViewTime = 0.0f;
int sound_flag = 1;
int LanguageID = 13;
bool isIphone5 = false;
int I5_Height = 0;
bool isPopupSettingPanel = false;
bool isOpenConlusion = false;
int Which_Phase = 0;
bool isOpenMultiLanguage = false;
engine::WeakRef<engine::Layer> lang;
engine::WeakRef<engine::Layer> Multi_Lang_Level;
int RemainingMinigameToPlay = 0;
float ScalePixels = 100.0f;

// Repeats the initial values above by hand, so a new variable needs a line here too. Resetting the
// weak references does not destroy the layers they watch.
void resetSharedStateForTests() {
    Running_View = 0;
    ViewTime = 0.0f;
    sound_flag = 1;
    LanguageID = 13;
    isIphone5 = false;
    I5_Height = 0;
    isPopupSettingPanel = false;
    isOpenConlusion = false;
    Which_Phase = 0;
    isOpenMultiLanguage = false;
    lang.reset();
    Multi_Lang_Level.reset();
    RemainingMinigameToPlay = 0;
    ScalePixels = 100.0f;
}

std::optional<int> storedLanguageChoice() {
    auto& store = engine::UserDefaults::getInstance();
    // Without the flag, a stored index is ignored.
    if (!store.getBoolForKey(StoredKey::IsLocalAppLanguage)) return std::nullopt;
    std::optional<int> index = store.findInteger(StoredKey::MyMultiLanguageID);
    if (!index || *index < 0 || *index > 10) return std::nullopt;
    return index;
}
