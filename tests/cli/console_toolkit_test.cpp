/*
 * Checks a console front end that gets its progress as window captions. ParseProgressCaption
 * splits a caption such as a phase followed by 40% into phase and number, and the toolkit tests
 * show such captions becoming a bar that is redrawn in place. Messages go to the same captured
 * file and must start on a fresh line. An interrupt is noticed in PumpEvents, which sets the bool
 * given to SetCancelTarget, so that test looks at the flag and not at the text.
 */
#include "cli/console_toolkit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "captured_file.h"

namespace ranvelt::cli {
namespace {

// The part must not be empty: the search moves on by its length.
std::size_t Count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

const Text kConverting = u"辞書データを変換中 ・・・ ";

TEST(ProgressCaption, TakesApartRunCaptionsOnly) {
  auto p = ParseProgressCaption(kConverting + u"40%");
  ASSERT_TRUE(p);
  // The phase keeps its dots but loses the space before the number.
  EXPECT_EQ(p->phase, u"辞書データを変換中 ・・・");
  EXPECT_EQ(p->percent, 40);
  p = ParseProgressCaption(u"日本語データ部分を解析中 ・・・ 100%");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->percent, 100);
  // Captions without digits directly before the percent sign give no value.
  EXPECT_FALSE(ParseProgressCaption(u"Ranvelt"));
  EXPECT_FALSE(ParseProgressCaption(u"%"));
  EXPECT_FALSE(ParseProgressCaption(u"abc %"));
  EXPECT_FALSE(ParseProgressCaption(u""));
}

TEST(ProgressCaption, DisplayWidthCountsWideAndCombiningCharacters) {
  EXPECT_EQ(DisplayWidth(u"ab 1%"), 5u);
  EXPECT_EQ(DisplayWidth(u"辞書・"), 6u);
  EXPECT_EQ(DisplayWidth(u"กิน"), 2u);  // the vowel mark takes no column
}

TEST(ConsoleToolkit, RedrawsOnlyWhenThePercentageChangesAndEndsTheLine) {
  Captured out;
  ConsoleToolkit ui(out.file(), true, [] { return 0; });
  ui.SetWindowCaption(kConverting + u"0%");
  ui.SetWindowCaption(kConverting + u"0%");
  ui.SetWindowCaption(kConverting + u"40%");
  ui.SetWindowCaption(kConverting + u"40%");
  ui.SetWindowCaption(kConverting + u"100%");
  ui.ShowMessage(u"3 個のレコードを変換しました。", MessageIcon::Information, u"Ranvelt");
  // A caption without a percentage draws nothing, so the message stays the last line.
  ui.SetWindowCaption(u"Ranvelt");

  const std::string s = out.Contents();
  EXPECT_EQ(Count(s, "\r"), 3u) << s;
  EXPECT_NE(s.find("辞書データを変換中 ・・・ ["), std::string::npos) << s;
  EXPECT_NE(s.find("]   0%"), std::string::npos) << s;
  EXPECT_NE(s.find("]  40%"), std::string::npos) << s;
  EXPECT_NE(s.find("[########################] 100%"), std::string::npos) << s;
  // The message starts on a line of its own, and nothing follows it.
  EXPECT_NE(s.find("100%\nranvelt-convert: 3 個のレコードを変換しました。\n"), std::string::npos) << s;
  EXPECT_EQ(s.substr(s.size() - 1), "\n");
}

TEST(ConsoleToolkit, AShorterPhaseBlanksTheRestOfTheLongerOne) {
  Captured out;
  ConsoleToolkit ui(out.file(), true, [] { return 0; });
  ui.SetWindowCaption(u"日-タイ辞書データに変換中 ・・・ 99%");
  // The percentage is the same but the phase differs, so a second bar is drawn, padded to cover
  // the longer first one.
  ui.SetWindowCaption(u"x 99%");
  ui.FinishProgress();
  const std::string s = out.Contents();
  const std::size_t second = s.rfind('\r');
  ASSERT_NE(second, std::string::npos);
  const std::string first = s.substr(1, second - 1);
  const std::string last = s.substr(second + 1, s.size() - second - 2);
  EXPECT_EQ(DisplayWidth(FromUtf8(last)), DisplayWidth(FromUtf8(first))) << s;
  EXPECT_EQ(s.back(), '\n');
}

TEST(ConsoleToolkit, WithoutProgressOnlyMessagesAreWritten) {
  Captured out;
  ConsoleToolkit ui(out.file(), false, [] { return 0; });
  ui.SetWindowCaption(kConverting + u"0%");
  ui.SetWindowCaption(kConverting + u"100%");
  // The icon and the title leave no trace in the output; only the text is written, with CR LF
  // turned into a newline.
  ui.ShowMessage(u"一行目\r\n二行目", MessageIcon::Error, u"不正なデータベースファイル");
  ui.SetWindowCaption(u"Ranvelt");
  ui.FinishProgress();
  EXPECT_EQ(out.Contents(), "ranvelt-convert: 一行目\n二行目\n");
}

TEST(ConsoleToolkit, AnInterruptSetsTheRunsFlagAtTheNextPump) {
  Captured out;
  int interrupted = 0;
  bool cancelRequested = false;
  ConsoleToolkit ui(out.file(), false, [&] { return interrupted; });
  ui.PumpEvents();  // no run attached yet: nothing to set
  ui.SetCancelTarget(&cancelRequested);
  ui.PumpEvents();
  EXPECT_FALSE(cancelRequested);
  // The callback captures this variable by reference, so the next pump sees the signal.
  interrupted = SIGTERM;
  ui.PumpEvents();
  EXPECT_TRUE(cancelRequested);
}

}  // namespace
}  // namespace ranvelt::cli
