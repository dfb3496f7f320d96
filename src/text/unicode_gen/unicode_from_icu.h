// The Unicode tables worked out through ICU's character data: what the
// build writes into the generated source, and what the tests hold the
// generated tables to.
#pragma once

#include <array>
#include <vector>

#include "text/unicode_tables.h"

namespace ranvelt {

// From the <narrow> decompositions of U+FF61-FF9F and the canonical ones of
// the voiced katakana. Throws std::runtime_error without ICU's normalizers.
std::array<KanaForm, kKanaCount> DeriveKanaFormsFromIcu();

// The column count of one code point by ICU's general category and East
// Asian width, the rule that ColumnsOf follows.
int IcuColumnsOf(char32_t c);
// IcuColumnsOf over 0..10FFFF as ranges of the code points not 1 wide.
std::vector<ColumnRange> DeriveColumnRangesFromIcu();

}  // namespace ranvelt
