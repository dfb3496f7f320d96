// The file of a writer whose bytes are made ahead in memory: a flush lands
// where the bytes so far end, so what it writes past them is cut by the
// next one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/file.h"

namespace ranvelt {

class BytesFile final : public OutputFile {
 public:
  std::vector<std::uint8_t>* bytes = nullptr;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    bytes->resize(static_cast<std::size_t>(offset));
    bytes->insert(bytes->end(), data.begin(), data.end());
  }
  void Truncate(std::uint64_t length) override { bytes->resize(static_cast<std::size_t>(length)); }
  void Close() override {}
};

}  // namespace ranvelt
