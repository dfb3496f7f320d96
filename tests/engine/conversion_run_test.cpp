// The run as the window sees it: its state, progress captions, messages,
// cancelling in each phase, and what lies at the output path afterwards,
// also when the file system fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/conversion_run.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

namespace fs = std::filesystem;
using Outcome = ConversionRun::Outcome;

DictionaryDatabase Numbered(int count, std::u16string_view prefix = u"語") {
  std::vector<RecordSpec> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string digits = std::to_string(100000 + i).substr(1);
    Text japanese(prefix);
    japanese.append(digits.begin(), digits.end());
    records.push_back(Record(u"หมา", japanese, u"dog", u"n."));
  }
  return MakeDatabase(records);
}

ConversionOptions Options(DicType direction, OutputFormat format = OutputFormat::PdicText,
                          OutputEncoding encoding = OutputEncoding::Utf8) {
  ConversionOptions o;
  o.direction = direction;
  o.format = format;
  o.encoding = encoding;
  return o;
}

Text Caption(std::u16string_view prefix, int percent) {
  Text t(prefix);
  const std::string digits = std::to_string(percent);
  t.append(digits.begin(), digits.end());
  t += u'%';
  return t;
}

const std::vector<std::string> kIdleAfterMessage = {"disable-1", "disable-2", "disable-3", "window-wait", "message",
                                                    "enable-1",  "enable-2",  "enable-3",  "window-default"};

void ExpectIdle(const RecordingToolkit& ui) {
  EXPECT_EQ(ui.startCaption, kStartCaptionIdle);
  EXPECT_EQ(ui.windowCaption, kApplicationTitle);
  EXPECT_EQ(ui.windowPointer, MousePointer::Default);
  for (bool enabled : ui.framesEnabled) EXPECT_TRUE(enabled);
}

TEST(ConversionRun, StateProgressAndMessageOfACompletedRun) {
  ScratchDir dir;
  MessageWatchingToolkit ui;
  ConversionRun run(ui);
  Text startCaptionInPump;
  ui.onPump = [&] { startCaptionInPump = ui.startCaption; };
  run.cancelRequested = true;  // left over from an earlier run: cleared at the start

  ASSERT_EQ(run.RunConversion(Numbered(251), Options(DicType::ThaiToJapanese), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);

  EXPECT_EQ(ui.log, kIdleAfterMessage);
  EXPECT_EQ(startCaptionInPump, kStartCaptionRunning);
  EXPECT_EQ(ui.pumps, 3);
  EXPECT_EQ(ui.captions, (std::vector<Text>{Caption(kThaiJapanesePrefix, 0), Caption(kThaiJapanesePrefix, 40),
                                            Caption(kThaiJapanesePrefix, 80), u"辞書データを変換中 ・・・ 100%",
                                            u"Ranvelt"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, u"251 個のレコードを変換しました。");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(ui.messages[0].title, u"Ranvelt");
  EXPECT_EQ(ui.captionAtMessage[0], u"辞書データを変換中 ・・・ 100%");
  EXPECT_EQ(ui.startCaptionAtMessage[0], kStartCaptionRunning);
  ExpectIdle(ui);
}

TEST(ConversionRun, JapaneseToThaiShowsBothPhasesAndTheSameCompletionCaption) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(Numbered(251), Options(DicType::JapaneseToThai), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(ui.captions,
            (std::vector<Text>{Caption(kIndexingPrefix, 0), Caption(kIndexingPrefix, 40), Caption(kIndexingPrefix, 80),
                               Caption(kJapaneseThaiPrefix, 0), Caption(kJapaneseThaiPrefix, 40),
                               Caption(kJapaneseThaiPrefix, 80), u"辞書データを変換中 ・・・ 100%", u"Ranvelt"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, u"251 個の日本語-タイ語データを作成しました。");
  EXPECT_EQ(ui.messages[0].title, u"Ranvelt");
}

TEST(ConversionRun, ProgressPercentInSixtyFourBits) {
  EXPECT_EQ(ConversionRun::ProgressPercent(0, 250), 0);
  EXPECT_EQ(ConversionRun::ProgressPercent(100, 250), 40);
  EXPECT_EQ(ConversionRun::ProgressPercent(200, 250), 80);
  EXPECT_EQ(ConversionRun::ProgressPercent(0, 0), 0);  // a phase of one item
  EXPECT_EQ(ConversionRun::ProgressPercent(30000000, 30000000), 100);
  EXPECT_EQ(ConversionRun::ProgressPercent(2147483600, 2147483646), 99);
}

// A database of one record is converted like any other.
TEST(ConversionRun, OneRecordConvertsInBothDirections) {
  ScratchDir dir;
  const auto db = MakeDatabase({Record(u"หมา", u"犬", u"dog", u"n.")});
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    RecordingToolkit ui;
    ConversionRun run(ui);
    ConversionOptions o = Options(direction);
    o.writeBom = false;
    o.includeEnglish = false;
    o.includePartOfSpeech = false;
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", PathText(dir / "o.txt")), Outcome::Completed);
    const bool j2t = direction == DicType::JapaneseToThai;
    EXPECT_EQ(ToHex(ReadBytes(dir / "o.txt")),
              ToHex(j2t ? Hex("E7 8A AC 0D 0A E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A")
                        : Hex("E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A E7 8A AC 0D 0A")));
    const std::vector<Text> expected =
        j2t ? std::vector<Text>{Caption(kIndexingPrefix, 0), Caption(kJapaneseThaiPrefix, 0),
                                u"辞書データを変換中 ・・・ 100%", u"Ranvelt"}
            : std::vector<Text>{Caption(kThaiJapanesePrefix, 0), u"辞書データを変換中 ・・・ 100%", u"Ranvelt"};
    EXPECT_EQ(ui.captions, expected);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, j2t ? u"1 個の日本語-タイ語データを作成しました。" : u"1 個のレコードを変換しました。");
  }
}

TEST(ConversionRun, CallDuringARunIsRefused) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  std::vector<Outcome> nested;
  ui.onPump = [&] {
    nested.push_back(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf",
                                       PathText(dir / "other.txt")));
  };
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::JapaneseToThai), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(nested, (std::vector<Outcome>{Outcome::NotStarted, Outcome::NotStarted}));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.txt"});
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(ConversionRun, PreconditionsRefuseSilently) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  EXPECT_EQ(run.RunConversion(DictionaryDatabase(), Options(DicType::ThaiToJapanese), u"in.dbf",
                              PathText(dir / "o.txt")),
            Outcome::NotStarted);
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"", PathText(dir / "o.txt")),
            Outcome::NotStarted);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(ui.captions.empty());
  EXPECT_EQ(ui.startCaption, kStartCaptionIdle);
  EXPECT_TRUE(dir.Files().empty());
}

