// A small file layer of our own: positioned writes, truncation, deletion,
// renaming and reading at offsets. Every failure carries the system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ranvelt {

class FileError : public std::runtime_error {
 public:
  FileError(std::filesystem::path path, std::error_code code, const std::string& what)
      : std::runtime_error(what), path_(std::move(path)), code_(code) {}
  const std::filesystem::path& path() const { return path_; }
  std::error_code code() const { return code_; }
  // The system's wording of the reason, in the system's language.
  std::string reason() const { return code_.message(); }

 private:
  std::filesystem::path path_;
  std::error_code code_;
};

// A file open for writing bytes at explicit positions.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes the bytes at the 0-based offset; throws FileError.
  virtual void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Cuts or extends the file to exactly length bytes; throws FileError.
  virtual void Truncate(std::uint64_t length) = 0;
  // Makes the bytes durable enough to be seen by the next reader and
  // closes; throws FileError. Closing twice does nothing.
  virtual void Close() = 0;
};

// A file open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to bytes.size() bytes at offset; returns how many were read
  // (fewer only at the end of the file); throws FileError.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
};

// The file operations of the core, behind an interface so that tests can
// make any step fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates the file, or opens an existing one without emptying it.
  virtual std::unique_ptr<OutputFile> OpenForWriting(const std::filesystem::path& path) = 0;
  virtual std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path) = 0;
  // A path in the same folder as target that names no file yet.
  virtual std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) = 0;
  // Replaces to with from (atomically where the system allows).
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Removes the file; a missing file is no error.
  virtual void Remove(const std::filesystem::path& path) = 0;
};

// The real file system.
FileSystem& DefaultFileSystem();

// Whether a and b both exist and name the same file (through links, case or
// different spellings). Never throws; false when either does not exist.
bool NameSameExistingFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace ranvelt
