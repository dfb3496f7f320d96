// In-memory output files for the buffer and encoder tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "output/output_writer.h"
#include "platform/file.h"
#include "support/bytes.h"

namespace ranvelt::testing {

// Keeps the bytes like a real file: writes past the end grow it with NULs.
class MemoryFile : public OutputFile {
 public:
  std::vector<std::uint8_t> bytes;
  int writes = 0;
  std::vector<std::uint64_t> writeSizes;

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    ++writes;
    writeSizes.push_back(data.size());
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  void Truncate(std::uint64_t length) override { bytes.resize(length); }
  void Close() override {}
};

// Takes bytes only front to back, as a stream does: a write anywhere but at
// the end fails the test.
class SequentialFile : public OutputFile {
 public:
  std::vector<std::uint8_t> bytes;

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (offset != bytes.size()) throw std::logic_error("a write away from the end of a stream");
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  void Truncate(std::uint64_t length) override {
    if (length != bytes.size()) throw std::logic_error("a stream cut elsewhere than at its end");
  }
  void Close() override {}
};

// Refuses every write, as a full disk would.
class FailingFile : public OutputFile {
 public:
  void WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {
    throw FileError("full.txt", std::make_error_code(std::errc::no_space_on_device), "full");
  }
  void Truncate(std::uint64_t) override {}
  void Close() override {}
};

// Runs the writers as a conversion does: reset, write, last flush, cut to
// nextPosition - 1. Returns the file's bytes.
inline std::vector<std::uint8_t> Produce(OutputEncoding encoding, OutputFormat format,
                                         const std::function<void(OutputWriter&)>& write) {
  OutputWriter w;
  MemoryFile file;
  w.encoding = encoding;
  w.format = format;
  w.ResetWriter();
  w.AttachFile(&file);
  write(w);
  w.FlushBuffer();
  file.Truncate(static_cast<std::uint64_t>(w.nextPosition() - 1));
  return file.bytes;
}

}  // namespace ranvelt::testing
