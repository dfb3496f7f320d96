/*
 * Formats entries as UTF-8 values into one batch while a second thread inserts the batch before it
 * into the database. The two batches change places in HandOver; batchHandedOver_, guarded by
 * lock_, says which thread may touch inserting_. A failed insert is kept in failure_ and thrown on
 * the run's thread at the next HandOver or in Complete. Complete must come before Write, since it
 * inserts the last rows, ends the thread and finishes the database.
 */
#include "engine/sqlite_sink.h"

#include <string_view>
#include <system_error>

#include "output/encoders.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

constexpr std::size_t kRowsPerBatch = 4096;

// The order here must be the order in which the Add methods and AddRow append values: the two
// words, then English, then part of speech.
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

// Runs f and turns the database's own error into the SinkError that callers expect; other
// exceptions, such as std::bad_alloc, pass unchanged.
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
  columns_ = columns.size();
  db_ = Sqlite([&] { return std::make_unique<SqliteDatabaseWriter>(columns); });
  filling_.bytes.reserve(kRowsPerBatch * 64);
  filling_.ends.reserve(kRowsPerBatch * columns_);
  try {
    inserter_ = std::thread([this] { InsertingThread(); });
  } catch (const std::system_error&) {
    // No thread to be had: the rows are inserted here, batch by batch.
  }
}

SqliteSink::~SqliteSink() {
  {
    const std::lock_guard lock(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  if (inserter_.joinable()) inserter_.join();
}

void SqliteSink::AddRow(const DictionaryRecord& record, DicType direction) {
  if (options_.includeEnglish) {
    texts_.CleanEnglish(record);
    AppendUtf8(filling_.bytes, texts_.SpacedEnglish());
    // An end is recorded even for an empty value, so that each row keeps exactly columns_ ends and
    // later values stay in their columns.
    filling_.ends.push_back(filling_.bytes.size());
  }
  if (options_.includePartOfSpeech) {
    const bool names = WritesJapaneseNames(options_, direction);
    const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
    AppendUtf8(filling_.bytes, names ? pos.japanese : pos.english);
    filling_.ends.push_back(filling_.bytes.size());
  }
  // Ends count values, not rows: with all four columns a batch is full at 4096 * 4 = 16384 ends.
  if (filling_.ends.size() >= kRowsPerBatch * columns_) HandOver();
}

void SqliteSink::AddThaiJapanese(const DictionaryRecord& record) {
  AppendThaiUtf8(filling_.bytes, record.Thai());
  filling_.ends.push_back(filling_.bytes.size());
  AppendUtf8(filling_.bytes, texts_.CleanJapanese(record));
  filling_.ends.push_back(filling_.bytes.size());
  AddRow(record, DicType::ThaiToJapanese);
}

void SqliteSink::AddJapaneseThai(TextView headword, const DictionaryRecord& record) {
  AppendUtf8(filling_.bytes, headword);
  filling_.ends.push_back(filling_.bytes.size());
  AppendThaiUtf8(filling_.bytes, record.Thai());
  filling_.ends.push_back(filling_.bytes.size());
  AddRow(record, DicType::JapaneseToThai);
}

void SqliteSink::InsertRows(RowBatch& batch) {
  batch.values.clear();
  std::size_t start = 0;
  // The views are cut only now that the bytes are complete, as growing the string could move them.
  // Ends 3, 3, 8 give bytes 0 to 2, an empty value and bytes 3 to 7.
  for (const std::size_t end : batch.ends) {
    batch.values.push_back(std::string_view(batch.bytes).substr(start, end - start));
    start = end;
  }
  db_->AddRows(batch.values);
}

void SqliteSink::InsertingThread() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return batchHandedOver_ || stop_; });
    // The batch is tested before stop_, so one already handed over is still inserted when
    // stopping.
    if (!batchHandedOver_) return;
    // Inserting without the lock lets the other thread go on; it leaves inserting_ alone until
    // batchHandedOver_ is false again.
    lock.unlock();
    std::exception_ptr failure;
    try {
      InsertRows(inserting_);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    batchHandedOver_ = false;
    failure_ = failure;
    changed_.notify_all();
    if (failure_) return;
  }
}

void SqliteSink::HandOver() {
  if (!inserter_.joinable()) {
    Sqlite([&] { InsertRows(filling_); });
    filling_.clear();
    return;
  }
  {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return !batchHandedOver_; });
    if (failure_) {
      // StopInserting locks the same mutex, so it must be free first. With failure_ set that call
      // throws, and the swap below is not reached.
      lock.unlock();
      StopInserting();
    }
    // Swapping copies no rows and keeps both buffers' capacity; filling_ now holds the batch
    // already inserted, which is cleared below.
    std::swap(filling_, inserting_);
    batchHandedOver_ = true;
  }
  changed_.notify_all();
  filling_.clear();
}

void SqliteSink::StopInserting() {
  {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return !batchHandedOver_; });
    stop_ = true;
  }
  changed_.notify_all();
  if (inserter_.joinable()) inserter_.join();
  // The thread has been joined, so failure_ can be read without the lock.
  if (failure_) Sqlite([&] { std::rethrow_exception(failure_); });
}

void SqliteSink::Complete() {
  // The last batch is usually not full, so AddRow has not handed it over.
  if (!filling_.ends.empty()) HandOver();
  StopInserting();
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
