// The entry layouts of both directions in the four formats, and the SQL
// table definition. Each piece goes through the writer named for it, since
// the writer decides its bytes in the chosen encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "output/output_writer.h"
#include "platform/types.h"

namespace ranvelt {

inline constexpr char16_t kSqlStatementHead[] = u"INSERT INTO `thaidic` VALUES (";

// The formats that have an entry layout; the run writes no entries for any
// other value.
constexpr bool IsKnownFormat(OutputFormat f) {
  return f == OutputFormat::PdicText || f == OutputFormat::Csv || f == OutputFormat::Tsv || f == OutputFormat::Sql;
}

// CREATE TABLE with the columns of the direction and the chosen options,
// every line ended by CR LF.
Text BuildTableDefinition(const ConversionOptions& options);

// The lines before the table definition that tell a MySQL-family client how
// to read the file: its character set (none for UTF-16, which no client
// reads as it stands) and a mode in which backslashes escape and double
// quotes enclose strings. Other readers take them for comments.
Text BuildSqlReadingHeader(OutputEncoding encoding);

// Writes the entries of one run. Keeps its work texts between entries, so
// that once they have grown an entry allocates next to nothing.
class EntryLayouts {
 public:
  explicit EntryLayouts(const ConversionOptions& options);

  // One Thai-to-Japanese entry for the record, in the run's format.
  void WriteThaiJapaneseEntry(OutputWriter& w, const DictionaryRecord& record);
  // One Japanese-to-Thai entry: the headword as the index holds it and the
  // record it came from.
  void WriteJapaneseThaiEntry(OutputWriter& w, TextView headword, const DictionaryRecord& record);

 private:
  // The part of speech of one raw field: the abbreviation list H and the
  // forms the layouts write of it.
  struct PartOfSpeech {
    Text list;      // H
    Text english;   // HA
    Text japanese;  // HJ
  };
  using HinshiKey = std::array<std::uint8_t, kHinshiSize>;
  struct HinshiKeyHash {
    std::size_t operator()(const HinshiKey& key) const;
  };

  void CleanJapanese(const DictionaryRecord& record);
  void CleanEnglish(const DictionaryRecord& record);
  const PartOfSpeech& CleanPartOfSpeech(const DictionaryRecord& record, bool names);
  void WriteColumn(OutputWriter& w, TextView text, bool unicode);
  void WriteEnglishColumn(OutputWriter& w);
  void WriteSqlValue(OutputWriter& w, TextView opening, TextView text, bool unicode);
  void WritePdicPartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names);
  void WritePdicEnglish(OutputWriter& w, TextView label, bool unicodeLabel);
  void WritePartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names);
  void WriteCsvTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names);
  void WriteSqlTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names);

  ConversionOptions options_;
  char16_t separator_ = u',';
  bool japaneseNamesThaiJapanese_ = false;
  bool japaneseNamesJapaneseThai_ = false;

  Text japanese_;  // J
  Text english_;   // E0, then E
  Text work_;      // a piece being built from E or a headword
  // Parts of speech repeat across the whole dictionary, and parsing one is
  // the costliest step of an entry, so each distinct raw field is parsed once.
  std::unordered_map<HinshiKey, PartOfSpeech, HinshiKeyHash> partsOfSpeech_;
  PartOfSpeech uncached_;
};

}  // namespace ranvelt
