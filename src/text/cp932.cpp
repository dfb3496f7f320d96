#include "text/cp932.h"

#include <cstring>

namespace ranvelt {

void DecodeCp932Into(std::span<const std::uint8_t> bytes, Text& out) {
  const Cp932Tables& t = Cp932Tables::Get();
  const std::size_t n = bytes.size();
  // Never more characters than bytes: size once, write through a pointer.
  out.resize(n);
  char16_t* w = out.data();
  // English and part-of-speech fields are mostly ASCII: eight bytes at a
  // time while no byte has its high bit set.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    for (std::size_t k = 0; k < 8; ++k) w[k] = static_cast<char16_t>(bytes[i + k]);
    w += 8;
  }
  for (; i < n; ++i) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) {
      *w++ = static_cast<char16_t>(b);
    } else if (IsCp932LeadByte(b)) {
      if (i + 1 < n && IsCp932TrailByte(bytes[i + 1])) {
        *w++ = t.Pair(b, bytes[i + 1]);
        ++i;
      } else {
        *w++ = kReplacementCharacter;
      }
    } else {
      *w++ = t.Single(b);
    }
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
}

Text DecodeCp932(std::span<const std::uint8_t> bytes) {
  Text out;
  out.reserve(bytes.size());
  DecodeCp932Into(bytes, out);
  return out;
}

std::string EncodeCp932(TextView text) {
  const Cp932Tables& t = Cp932Tables::Get();
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    const std::uint16_t code = t.Code(c);
    if (IsTwoByteCode(code)) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return out;
}

}  // namespace ranvelt
