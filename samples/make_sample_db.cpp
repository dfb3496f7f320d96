// ranvelt-make-sample WORDS.tsv OUT.dbf [YYYY-MM-DD]
// Writes the sample dictionary database from its word list. The date
// defaults to the one the committed sample carries, so that the same list
// always gives the same bytes.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "sample_database.h"

namespace {

bool ParseDate(std::string_view s, std::array<std::uint8_t, 3>& date) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  const auto number = [&](std::size_t at, std::size_t len, int& out) {
    const auto r = std::from_chars(s.data() + at, s.data() + at + len, out);
    return r.ec == std::errc() && r.ptr == s.data() + at + len;
  };
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return false;
  if (y < 1900 || y > 2155 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  date = {static_cast<std::uint8_t>(y - 1900), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s WORDS.tsv OUT.dbf [YYYY-MM-DD]\n", argv[0]);
    return 2;
  }
  std::array<std::uint8_t, 3> date = ranvelt::samples::kSampleDate;
  if (argc == 4 && !ParseDate(argv[3], date)) {
    std::fprintf(stderr, "%s: not a date from 1900-01-01 to 2155-12-31: %s\n", argv[0], argv[3]);
    return 2;
  }
  try {
    ranvelt::samples::WriteSampleDatabase(argv[1], argv[2], date);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
