// The option rules of the window that shape ConversionOptions, shared by
// the window and the command-line converter so both give the same bytes.
#pragma once

#include <optional>

#include "engine/conversion_options.h"

namespace ranvelt {

// What selecting an encoding does to chkBOM: enabled for the three Unicode
// encodings, with the value set (off for UTF-8, on for both UTF-16 forms);
// disabled with its value kept for the others (nullopt).
bool BomEnabledForEncoding(OutputEncoding encoding);
std::optional<bool> BomValueOnEncodingSelected(OutputEncoding encoding);

// chkJapPOS is disabled exactly for TIS/Shift-JIS output of a
// Japanese-to-Thai dictionary.
bool JapPosEnabled(OutputEncoding encoding, DicType direction);

}  // namespace ranvelt
