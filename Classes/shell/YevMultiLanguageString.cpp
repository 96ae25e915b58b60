/*
 * Turns the shared LanguageID into a table column, a voice code, a translated text and a text
 * alignment. Nothing is cached, so a changed id takes effect at the next call.
 */
#include "Classes/shell/YevMultiLanguageString.h"

#include "Classes/shell/SharedState.h"
#include "engine/storage/Plist.h"

namespace {
constexpr int kArabic = 8;
// Indexed by language id, so "ar" must stay at position 8 to agree with kArabic.
constexpr const char* kCodes[] = {"zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en"};
constexpr int kColumns = int(sizeof kCodes / sizeof kCodes[0]);
}  // namespace

int languageColumn() {
    int index = LanguageID == 11 ? 10 : LanguageID;
    return index >= 0 && index < kColumns ? index : -1;
}

const char* languageCode() {
    int column = languageColumn();
    return column < 0 ? "en" : kCodes[column];
}

std::string YevMultiLanguageString(const std::string& key) {
    engine::PlistValue table = engine::Plist::readFile("MultiLanguage.plist");
    int index = LanguageID == 11 ? 10 : LanguageID;
    // Without this a negative id would wrap to a huge std::size_t.
    if (index < 0) return {};
    return table[key].at(std::size_t(index)).asString();
}

bool isRightToLeftLanguage() { return LanguageID == kArabic; }

engine::TextAlignment lineAlignment() {
    return isRightToLeftLanguage() ? engine::TextAlignment::Right : engine::TextAlignment::Left;
}
