// The run as it reports itself: its events, the texts of its messages,
// cancelling in each phase, and what lies at the output path afterwards,
// also when the file system fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/conversion_run.h"
#include "engine/messages.h"
#include "engine/japanese_index.h"
#include "engine/formats.h"
#include "database/memory_file_system.h"
#include "output/fake_output_file.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

namespace fs = std::filesystem;
using Outcome = ConversionRun::Outcome;
using P = RunPhase;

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

const std::vector<std::string> kCompletedLog = {"started", "progress", "progress", "progress", "progress",
                                                "finished"};

void ExpectEnded(const RecordingObserver& ui, Outcome outcome) {
  ASSERT_EQ(ui.ends.size(), 1u);
  EXPECT_EQ(ui.ends[0].outcome, outcome);
  EXPECT_EQ(ui.log.back(), "finished");
}

TEST(ConversionRun, PhaseTexts) {
  EXPECT_EQ(PhaseText(P::Indexing), u"日本語データ部分を解析中 ・・・ ");
  EXPECT_EQ(PhaseText(P::WritingThaiJapanese), u"辞書データを変換中 ・・・ ");
  EXPECT_EQ(PhaseText(P::WritingJapaneseThai), u"日-タイ辞書データに変換中 ・・・ ");
  // The same words for both directions.
  EXPECT_EQ(PhaseText(P::Finishing), u"辞書データを変換中 ・・・ ");
}

TEST(ConversionRun, EventsAndMessageOfACompletedRun) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  std::vector<std::string> logAtPoint;
  ui.onPoint = [&] { logAtPoint = ui.log; };
  run.cancelRequested = true;  // left over from an earlier run: cleared at the start

  ASSERT_EQ(run.RunConversion(Numbered(251), Options(DicType::ThaiToJapanese), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);

  EXPECT_EQ(ui.log, kCompletedLog);
  EXPECT_EQ(ui.directions, std::vector<DicType>{DicType::ThaiToJapanese});
  EXPECT_EQ(logAtPoint, (std::vector<std::string>{"started", "progress", "progress", "progress"}));
  EXPECT_EQ(ui.points, 3);
  EXPECT_EQ(ui.progress, (std::vector<RecordedProgress>{{P::WritingThaiJapanese, 0},
                                                        {P::WritingThaiJapanese, 40},
                                                        {P::WritingThaiJapanese, 80},
                                                        {P::Finishing, 100}}));
  ExpectEnded(ui, Outcome::Completed);
  EXPECT_EQ(ui.ends[0].count, 251);
  EXPECT_EQ(ui.EndText(), u"251 個のレコードを変換しました。");
  EXPECT_TRUE(ui.failures.empty());
}

TEST(ConversionRun, JapaneseToThaiReportsBothPhases) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(Numbered(251), Options(DicType::JapaneseToThai), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(ui.progress,
            (std::vector<RecordedProgress>{{P::Indexing, 0},
                                           {P::Indexing, 40},
                                           {P::Indexing, 80},
                                           {P::WritingJapaneseThai, 0},
                                           {P::WritingJapaneseThai, 40},
                                           {P::WritingJapaneseThai, 80},
                                           {P::Finishing, 100}}));
  ExpectEnded(ui, Outcome::Completed);
  EXPECT_EQ(ui.EndText(), u"251 個の日本語-タイ語データを作成しました。");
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
    RecordingObserver ui;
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
    const std::vector<RecordedProgress> expected =
        j2t ? std::vector<RecordedProgress>{{P::Indexing, 0}, {P::WritingJapaneseThai, 0}, {P::Finishing, 100}}
            : std::vector<RecordedProgress>{{P::WritingThaiJapanese, 0}, {P::Finishing, 100}};
    EXPECT_EQ(ui.progress, expected);
    ExpectEnded(ui, Outcome::Completed);
    EXPECT_EQ(ui.EndText(), j2t ? u"1 個の日本語-タイ語データを作成しました。" : u"1 個のレコードを変換しました。");
  }
}

TEST(ConversionRun, CallDuringARunIsRefused) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  std::vector<Outcome> nested;
  ui.onPoint = [&] {
    nested.push_back(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf",
                                       PathText(dir / "other.txt")));
  };
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::JapaneseToThai), u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(nested, (std::vector<Outcome>{Outcome::NotStarted, Outcome::NotStarted}));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.txt"});
  EXPECT_EQ(ui.directions.size(), 1u);
  EXPECT_EQ(ui.ends.size(), 1u);
}

