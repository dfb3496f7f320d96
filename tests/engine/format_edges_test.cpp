// What the StarDict and SQLite formats make of the records at their edges,
// read back from the files a run writes: blank Thai words, NULs inside a
// field, databases of one and two records; and a stop during the work a
// format has left after its last entry.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "engine_test_support.h"
#include "support/gunzip.h"

namespace ranvelt::testing {
namespace {

using Outcome = ConversionRun::Outcome;

ConversionOptions Options(DicType direction, OutputFormat format) {
  ConversionOptions o;
  o.direction = direction;
  o.format = format;
  o.encoding = OutputEncoding::Utf8;
  o.writeBom = false;
  return o;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The .idx's headwords.
std::vector<std::string> Headwords(const std::filesystem::path& idx) {
  const std::string bytes = ReadText(idx);
  std::vector<std::string> words;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\0', at);
    words.push_back(bytes.substr(at, end - at));
    at = end + 9;
  }
  return words;
}

// The text columns of every row (not the record and entry numbers).
std::vector<std::vector<std::string>> Rows(const std::filesystem::path& file,
                                           const char* query = "SELECT * FROM thaidic ORDER BY rowid") {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, query, -1, &select, nullptr), SQLITE_OK);
  std::vector<std::vector<std::string>> rows;
  while (sqlite3_step(select) == SQLITE_ROW) {
    rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(select); ++c) {
      if (sqlite3_column_type(select, c) == SQLITE_INTEGER) continue;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
      // The whole stored value, so that a NUL inside it would show.
      rows.back().emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// Japanese 猫 NUL ねこ, English cat NUL kitten.
RecordSpec WithNuls(std::u16string_view thai) {
  RecordSpec r = Record(thai, u"", u"", u"n.");
  r.japanese = Cp932Bytes(u"猫");
  r.japanese.push_back(0x00);
  const auto neko = Cp932Bytes(u"ねこ");
  r.japanese.insert(r.japanese.end(), neko.begin(), neko.end());
  r.english = {'c', 'a', 't', 0x00, 'k', 'i', 't', 't', 'e', 'n'};
  return r;
}

TEST(FormatEdges, StarDictGivesABlankThaiWordNoHeadwordAndItsArticlesNoNul) {
  const DictionaryDatabase db = MakeDatabase({Record(u"หมา", u"犬", u"dog", u"n."), Record(u"", u"空", u"sky", u"n."),
                                              WithNuls(u"แมว")});
  const struct {
    DicType direction;
    std::vector<std::string> headwords;
    std::int64_t count;
  } cases[] = {
      {DicType::ThaiToJapanese, {"หมา", "แมว"}, 3},
      {DicType::JapaneseToThai, {"犬", "猫ねこ", "空"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    ScratchDir dir;
    RecordingObserver ui;
    ConversionRun run(ui);
    ASSERT_EQ(run.RunConversion(db, Options(c.direction, OutputFormat::StarDict), u"in.dbf", dir / "o.ifo"),
              Outcome::Completed);
    EXPECT_EQ(Headwords(dir / "o.idx"), c.headwords);
    EXPECT_EQ(ui.ends[0].count, c.count);
    const std::string articles = Gunzip(ReadBytes(dir / "o.dict.dz"));
    EXPECT_EQ(articles.find('\0'), std::string::npos);
    EXPECT_NE(articles.find("catkitten"), std::string::npos) << articles;
  }
}

// Every row of a database too small for one batch of a statement's rows,
// its values without NULs.
TEST(FormatEdges, SqliteKeepsEveryRowOfTheSmallestDatabasesAndNoNul) {
  const std::vector<RecordSpec> records = {WithNuls(u"แมว"), Record(u"หมา", u"犬", u"dog", u"n.")};
  for (const std::size_t n : {std::size_t{1}, std::size_t{2}}) {
    const DictionaryDatabase db = MakeDatabase({records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n)});
    for (const DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
      SCOPED_TRACE(::testing::Message() << n << " records, direction " << static_cast<int>(direction));
      ScratchDir dir;
      RecordingObserver ui;
      ConversionRun run(ui);
      ASSERT_EQ(run.RunConversion(db, Options(direction, OutputFormat::Sqlite), u"in.dbf", dir / "o.sqlite"),
                Outcome::Completed);
      auto rows = Rows(dir / "o.sqlite");
      const bool thaiJapanese = direction == DicType::ThaiToJapanese;
      std::vector<std::vector<std::string>> expected = {
          thaiJapanese ? std::vector<std::string>{"แมว", "猫ねこ", "catkitten", "【名】"}
                       : std::vector<std::string>{"猫ねこ", "แมว", "catkitten", "【名】"},
          thaiJapanese ? std::vector<std::string>{"หมา", "犬", "dog", "【名】"}
                       : std::vector<std::string>{"犬", "หมา", "dog", "【名】"}};
      expected.resize(n);
      // Japanese-to-Thai rows come in the headwords' order.
      std::sort(rows.begin(), rows.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(rows, expected);
      std::vector<std::vector<std::string>> terms = {{"猫ねこ"}, {"犬"}};
      terms.resize(n);
      EXPECT_EQ(Rows(dir / "o.sqlite", "SELECT term FROM thaidic_terms ORDER BY record"), terms);
    }
  }
}

// A stop during the merge, the compression, the index or the joining of
// the banks keeps the files that were there and leaves no temporary file.
TEST(FormatEdges, StopDuringTheFinishingWorkKeepsTheOldFiles) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 20000; ++i)
    records.push_back(Record(u"ช้าง" + FromUtf8(std::to_string(i)), u"象，ぞう" + FromUtf8(std::to_string(i % 700)),
                             u"elephant", u"n."));
  const DictionaryDatabase db = MakeDatabase(records);
  for (const OutputFormat format : {OutputFormat::StarDict, OutputFormat::Sqlite, OutputFormat::Yomitan}) {
    for (const DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
      SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << ", direction "
                                        << static_cast<int>(direction));
      const ConversionOptions o = Options(direction, format);
      ScratchDir dir;
      const auto paths = OutputFilePaths(o, dir / "o.ifo");
      for (const auto& path : paths) WriteBytes(path, {'o', 'l', 'd'});
      RecordingObserver ui;
      ConversionRun run(ui, DefaultFileSystem(), 4);
      bool finishing = false;
      ui.onPoint = [&] {
        if (ui.progress.back().phase != RunPhase::FinishingWork) return;
        finishing = true;
        run.cancelRequested = true;
      };
      EXPECT_EQ(run.RunConversion(db, o, u"in.dbf", dir / "o.ifo"), Outcome::Cancelled);
      EXPECT_TRUE(finishing);
      for (const auto& path : paths) EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << path;
      EXPECT_EQ(dir.Files().size(), paths.size());
    }
  }
}

}  // namespace
}  // namespace ranvelt::testing
