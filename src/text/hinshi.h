// Part-of-speech normalization: the field as typed to English abbreviations
// ("n., vt.") and those to Japanese names ("【名】【他動】").
#pragma once

#include <array>

#include "platform/types.h"

namespace ranvelt {

struct HinshiReplacement {
  Text searchText;
  int removeCount;
  Text replacement;
};

const std::array<HinshiReplacement, 9>& hinshiReplacements();
extern const char16_t* const hinshiAbbreviations;
extern const char16_t* const hinshiJapaneseNames;

Text ParseHinshi(Text field);
Text HinshiToJapanese(Text list);

}  // namespace ranvelt
