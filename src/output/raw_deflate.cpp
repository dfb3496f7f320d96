#include "output/raw_deflate.h"

#include <new>
#include <stdexcept>

namespace ranvelt {

RawDeflater::RawDeflater(const ZlibFunctions& zlib, int level) : zlib_(zlib) {
  const int rc = zlib_.deflateInit2_(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                                     static_cast<int>(sizeof(z_stream)));
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  if (rc != Z_OK) throw std::invalid_argument("zlib refused the compression settings");
}

RawDeflater::~RawDeflater() { zlib_.deflateEnd(&stream_); }

std::size_t RawDeflater::Append(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  if (zlib_.deflateReset(&stream_) != Z_OK) throw std::runtime_error("zlib could not reset its stream");
  const std::size_t start = out.size();
  stream_.next_in = const_cast<Bytef*>(data);
  stream_.avail_in = static_cast<uInt>(size);
  const std::size_t room = zlib_.deflateBound(&stream_, static_cast<uLong>(size)) + 16;
  do {
    const std::size_t used = out.size();
    out.resize(used + room);
    stream_.next_out = out.data() + used;
    stream_.avail_out = static_cast<uInt>(room);
    const int rc = zlib_.deflate(&stream_, Z_FULL_FLUSH);
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("zlib could not compress a piece");
    out.resize(used + room - stream_.avail_out);
  } while (stream_.avail_in != 0 || stream_.avail_out == 0);
  return out.size() - start;
}

}  // namespace ranvelt
