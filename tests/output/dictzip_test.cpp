#include "output/dictzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/fake_output_file.h"

namespace ranvelt {
namespace {

using testing::SequentialFile;
using Bytes = std::vector<std::uint8_t>;

struct Layout {
  std::uint32_t chunkLength = 0;
  std::vector<std::uint32_t> chunkSizes;
  std::size_t dataStart = 0;
};

std::uint32_t Le16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// The header as a reader takes it apart.
Layout ReadLayout(const Bytes& file) {
  Layout l;
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x1F, 0x8B, 0x08, 0x04}));
  const std::uint32_t extraLength = Le16(file, 10);
  EXPECT_EQ(file.at(12), 'R');
  EXPECT_EQ(file.at(13), 'A');
  EXPECT_EQ(Le16(file, 14), extraLength - 4);
  EXPECT_EQ(Le16(file, 16), 1u);
  l.chunkLength = Le16(file, 18);
  const std::uint32_t count = Le16(file, 20);
  EXPECT_EQ(extraLength, 4 + 6 + 2 * count);
  for (std::uint32_t i = 0; i < count; ++i) l.chunkSizes.push_back(Le16(file, 22 + 2 * i));
  l.dataStart = 12 + extraLength;
  return l;
}

// What gzip makes of the whole file, its CRC and length checked.
Bytes Gunzip(const Bytes& file) {
  z_stream s{};
  EXPECT_EQ(inflateInit2(&s, 16 + 15), Z_OK);
  Bytes out;
  Bytes buffer(1 << 16);
  s.next_in = const_cast<Bytef*>(file.data());
  s.avail_in = static_cast<uInt>(file.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = buffer.data();
    s.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&s, Z_NO_FLUSH);
    out.insert(out.end(), buffer.begin(), buffer.end() - s.avail_out);
  }
  EXPECT_EQ(rc, Z_STREAM_END) << (s.msg ? s.msg : "");
  EXPECT_EQ(s.avail_in, 0u);
  inflateEnd(&s);
  return out;
}

// One chunk inflated on its own, as a reader looking up one article does.
Bytes InflateChunk(const Bytes& file, std::size_t at, std::size_t size, std::size_t chunkLength) {
  z_stream s{};
  EXPECT_EQ(inflateInit2(&s, -15), Z_OK);
  Bytes out(chunkLength);
  s.next_in = const_cast<Bytef*>(file.data() + at);
  s.avail_in = static_cast<uInt>(size);
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&s, Z_SYNC_FLUSH), Z_OK) << "a chunk must not end the stream";
  EXPECT_EQ(s.avail_in, 0u);
  // Cut, not resized: GCC's overflow check cannot see that this only shrinks.
  out.erase(out.end() - static_cast<std::ptrdiff_t>(s.avail_out), out.end());
  inflateEnd(&s);
  return out;
}

Bytes TextLike(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "<p><b>คำ " + std::to_string(i) + "</b> 日本語の訳 &amp; <i>English</i></p>";
  text.resize(size);
  return {text.begin(), text.end()};
}

Bytes Noise(std::size_t size) {
  Bytes b(size);
  std::uint64_t x = 88172645463325252ULL;
  for (auto& v : b) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

Bytes Write(const DictzipImage& image) {
  SequentialFile file;
  EXPECT_EQ(image.WriteTo(file), image.fileSize());
  EXPECT_EQ(file.bytes.size(), image.fileSize());
  return file.bytes;
}

// Whatever the input and however many threads share the work: gzip reads the
// whole input back, the chunk table adds up, and every chunk inflates alone
// to its own part of the input.
TEST(Dictzip, WholeFileAndEveryChunkAloneGiveTheInput) {
  struct Case {
    const char* name;
    Bytes input;
    std::uint32_t chunkLength;
  } cases[] = {
      {"text in many small chunks over several pieces of work", TextLike(300000), 1000},
      {"noise in full-size chunks", Noise(200000), DictzipSettings{}.chunkLength},
      {"one byte", Bytes{'x'}, DictzipSettings{}.chunkLength},
      {"nothing", Bytes{}, DictzipSettings{}.chunkLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes single;
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(threads);
      WorkPool pool(threads);
      DictzipImage image;
      ASSERT_TRUE(image.Compress(pool, c.input, {.level = 6, .chunkLength = c.chunkLength}));
      const Bytes file = Write(image);
      if (threads == 1) single = file;
      EXPECT_EQ(file, single) << "the threads changed the bytes";
      EXPECT_EQ(Gunzip(file), c.input);

      const Layout layout = ReadLayout(file);
      EXPECT_EQ(layout.chunkLength, c.chunkLength);
      ASSERT_EQ(layout.chunkSizes.size(), (c.input.size() + c.chunkLength - 1) / c.chunkLength);
      std::size_t at = layout.dataStart;
      for (std::size_t i = 0; i < layout.chunkSizes.size(); ++i) {
        const std::size_t from = i * c.chunkLength;
        const std::size_t to = std::min(c.input.size(), from + c.chunkLength);
        ASSERT_EQ(InflateChunk(file, at, layout.chunkSizes[i], c.chunkLength),
                  Bytes(c.input.begin() + static_cast<std::ptrdiff_t>(from),
                        c.input.begin() + static_cast<std::ptrdiff_t>(to)))
            << "chunk " << i;
        at += layout.chunkSizes[i];
      }
      // Only the final empty block, the CRC and the length follow.
      EXPECT_EQ(file.size() - at, 2u + 8u);
    }
  }
}

TEST(Dictzip, StopsWhenAskedAndPassesOnWhatTheSourceThrows) {
  const Bytes input = TextLike(400000);
  std::vector<std::uint64_t> seen;
  DictzipImage image;
  WorkPool one(1), four(4);
  const bool done = image.Compress(one, input, {.chunkLength = 1000}, [&](std::uint64_t d, std::uint64_t t) {
    EXPECT_EQ(t, input.size());
    seen.push_back(d);
    return seen.size() < 2;
  });
  EXPECT_FALSE(done);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[0], seen[1]);
  EXPECT_LT(seen[1], input.size());
  // Heard whichever worker compresses the pieces.
  seen.clear();
  EXPECT_FALSE(image.Compress(four, input, {.chunkLength = 1000}, [&](std::uint64_t d, std::uint64_t) {
    seen.push_back(d);
    return false;
  }));
  EXPECT_EQ(seen.size(), 1u);

  const auto failing = [](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > 100000) throw std::runtime_error("source failed");
    std::fill(out.begin(), out.end(), 'a');
  };
  EXPECT_THROW(image.Compress(four, 400000, failing, {.chunkLength = 1000}), std::runtime_error);
}

TEST(Dictzip, RefusesMoreThanTheChunkTableHolds) {
  DictzipImage image;
  WorkPool pool(2);
  const auto unread = [](std::uint64_t, std::span<std::uint8_t>) { FAIL() << "nothing should be read"; };
  const std::uint64_t most = DictzipImage::MaxInputSize(1000);
  EXPECT_EQ(most, 32762u * 1000u);
  EXPECT_THROW(image.Compress(pool, most + 1, unread, {.chunkLength = 1000}), std::length_error);
  EXPECT_THROW(image.Compress(pool, 10, unread, {.chunkLength = 0}), std::invalid_argument);
  EXPECT_THROW(image.Compress(pool, 10, unread, {.chunkLength = kMaxDictzipChunkLength + 1}), std::invalid_argument);
  EXPECT_THROW(image.Compress(pool, 10, unread, {.level = 10}), std::invalid_argument);
}

}  // namespace
}  // namespace ranvelt
