// A zip archive read back whole, for the tests: the central directory,
// each member's local header held to it, each member inflated and its
// check sum and size held to the headers.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ranvelt::testing {

struct ZipMember {
  std::string name;
  std::string text;
  std::uint16_t date = 0, time = 0;
};

namespace unzip_detail {
inline std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}
}  // namespace unzip_detail

// The members in the central directory's order; an empty list, with a
// failure, for a damaged archive.
inline std::vector<ZipMember> Unzip(std::span<const std::uint8_t> zip) {
  using unzip_detail::Le;
  std::vector<ZipMember> members;
  if (zip.size() < 22) {
    ADD_FAILURE() << "no end record";
    return {};
  }
  const std::size_t end = zip.size() - 22;  // no archive comment
  EXPECT_EQ(Le(zip, end, 4), 0x06054B50u);
  const std::uint32_t count = Le(zip, end + 10, 2);
  EXPECT_EQ(Le(zip, end + 8, 2), count);
  std::size_t at = Le(zip, end + 16, 4);
  EXPECT_EQ(at + Le(zip, end + 12, 4), end) << "the directory ends where the end record begins";
  std::size_t expectedLocal = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (Le(zip, at, 4) != 0x02014B50u) {
      ADD_FAILURE() << "no directory entry " << k;
      return {};
    }
    const std::uint32_t method = Le(zip, at + 10, 2), crc = Le(zip, at + 16, 4);
    const std::uint32_t packed = Le(zip, at + 20, 4), size = Le(zip, at + 24, 4);
    const std::uint32_t nameLength = Le(zip, at + 28, 2), local = Le(zip, at + 42, 4);
    EXPECT_EQ(Le(zip, at + 30, 2) + Le(zip, at + 32, 2), 0u) << "no extra field, no comment";
    ZipMember m;
    m.name.assign(reinterpret_cast<const char*>(zip.data() + at + 46), nameLength);
    m.time = static_cast<std::uint16_t>(Le(zip, at + 12, 2));
    m.date = static_cast<std::uint16_t>(Le(zip, at + 14, 2));
    // The local header says the same, and the members lie end to end.
    EXPECT_EQ(local, expectedLocal) << m.name;
    EXPECT_EQ(Le(zip, local, 4), 0x04034B50u) << m.name;
    for (std::size_t f = 4; f < 28; f += 2)
      EXPECT_EQ(Le(zip, local + f, 2), Le(zip, at + f + 2, 2)) << m.name << " local header byte " << f;
    EXPECT_EQ(Le(zip, local + 28, 2), 0u) << m.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(zip.data() + local + 30), nameLength), m.name);
    const std::size_t data = local + 30 + nameLength;
    expectedLocal = data + packed;

    EXPECT_EQ(method, 8u) << m.name;
    z_stream s{};
    EXPECT_EQ(inflateInit2(&s, -15), Z_OK);
    m.text.assign(size, '\0');
    s.next_in = const_cast<Bytef*>(zip.data() + data);
    s.avail_in = packed;
    s.next_out = reinterpret_cast<Bytef*>(m.text.data());
    s.avail_out = size;
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END) << m.name;
    EXPECT_EQ(s.avail_in, 0u) << m.name << ": the stream ends with its data";
    EXPECT_EQ(s.avail_out, 0u) << m.name;
    inflateEnd(&s);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(m.text.data()), size), crc) << m.name;
    members.push_back(std::move(m));
    at += 46 + nameLength;
  }
  EXPECT_EQ(expectedLocal, Le(zip, end + 16, 4)) << "the directory follows the last member";
  return members;
}

}  // namespace ranvelt::testing