TEST(ConversionRun, PreconditionsRefuseSilently) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  EXPECT_EQ(run.RunConversion(DictionaryDatabase(), Options(DicType::ThaiToJapanese), u"in.dbf",
                              PathText(dir / "o.txt")),
            Outcome::NotStarted);
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"", PathText(dir / "o.txt")),
            Outcome::NotStarted);
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), {u"", PathText(dir / "o.txt")}),
            Outcome::NotStarted);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(dir.Files().empty());
}

TEST(ConversionRun, UnknownFormatWritesOnlyTheMarkAndCompletesWithTheFullCount) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  ConversionOptions o = Options(DicType::ThaiToJapanese, static_cast<OutputFormat>(7));
  o.writeBom = true;
  ASSERT_EQ(run.RunConversion(Numbered(250), o, u"in.dbf", PathText(dir / "o.txt")), Outcome::Completed);
  EXPECT_EQ(ToHex(ReadBytes(dir / "o.txt")), "EF BB BF");
  EXPECT_EQ(ui.points, 0);
  EXPECT_EQ(ui.progress, (std::vector<RecordedProgress>{{P::Finishing, 100}}));
  ExpectEnded(ui, Outcome::Completed);
  EXPECT_EQ(ui.EndText(), u"250 個のレコードを変換しました。");
}

TEST(ConversionRun, EmptyIndexGivesMarkAndTableDefinitionOnly) {
  ScratchDir dir;
  RecordingObserver ui;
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
  ExpectEnded(ui, Outcome::Completed);
  EXPECT_EQ(ui.EndText(), u" 個の日本語-タイ語データを作成しました。");
  EXPECT_EQ(ui.progress, (std::vector<RecordedProgress>{{P::Indexing, 0}, {P::Finishing, 100}}));
}

// The same database converted into a fresh path and over a longer file,
// with output over several buffer flushes.
TEST(ConversionRun, LongerExistingFileIsCutToTheBytesWritten) {
  ScratchDir dir;
  const auto db = Numbered(1500);
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  RecordingObserver ui;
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
  RecordingObserver ui;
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

  RecordingObserver ui;
  ConversionRun run(ui);
  ui.onPoint = [&] {
    if (ui.points == c.cancelAtPump) run.cancelRequested = true;  // the Abort click
  };
  // 2,000 records: 20 progress points per phase; some 38 bytes an entry,
  // so the buffer has been flushed three times by the 15th.
  const auto o = Options(c.direction, OutputFormat::Csv, OutputEncoding::Utf16);
  EXPECT_EQ(run.RunConversion(Numbered(2000), o, u"in.dbf", target), Outcome::Cancelled);

  EXPECT_EQ(ui.points, c.cancelAtPump);
  EXPECT_TRUE(ui.failures.empty());
  ExpectEnded(ui, Outcome::Cancelled);
  EXPECT_EQ(ui.EndText(), u"");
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
  RecordingObserver ui;
  ConversionRun run(ui);
  ui.onPoint = [&] {
    if (ui.points == 2) run.cancelRequested = true;
  };
  ASSERT_EQ(run.RunConversion(Numbered(300, u"古"), Options(DicType::JapaneseToThai), u"in.dbf",
                              PathText(dir / "o.txt")),
            Outcome::Cancelled);
  ASSERT_EQ(run.index().EntryCount(), 100u);  // the records before the second point

  ui.onPoint = nullptr;
  ConversionOptions o = Options(DicType::JapaneseToThai, OutputFormat::Tsv);
  o.writeBom = false;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  ASSERT_EQ(run.RunConversion(MakeDatabase({Record(u"หมา", u"いぬ")}), o, u"in.dbf", PathText(dir / "o.txt")),
            Outcome::Completed);
  EXPECT_EQ(run.index().EntryCount(), 1u);
  EXPECT_EQ(ToHex(ReadBytes(dir / "o.txt")), "E3 81 84 E3 81 AC 09 E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A");
  EXPECT_EQ(ui.EndText(), u"1 個の日本語-タイ語データを作成しました。");
}

