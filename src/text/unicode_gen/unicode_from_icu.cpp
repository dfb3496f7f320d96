#include "text/unicode_gen/unicode_from_icu.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace ranvelt {

std::array<KanaForm, kKanaCount> DeriveKanaFormsFromIcu() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFD/NFKD normalizer");
  std::array<KanaForm, kKanaCount> forms{};
  forms[0].letter = u' ';
  icu::UnicodeString d;
  // U+FF61-FF9F are the <narrow> forms of the full-width ones.
  for (UChar32 half = 0xFF61; half <= 0xFF9F; ++half) {
    if (u_getIntPropertyValue(half, UCHAR_DECOMPOSITION_TYPE) != U_DT_NARROW) continue;
    if (!nfkd->getRawDecomposition(half, d) || d.length() != 1) continue;
    const char16_t full = d.charAt(0);
    if (full < kKanaFirst || full > kKanaLast) continue;
    forms[full - kKanaFirst].letter = static_cast<char16_t>(half);
  }
  // The half-width marks narrow the combining marks; the spacing ones
  // (゛゜) that Japanese input produces get the same forms.
  forms[0x309B - kKanaFirst] = forms[0x3099 - kKanaFirst];
  forms[0x309C - kKanaFirst] = forms[0x309A - kKanaFirst];
  // A voiced katakana is its letter and mark, where both have half forms.
  for (UChar32 c = 0x30A0; c <= kKanaLast; ++c) {
    KanaForm& form = forms[static_cast<std::size_t>(c - kKanaFirst)];
    if (form.letter != 0 || !nfd->getRawDecomposition(c, d) || d.length() != 2) continue;
    const char16_t base = d.charAt(0);
    const char16_t mark = d.charAt(1);
    if (base < kKanaFirst || base > kKanaLast || (mark != 0x3099 && mark != 0x309A)) continue;
    const KanaForm& letter = forms[base - kKanaFirst];
    const KanaForm& sign = forms[mark - kKanaFirst];
    if (letter.letter == 0 || letter.mark != 0 || sign.letter == 0) continue;
    form = {letter.letter, sign.letter};
  }
  return forms;
}

int IcuColumnsOf(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  const auto category = u_charType(cp);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_CONTROL_CHAR) return 0;
  const auto eaw = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
  return eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ? 2 : 1;
}

std::vector<ColumnRange> DeriveColumnRangesFromIcu() {
  std::vector<ColumnRange> ranges;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const int columns = IcuColumnsOf(c);
    if (columns == 1) continue;
    if (!ranges.empty() && ranges.back().last + 1 == c && ranges.back().columns == columns) {
      ranges.back().last = c;
    } else {
      ranges.push_back({c, c, static_cast<std::uint8_t>(columns)});
    }
  }
  return ranges;
}

}  // namespace ranvelt
