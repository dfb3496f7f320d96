#include "output/sqlite_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/fake_output_file.h"

namespace ranvelt {
namespace {

using testing::SequentialFile;

const std::vector<std::string> kColumns = {"Thai", "Japanese"};

void AddRows(SqliteDatabaseWriter& db, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string thai = "คำ" + std::to_string(count - i), japanese = "訳" + std::to_string(i);
    const std::string_view row[] = {thai, japanese};
    db.AddRow(row);
  }
}

// The rows themselves are read back by Python's sqlite3 module in the
// integration tests; here, what the bytes are and how the writer refuses.
TEST(SqliteDatabase, GivesTheFileFrontToBack) {
  SqliteDatabaseWriter db(kColumns);
  AddRows(db, 2000);
  db.AddMeta("source", "sample.dbf");
  ASSERT_TRUE(db.Finish());
  SequentialFile file;
  EXPECT_EQ(db.WriteTo(file), db.fileSize());
  ASSERT_EQ(file.bytes.size(), db.fileSize());
  EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.begin() + 16), std::string("SQLite format 3\0", 16));
  // The page size and count in the header account for every byte.
  const std::uint64_t pageSize = (file.bytes[16] << 8) | file.bytes[17];
  const std::uint64_t pages = (std::uint64_t{file.bytes[28]} << 24) | (file.bytes[29] << 16) | (file.bytes[30] << 8) |
                              file.bytes[31];
  EXPECT_EQ(pageSize * pages, file.bytes.size());
}

TEST(SqliteDatabase, RefusesRowsThatDoNotFitAndLateRows) {
  EXPECT_THROW(SqliteDatabaseWriter(std::vector<std::string>{}), std::invalid_argument);
  SqliteDatabaseWriter db(kColumns);
  const std::string_view one[] = {"only one"};
  EXPECT_THROW(db.AddRow(one), std::invalid_argument);
  db.AddMeta("version", "1");
  EXPECT_THROW(db.AddMeta("version", "2"), SqliteError);
  EXPECT_THROW(db.fileSize(), std::logic_error);
  ASSERT_TRUE(db.Finish());
  const std::string_view two[] = {"a", "b"};
  EXPECT_THROW(db.AddRow(two), std::logic_error);
}

// Many rows a statement, the rest one by one, and single rows between:
// all in the order given.
TEST(SqliteDatabase, RowsGivenTogetherKeepTheirOrder) {
  SqliteDatabaseWriter db(kColumns);
  std::vector<std::string> texts;
  for (int i = 0; i < 123; ++i) {
    texts.push_back("คำ" + std::to_string(i));
    texts.push_back(i % 7 ? "訳" + std::to_string(i) : std::string("a\0b", 3));
  }
  const std::vector<std::string_view> values(texts.begin(), texts.end());
  const std::string_view first[] = {"ก่อน", "前"};
  db.AddRow(first);
  db.AddRows(values);
  const std::string_view part[] = {"a", "b", "c"};
  EXPECT_THROW(db.AddRows(part), std::invalid_argument);
  ASSERT_TRUE(db.Finish());
  SequentialFile file;
  db.WriteTo(file);

  sqlite3* read = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &read), SQLITE_OK);
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(file.bytes.size()));
  std::copy(file.bytes.begin(), file.bytes.end(), image);
  ASSERT_EQ(sqlite3_deserialize(read, "main", image, static_cast<sqlite3_int64>(file.bytes.size()),
                                static_cast<sqlite3_int64>(file.bytes.size()),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
            SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(read, "SELECT Thai, Japanese FROM thaidic ORDER BY rowid", -1, &rows, nullptr),
            SQLITE_OK);
  std::vector<std::string> got;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    for (int c = 0; c < 2; ++c)
      got.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)), sqlite3_column_bytes(rows, c));
  }
  sqlite3_finalize(rows);
  sqlite3_close(read);
  texts.insert(texts.begin(), {"ก่อน", "前"});
  EXPECT_EQ(got, texts);
}

TEST(SqliteDatabase, BuildingTheIndexStopsWhenAsked) {
  int questions = 0;
  {
    SqliteDatabaseWriter db(kColumns);
    AddRows(db, 50000);
    EXPECT_FALSE(db.Finish([&] { return ++questions < 2; }));
  }
  EXPECT_EQ(questions, 2);
  SqliteDatabaseWriter db(kColumns);
  AddRows(db, 50000);
  questions = 0;
  EXPECT_TRUE(db.Finish([&] { return ++questions > 0; }));
  EXPECT_GT(questions, 0);
}

}  // namespace
}  // namespace ranvelt

