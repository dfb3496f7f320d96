#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "database/dbf.h"
#include "database/memory_file_system.h"
#include "support/dbf_builder.h"
#include "text/format_count.h"

namespace ranvelt {
namespace {

namespace fs = std::filesystem;
using namespace ranvelt::testing;

const Text kTitle = u"不正なデータベースファイル";
const Text kReadErrorTitle = u"データベースファイルの読み込みエラー";
const Text kNotDbase = u"このファイルは dBASE III 互換のデータベースファイルではありません。";
const Text kNotThaiDictionary = u"このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。";
const std::vector<std::uint8_t> kThaiMark{0xC0, 0xD2, 0xC9, 0xD2, 0xE4, 0xB7, 0xC2};
using K = RejectionKind;

RecordSpec Word(std::u16string_view thai, std::u16string_view japanese, std::u16string_view english,
                std::u16string_view thaiHinshi) {
  RecordSpec r = RecordSpec::FromText(thai, japanese, english, u"");
  r.hinshi = Tis620(thaiHinshi);
  return r;
}

std::vector<RecordSpec> ThreeWords() {
  std::vector<RecordSpec> r{Word(u"น้ำ", u"水", u"water", u"นาม"), Word(u"กิน", u"食べる", u"eat", u"สกรรมกริยา"),
                            Word(u"ไป", u"行く", u"go", u"อกรรมกริยา")};
  r[1].deletionFlag = 0x2A;
  return r;
}

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes, std::size_t width, std::uint8_t fill = 0x20) {
  bytes.resize(width, fill);
  return bytes;
}

Text Padded(Text text, std::size_t width) {
  text.resize(width, u' ');
  return text;
}

std::vector<std::uint8_t> ThaiOf(const DictionaryRecord& r) { return {r.Thai().begin(), r.Thai().end()}; }

Text Caption(std::u16string_view count, std::u16string_view date) {
  return Text(u"ファイル情報：　レコード数 = ") + Text(count) + u"　最終更新日 = " + Text(date);
}

class DbfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another folder where the tests run as another user (as_nobody.sh).
    const char* elsewhere = std::getenv("RANVELT_TEST_TMP");
    dir_ = fs::path(elsewhere ? elsewhere : RANVELT_TEST_TMP) / "database" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "locked.dbf", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  // Writes the bytes to a real file and loads it, keeping the result as a
  // face keeps it.
  bool Load(const std::vector<std::uint8_t>& bytes, const std::string& name = "THAIDIC.dbf") {
    const fs::path p = dir_ / fs::path(std::u8string(name.begin(), name.end()));
    WriteBytes(p, bytes);
    return LoadPath(p);
  }
  bool LoadPath(const fs::path& p) {
    LoadResult result = LoadDatabase(p);
    rejection = result.rejection;
    KeepLoaded(db, std::move(result));
    return !rejection;
  }

  void ExpectRejected(RejectionKind kind, const Text& message, const Text& title = kTitle) {
    ASSERT_TRUE(rejection);
    EXPECT_EQ(rejection->kind, kind);
    EXPECT_EQ(rejection->message, message);
    EXPECT_EQ(rejection->title, title);
  }

  fs::path dir_;
  std::optional<DatabaseRejection> rejection;
  DictionaryDatabase db;
};

// The fill a field drops, held to a byte-by-byte twin: every length up to
// three words, text ending at every byte of the last word, NULs and blanks
// mixed, blanks inside kept.
TEST(WithoutFill, DropsTheNulsAndBlanksAtBothEndsOnly) {
  const auto plain = [](std::span<const std::uint8_t> b) {
    std::size_t first = 0, last = b.size();
    while (last > first && (b[last - 1] == 0x00 || b[last - 1] == 0x20)) --last;
    while (first < last && (b[first] == 0x00 || b[first] == 0x20)) ++first;
    return std::pair(first, last);
  };
  const std::uint8_t kinds[] = {0x00, 0x20, 'a', 0xDF, 0xA0};
  std::uint32_t seed = 1;
  for (std::size_t size = 0; size <= 24; ++size) {
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint8_t> field(size);
      for (std::uint8_t& b : field) {
        seed = seed * 1103515245u + 12345u;
        b = kinds[(seed >> 16) % 5];
      }
      const std::span<const std::uint8_t> bytes(field);
      const std::span<const std::uint8_t> kept = WithoutFill(bytes);
      const auto [first, last] = plain(bytes);
      ASSERT_EQ(kept.data() - bytes.data(), static_cast<std::ptrdiff_t>(first)) << size << " " << round;
      ASSERT_EQ(kept.size(), last - first) << size << " " << round;
    }
  }
}

