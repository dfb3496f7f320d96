// The options that reach databases and data tools: the PostgreSQL and SQLite
// dialects of the SQL layout, what it does to a table that exists, the
// header row of Csv and Tsv, and records marked deleted left out of every
// format. Whole files, byte for byte, from databases made here.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "engine/layouts.h"
#include "text/cp932.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

using F = OutputFormat;
using E = OutputEncoding;
constexpr DicType kT2J = DicType::ThaiToJapanese;
constexpr DicType kJ2T = DicType::JapaneseToThai;

// Record 0: two headwords, a backslash in the English. Record 1: an
// apostrophe in the Thai word, a lone CR, an apostrophe and a NUL in the
// Japanese, an apostrophe in the English, two abbreviations.
DictionaryDatabase AwkwardDatabase() {
  RecordSpec dog = Record(u"หมา", u"犬,いぬ", u"dog\\hound", u"n.");
  RecordSpec cat = Record(u"แม'ว", u"ね\rこ'", u"cat's", u"vt, vi");
  cat.japanese.push_back(0x00);
  cat.japanese.push_back('x');
  return MakeDatabase({dog, cat});
}

ConversionOptions Options(DicType direction, OutputFormat format, OutputEncoding encoding) {
  ConversionOptions o;
  o.direction = direction;
  o.format = format;
  o.encoding = encoding;
  o.writeBom = false;
  return o;
}

std::vector<std::uint8_t> Convert(const DictionaryDatabase& db, const ConversionOptions& options,
                                  unsigned workers = 0, RecordingObserver* observer = nullptr) {
  RecordingObserver ui;
  ScratchDir dir;
  const auto out = dir / "out.txt";
  ConversionRun run(observer ? *observer : ui, DefaultFileSystem(), workers);
  EXPECT_EQ(run.RunConversion(db, options, u"THAIDIC.dbf", PathText(out)), ConversionRun::Outcome::Completed);
  return ReadBytes(out);
}

std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

struct DialectCase {
  const char* name;
  DicType direction;
  SqlDialect dialect;
  IfTableExists ifExists;
  bool english, names;
  std::u8string_view expected;
};
void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

const DialectCase kDialectCases[] = {
    // Doubled apostrophes, E'' only for the backslash, the CR as it is, no NUL.
    {"PostgreSqlThaiToJapanese", kT2J, SqlDialect::PostgreSql, IfTableExists::Fail, true, true,
     u8"SET client_encoding = 'UTF8';\r\nBEGIN;\r\n"
     u8"CREATE TABLE \"thaidic\" (\r\n  \"Thai\" TEXT,\r\n  \"Japanese\" TEXT,\r\n  \"English\" TEXT,\r\n"
     u8"  \"Hinshi\" TEXT\r\n);\r\n"
     u8"INSERT INTO \"thaidic\" VALUES\r\n"
     u8"('หมา','犬，いぬ',E'dog\\\\hound','【名】'),\r\n"
     u8"('แม''ว','ね\rこ''x','cat''s','【他動】【自動】');\r\n"
     u8"COMMIT;\r\n"},
    {"PostgreSqlJapaneseToThaiAppend", kJ2T, SqlDialect::PostgreSql, IfTableExists::Append, false, false,
     u8"SET client_encoding = 'UTF8';\r\nBEGIN;\r\n"
     u8"CREATE TABLE IF NOT EXISTS \"thaidic\" (\r\n  \"Japanese\" TEXT,\r\n  \"Thai\" TEXT,\r\n"
     u8"  \"Hinshi\" TEXT\r\n);\r\n"
     u8"INSERT INTO \"thaidic\" VALUES\r\n"
     u8"('いぬ','หมา','n.'),\r\n"
     u8"('ね\rこ''x','แม''ว','vt., vi.'),\r\n"
     u8"('犬','หมา','n.');\r\n"
     u8"COMMIT;\r\n"},
    // The backslash as it is; NUL and CR joined on as characters.
    {"SqliteThaiToJapaneseReplace", kT2J, SqlDialect::Sqlite, IfTableExists::Replace, true, false,
     u8"BEGIN TRANSACTION;\r\nDROP TABLE IF EXISTS \"thaidic\";\r\n"
     u8"CREATE TABLE \"thaidic\" (\r\n  \"Thai\" TEXT,\r\n  \"Japanese\" TEXT,\r\n  \"English\" TEXT,\r\n"
     u8"  \"Hinshi\" TEXT\r\n);\r\n"
     u8"INSERT INTO \"thaidic\" VALUES\r\n"
     u8"('หมา','犬，いぬ','dog\\hound','n.'),\r\n"
     u8"('แม''ว','ね'||char(13)||'こ'''||char(0)||'x','cat''s','vt., vi.');\r\n"
     u8"COMMIT;\r\n"},
    // The MySQL family: the statements of the window, after the DROP.
    {"MySqlReplace", kT2J, SqlDialect::MySql, IfTableExists::Replace, false, false,
     u8"/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\nDROP TABLE IF EXISTS `thaidic`;\r\n"
     u8"CREATE TABLE `thaidic` (\r\n  `Thai` VARCHAR(255),\r\n  `Japanese` VARCHAR(255),\r\n"
     u8"  `Hinshi` VARCHAR(255)\r\n);\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"หมา\",\"犬，いぬ\",\"n.\");\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"แม\\'ว\",\"ね\rこ\\'\\0x\",\"vt., vi.\");\r\n"},
    {"MySqlAppend", kT2J, SqlDialect::MySql, IfTableExists::Append, false, false,
     u8"/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\n"
     u8"CREATE TABLE IF NOT EXISTS `thaidic` (\r\n  `Thai` VARCHAR(255),\r\n  `Japanese` VARCHAR(255),\r\n"
     u8"  `Hinshi` VARCHAR(255)\r\n);\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"หมา\",\"犬，いぬ\",\"n.\");\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"แม\\'ว\",\"ね\rこ\\'\\0x\",\"vt., vi.\");\r\n"},
};