TEST(ConversionRun, UnknownFormatWritesOnlyTheMarkAndCompletesWithTheFullCount) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  ConversionOptions o = Options(DicType::ThaiToJapanese, static_cast<OutputFormat>(7));
  o.writeBom = true;
  ASSERT_EQ(run.RunConversion(Numbered(250), o, u"in.dbf", PathText(dir / "o.txt")), Outcome::Completed);
  EXPECT_EQ(ToHex(ReadBytes(dir / "o.txt")), "EF BB BF");
  EXPECT_EQ(ui.pumps, 0);
  EXPECT_EQ(ui.captions, (std::vector<Text>{u"辞書データを変換中 ・・・ 100%", u"Ranvelt"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, u"250 個のレコードを変換しました。");
}

TEST(ConversionRun, EmptyIndexGivesMarkAndTableDefinitionOnly) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  const auto db = MakeDatabase({Record(u"หมา", u""), Record(u"แมว", u" , ，　")});
  ConversionOptions o = Options(DicType::JapaneseToThai, OutputFormat::Sql);
  o.writeBom = true;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", PathText(dir / "o.sql")), Outcome::Completed);
  std::vector<std::uint8_t> expected = Hex("EF BB BF");
  const auto definition = AsciiBytes(
      "/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\n"
      "CREATE TABLE `thaidic` (\r\n  `Japanese` VARCHAR(255),\r\n  `Thai` VARCHAR(255)\r\n);\r\n");
  expected.insert(expected.end(), definition.begin(), definition.end());
  EXPECT_EQ(ToHex(ReadBytes(dir / "o.sql")), ToHex(expected));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, u" 個の日本語-タイ語データを作成しました。");
  EXPECT_EQ(ui.captions,
            (std::vector<Text>{Caption(kIndexingPrefix, 0), u"辞書データを変換中 ・・・ 100%", u"Ranvelt"}));
}