TEST_F(DbfReaderTest, AcceptedFileIsLoadedAndSummarised) {
  ASSERT_TRUE(Load(BuildDbf(ThreeWords())));
  EXPECT_EQ(DatabaseSummary(db.header), Caption(u"3", u"2005年2月15日"));

  EXPECT_EQ(db.header.version, 0x03);
  EXPECT_EQ(db.header.recordCount, 3);
  EXPECT_EQ(db.header.headerLength, 161);
  EXPECT_EQ(db.header.recordLength, 167);
  EXPECT_EQ(db.fieldCount, 4);
  ASSERT_EQ(db.fields.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(db.fields[0].name.begin(), db.fields[0].name.end()), Padded(kThaiMark, 11, 0));
  EXPECT_EQ(std::string(db.fields[2].name.begin(), db.fields[2].name.begin() + 7), "ENGLISH");
  EXPECT_EQ(db.fields[1].type, 'C');
  EXPECT_EQ(db.fields[1].length, 53);

  ASSERT_EQ(db.size(), 3);
  const DictionaryRecord first = db.record(0);
  EXPECT_EQ(first.deletionFlag(), 0x20);
  EXPECT_EQ(ThaiOf(first), Padded(Tis620(u"น้ำ"), kThaiSize));
  // Texts keep the fill of their fields.
  EXPECT_EQ(first.Japanese(), Padded(u"水", 52));
  EXPECT_EQ(first.English(), Padded(u"water", 44));
  // A Thai part of speech reads as half-width katakana.
  EXPECT_EQ(first.Hinshi(), Padded(u"ｹﾒﾁ", 24));
  // A record marked deleted is loaded like the others.
  EXPECT_EQ(db[1].deletionFlag(), 0x2A);
  EXPECT_EQ(db[1].Japanese(), Padded(u"食べる", 50));
  EXPECT_EQ(ThaiOf(db[2]), Padded(Tis620(u"ไป"), kThaiSize));
}

TEST_F(DbfReaderTest, EachTextFieldIsDecodedByItself) {
  RecordSpec split = RecordSpec::FromText(u"ก", u"", u"Abc", u"");
  // A lead byte as the last byte of the Japanese field: the English field's
  // first byte would be a trail byte, but a pair never spans two fields.
  split.japanese.assign(52, 'x');
  split.japanese.push_back(0x82);
  RecordSpec nulFilled = RecordSpec::FromText(u"ข", u"犬", u"dog", u"n.");
  nulFilled.fill = 0x00;
  ASSERT_TRUE(Load(BuildDbf({split, nulFilled})));

  const Text japanese = db[0].Japanese();
  ASSERT_EQ(japanese.size(), 53u);
  EXPECT_EQ(japanese.substr(0, 52), Text(52, u'x'));
  EXPECT_NE(japanese[52], u'x');
  EXPECT_EQ(db[0].English().substr(0, 3), u"Abc");

  EXPECT_EQ(db[1].Japanese(), u"犬" + Text(51, u'\0'));
  EXPECT_EQ(db[1].Hinshi(), u"n." + Text(22, u'\0'));
  EXPECT_EQ(ThaiOf(db[1]), Padded(Tis620(u"ข"), kThaiSize, 0x00));
}

