// The 16,384-byte output buffer and the output file it flushes to.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "output/formats.h"
#include "platform/file.h"
#include "platform/types.h"

namespace ranvelt {

class OutputWriter {
 public:
  static constexpr std::int32_t kBufferSize = 16384;

  // Read by the encoders at every call; fixed for one run.
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  OutputFormat format = OutputFormat::PdicText;

  // fillCount 0, nextPosition 1; the buffer keeps its bytes.
  void ResetWriter();
  // The file that FlushBuffer writes to (not owned); nullptr detaches.
  void AttachFile(OutputFile* file) { file_ = file; }

  // Places the mark of the encoding in the empty buffer when writeBom is set
  // (UTF-8 EF BB BF, UTF-16 FF FE, UTF-16 BE FE FF; nothing for the others).
  void WriteByteOrderMark(bool writeBom);

  // Writes the whole buffer at nextPosition, then moves nextPosition on by
  // fillCount and empties it. Throws FileError (also when no file is
  // attached); the writer's state is then unchanged.
  void FlushBuffer();

  // Flushes first when fewer than `needed` bytes are free (strict).
  void EnsureRoom(std::int64_t needed) {
    if (kBufferSize - fillCount_ < needed) FlushBuffer();
  }
  void Append(std::uint8_t b) { buffer_[static_cast<std::size_t>(fillCount_++)] = b; }
  void Append2(std::uint8_t a, std::uint8_t b) {
    buffer_[static_cast<std::size_t>(fillCount_)] = a;
    buffer_[static_cast<std::size_t>(fillCount_) + 1] = b;
    fillCount_ += 2;
  }

  // Bytes made by the writers elsewhere, under their own headroom rules:
  // appended as they are, a flush whenever the buffer is full, whole
  // buffers' worth written straight from the bytes. Where the writes fall
  // changes no byte of the file.
  void AppendBytes(std::span<const std::uint8_t> bytes);

  // For runs of appends: store through the cursor, then commit the end.
  // A byte store may alias fillCount, so a loop of Append() reloads it at
  // every byte; a local cursor does not.
  std::uint8_t* AppendCursor() { return buffer_.data() + fillCount_; }
  void CommitAppend(const std::uint8_t* end) { fillCount_ = static_cast<std::int32_t>(end - buffer_.data()); }

  std::int32_t fillCount() const { return fillCount_; }
  // 1-based position of the next flush; nextPosition - 1 bytes were produced.
  // 64-bit: a run may produce more than 2 GiB.
  std::int64_t nextPosition() const { return nextPosition_; }
  const std::array<std::uint8_t, kBufferSize>& buffer() const { return buffer_; }
  // For tests of the headroom rules.
  void SetFillCountForTest(std::int32_t n) { fillCount_ = n; }

 private:
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::int32_t fillCount_ = 0;
  std::int64_t nextPosition_ = 1;
  OutputFile* file_ = nullptr;
};

}  // namespace ranvelt
