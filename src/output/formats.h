// What the writers need of a run's choices: the layout of the file and its
// encoding. Numbered in the order the faces list them.
#pragma once

namespace ranvelt {

// A value outside 0-3 is possible from a caller and is handled by the run
// (no entries are written).
enum class OutputFormat : int { PdicText = 0, Csv = 1, Tsv = 2, Sql = 3 };

enum class OutputEncoding : int {
  TisShiftJis = 0,
  Utf8 = 1,
  Utf16 = 2,
  Utf16BigEndian = 3,
  ThaiFont = 4,
};

}  // namespace ranvelt
