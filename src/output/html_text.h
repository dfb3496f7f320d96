// Text for HTML articles (StarDict, and any format that shows HTML).
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace ranvelt {

// The text with &, <, > and " written as HTML entities.
std::string EscapeHtml(std::string_view text);
void AppendEscapedHtml(std::string& out, std::string_view text);

// The text escaped so, in UTF-8, without the NULs that readers take for its
// end.
void AppendHtml(std::string& out, TextView text);

}  // namespace ranvelt
