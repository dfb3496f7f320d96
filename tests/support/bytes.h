// Byte vectors written as lists of numbers in tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ranvelt::testing {

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

}  // namespace ranvelt::testing
