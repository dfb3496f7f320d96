// Raw deflate (no zlib or gzip framing) of pieces that each inflate on
// their own and join end to end into one stream: a piece is compressed from
// a fresh state and ends on a full flush, byte-aligned and never final. The
// dictzip chunks and the Yomitan archive's members are made of such pieces.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/zlib_library.h"

namespace ranvelt {

// A final fixed-Huffman block holding only its end code: it ends a stream
// of pieces, none of which is final.
inline constexpr std::uint8_t kFinalDeflateBlock[] = {0x03, 0x00};

class RawDeflater {
 public:
  // Throws std::bad_alloc, std::invalid_argument for an unusable level.
  RawDeflater(const ZlibFunctions& zlib, int level);
  ~RawDeflater();
  RawDeflater(const RawDeflater&) = delete;
  RawDeflater& operator=(const RawDeflater&) = delete;

  // Appends the piece compressed; returns its compressed size.
  std::size_t Append(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

 private:
  const ZlibFunctions& zlib_;
  z_stream stream_{};
};

}  // namespace ranvelt
