// A gzip file (a dictzip one too) read back whole, for the tests.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>

namespace ranvelt::testing {

// Up to 1 MiB of what the file holds.
inline std::string Gunzip(std::span<const std::uint8_t> file) {
  z_stream s{};
  EXPECT_EQ(inflateInit2(&s, 16 + 15), Z_OK);
  std::string out(1 << 20, '\0');
  s.next_in = const_cast<Bytef*>(file.data());
  s.avail_in = static_cast<uInt>(file.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(out.size() - s.avail_out);
  inflateEnd(&s);
  return out;
}

}  // namespace ranvelt::testing
