#include "platform/types.h"

#include <unicode/ustring.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace ranvelt {
namespace {

// What ICU makes of the same input with U+FFFD as its substitute: the
// behaviour our conversion has to keep, ill-formed input included.
Text IcuFromUtf8(std::string_view utf8) {
  Text out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  EXPECT_FALSE(U_FAILURE(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string IcuToUtf8(TextView text) {
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                     nullptr, &status);
  EXPECT_FALSE(U_FAILURE(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

TEST(FromUtf8, IllFormedInputAsIcuReadsIt) {
  struct Case {
    std::string bytes;
    Text expected;
  } cases[] = {
      {"", u""},
      {std::string("a\0b", 3), Text(u"a\0b", 3)},
      {"\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x99", u"กิน"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\xEF\xBF\xBE", u"\uFFFE"},  // a noncharacter is still well formed
      // Truncated: one substitute for the beginning, also at the end.
      {"\xE0\xB8", u"\uFFFD"},
      {"\xE0\xB8" "a", u"\uFFFDa"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xF0\x9F\x98" "\xE0\xB8\x81", u"\uFFFDก"},
      {"\xC3", u"\uFFFD"},
      // Overlongs: the lead starts nothing, each byte is its own substitute.
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\xC1\xBF", u"\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Surrogates written in UTF-8.
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xB0\x80\xED\x9F\xBF", u"\uFFFD\uFFFD\uFFFD\uD7FF"},
      // Beyond U+10FFFF, and leads that no sequence has.
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xFE\xFF", u"\uFFFD\uFFFD"},
      // Lone continuation bytes.
      {"\x80", u"\uFFFD"},
      {"a\xBF\x80z", u"a\uFFFD\uFFFDz"},
      {"\xE2\x82\xAC\x80", u"€\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(FromUtf8(c.bytes), c.expected);
    EXPECT_EQ(IcuFromUtf8(c.bytes), c.expected);
  }
}

TEST(ToUtf8, UnpairedSurrogatesAsIcuWritesThem) {
  struct Case {
    Text text;
    std::string expected;
  } cases[] = {
      {u"", ""},
      {Text(u"a\0b", 3), std::string("a\0b", 3)},
      {u"\u00E9\u0E01\uFFFF", "\xC3\xA9\xE0\xB8\x81\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {Text(1, u'\xD83D'), "\xEF\xBF\xBD"},
      {Text(1, u'\xDE00'), "\xEF\xBF\xBD"},
      {Text(u"\xDE00\xD83D", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {Text(u"\xD83D" "a", 2), "\xEF\xBF\xBD" "a"},
      {Text(u"\xD83D\xD83D\xDE00", 3), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(c.text), c.expected) << Hex(c.expected);
    EXPECT_EQ(IcuToUtf8(c.text), c.expected) << Hex(c.expected);
  }
}

// Bytes drawn mostly from the ones that decide: leads at every border,
// continuation bytes, ASCII; so that ill-formed runs of every kind occur.
TEST(Utf8, RandomInputMatchesIcu) {
  static constexpr unsigned char kBorders[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                               0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                                               0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> length(0, 24), pick(0, 2), any(0, 255),
      border(0, static_cast<int>(std::size(kBorders)) - 1), unit(0, 0xFFFF), surrogate(0xD800, 0xDFFF);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes;
    Text text;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      const int how = pick(random);
      bytes.push_back(static_cast<char>(how == 0 ? any(random) : how == 1 ? kBorders[border(random)]
                                                                          : 0x80 + any(random) % 0x40));
      text.push_back(static_cast<char16_t>(how == 0 ? surrogate(random) : unit(random)));
    }
    ASSERT_EQ(FromUtf8(bytes), IcuFromUtf8(bytes)) << Hex(bytes);
    ASSERT_EQ(ToUtf8(text), IcuToUtf8(text));
    // What ICU reads back is what it would have written.
    const Text read = FromUtf8(bytes);
    ASSERT_EQ(ToUtf8(read), IcuToUtf8(read));
  }
}

}  // namespace
}  // namespace ranvelt
