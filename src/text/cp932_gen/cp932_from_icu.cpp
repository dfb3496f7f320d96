#include "text/cp932_gen/cp932_from_icu.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <stdexcept>
#include <utility>

namespace ranvelt {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// Decodes one complete byte sequence; U+FFFD unless it is exactly one BMP
// character with no error.
char16_t DecodeOne(UConverter* cnv, const char* bytes, int32_t length) {
  UChar out[4];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_resetToUnicode(cnv);
  const int32_t n = ucnv_toUChars(cnv, out, 4, bytes, length, &status);
  if (U_FAILURE(status) || n != 1) return kReplacementCharacter;
  return static_cast<char16_t>(out[0]);
}

}  // namespace

std::unique_ptr<Cp932TableData> DeriveCp932TablesFromIcu() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> cnv(ucnv_open("windows-31j", &status));
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-31j converter");
  ucnv_setFallback(cnv.get(), false);
  ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot set up the windows-31j converter");

  auto t = std::make_unique<Cp932TableData>();
  auto& single = t->single;
  auto& pairs = t->pairs;
  auto& codes = t->codes;
  codes.fill(0x3F);

  // ICU maps a few control bytes (1A, 1C, 7F) to other controls; code page
  // 932 as Windows reads it keeps 00-7F as ASCII.
  for (int b = 0; b < 0x80; ++b) {
    single[b] = static_cast<char16_t>(b);
    codes[b] = static_cast<std::uint16_t>(b);
  }
  for (int b = 0x80; b < 0x100; ++b) {
    const char byte = static_cast<char>(b);
    single[b] = IsCp932LeadByte(static_cast<std::uint8_t>(b)) ? kReplacementCharacter
                                                                 : DecodeOne(cnv.get(), &byte, 1);
  }
  // Windows reads the five single bytes that no character has as U+0080 and
  // private-use U+F8F0-F8F3 and writes them back, so such a byte in a field
  // survives a round trip; ICU's table has none of them.
  static constexpr std::pair<std::uint8_t, char16_t> kUnassignedSingles[] = {
      {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};
  for (const auto& [byte, c] : kUnassignedSingles) {
    if (single[byte] != kReplacementCharacter) continue;
    single[byte] = c;
    codes[c] = byte;
  }
  pairs.fill(kReplacementCharacter);
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(static_cast<std::uint8_t>(trail))) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      pairs[static_cast<std::size_t>(Cp932Tables::LeadSlot(static_cast<std::uint8_t>(lead))) * 256 + trail] =
          DecodeOne(cnv.get(), bytes, 2);
    }
  }

  // Every character that some code decodes to is asked of ICU's encoder,
  // which picks the preferred code where several decode to it (NEC and IBM
  // rows). Anything else has no code and stays "?".
  auto learn = [&](char16_t c) {
    if (c == kReplacementCharacter || c < 0x80 || codes[c] != 0x3F) return;
    char out[4];
    UErrorCode st = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv.get());
    const UChar in = static_cast<UChar>(c);
    const int32_t n = ucnv_fromUChars(cnv.get(), out, 4, &in, 1, &st);
    if (U_FAILURE(st)) return;
    if (n == 1) codes[c] = static_cast<std::uint8_t>(out[0]);
    if (n == 2)
      codes[c] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[0]) << 8 | static_cast<std::uint8_t>(out[1]));
  };
  for (int b = 0x80; b < 0x100; ++b) learn(single[b]);
  for (char16_t c : pairs) learn(c);
  return t;
}

}  // namespace ranvelt
