// The SQLite floor of a conversion: the least time libsqlite3 takes to build
// the converter's database. The rows, the terms and the meta rows of a
// database the converter wrote, and its layout (keys, terms table or view,
// full-text index, application id), are read beforehand and held in memory,
// then put through the converter's own SqliteDatabaseWriter; nothing is read
// from the dictionary, no text is made or sorted and no file is written.
//
//   ranvelt-sqlite-floor [--runs N] [--check] SQLITE_FILE
//
// Prints per run the insert time (opening, schema, every row and every
// term), the terms' share of it, the index time (the index, the commit and
// the image) and the total, then their medians. --check compares the first
// build's bytes with SQLITE_FILE's; the exit status is 1 when they differ.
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
constexpr const char* kTermsTable = ranvelt::SqliteDatabaseWriter::kTermsTable;
constexpr const char* kFullTextTable = ranvelt::SqliteDatabaseWriter::kFullTextTable;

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

// A table's rows, one value after another: the record number of each where
// the select's first column is one, then its text values.
struct Rows {
  std::vector<std::string> columns;  // of the text values
  std::string bytes;
  std::vector<std::string_view> values;
  std::vector<std::int64_t> records;
  std::size_t count = 0;
};

Rows ReadRows(sqlite3* db, const std::string& select, bool keyed, const std::string& what) {
  Rows rows;
  const Statement statement = Prepare(db, select, what);
  const int n = sqlite3_column_count(statement.get());
  const int first = keyed ? 1 : 0;
  for (int i = first; i < n; ++i) rows.columns.emplace_back(sqlite3_column_name(statement.get(), i));
  std::vector<std::size_t> ends;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (keyed) rows.records.push_back(sqlite3_column_int64(statement.get(), 0));
    for (int i = first; i < n; ++i) {
      if (sqlite3_column_type(statement.get(), i) == SQLITE_NULL)
        throw Failure(what + ": a NULL in row " + std::to_string(rows.count + 1) +
                      ", which the converter never writes");
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
      rows.bytes.append(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), i)));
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

std::int64_t Number(sqlite3* db, const std::string& sql, const std::string& what) {
  const Statement statement = Prepare(db, sql, what);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) Fail(db, what);
  return sqlite3_column_int64(statement.get(), 0);
}

// "table", "view" or "" for none.
std::string TypeOf(sqlite3* db, const char* name, const std::string& what) {
  const Statement statement = Prepare(db, "SELECT type FROM sqlite_schema WHERE name = ?", what);
  sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) Fail(db, what);
  return reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
}

struct Source {
  ranvelt::SqliteSchema schema;
  Rows dictionary;
  Rows terms;
  Rows meta;  // key, value
};

Source ReadSource(const std::string& path) {
  using Schema = ranvelt::SqliteSchema;
  const Db db = Open(path.c_str(), SQLITE_OPEN_READONLY);
  const std::string what = "cannot read the layout of " + path;
  Source source;
  Schema& schema = source.schema;
  // The table's own key, then its text columns.
  std::vector<std::string> names;
  {
    const Statement info = Prepare(db.get(), std::string("SELECT name FROM pragma_table_info('") + kTable + "')", what);
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
    if (rc != SQLITE_DONE) Fail(db.get(), what);
  }
  std::size_t text = 0;
  if (!names.empty() && names[0] == "record") {
    schema.key = Schema::Key::Record;
    text = 1;
  } else if (names.size() > 1 && names[0] == "entry" && names[1] == "record") {
    schema.key = Schema::Key::Entry;
    text = 2;
  }
  const bool keyed = schema.key != Schema::Key::None;
  std::string select = keyed ? "SELECT record" : "SELECT ";
  for (std::size_t i = text; i < names.size(); ++i) select += (i > text || keyed ? ", " : "") + ranvelt::QuoteSqliteName(names[i]);
  source.dictionary = ReadRows(db.get(), select + " FROM " + kTable + " ORDER BY rowid", keyed, what);
  schema.columns = source.dictionary.columns;
  const std::string terms = TypeOf(db.get(), kTermsTable, what);
  schema.terms = terms == "table" ? Schema::Terms::Table : terms == "view" ? Schema::Terms::View : Schema::Terms::None;
  // In the table's key order, as the converter adds them.
  if (schema.terms == Schema::Terms::Table)
    source.terms =
        ReadRows(db.get(), std::string("SELECT record, term FROM ") + kTermsTable + " ORDER BY term, record", true, what);
  schema.fullText = !TypeOf(db.get(), kFullTextTable, what).empty();
  schema.applicationId = static_cast<std::int32_t>(Number(db.get(), "PRAGMA application_id", what));
  schema.userVersion = static_cast<std::int32_t>(Number(db.get(), "PRAGMA user_version", what));
  if (!TypeOf(db.get(), kMetaTable, what).empty())
    source.meta = ReadRows(db.get(), std::string("SELECT key, value FROM ") + kMetaTable + " ORDER BY rowid", false, what);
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
  double insert = 0, terms = 0, index = 0, total = 0;
};

// One build through the converter's writer; seeImage gets the file's bytes,
// outside the times.
template <typename SeeImage>
Times Build(const Source& source, const SeeImage& seeImage) {
  const Clock::time_point start = Clock::now();
  Times t;
  {
    ranvelt::SqliteDatabaseWriter db(source.schema);
    db.AddRows(source.dictionary.records, source.dictionary.values);
    // After every row, as the converter adds them once the rows are in;
    // then the meta rows.
    const Clock::time_point rowsIn = Clock::now();
    if (source.terms.count != 0) db.AddTerms(source.terms.records, source.terms.values);
    const Clock::time_point termsIn = Clock::now();
    for (std::size_t i = 0; i + 1 < source.meta.values.size(); i += 2)
      db.AddMeta(source.meta.values[i], source.meta.values[i + 1]);
    const Clock::time_point inserted = Clock::now();
    db.Finish({}, ranvelt::SqliteSortThreads(ranvelt::WorkPool()));
    const Clock::time_point indexed = Clock::now();
    t = {Ms(start, inserted), Ms(rowsIn, termsIn), Ms(inserted, indexed), 0};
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
    std::vector<double> inserts, terms, indexes, totals;
    bool identical = true;
    for (unsigned run = 1; run <= runs; ++run) {
      const Times t = Build(source, [&](std::string_view image) {
        if (!check || run != 1) return;
        const std::string file = ReadFile(path);
        identical = image == file;
        std::printf("%s\n", Compare(image, file, path).c_str());
      });
      std::printf("run %u: insert %.1f ms (terms %.1f), index %.1f ms, total %.1f ms\n", run, t.insert, t.terms, t.index,
                  t.total);
      std::fflush(stdout);
      inserts.push_back(t.insert);
      terms.push_back(t.terms);
      indexes.push_back(t.index);
      totals.push_back(t.total);
    }
    std::printf("rows %zu, %zu columns, terms %zu: insert %.1f ms (terms %.1f), index %.1f ms, total %.1f ms (median of %u)\n",
                source.dictionary.count, source.dictionary.columns.size(), source.terms.count, Median(inserts),
                Median(terms), Median(indexes), Median(totals), runs);
    return identical ? 0 : 1;
  } catch (const Failure& e) {
    std::cerr << "ranvelt-sqlite-floor: " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "ranvelt-sqlite-floor: out of memory\n";
  }
  return 1;
}
