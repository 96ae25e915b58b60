#pragma once
// Device language codes -> device language ids -> the game's language index.
#include <string>

// Position of `code` in the fixed list of 55 device language codes; 13 ("en") when absent.
int deviceLanguageIdForCode(const std::string& code);
// Asks the host for its language code each time.
int getCurrentLanguageID();
// The game's language index 0-10 for a device language id (10, English, for every other id).
int languageIndexForDeviceId(int deviceId);
