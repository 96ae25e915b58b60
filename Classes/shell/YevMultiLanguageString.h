#pragma once
#include <string>

#include "engine/render/TextRenderer.h"

// The text `key` of "MultiLanguage.plist" in the current language (`LanguageID`; 11 reads as
// 10). The table is read on every call. A missing key, a short array or a missing table give an
// empty text, never a failure.
std::string YevMultiLanguageString(const std::string& key);

// The two-letter code of the current language ("zh" ... "hi", "en"; the text table's column
// order), "en" for anything that is not a language index yet. Spoken lines are played from
// "voices/<code>/" (the audio engine asks this at every play).
const char* languageCode();
// The text table's column of the current language: `LanguageID`, with 11 read as 10; -1 when it
// is no language index.
int languageColumn();

// Whether the current language reads from the right (Arabic).
bool isRightToLeftLanguage();
// How the game sets lines of text in the current language: from the side it is read from, so
// flush right in Arabic and flush left in every other language.
engine::TextAlignment lineAlignment();
