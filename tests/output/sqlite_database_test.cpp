#include "output/sqlite_database.h"

#include <gtest/gtest.h>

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
