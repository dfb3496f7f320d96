// What the file layer does on Windows alone: device names, file identity,
// private temporary files, replacing a file. Run under Wine in CI.
#ifdef _WIN32
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/file.h"
#include "platform/file_windows.h"

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::absolute(fs::path(RANVELT_TEST_TMP) / "file_windows_test" / info->name());
    dir_.make_preferred();
    fs::remove_all(Prefixed(dir_));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Prefixed(dir_), ec);
  }
  // The form without the old length limit.
  static fs::path Prefixed(const fs::path& absolute) { return fs::path(L"\\\\?\\" + absolute.wstring()); }
  // Wine, which runs these tests in CI, leaves out a few things Windows does.
  static bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  }
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  static std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }
  void Write(const fs::path& target, const std::string& content) {
    auto output = DefaultFileSystem().BeginOutput(target);
    output->file().WriteAt(0, Span(content));
    output->Finish(content.size());
    output->Commit();
  }
  fs::path dir_;
};

TEST_F(WindowsFileTest, DeviceNamesAreRefusedAsOutputsAndNothingIsMade) {
  for (const char* name : {"CON", "nul.txt", "Com1.csv", "LPT2"}) {
    SCOPED_TRACE(name);
    try {
      DefaultFileSystem().BeginOutput(dir_ / name);
      ADD_FAILURE() << "began an output";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("Windows がデバイスに使う名前です"), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(WindowsFileTest, SameFileThroughEverySpellingAndNotAnother) {
  Put(dir_ / "Dict.dbf", "db");
  Put(dir_ / "other.dbf", "db");
  const fs::path file = dir_ / "Dict.dbf";
  const fs::path longForm = Prefixed(file);
  for (const fs::path& spelling : {file, dir_ / "DICT.DBF", dir_ / "sub" / ".." / "Dict.dbf", longForm,
                                   fs::path(file.generic_wstring())}) {
    SCOPED_TRACE(spelling.string());
    EXPECT_TRUE(NameSameExistingFile(file, spelling));
  }
  EXPECT_FALSE(NameSameExistingFile(file, dir_ / "other.dbf"));
  EXPECT_FALSE(NameSameExistingFile(file, dir_ / "missing.dbf"));
  EXPECT_FALSE(NameSameExistingFile(dir_ / "missing.dbf", dir_ / "missing.dbf"));
  // A second name of the same file is the same file.
  if (CreateHardLinkW((dir_ / "linked.dbf").c_str(), file.c_str(), nullptr)) {
    EXPECT_TRUE(NameSameExistingFile(file, dir_ / "linked.dbf"));
  }
}

TEST_F(WindowsFileTest, TheTemporaryFileIsNewAndNoOneElseMayOpenIt) {
  const fs::path path = dir_ / "private.tmp";
  std::error_code ec;
  const int fd = windows::CreatePrivateFile(path, false, ec);
  ASSERT_GE(fd, 0) << ec.message();
  HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  // Never one that exists.
  EXPECT_EQ(windows::CreatePrivateFile(path, false, ec), -1);
  EXPECT_EQ(ec, std::errc::file_exists);
  _close(fd);
}

TEST_F(WindowsFileTest, ReplacingKeepsTheTargetsAttributesAndLeavesNoTemporaryFile) {
  const fs::path target = dir_ / L"辞書 ไทย.txt";
  Put(target, "old");
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
  Write(target, "new bytes");
  EXPECT_EQ(Contents(target), "new bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Wine's ReplaceFileW moves the new file over the old one and no more.
  if (UnderWine()) GTEST_SKIP() << "Wine keeps no attributes through ReplaceFileW";
  EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFileTest, LongPathsAndTheirPrefixedForm) {
  // Deeper than the 260 characters of the old limit.
  fs::path deep = Prefixed(dir_);
  for (int i = 0; i < 12; ++i) deep /= std::wstring(24, static_cast<wchar_t>(L'a' + i));
  fs::create_directories(deep);
  const fs::path target = deep / L"辞書.txt";
  ASSERT_GT(target.wstring().size(), 300u);
  Write(target, "deep");
  Write(target, "deeper");
  EXPECT_EQ(Contents(target), "deeper");
  EXPECT_TRUE(NameSameExistingFile(target, target));
  // Taken down by hand: the C runtime's folder listing, which remove_all
  // uses, stops at the old limit.
  fs::remove(target);
  for (fs::path folder = deep; folder != Prefixed(dir_); folder = folder.parent_path()) fs::remove(folder);
}

}  // namespace
}  // namespace ranvelt
#endif