// Each file step failing in turn: one failure, reported before the end, and
// the file at the output path exactly as it was.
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
  RecordingObserver ui;
  ConversionRun run(ui, files);
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  EXPECT_EQ(run.RunConversion(Numbered(1500), o, u"in.dbf", PathText(target)), Outcome::Failed);
  if (c.fail == FailingFileSystem::Fail::Write) {
    EXPECT_EQ(files.writes, c.failingWrite);
  }

  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_EQ(ui.failures[0].code, std::errc::no_space_on_device);
  EXPECT_EQ(FailureMessage(ui.failures[0]), Text(c.firstLine) + u"\r\n" + PathText(target) + u"\r\n（理由：" +
                                                FailingFileSystem::Reason() +
                                                u"）\r\n出力先のファイルは変更されていません。");
  ASSERT_GE(ui.log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ui.log.end() - 2, ui.log.end()), (std::vector<std::string>{"failed", "finished"}));
  ExpectEnded(ui, Outcome::Failed);
  EXPECT_EQ(ui.EndText(), u"");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.csv"});
  EXPECT_TRUE(ReadBytes(target) == before);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedRun, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConversionRun, FailureWithoutAnEarlierFileLeavesNoFile) {
  ScratchDir dir;
  FailingFileSystem files(FailingFileSystem::Fail::Write, 2);
  RecordingObserver ui;
  ConversionRun run(ui, files);
  EXPECT_EQ(run.RunConversion(Numbered(1500), Options(DicType::JapaneseToThai, OutputFormat::Csv,
                                                     OutputEncoding::Utf16),
                              u"in.dbf", PathText(dir / "o.csv")),
            Outcome::Failed);
  EXPECT_TRUE(dir.Files().empty());
  EXPECT_EQ(ui.failures.size(), 1u);
  ExpectEnded(ui, Outcome::Failed);
}

TEST(ConversionRun, OutputFolderThatDoesNotExistIsReported) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  const auto target = dir / "missing" / "o.txt";
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", PathText(target)),
            Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_EQ(FailureMessage(ui.failures[0]), u"出力ファイルを書き込み用に開けませんでした。\r\n" + PathText(target) +
                                                u"\r\n（理由：ファイルまたはフォルダーが見つかりません）"
                                                u"\r\n出力先のファイルは変更されていません。");
  ExpectEnded(ui, Outcome::Failed);
}

// The message shapes of failures the file system of a test rarely makes.
TEST(ConversionRun, FailureMessages) {
  RunFailure written{FailedStep::Write, u"/dev/x", "/dev/x", {}, u"入出力エラーが発生しました",
                     TargetState::PartlyWritten, std::nullopt};
  RunFailure left{FailedStep::Finish, u"o.txt", ".o.txt.tmp", {}, u"ディスクの空き領域が足りません",
                  TargetState::Unchanged, fs::path(".o.txt.tmp")};
  RunFailure built{FailedStep::Build, u"o.sqlite", {}, {}, u"database or disk is full", TargetState::Unchanged,
                   std::nullopt};
  RunFailure memory;
  memory.step = FailedStep::OutOfMemory;
  memory.targetState = TargetState::PartlyRewritten;
  const struct {
    RunFailure failure;
    Text message;
  } cases[] = {
      {written, u"出力ファイルに書き込めませんでした。\r\n/dev/x\r\n（理由：入出力エラーが発生しました）\r\n"
                u"出力先には途中までのデータが書き込まれています。"},
      {left, u"出力ファイルの書き込みを完了できませんでした。\r\no.txt\r\n（理由：ディスクの空き領域が足りません）\r\n"
             u"出力先のファイルは変更されていません。\r\n一時ファイルを削除できませんでした: .o.txt.tmp"},
      {built, u"出力データを作成できませんでした。\r\no.sqlite\r\n（理由：database or disk is full）\r\n"
              u"出力先のファイルは変更されていません。"},
      {memory, u"メモリが足りないため、変換を続けられませんでした。\r\n"
               u"出力先のファイルは途中まで書き換えられている可能性があります。\r\n"
               u"元の内容は、同じフォルダー（そこに作れないときは一時フォルダー）の"
               u"「.ファイル名.ranvelt-….old」に残してあります。"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureMessage(c.failure), c.message);
}

#ifndef _WIN32
// A window's text can hold what no file name can: it fails as a name that
// cannot be opened, never past the run.
TEST(ConversionRun, OutputTextThatCanBeNoPathIsReported) {
  ScratchDir dir;
  RecordingObserver ui;
  ConversionRun run(ui);
  const Text output = PathText(dir.path()) + u"/o" + Text(1, char16_t(0xD800)) + u".txt";
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), {u"in.dbf", output}), Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_EQ(FailureMessage(ui.failures[0]), u"出力ファイルを書き込み用に開けませんでした。\r\n" + output +
                                                u"\r\n（理由：ファイル名に使えない文字が含まれています）"
                                                u"\r\n出力先のファイルは変更されていません。");
  ExpectEnded(ui, Outcome::Failed);
  EXPECT_TRUE(dir.Files().empty());
  // The same texts as paths do convert.
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), {u"in.dbf", PathText(dir / "o.txt")}),
            Outcome::Completed);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.txt"});
}
#endif