namespace ranvelt {
namespace {

// thaidic_terms of the file a writer wrote, as "term:record".
std::vector<std::string> TermsOf(SqliteWriter& writer) {
  SequentialFile file;
  writer.Write(0, file);
  sqlite3* read = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &read), SQLITE_OK);
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(file.bytes.size()));
  std::copy(file.bytes.begin(), file.bytes.end(), image);
  EXPECT_EQ(sqlite3_deserialize(read, "main", image, static_cast<sqlite3_int64>(file.bytes.size()),
                                static_cast<sqlite3_int64>(file.bytes.size()),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
            SQLITE_OK);
  sqlite3_stmt* terms = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(read, "SELECT term || ':' || record FROM thaidic_terms", -1, &terms, nullptr), SQLITE_OK);
  std::vector<std::string> got;
  while (sqlite3_step(terms) == SQLITE_ROW) got.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(terms, 0)));
  sqlite3_finalize(terms);
  sqlite3_close(read);
  return got;
}

SqliteSchema TermsSchema() {
  SqliteSchema schema;
  schema.columns = {"Thai", "Japanese"};
  schema.key = SqliteSchema::Key::Record;
  schema.terms = SqliteSchema::Terms::Table;
  return schema;
}

// A batch of one row and the terms given, in their order.
SqliteWriter::Rows Batch(const std::vector<std::pair<std::string, std::int64_t>>& terms, std::int64_t record) {
  SqliteWriter::Rows rows;
  rows.bytes = "คำ語";
  rows.ends = {6, 9};
  rows.records = {record};
  for (const auto& [term, number] : terms) {
    rows.termBytes += term;
    rows.termEnds.push_back(rows.termBytes.size());
    rows.termRecords.push_back(number);
  }
  return rows;
}

// The terms come with the rows, in any order and repeated (a translation
// twice in one record); the table holds each pair once, in the key's order.
TEST(SqliteWriter, TermsAreKeptSortedAndOnce) {
  SqliteWriter writer(TermsSchema(), {{"source", "a.dbf"}});
  SqliteWriter::Rows first = Batch({{"米", 2}, {"ご飯", 2}, {"米", 2}}, 2);
  SqliteWriter::Rows second = Batch({{"ご飯", 1}, {"b", 1}}, 1);
  writer.Add(first);
  writer.Add(second);
  WorkPool pool(2);
  Finishing finishing{pool, {}};
  ASSERT_TRUE(writer.Finish(finishing));
  EXPECT_EQ(TermsOf(writer), (std::vector<std::string>{"b:1", "ご飯:1", "ご飯:2", "米:2"}));
}

// Terms for seven merged ranges (180,000 of them), from batches that came in order
// and batches that did not, with pairs repeated within and across batches
// and terms that share their first bytes and differ after them (or end
// there): the table is the sorted set of the pairs all the same.
TEST(SqliteWriter, ManyBatchesInOrderOrNotMergeIntoTheKeyOrder) {
  const std::vector<std::string> pieces = {"a", "ab", "abcdef", "abcdefg", "abcdeg", "米", "米飯", "ご飯", "ごはんです"};
  std::mt19937 random(7);
  std::set<std::pair<std::string, std::int64_t>> expected;
  SqliteWriter writer(TermsSchema(), {});
  for (std::int64_t b = 1; b <= 400; ++b) {
    std::vector<std::pair<std::string, std::int64_t>> terms;
    for (int i = 0; i < 450; ++i) {
      std::string term;
      for (unsigned n = 1 + random() % 3; n > 0; --n) term += pieces[random() % pieces.size()];
      terms.emplace_back(term, 1 + static_cast<std::int64_t>(random() % 600));
      expected.insert(terms.back());
    }
    const bool inOrder = b % 3 != 0;
    if (inOrder) {
      std::sort(terms.begin(), terms.end());
      terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    }
    SqliteWriter::Rows rows = Batch(terms, b);
    rows.termsInOrder = inOrder;
    writer.Add(rows);
  }
  ASSERT_GT(expected.size(), 90000u);
  WorkPool pool(4);
  Finishing finishing{pool, {}};
  ASSERT_TRUE(writer.Finish(finishing));
  std::vector<std::string> want;
  for (const auto& [term, record] : expected) want.push_back(term + ':' + std::to_string(record));
  const std::vector<std::string> got = TermsOf(writer);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

}  // namespace
}  // namespace ranvelt
