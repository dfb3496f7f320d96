// Code page 932 (Windows-31J) conversions.
//
// Pairing rule: a lead byte (81-9F, E0-FC) followed by a trail byte (40-7E,
// 80-FC) is one character whether the pair is assigned or not; a lead byte
// without a trail byte is one character by itself. Bytes 00-7F are ASCII.
// An unassigned pair and a lone lead byte decode to U+FFFD. A character the
// code page lacks encodes to "?" (3F); best-fit fallbacks are not used, so a
// yen sign never becomes a backslash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/types.h"

namespace ranvelt {

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

constexpr bool IsCp932LeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsCp932TrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Lookup tables, generated from ICU's windows-31j converter when the
// project is built (cp932_gen/), so a start costs nothing.
class Cp932Tables {
 public:
  static constexpr int kLeadByteCount = 60;

  static const Cp932Tables& Get() {
    static constexpr Cp932Tables tables;
    return tables;
  }

  // Character of a single byte that is not a lead byte.
  char16_t Single(std::uint8_t b) const { return kSingle[b]; }
  // Character of the pair lead, trail (both already tested).
  char16_t Pair(std::uint8_t lead, std::uint8_t trail) const {
    return kPairs[static_cast<std::size_t>(LeadSlot(lead)) * 256 + trail];
  }
  // Code of one UTF-16 unit: 0x00XX for one byte, lead << 8 | trail for two.
  std::uint16_t Code(char16_t c) const { return kCodes[c]; }

  // Row of a lead byte in the pair table.
  static constexpr int LeadSlot(std::uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

 private:
  // Defined in the generated source.
  static const char16_t kSingle[256];
  static const char16_t kPairs[kLeadByteCount * 256];
  static const std::uint16_t kCodes[65536];
};

// Bytes to text by the pairing rule. NUL bytes give NUL characters.
Text DecodeCp932(std::span<const std::uint8_t> bytes);
void DecodeCp932Into(std::span<const std::uint8_t> bytes, Text& out);

// One character's code: 1 byte (ASCII, half-width katakana) or 2 bytes,
// lead first in the high byte; "?" (0x3F) for a character the code page lacks.
inline std::uint16_t Cp932CodeOf(char16_t c) { return Cp932Tables::Get().Code(c); }
constexpr bool IsTwoByteCode(std::uint16_t code) { return code > 0xFF; }

// A whole text to bytes, "?" for every character the code page lacks.
std::string EncodeCp932(TextView text);

}  // namespace ranvelt
