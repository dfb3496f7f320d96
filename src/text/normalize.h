// The field text functions. Each takes one text and returns a new one;
// positions count UTF-16 units.
#pragma once

#include "platform/types.h"

namespace ranvelt {

// Removes NUL, space and ideographic space from both ends.
Text TrimField(Text text);
// Removes every CR LF pair (searching again from the start after each),
// unless the text is shorter than 3 units.
Text RemoveLineBreaks(Text text);
// Every ASCII comma but a final one is followed by a space (step of 3).
Text SpaceAfterCommas(Text text);
// Every "," becomes "，".
Text WidenCommas(Text text);
// A backslash before every backslash, apostrophe and double quote.
Text EscapeSql(Text text);
// Full-width forms to half-width forms.
Text NarrowWidth(Text text);

}  // namespace ranvelt
