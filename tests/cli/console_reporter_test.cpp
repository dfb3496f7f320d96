/*
 * Drives a ConsoleReporter through made-up runs and compares the text it writes with what is
 * expected. Each reporter is given a captured file, a flag that turns the progress bar on, and a
 * callback polled for an interrupt, where 0 means no signal. The calls follow the course of a run:
 * progress points first, then a message or an end that closes the bar's line. The interrupt test
 * watches the bool handed to SetCancelTarget instead of the text. DisplayWidth is tested on its
 * own and then used to compare two drawn bars.
 */
#include "cli/console_reporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "captured_file.h"

namespace ranvelt::cli {
namespace {

using P = RunPhase;

// Matches do not overlap, because the search resumes after the one just found: "aa" is counted
// twice in "aaaa". The part must not be empty, or the search would stay in place forever.
std::size_t Count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

RunEnd Completed(std::int64_t count) {
  RunEnd end;
  end.outcome = RunOutcome::Completed;
  end.count = count;
  return end;
}

TEST(DisplayWidth, CountsWideAndCombiningCharacters) {
  EXPECT_EQ(DisplayWidth(u"ab 1%"), 5u);
  EXPECT_EQ(DisplayWidth(u"辞書・"), 6u);
  EXPECT_EQ(DisplayWidth(u"กิน"), 2u);  // the vowel mark takes no column
  EXPECT_EQ(DisplayWidth(u"ｶﾞ\t"), 2u);
  // A pair counts as its character, a lone surrogate as one column.
  EXPECT_EQ(DisplayWidth(u"\U00020000\U0001D11E"), 3u);
  // The literal is split because a hex escape swallows the hex digits after it, and a is one. The
  // two half pairs and the letter take 1 + 1 + 1 columns.
  EXPECT_EQ(DisplayWidth(Text(u"\xD840" "a\xDC00", 3)), 3u);
}

TEST(ConsoleReporter, RedrawsOnlyWhenThePercentageChangesAndEndsTheLine) {
  Captured out;
  ConsoleReporter ui(out.file(), true, [] { return 0; });
  ui.Started(DicType::ThaiToJapanese);
  ui.Progress(P::WritingThaiJapanese, 0);
  ui.Progress(P::WritingThaiJapanese, 0);
  ui.Progress(P::WritingThaiJapanese, 40);
  ui.Progress(P::WritingThaiJapanese, 40);
  ui.Progress(P::Finishing, 100);
  ui.Finished(Completed(3));

  const std::string s = out.Contents();
  // A drawing begins with a carriage return. The values 0, 0, 40, 40, 100 leave three drawings, as
  // the repeats add none.
  EXPECT_EQ(Count(s, "\r"), 3u) << s;
  EXPECT_NE(s.find("辞書データを変換中 ・・・ ["), std::string::npos) << s;
  EXPECT_NE(s.find("]   0%"), std::string::npos) << s;
  EXPECT_NE(s.find("]  40%"), std::string::npos) << s;
  EXPECT_NE(s.find("[########################] 100%"), std::string::npos) << s;
  // The message starts on a line of its own, and nothing follows it.
  EXPECT_NE(s.find("100%\nranvelt-convert: 3 個のレコードを変換しました。\n"), std::string::npos) << s;
  EXPECT_EQ(s.substr(s.size() - 1), "\n");
}

TEST(ConsoleReporter, AShorterPhaseBlanksTheRestOfTheLongerOne) {
  Captured out;
  ConsoleReporter ui(out.file(), true, [] { return 0; });
  ui.Progress(P::WritingJapaneseThai, 99);
  ui.Progress(P::Finishing, 99);
  ui.FinishProgress();
  const std::string s = out.Contents();
  const std::size_t second = s.rfind('\r');
  ASSERT_NE(second, std::string::npos);
  // Leaves out the carriage return at index 0; the last bar below also loses its closing newline.
  const std::string first = s.substr(1, second - 1);
  const std::string last = s.substr(second + 1, s.size() - second - 2);
  EXPECT_EQ(DisplayWidth(FromUtf8(last)), DisplayWidth(FromUtf8(first))) << s;
  EXPECT_EQ(s.back(), '\n');
}

TEST(ConsoleReporter, WithoutProgressOnlyMessagesAreWritten) {
  Captured out;
  ConsoleReporter ui(out.file(), false, [] { return 0; });
  ui.Progress(P::WritingThaiJapanese, 0);
  ui.Progress(P::Finishing, 100);
  ui.PrintMessage(u"一行目\r\n二行目");
  ui.FinishProgress();
  // The prefix stands before the first line only, and CR LF comes out as a plain newline.
  EXPECT_EQ(out.Contents(), "ranvelt-convert: 一行目\n二行目\n");
}

// A failure and a cancel say what they have to say on lines of their own.
TEST(ConsoleReporter, FailuresAndCancelsEndTheProgressLine) {
  Captured out;
  ConsoleReporter ui(out.file(), true, [] { return 0; });
  ui.Progress(P::WritingThaiJapanese, 0);
  RunFailure failure;
  failure.step = FailedStep::OutOfMemory;
  ui.Failed(failure);
  RunEnd failed;
  failed.outcome = RunOutcome::Failed;
  ui.Finished(failed);
  ui.Progress(P::WritingThaiJapanese, 0);
  RunEnd cancelled;
  cancelled.outcome = RunOutcome::Cancelled;
  ui.Finished(cancelled);
  const std::string s = out.Contents();
  EXPECT_NE(s.find("0%\nranvelt-convert: メモリが足りないため、変換を続けられませんでした。\n出力先のファイルは変更されていません。\n\r"),
            std::string::npos)
      << s;
  // These seven bytes close the second bar, so the cancel added a line end but no message.
  EXPECT_EQ(s.substr(s.size() - 7), "]   0%\n") << s;
}

TEST(ConsoleReporter, AnInterruptSetsTheRunsFlagAtTheNextProgressPoint) {
  Captured out;
  int interrupted = 0;
  bool cancelRequested = false;
  ConsoleReporter ui(out.file(), false, [&] { return interrupted; });
  ui.Progress(P::Indexing, 0);  // no run attached yet: nothing to set
  ui.SetCancelTarget(&cancelRequested);
  ui.Progress(P::Indexing, 0);
  EXPECT_FALSE(cancelRequested);
  interrupted = SIGTERM;
  ui.Progress(P::Finishing, 100);  // past the last point: too late to stop
  EXPECT_FALSE(cancelRequested);
  ui.Progress(P::WritingJapaneseThai, 10);
  EXPECT_TRUE(cancelRequested);
}

}  // namespace
}  // namespace ranvelt::cli
