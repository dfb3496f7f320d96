// The SQLite floor of a conversion: the least time libsqlite3 takes to build
// the converter's database. The rows of a database the converter wrote are
// read beforehand and held in memory, then put through the converter's own
// SqliteDatabaseWriter; nothing is read from the dictionary, no text is made
// and no file is written.
//
//   ranvelt-sqlite-floor [--runs N] [--check] SQLITE_FILE
//
// Prints per run the insert time (opening, schema and every row), the index
// time (the index, the commit and the image) and the total, then their
// medians. --check compares the first build's bytes with SQLITE_FILE's; the
// exit status is 1 when they differ.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/sqlite_database.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr const char* kTable = ranvelt::SqliteDatabaseWriter::kTable;
constexpr const char* kMetaTable = ranvelt::SqliteDatabaseWriter::kMetaTable;

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw Failure(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

Db Open(const char* name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name, &db, flags, nullptr);
  Db owned(db);
  if (rc != SQLITE_OK) Fail(db, std::string("cannot open ") + name);
  return owned;
}

Statement Prepare(sqlite3* db, const std::string& sql, const std::string& what, unsigned flags = 0) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, flags, &statement, nullptr) != SQLITE_OK) Fail(db, what);
  return Statement(statement);
}

// A table's rows, one value after another, all as text.
struct Rows {
  std::vector<std::string> columns;
  std::string bytes;
  std::vector<std::string_view> values;
  std::size_t count = 0;
};

Rows ReadRows(sqlite3* db, const std::string& table, const std::string& path) {
  const std::string what = "cannot read " + table + " of " + path;
  Rows rows;
  // The converter's own table names, which need no quotes.
  const Statement select = Prepare(db, "SELECT * FROM " + table + " ORDER BY rowid", what);
  const int n = sqlite3_column_count(select.get());
  for (int i = 0; i < n; ++i) rows.columns.emplace_back(sqlite3_column_name(select.get(), i));
  std::vector<std::size_t> ends;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      if (sqlite3_column_type(select.get(), i) == SQLITE_NULL)
        throw Failure(what + ": a NULL in row " + std::to_string(rows.count + 1) +
                      ", which the converter never writes");
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), i));
      rows.bytes.append(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), i)));
      ends.push_back(rows.bytes.size());
    }
    ++rows.count;
  }
  if (rc != SQLITE_DONE) Fail(db, what);
  // Views made once the bytes are all in, since appending moves them.
  std::size_t start = 0;
  rows.values.reserve(ends.size());
  for (const std::size_t end : ends) {
    rows.values.push_back(std::string_view(rows.bytes).substr(start, end - start));
    start = end;
  }
  return rows;
}

struct Source {
  Rows dictionary;
  Rows meta;  // key, value
};

Source ReadSource(const std::string& path) {
  const Db db = Open(path.c_str(), SQLITE_OPEN_READONLY);
  Source source;
  source.dictionary = ReadRows(db.get(), kTable, path);
  const std::string what = std::string("cannot read the schema of ") + path;
  const Statement schema = Prepare(db.get(), "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?", what);
  sqlite3_bind_text(schema.get(), 1, kMetaTable, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(schema.get());
  if (rc == SQLITE_ROW) {
    source.meta = ReadRows(db.get(), kMetaTable, path);
  } else if (rc != SQLITE_DONE) {
    Fail(db.get(), what);
  }
  return source;
}

// The image of the database, as the writer hands it to a file.
class ImageFile : public ranvelt::OutputFile {
 public:
  std::string bytes;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::memcpy(bytes.data() + offset, data.data(), data.size());
  }
  void Truncate(std::uint64_t length) override { bytes.resize(length); }
  void Close() override {}
};

struct Times {
  double insert = 0, index = 0, total = 0;
};

// One build through the converter's writer; seeImage gets the file's bytes,
// outside the times.
template <typename SeeImage>
Times Build(const Source& source, const SeeImage& seeImage) {
  const Clock::time_point start = Clock::now();
  Times t;
  {
    ranvelt::SqliteDatabaseWriter db(source.dictionary.columns);
    db.AddRows(source.dictionary.values);
    // After every row, as the converter adds them once the rows are in.
    for (std::size_t i = 0; i + 1 < source.meta.values.size(); i += 2)
      db.AddMeta(source.meta.values[i], source.meta.values[i + 1]);
    const Clock::time_point inserted = Clock::now();
    db.Finish({}, ranvelt::SqliteSortThreads(ranvelt::WorkPool()));
    const Clock::time_point indexed = Clock::now();
    t = {Ms(start, inserted), Ms(inserted, indexed), 0};
    ImageFile image;
    db.WriteTo(image);
    seeImage(std::string_view(image.bytes));
  }
  t.total = t.insert + t.index;
  return t;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes;
  if (in) {
    bytes.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!in) throw Failure(std::string("cannot read ") + path);
  return bytes;
}

// Where the bytes first differ, or a message that they do not.
std::string Compare(std::string_view built, const std::string& file, const char* path) {
  if (built == file)
    return "check: the built file is identical to " + std::string(path) + " (" + std::to_string(file.size()) +
           " bytes)";
  const std::size_t n = std::min(built.size(), file.size());
  const std::size_t at =
      static_cast<std::size_t>(std::mismatch(built.begin(), built.begin() + n, file.begin()).first - built.begin());
  return "check: the built file differs from " + std::string(path) + " from byte " + std::to_string(at) +
         " on (built " + std::to_string(built.size()) + " bytes, file " + std::to_string(file.size()) + ")";
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Usage() {
  std::cerr << "usage: ranvelt-sqlite-floor [--runs N] [--check] SQLITE_FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned runs = 5;
  bool check = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      const std::string_view n = argv[++i];
      const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), runs);
      if (error != std::errc() || end != n.data() + n.size() || runs == 0) return Usage();
    } else if (arg == "--check") {
      check = true;
    } else if (arg.starts_with("-") || path != nullptr) {
      return Usage();
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) return Usage();

  // Before SQLite's first use, or it is refused.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  try {
    const Source source = ReadSource(path);
    std::vector<double> inserts, indexes, totals;
    bool identical = true;
    for (unsigned run = 1; run <= runs; ++run) {
      const Times t = Build(source, [&](std::string_view image) {
        if (!check || run != 1) return;
        const std::string file = ReadFile(path);
        identical = image == file;
        std::printf("%s\n", Compare(image, file, path).c_str());
      });
      std::printf("run %u: insert %.1f ms, index %.1f ms, total %.1f ms\n", run, t.insert, t.index, t.total);
      std::fflush(stdout);
      inserts.push_back(t.insert);
      indexes.push_back(t.index);
      totals.push_back(t.total);
    }
    std::printf("rows %zu, %zu columns: insert %.1f ms, index %.1f ms, total %.1f ms (median of %u)\n",
                source.dictionary.count, source.dictionary.columns.size(), Median(inserts), Median(indexes),
                Median(totals), runs);
    return identical ? 0 : 1;
  } catch (const Failure& e) {
    std::cerr << "ranvelt-sqlite-floor: " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "ranvelt-sqlite-floor: out of memory\n";
  }
  return 1;
}