// The same database converted into a fresh path and over a longer file,
// with output over several buffer flushes.
TEST(ConversionRun, LongerExistingFileIsCutToTheBytesWritten) {
  ScratchDir dir;
  const auto db = Numbered(1500);
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  RecordingToolkit ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", PathText(dir / "fresh.csv")), Outcome::Completed);
  const auto fresh = ReadBytes(dir / "fresh.csv");
  ASSERT_GT(fresh.size(), 3u * 16384u);
  EXPECT_EQ(fresh.size(), static_cast<std::size_t>(run.writer().nextPosition() - 1));

  WriteBytes(dir / "old.csv", std::vector<std::uint8_t>(200000, 'x'));
  ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", PathText(dir / "old.csv")), Outcome::Completed);
  EXPECT_TRUE(ReadBytes(dir / "old.csv") == fresh);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"fresh.csv", "old.csv"}));
}

#ifndef _WIN32
TEST(ConversionRun, ReplacedFileKeepsItsPermissions) {
  ScratchDir dir;
  const auto target = dir / "o.txt";
  WriteBytes(target, AsciiBytes("old"));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  RecordingToolkit ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", PathText(target)),
            Outcome::Completed);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
#endif

// Cancelling at the n-th progress point of a run.
struct CancelCase {
  const char* name;
  DicType direction;
  int cancelAtPump;
  bool fileExistedBefore;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

const CancelCase kCancelCases[] = {
    {"ThaiJapaneseAtFirstPoint", DicType::ThaiToJapanese, 1, true},
    {"ThaiJapaneseAfterFlushes", DicType::ThaiToJapanese, 15, true},
    {"ThaiJapaneseNoFileBefore", DicType::ThaiToJapanese, 2, false},
    {"WhileIndexing", DicType::JapaneseToThai, 2, true},
    {"WhileIndexingNoFileBefore", DicType::JapaneseToThai, 1, false},
    {"JapaneseThaiAtFirstWritingPoint", DicType::JapaneseToThai, 21, true},
    {"JapaneseThaiAfterFlushes", DicType::JapaneseToThai, 35, true},
};

class CancelledRun : public ::testing::TestWithParam<CancelCase> {};

// Only the temporary file goes: the output path holds what it held before.
TEST_P(CancelledRun, KeepsWhatLayAtTheOutputPath) {
  const CancelCase& c = GetParam();
  ScratchDir dir;
  const auto target = dir / "o.txt";
  const std::vector<std::uint8_t> before = AsciiBytes("the file that was there\r\n");
  if (c.fileExistedBefore) WriteBytes(target, before);

  RecordingToolkit ui;
  ConversionRun run(ui);
  ui.onPump = [&] {
    if (ui.pumps == c.cancelAtPump) run.cancelRequested = true;  // the Abort click
  };
  // 2,000 records: 20 progress points per phase; some 38 bytes an entry,
  // so the buffer has been flushed three times by the 15th.
  const auto o = Options(c.direction, OutputFormat::Csv, OutputEncoding::Utf16);
  EXPECT_EQ(run.RunConversion(Numbered(2000), o, u"in.dbf", target), Outcome::Cancelled);

  EXPECT_EQ(ui.pumps, c.cancelAtPump);
  EXPECT_TRUE(ui.messages.empty());
  ExpectIdle(ui);
  if (c.fileExistedBefore) {
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.txt"});
    EXPECT_TRUE(ReadBytes(target) == before);
  } else {
    EXPECT_TRUE(dir.Files().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, CancelledRun, ::testing::ValuesIn(kCancelCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConversionRun, NewJapaneseThaiRunAfterACancelledOneStartsFromAnEmptyIndex) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  ui.onPump = [&] {
    if (ui.pumps == 2) run.cancelRequested = true;
  };
  ASSERT_EQ(run.RunConversion(Numbered(300, u"古"), Options(DicType::JapaneseToThai), u"in.dbf",
                              PathText(dir / "o.txt")),
            Outcome::Cancelled);
  ASSERT_EQ(run.index().EntryCount(), 100u);  // the records before the second point

  ui.onPump = nullptr;
  ConversionOptions o = Options(DicType::JapaneseToThai, OutputFormat::Tsv);
  o.writeBom = false;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  ASSERT_EQ(run.RunConversion(MakeDatabase({Record(u"หมา", u"いぬ")}), o, u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(run.index().EntryCount(), 1u);
  EXPECT_EQ(ToHex(ReadBytes(dir / "o.txt")), "E3 81 84 E3 81 AC 09 E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A");
  EXPECT_EQ(ui.messages.back().text, u"1 個の日本語-タイ語データを作成しました。");
}

// Each file step failing in turn: an error message, the window idle, and the
// file at the output path exactly as it was.
struct FailureCase {
  const char* name;
  FailingFileSystem::Fail fail;
  int failingWrite;
  const char16_t* firstLine;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailureCases[] = {
    {"Open", FailingFileSystem::Fail::Open, 0, u"出力ファイルを書き込み用に開けませんでした。"},
    {"FirstWrite", FailingFileSystem::Fail::Write, 1, u"出力ファイルに書き込めませんでした。"},
    {"LaterWrite", FailingFileSystem::Fail::Write, 3, u"出力ファイルに書き込めませんでした。"},
    {"Truncate", FailingFileSystem::Fail::Truncate, 0, u"出力ファイルの書き込みを完了できませんでした。"},
    {"Close", FailingFileSystem::Fail::Close, 0, u"出力ファイルの書き込みを完了できませんでした。"},
    {"Rename", FailingFileSystem::Fail::Rename, 0, u"出力ファイルを置き換えられませんでした。"},
};

class FailedRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedRun, ReportsAndKeepsTheExistingFile) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  const auto target = dir / "o.csv";
  const std::vector<std::uint8_t> before = AsciiBytes("the file that was there\r\n");
  WriteBytes(target, before);

  FailingFileSystem files(c.fail, c.failingWrite);
  MessageWatchingToolkit ui;
  ConversionRun run(ui, files);
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  EXPECT_EQ(run.RunConversion(Numbered(1500), o, u"in.dbf", PathText(target)), Outcome::Failed);
  if (c.fail == FailingFileSystem::Fail::Write) {
    EXPECT_EQ(files.writes, c.failingWrite);
  }

  ASSERT_EQ(ui.messages.size(), 1u);
  const RecordedMessage& m = ui.messages[0];
  EXPECT_EQ(m.icon, MessageIcon::Error);
  EXPECT_EQ(m.title, u"変換エラー");
  EXPECT_EQ(m.text, Text(c.firstLine) + u"\r\n" + PathText(target) + u"\r\n理由: " +
                        FromUtf8(FailingFileSystem::Reason()) + u"\r\n出力先のファイルは変更されていません。");
  EXPECT_EQ(ui.log, kIdleAfterMessage);
  ExpectIdle(ui);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.csv"});
  EXPECT_TRUE(ReadBytes(target) == before);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedRun, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConversionRun, FailureWithoutAnEarlierFileLeavesNoFile) {
  ScratchDir dir;
  FailingFileSystem files(FailingFileSystem::Fail::Write, 2);
  RecordingToolkit ui;
  ConversionRun run(ui, files);
  EXPECT_EQ(run.RunConversion(Numbered(1500), Options(DicType::JapaneseToThai, OutputFormat::Csv,
                                                     OutputEncoding::Utf16),
                              u"in.dbf", PathText(dir / "o.csv")),
            Outcome::Failed);
  EXPECT_TRUE(dir.Files().empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
}

TEST(ConversionRun, OutputFolderThatDoesNotExistIsReported) {
  ScratchDir dir;
  RecordingToolkit ui;
  ConversionRun run(ui);
  const auto target = dir / "missing" / "o.txt";
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", PathText(target)),
            Outcome::Failed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
  EXPECT_NE(ui.messages[0].text.find(PathText(target)), Text::npos);
  ExpectIdle(ui);
}

TEST(ConversionRun, CancelWhoseRemovalFailsIsReported) {
  ScratchDir dir;
  WriteBytes(dir / "o.txt", AsciiBytes("old"));
  FailingFileSystem files(FailingFileSystem::Fail::Remove);
  RecordingToolkit ui;
  ConversionRun run(ui, files);
  ui.onPump = [&] { run.cancelRequested = true; };
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", dir / "o.txt"),
            Outcome::Failed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
  // The failing file system names the output path as the file it could not remove.
  EXPECT_EQ(ui.messages[0].text, u"中止した変換の一時ファイルを削除できませんでした。\r\n" + PathText(dir / "o.txt") +
                                     u"\r\n理由: " + FromUtf8(FailingFileSystem::Reason()) +
                                     u"\r\n出力先のファイルは変更されていません。");
  EXPECT_EQ(ReadBytes(dir / "o.txt"), AsciiBytes("old"));
  ExpectIdle(ui);
}

// A temporary file that cannot be removed is named, after a cancel as after
// a failure; the output at the path is unchanged all the same.
TEST(ConversionRun, TemporaryFileLeftBehindIsNamed) {
  const struct {
    const char* name;
    FailingFileSystem::Fail fail;
    bool cancel;
    const char16_t* firstLine;
    bool firstNamesTheTemporaryFile;  // else the output
  } cases[] = {
      {"cancel", FailingFileSystem::Fail::Nothing, true, u"中止した変換の一時ファイルを削除できませんでした。", true},
      {"write", FailingFileSystem::Fail::Write, false, u"出力ファイルに書き込めませんでした。", false},
      {"rename", FailingFileSystem::Fail::Rename, false, u"出力ファイルを置き換えられませんでした。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const auto target = dir / "o.txt";
    const auto temporary = dir / ".o.txt.ranvelt-left.tmp";
    WriteBytes(target, AsciiBytes("old"));
    FailingFileSystem files(c.fail);
    files.removalFailsFor = temporary;
    RecordingToolkit ui;
    ConversionRun run(ui, files);
    if (c.cancel) ui.onPump = [&] { run.cancelRequested = true; };
    EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", target), Outcome::Failed);
    Text expected = Text(c.firstLine) + u"\r\n" + PathText(c.firstNamesTheTemporaryFile ? temporary : target) +
                    u"\r\n理由: " + FromUtf8(FailingFileSystem::Reason()) + u"\r\n出力先のファイルは変更されていません。";
    if (!c.cancel) expected += u"\r\n一時ファイルを削除できませんでした: " + PathText(temporary);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages[0].text, expected);
    EXPECT_EQ(ReadBytes(target), AsciiBytes("old"));
    ExpectIdle(ui);
  }
}

// Run A is cancelled after run B, to the same path, has completed inside
// one of A's progress points: B's output stays.
TEST(ConversionRun, CancelledRunLeavesAnotherRunsOutput) {
  ScratchDir dir;
  const auto target = dir / "o.txt";
  WriteBytes(target, AsciiBytes("old"));
  RecordingToolkit uiA, uiB;
  ConversionRun a(uiA), b(uiB);
  ConversionOptions o = Options(DicType::ThaiToJapanese, OutputFormat::Tsv);
  o.writeBom = false;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  uiA.onPump = [&] {
    if (uiA.pumps != 2) return;
    EXPECT_EQ(b.RunConversion(MakeDatabase({Record(u"หมา", u"いぬ")}), o, u"in.dbf", target), Outcome::Completed);
    a.cancelRequested = true;
  };
  EXPECT_EQ(a.RunConversion(Numbered(1000), o, u"in.dbf", target), Outcome::Cancelled);
  EXPECT_EQ(ToHex(ReadBytes(target)), "E0 B8 AB E0 B8 A1 E0 B8 B2 09 E3 81 84 E3 81 AC 0D 0A");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.txt"});
}

#ifndef _WIN32
// A named pipe at the output path, read as the run writes: the reader gets
// exactly the bytes a file would hold, of every shape of output.
class PipeTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    pipe_ = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
  }
  void TearDown() override {
    if (reader_.joinable()) reader_.join();
  }
  // Starts the reader, which the run's opening of the pipe waits for.
  void Read() {
    received_.clear();
    reader_ = std::thread([this] { received_ = ReadBytes(pipe_); });
  }
  std::vector<std::uint8_t> Received() {
    reader_.join();
    return received_;
  }

  ScratchDir dir_;
  fs::path pipe_;
  std::thread reader_;
  std::vector<std::uint8_t> received_;
};

TEST_F(PipeTarget, ReceivesTheBytesAFileWouldHold) {
  struct Case {
    const char* name;
    DicType direction;
    OutputFormat format;
    OutputEncoding encoding;
    int records;
  } cases[] = {
      {"smaller than the buffer", DicType::ThaiToJapanese, OutputFormat::PdicText, OutputEncoding::TisShiftJis, 5},
      {"many flushes", DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16, 1500},
      {"SQL, Japanese to Thai", DicType::JapaneseToThai, OutputFormat::Sql, OutputEncoding::Utf8, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto db = Numbered(c.records);
    ConversionOptions o = Options(c.direction, c.format, c.encoding);
    RecordingToolkit ui;
    ConversionRun run(ui);
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", dir_ / "file.out"), Outcome::Completed);
    Read();
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", pipe_), Outcome::Completed);
    EXPECT_TRUE(Received() == ReadBytes(dir_ / "file.out"));
    EXPECT_TRUE(fs::is_fifo(pipe_));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, ui.messages[0].text);
  }
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"file.out", "pipe"}));
}

