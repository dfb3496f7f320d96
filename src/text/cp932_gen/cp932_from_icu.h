// The code page 932 tables worked out through ICU's windows-31j converter:
// what the build writes into the generated source, and what the tests hold
// the generated tables to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "text/cp932.h"

namespace ranvelt {

struct Cp932TableData {
  std::array<char16_t, 256> single;
  std::array<char16_t, Cp932Tables::kLeadByteCount * 256> pairs;
  std::array<std::uint16_t, 65536> codes;
};

// Throws std::runtime_error when ICU has no usable windows-31j converter.
std::unique_ptr<Cp932TableData> DeriveCp932TablesFromIcu();

}  // namespace ranvelt
