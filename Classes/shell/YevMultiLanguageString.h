#pragma once
#include <string>

// The text `key` of "MultiLanguage.plist" in the current language (`LanguageID`; 11 reads as
// 10). The table is read on every call. A missing key, a short array or a missing table give an
// empty text, never a failure.
std::string YevMultiLanguageString(const std::string& key);
