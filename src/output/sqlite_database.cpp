#include "output/sqlite_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <new>

#include "platform/work_tuning.h"
#include "platform/sqlite_library.h"

namespace ranvelt {
namespace {

std::string QuoteName(std::string_view name) {
  std::string q = "\"";
  for (const char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

int AskKeepGoing(void* context) { return (*static_cast<const KeepGoing*>(context))() ? 0 : 1; }

// Rows of one statement of AddRows: a statement's own work, a tenth of a
// row's, spread over many.
constexpr std::size_t kRowsPerStatement = 50;

// Virtual machine steps between two questions while the index is built,
// and about how many an indexed row takes.
constexpr int kStepsPerQuestion = 100000;
constexpr std::uint64_t kStepsPerIndexedRow = 40;

}  // namespace

SqliteDatabaseWriter::SqliteDatabaseWriter(std::span<const std::string> columns)
    : sqlite_(SqliteLibrary()), columnCount_(columns.size()) {
  if (columns.empty()) throw std::invalid_argument("the table needs a column");
  firstColumn_ = columns.front();
  // Counting every allocation under a lock costs about a fifth of the time
  // of the inserts. Refused, harmlessly, once SQLite is in use.
  static const int noStatistics = sqlite_.config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(noStatistics);
  // A private database in one block of memory: the block is the file. One
  // thread uses the connection, which so needs no lock of its own.
  const int rc = sqlite_.open_v2("file:ranvelt?vfs=memdb", &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    if (db_ == nullptr) throw std::bad_alloc();
    const SqliteError error(rc, sqlite_.errmsg(db_));
    sqlite_.close(db_);
    throw error;
  }
  try {
    // The memory database stops at 1 GiB unless told otherwise.
    sqlite3_int64 limit = std::numeric_limits<sqlite3_int64>::max();
    sqlite_.file_control(db_, "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
    // Nothing to roll back to and nothing to sync: a failed build is dropped
    // whole. The index is sorted in temporary files, which SQLite removes.
    Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=FILE; BEGIN");
    std::string create = "CREATE TABLE " + QuoteName(kTable) + " (";
    std::string insert = "INSERT INTO " + QuoteName(kTable) + " VALUES (";
    std::string row = "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      create += (i ? ", " : "") + QuoteName(columns[i]) + " TEXT";
      insert += i ? ", ?" : "?";
      row += i ? ", ?" : "?";
    }
    row += ')';
    Exec(create + ")");
    std::string insertMany = "INSERT INTO " + QuoteName(kTable) + " VALUES " + row;
    for (std::size_t i = 1; i < kRowsPerStatement; ++i) insertMany += ", " + row;
    if (const int p = sqlite_.prepare_v3(db_, insertMany.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insertRows_, nullptr))
      Fail(p);
    Exec("CREATE TABLE " + QuoteName(kMetaTable) + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    const std::string insertOne = insert + ")";
    if (const int p = sqlite_.prepare_v3(db_, insertOne.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insertRow_, nullptr))
      Fail(p);
    const std::string meta = "INSERT INTO " + QuoteName(kMetaTable) + " VALUES (?, ?)";
    if (const int p = sqlite_.prepare_v2(db_, meta.c_str(), -1, &insertMeta_, nullptr)) Fail(p);
  } catch (...) {
    sqlite_.finalize(insertRow_);
    sqlite_.finalize(insertRows_);
    sqlite_.finalize(insertMeta_);
    sqlite_.close(db_);
    throw;
  }
}

SqliteDatabaseWriter::~SqliteDatabaseWriter() {
  sqlite_.finalize(insertRow_);
  sqlite_.finalize(insertRows_);
  sqlite_.finalize(insertMeta_);
  sqlite_.close(db_);
}

void SqliteDatabaseWriter::Fail(int code) const {
  if (code == SQLITE_NOMEM) throw std::bad_alloc();
  throw SqliteError(code, sqlite_.errmsg(db_));
}

void SqliteDatabaseWriter::Exec(const std::string& sql) {
  if (const int rc = sqlite_.exec(db_, sql.c_str(), nullptr, nullptr, nullptr)) Fail(rc);
}

namespace {
// SQLITE_DONE, or the code of what went wrong.
int Insert(const SqliteFunctions& sqlite, sqlite3_stmt* statement, std::span<const std::string_view> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int rc = sqlite.bind_text64(statement, static_cast<int>(i + 1), values[i].data(), values[i].size(),
                                      SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) return rc;
  }
  const int rc = sqlite.step(statement);
  sqlite.reset(statement);
  return rc;
}
}  // namespace

void SqliteDatabaseWriter::AddRow(std::span<const std::string_view> values) {
  if (finished_) throw std::logic_error("the database is already finished");
  if (values.size() != columnCount_) throw std::invalid_argument("a row needs one value per column");
  if (const int rc = Insert(sqlite_, insertRow_, values); rc != SQLITE_DONE) Fail(rc);
  ++rows_;
}

void SqliteDatabaseWriter::AddRows(std::span<const std::string_view> values) {
  if (finished_) throw std::logic_error("the database is already finished");
  if (values.size() % columnCount_ != 0) throw std::invalid_argument("a row needs one value per column");
  rows_ += values.size() / columnCount_;
  const std::size_t many = kRowsPerStatement * columnCount_;
  for (; values.size() >= many; values = values.subspan(many))
    if (const int rc = Insert(sqlite_, insertRows_, values.first(many)); rc != SQLITE_DONE) Fail(rc);
  for (; !values.empty(); values = values.subspan(columnCount_))
    if (const int rc = Insert(sqlite_, insertRow_, values.first(columnCount_)); rc != SQLITE_DONE) Fail(rc);
}

void SqliteDatabaseWriter::AddMeta(std::string_view key, std::string_view value) {
  if (finished_) throw std::logic_error("the database is already finished");
  const std::string_view pair[] = {key, value};
  if (const int rc = Insert(sqlite_, insertMeta_, pair); rc != SQLITE_DONE) Fail(rc);
}

bool SqliteDatabaseWriter::Finish(const KeepGoing& keepGoing, unsigned sortThreads) {
  if (finished_) throw std::logic_error("the database is already finished");
  // Sorted in temporary files on several threads: in half the time of a
  // sort in memory, and with less memory.
  Exec("PRAGMA threads=" + std::to_string(sortThreads));
  // Built once over all rows: cheaper than keeping it ordered row by row.
  const std::string index = "CREATE INDEX " + QuoteName(std::string(kTable) + "_" + firstColumn_) + " ON " +
                            QuoteName(kTable) + " (" + QuoteName(firstColumn_) + ")";
  if (keepGoing) sqlite_.progress_handler(db_, kStepsPerQuestion, AskKeepGoing, const_cast<KeepGoing*>(&keepGoing));
  const int rc = sqlite_.exec(db_, index.c_str(), nullptr, nullptr, nullptr);
  sqlite_.progress_handler(db_, 0, nullptr, nullptr);
  if (rc == SQLITE_INTERRUPT) return false;
  if (rc != SQLITE_OK) Fail(rc);
  sqlite_.finalize(insertRow_);
  sqlite_.finalize(insertRows_);
  sqlite_.finalize(insertMeta_);
  insertRow_ = insertRows_ = insertMeta_ = nullptr;
  Exec("COMMIT");
  finished_ = true;
  // The memory database's own block, not a copy.
  sqlite3_int64 size = 0;
  image_ = sqlite_.serialize(db_, "main", &size, SQLITE_SERIALIZE_NOCOPY);
  imageSize_ = size;
  if (image_ == nullptr) throw SqliteError(SQLITE_ERROR, "the database is not held in one block of memory");
  return true;
}

std::uint64_t SqliteDatabaseWriter::ExpectedQuestions() const {
  return std::max<std::uint64_t>(1, rows_ * kStepsPerIndexedRow / kStepsPerQuestion);
}

std::uint64_t SqliteDatabaseWriter::fileSize() const {
  if (!finished_) throw std::logic_error("the database is not finished");
  return static_cast<std::uint64_t>(imageSize_);
}

std::uint64_t SqliteDatabaseWriter::WriteTo(OutputFile& file) const {
  constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;
  const std::uint64_t size = fileSize();
  for (std::uint64_t at = 0; at < size; at += kPiece)
    file.WriteAt(at, std::span(image_ + at, static_cast<std::size_t>(std::min(kPiece, size - at))));
  return size;
}

unsigned SqliteSortThreads(const WorkPool& pool) {
  return std::min(tuning::kMostSqliteSortThreads, pool.workers() - 1);
}

SqliteWriter::SqliteWriter(std::span<const std::string> columns,
                           std::vector<std::pair<std::string, std::string>> meta)
    : db_(columns), meta_(std::move(meta)) {}

void SqliteWriter::Add(Rows& rows) {
  values_.clear();
  std::size_t start = 0;
  for (const std::size_t end : rows.ends) {
    values_.push_back(std::string_view(rows.bytes).substr(start, end - start));
    start = end;
  }
  db_.AddRows(values_);
}

bool SqliteWriter::Finish(Finishing& finishing) {
  for (const auto& [key, value] : meta_) db_.AddMeta(key, value);
  std::uint64_t asked = 0;
  const std::uint64_t expected = db_.ExpectedQuestions();
  const unsigned threads = SqliteSortThreads(finishing.pool);
  return db_.Finish(
      [&] {
        // Past the guess the percentage stays just short of the end.
        ++asked;
        return finishing.Progress(std::min(asked, expected - 1), expected);
      },
      threads);
}

std::uint64_t SqliteWriter::Write(std::size_t, OutputFile& file) { return db_.WriteTo(file); }

}  // namespace ranvelt
