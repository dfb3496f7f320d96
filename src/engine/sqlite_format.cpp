// The SQLite database as a format: the table thaidic with the columns of
// the SQL layout, its rows in the SQL layout's order and with the values
// the TSV layout writes, and ranvelt_meta about the source and the options.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/formats.h"
#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "output/encoders.h"
#include "output/sqlite_database.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

std::vector<std::string> Columns(const ConversionOptions& options) {
  std::vector<std::string> columns = {"Thai", "Japanese"};
  if (options.direction == DicType::JapaneseToThai) std::swap(columns[0], columns[1]);
  if (options.includeEnglish) columns.push_back("English");
  if (options.includePartOfSpeech) columns.push_back("Hinshi");
  return columns;
}

// The options that shape the values, in the converter's words.
std::string OptionsText(const ConversionOptions& options) {
  std::string text;
  if (options.includeEnglish) text = "english";
  if (options.includePartOfSpeech) {
    if (!text.empty()) text += ',';
    text += WritesJapaneseNames(options, options.direction) ? "part-of-speech-japanese" : "part-of-speech-english";
  }
  return text;
}

class SqliteEntries {
 public:
  explicit SqliteEntries(const ConversionOptions& options) : options_(options) {}

  std::int64_t Make(const RunItems& items, std::size_t first, std::size_t last, SqliteWriter::Rows& rows) {
    rows.clear();
    if (items.index != nullptr) {
      items.index->ForEachEntry(first, last, [&](const IndexEntry& e) {
        const DictionaryRecord record = items.db->record(e.recordIndex);
        AppendUtf8(rows.bytes, e.headword);
        EndValue(rows);
        AppendThaiUtf8(rows.bytes, record.Thai());
        EndValue(rows);
        AddRest(rows, record, DicType::JapaneseToThai);
      });
    } else {
      for (std::size_t k = first; k < last; ++k) {
        const DictionaryRecord record = items.db->record(static_cast<std::int32_t>(k));
        AppendThaiUtf8(rows.bytes, record.Thai());
        EndValue(rows);
        AppendUtf8(rows.bytes, texts_.CleanJapanese(record));
        EndValue(rows);
        AddRest(rows, record, DicType::ThaiToJapanese);
      }
    }
    return static_cast<std::int64_t>(last - first);
  }

 private:
  // A text value ends here. A NUL inside it would end it early for most of
  // SQLite's functions and for every C reader, so NULs are left out, as in
  // the StarDict articles.
  void EndValue(SqliteWriter::Rows& rows) {
    const std::size_t start = rows.ends.empty() ? 0 : rows.ends.back();
    if (std::memchr(rows.bytes.data() + start, '\0', rows.bytes.size() - start) != nullptr)
      rows.bytes.erase(std::remove(rows.bytes.begin() + static_cast<std::ptrdiff_t>(start), rows.bytes.end(), '\0'),
                       rows.bytes.end());
    rows.ends.push_back(rows.bytes.size());
  }

  // The English and part-of-speech values after the first two.
  void AddRest(SqliteWriter::Rows& rows, const DictionaryRecord& record, DicType direction) {
    if (options_.includeEnglish) {
      texts_.CleanEnglish(record);
      AppendUtf8(rows.bytes, texts_.SpacedEnglish());
      EndValue(rows);
    }
    if (options_.includePartOfSpeech) {
      const bool names = WritesJapaneseNames(options_, direction);
      const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
      AppendUtf8(rows.bytes, names ? pos.japanese : pos.english);
      EndValue(rows);
    }
  }

  ConversionOptions options_;
  RecordTexts texts_;
};

}  // namespace

std::unique_ptr<Format> MakeSqliteFormat(const ConversionOptions& options) {
  using SqliteFormat = FormatOf<SqliteWriter, SqliteEntries>;
  SqliteFormat::Description description;
  description.walk = options.direction == DicType::JapaneseToThai ? EntryWalk::IndexEntries : EntryWalk::Records;
  return std::make_unique<SqliteFormat>(
      std::move(description),
      [options](const OutputContext& context) {
        const std::vector<std::string> columns = Columns(options);
        std::vector<std::pair<std::string, std::string>> meta = {
            {"source", ToUtf8(context.sourceName)},
            {"source_updated", LastUpdateDate(context.source, '-')},
            {"direction", options.direction == DicType::JapaneseToThai ? "japanese-thai" : "thai-japanese"},
            {"options", OptionsText(options)},
            {"version", RANVELT_VERSION},
        };
        return std::make_unique<SqliteWriter>(columns, std::move(meta));
      },
      [options] { return SqliteEntries(options); });
}

}  // namespace ranvelt
