#include "Classes/shell/YevMultiLanguageString.h"

#include "Classes/shell/SharedState.h"
#include "engine/storage/Plist.h"

namespace {
constexpr int kArabic = 8;
}

std::string YevMultiLanguageString(const std::string& key) {
    engine::PlistValue table = engine::Plist::readFile("MultiLanguage.plist");
    int index = LanguageID == 11 ? 10 : LanguageID;
    if (index < 0) return {};
    return table[key].at(std::size_t(index)).asString();
}

bool isRightToLeftLanguage() { return LanguageID == kArabic; }

engine::TextAlignment lineAlignment() {
    return isRightToLeftLanguage() ? engine::TextAlignment::Right : engine::TextAlignment::Left;
}
