#include "output/text_stream_writer.h"

#include <utility>

#include "output/encoders.h"

namespace ranvelt {

TextStreamWriter::TextStreamWriter(OutputWriter& writer, OutputEncoding encoding, OutputFormat format, bool writeBom,
                                   Text head, Text tail)
    : writer_(&writer), writeBom_(writeBom), head_(std::move(head)), tail_(std::move(tail)) {
  writer.encoding = encoding;
  writer.format = format;
  writer.ResetWriter();
}

TextStreamWriter::~TextStreamWriter() { writer_->AttachFile(nullptr); }

void TextStreamWriter::Begin(OutputFile& first) {
  writer_->AttachFile(&first);
  writer_->WriteByteOrderMark(writeBom_);
  if (!head_.empty()) WriteAsciiText(*writer_, head_);
}

std::uint64_t TextStreamWriter::Write(std::size_t, OutputFile&) {
  if (!tail_.empty()) WriteAsciiText(*writer_, tail_);
  writer_->FlushBuffer();
  return static_cast<std::uint64_t>(writer_->nextPosition() - 1);
}

}  // namespace ranvelt