TEST_F(DbfReaderTest, VersionByte) {
  const struct {
    std::uint8_t version;
    bool accepted;
  } cases[] = {{0x03, true}, {0x83, true}, {0x30, false}, {0xF5, false}, {0x00, false}, {0x04, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    DbfLayout layout;
    layout.version = c.version;
    EXPECT_EQ(Load(BuildDbf(ThreeWords(), layout)), c.accepted);
    EXPECT_EQ(db.header.version, c.version);
    if (!c.accepted) ExpectRejected(K::NotDbase, kNotDbase);
  }
}

TEST_F(DbfReaderTest, HeaderLengthGivesDescriptorsAndFirstRecord) {
  const struct {
    std::int16_t headerLength;
    int descriptors;
    std::int32_t fieldCount;
    bool accepted;
  } cases[] = {
      {161, 4, 4, true},  {160, 4, 4, true},   {190, 4, 4, true},  {191, 4, 4, true},
      {193, 5, 5, false}, {64, 4, 1, false},   {63, 4, 0, false},  {32, 4, 0, false},
      {0, 4, -1, false},  {-161, 4, -6, false}, {-32768, 4, -1025, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headerLength);
    DbfLayout layout;
    layout.headerLength = c.headerLength;
    layout.descriptorCount = c.descriptors;
    EXPECT_EQ(Load(BuildDbf(ThreeWords(), layout)), c.accepted);
    EXPECT_EQ(db.fieldCount, c.fieldCount);
    EXPECT_EQ(db.fields.size(), static_cast<std::size_t>(std::max(c.fieldCount, 0)));
    if (c.accepted) {
      ASSERT_EQ(db.size(), 3);
      EXPECT_EQ(ThaiOf(db[0]), Padded(Tis620(u"น้ำ"), kThaiSize));
      EXPECT_EQ(ThaiOf(db[2]), Padded(Tis620(u"ไป"), kThaiSize));
    } else {
      ExpectRejected(K::NotThaiDictionary, kNotThaiDictionary);
    }
  }
}

TEST_F(DbfReaderTest, FirstFieldMustBeNamedForTheThaiLanguage) {
  const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  std::vector<std::uint8_t> prefixed = bytes("XY");
  prefixed.insert(prefixed.end(), kThaiMark.begin(), kThaiMark.end());
  std::vector<std::uint8_t> atTheEnd = bytes("ABCD");
  atTheEnd.insert(atTheEnd.end(), kThaiMark.begin(), kThaiMark.end());
  const std::vector<std::uint8_t> cutShort(kThaiMark.begin(), kThaiMark.end() - 1);
  const struct {
    const char* label;
    std::vector<std::uint8_t> name;
    bool markInSecondField;
    bool accepted;
  } cases[] = {
      {"mark and NULs", kThaiMark, false, true},
      {"mark after other bytes", prefixed, false, true},
      {"mark filling the name", atTheEnd, false, true},
      {"THAI in ASCII", bytes("THAI"), false, false},
      {"mark without its last letter", cutShort, false, false},
      {"mark in the second field only", bytes("THAI"), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DbfLayout layout;
    layout.firstFieldName = c.name;
    std::vector<std::uint8_t> file = BuildDbf(ThreeWords(), layout);
    if (c.markInSecondField) std::copy(kThaiMark.begin(), kThaiMark.end(), file.begin() + 64);
    EXPECT_EQ(Load(file), c.accepted);
    if (!c.accepted) ExpectRejected(K::NotThaiDictionary, kNotThaiDictionary);
  }
}

TEST_F(DbfReaderTest, RecordLengthInTheHeaderIsIgnored) {
  DbfLayout layout;
  layout.recordLength = 200;
  ASSERT_TRUE(Load(BuildDbf(ThreeWords(), layout)));
  EXPECT_EQ(db.header.recordLength, 200);
  ASSERT_EQ(db.size(), 3);
  EXPECT_EQ(db[2].English(), Padded(u"go", 44));
}

TEST_F(DbfReaderTest, SingleRecordIsLoadedAndCounted) {
  ASSERT_TRUE(Load(BuildDbf({Word(u"แมว", u"猫", u"cat", u"นาม")})));
  EXPECT_EQ(db.size(), 1);
  EXPECT_EQ(DatabaseSummary(db.header), Caption(u"1", u"2005年2月15日"));
}

TEST_F(DbfReaderTest, LastUpdateDateOfALoadedFile) {
  DbfLayout layout;
  layout.lastUpdate = {0, 1, 1};
  ASSERT_TRUE(Load(BuildDbf(ThreeWords(), layout)));
  EXPECT_EQ(DatabaseSummary(db.header), Caption(u"3", u"1900年1月1日"));
}

TEST(DatabaseSummaryTest, CountAndDate) {
  const struct {
    std::int32_t count;
    std::array<std::uint8_t, 3> date;
    Text caption;
  } cases[] = {
      {28514, {0x69, 0x02, 0x0F}, u"ファイル情報：　レコード数 = 28,514　最終更新日 = 2005年2月15日"},
      {1234567, {0, 1, 1}, u"ファイル情報：　レコード数 = 1,234,567　最終更新日 = 1900年1月1日"},
      {1, {129, 12, 31}, u"ファイル情報：　レコード数 = 1　最終更新日 = 2029年12月31日"},
      {999, {126, 12, 22}, u"ファイル情報：　レコード数 = 999　最終更新日 = 2026年12月22日"},
  };
  for (const auto& c : cases) {
    DbfHeader h;
    h.recordCount = c.count;
    h.lastUpdate = c.date;
    EXPECT_EQ(DatabaseSummary(h), c.caption);
  }
}

TEST_F(DbfReaderTest, RejectionKeepsTheRecordsOfTheLastAcceptedFile) {
  ASSERT_TRUE(Load(BuildDbf(ThreeWords()), "first.dbf"));

  // Passes the version test, fails the layout test: header and descriptors
  // are the rejected file's, the records stay.
  DbfLayout fiveFields;
  fiveFields.headerLength = 193;
  fiveFields.descriptorCount = 5;
  EXPECT_FALSE(Load(BuildDbf({Word(u"หมา", u"犬", u"dog", u"นาม")}, fiveFields), "five.dbf"));
  ExpectRejected(K::NotThaiDictionary, kNotThaiDictionary);
  EXPECT_EQ(db.header.recordCount, 1);
  EXPECT_EQ(db.fieldCount, 5);
  EXPECT_EQ(db.fields.size(), 5u);
  ASSERT_EQ(db.size(), 3);
  EXPECT_EQ(ThaiOf(db[0]), Padded(Tis620(u"น้ำ"), kThaiSize));

  // Fails the version test: only the header changes.
  DbfLayout wrongVersion;
  wrongVersion.version = 0x30;
  EXPECT_FALSE(Load(BuildDbf(ThreeWords(), wrongVersion), "version.dbf"));
  ExpectRejected(K::NotDbase, kNotDbase);
  EXPECT_EQ(db.header.version, 0x30);
  EXPECT_EQ(db.fieldCount, 5);
  EXPECT_EQ(db.size(), 3);

  // An acceptable file replaces everything.
  DbfLayout again;
  again.lastUpdate = {126, 12, 22};
  ASSERT_TRUE(Load(BuildDbf({Word(u"ดี", u"良い", u"good", u""), Word(u"ร้อน", u"暑い", u"hot", u"")}, again),
                   "again.dbf"));
  EXPECT_EQ(db.header.version, 0x03);
  EXPECT_EQ(db.fieldCount, 4);
  EXPECT_EQ(db.fields.size(), 4u);
  ASSERT_EQ(db.size(), 2);
  EXPECT_EQ(ThaiOf(db[1]), Padded(Tis620(u"ร้อน"), kThaiSize));
  EXPECT_EQ(DatabaseSummary(db.header), Caption(u"2", u"2026年12月22日"));
}

// A file that cannot be opened has given nothing to keep.
TEST_F(DbfReaderTest, FileThatCannotBeOpenedChangesNothing) {
  ASSERT_TRUE(Load(BuildDbf(ThreeWords())));
  for (const fs::path& path : {fs::path(), dir_ / "missing.dbf"}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(LoadPath(path));
    ExpectRejected(K::CannotOpen,
                   u"データベースファイルを開けませんでした。\r\n（理由：ファイルまたはフォルダーが見つかりません）",
                   kReadErrorTitle);
    EXPECT_EQ(db.size(), 3);
    EXPECT_EQ(db.header.recordCount, 3);
    EXPECT_EQ(db.fieldCount, 4);
  }
}

TEST_F(DbfReaderTest, NonAsciiPath) {
  EXPECT_TRUE(Load(BuildDbf(ThreeWords()), "タイ語辞書 ฉบับ.dbf"));
  EXPECT_EQ(db.size(), 3);
}

// --- Files the format leaves unchecked ---

TEST_F(DbfReaderTest, FileShorterThanItsHeaderCountsIsRejected) {
  const std::vector<std::uint8_t> three = BuildDbf(ThreeWords());
  const auto cut = [&](std::size_t length) { return std::vector<std::uint8_t>(three.begin(), three.begin() + length); };
  DbfLayout huge;
  huge.overrideRecordCount = true;
  huge.recordCount = 2'000'000'000;
  DbfLayout oneMore;
  oneMore.overrideRecordCount = true;
  oneMore.recordCount = 1000;
  oneMore.headerLength = 190;
  const std::vector<RecordSpec> many(999, Word(u"ก", u"鳥", u"chicken", u""));
  const auto cutShort = [](std::size_t present, std::u16string_view claimed) {
    return u"データベースファイルが途中で切れています。（ヘッダーのレコード数 " + Text(claimed) +
           u" 件に対し、ファイルには " + (present == 0 ? Text(u"0") : FormatCount(static_cast<std::int64_t>(present))) +
           u" 件分のデータしかありません）";
  };
  const struct {
    const char* label;
    std::vector<std::uint8_t> file;
    Text message;
  } cases[] = {
      // An incomplete header fails the version test, whatever its first byte.
      {"empty file", {}, kNotDbase},
      {"part of the header", cut(20), kNotDbase},
      {"all of the header but one byte", cut(31), kNotDbase},
      {"first descriptor only", cut(64), cutShort(0, u"3")},
      {"header without its terminator", cut(160), cutShort(0, u"3")},
      {"half a record missing", cut(161 + 167 * 2 + 83), cutShort(2, u"3")},
      {"last byte missing", cut(161 + 167 * 3 - 1), cutShort(2, u"3")},
      {"two billion claimed", BuildDbf(ThreeWords(), huge), cutShort(3, u"2,000,000,000")},
      {"one record short", BuildDbf(many, oneMore), cutShort(999, u"1,000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(Load(BuildDbf({Word(u"แมว", u"猫", u"cat", u"")}), "good.dbf"));
    EXPECT_FALSE(Load(c.file));
    ExpectRejected(c.message == kNotDbase ? K::NotDbase : K::Truncated, c.message);
    EXPECT_EQ(db.size(), 1);
    EXPECT_EQ(ThaiOf(db[0]), Padded(Tis620(u"แมว"), kThaiSize));
  }
}

TEST_F(DbfReaderTest, BytesAfterTheRecordsAreFine) {
  DbfLayout noMarker;
  noMarker.endOfFileMarker = false;
  EXPECT_TRUE(Load(BuildDbf(ThreeWords(), noMarker)));
  EXPECT_EQ(db.size(), 3);

  std::vector<std::uint8_t> trailing = BuildDbf(ThreeWords());
  trailing.insert(trailing.end(), 500, 0xEE);
  EXPECT_TRUE(Load(trailing));
  EXPECT_EQ(db.size(), 3);
  EXPECT_EQ(db.recordBytes().size(), 3u * kRecordSize);
}

TEST_F(DbfReaderTest, RecordCountBelowOneIsRejected) {
  const struct {
    std::int32_t count;
    Text message;
  } cases[] = {
      {0, u"このデータベースファイルにはレコードが 1 件もありません。"},
      {-1, u"このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 -1 件）"},
      {INT32_MIN, u"このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 -2147483648 件）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ASSERT_TRUE(Load(BuildDbf(ThreeWords()), "good.dbf"));
    DbfLayout layout;
    layout.overrideRecordCount = true;
    layout.recordCount = c.count;
    EXPECT_FALSE(Load(BuildDbf(ThreeWords(), layout)));
    ExpectRejected(c.count == 0 ? K::NoRecords : K::BadRecordCount, c.message);
    EXPECT_EQ(db.header.recordCount, c.count);
    EXPECT_EQ(db.size(), 3);
  }
}

// Refused at once: a named pipe with no writer would otherwise keep the
// load waiting for ever.
TEST_F(DbfReaderTest, AnythingButARegularFileIsRefused) {
  fs::create_directories(dir_ / "folder.dbf");
  std::vector<std::pair<fs::path, Text>> cases = {
      {dir_ / "folder.dbf", u"通常のファイルではありません（フォルダーです）"},
  };
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((dir_ / "pipe.dbf").c_str(), 0600), 0);
  cases.push_back({dir_ / "pipe.dbf", u"通常のファイルではありません（名前付きパイプです）"});
  cases.push_back({"/dev/null", u"通常のファイルではありません（デバイスです）"});
#endif
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    ASSERT_TRUE(Load(BuildDbf(ThreeWords()), "good.dbf"));
    EXPECT_FALSE(LoadPath(path));
    ExpectRejected(K::CannotOpen, u"データベースファイルを開けませんでした。\r\n（理由：" + reason + u"）",
                   kReadErrorTitle);
    EXPECT_EQ(db.size(), 3);
  }
}

TEST_F(DbfReaderTest, FileWithoutReadPermissionIsReported) {
  const fs::path locked = dir_ / "locked.dbf";
  WriteBytes(locked, BuildDbf(ThreeWords()));
  fs::permissions(locked, fs::perms::none);
  if (std::ifstream(locked)) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_FALSE(LoadPath(locked));
  ExpectRejected(K::CannotOpen, u"データベースファイルを開けませんでした。\r\n（理由：アクセスが許可されていません）",
                 kReadErrorTitle);
  EXPECT_TRUE(db.empty());
}

// --- Through the in-memory file system: failures a real file rarely shows ---

class DbfReaderMemoryTest : public ::testing::Test {
 protected:
  LoadResult Load() { return LoadDatabase(u"THAIDIC.dbf", files); }
  MemoryFileSystem files;
};

TEST_F(DbfReaderMemoryTest, ReadErrorIsReportedAndTheFileClosed) {
  for (const std::uint64_t failAt : {0, 40, 161 + 167}) {
    SCOPED_TRACE(failAt);
    files.Add("THAIDIC.dbf", BuildDbf(ThreeWords())).failReadsFrom = failAt;
    const LoadResult r = Load();
    ASSERT_TRUE(r.rejection);
    EXPECT_EQ(r.rejection->kind, K::CannotRead);
    EXPECT_EQ(r.rejection->message, u"データベースファイルを読み込めませんでした。\r\n（理由：入出力エラーが発生しました）");
    EXPECT_EQ(r.rejection->title, kReadErrorTitle);
    // Closed before anyone shows the reason, so that it is not held open
    // (and locked, on some systems) while the user reads it.
    EXPECT_EQ(files.openFiles, 0);
    EXPECT_TRUE(r.database.empty());
  }
}

TEST_F(DbfReaderMemoryTest, MissingFileIsReported) {
  const LoadResult r = Load();
  ASSERT_TRUE(r.rejection);
  EXPECT_EQ(r.rejection->kind, K::CannotOpen);
  EXPECT_EQ(r.rejection->message.rfind(u"データベースファイルを開けませんでした。", 0), 0u);
  EXPECT_FALSE(r.headerRead);
}

TEST_F(DbfReaderMemoryTest, FileCutWhileBeingReadIsRejected) {
  std::vector<std::uint8_t> bytes = BuildDbf(ThreeWords());
  bytes.resize(161 + 167 * 2);
  files.Add("THAIDIC.dbf", bytes).claimedSize = 161 + 167 * 3;
  const LoadResult r = Load();
  ASSERT_TRUE(r.rejection);
  EXPECT_EQ(r.rejection->message,
            u"データベースファイルが途中で切れています。（ヘッダーのレコード数 3 件に対し、ファイルには 2 "
            u"件分のデータしかありません）");
  EXPECT_TRUE(r.database.empty());
}

// Also a file past the size from which the records get memory of their own
// kind (a few MiB): every byte arrives where it belongs.
TEST_F(DbfReaderMemoryTest, RecordsArriveInOneRead) {
  for (const int count : {1000, 20000}) {
    SCOPED_TRACE(count);
    std::vector<RecordSpec> many(static_cast<std::size_t>(count), Word(u"ก", u"鳥", u"chicken", u""));
    many.back() = Word(u"ไป", u"行く", u"go", u"อกรรมกริยา");
    const std::vector<std::uint8_t> bytes = BuildDbf(many);
    files = MemoryFileSystem();
    files.Add("THAIDIC.dbf", bytes);
    const LoadResult r = Load();
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.database.size(), count);
    ASSERT_EQ(files.reads.size(), 3u);  // header, descriptors, records
    EXPECT_EQ(files.reads[2].offset, 161u);
    EXPECT_EQ(files.reads[2].length, static_cast<std::size_t>(count) * kRecordSize);
    EXPECT_EQ(files.openFiles, 0);
    const auto records = r.database.recordBytes();
    EXPECT_TRUE(std::equal(records.begin(), records.end(), bytes.begin() + 161, bytes.end() - 1));
  }
}

}  // namespace
}  // namespace ranvelt
