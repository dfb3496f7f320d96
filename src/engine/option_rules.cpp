/*
 * Answers depend only on the arguments and no state is kept. OptionState spells out the same rules
 * in its own code, so a change here needs its counterpart there.
 */
#include "engine/option_rules.h"

namespace ranvelt {

bool BomEnabledForEncoding(OutputEncoding encoding) {
  return encoding == OutputEncoding::Utf8 || encoding == OutputEncoding::Utf16 ||
         encoding == OutputEncoding::Utf16BigEndian;
}

std::optional<bool> BomValueOnEncodingSelected(OutputEncoding encoding) {
  if (!BomEnabledForEncoding(encoding)) return std::nullopt;
  return encoding != OutputEncoding::Utf8;
}

bool JapPosEnabled(OutputEncoding encoding, DicType direction) {
  return !(encoding == OutputEncoding::TisShiftJis && direction == DicType::JapaneseToThai);
}

}  // namespace ranvelt
