// The entry layouts of both directions in the four formats, and the SQL
// table definition. Each piece goes through the writer named for it, since
// the writer decides its bytes in the chosen encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The columns of the SQL layout's table for the direction and the options,
// in their order; also the names of the Csv and Tsv header row.
std::vector<std::string_view> TableColumnNames(const ConversionOptions& options);

// CREATE TABLE with the columns of the direction and the chosen options,
// in the options' dialect, every line ended by CR LF.
Text BuildTableDefinition(const ConversionOptions& options);

// Whether the options write SQL with standard string literals and batched
// rows (PostgreSQL, SQLite) rather than the MySQL family's statements.
constexpr bool WritesStandardSql(const ConversionOptions& options) {
  return options.format == OutputFormat::Sql && options.sqlDialect != SqlDialect::MySql;
}
// Rows of one INSERT statement in those dialects.
inline constexpr std::size_t kSqlRowsPerStatement = 500;

// What an Sql file holds before its first row: the reading header of the
// dialect, the DROP TABLE that replacing asks for, the table definition;
// and after its last row (the end of the transaction). A text to write as
// single-byte text.
Text BuildSqlHead(const ConversionOptions& options);
Text BuildSqlTail(const ConversionOptions& options);

// The line that names the columns of a Csv or Tsv file, when the options ask
// for one; empty otherwise.
Text BuildHeaderRow(const ConversionOptions& options);

// The lines before the table definition that tell a MySQL-family client how
// to read the file: its character set (none for UTF-16, which no client
// reads as it stands) and a mode in which backslashes escape and double
// quotes enclose strings. Other readers take them for comments.
Text BuildSqlReadingHeader(OutputEncoding encoding);

// The cleaned texts of a record's fields, the same for every format: the
// Japanese translation, the English and the part of speech's list with its
// two written forms. Keeps its texts between records, so that once
// they have grown a record allocates next to nothing.
class RecordTexts {
 public:
  struct PartOfSpeech {
    Text list;      // the parsed abbreviations, comma-separated
    Text english;   // the list with a blank after each comma
    Text japanese;  // the list as Japanese names
  };

  // The Japanese translation, until the next call.
  const Text& CleanJapanese(const DictionaryRecord& record);
  // The English translation; the caller may change it until the next call.
  Text& CleanEnglish(const DictionaryRecord& record);
  Text& CleanedEnglish() { return english_; }
  // The English of the last CleanEnglish with a blank after each comma, as every
  // column but a Csv one enclosed in quotes has it.
  Text& SpacedEnglish();
  // names: the form that will be written, the only one made for a field
  // past the bound of the cache.
  const PartOfSpeech& CleanPartOfSpeech(const DictionaryRecord& record, bool names);

 private:
  using HinshiKey = std::array<std::uint8_t, kHinshiSize>;
  struct HinshiKeyHash {
    std::size_t operator()(const HinshiKey& key) const;
  };

  Text japanese_;
  // Trimmed and joined first, then narrowed: one text for both steps.
  Text english_;
  // Parts of speech repeat across the whole dictionary, and parsing one is
  // the costliest step of an entry, so each distinct raw field is parsed once.
  std::unordered_map<HinshiKey, PartOfSpeech, HinshiKeyHash> partsOfSpeech_;
  PartOfSpeech uncached_;
};

// Whether the options write the part of speech as Japanese names in the
// direction: Thai-to-Japanese reads only whether they are chosen,
// Japanese-to-Thai also needs their choice enabled.
bool WritesJapaneseNames(const ConversionOptions& options, DicType direction);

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
  // The two parts of that entry: what depends on the headword, then what
  // depends only on the record, which may thus be made once per record.
  void WriteJapaneseThaiHead(OutputWriter& w, TextView headword);
  void WriteJapaneseThaiTail(OutputWriter& w, const DictionaryRecord& record);
  // In the dialects that batch rows, entry k of count is one row of a
  // statement: these go before and after it (around the head and tail of a
  // Japanese-to-Thai entry alike). Nothing for the other layouts.
  void WriteRowStart(OutputWriter& w, std::size_t k);
  void WriteRowEnd(OutputWriter& w, std::size_t k, std::size_t count);
  // The record's part of speech as the entries of the direction write it,
  // with what goes before it (a separator, an opening quote), in the layouts
  // that have one there; nothing where the option leaves it out. The same
  // for every record of the same field, so it may be made once a field.
  void WritePartOfSpeechPiece(OutputWriter& w, const DictionaryRecord& record, DicType direction);

 private:
  using PartOfSpeech = RecordTexts::PartOfSpeech;

  void WriteColumn(OutputWriter& w, TextView text, bool unicode);
  void WriteThaiColumn(OutputWriter& w, const DictionaryRecord& record);
  void WriteEnglishColumn(OutputWriter& w);
  void WriteSqlValue(OutputWriter& w, TextView opening, TextView text, bool unicode);
  void WritePdicPartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names);
  void WritePdicEnglish(OutputWriter& w, TextView label, bool unicodeLabel);
  void WritePartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names);
  void WriteCsvTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names);
  void WriteSqlTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names);
  // A standard literal after opening ("(" or ","), through WriteUnicodeText.
  void WriteStandardValue(OutputWriter& w, TextView opening, TextView text);
  void WriteStandardTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names);

  ConversionOptions options_;
  char16_t separator_ = u',';
  bool japaneseNamesThaiJapanese_ = false;
  bool japaneseNamesJapaneseThai_ = false;
  bool standardSql_ = false;

  RecordTexts texts_;
  Text work_;  // a piece being built from the English or a headword
  Text thai_;  // the Thai word as text, for the standard literals
};

}  // namespace ranvelt
