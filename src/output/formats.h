// What the writers need of a run's choices: the layout of the file and its
// encoding. Numbered in the order the faces list them.
#pragma once

namespace ranvelt {

// The first four are text layouts in any encoding; StarDict, Sqlite and
// Yomitan are UTF-8 by definition. Any other value is possible from a caller and is
// handled by the run (no entries are written).
enum class OutputFormat : int { PdicText = 0, Csv = 1, Tsv = 2, Sql = 3, StarDict = 4, Sqlite = 5, Yomitan = 6 };

// The formats whose text is always UTF-8, with no byte order mark.
constexpr bool IsUtf8OnlyFormat(OutputFormat f) {
  return f == OutputFormat::StarDict || f == OutputFormat::Sqlite || f == OutputFormat::Yomitan;
}

enum class OutputEncoding : int {
  TisShiftJis = 0,
  Utf8 = 1,
  Utf16 = 2,
  Utf16BigEndian = 3,
  ThaiFont = 4,
};

}  // namespace ranvelt
