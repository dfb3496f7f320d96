#include "text/cp932.h"

#include "text/cp932_gen/cp932_from_icu.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bytes.h"

namespace ranvelt {
namespace {

using testing::Bytes;

// Points where code page 932 differs from plain Shift-JIS: a wrong
// converter shows at once.
struct PairCase {
  std::uint8_t lead, trail;
  char16_t expected;
};

TEST(Cp932, DecodesAndEncodesTheMicrosoftTable) {
  const PairCase cases[] = {
      {0x81, 0x5F, u'\uFF3C'},  // ＼
      {0x81, 0x60, u'\uFF5E'},  // ～
      {0x81, 0x61, u'\u2225'},  // ∥
      {0x81, 0x7C, u'\uFF0D'},  // －
      {0x81, 0x91, u'\uFFE0'},  // ￠
      {0x81, 0xCA, u'\uFFE2'},  // ￢
      {0x87, 0x40, u'\u2460'},  // ① NEC row 13
      {0xFA, 0x40, u'\u2170'},  // ⅰ IBM extension
      {0x83, 0x5C, u'\u30BD'},  // ソ, trail byte 5C
      {0x95, 0x5C, u'\u8868'},  // 表, trail byte 5C
      {0x82, 0xA0, u'\u3042'},  // あ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.lead) << " " << int(c.trail));
    const auto bytes = Bytes({c.lead, c.trail});
    EXPECT_EQ(DecodeCp932(bytes), Text(1, c.expected));
    EXPECT_EQ(Cp932CodeOf(c.expected), (c.lead << 8) | c.trail);
  }
}

TEST(Cp932, PairingRule) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    Text expected;
  } cases[] = {
      // The Thai word for "Thai language" in TIS-620, as the reader tests it.
      {Bytes({0xC0, 0xD2, 0xC9, 0xD2, 0xE4, 0xB7, 0xC2}), u"ﾀﾒﾉﾒ莵ﾂ"},
      // A lone lead byte at the end, or before a byte that is no trail byte.
      {Bytes({0x41, 0xEC}), u"A\uFFFD"},
      {Bytes({0xEC, 0x20, 0x41}), u"\uFFFD A"},
      // An unassigned pair is still one character.
      {Bytes({0x85, 0x40, 0x41}), u"\uFFFDA"},
      // NUL stays NUL; 00-7F are ASCII, also the bytes ICU swaps.
      {Bytes({0x00, 0x1A, 0x1C, 0x7F, 0x5C, 0x7E}), Text(u"\0\x1A\x1C\x7F\\~", 6)},
      // Half-width katakana.
      {Bytes({0xA1, 0xDF}), u"｡ﾟ"},
      // The single bytes without a character read as Windows reads them.
      {Bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF}), u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeCp932(c.bytes), c.expected);
  }
}

TEST(Cp932, EncodesWithoutBestFitFallbacks) {
  EXPECT_EQ(Cp932CodeOf(u'\u0E01'), 0x3F);  // Thai letter: not in the code page
  EXPECT_EQ(Cp932CodeOf(u'\u00A5'), 0x3F);  // yen sign must never become a backslash
  EXPECT_EQ(Cp932CodeOf(u'\uFF71'), 0xB1);  // half-width katakana: one byte
  EXPECT_EQ(Cp932CodeOf(u'\u007F'), 0x7F);
  EXPECT_EQ(EncodeCp932(u"aソ\u0E01"), std::string("a\x83\x5C?"));
  EXPECT_EQ(EncodeCp932(u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"), std::string("\x80\xA0\xFD\xFE\xFF"));
  // Duplicate codes (NEC-selected IBM rows) encode to one preferred code
  // that decodes back to the same character.
  const auto ed = DecodeCp932(Bytes({0xED, 0x40}));
  const std::uint16_t code = Cp932CodeOf(ed[0]);
  EXPECT_EQ(DecodeCp932(Bytes({code >> 8, code & 0xFF})), ed);
}

TEST(Cp932, EveryDecodedCharacterEncodesBackToACodeThatDecodesToIt) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(static_cast<std::uint8_t>(trail))) continue;
      const Text t = DecodeCp932(Bytes({lead, trail}));
      ASSERT_EQ(t.size(), 1u);
      if (t[0] == kReplacementCharacter) continue;
      const std::string back = EncodeCp932(t);
      ASSERT_EQ(DecodeCp932(std::vector<std::uint8_t>(back.begin(), back.end())), t)
          << std::hex << lead << " " << trail;
    }
  }
}

// The tables built into the program against the same derivation run
// through the ICU that the program runs with: catches a faulty emitter, a
// stale generated file and a prebuilt generator of another ICU.
TEST(Cp932, BuiltInTablesMatchIcusConverter) {
  const auto icu = DeriveCp932TablesFromIcu();
  const Cp932Tables& built = Cp932Tables::Get();
  for (int b = 0; b < 0x100; ++b) {
    ASSERT_EQ(built.Single(static_cast<std::uint8_t>(b)), icu->single[b]) << std::hex << b;
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::size_t slot = static_cast<std::size_t>(Cp932Tables::LeadSlot(static_cast<std::uint8_t>(lead)));
      ASSERT_EQ(built.Pair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)),
                icu->pairs[slot * 256 + trail])
          << std::hex << lead << " " << trail;
    }
  }
  for (int c = 0; c < 0x10000; ++c) {
    ASSERT_EQ(built.Code(static_cast<char16_t>(c)), icu->codes[c]) << std::hex << c;
  }
}

// Long ASCII runs go eight bytes at a time; whatever breaks a run, and
// wherever it falls, the text is the one a byte-by-byte reading gives.
TEST(Cp932, FastDecodingMatchesByteByByteReading) {
  const Cp932Tables& t = Cp932Tables::Get();
  auto obvious = [&t](const std::vector<std::uint8_t>& bytes) {
    Text out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::uint8_t b = bytes[i];
      if (!IsCp932LeadByte(b)) {
        out += b < 0x80 ? static_cast<char16_t>(b) : t.Single(b);
      } else if (i + 1 < bytes.size() && IsCp932TrailByte(bytes[i + 1])) {
        out += t.Pair(b, bytes[i + 1]);
        ++i;
      } else {
        out += kReplacementCharacter;
      }
    }
    return out;
  };
  std::mt19937 random(9);
  Text decoded;
  for (int i = 0; i < 5000; ++i) {
    std::vector<std::uint8_t> bytes(random() % 60);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 8 == 0 ? random() : random() % 0x80);
    DecodeCp932Into(bytes, decoded);
    ASSERT_EQ(decoded, obvious(bytes)) << i;
  }
}

}  // namespace
}  // namespace ranvelt
