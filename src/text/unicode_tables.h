// Character properties the conversion and the console need, as tables
// generated from ICU when the project is built (unicode_gen/), so that a
// run reads no Unicode data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ranvelt {

// Half-width form of a character of U+3000-30FF: a letter and, for a voiced
// or semi-voiced katakana, its mark; letter 0 where it has none.
struct KanaForm {
  char16_t letter = 0;
  char16_t mark = 0;
};
inline constexpr char16_t kKanaFirst = 0x3000;
inline constexpr char16_t kKanaLast = 0x30FF;
inline constexpr std::size_t kKanaCount = kKanaLast - kKanaFirst + 1;
// Defined in the generated source.
extern const KanaForm kKanaForms[kKanaCount];

// A run of code points that a terminal gives 0 or 2 columns; all others take
// one. Sorted, not overlapping, neighbours of equal width merged.
struct ColumnRange {
  char32_t first;
  char32_t last;
  std::uint8_t columns;
};
extern const ColumnRange kColumnRanges[];
extern const std::size_t kColumnRangeCount;

// 0 for non-spacing and enclosing marks and controls, 2 for East Asian wide
// and full-width characters, otherwise 1.
int ColumnsOf(char32_t c);

}  // namespace ranvelt
