/*
 * Resolves a language in two steps: the host's code becomes a position in a fixed list, and that
 * position becomes the game's language index. "fr" gives 19 and then 1; "it" gives 25, which has
 * no index of its own, and then 10.
 */
#include "Classes/shell/DeviceLanguage.h"

#include <iterator>

#include "engine/platform/HostBridge.h"

namespace {

// The order is part of the data: kIndexDeviceIds and kEnglishDeviceId refer to these positions, so
// inserting a code shifts them.
constexpr const char* kDeviceLanguageCodes[] = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};
static_assert(std::size(kDeviceLanguageCodes) == 55);

constexpr int kEnglishDeviceId = 13;

// Language index -> device language id: Chinese, French, German, Spanish, Russian, Korean,
// Japanese, Dutch, Arabic, Hindi. Index 10 (English) takes every other id.
constexpr int kIndexDeviceIds[] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21};

}  // namespace

// The match is exact, so "EN" or "en-US" also ends at 13.
int deviceLanguageIdForCode(const std::string& code) {
    for (int i = 0; i < int(std::size(kDeviceLanguageCodes)); ++i)
        if (code == kDeviceLanguageCodes[i]) return i;
    return kEnglishDeviceId;
}

int getCurrentLanguageID() { return deviceLanguageIdForCode(engine::HostBridge::current().languageCode()); }

int languageIndexForDeviceId(int deviceId) {
    for (int i = 0; i < int(std::size(kIndexDeviceIds)); ++i)
        if (kIndexDeviceIds[i] == deviceId) return i;
    return 10;
}