TEST(ConversionRun, CancelWhoseRemovalFailsIsReported) {
  ScratchDir dir;
  WriteBytes(dir / "o.txt", AsciiBytes("old"));
  FailingFileSystem files(FailingFileSystem::Fail::Remove);
  RecordingObserver ui;
  ConversionRun run(ui, files);
  ui.onPoint = [&] { run.cancelRequested = true; };
  EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", dir / "o.txt"),
            Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  // The failing file system names the output path as the file it could not remove.
  EXPECT_EQ(FailureMessage(ui.failures[0]), u"中止した変換の一時ファイルを削除できませんでした。\r\n" +
                                                PathText(dir / "o.txt") + u"\r\n（理由：" +
                                                FailingFileSystem::Reason() +
                                                u"）\r\n出力先のファイルは変更されていません。");
  EXPECT_EQ(ReadBytes(dir / "o.txt"), AsciiBytes("old"));
  ExpectEnded(ui, Outcome::Failed);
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
    RecordingObserver ui;
    ConversionRun run(ui, files);
    if (c.cancel) ui.onPoint = [&] { run.cancelRequested = true; };
    EXPECT_EQ(run.RunConversion(Numbered(3), Options(DicType::ThaiToJapanese), u"in.dbf", target), Outcome::Failed);
    Text expected = Text(c.firstLine) + u"\r\n" + PathText(c.firstNamesTheTemporaryFile ? temporary : target) +
                    u"\r\n（理由：" + FailingFileSystem::Reason() + u"）\r\n出力先のファイルは変更されていません。";
    if (!c.cancel) expected += u"\r\n一時ファイルを削除できませんでした: " + PathText(temporary);
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(FailureMessage(ui.failures[0]), expected);
    EXPECT_EQ(ReadBytes(target), AsciiBytes("old"));
    ExpectEnded(ui, Outcome::Failed);
  }
}

// A StarDict dictionary is several files, all in place after a run; a
// Japanese-to-Thai one needs no index and counts its headwords. Its merge
// and compression after the last entry report their own progress.
TEST(ConversionRun, StarDictFilesArriveTogether) {
  const struct {
    DicType direction;
    std::vector<RecordedProgress> progress;
    std::vector<std::string> files;
    std::int64_t count;
  } cases[] = {
      {DicType::ThaiToJapanese,
       {{P::WritingThaiJapanese, 0},
        {P::WritingThaiJapanese, 66},
        {P::Finishing, 100},
        {P::FinishingWork, 10},
        {P::FinishingWork, 100}},
       {"o.dict.dz", "o.idx", "o.ifo"},
       151},
      {DicType::JapaneseToThai,
       {{P::WritingJapaneseThai, 0},
        {P::WritingJapaneseThai, 66},
        {P::Finishing, 100},
        {P::FinishingWork, 10},
        {P::FinishingWork, 100}},
       {"o.dict.dz", "o.idx", "o.ifo", "o.syn"},
       302},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    RecordingObserver ui;
    ConversionRun run(ui);
    std::vector<RecordSpec> records;
    for (int i = 0; i < 151; ++i) records.push_back(Record(u"หมา", u"いぬ，イヌ" + FromUtf8(std::to_string(i))));
    ASSERT_EQ(run.RunConversion(MakeDatabase(records), Options(c.direction, OutputFormat::StarDict), u"in.dbf",
                                dir / "o.ifo"),
              Outcome::Completed);
    EXPECT_EQ(ui.progress, c.progress);
    EXPECT_EQ(dir.Files(), c.files);
    EXPECT_EQ(ui.ends[0].count, c.count);
  }
}

