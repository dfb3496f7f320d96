#include "text/unicode_tables.h"

#include <algorithm>

namespace ranvelt {

int ColumnsOf(char32_t c) {
  // Printable ASCII is nearly all a console line holds.
  if (c >= 0x20 && c < 0x7F) return 1;
  const ColumnRange* end = kColumnRanges + kColumnRangeCount;
  const ColumnRange* r =
      std::upper_bound(kColumnRanges, end, c, [](char32_t v, const ColumnRange& range) { return v < range.first; });
  if (r == kColumnRanges || c > (r - 1)->last) return 1;
  return (r - 1)->columns;
}

}  // namespace ranvelt
