#include "output/output_writer.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace ranvelt {

void OutputWriter::ResetWriter() {
  fillCount_ = 0;
  nextPosition_ = 1;
}

void OutputWriter::WriteByteOrderMark(bool writeBom) {
  if (!writeBom) return;
  switch (encoding) {
    case OutputEncoding::Utf8:
      Append(0xEF);
      Append2(0xBB, 0xBF);
      break;
    case OutputEncoding::Utf16:
      Append2(0xFF, 0xFE);
      break;
    case OutputEncoding::Utf16BigEndian:
      Append2(0xFE, 0xFF);
      break;
    case OutputEncoding::TisShiftJis:
    case OutputEncoding::ThaiFont:
      break;
  }
}

void OutputWriter::FlushBuffer() {
  if (file_ == nullptr)
    throw FileError({}, std::make_error_code(std::errc::bad_file_descriptor), "出力ファイルが開かれていません");
  // The whole buffer goes out, stale tail included; the next flush starts
  // where the used part ended and the final cut drops the rest. The position
  // only moves once the write has succeeded.
  file_->WriteAt(static_cast<std::uint64_t>(nextPosition_ - 1), std::span<const std::uint8_t>(buffer_));
  nextPosition_ += fillCount_;
  fillCount_ = 0;
}

void OutputWriter::AppendBytes(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (fillCount_ == kBufferSize) FlushBuffer();
    if (fillCount_ == 0 && bytes.size() >= static_cast<std::size_t>(kBufferSize)) {
      // Whole buffers' worth go to the file as they are: one copy less, and
      // one write for all of them.
      const std::size_t whole = bytes.size() - bytes.size() % kBufferSize;
      if (file_ == nullptr) FlushBuffer();  // the failure of a writer without a file
      file_->WriteAt(static_cast<std::uint64_t>(nextPosition_ - 1), bytes.first(whole));
      nextPosition_ += static_cast<std::int64_t>(whole);
      bytes = bytes.subspan(whole);
      continue;
    }
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(kBufferSize - fillCount_));
    std::memcpy(buffer_.data() + fillCount_, bytes.data(), n);
    fillCount_ += static_cast<std::int32_t>(n);
    bytes = bytes.subspan(n);
  }
}

}  // namespace ranvelt
