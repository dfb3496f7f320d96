#include "platform/file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(RANVELT_TEST_TMP) / "file_test" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
  }
  static std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }

  fs::path dir_;
  FileSystem& files_ = DefaultFileSystem();
};

TEST_F(FileTest, WritesAtOffsetsAndKeepsAnExistingFile) {
  const fs::path p = dir_ / "out.txt";
  Put(p, "0123456789");
  auto f = files_.OpenForWriting(p);
  f->WriteAt(2, Span("ab"));
  f->WriteAt(12, Span("XY"));  // past the end: the gap reads as NUL bytes
  f->WriteAt(0, Span("#"));
  f->Close();
  f->Close();  // a second close does nothing
  EXPECT_EQ(Contents(p), std::string("#1ab456789\0\0XY", 14));
}

TEST_F(FileTest, TruncatesShorterAndLonger) {
  const fs::path p = dir_ / "out.txt";
  auto f = files_.OpenForWriting(p);
  f->WriteAt(0, Span("abcdefgh"));
  f->Truncate(3);
  f->Close();
  EXPECT_EQ(Contents(p), "abc");

  f = files_.OpenForWriting(p);
  f->Truncate(5);
  f->Close();
  EXPECT_EQ(Contents(p), std::string("abc\0\0", 5));
}

TEST_F(FileTest, ReadsAtOffsetsAndStopsAtTheEnd) {
  const fs::path p = dir_ / "in.dbf";
  Put(p, "hello world");
  auto f = files_.OpenForReading(p);
  EXPECT_EQ(f->Size(), 11u);
  std::vector<std::uint8_t> buf(8);
  EXPECT_EQ(f->ReadAt(6, buf), 5u);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 5), "world");
  EXPECT_EQ(f->ReadAt(11, buf), 0u);
  EXPECT_EQ(f->ReadAt(100, buf), 0u);
}

TEST_F(FileTest, RenameReplacesAnExistingTarget) {
  const fs::path target = dir_ / "dic.txt";
  Put(target, "old and longer contents");
  const fs::path temp = files_.TemporaryPathBeside(target);
  EXPECT_EQ(temp.parent_path(), target.parent_path());
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_NE(temp.filename().string().find("dic.txt"), std::string::npos);
  EXPECT_NE(files_.TemporaryPathBeside(target), temp);

  Put(temp, "new");
  files_.Rename(temp, target);
  EXPECT_EQ(Contents(target), "new");
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(FileTest, RemoveDeletesAndIgnoresAMissingFile) {
  const fs::path p = dir_ / "gone.txt";
  Put(p, "x");
  files_.Remove(p);
  EXPECT_FALSE(fs::exists(p));
  EXPECT_NO_THROW(files_.Remove(p));
}

// Each failure names the path and carries the system's reason.
TEST_F(FileTest, FailuresCarryThePathAndTheSystemCode) {
  const fs::path missing = dir_ / "no-such-folder" / "out.txt";
  struct Case {
    const char* name;
    std::function<void()> action;
    fs::path path;
    std::errc code;
  } cases[] = {
      {"write into a missing folder", [&] { files_.OpenForWriting(missing); }, missing,
       std::errc::no_such_file_or_directory},
      {"read a missing file", [&] { files_.OpenForReading(missing); }, missing, std::errc::no_such_file_or_directory},
      {"read a folder", [&] { files_.OpenForReading(dir_); }, dir_, std::errc::is_a_directory},
      {"rename a missing file", [&] { files_.Rename(missing, dir_ / "x"); }, missing,
       std::errc::no_such_file_or_directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(e.code(), std::make_error_code(c.code)) << e.code().message();
      EXPECT_FALSE(e.reason().empty());
      EXPECT_NE(std::string(e.what()).find(c.path.filename().string()), std::string::npos);
    }
  }
}

TEST_F(FileTest, OpeningAFolderForWritingFails) {
  EXPECT_THROW(files_.OpenForWriting(dir_), FileError);
}

TEST_F(FileTest, NameSameExistingFile) {
  const fs::path a = dir_ / "a.txt";
  Put(a, "x");
  EXPECT_TRUE(NameSameExistingFile(a, a));
  EXPECT_TRUE(NameSameExistingFile(a, dir_ / "." / "a.txt"));
  EXPECT_FALSE(NameSameExistingFile(a, dir_ / "b.txt"));
  EXPECT_FALSE(NameSameExistingFile(dir_ / "b.txt", dir_ / "b.txt"));
  Put(dir_ / "b.txt", "x");
  EXPECT_FALSE(NameSameExistingFile(a, dir_ / "b.txt"));
}

}  // namespace
}  // namespace ranvelt
