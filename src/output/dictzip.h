// A gzip file that dictionary readers can open at any chunk: the input is
// cut into chunks, each compressed on its own, and a table of their
// compressed sizes sits in the header's "RA" extra field.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/file.h"
#include "platform/work_pool.h"

namespace ranvelt {

// Answers whether to go on; done and total count input bytes.
using CompressionProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Readers keep one chunk in a buffer of this size: sdcv gives wrong text
// from longer chunks, without a word of warning.
inline constexpr std::uint32_t kMaxDictzipChunkLength = 58315;

struct DictzipSettings {
  // The fastest level per core on dictionary articles, their size within a
  // fifth of level 9's; level 6 takes three to four times as long for a
  // sixth less.
  int level = 2;
  // Bytes of input per chunk.
  std::uint32_t chunkLength = kMaxDictzipChunkLength;
};

class DictzipImage {
 public:

  // Fills out with the input bytes that start at offset. Called from
  // several workers at once, for ranges that do not overlap.
  using Source = std::function<void(std::uint64_t offset, std::span<std::uint8_t> out)>;

  // The most input one file can hold: the chunk table has 16-bit room.
  static std::uint64_t MaxInputSize(std::uint32_t chunkLength);

  // Compresses size bytes of the source on the pool's workers; false when
  // progress (asked on the caller's thread, whichever worker did the work)
  // said stop. Throws std::length_error past MaxInputSize,
  // std::invalid_argument for unusable settings, std::bad_alloc, and what
  // the source throws.
  bool Compress(WorkPool& pool, std::uint64_t size, const Source& source, const DictzipSettings& settings = {},
                const CompressionProgress& progress = {});
  bool Compress(WorkPool& pool, std::span<const std::uint8_t> input, const DictzipSettings& settings = {},
                const CompressionProgress& progress = {});

  // The length of the whole file.
  std::uint64_t fileSize() const;
  // Writes the file from offset 0 on, front to back; returns its length.
  std::uint64_t WriteTo(OutputFile& file) const;

  std::uint64_t inputSize() const { return inputSize_; }
  const std::vector<std::uint16_t>& chunkSizes() const { return chunkSizes_; }

 private:
  std::vector<std::uint8_t> Header() const;
  std::vector<std::uint8_t> Trailer() const;

  std::uint64_t inputSize_ = 0;
  std::uint32_t chunkLength_ = 0;
  int level_ = 2;
  std::uint32_t crc_ = 0;
  std::vector<std::uint16_t> chunkSizes_;
  // The compressed chunks, a run of them per piece of work.
  std::vector<std::vector<std::uint8_t>> pieces_;
};

}  // namespace ranvelt
