// An SQLite database of the dictionary, built in memory and handed out as
// the bytes of its file, so that it reaches a file or a stream like any
// output and needs no path of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/format_writer.h"
#include "platform/file.h"
#include "platform/work_pool.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ranvelt {

struct SqliteFunctions;

// What SQLite said when it refused (its own English wording).
class SqliteError : public FormatError {
 public:
  SqliteError(int code, const std::string& what) : FormatError(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Answers whether to go on.
using KeepGoing = std::function<bool()>;

// A name as SQLite reads it whatever it holds: in double quotes, its own
// doubled.
std::string QuoteSqliteName(std::string_view name);

// What the database holds besides ranvelt_meta.
struct SqliteSchema {
  // The TEXT columns of thaidic, in order.
  std::vector<std::string> columns;
  // The INTEGER PRIMARY KEY of thaidic: none; "record", the record number
  // given with each row (a row per record); or "entry", the row's place in
  // the order given, with the record number given in a "record" column.
  enum class Key { None, Record, Entry };
  Key key = Key::None;
  // thaidic_terms(term, record): none; a table keyed on both, one B-tree
  // that the terms are added to in its order; or, where each row of thaidic
  // is one term already (its first TEXT column), a view of that column and
  // the record, which the column's index serves.
  enum class Terms { None, Table, View };
  Terms terms = Terms::None;
  // The full-text index thaidic_fts over the TEXT columns, where the library
  // has FTS5 with its trigram tokenizer; fullText() tells.
  bool fullText = false;
  // PRAGMA application_id and user_version; 0 leaves them unset.
  std::int32_t applicationId = 0;
  std::int32_t userVersion = 0;
};

// The table thaidic, its rows in the order given, an index on its first
// TEXT column, what the schema adds, and the key/value table ranvelt_meta;
// all in one transaction. The index is sorted in SQLite's temporary files, in the
// system's folder for them. A database holds up to about 1 GiB (SQLite's
// largest block of memory is 2 GiB, and it grows its blocks by doubling).
// Throws SqliteError, std::bad_alloc when memory runs out, LibraryUnavailable
// when SQLite cannot be loaded.
class SqliteDatabaseWriter {
 public:
  static constexpr const char* kTable = "thaidic";
  static constexpr const char* kMetaTable = "ranvelt_meta";

  static constexpr const char* kTermsTable = "thaidic_terms";
  static constexpr const char* kFullTextTable = "thaidic_fts";

  // Throws std::invalid_argument without columns.
  explicit SqliteDatabaseWriter(std::span<const std::string> columns);
  explicit SqliteDatabaseWriter(const SqliteSchema& schema);
  ~SqliteDatabaseWriter();
  SqliteDatabaseWriter(const SqliteDatabaseWriter&) = delete;
  SqliteDatabaseWriter& operator=(const SqliteDatabaseWriter&) = delete;

  // One value per column, UTF-8. Throws std::invalid_argument for another
  // number of values, std::logic_error after Finish.
  void AddRow(std::span<const std::string_view> values);
  // Rows one after another, one value per column each: fewer statements
  // than a row at a time. Throws std::invalid_argument for a part row.
  void AddRows(std::span<const std::string_view> values);
  // The same for a keyed table: each row's record number and its values.
  // Throws std::invalid_argument for another number of records.
  void AddRows(std::span<const std::int64_t> records, std::span<const std::string_view> values);
  // Terms and the record number of each, in the order of the table's key
  // (by the bytes of the term, then the record) and without repeats: each
  // goes at the end of its B-tree. Throws std::logic_error without the terms
  // table, SqliteError for a pair out of order or repeated.
  void AddTerms(std::span<const std::int64_t> records, std::span<const std::string_view> terms);
  void AddMeta(std::string_view key, std::string_view value);
  // Whether the full-text index is part of the database.
  bool fullText() const { return fullText_; }

  // Builds the index, SQLite sorting on up to sortThreads threads of its
  // own besides the caller's, and commits; false when keepGoing said stop
  // (it is asked now and then while the index is built).
  bool Finish(const KeepGoing& keepGoing = {}, unsigned sortThreads = 0);
  // About how many times Finish asks keepGoing for the rows added so far.
  std::uint64_t ExpectedQuestions() const;

  // After Finish: the length of the file, and the file written from offset
  // 0 on, front to back; WriteTo returns the length.
  std::uint64_t fileSize() const;
  std::uint64_t WriteTo(OutputFile& file) const;

 private:
  void Exec(const std::string& sql);
  [[noreturn]] void Fail(int code) const;
  void Prepare(const std::string& sql, sqlite3_stmt** statement);
  void FinalizeAll();
  // Finish's statements, each with keepGoing asked now and then; false when
  // it said stop.
  bool ExecAsking(const std::string& sql, const KeepGoing& keepGoing);

  const SqliteFunctions& sqlite_;
  SqliteSchema schema_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertRow_ = nullptr;
  sqlite3_stmt* insertRows_ = nullptr;  // kRowsPerStatement rows
  sqlite3_stmt* insertTerm_ = nullptr;
  sqlite3_stmt* insertTerms_ = nullptr;  // kRowsPerStatement terms
  sqlite3_stmt* insertMeta_ = nullptr;
  std::size_t columnCount_ = 0;
  std::uint64_t rows_ = 0;
  std::uint64_t terms_ = 0;
  bool fullText_ = false;
  bool finished_ = false;
  const unsigned char* image_ = nullptr;
  std::int64_t imageSize_ = 0;
};

// The threads SQLite sorts a run's index on besides the run's own, in place
// of the run's waiting workers.
unsigned SqliteSortThreads(const WorkPool& pool);

// A run's SQLite database: the rows come in batches, in order; the meta rows
// and the index come when all are in.
class SqliteWriter {
 public:
  // The values of whole rows, one after another: where each value ends in
  // bytes, and each row's record number; then the terms likewise.
  struct Rows {
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<std::int64_t> records;
    std::string termBytes;
    std::vector<std::size_t> termEnds;
    std::vector<std::int64_t> termRecords;
    // Whether the terms come in the table's order already, each once.
    bool termsInOrder = false;
    void clear() {
      bytes.clear();
      ends.clear();
      records.clear();
      termBytes.clear();
      termEnds.clear();
      termRecords.clear();
      termsInOrder = false;
    }
  };
  using Entries = Rows;

  // The meta rows are added once every row is in, and "fulltext" with them:
  // whether the full-text index was made. The terms are kept until then, and
  // sorted on the run's workers (each batch's own, where they did not come
  // in order, then merged). Throws SqliteError, std::bad_alloc,
  // LibraryUnavailable.
  // rows: about how many rows come (0: not known), for the room of the
  // kept terms.
  SqliteWriter(const SqliteSchema& schema, std::vector<std::pair<std::string, std::string>> meta,
               std::uint64_t rows = 0);
  void Begin(OutputFile&) {}
  void Add(Rows& rows);
  bool Finish(Finishing& finishing);
  std::uint64_t Write(std::size_t i, OutputFile& file);

 private:
  // Puts the kept terms in the table; false when a progress point said stop.
  bool AddKeptTerms(Finishing& finishing, std::uint64_t& asked, std::uint64_t expected);

  struct Term {
    static constexpr std::size_t kPrefixBytes = 6;
    static constexpr unsigned kLengthBits = 16;
    static constexpr std::size_t kLongest = (std::size_t{1} << kLengthBits) - 1;
    // Its first bytes as a number that orders as they do, for sorting, then
    // its length.
    std::uint64_t key;
    std::uint32_t offset;  // in termBytes_
    std::int32_t record;
    std::uint64_t prefix() const { return key >> kLengthBits; }
    std::size_t length() const { return key & kLongest; }
  };

  // Where each batch's terms begin in termEnds_ and its bytes in
  // termBytes_, and whether they came in order.
  struct Run {
    std::size_t first;
    std::size_t base;
    bool inOrder;
  };

  SqliteDatabaseWriter db_;
  std::vector<std::pair<std::string, std::string>> meta_;
  std::vector<std::string_view> values_;  // of the batch being inserted
  std::string termBytes_;
  // Each batch's ends (from its own first byte) and records, one after
  // another.
  std::vector<std::size_t> termEnds_;
  std::vector<std::int64_t> termRecords_;
  std::vector<Run> runs_;
  std::uint64_t expectedRows_ = 0;
};

}  // namespace ranvelt
