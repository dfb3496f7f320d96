// Numbers appended in little-endian order, as gzip and zip headers hold them.
#pragma once

#include <cstdint>
#include <vector>

namespace ranvelt {

inline void PutLe16(std::vector<std::uint8_t>& out, std::uint64_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint64_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, (v >> 16) & 0xFFFF);
}

}  // namespace ranvelt
