// Fixtures shared by the engine tests: databases made in memory, a scratch
// folder per test, hex literals and a file system whose steps can fail.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/dbf.h"
#include "platform/file.h"
#include "support/dbf_builder.h"
#include "support/recording_observer.h"

namespace ranvelt::testing {

// "CB C1 0D 0A" to bytes; blanks and line breaks between bytes are ignored.
inline std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

inline std::vector<std::uint8_t> AsciiBytes(std::string_view text) { return {text.begin(), text.end()}; }

inline RecordSpec Record(std::u16string_view thai, std::u16string_view japanese, std::u16string_view english = u"",
                         std::u16string_view hinshi = u"") {
  return RecordSpec::FromText(thai, japanese, english, hinshi);
}

inline DictionaryDatabase MakeDatabase(const std::vector<RecordSpec>& records) {
  std::vector<std::uint8_t> bytes;
  for (const RecordSpec& r : records) AppendRecord(bytes, r);
  DictionaryDatabase db;
  db.header.recordCount = static_cast<std::int32_t>(records.size());
  db.SetRecords(std::move(bytes));
  return db;
}

// Random pieces one after another, as many as fit within a random length
// of at most width bytes.
inline std::vector<std::uint8_t> RandomField(std::mt19937& random, const std::vector<std::vector<std::uint8_t>>& pieces,
                                             std::size_t width) {
  std::vector<std::uint8_t> bytes;
  const std::size_t length = random() % (width + 1);
  while (bytes.size() < length) {
    const auto& piece = pieces[random() % pieces.size()];
    if (bytes.size() + piece.size() > width) break;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return bytes;
}

// A folder of its own for each test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/' || c == '\\' || c == ':') c = '_';
    path_ = std::filesystem::path(RANVELT_TEST_TMP) / "engine" / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const { return FilesIn(path_); }

  static std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// The real file system with one step made to fail with "no space left".
class FailingFileSystem : public FileSystem {
 public:
  enum class Fail { Nothing, Open, Write, Truncate, Close, Rename, Remove };

  // failingCall: which write or rename fails (the first for 0 or 1).
  FailingFileSystem(Fail fail, int failingCall = 1) : fail_(fail), failingCall_(failingCall) {}

  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path) override {
    return real_.OpenForReading(path);
  }
  std::unique_ptr<InputFile> ReadStandardInput() override { return real_.ReadStandardInput(); }
  std::unique_ptr<PendingOutput> BeginOutput(const std::filesystem::path& target) override {
    if (fail_ == Fail::Open) Throw(target);
    return std::make_unique<Output>(*this, target, real_.BeginOutput(target));
  }
  std::unique_ptr<PendingOutput> BeginStandardOutput() override { return real_.BeginStandardOutput(); }

  int writes = 0;
  int renames = 0;
  // When set, removing the temporary file fails too, naming this path.
  std::filesystem::path removalFailsFor;

  // How the run's messages give the failure's reason.
  static Text Reason() { return u"ディスクの空き領域が足りません"; }

 private:
  // The step's failure in front of the real one, or, for Close, after it:
  // the system reports a deferred write error when the file is closed.
  class Output : public PendingOutput, OutputFile {
   public:
    Output(FailingFileSystem& owner, std::filesystem::path path, std::unique_ptr<PendingOutput> real)
        : owner_(owner), path_(std::move(path)), real_(std::move(real)) {}
    OutputFile& file() override { return *this; }
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
      if (owner_.fail_ == Fail::Write && ++owner_.writes == owner_.failingCall_) Throw(path_);
      real_->file().WriteAt(offset, bytes);
    }
    void Truncate(std::uint64_t length) override { real_->file().Truncate(length); }
    void Close() override { real_->file().Close(); }
    void Finish(std::uint64_t length) override {
      if (owner_.fail_ == Fail::Truncate) Throw(path_);
      real_->Finish(length);
      if (owner_.fail_ == Fail::Close) Throw(path_);
    }
    void Commit() override {
      if (owner_.fail_ == Fail::Rename && ++owner_.renames >= owner_.failingCall_) Throw(path_);
      real_->Commit();
    }
    void Abandon() override {
      if (owner_.fail_ == Fail::Remove) Throw(path_);
      if (!owner_.removalFailsFor.empty()) Throw(owner_.removalFailsFor);
      real_->Abandon();
    }
    bool TargetTouched() const override { return real_->TargetTouched(); }
    bool WritesThrough() const override { return real_->WritesThrough(); }

   private:
    FailingFileSystem& owner_;
    std::filesystem::path path_;
    std::unique_ptr<PendingOutput> real_;
  };

  [[noreturn]] static void Throw(const std::filesystem::path& path) {
    throw FileError(path, std::make_error_code(std::errc::no_space_on_device), "failing on purpose");
  }

  FileSystem& real_ = DefaultFileSystem();
  Fail fail_;
  int failingCall_;
};

}  // namespace ranvelt::testing