// What went out cannot be called back: the run says so.
TEST_F(PipeTarget, CancelSaysThatTheWrittenPartStays) {
  RecordingToolkit ui;
  ConversionRun run(ui);
  ui.onPump = [&] {
    if (ui.pumps == 10) run.cancelRequested = true;
  };
  Read();
  EXPECT_EQ(run.RunConversion(Numbered(2000), Options(DicType::ThaiToJapanese, OutputFormat::Csv,
                                                      OutputEncoding::Utf16),
                              u"in.dbf", pipe_),
            Outcome::Cancelled);
  EXPECT_FALSE(Received().empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(ui.messages[0].text,
            u"出力先はファイルではないため、中止までに書き出したデータは取り消せません。\r\n" + PathText(pipe_));
  ExpectIdle(ui);
}
#endif

// A real full disk: a small memory file system mounted for the test, where
// the system allows it (root on Linux).
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef __linux__
    GTEST_SKIP() << "needs Linux";
#else
    mountPoint_ = dir_ / "mnt";
    fs::create_directories(mountPoint_);
    const std::string command = "mount -t tmpfs -o size=64k tmpfs '" + mountPoint_.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    mounted_ = true;
#endif
  }
  void TearDown() override {
    if (mounted_) {
      const std::string command = "umount '" + mountPoint_.string() + "'";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
  }

  ScratchDir dir_;
  fs::path mountPoint_;
  bool mounted_ = false;
};

