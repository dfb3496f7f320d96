// Types shared by every part of the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ranvelt {

// Japanese, English and part-of-speech text: UTF-16 code units. Positions in
// the text functions count these units.
using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-8 <-> UTF-16 for the console, file names and tests. Invalid input
// becomes U+FFFD.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);
// ToUtf8 appended to out, for texts converted one after another.
void AppendUtf8(std::string& out, TextView text);

}  // namespace ranvelt