// A run's records, made in chunks on several workers, give the files that
// one worker gives, with equal headwords in many chunks, and the entry count
// of every headword; a cancel stops the workers and leaves no file.
TEST(ConversionRun, StarDictOnManyWorkersWritesWhatOneWrites) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 9000; ++i) {
    const Text n = FromUtf8(std::to_string(i % 1500));
    records.push_back(Record(i % 7 == 0 ? Text(u"หมา") : u"ช้าง" + n, u"イヌ，いぬ" + n + (i % 3 == 0 ? u"，犬" : u""),
                             i % 5 == 0 ? u"" : u"dog, " + n, i % 2 == 0 ? u"n." : u"vt, vi"));
  }
  const DictionaryDatabase db = MakeDatabase(records);
  for (const DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    SCOPED_TRACE(static_cast<int>(direction));
    const ConversionOptions o = Options(direction, OutputFormat::StarDict);
    std::int64_t headwords = 0;
    HeadwordSplitter splitter;
    for (std::int32_t k = 0; k < db.size(); ++k) headwords += static_cast<std::int64_t>(splitter.Split(db.record(k)).size());
    std::vector<std::vector<std::vector<std::uint8_t>>> files;
    for (const unsigned workers : {1u, 2u, 6u}) {
      ScratchDir dir;
      RecordingObserver ui;
      ConversionRun run(ui, DefaultFileSystem(), workers);
      ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", dir / "o.ifo"), Outcome::Completed);
      EXPECT_EQ(ui.ends[0].count, direction == DicType::ThaiToJapanese ? db.size() : headwords);
      files.emplace_back();
      for (const auto& path : OutputFilePaths(o, dir / "o.ifo")) files.back().push_back(ReadBytes(path));
    }
    EXPECT_TRUE(files[1] == files[0]);
    EXPECT_TRUE(files[2] == files[0]);

    ScratchDir cancelled;
    RecordingObserver stopping;
    ConversionRun stopped(stopping, DefaultFileSystem(), 6);
    stopping.onPoint = [&] { stopped.cancelRequested = stopping.points == 30; };
    EXPECT_EQ(stopped.RunConversion(db, o, u"in.dbf", cancelled / "o.ifo"), Outcome::Cancelled);
    EXPECT_TRUE(cancelled.Files().empty());
  }
}

// 40,000 records, one in 97 of them deleted (413).
std::vector<RecordSpec> ManyRecords() {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 40000; ++i) {
    const Text n = FromUtf8(std::to_string(i));
    records.push_back(Record(u"ช้าง" + n, u"イヌ，いぬ" + n, u"dog, " + n, i % 2 == 0 ? u"n." : u"vt"));
    if (i % 97 == 0) records.back().deletionFlag = '*';
  }
  return records;
}

// For both directions, four formats, and with and without the deleted
// records: two ways of running (second false, then true) into out must
// write the same files.
using TwoWays = std::function<void(const ConversionOptions& o, bool second, const std::filesystem::path& out)>;
void ExpectTheSameFiles(const std::vector<OutputFormat>& formats, const TwoWays& convert) {
  for (const DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    for (const OutputFormat format : formats) {
      for (const bool skipDeleted : {false, true}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(direction) << " " << static_cast<int>(format) << " "
                                        << skipDeleted);
        ConversionOptions o = Options(direction, format);
        o.skipDeleted = skipDeleted;
        std::vector<std::vector<std::vector<std::uint8_t>>> files;
        for (const bool second : {false, true}) {
          ScratchDir dir;
          convert(o, second, dir / "o.out");
          if (::testing::Test::HasFatalFailure()) return;
          files.emplace_back();
          for (const auto& path : OutputFilePaths(o, dir / "o.out")) files.back().push_back(ReadBytes(path));
        }
        EXPECT_TRUE(files[1] == files[0]);
      }
    }
  }
}

// A run that may spend its database gives back the records' memory behind
// the chunk the writer took while the workers make chunks ahead: a record
// given back too soon reads as zeros and changes the files.
TEST(ConversionRun, SpentRecordsGiveTheFilesOfAKeptDatabase) {
  const std::vector<RecordSpec> records = ManyRecords();
  using F = OutputFormat;
  ExpectTheSameFiles({F::Csv, F::StarDict, F::Sqlite, F::Yomitan}, [&](const ConversionOptions& o, bool spend,
                                                                       const std::filesystem::path& out) {
    DictionaryDatabase db = MakeDatabase(records);
    RecordingObserver ui;
    ConversionRun run(ui, DefaultFileSystem(), 4);
    if (spend) run.SpendRecordsOf(db);
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", out), Outcome::Completed);
    // A text format writes as it goes and never grows past its database.
    EXPECT_EQ(db.empty(), spend && o.format != F::Csv);
    EXPECT_EQ(ui.ends[0].skippedDeleted, o.skipDeleted ? std::optional<std::int64_t>(413) : std::nullopt);
  });
}

