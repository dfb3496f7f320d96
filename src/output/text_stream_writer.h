// The writer of the four text layouts: one file, the entries' bytes already
// in its encoding, written as they come through the 16,384-byte output
// buffer, after the byte order mark and the layout's head.
#pragma once

#include <cstdint>
#include <vector>

#include "output/format_writer.h"
#include "output/formats.h"
#include "output/output_writer.h"
#include "platform/types.h"

namespace ranvelt {

class TextStreamWriter {
 public:
  // The bytes of whole entries, one after another.
  using Entries = std::vector<std::uint8_t>;

  // head: written as single-byte text after the mark (the SQL layout's
  // lines before its rows, a header row); tail, likewise after the last
  // entry. The writer is reset for the encoding.
  TextStreamWriter(OutputWriter& writer, OutputEncoding encoding, OutputFormat format, bool writeBom, Text head,
                   Text tail = {});
  ~TextStreamWriter();
  TextStreamWriter(const TextStreamWriter&) = delete;
  TextStreamWriter& operator=(const TextStreamWriter&) = delete;

  void Begin(OutputFile& first);
  void Add(Entries& bytes) { writer_->AppendBytes(bytes); }
  bool Finish(Finishing&) { return true; }
  // The last flush; the length of the whole file.
  std::uint64_t Write(std::size_t i, OutputFile& file);

 private:
  OutputWriter* writer_;
  bool writeBom_;
  Text head_;
  Text tail_;
};

}  // namespace ranvelt
