// The sample database: words.tsv (UTF-8; columns thai, japanese, english,
// hinshi, deleted; one header line) turned into a dictionary database.
// Shared by ranvelt-make-sample and the test that keeps THAIDIC.dbf in step
// with the word list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/dbf.h"
#include "text/cp932.h"
#include "platform/types.h"
#include "support/dbf_builder.h"

namespace ranvelt::samples {

// The last-update date written into the sample: year - 1900, month, day.
inline constexpr std::array<std::uint8_t, 3> kSampleDate{126, 12, 22};  // 2026-12-22

struct SampleWord {
  Text thai, japanese, english, hinshi;
  bool deleted = false;
};

namespace detail {

inline bool IsThaiLetter(char16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

[[noreturn]] inline void Fail(int line, const std::string& what) {
  throw std::runtime_error("words.tsv line " + std::to_string(line) + ": " + what);
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

// Japanese and English text as code page 932 bytes; refuses what the code
// page would turn into "?" and what does not fit the field.
inline std::vector<std::uint8_t> Cp932Field(const Text& text, std::size_t width, int line, const char* column) {
  std::vector<std::uint8_t> bytes = testing::Cp932Bytes(text);
  if (DecodeCp932(bytes) != text) Fail(line, std::string(column) + ": not representable in code page 932");
  if (bytes.size() > width)
    Fail(line, std::string(column) + ": " + std::to_string(bytes.size()) + " bytes, the field holds " +
                   std::to_string(width));
  return bytes;
}

// Thai letters and ASCII as TIS-620.
inline std::vector<std::uint8_t> Tis620Field(const Text& text, std::size_t width, int line, const char* column) {
  for (char16_t c : text)
    if (c >= 0x80 && !IsThaiLetter(c)) Fail(line, std::string(column) + ": neither Thai nor ASCII");
  std::vector<std::uint8_t> bytes = testing::Tis620(text);
  if (bytes.size() > width)
    Fail(line, std::string(column) + ": " + std::to_string(bytes.size()) + " bytes, the field holds " +
                   std::to_string(width));
  return bytes;
}

}  // namespace detail

// Reads the word list. Throws std::runtime_error naming the line at fault.
inline std::vector<SampleWord> ParseWords(std::istream& in) {
  std::vector<SampleWord> words;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line.rfind("thai\tjapanese\tenglish\thinshi", 0) != 0) detail::Fail(number, "header line expected");
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> cells = detail::SplitTabs(line);
    if (cells.size() == 4) cells.emplace_back();
    if (cells.size() != 5) detail::Fail(number, "4 or 5 columns expected, found " + std::to_string(cells.size()));
    if (cells[0].empty()) detail::Fail(number, "no Thai word");
    if (cells[4] != "" && cells[4] != "*") detail::Fail(number, "deleted: \"*\" or empty expected");
    words.push_back({FromUtf8(cells[0]), FromUtf8(cells[1]), FromUtf8(cells[2]), FromUtf8(cells[3]), cells[4] == "*"});
  }
  return words;
}

// The records of the words: a Thai part of speech is kept in TIS-620, as
// the dictionary's compiler typed it, an English one in code page 932.
inline std::vector<testing::RecordSpec> SampleRecords(const std::vector<SampleWord>& words) {
  std::vector<testing::RecordSpec> records;
  int line = 1;
  for (const SampleWord& w : words) {
    ++line;
    testing::RecordSpec r;
    for (char16_t c : w.thai)
      if (!detail::IsThaiLetter(c)) detail::Fail(line, "thai: not a Thai letter");
    r.thai = detail::Tis620Field(w.thai, kThaiSize, line, "thai");
    r.japanese = detail::Cp932Field(w.japanese, kJapaneseSize, line, "japanese");
    r.english = detail::Cp932Field(w.english, kEnglishSize, line, "english");
    bool thaiHinshi = false;
    for (char16_t c : w.hinshi) thaiHinshi = thaiHinshi || detail::IsThaiLetter(c);
    r.hinshi = thaiHinshi ? detail::Tis620Field(w.hinshi, kHinshiSize, line, "hinshi")
                          : detail::Cp932Field(w.hinshi, kHinshiSize, line, "hinshi");
    r.deletionFlag = w.deleted ? 0x2A : 0x20;
    records.push_back(std::move(r));
  }
  return records;
}

inline std::vector<std::uint8_t> SampleDatabase(const std::vector<SampleWord>& words,
                                                std::array<std::uint8_t, 3> date = kSampleDate) {
  testing::DbfLayout layout;
  layout.lastUpdate = date;
  return testing::BuildDbf(SampleRecords(words), layout);
}

// Reads the word list at tsv and writes its database to dbf.
inline void WriteSampleDatabase(const std::filesystem::path& tsv, const std::filesystem::path& dbf,
                                std::array<std::uint8_t, 3> date = kSampleDate) {
  std::ifstream in(tsv, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + tsv.string());
  testing::WriteBytes(dbf, SampleDatabase(ParseWords(in), date));
}

}  // namespace ranvelt::samples