// A console run begins while its database's records are still being read,
// slowly here and in slices that cut records: every reader of records must
// wait for its own, also while the records behind are given back.
TEST(ConversionRun, RecordsReadAsideGiveTheFilesOfALoadedDatabase) {
  MemoryFileSystem disk;
  disk.Add("in.dbf", BuildDbf(ManyRecords())).readTime = std::chrono::milliseconds(1);
  using F = OutputFormat;
  ExpectTheSameFiles({F::Tsv, F::StarDict, F::Sqlite, F::Yomitan}, [&](const ConversionOptions& o, bool aside,
                                                                       const std::filesystem::path& out) {
    RecordingObserver ui;
    ConversionRun run(ui, DefaultFileSystem(), 4);
    LoadResult loaded = LoadDatabase("in.dbf", disk, aside ? ReadAside{&run.pool(), 0, 65536} : ReadAside{});
    ASSERT_TRUE(loaded.accepted());
    if (aside) run.SpendRecordsOf(loaded.database);
    ASSERT_EQ(run.RunConversion(loaded.database, o, u"in.dbf", out), Outcome::Completed);
  });
}

// A read that fails after the run has begun fails the run with the
// reader's own message, and leaves the output path as it was.
TEST(ConversionRun, RecordsThatCannotBeReadAsideFailTheRun) {
  std::vector<RecordSpec> records(3000, Record(u"ม้า", u"ウマ", u"horse", u"n."));
  const std::vector<std::uint8_t> bytes = BuildDbf(records);
  // The header counts 200 records more, and the file's size had room for
  // them when it was checked.
  std::vector<std::uint8_t> cut = bytes;
  cut[4] = static_cast<std::uint8_t>(3200 & 0xFF);
  cut[5] = static_cast<std::uint8_t>(3200 >> 8);
  const struct {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    std::optional<std::uint64_t> failReadsFrom;
    std::optional<std::uint64_t> claimedSize;
  } cases[] = {
      {"a read fails", bytes, bytes.size() / 2, std::nullopt},
      {"the file is cut while it is read", cut, std::nullopt, bytes.size() + 200 * 167},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem disk;
    MemoryFileSystem::Entry& file = disk.Add("in.dbf", c.bytes);
    file.failReadsFrom = c.failReadsFrom;
    file.claimedSize = c.claimedSize;
    const LoadResult atOnce = LoadDatabase("in.dbf", disk);
    ASSERT_FALSE(atOnce.accepted());
    for (const DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
      ScratchDir dir;
      WriteBytes(dir / "o.out", AsciiBytes("old"));
      RecordingObserver ui;
      ConversionRun run(ui, DefaultFileSystem(), 4);
      LoadResult loaded = LoadDatabase("in.dbf", disk, ReadAside{&run.pool(), 0, 4096});
      ASSERT_TRUE(loaded.accepted());
      EXPECT_EQ(run.RunConversion(loaded.database, Options(direction, OutputFormat::Csv), u"in.dbf", dir / "o.out"),
                Outcome::Failed);
      ASSERT_EQ(ui.failures.size(), 1u);
      EXPECT_EQ(ui.failures[0].step, FailedStep::Read);
      EXPECT_EQ(FailureMessage(ui.failures[0]),
                atOnce.rejection->message + u"\r\n出力先のファイルは変更されていません。");
      EXPECT_EQ(ReadBytes(dir / "o.out"), AsciiBytes("old"));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
  }
}

// A run stopped at its first point lets the records still to be read go
// with their database, after the slice on its way.
TEST(ConversionRun, StoppedRunLeavesTheRestOfItsRecordsUnread) {
  MemoryFileSystem disk;
  MemoryFileSystem::Entry& file =
      disk.Add("in.dbf", BuildDbf(std::vector<RecordSpec>(3000, Record(u"ม้า", u"ウマ", u"horse", u"n."))));
  file.readTime = std::chrono::milliseconds(2);
  std::atomic<int> reads{0};
  file.onRead = [&] { ++reads; };
  ScratchDir dir;
  RecordingObserver ui;
  {
    ConversionRun run(ui, DefaultFileSystem(), 2);
    ui.onPoint = [&] { run.cancelRequested = true; };
    LoadResult loaded = LoadDatabase("in.dbf", disk, ReadAside{&run.pool(), 0, 4096});
    ASSERT_TRUE(loaded.accepted());
    // Once a helper is reading (the header and descriptors were two reads).
    for (int i = 0; i < 5000 && reads < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(run.RunConversion(loaded.database, Options(DicType::ThaiToJapanese, OutputFormat::Csv), u"in.dbf",
                                dir / "o.out"),
              Outcome::Cancelled);
  }
  // The header and descriptors, and a few of the 123 slices.
  EXPECT_GE(disk.reads.size(), 4u);
  EXPECT_LT(disk.reads.size(), 30u);
  EXPECT_EQ(disk.openFiles, 0);
}

// None of the new files is in place after a cancel or a failure, and the
// files of the dictionary that was there keep their bytes; only when some
// files are already replaced does the message say so.
TEST(ConversionRun, StarDictFilesCancelledOrFailedTogether) {
  const struct {
    const char* name;
    FailingFileSystem::Fail fail;
    int failingCall;
    const char16_t* consequence;  // empty: a cancel
    std::vector<std::string> replaced;
  } cases[] = {
      {"cancel", FailingFileSystem::Fail::Nothing, 0, u"", {}},
      {"open", FailingFileSystem::Fail::Open, 0, u"出力先のファイルは変更されていません。", {}},
      {"write of the articles", FailingFileSystem::Fail::Write, 3, u"出力先のファイルは変更されていません。", {}},
      {"first move", FailingFileSystem::Fail::Rename, 1, u"出力先のファイルは変更されていません。", {}},
      {"second move", FailingFileSystem::Fail::Rename, 2,
       u"出力先のファイルの一部だけが新しいものに置き換えられています。", {"o.syn"}},
  };
  const std::vector<std::string> names = {"o.dict.dz", "o.idx", "o.ifo", "o.syn"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    for (const std::string& name : names) WriteBytes(dir / name, AsciiBytes("old " + name));
    FailingFileSystem files(c.fail, c.failingCall);
    RecordingObserver ui;
    ConversionRun run(ui, files);
    if (c.fail == FailingFileSystem::Fail::Nothing) ui.onPoint = [&] { run.cancelRequested = ui.points == 2; };
    EXPECT_EQ(run.RunConversion(Numbered(300, u"カナ"), Options(DicType::JapaneseToThai, OutputFormat::StarDict),
                                u"in.dbf", dir / "o.ifo"),
              c.consequence == Text() ? Outcome::Cancelled : Outcome::Failed);
    if (c.consequence != Text()) {
      ASSERT_EQ(ui.failures.size(), 1u);
      const Text message = FailureMessage(ui.failures[0]);
      EXPECT_EQ(message.substr(message.size() - Text(c.consequence).size()), c.consequence);
    }
    EXPECT_EQ(dir.Files(), names);  // no temporary file stays
    for (const std::string& name : names) {
      const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
      EXPECT_EQ(ReadBytes(dir / name) == AsciiBytes("old " + name), !replaced) << name;
    }
  }
}

TEST(ConversionRun, SeveralFilesCannotGoToStandardOutput) {
  RecordingObserver ui;
  ConversionRun run(ui);
  EXPECT_EQ(run.RunConversionToStandardOutput(Numbered(3), Options(DicType::ThaiToJapanese, OutputFormat::StarDict),
                                              "in.dbf"),
            Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_EQ(FailureMessage(ui.failures[0]), u"出力ファイルを書き込み用に開けませんでした。\r\n標準出力\r\n"
                                                u"（理由：複数のファイルからなる形式は標準出力には書き出せません）\r\n"
                                                u"出力先のファイルは変更されていません。");
}

// Run A is cancelled after run B, to the same path, has completed inside
// one of A's progress points: B's output stays.
TEST(ConversionRun, CancelledRunLeavesAnotherRunsOutput) {
  ScratchDir dir;
  const auto target = dir / "o.txt";
  WriteBytes(target, AsciiBytes("old"));
  RecordingObserver uiA, uiB;
  ConversionRun a(uiA), b(uiB);
  ConversionOptions o = Options(DicType::ThaiToJapanese, OutputFormat::Tsv);
  o.writeBom = false;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  uiA.onPoint = [&] {
    if (uiA.points != 2) return;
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
    RecordingObserver ui;
    ConversionRun run(ui);
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", dir_ / "file.out"), Outcome::Completed);
    Read();
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", pipe_), Outcome::Completed);
    EXPECT_TRUE(Received() == ReadBytes(dir_ / "file.out"));
    EXPECT_TRUE(fs::is_fifo(pipe_));
    ASSERT_EQ(ui.ends.size(), 2u);
    EXPECT_EQ(EndMessage(ui.ends[1]), EndMessage(ui.ends[0]));
  }
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"file.out", "pipe"}));
}

