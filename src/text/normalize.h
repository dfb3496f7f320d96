// The field text functions. Each takes one text by value, edits it in place
// and returns it; positions count UTF-16 units. A text that needs no change
// comes back without any heap work. The hot paths use the forms ending in
// "In", which change the text they are given to the same result.
#pragma once

#include "platform/types.h"

namespace ranvelt {

// Removes NUL, space and ideographic space from both ends.
Text TrimField(Text text);
void TrimFieldIn(Text& text);
// Removes every CR LF pair (searching again from the start after each, so a
// pair brought together by a removal goes too), unless the text is shorter
// than 3 units.
Text RemoveLineBreaks(Text text);
void RemoveLineBreaksIn(Text& text);
// Every ASCII comma but a final one is followed by a space. After a comma the
// next unit is not examined (step of 3): "a,,b" gives "a, ,b".
Text SpaceAfterCommas(Text text);
void SpaceAfterCommasIn(Text& text);
// Every "," becomes "，".
Text WidenCommas(Text text);
void WidenCommasIn(Text& text);
// What a value in the SQL output escapes with a backslash: the backslash,
// the apostrophe and the double quote.
constexpr bool IsSqlSpecial(char32_t c) { return c == U'\\' || c == U'\'' || c == U'"'; }
// A backslash before every backslash, apostrophe and double quote.
Text EscapeSql(Text text);
void EscapeSqlIn(Text& text);
// Full-width forms to half-width forms: U+FF01-FF5E to ASCII, U+3000 to a
// space, U+FFE0-FFE6 to the signs they widen, full-width katakana and the
// Japanese punctuation with a half-width form to U+FF61-FF9F (a voiced or
// semi-voiced katakana to its letter and U+FF9E/U+FF9F, so the text grows).
// Everything else stays, curly quotes included.
Text NarrowWidth(Text text);
void NarrowWidthIn(Text& text);

}  // namespace ranvelt
