#include "engine/sqlite_sink.h"

#include <string_view>
#include <vector>

#include "output/encoders.h"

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

template <typename F>
auto Sqlite(F&& f) {
  try {
    return f();
  } catch (const SqliteError& e) {
    throw SinkError(e.what());
  }
}

}  // namespace

SqliteSink::SqliteSink(const ConversionOptions& options, const OutputContext& context)
    : options_(options), context_(context) {
  const std::vector<std::string> columns = Columns(options);
  db_ = Sqlite([&] { return std::make_unique<SqliteDatabaseWriter>(columns); });
}

void SqliteSink::AddRow(const DictionaryRecord& record, DicType direction) {
  std::string_view row[4] = {values_[0], values_[1]};
  std::size_t n = 2;
  if (options_.includeEnglish) {
    texts_.CleanEnglish(record);
    values_[n].clear();
    AppendUtf8(values_[n], texts_.SpacedEnglish());
    row[n] = values_[n];
    ++n;
  }
  if (options_.includePartOfSpeech) {
    const bool names = WritesJapaneseNames(options_, direction);
    const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
    values_[n].clear();
    AppendUtf8(values_[n], names ? pos.japanese : pos.english);
    row[n] = values_[n];
    ++n;
  }
  Sqlite([&] { db_->AddRow(std::span<const std::string_view>(row, n)); });
}

void SqliteSink::AddThaiJapanese(const DictionaryRecord& record) {
  values_[0].clear();
  AppendThaiUtf8(values_[0], record.Thai());
  values_[1].clear();
  AppendUtf8(values_[1], texts_.CleanJapanese(record));
  AddRow(record, DicType::ThaiToJapanese);
}

void SqliteSink::AddJapaneseThai(TextView headword, const DictionaryRecord& record) {
  values_[0].clear();
  AppendUtf8(values_[0], headword);
  values_[1].clear();
  AppendThaiUtf8(values_[1], record.Thai());
  AddRow(record, DicType::JapaneseToThai);
}

void SqliteSink::Complete() {
  Sqlite([&] {
    db_->AddMeta("source", ToUtf8(context_.sourceName));
    db_->AddMeta("source_updated", LastUpdateDate(context_.source, '-'));
    db_->AddMeta("direction", options_.direction == DicType::JapaneseToThai ? "japanese-thai" : "thai-japanese");
    db_->AddMeta("options", OptionsText(options_));
    db_->AddMeta("version", RANVELT_VERSION);
    db_->Finish();
  });
}

std::uint64_t SqliteSink::Write(std::size_t, OutputFile& file) { return db_->WriteTo(file); }

}  // namespace ranvelt
