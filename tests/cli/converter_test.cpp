// Ctrl-C, which a test cannot send to a program at a chosen moment, given
// to the converter in process as the console's interrupt.
#include "cli/converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dbf_builder.h"

namespace ranvelt::cli {
namespace {

namespace fs = std::filesystem;
using ranvelt::testing::BuildDbf;
using ranvelt::testing::ReadBytes;
using ranvelt::testing::RecordSpec;
using ranvelt::testing::WriteBytes;

std::string ReadBack(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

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
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
  }

  // Ctrl-C counts as pressed from the given poll on (0 = before the run).
  int Run(std::vector<std::string> options, int pressedAtPoll) {
    options.push_back((dir_ / "thai.dbf").string());
    options.push_back(output().string());
    Console console;
    console.out = out_;
    console.err = err_;
    console.interrupted = [this, pressedAtPoll] { return polls_++ >= pressedAtPoll; };
    return ConverterMain(options, console);
  }
  fs::path output() const { return dir_ / "out.txt"; }

  fs::path dir_;
  std::FILE* out_ = std::tmpfile();
  std::FILE* err_ = std::tmpfile();
  int polls_ = 0;
};

TEST_F(Interrupt, BeforeTheRunLeavesTheOutputAlone) {
  EXPECT_EQ(Run({"-q"}, 0), 130);
  EXPECT_EQ(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBack(err_), "ranvelt-convert: 変換を中止しました。\n");
  EXPECT_EQ(ReadBack(out_), "");
}

TEST_F(Interrupt, WhileWritingRemovesTheOutput) {
  EXPECT_EQ(Run({"-q"}, 1), 130);
  EXPECT_FALSE(fs::exists(output()));
  EXPECT_EQ(ReadBack(err_), "ranvelt-convert: 変換を中止しました。\n");
}

TEST_F(Interrupt, WhileIndexingLeavesTheOutputAlone) {
  EXPECT_EQ(Run({"-q", "-d", "japanese-thai"}, 1), 130);
  EXPECT_EQ(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBack(err_), "ranvelt-convert: 変換を中止しました。\n");
}

TEST_F(Interrupt, NotPressedTheRunCompletes) {
  EXPECT_EQ(Run({"-q"}, 1000), 0);
  EXPECT_NE(ReadBytes(output()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBack(err_), "ranvelt-convert: 2 個のレコードを変換しました。\n");
}

}  // namespace
}  // namespace ranvelt::cli
