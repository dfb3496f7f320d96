// The SQLite database as a format: the table thaidic with the record number
// and the columns of the SQL layout, its rows in the SQL layout's order and
// with the cleaned values of the text layouts (line breaks and tabs kept,
// NULs left out); thaidic_terms, each Japanese
// headword with its record; the full-text index where asked for; and
// ranvelt_meta about the source and the options.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

// What the file says it is (PRAGMA application_id, "RVLT"), and the version
// of its tables (PRAGMA user_version), to be raised when they change.
constexpr std::int32_t kApplicationId = 0x52564C54;
constexpr std::int32_t kTablesVersion = 1;

SqliteSchema Schema(const ConversionOptions& options) {
  SqliteSchema schema;
  for (const std::string_view column : TableColumnNames(options)) schema.columns.emplace_back(column);
  const bool japaneseThai = options.direction == DicType::JapaneseToThai;
  schema.key = japaneseThai ? SqliteSchema::Key::Entry : SqliteSchema::Key::Record;
  // Japanese-to-Thai rows are a headword each, with the record beside it.
  schema.terms = japaneseThai ? SqliteSchema::Terms::View : SqliteSchema::Terms::Table;
  schema.fullText = options.fullTextIndex;
  schema.applicationId = kApplicationId;
  schema.userVersion = kTablesVersion;
  return schema;
}

// The options that shape the values, in the converter's words.
std::string OptionsText(const ConversionOptions& options) {
  std::string text;
  if (options.includeEnglish) text = "english";
  if (options.includePartOfSpeech) {
    if (!text.empty()) text += ',';
    text += WritesJapaneseNames(options, options.direction) ? "part-of-speech-japanese" : "part-of-speech-english";
  }
  for (const auto& [chosen, name] : {std::pair{options.skipDeleted, "skip-deleted"},
                                      std::pair{options.fullTextIndex, "full-text"}}) {
    if (!chosen) continue;
    if (!text.empty()) text += ',';
    text += name;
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
        const std::int64_t number = std::int64_t{e.recordIndex} + 1;
        rows.records.push_back(number);
        AppendUtf8(rows.bytes, e.headword);
        EndValue(rows.bytes, rows.ends);
        AppendThaiUtf8(rows.bytes, record.Thai());
        EndValue(rows.bytes, rows.ends);
        AddRest(rows, record, DicType::JapaneseToThai);
      });
    } else {
      for (std::size_t k = first; k < last; ++k) {
        const DictionaryRecord record = items.Record(k);
        const std::int64_t number = std::int64_t{items.RecordNumber(k)} + 1;
        rows.records.push_back(number);
        AppendThaiUtf8(rows.bytes, record.Thai());
        EndValue(rows.bytes, rows.ends);
        AppendUtf8(rows.bytes, texts_.CleanJapanese(record));
        EndValue(rows.bytes, rows.ends);
        AddRest(rows, record, DicType::ThaiToJapanese);
        // Each translation of the cell, as the inverted dictionary splits it.
        for (const Text& term : splitter_.Split(record)) AddTerm(rows, term, number);
      }
      PutTermsInOrder(rows);
    }
    return static_cast<std::int64_t>(last - first);
  }

 private:
  // A text value ends here. A NUL inside it would end it early for most of
  // SQLite's functions and for every C reader, so NULs are left out, as in
  // the StarDict articles.
  static void EndValue(std::string& bytes, std::vector<std::size_t>& ends) {
    const std::size_t start = ends.empty() ? 0 : ends.back();
    if (std::memchr(bytes.data() + start, '\0', bytes.size() - start) != nullptr)
      bytes.erase(std::remove(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\0'), bytes.end());
    ends.push_back(bytes.size());
  }

  // A term that is not empty once its NULs are gone.
  static void AddTerm(SqliteWriter::Rows& rows, TextView term, std::int64_t record) {
    AppendUtf8(rows.termBytes, term);
    EndValue(rows.termBytes, rows.termEnds);
    const std::size_t end = rows.termEnds.back();
    if (end == (rows.termEnds.size() > 1 ? rows.termEnds[rows.termEnds.size() - 2] : 0)) {
      rows.termEnds.pop_back();
      return;
    }
    rows.termRecords.push_back(record);
  }

  // The batch's terms in the table's order (by their bytes, then the record)
  // and once each, here on the worker rather than when the writer finishes.
  void PutTermsInOrder(SqliteWriter::Rows& rows) {
    const std::size_t n = rows.termEnds.size();
    const auto text = [&](std::size_t i) {
      const std::size_t start = i == 0 ? 0 : rows.termEnds[i - 1];
      return std::string_view(rows.termBytes).substr(start, rows.termEnds[i] - start);
    };
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      const int c = text(a).compare(text(b));
      return c != 0 ? c < 0 : rows.termRecords[a] < rows.termRecords[b];
    });
    bytes_.clear();
    ends_.clear();
    records_.clear();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = order_[k];
      if (k != 0 && rows.termRecords[i] == records_.back() && text(i) == text(order_[k - 1])) continue;
      bytes_ += text(i);
      ends_.push_back(bytes_.size());
      records_.push_back(rows.termRecords[i]);
    }
    rows.termBytes.swap(bytes_);
    rows.termEnds.swap(ends_);
    rows.termRecords.swap(records_);
    rows.termsInOrder = true;
  }

  // The English and part-of-speech values after the first two.
  void AddRest(SqliteWriter::Rows& rows, const DictionaryRecord& record, DicType direction) {
    if (options_.includeEnglish) {
      texts_.CleanEnglish(record);
      AppendUtf8(rows.bytes, texts_.SpacedEnglish());
      EndValue(rows.bytes, rows.ends);
    }
    if (options_.includePartOfSpeech) {
      const bool names = WritesJapaneseNames(options_, direction);
      const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
      AppendUtf8(rows.bytes, names ? pos.japanese : pos.english);
      EndValue(rows.bytes, rows.ends);
    }
  }

  ConversionOptions options_;
  RecordTexts texts_;
  HeadwordSplitter splitter_;
  // PutTermsInOrder's own, kept between batches.
  std::vector<std::size_t> order_;
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::int64_t> records_;
};

}  // namespace

std::unique_ptr<Format> MakeSqliteFormat(const ConversionOptions& options) {
  using SqliteFormat = FormatOf<SqliteWriter, SqliteEntries>;
  SqliteFormat::Description description;
  description.walk = options.direction == DicType::JapaneseToThai ? EntryWalk::IndexEntries : EntryWalk::Records;
  // The database's image.
  description.holdsOutput = true;
  return std::make_unique<SqliteFormat>(
      std::move(description),
      [options](const OutputContext& context) {
        std::vector<std::pair<std::string, std::string>> meta = {
            {"source", ToUtf8(context.sourceName)},
            {"source_updated", LastUpdateDate(context.source, '-')},
            {"direction", options.direction == DicType::JapaneseToThai ? "japanese-thai" : "thai-japanese"},
            {"options", OptionsText(options)},
            {"version", RANVELT_VERSION},
            {"records", std::to_string(context.records)},
            {"skipped_deleted", std::to_string(context.skippedDeleted)},
        };
        return std::make_unique<SqliteWriter>(Schema(options), std::move(meta),
                                              static_cast<std::uint64_t>(context.records));
      },
      [options] { return SqliteEntries(options); });
}

}  // namespace ranvelt
