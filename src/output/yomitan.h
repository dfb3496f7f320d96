// A Yomitan dictionary (format 3): one zip archive of index.json (what the
// dictionary is), tag_bank_1.json (the tags its terms name) and
// term_bank_N.json (the terms, a JSON array each). Terms come in units,
// each compressed on its own wherever it was made; the writer puts whole
// units into banks and joins their compressed bytes into the members, so
// that however the units were spread over workers, the archive's bytes are
// the same.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/format_writer.h"
#include "output/raw_deflate.h"
#include "platform/file.h"

namespace ranvelt {

// Published dictionaries keep about this many terms a bank. A bank holds as
// many whole units as stay within it, and a larger unit alone.
inline constexpr std::uint32_t kMostTermsPerYomitanBank = 10000;
// The members' compression. On a million records level 4 took half the
// CPU time of zlib's default (level 6) for files 5 % larger, and 9 %
// smaller than level 2's (docs/performance.md).
inline constexpr int kYomitanDeflateLevel = 4;

// 1980-01-01, the first day a zip can date.
inline constexpr std::uint16_t kFirstZipDate = (1 << 5) | 1;
// The day as a zip dates its members; kFirstZipDate for a day it cannot.
std::uint16_t ZipDate(int year, int month, int day);

struct YomitanTag {
  std::string name;
  std::string category;
  int order = 0;
  std::string notes;
  int score = 0;
};

struct YomitanInfo {
  std::string title;
  std::string revision;
  std::string author;
  std::string description;
  std::string attribution;
  std::string sourceLanguage;  // ISO 639-1
  std::string targetLanguage;
  bool sequenced = false;
  std::vector<YomitanTag> tags;
  // Every member's date; no time of day, so that the same input gives the
  // same bytes.
  std::uint16_t date = kFirstZipDate;
};

// One term in the order of the format's array. Texts are UTF-8.
struct YomitanTerm {
  std::string_view expression;
  std::string_view reading;         // empty: read as written
  std::string_view definitionTags;  // tag names, space-separated
  std::string_view rules;           // deinflection rules, space-separated
  std::int64_t score = 0;
  std::span<const std::string> glossary;  // plain strings
  std::int64_t sequence = 0;
  std::string_view termTags;
};

// Appends text as a JSON string, in double quotes.
void AppendJsonString(std::string& out, std::string_view text);
std::string YomitanIndexJson(const YomitanInfo& info);
std::string YomitanTagBankJson(const std::vector<YomitanTag>& tags);

// Terms compressed as one piece of a bank: their JSON, comma-separated,
// without the array's brackets.
struct YomitanUnit {
  std::vector<std::uint8_t> deflated;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::uint32_t terms = 0;
};

// Makes the units of one worker.
class YomitanUnitMaker {
 public:
  YomitanUnitMaker();
  ~YomitanUnitMaker();
  YomitanUnitMaker(YomitanUnitMaker&&) noexcept;
  YomitanUnitMaker& operator=(YomitanUnitMaker&&) noexcept;

  void Add(const YomitanTerm& term);
  // The terms added since the last call, as a unit; the maker starts
  // afresh. Throws LibraryUnavailable, std::bad_alloc.
  void Seal(YomitanUnit& unit);

 private:
  std::string json_;
  std::uint32_t terms_ = 0;
  std::unique_ptr<RawDeflater> deflater_;
  std::vector<std::uint8_t> deflated_;
};

// A run's Yomitan dictionary: units in order, the archive written whole to
// its one file, front to back (a stream will do).
class YomitanWriter {
 public:
  using Entries = std::vector<YomitanUnit>;

  explicit YomitanWriter(YomitanInfo info);
  ~YomitanWriter();

  void Begin(OutputFile&) {}
  // Takes the units; units without terms leave no trace.
  void Add(Entries& units);
  // Throws FormatError when the archive outgrows a plain zip (4 GiB,
  // 65,535 members), LibraryUnavailable, std::bad_alloc.
  bool Finish(Finishing& finishing);
  std::uint64_t Write(std::size_t i, OutputFile& file);

  const YomitanInfo& info() const { return info_; }

 private:
  struct Member;
  YomitanInfo info_;
  std::vector<YomitanUnit> units_;
  // Where each bank's units begin in units_, and the end of the last.
  std::vector<std::size_t> bankStarts_;
  std::uint32_t lastBankTerms_ = 0;
  std::vector<Member> members_;
};

}  // namespace ranvelt
