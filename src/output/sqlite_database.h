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

// The table thaidic of TEXT columns, its rows in the order given, an index on
// its first column, and the key/value table ranvelt_meta; all in one
// transaction. The index is sorted in SQLite's temporary files, in the
// system's folder for them. A database holds up to about 1 GiB (SQLite's
// largest block of memory is 2 GiB, and it grows its blocks by doubling).
// Throws SqliteError, std::bad_alloc when memory runs out, LibraryUnavailable
// when SQLite cannot be loaded.
class SqliteDatabaseWriter {
 public:
  static constexpr const char* kTable = "thaidic";
  static constexpr const char* kMetaTable = "ranvelt_meta";

  // Throws std::invalid_argument without columns.
  explicit SqliteDatabaseWriter(std::span<const std::string> columns);
  ~SqliteDatabaseWriter();
  SqliteDatabaseWriter(const SqliteDatabaseWriter&) = delete;
  SqliteDatabaseWriter& operator=(const SqliteDatabaseWriter&) = delete;

  // One value per column, UTF-8. Throws std::invalid_argument for another
  // number of values, std::logic_error after Finish.
  void AddRow(std::span<const std::string_view> values);
  // Rows one after another, one value per column each: fewer statements
  // than a row at a time. Throws std::invalid_argument for a part row.
  void AddRows(std::span<const std::string_view> values);
  void AddMeta(std::string_view key, std::string_view value);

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

  const SqliteFunctions& sqlite_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertRow_ = nullptr;
  sqlite3_stmt* insertRows_ = nullptr;  // kRowsPerStatement rows
  sqlite3_stmt* insertMeta_ = nullptr;
  std::size_t columnCount_ = 0;
  std::uint64_t rows_ = 0;
  std::string firstColumn_;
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
  // bytes.
  struct Rows {
    std::string bytes;
    std::vector<std::size_t> ends;
    void clear() {
      bytes.clear();
      ends.clear();
    }
  };
  using Entries = Rows;

  // Throws SqliteError, std::bad_alloc, LibraryUnavailable.
  SqliteWriter(std::span<const std::string> columns, std::vector<std::pair<std::string, std::string>> meta);
  void Begin(OutputFile&) {}
  void Add(Rows& rows);
  bool Finish(Finishing& finishing);
  std::uint64_t Write(std::size_t i, OutputFile& file);

 private:
  SqliteDatabaseWriter db_;
  std::vector<std::pair<std::string, std::string>> meta_;
  std::vector<std::string_view> values_;  // of the batch being inserted
};

}  // namespace ranvelt