class SqlDialects : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SqlDialects, WholeFile) {
  const DialectCase& c = GetParam();
  ConversionOptions o = Options(c.direction, F::Sql, E::Utf8);
  o.sqlDialect = c.dialect;
  o.ifTableExists = c.ifExists;
  o.includeEnglish = c.english;
  o.partOfSpeechInJapanese = c.names;
  EXPECT_EQ(AsString(Convert(AwkwardDatabase(), o)), Utf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Files, SqlDialects, ::testing::ValuesIn(kDialectCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The statements end where their rows say, wherever the feed cut the items
// and whether or not the tails of the records were made ahead.
TEST(SqlDialects, RowsOfManyStatements) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 5000; ++i) {
    const Text n = FromUtf8(std::to_string(i));
    records.push_back(Record(u"ช้าง" + n, u"象" + n + u",ぞう" + n, u"elephant", u"n."));
  }
  const DictionaryDatabase db = MakeDatabase(records);
  for (const DicType direction : {kT2J, kJ2T}) {
    for (const SqlDialect dialect : {SqlDialect::PostgreSql, SqlDialect::Sqlite}) {
      SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(direction) << ", dialect "
                                        << static_cast<int>(dialect));
      ConversionOptions o = Options(direction, F::Sql, E::Utf8);
      o.sqlDialect = dialect;
      const std::string one = AsString(Convert(db, o, 1));
      EXPECT_EQ(AsString(Convert(db, o, 8)), one);
      const std::size_t rows = direction == kT2J ? 5000 : 10000;
      std::size_t statements = 0;
      std::size_t rowsSeen = 0;
      std::size_t at = one.find("INSERT INTO");
      const std::size_t commit = one.rfind("COMMIT;\r\n");
      ASSERT_EQ(commit + 9, one.size());
      while (at != std::string::npos) {
        ++statements;
        const std::size_t next = one.find("INSERT INTO", at + 1);
        const std::string statement = one.substr(at, (next == std::string::npos ? commit : next) - at);
        const std::size_t inStatement = std::min(kSqlRowsPerStatement, rows - rowsSeen);
        std::size_t rowEnds = 0;
        for (std::size_t p = statement.find("),\r\n"); p != std::string::npos; p = statement.find("),\r\n", p + 1))
          ++rowEnds;
        EXPECT_EQ(rowEnds, inStatement - 1);
        EXPECT_EQ(statement.substr(statement.size() - 4), ");\r\n");
        rowsSeen += inStatement;
        at = next;
      }
      EXPECT_EQ(statements, (rows + kSqlRowsPerStatement - 1) / kSqlRowsPerStatement);
    }
  }
}

TEST(HeaderRow, NamesTheColumnsInTheFilesEncoding) {
  const DictionaryDatabase db = MakeDatabase({Record(u"หมา", u"犬", u"dog", u"n.")});
  ConversionOptions o = Options(kJ2T, F::Tsv, E::Utf16);
  o.writeBom = true;
  o.includeEnglish = false;
  o.headerRow = true;
  std::vector<std::uint8_t> expected = {0xFF, 0xFE};
  for (const char c : std::string_view("Japanese\tThai\tHinshi\r\n")) {
    expected.push_back(static_cast<std::uint8_t>(c));
    expected.push_back(0);
  }
  const auto utf16 = Convert(db, o);
  EXPECT_EQ(std::vector<std::uint8_t>(utf16.begin(), utf16.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  o = Options(kT2J, F::Csv, E::TisShiftJis);
  o.headerRow = true;
  EXPECT_EQ(AsString(Convert(db, o)).substr(0, 30), "Thai,Japanese,English,Hinshi\r\n");
  // No other layout has one.
  o.format = F::PdicText;
  EXPECT_EQ(AsString(Convert(db, o)).substr(0, 3), "\xCB\xC1\xD2");
}

// The rows of the SQLite file: its text columns, and its terms, each with
// the record number beside it.
struct SqliteContent {
  std::vector<std::string> rows, terms;
  bool operator==(const SqliteContent&) const = default;
};
SqliteContent ReadSqlite(const std::vector<std::uint8_t>& image, const ScratchDir& dir) {
  const auto path = dir / "read.sqlite";
  WriteBytes(path, image);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  SqliteContent content;
  const auto read = [&](const char* query, std::vector<std::string>& out) {
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query, -1, &select, nullptr), SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(select); ++c)
        row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, c))) + "|";
      out.push_back(row);
    }
    sqlite3_finalize(select);
  };
  read("SELECT * FROM thaidic ORDER BY rowid", content.rows);
  read("SELECT * FROM thaidic_terms ORDER BY record, term", content.terms);
  sqlite3_close(db);
  return content;
}

