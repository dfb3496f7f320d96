#include "output/sqlite_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <new>

#include "platform/parallel_merge.h"
#include "platform/work_tuning.h"
#include "platform/sqlite_library.h"

namespace ranvelt {

std::string QuoteSqliteName(std::string_view name) {
  std::string q = "\"";
  for (const char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

namespace {

int AskKeepGoing(void* context) { return (*static_cast<const KeepGoing*>(context))() ? 0 : 1; }

// Rows of one statement of AddRows: a statement's own work, a tenth of a
// row's, spread over many.
constexpr std::size_t kRowsPerStatement = 50;

// Kept terms merged at a time and put in the table between two progress
// points, and the terms of each batch sampled to cut them into such ranges.
constexpr std::size_t kTermsPerMergedRange = 25000;
constexpr std::size_t kSamplesPerRun = 8;
// Ranges merged ahead of the one going in: a worker merges a range in about
// the time SQLite takes to put in one.
constexpr std::size_t kRangesMergedAhead = 4;

// The most room set aside for the kept terms before they come.
constexpr std::size_t kMostTermBytes = std::size_t{1} << 30;

// Fewer terms than that for several ranges are still cut for the workers
// there are, so that one does not merge them all while the others wait.
constexpr std::size_t kLeastTermsPerMergedRange = 4096;

std::size_t MergedRanges(std::size_t terms, const WorkPool& pool) {
  const std::size_t spread = std::min<std::size_t>(kRangesMergedAhead + 1, pool.workers());
  return std::max({std::size_t{1}, terms / kTermsPerMergedRange, std::min(spread, terms / kLeastTermsPerMergedRange)});
}

// Virtual machine steps between two questions while the index is built,
// and about how many an indexed row takes.
constexpr int kStepsPerQuestion = 100000;
constexpr std::uint64_t kStepsPerIndexedRow = 40;

}  // namespace

namespace {

SqliteSchema PlainSchema(std::span<const std::string> columns) {
  SqliteSchema schema;
  schema.columns.assign(columns.begin(), columns.end());
  return schema;
}

// "(?, ?, ...)" for a row of n values.
std::string Placeholders(std::size_t n) {
  std::string row = "(";
  for (std::size_t i = 0; i < n; ++i) row += i ? ", ?" : "?";
  return row + ')';
}

// "INSERT INTO table (columns) VALUES row, row, ..." for rows rows.
std::string InsertStatement(const std::string& table, const std::string& columns, std::size_t values,
                            std::size_t rows) {
  std::string sql = "INSERT INTO " + QuoteSqliteName(table) + " (" + columns + ") VALUES ";
  const std::string row = Placeholders(values);
  for (std::size_t i = 0; i < rows; ++i) sql += (i ? ", " : "") + row;
  return sql;
}

// Binds rows of [record,] values... from the statement's first parameter on,
// steps it and resets it: SQLITE_DONE, or the code of what went wrong.
int Insert(const SqliteFunctions& sqlite, sqlite3_stmt* statement, std::span<const std::int64_t> records,
           std::span<const std::string_view> values, std::size_t perRow) {
  const bool keyed = !records.empty();
  int at = 1;
  for (std::size_t r = 0, v = 0; v < values.size(); ++r) {
    if (keyed) {
      if (const int rc = sqlite.bind_int64(statement, at++, records[r]); rc != SQLITE_OK) return rc;
    }
    for (std::size_t i = 0; i < perRow; ++i, ++v) {
      const int rc = sqlite.bind_text64(statement, at++, values[v].data(), values[v].size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc != SQLITE_OK) return rc;
    }
  }
  const int rc = sqlite.step(statement);
  sqlite.reset(statement);
  return rc;
}

// Full-text index: rows a statement of its build takes about as many steps
// as, and the size of the tokens it holds in memory before writing them out:
// its default of 1 MiB writes them out so often that merging the pieces
// costs twice the rest.
constexpr std::uint64_t kStepsPerFullTextRow = 400;
constexpr int kFullTextHashBytes = 64 << 20;
constexpr int kFullTextDefaultHashBytes = 1 << 20;

}  // namespace

SqliteDatabaseWriter::SqliteDatabaseWriter(std::span<const std::string> columns)
    : SqliteDatabaseWriter(PlainSchema(columns)) {}

SqliteDatabaseWriter::SqliteDatabaseWriter(const SqliteSchema& schema)
    : sqlite_(SqliteLibrary()), schema_(schema), columnCount_(schema.columns.size()) {
  if (schema.columns.empty()) throw std::invalid_argument("the table needs a column");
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
    Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=FILE");
    if (schema_.applicationId != 0) Exec("PRAGMA application_id=" + std::to_string(schema_.applicationId));
    if (schema_.userVersion != 0) Exec("PRAGMA user_version=" + std::to_string(schema_.userVersion));
    Exec("BEGIN");
    const bool keyed = schema_.key != SqliteSchema::Key::None;
    std::string create = "CREATE TABLE " + QuoteSqliteName(kTable) + " (";
    std::string names;
    if (schema_.key == SqliteSchema::Key::Record) create += QuoteSqliteName("record") + " INTEGER PRIMARY KEY, ";
    if (schema_.key == SqliteSchema::Key::Entry)
      create += QuoteSqliteName("entry") + " INTEGER PRIMARY KEY, " + QuoteSqliteName("record") + " INTEGER NOT NULL, ";
    if (keyed) names = QuoteSqliteName("record") + ", ";
    for (std::size_t i = 0; i < schema_.columns.size(); ++i) {
      if (i != 0) {
        create += ", ";
        names += ", ";
      }
      create += QuoteSqliteName(schema_.columns[i]) + " TEXT";
      names += QuoteSqliteName(schema_.columns[i]);
    }
    Exec(create + ")");
    const std::size_t perRow = columnCount_ + (keyed ? 1 : 0);
    Prepare(InsertStatement(kTable, names, perRow, kRowsPerStatement), &insertRows_);
    Prepare(InsertStatement(kTable, names, perRow, 1), &insertRow_);
    if (schema_.terms == SqliteSchema::Terms::View && keyed)
      Exec("CREATE VIEW " + QuoteSqliteName(kTermsTable) + " AS SELECT " + QuoteSqliteName(schema_.columns.front()) +
           " AS term, record FROM " + QuoteSqliteName(kTable));
    if (schema_.terms == SqliteSchema::Terms::Table) {
      Exec("CREATE TABLE " + QuoteSqliteName(kTermsTable) +
           " (term TEXT NOT NULL, record INTEGER NOT NULL, PRIMARY KEY (term, record)) WITHOUT ROWID");
      Prepare(InsertStatement(kTermsTable, "term, record", 2, kRowsPerStatement), &insertTerms_);
      Prepare(InsertStatement(kTermsTable, "term, record", 2, 1), &insertTerm_);
    }
    if (schema_.fullText && keyed) {
      // Over thaidic's own text, which it does not copy; filled once every
      // row is in. A library without FTS5 or its trigram tokenizer refuses
      // it, and the database goes without.
      std::string fullText = "CREATE VIRTUAL TABLE " + QuoteSqliteName(kFullTextTable) + " USING fts5(";
      for (const std::string& column : schema_.columns) fullText += QuoteSqliteName(column) + ", ";
      fullText += "content=" + QuoteSqliteName(kTable) + ", content_rowid=" +
                  QuoteSqliteName(schema_.key == SqliteSchema::Key::Record ? "record" : "entry") + ", tokenize='trigram')";
      const int made = sqlite_.exec(db_, fullText.c_str(), nullptr, nullptr, nullptr);
      if (made == SQLITE_NOMEM) throw std::bad_alloc();
      if (made != SQLITE_OK && made != SQLITE_ERROR) Fail(made);
      fullText_ = made == SQLITE_OK;
    }
    Exec("CREATE TABLE " + QuoteSqliteName(kMetaTable) + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    if (const int p = sqlite_.prepare_v2(db_, ("INSERT INTO " + QuoteSqliteName(kMetaTable) + " VALUES (?, ?)").c_str(), -1,
                                         &insertMeta_, nullptr))
      Fail(p);
  } catch (...) {
    FinalizeAll();
    sqlite_.close(db_);
    throw;
  }
}

SqliteDatabaseWriter::~SqliteDatabaseWriter() {
  FinalizeAll();
  sqlite_.close(db_);
}

void SqliteDatabaseWriter::FinalizeAll() {
  for (sqlite3_stmt** statement : {&insertRow_, &insertRows_, &insertTerm_, &insertTerms_, &insertMeta_}) {
    sqlite_.finalize(*statement);
    *statement = nullptr;
  }
}

void SqliteDatabaseWriter::Fail(int code) const {
  if (code == SQLITE_NOMEM) throw std::bad_alloc();
  throw SqliteError(code, sqlite_.errmsg(db_));
}

void SqliteDatabaseWriter::Exec(const std::string& sql) {
  if (const int rc = sqlite_.exec(db_, sql.c_str(), nullptr, nullptr, nullptr)) Fail(rc);
}

void SqliteDatabaseWriter::Prepare(const std::string& sql, sqlite3_stmt** statement) {
  if (const int p = sqlite_.prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) Fail(p);
}

void SqliteDatabaseWriter::AddRow(std::span<const std::string_view> values) {
  if (finished_) throw std::logic_error("the database is already finished");
  if (schema_.key != SqliteSchema::Key::None) throw std::logic_error("a row of a keyed table needs its record");
  if (values.size() != columnCount_) throw std::invalid_argument("a row needs one value per column");
  if (const int rc = Insert(sqlite_, insertRow_, {}, values, columnCount_); rc != SQLITE_DONE) Fail(rc);
  ++rows_;
}

void SqliteDatabaseWriter::AddRows(std::span<const std::string_view> values) {
  if (schema_.key != SqliteSchema::Key::None) throw std::logic_error("a row of a keyed table needs its record");
  AddRows({}, values);
}

void SqliteDatabaseWriter::AddRows(std::span<const std::int64_t> records, std::span<const std::string_view> values) {
  if (finished_) throw std::logic_error("the database is already finished");
  if (values.size() % columnCount_ != 0) throw std::invalid_argument("a row needs one value per column");
  const std::size_t rows = values.size() / columnCount_;
  const bool keyed = schema_.key != SqliteSchema::Key::None;
  if (records.size() != (keyed ? rows : 0)) throw std::invalid_argument("a record number per row of a keyed table");
  rows_ += rows;
  const std::size_t many = kRowsPerStatement * columnCount_;
  const auto recordsOf = [&](std::size_t n) { return keyed ? records.first(n) : records; };
  for (; values.size() >= many; values = values.subspan(many), records = records.subspan(keyed ? kRowsPerStatement : 0))
    if (const int rc = Insert(sqlite_, insertRows_, recordsOf(kRowsPerStatement), values.first(many), columnCount_);
        rc != SQLITE_DONE)
      Fail(rc);
  for (; !values.empty(); values = values.subspan(columnCount_), records = records.subspan(keyed ? 1 : 0))
    if (const int rc = Insert(sqlite_, insertRow_, recordsOf(1), values.first(columnCount_), columnCount_);
        rc != SQLITE_DONE)
      Fail(rc);
}

void SqliteDatabaseWriter::AddTerms(std::span<const std::int64_t> records, std::span<const std::string_view> terms) {
  if (finished_) throw std::logic_error("the database is already finished");
  if (schema_.terms != SqliteSchema::Terms::Table) throw std::logic_error("the database has no terms table");
  if (records.size() != terms.size()) throw std::invalid_argument("a record number per term");
  terms_ += terms.size();
  // Bound as (term, record): the record of each pair goes after its term.
  const auto insert = [&](sqlite3_stmt* statement, std::size_t n) {
    int at = 1;
    for (std::size_t i = 0; i < n; ++i) {
      int rc = sqlite_.bind_text64(statement, at++, terms[i].data(), terms[i].size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc == SQLITE_OK) rc = sqlite_.bind_int64(statement, at++, records[i]);
      if (rc != SQLITE_OK) Fail(rc);
    }
    const int rc = sqlite_.step(statement);
    sqlite_.reset(statement);
    if (rc != SQLITE_DONE) Fail(rc);
    terms = terms.subspan(n);
    records = records.subspan(n);
  };
  while (terms.size() >= kRowsPerStatement) insert(insertTerms_, kRowsPerStatement);
  while (!terms.empty()) insert(insertTerm_, 1);
}

void SqliteDatabaseWriter::AddMeta(std::string_view key, std::string_view value) {
  if (finished_) throw std::logic_error("the database is already finished");
  const std::string_view pair[] = {key, value};
  if (const int rc = Insert(sqlite_, insertMeta_, {}, pair, 2); rc != SQLITE_DONE) Fail(rc);
}

bool SqliteDatabaseWriter::ExecAsking(const std::string& sql, const KeepGoing& keepGoing) {
  if (keepGoing) sqlite_.progress_handler(db_, kStepsPerQuestion, AskKeepGoing, const_cast<KeepGoing*>(&keepGoing));
  const int rc = sqlite_.exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite_.progress_handler(db_, 0, nullptr, nullptr);
  if (rc == SQLITE_INTERRUPT) return false;
  if (rc != SQLITE_OK) Fail(rc);
  return true;
}

bool SqliteDatabaseWriter::Finish(const KeepGoing& keepGoing, unsigned sortThreads) {
  if (finished_) throw std::logic_error("the database is already finished");
  // Sorted in temporary files on several threads: in half the time of a
  // sort in memory, and with less memory.
  Exec("PRAGMA threads=" + std::to_string(sortThreads));
  // Each built once over all rows: cheaper than keeping it ordered row by row.
  const std::string& first = schema_.columns.front();
  if (!ExecAsking("CREATE INDEX " + QuoteSqliteName(std::string(kTable) + "_" + first) + " ON " + QuoteSqliteName(kTable) + " (" +
                      QuoteSqliteName(first) + ")",
                  keepGoing))
    return false;
  if (fullText_) {
    const std::string config = "INSERT INTO " + QuoteSqliteName(kFullTextTable) + " (" + QuoteSqliteName(kFullTextTable) + ", rank) ";
    Exec(config + "VALUES ('hashsize', " + std::to_string(kFullTextHashBytes) + ")");
    if (!ExecAsking("INSERT INTO " + QuoteSqliteName(kFullTextTable) + " (" + QuoteSqliteName(kFullTextTable) + ") VALUES ('rebuild')",
                    keepGoing))
      return false;
    // What later changes to the file take, as in any such table.
    Exec(config + "VALUES ('hashsize', " + std::to_string(kFullTextDefaultHashBytes) + ")");
  }
  FinalizeAll();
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
  const std::uint64_t steps = rows_ * kStepsPerIndexedRow + (fullText_ ? rows_ * kStepsPerFullTextRow : 0);
  return std::max<std::uint64_t>(1, steps / kStepsPerQuestion);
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

SqliteWriter::SqliteWriter(const SqliteSchema& schema, std::vector<std::pair<std::string, std::string>> meta,
                           std::uint64_t rows)
    : db_(schema), meta_(std::move(meta)), expectedRows_(rows) {}

namespace {
void ViewsOf(const std::string& bytes, std::span<const std::size_t> ends, std::vector<std::string_view>& views) {
  views.clear();
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    views.push_back(std::string_view(bytes).substr(start, end - start));
    start = end;
  }
}
}  // namespace

void SqliteWriter::Add(Rows& rows) {
  ViewsOf(rows.bytes, rows.ends, values_);
  db_.AddRows(rows.records, values_);
  if (rows.termEnds.empty()) return;
  // The bytes stay far below what a term's place may reach while the
  // database fits its block. Kept as they came, in bulk: made into terms on
  // the workers when all are in.
  if (termBytes_.size() + rows.termBytes.size() > std::numeric_limits<std::uint32_t>::max())
    throw SqliteError(SQLITE_TOOBIG, "too many terms for one database");
  if (runs_.empty() && expectedRows_ > 0 && !rows.records.empty()) {
    // Room for all, judged by the first batch with some to spare (as much as
    // a database may hold at most): growing by doubling would copy them all
    // over about twice on the run's thread. Room not yet written takes no
    // memory.
    const double more = 1.25 * static_cast<double>(expectedRows_) / static_cast<double>(rows.records.size());
    const auto room = [&](std::size_t now, std::size_t each) {
      return static_cast<std::size_t>(std::min(more * static_cast<double>(now), static_cast<double>(kMostTermBytes / each)));
    };
    termBytes_.reserve(room(rows.termBytes.size(), 1));
    termEnds_.reserve(room(rows.termEnds.size(), sizeof(std::size_t)));
    termRecords_.reserve(termEnds_.capacity());
  }
  runs_.push_back({termEnds_.size(), termBytes_.size(), rows.termsInOrder});
  termBytes_ += rows.termBytes;
  termEnds_.insert(termEnds_.end(), rows.termEnds.begin(), rows.termEnds.end());
  termRecords_.insert(termRecords_.end(), rows.termRecords.begin(), rows.termRecords.end());
}

bool SqliteWriter::AddKeptTerms(Finishing& finishing, std::uint64_t& asked, std::uint64_t expected) {
  if (termEnds_.empty()) return true;
  const std::string_view bytes(termBytes_);
  const auto text = [&](const Term& t) { return bytes.substr(t.offset, t.length()); };
  // The table's own order: the bytes of the term (SQLite's BINARY), then the
  // record.
  // Past the first bytes, which the prefix holds.
  const auto rest = [&](const Term& t) {
    const std::size_t held = std::min(Term::kPrefixBytes, t.length());
    return bytes.substr(t.offset + held, t.length() - held);
  };
  const auto less = [&](const Term& a, const Term& b) {
    if (a.prefix() != b.prefix()) return a.prefix() < b.prefix();
    const int c = a.length() > Term::kPrefixBytes || b.length() > Term::kPrefixBytes ? rest(a).compare(rest(b)) : 0;
    return c != 0 ? c < 0 : a.record < b.record;
  };
  const auto same = [&](const Term& a, const Term& b) {
    return a.key == b.key && a.record == b.record && rest(a) == rest(b);
  };
  // Each batch's run in order (most came so), then all merged on the
  // workers into ranges of the table's order, each range's bytes copied
  // together: SQLite then reads them front to back, where reading them all
  // over the kept bytes costs it half as much again.
  const std::size_t count = termEnds_.size();
  const std::unique_ptr<Term[]> kept = std::make_unique_for_overwrite<Term[]>(count);
  const std::span<Term> all(kept.get(), count);
  runs_.push_back({count, 0, true});
  finishing.pool.ForEach(runs_.size() - 1, [&](std::size_t r) {
    const Run& run = runs_[r];
    for (std::size_t i = run.first, start = 0; i < runs_[r + 1].first; ++i) {
      const std::size_t end = termEnds_[i];
      // A record's field is far shorter than this.
      if (end - start > Term::kLongest) throw SqliteError(SQLITE_TOOBIG, "a term too long for the terms table");
      const std::size_t offset = run.base + start;
      // The first bytes as a number that orders as they do: a term holds no
      // NUL, so a shorter one's zeros come before any byte of a longer one.
      std::uint64_t prefix = 0;
      for (std::size_t k = 0; k < Term::kPrefixBytes; ++k)
        prefix = prefix << 8 | (start + k < end ? static_cast<unsigned char>(bytes[offset + k]) : 0u);
      all[i] = {prefix << Term::kLengthBits | (end - start), static_cast<std::uint32_t>(offset),
                static_cast<std::int32_t>(termRecords_[i])};
      start = end;
    }
    if (!run.inOrder) std::sort(all.begin() + static_cast<std::ptrdiff_t>(run.first),
                                all.begin() + static_cast<std::ptrdiff_t>(runs_[r + 1].first), less);
  });
  std::vector<std::size_t>().swap(termEnds_);
  std::vector<std::int64_t>().swap(termRecords_);
  std::vector<std::span<const Term>> runs;
  for (std::size_t r = 0; r + 1 < runs_.size(); ++r)
    if (runs_[r + 1].first > runs_[r].first) runs.push_back(all.subspan(runs_[r].first, runs_[r + 1].first - runs_[r].first));
  std::vector<Run>().swap(runs_);
  // Cut at terms sampled from every run into ranges small enough that the
  // first is merged soon and the workers merge the others while the ones
  // before go in.
  std::vector<Term> splitters;
  const std::size_t ranges = MergedRanges(count, finishing.pool);
  if (ranges > 1) {
    std::vector<Term> samples;
    // Runs of about the same terms: each sampled a little further on than
    // the one before, so that the samples together hold every part of the
    // order and not just the same few points of each run.
    for (std::size_t j = 0; j < runs.size(); ++j) {
      const double shift = std::fmod(static_cast<double>(j + 1) * 0.6180339887498949, 1.0);
      for (std::size_t i = 0; i < kSamplesPerRun; ++i)
        samples.push_back(runs[j][std::min(runs[j].size() - 1, static_cast<std::size_t>(static_cast<double>(runs[j].size()) *
                                                                                       (static_cast<double>(i) + shift) /
                                                                                       kSamplesPerRun))]);
    }
    std::sort(samples.begin(), samples.end(), less);
    for (std::size_t r = 1; r < ranges; ++r) splitters.push_back(samples[samples.size() * r / ranges]);
  }
  struct Range {
    std::string bytes;
    std::vector<std::pair<std::uint32_t, std::int32_t>> terms;  // length, record
  };
  // Merged a few ranges ahead of the one going in, not all at once, each
  // into the room of one that is in: the merged bytes then take little room
  // beside the kept ones.
  const std::size_t ahead = std::min<std::size_t>(kRangesMergedAhead, finishing.pool.workers());
  std::vector<Range> merged(ahead + 1);
  const auto merge = [&](std::size_t r) {
    // Each run's slice from the range's first splitter to its next: equal
    // pairs all fall in one range.
    std::vector<std::span<const Term>> slices;
    std::size_t terms = 0, length = 0;
    for (const std::span<const Term> run : runs) {
      const auto from = r == 0 ? run.begin() : std::lower_bound(run.begin(), run.end(), splitters[r - 1], less);
      const auto to = r + 1 == ranges ? run.end() : std::lower_bound(from, run.end(), splitters[r], less);
      if (from == to) continue;
      slices.emplace_back(from, to);
      terms += slices.back().size();
      for (const Term& t : slices.back()) length += t.length();
    }
    Range& out = merged[r % merged.size()];
    out.bytes.clear();
    out.terms.clear();
    out.bytes.reserve(length);
    out.terms.reserve(terms);
    RunMerger merger(slices, less);
    const Term* last = nullptr;
    while (!merger.empty()) {
      const Term& t = merger.Take();
      if (last != nullptr && same(*last, t)) continue;
      out.bytes += text(t);
      out.terms.emplace_back(static_cast<std::uint32_t>(t.length()), t.record);
      last = &t;
    }
  };
  std::vector<WorkPool::Task> merging;
  merging.reserve(ranges);
  std::vector<std::string_view> terms;
  std::vector<std::int64_t> records;
  for (std::size_t r = 0; r < ranges; ++r) {
    // Range r - 1 is in: its room takes range r + ahead.
    for (std::size_t next = merging.size(); next < std::min(r + ahead + 1, ranges); ++next)
      merging.emplace_back(finishing.pool, [&merge, next] { merge(next); });
    merging[r].Wait();
    if (!finishing.Progress(++asked, expected)) return false;
    const Range& range = merged[r % merged.size()];
    terms.clear();
    records.clear();
    std::size_t at = 0;
    for (const auto& [length, record] : range.terms) {
      terms.push_back(std::string_view(range.bytes).substr(at, length));
      records.push_back(record);
      at += length;
    }
    db_.AddTerms(records, terms);
  }
  merging.clear();
  std::string().swap(termBytes_);
  return true;
}

bool SqliteWriter::Finish(Finishing& finishing) {
  std::uint64_t asked = 0;
  const std::uint64_t termPoints = termEnds_.empty() ? 0 : MergedRanges(termEnds_.size(), finishing.pool);
  // The index's share is known once the terms are in.
  const std::uint64_t guess = termPoints + db_.ExpectedQuestions();
  if (!AddKeptTerms(finishing, asked, guess)) return false;
  for (const auto& [key, value] : meta_) db_.AddMeta(key, value);
  db_.AddMeta("fulltext", db_.fullText() ? "fts5 trigram" : "none");
  const std::uint64_t expected = asked + db_.ExpectedQuestions();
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
