// A small file layer of our own: reading a database, and bringing an output
// to its path without ever destroying what lay there. Every failure carries
// the system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/types.h"

namespace ranvelt {

class FileError : public std::runtime_error {
 public:
  // reason: our own wording where the system has none that fits (UTF-8).
  FileError(std::filesystem::path path, std::error_code code, const std::string& what, std::string reason = {})
      : std::runtime_error(what), path_(std::move(path)), code_(code), reason_(std::move(reason)) {}
  const std::filesystem::path& path() const { return path_; }
  std::error_code code() const { return code_; }
  // The system's wording of the reason, in the system's language.
  std::string reason() const { return reason_.empty() ? code_.message() : reason_; }
  // Our own wording, or empty.
  const std::string& ownReason() const { return reason_; }

 private:
  std::filesystem::path path_;
  std::error_code code_;
  std::string reason_;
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
  // A stream (standard input) has no size before its end: it reports the
  // largest value, and its reads must go forward.
  virtual std::uint64_t Size() const = 0;
  // Reads up to bytes.size() bytes at offset; returns how many were read
  // (fewer only at the end of the file); throws FileError.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
};

// One output on its way to its path. It is written through file(); then
// either Finish and Commit put it in place, or Abandon drops it. A regular
// file at the path is not touched before Commit; a target that is no
// regular file (a device, a pipe) is written straight through instead.
// A run with several output files finishes them all before it commits any.
// Destroyed without Commit, the output is abandoned quietly.
class PendingOutput {
 public:
  virtual ~PendingOutput() = default;
  virtual OutputFile& file() = 0;
  // Cuts the output to length bytes and does everything short of changing
  // the target that can fail; throws FileError.
  virtual void Finish(std::uint64_t length) = 0;
  // Puts the finished bytes at the path; throws FileError.
  virtual void Commit() = 0;
  // Removes the temporary file; throws FileError naming it when that fails.
  // Abandoning twice does nothing.
  virtual void Abandon() = 0;
  // For the first file of an output of several, before the others are
  // committed: takes the old file at the path away (or empties a file
  // rewritten in place), so that a stop between the commits leaves a set
  // that no reader takes for whole. Returns whether the path changed;
  // throws FileError. By default nothing is there to take away.
  virtual bool Withdraw() { return false; }
  // Whether bytes may have reached the target itself: written straight
  // through, or an in-place rewrite that has begun.
  virtual bool TargetTouched() const = 0;
  // A target written straight through, with no temporary file.
  virtual bool WritesThrough() const = 0;
};

// The file operations of the core, behind an interface so that tests can
// make any step fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Refuses, without waiting, anything but a regular file (a pipe, a
  // device, a folder).
  virtual std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path) = 0;
  // Standard input as a stream, read as far as the reads go and no
  // further. A first stop signal ends a read that waits (ECANCELED).
  virtual std::unique_ptr<InputFile> ReadStandardInput() = 0;
  // An output for the path. Links are followed: the file they lead to is
  // replaced and the links stay; but a link that another user has put in a
  // sticky folder that anyone may write (/tmp) is refused unless it is the
  // folder owner's, as the system's protected_symlinks would have it. A
  // temporary file of an earlier run to the same path that is no longer
  // held by its run is removed. A regular file is replaced once complete
  // and keeps its permissions (never setuid, setgid or sticky) and, where
  // allowed, its owner; one with several names, or in a folder where no
  // file can be made, is rewritten in place once complete, with stop
  // signals held back and a copy of the old bytes kept until the rewrite
  // is done (".NAME.ranvelt-<hex>.old" beside it, or in the temporary
  // folder where none can be made there).
  virtual std::unique_ptr<PendingOutput> BeginOutput(const std::filesystem::path& target) = 0;
  // An output written straight to standard output.
  virtual std::unique_ptr<PendingOutput> BeginStandardOutput() = 0;
  // Refuses, without opening it, a path that names anything but a regular
  // file (a device, a pipe, a socket, a folder), for an output of several
  // files that only regular files can hold; a missing path passes. Throws
  // FileError with our reason. By default every path passes.
  virtual void RequireRegularTarget(const std::filesystem::path&) {}
};

// Puts the finished files of one output in place as one: stop signals are
// held back until all are in, and the first file, the one readers open, is
// taken away first and put in place last, so that a crash between the
// steps leaves the old set, the new one, or a set without its first file.
// changed counts the files whose path has changed so far, also when a step
// throws (FileError).
void CommitOutputs(std::span<const std::unique_ptr<PendingOutput>> outputs, std::size_t& changed);

// The real file system.
FileSystem& DefaultFileSystem();

// Whether a and b both exist and name the same file (through links, case or
// different spellings). Never throws; false when either does not exist.
bool NameSameExistingFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A path text that holds nothing but U+0020 blanks names no file, for the
// path boxes and the converter's operands alike; tabs and ideographic
// spaces count as text.
inline bool IsBlank(TextView text) { return text.find_first_not_of(u' ') == TextView::npos; }

// A path as text for messages. Bytes that are no UTF-8 (possible in POSIX
// names) show as U+FFFD; the path itself is never rebuilt from this.
Text PathText(const std::filesystem::path& path);

// Why a file operation failed, for the messages of the reader and the run:
// the common reasons in Japanese, any other as the system words it. A
// system error that is only akin to a common one (the codes of Windows)
// keeps the system's words after the Japanese, since they say more.
Text ReasonText(std::error_code code);
// The same for a failure: our own wording where it has one.
Text ReasonText(const FileError& error);

}  // namespace ranvelt