// Every format and direction leaves out exactly the deleted records: the
// file is the one the database without them gives, but for the record
// numbers of the SQLite file, which stay those of the whole database.
TEST(SkipDeleted, EveryFormatLeavesOutExactlyTheDeletedRecords) {
  std::vector<RecordSpec> all;
  std::vector<RecordSpec> live;
  for (int i = 0; i < 9; ++i) {
    const Text n = FromUtf8(std::to_string(i));
    RecordSpec r = Record(u"คำ" + n, u"語" + n + u",ご" + n, u"word", u"n.");
    if (i == 0 || i == 4 || i == 8) {
      r.deletionFlag = '*';
    } else {
      live.push_back(r);
    }
    all.push_back(r);
  }
  const DictionaryDatabase whole = MakeDatabase(all);
  const DictionaryDatabase withoutDeleted = MakeDatabase(live);
  for (const DicType direction : {kT2J, kJ2T}) {
    for (const F format : {F::PdicText, F::Csv, F::Sql, F::StarDict, F::Sqlite}) {
      SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(direction) << ", format "
                                        << static_cast<int>(format));
      ConversionOptions o = Options(direction, format, E::Utf8);
      ScratchDir dir;
      const auto paths = OutputFilePaths(o, dir / "a.ifo");
      const auto run = [&](const DictionaryDatabase& db, const ConversionOptions& options, const char* folder) {
        std::filesystem::create_directory(dir / folder);
        RecordingObserver ui;
        ConversionRun conversion(ui);
        EXPECT_EQ(conversion.RunConversion(db, options, u"THAIDIC.dbf", PathText(dir / folder / "a.ifo")),
                  ConversionRun::Outcome::Completed);
        std::vector<std::vector<std::uint8_t>> files;
        for (const auto& path : paths) files.push_back(ReadBytes(dir / folder / path.filename()));
        return std::make_pair(files, ui.EndText());
      };
      const auto [expected, expectedText] = run(withoutDeleted, o, "live");
      o.skipDeleted = true;
      const auto [got, text] = run(whole, o, "skipping");
      if (format != F::Sqlite) {
        EXPECT_EQ(got, expected);
      } else {
        SqliteContent want = ReadSqlite(expected[0], dir);
        // The numbers of the records left, in the whole database.
        const std::string numbers[] = {"2|", "3|", "4|", "6|", "7|", "8|"};
        const auto renumber = [&](std::vector<std::string>& rows, bool last) {
          for (std::string& row : rows) {
            const std::size_t bar = last ? row.rfind('|', row.size() - 2) + 1 : row.find('|') + 1;
            const std::size_t end = row.find('|', bar) + 1;
            const int old = std::stoi(row.substr(bar, end - bar));
            row.replace(bar, end - bar, numbers[old - 1]);
          }
        };
        // Thai-to-Japanese rows begin with the record number; Japanese-to-Thai
        // ones with the entry, then the record.
        if (direction == kT2J) {
          for (std::string& row : want.rows) row.replace(0, row.find('|') + 1, numbers[std::stoi(row) - 1]);
        } else {
          renumber(want.rows, false);
        }
        renumber(want.terms, true);
        EXPECT_EQ(ReadSqlite(got[0], dir), want);
      }
      EXPECT_NE(text.find(direction == kT2J ? u"6 個のレコードを変換しました。\r\n削除済みの 3 個のレコードは除きました。"
                                            : u"\r\n変換したレコードは 6 個です。\r\n削除済みの 3 個のレコードは除きました。"),
                Text::npos)
          << ToUtf8(text);
    }
  }
}

TEST(SkipDeleted, EveryRecordDeletedGivesAnEmptyDictionary) {
  RecordSpec r = Record(u"คำ", u"語", u"word", u"n.");
  r.deletionFlag = '*';
  ConversionOptions o = Options(kT2J, F::Sql, E::Utf8);
  o.sqlDialect = SqlDialect::PostgreSql;
  o.skipDeleted = true;
  RecordingObserver ui;
  const std::string file = AsString(Convert(MakeDatabase({r}), o, 0, &ui));
  EXPECT_EQ(file.find("INSERT"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 9), "COMMIT;\r\n");
  EXPECT_EQ(ui.EndText(), u"変換したレコードはありません。\r\n削除済みの 1 個のレコードは除きました。");
}

}  // namespace
}  // namespace ranvelt::testing