// What went out cannot be called back: the run says so.
TEST_F(PipeTarget, CancelSaysThatTheWrittenPartStays) {
  RecordingObserver ui;
  ConversionRun run(ui);
  // Past the first chunk of entries, which goes out whole after its points.
  ui.onPoint = [&] {
    if (ui.points == 16) run.cancelRequested = true;
  };
  Read();
  EXPECT_EQ(run.RunConversion(Numbered(2000), Options(DicType::ThaiToJapanese, OutputFormat::Csv,
                                                      OutputEncoding::Utf16),
                              u"in.dbf", pipe_),
            Outcome::Cancelled);
  EXPECT_FALSE(Received().empty());
  ExpectEnded(ui, Outcome::Cancelled);
  EXPECT_TRUE(ui.ends[0].partWrittenThrough);
  EXPECT_EQ(ui.EndText(),
            u"出力先はファイルではないため、中止までに書き出したデータは取り消せません。\r\n" + PathText(pipe_));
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

  RecordingObserver ui;
  ConversionRun run(ui);
  // About 50 bytes an entry in UTF-16: far more than the 44 KB left.
  EXPECT_EQ(run.RunConversion(Numbered(3000), Options(DicType::ThaiToJapanese, OutputFormat::Csv,
                                                      OutputEncoding::Utf16),
                              u"in.dbf", PathText(target)),
            Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_NE(FailureMessage(ui.failures[0]).find(u"（理由：ディスクの空き領域が足りません）"), Text::npos)
      << ToUtf8(FailureMessage(ui.failures[0]));
  ExpectEnded(ui, Outcome::Failed);
  EXPECT_EQ(ScratchDir::FilesIn(mountPoint_), std::vector<std::string>{"o.txt"});
  EXPECT_TRUE(ReadBytes(target) == before);
}

// A file with a second name is rewritten in place once complete. When that
// rewrite runs out of room the file is no longer what it was, and the
// message says so instead of calling it unchanged, and where the old bytes
// are: in a copy beside it, made before the rewrite began.
TEST_F(FullDisk, InPlaceRewriteThatRunsOutOfRoomSaysSo) {
  const auto target = mountPoint_ / "o.txt";
  WriteBytes(target, std::vector<std::uint8_t>(8000, 'o'));
  fs::create_hard_link(target, mountPoint_ / "link.txt");

  // Some 34 KB of output: its temporary file fits into the 56 KB left, but
  // not also the 26 KB more the target then needs.
  const auto o = Options(DicType::ThaiToJapanese, OutputFormat::Csv, OutputEncoding::Utf16);
  RecordingObserver ui;
  ConversionRun run(ui);
  ASSERT_EQ(run.RunConversion(Numbered(100), o, u"in.dbf", dir_ / "sized.csv"), Outcome::Completed);
  const std::size_t perEntry = ReadBytes(dir_ / "sized.csv").size() / 100;
  EXPECT_EQ(run.RunConversion(Numbered(static_cast<int>(34000 / perEntry)), o, u"in.dbf", target),
            Outcome::Failed);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_EQ(FailureMessage(ui.failures[0]), u"出力ファイルを置き換えられませんでした。\r\n" + PathText(target) +
                                                u"\r\n（理由：ディスクの空き領域が足りません）"
                                                u"\r\n出力先のファイルは途中まで書き換えられている可能性があります。"
                                                u"\r\n元の内容は、同じフォルダー（そこに作れないときは一時フォルダー）の"
                                                u"「.ファイル名.ranvelt-….old」に残してあります。");
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  const std::vector<std::string> files = ScratchDir::FilesIn(mountPoint_);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(files[0].starts_with(".o.txt.ranvelt-") && files[0].ends_with(".old")) << files[0];
  EXPECT_EQ(ReadBytes(mountPoint_ / files[0]), std::vector<std::uint8_t>(8000, 'o'));
}

}  // namespace
}  // namespace ranvelt::testing
