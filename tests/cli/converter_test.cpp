// Ctrl-C, which a test cannot send to a program at a chosen moment, given
// to the converter in process as the console's interrupt.
#include "cli/converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_file.h"
#include "support/dbf_builder.h"

namespace ranvelt::cli {
namespace {

namespace fs = std::filesystem;
using ranvelt::testing::BuildDbf;
using ranvelt::testing::ReadBytes;
using ranvelt::testing::RecordSpec;
using ranvelt::testing::WriteBytes;

class Interrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(RANVELT_TEST_TMP) / (std::string("Interrupt.") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(dir_ / "thai.dbf", BuildDbf({RecordSpec::FromText(u"แมว", u"猫", u"cat", u"n"),
                                            RecordSpec::FromText(u"หมา", u"犬", u"dog", u"n")}));
    WriteBytes(output(), {'o', 'l', 'd'});
  }
  // The signal counts as received from the given poll on (0 = before the run).
  int Run(std::vector<std::string> options, int pressedAtPoll, int signal = SIGINT) {
    options.push_back((dir_ / "thai.dbf").string());
    options.push_back(output().string());
    return RunArgs(options, pressedAtPoll, signal);
  }
  int RunArgs(const std::vector<std::string>& options, int pressedAtPoll, int signal = SIGINT) {
    Console console;
    console.out = out_.file();
    console.err = err_.file();
    console.errIsTerminal = terminal_;
    console.interrupted = [this, pressedAtPoll, signal] { return polls_++ >= pressedAtPoll ? signal : 0; };
    return ConverterMain(options, console);
  }
  fs::path output() const { return dir_ / "out.txt"; }

  fs::path dir_;
  Captured out_;
  Captured err_;
  int polls_ = 0;
  bool terminal_ = false;
};

// The bars drawn on the terminal, in order, without the blanks that wipe
// out the end of a longer one.
std::vector<std::string> Bars(const std::string& err) {
  std::vector<std::string> bars;
  for (std::size_t at = err.find('\r'); at != std::string::npos; at = err.find('\r', at + 1)) {
    std::string bar = err.substr(at + 1, err.find_first_of("\r\n", at + 1) - at - 1);
    bar.erase(bar.find_last_not_of(' ') + 1);
    bars.push_back(bar);
  }
  return bars;
}

TEST_F(Interrupt, BeforeTheRunLeavesTheOutputAlone) {
  EXPECT_EQ(Run({"-q"}, 0), 130);
  EXPECT_EQ(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(err_.Contents(), "ranvelt-convert: 変換を中止しました。\n");
  EXPECT_EQ(out_.Contents(), "");
}

// The status tells which signal stopped the run; the file that was there stays.
TEST_F(Interrupt, WhileWritingKeepsTheOutputAndReportsTheSignal) {
  const struct {
    int signal;
    int status;
  } cases[] = {{2, 130}, {15, 143}, {1, 129}};  // SIGINT, SIGTERM, SIGHUP on POSIX
  for (const auto& c : cases) {
    polls_ = 0;
    EXPECT_EQ(Run({"-q"}, 1, c.signal), c.status);
    EXPECT_EQ(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }
  EXPECT_EQ(err_.Contents(), "ranvelt-convert: 変換を中止しました。\n"
                             "ranvelt-convert: 変換を中止しました。\n"
                             "ranvelt-convert: 変換を中止しました。\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out.txt", "thai.dbf"}));
}

TEST_F(Interrupt, WhileIndexingLeavesTheOutputAlone) {
  EXPECT_EQ(Run({"-q", "-d", "japanese-thai"}, 1), 130);
  EXPECT_EQ(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(err_.Contents(), "ranvelt-convert: 変換を中止しました。\n");
}

TEST_F(Interrupt, NotPressedTheRunCompletes) {
  EXPECT_EQ(Run({}, 1000), 0);
  EXPECT_NE(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(err_.Contents(), "ranvelt-convert: 2 個のレコードを変換しました。\n");
  EXPECT_EQ(Run({"-q"}, 1000), 0);
  EXPECT_EQ(err_.Contents(), "ranvelt-convert: 2 個のレコードを変換しました。\n");  // nothing added
}

// Each phase draws its bar, also when it starts at the percentage that the
// one before it showed.
TEST_F(Interrupt, NotPressedOnATerminalEachPhaseIsDrawn) {
  terminal_ = true;
  const std::string empty = "[                        ]   0%", full = "[########################] 100%";
  const struct {
    const char* direction;
    std::vector<std::string> bars;
  } cases[] = {
      {"thai-japanese", {"辞書データを変換中 ・・・ " + empty, "辞書データを変換中 ・・・ " + full}},
      {"japanese-thai",
       {"日本語データ部分を解析中 ・・・ " + empty, "日-タイ辞書データに変換中 ・・・ " + empty,
        "辞書データを変換中 ・・・ " + full}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    const std::size_t before = err_.Contents().size();
    EXPECT_EQ(Run({"-d", c.direction}, 1000), 0);
    const std::string err = err_.Contents().substr(before);
    EXPECT_EQ(Bars(err), c.bars) << err;
  }
}

#ifndef _WIN32
// Quiet is silent on success only: a device written up to the stop still
// gets its note.
TEST_F(Interrupt, QuietStopOnADeviceSaysWhatStays) {
  WriteBytes(dir_ / "big.dbf", BuildDbf(std::vector<RecordSpec>(2000, RecordSpec::FromText(u"แมว", u"猫", u"cat", u"n"))));
  // Past the first chunk of entries, which goes out whole after its points.
  EXPECT_EQ(RunArgs({"-q", "-e", "utf16", (dir_ / "big.dbf").string(), "/dev/null"}, 16), 130);
  EXPECT_EQ(err_.Contents(),
            "ranvelt-convert: 出力先はファイルではないため、中止までに書き出したデータは取り消せません。\n"
            "/dev/null\n"
            "ranvelt-convert: 変換を中止しました。\n");
}
#endif

}  // namespace
}  // namespace ranvelt::cli
