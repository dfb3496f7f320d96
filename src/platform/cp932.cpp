#include "platform/cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <utility>
#include <stdexcept>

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

const Cp932Tables& Cp932Tables::Get() {
  static const std::unique_ptr<Cp932Tables> tables(new Cp932Tables());
  return *tables;
}

Cp932Tables::Cp932Tables() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> cnv(ucnv_open("windows-31j", &status));
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-31j converter");
  ucnv_setFallback(cnv.get(), false);
  ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot set up the windows-31j converter");

  for (auto& c : codes_) c = 0x3F;

  // ICU maps a few control bytes (1A, 1C, 7F) to other controls; code page
  // 932 as Windows reads it keeps 00-7F as ASCII.
  for (int b = 0; b < 0x80; ++b) {
    single_[b] = static_cast<char16_t>(b);
    codes_[b] = static_cast<std::uint16_t>(b);
  }
  for (int b = 0x80; b < 0x100; ++b) {
    const char byte = static_cast<char>(b);
    single_[b] = IsCp932LeadByte(static_cast<std::uint8_t>(b)) ? kReplacementCharacter
                                                                  : DecodeOne(cnv.get(), &byte, 1);
  }
  // Windows reads the five single bytes that no character has as U+0080 and
  // private-use U+F8F0-F8F3 and writes them back, so such a byte in a field
  // survives a round trip; ICU's table has none of them.
  static constexpr std::pair<std::uint8_t, char16_t> kUnassignedSingles[] = {
      {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};
  for (const auto& [byte, c] : kUnassignedSingles) {
    if (single_[byte] != kReplacementCharacter) continue;
    single_[byte] = c;
    codes_[c] = byte;
  }
  for (auto& c : pairs_) c = kReplacementCharacter;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(static_cast<std::uint8_t>(trail))) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      pairs_[static_cast<std::size_t>(LeadSlot(static_cast<std::uint8_t>(lead))) * 256 + trail] =
          DecodeOne(cnv.get(), bytes, 2);
    }
  }

  // Every character that some code decodes to is asked of ICU's encoder,
  // which picks the preferred code where several decode to it (NEC and IBM
  // rows). Anything else has no code and stays "?".
  auto learn = [&](char16_t c) {
    if (c == kReplacementCharacter || c < 0x80 || codes_[c] != 0x3F) return;
    char out[4];
    UErrorCode st = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv.get());
    const UChar in = static_cast<UChar>(c);
    const int32_t n = ucnv_fromUChars(cnv.get(), out, 4, &in, 1, &st);
    if (U_FAILURE(st)) return;
    if (n == 1) codes_[c] = static_cast<std::uint8_t>(out[0]);
    if (n == 2)
      codes_[c] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[0]) << 8 | static_cast<std::uint8_t>(out[1]));
  };
  for (int b = 0x80; b < 0x100; ++b) learn(single_[b]);
  for (char16_t c : pairs_) learn(c);
}

void DecodeCp932Into(std::span<const std::uint8_t> bytes, Text& out) {
  const Cp932Tables& t = Cp932Tables::Get();
  const std::size_t n = bytes.size();
  // Never more characters than bytes: size once, write through a pointer.
  out.resize(n);
  char16_t* w = out.data();
  for (std::size_t i = 0; i < n; ++i) {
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
