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

#include "platform/file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ranvelt {

struct SqliteFunctions;

// What SQLite said when it refused (its own English wording).
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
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

  // Builds the index and commits; false when keepGoing said stop (it is
  // asked now and then while the index is built).
  bool Finish(const KeepGoing& keepGoing = {});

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
  std::string firstColumn_;
  bool finished_ = false;
  const unsigned char* image_ = nullptr;
  std::int64_t imageSize_ = 0;
};

}  // namespace ranvelt
