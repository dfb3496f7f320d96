// A FileSystem held in memory, for the reader's tests and its fuzz target:
// files are byte vectors, and opening or reading can be made to fail.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/file.h"

namespace ranvelt::testing {

class MemoryFileSystem : public FileSystem {
 public:
  struct Entry {
    std::vector<std::uint8_t> bytes;
    // Size() reports this instead of the real length (a file that changes
    // between the size and the read).
    std::optional<std::uint64_t> claimedSize;
    std::optional<std::errc> openError;
    // A read that reaches this offset fails.
    std::optional<std::uint64_t> failReadsFrom;
    // Each read takes at least this long (a slow disk).
    std::chrono::microseconds readTime{0};
    // Called at every read, on the reading thread.
    std::function<void()> onRead;
  };

  Entry& Add(const std::filesystem::path& path, std::vector<std::uint8_t> bytes) {
    Entry& e = files_[path.generic_u8string()];
    e = Entry{};
    e.bytes = std::move(bytes);
    return e;
  }

  // Every ReadAt of every file opened here: offset and requested length.
  struct Read {
    std::uint64_t offset;
    std::size_t length;
  };
  std::vector<Read> reads;
  int openFiles = 0;

  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path) override {
    const auto it = files_.find(path.generic_u8string());
    if (it == files_.end()) Fail(path, std::errc::no_such_file_or_directory);
    if (it->second.openError) Fail(path, *it->second.openError);
    return std::make_unique<File>(*this, path, it->second);
  }
  std::unique_ptr<InputFile> ReadStandardInput() override { Fail("-", std::errc::bad_file_descriptor); }
  std::unique_ptr<PendingOutput> BeginOutput(const std::filesystem::path& target) override {
    Fail(target, std::errc::read_only_file_system);
  }
  std::unique_ptr<PendingOutput> BeginStandardOutput() override { Fail("-", std::errc::read_only_file_system); }

 private:
  [[noreturn]] static void Fail(const std::filesystem::path& path, std::errc code) {
    throw FileError(path, std::make_error_code(code), "memory file system");
  }

  class File : public InputFile {
   public:
    File(MemoryFileSystem& owner, std::filesystem::path path, const Entry& entry)
        : owner_(owner), path_(std::move(path)), entry_(entry) {
      ++owner_.openFiles;
    }
    ~File() override { --owner_.openFiles; }
    std::uint64_t Size() const override { return entry_.claimedSize.value_or(entry_.bytes.size()); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
      owner_.reads.push_back({offset, bytes.size()});
      if (entry_.onRead) entry_.onRead();
      if (entry_.readTime.count() > 0) std::this_thread::sleep_for(entry_.readTime);
      if (entry_.failReadsFrom && offset + bytes.size() > *entry_.failReadsFrom) Fail(path_, std::errc::io_error);
      if (offset >= entry_.bytes.size()) return 0;
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), entry_.bytes.size() - offset));
      std::memcpy(bytes.data(), entry_.bytes.data() + offset, n);
      return n;
    }

   private:
    MemoryFileSystem& owner_;
    std::filesystem::path path_;
    const Entry& entry_;
  };

  std::map<std::u8string, Entry> files_;
};

}  // namespace ranvelt::testing
