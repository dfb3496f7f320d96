// Part-of-speech normalization: the field as typed to English abbreviations
// ("n., vt.") and those to Japanese names ("【名】【他動】").
#pragma once

#include <array>

#include "platform/types.h"

namespace ranvelt {

// One row of the replacement passes: where searchText is found, removeCount
// units (not always its length) give way to replacement.
struct HinshiReplacement {
  Text searchText;
  int removeCount;
  Text replacement;
};

// The nine rows in the order they are tried. The Thai search texts are the
// code page 932 readings of their TIS-620 bytes, as the reader decodes them.
const std::array<HinshiReplacement, 9>& hinshiReplacements();
// " n pro vt vi aux adj adv pre con interj pref " (45 units).
extern const char16_t* const hinshiAbbreviations;
// The Japanese names, each starting where its abbreviation starts in
// hinshiAbbreviations and running to the next space (43 units).
extern const char16_t* const hinshiJapaneseNames;

// The trimmed field without line breaks to "n., vt." (empty when nothing is
// recognised).
Text ParseHinshi(Text field);
// A result of ParseHinshi to "【名】【他動】"; the empty list gives the empty
// text.
Text HinshiToJapanese(Text list);

}  // namespace ranvelt