TEST_F(FullDisk, ExistingFileSurvivesByteForByte) {
  const auto target = mountPoint_ / "o.txt";
  std::vector<std::uint8_t> before(20000);
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(target, before);

  RecordingToolkit ui;
  ConversionRun run(ui);
  // About 50 bytes an entry in UTF-16: far more than the 44 KB left.
  EXPECT_EQ(run.RunConversion(Numbered(3000), Options(DicType::ThaiToJapanese, OutputFormat::Csv,
                                                      OutputEncoding::Utf16),
                              u"in.dbf", PathText(target)),
            Outcome::Failed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
  EXPECT_NE(ui.messages[0].text.find(FromUtf8(std::make_error_code(std::errc::no_space_on_device).message())),
            Text::npos)
      << ToUtf8(ui.messages[0].text);
  ExpectIdle(ui);
  EXPECT_EQ(ScratchDir::FilesIn(mountPoint_), std::vector<std::string>{"o.txt"});
  EXPECT_TRUE(ReadBytes(target) == before);
}

// A file with a second name is rewritten in place once complete. When that
// rewrite runs out of room the file is no longer what it was, and the
// message says so instead of calling it unchanged.
TEST_F(FullDisk, InPlaceRewriteThatRunsOutOfRoomSaysSo) {
  const auto target = mountPoint_ / "o.txt";
  WriteBytes(target, std::vector<std::uint8_t>(8000, 'o'));
  fs::create_hard_link(target, mountPoint_ / "link.txt");

  // Some 34 KB of output: its temporary file fits into the 56 KB left, but
  // not also the 26 KB more the target then needs.
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  RecordingToolkit ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(Numbered(100), o, u"in.dbf", dir_ / "sized.csv"), Outcome::Completed);
  const std::size_t perEntry = ReadBytes(dir_ / "sized.csv").size() / 100;
  EXPECT_EQ(run.RunConversion(Numbered(static_cast<int>(34000 / perEntry)), o, u"in.dbf", target),
            Outcome::Failed);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, u"出力ファイルを置き換えられませんでした。\r\n" + PathText(target) + u"\r\n理由: " +
                                     FromUtf8(std::make_error_code(std::errc::no_space_on_device).message()) +
                                     u"\r\n出力先のファイルは途中まで書き換えられている可能性があります。");
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  EXPECT_EQ(ScratchDir::FilesIn(mountPoint_), (std::vector<std::string>{"link.txt", "o.txt"}));
}

}  // namespace
}  // namespace ranvelt::testing
