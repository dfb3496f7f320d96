#include "output/encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "output/fake_output_file.h"
#include "text/cp932.h"

namespace ranvelt {
namespace {

using testing::Bytes;
using testing::MemoryFile;
using testing::Produce;
using Field = std::array<std::uint8_t, kThaiSize>;

constexpr auto Tis = OutputEncoding::TisShiftJis;
constexpr auto U8 = OutputEncoding::Utf8;
constexpr auto U16 = OutputEncoding::Utf16;
constexpr auto U16BE = OutputEncoding::Utf16BigEndian;
constexpr auto Font = OutputEncoding::ThaiFont;
constexpr auto Pdic = OutputFormat::PdicText;
constexpr auto Csv = OutputFormat::Csv;
constexpr auto Sql = OutputFormat::Sql;

// The field's bytes padded with spaces to its width.
Field PadField(const std::vector<std::uint8_t>& bytes) {
  Field f;
  f.fill(0x20);
  std::copy(bytes.begin(), bytes.end(), f.begin());
  return f;
}

std::vector<std::uint8_t> Thai(OutputEncoding e, OutputFormat f, const Field& field) {
  return Produce(e, f, [&](OutputWriter& w) { WriteThaiField(w, field); });
}

std::vector<std::uint8_t> Ascii(OutputEncoding e, TextView text) {
  return Produce(e, Pdic, [&](OutputWriter& w) { WriteAsciiText(w, text); });
}

std::vector<std::uint8_t> Unicode(OutputEncoding e, TextView text) {
  return Produce(e, Pdic, [&](OutputWriter& w) { WriteUnicodeText(w, text); });
}

TEST(WriteThaiField, ByteLevelCases) {
  std::vector<std::uint8_t> blank;
  for (int i = 0; i < kThaiSize; ++i) blank.push_back(i % 3 == 0 ? 0x00 : 0x20);
  const std::vector<std::uint8_t> quotes(kThaiSize, 0x22);
  std::vector<std::uint8_t> escapedQuotes;
  for (int i = 0; i < kThaiSize; ++i) escapedQuotes.insert(escapedQuotes.end(), {0x5C, 0x22});
  escapedQuotes.push_back(0xA0);
  const std::vector<std::uint8_t> koSpaceKho = Bytes({0xA1, 0x20, 0xA2});
  // In Csv, 45 double quotes doubled between two more, the A0 inside them.
  std::vector<std::uint8_t> csvQuotes(2 * kThaiSize + 1, 0x22);
  csvQuotes.insert(csvQuotes.end(), {0xA0, 0x22});
  std::vector<std::uint8_t> csvQuotesUtf16BigEndian;
  for (int i = 0; i < 2 * kThaiSize + 2; ++i) csvQuotesUtf16BigEndian.insert(csvQuotesUtf16BigEndian.end(), {0, 0x22});
  const std::vector<std::uint8_t> fontDigitsOne(kThaiSize, 0xF1);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> field;
    OutputEncoding encoding;
    OutputFormat format;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"ko space kho", koSpaceKho, Tis, Pdic, Bytes({0xA1, 0x20, 0xA2, 0xA0})},
      {"ko space kho", koSpaceKho, U8, Pdic, Bytes({0xE0, 0xB8, 0x81, 0x20, 0xE0, 0xB8, 0x82})},
      {"ko space kho", koSpaceKho, U16, Pdic, Bytes({0x01, 0x0E, 0x20, 0x00, 0x02, 0x0E})},
      {"ko space kho", koSpaceKho, U16BE, Pdic, Bytes({0x0E, 0x01, 0x00, 0x20, 0x0E, 0x02})},
      {"ko space kho", koSpaceKho, Font, Pdic, Bytes({0x64, 0x20, 0x2D})},
      {"blank", blank, Tis, Pdic, Bytes({0xA0})},
      {"blank", blank, U8, Pdic, {}},
      {"blank", blank, U16, Pdic, {}},
      {"blank", blank, U16BE, Pdic, {}},
      {"blank", blank, Font, Sql, {}},
      {"NULs around and between", Bytes({0x00, 0x20, 0xA1, 0x00, 0xA2, 0x20, 0x00}), Tis, Pdic,
       Bytes({0xA1, 0xA2, 0xA0})},
      {"CR at the end", Bytes({0xA1, 0x0D}), Tis, Pdic, Bytes({0xA1, 0x20, 0xA0})},
      {"tab between", Bytes({0xA1, 0x09, 0xA2}), Tis, Pdic, Bytes({0xA1, 0xA2, 0xA0})},
      {"LF between", Bytes({0xA1, 0x0A, 0xA2}), Tis, Pdic, Bytes({0xA1, 0xA2, 0xA0})},
      {"space left at the end by a removed tab", Bytes({0xA1, 0x20, 0x09}), Tis, Pdic,
       Bytes({0xA1, 0x20, 0xA0})},
      {"apostrophe in Sql", Bytes({0xA1, 0x27, 0xA2}), Tis, Sql, Bytes({0xA1, 0x5C, 0x27, 0xA2, 0xA0})},
      {"apostrophe in Csv", Bytes({0xA1, 0x27, 0xA2}), Tis, Csv, Bytes({0xA1, 0x27, 0xA2, 0xA0})},
      {"apostrophe in Sql Utf8", Bytes({0xA1, 0x27}), U8, Sql, Bytes({0xE0, 0xB8, 0x81, 0x5C, 0x27})},
      {"apostrophe in Sql Utf16", Bytes({0x27}), U16, Sql, Bytes({0x5C, 0x00, 0x27, 0x00})},
      {"backslash in Sql", Bytes({0x5C}), Tis, Sql, Bytes({0x5C, 0x5C, 0xA0})},
      {"45 double quotes in Sql", quotes, Tis, Sql, escapedQuotes},
      {"A0 inside", Bytes({0xA1, 0xA0, 0xA2}), U8, Pdic, Bytes({0xE0, 0xB8, 0x81, 0xE0, 0xB8, 0x80, 0xE0, 0xB8, 0x82})},
      {"A0 inside", Bytes({0xA1, 0xA0, 0xA2}), U16, Pdic, Bytes({0x01, 0x0E, 0x00, 0x0E, 0x02, 0x0E})},
      {"A0 inside", Bytes({0xA1, 0xA0, 0xA2}), Font, Pdic, Bytes({0x64, 0x2D})},
      {"80 and 9F", Bytes({0x80, 0x9F}), U8, Pdic, Bytes({0xC2, 0x80, 0xC2, 0x9F})},
      {"80 and 9F", Bytes({0x80, 0x9F}), U16BE, Pdic, Bytes({0x00, 0x80, 0x00, 0x9F})},
      {"three letters written E", Bytes({0xAE, 0xF0, 0xFD}), Font, Pdic, Bytes({0x45, 0x45, 0x45})},
      {"Thai digit one", Bytes({0xF1}), Font, Pdic, Bytes({0x22})},
      {"Thai digit one in Sql", Bytes({0xF1}), Font, Sql, Bytes({0x5C, 0x22})},
      {"ASCII vanishes in ThaiFont", Bytes({'a', 0xA1, '1', '"'}), Font, Sql, Bytes({0x64})},
      // Sql in TisShiftJis: walked in code page 932 units.
      {"lead and 5C stay one unit", Bytes({0x95, 0x5C, 0xA1}), Tis, Sql, Bytes({0x95, 0x5C, 0xA1, 0xA0})},
      {"lone lead, apostrophe", Bytes({0xE4, 0x27}), Tis, Sql, Bytes({0xE4, 0x27, 0xA0})},
      {"lone lead, double quote", Bytes({0xE4, 0x22}), Tis, Sql, Bytes({0xE4, 0x22, 0x22, 0xA0})},
      {"pair, double quote", Bytes({0xE4, 0xE4, 0x22}), Tis, Sql, Bytes({0xE4, 0xE4, 0x5C, 0x22, 0xA0})},
      {"katakana byte, double quote", Bytes({0xA1, 0x22}), Tis, Sql, Bytes({0xA1, 0x5C, 0x22, 0xA0})},
      {"lone lead last", Bytes({0xA1, 0xE4}), Tis, Sql, Bytes({0xA1, 0xE4, 0xA0})},
      {"other encodings keep the byte rule", Bytes({0xE4, 0x22}), U8, Sql, Bytes({0xE0, 0xB9, 0x84, 0x5C, 0x22})},
      {"no escaping outside Sql", Bytes({0xE4, 0x22}), Tis, Pdic, Bytes({0xE4, 0x22, 0xA0})},
      // Csv encloses what it writes when that holds a comma or a double quote.
      {"comma in Csv", Bytes({0xA1, 0x2C, 0xA2}), Tis, Csv, Bytes({0x22, 0xA1, 0x2C, 0xA2, 0xA0, 0x22})},
      {"double quote in Csv", Bytes({0xE4, 0x22}), Tis, Csv, Bytes({0x22, 0xE4, 0x22, 0x22, 0xA0, 0x22})},
      {"45 double quotes in Csv", quotes, Tis, Csv, csvQuotes},
      {"45 double quotes in Csv Utf16BigEndian", quotes, U16BE, Csv, csvQuotesUtf16BigEndian},
      {"comma in Csv Utf8", Bytes({0xA1, 0x2C}), U8, Csv, Bytes({0x22, 0xE0, 0xB8, 0x81, 0x2C, 0x22})},
      {"double quote in Csv Utf16", Bytes({0x22, 0xA1}), U16, Csv,
       Bytes({0x22, 0x00, 0x22, 0x00, 0x22, 0x00, 0x01, 0x0E, 0x22, 0x00})},
      {"mo ma and digit one in Csv ThaiFont", Bytes({0xC1, 0xF1}), Font, Csv, Bytes({0x22, 0x2C, 0x22, 0x22, 0x22})},
      {"45 digits one in Csv ThaiFont", fontDigitsOne, Font, Csv, std::vector<std::uint8_t>(2 * kThaiSize + 2, 0x22)},
      {"ASCII comma and quote vanish in Csv ThaiFont", Bytes({0xA1, 0x2C, 0x22}), Font, Csv, Bytes({0x64})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << ", encoding " << int(c.encoding) << ", format " << int(c.format));
    EXPECT_EQ(Thai(c.encoding, c.format, PadField(c.field)), c.expected);
  }
}

// Every byte a Thai field can hold, alone, in both UTF-16 orders and in
// UTF-8, against the characters of the published TIS-620 table written out
// here as letters: its consonants to the mark phinthu (A1-DA), the baht sign
// to the sign khomut (DF-FB). Below A0 a byte is its own code point; A0 and
// the unassigned DB-DE and FC-FF run on in the Thai block.
TEST(WriteThaiField, EveryByteAsTheTableHasIt) {
  const std::u16string_view consonantsToPhinthu = u"กขฃคฅฆงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรฤลฦวศษสหฬอฮฯะัาำิีึืฺุู";
  const std::u16string_view bahtToKhomut = u"฿เแโใไๅๆ็่้๊๋์ํ๎๏๐๑๒๓๔๕๖๗๘๙๚๛";
  ASSERT_EQ(consonantsToPhinthu.size(), 0xDAu - 0xA1u + 1);
  ASSERT_EQ(bahtToKhomut.size(), 0xFBu - 0xDFu + 1);
  const auto expected = [&](unsigned b) -> char16_t {
    if (b >= 0xA1 && b <= 0xDA) return consonantsToPhinthu[b - 0xA1];
    if (b >= 0xDF && b <= 0xFB) return bahtToKhomut[b - 0xDF];
    if (b == 0xA0) return u'\u0E00';
    if (b >= 0xDB && b <= 0xDE) return static_cast<char16_t>(u'\u0E3B' + (b - 0xDB));
    if (b >= 0xFC) return static_cast<char16_t>(u'\u0E5C' + (b - 0xFC));
    return static_cast<char16_t>(b);
  };
  // The space is trimmed and the control bytes cleaned away.
  for (unsigned b = 0x21; b <= 0xFF; ++b) {
    SCOPED_TRACE(::testing::Message() << std::hex << b);
    const char16_t c = expected(b);
    const Field field = PadField({static_cast<std::uint8_t>(b)});
    const auto low = static_cast<std::uint8_t>(c & 0xFF), high = static_cast<std::uint8_t>(c >> 8);
    EXPECT_EQ(Thai(U16, Pdic, field), Bytes({low, high}));
    EXPECT_EQ(Thai(U16BE, Pdic, field), Bytes({high, low}));
    const std::string utf8 = ToUtf8(std::u16string_view(&c, 1));
    EXPECT_EQ(Thai(U8, Pdic, field), std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
  }
}

// Reads a double-quoted value the way an SQL server with backslash escapes
// that reads the file as code page 932 does: two-byte units are atomic, a
// backslash escapes the next unit, "" is one ". Returns the value and the position after its closing
// quote, or nothing when the value does not end.
struct QuotedValue {
  std::vector<std::uint8_t> value;
  std::size_t end;
};
std::optional<QuotedValue> ReadQuoted(const std::vector<std::uint8_t>& s, std::size_t pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  ++pos;
  QuotedValue q;
  auto takeUnit = [&] {
    const std::size_t n = IsCp932LeadByte(s[pos]) && pos + 1 < s.size() && IsCp932TrailByte(s[pos + 1]) ? 2 : 1;
    q.value.insert(q.value.end(), s.begin() + static_cast<std::ptrdiff_t>(pos),
                   s.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  };
  while (pos < s.size()) {
    const std::uint8_t b = s[pos];
    if (b == '\\') {
      if (++pos >= s.size()) return std::nullopt;
      takeUnit();
    } else if (b == '"' && !(pos + 1 < s.size() && s[pos + 1] == '"')) {
      q.end = pos + 1;
      return q;
    } else if (b == '"') {
      q.value.push_back('"');
      pos += 2;
    } else {
      takeUnit();
    }
  }
  return std::nullopt;
}

// A field that a naive backslash would turn into a statement of its own.
TEST(WriteThaiField, SqlInShiftJisKeepsACraftedFieldInsideItsValue) {
  std::vector<std::uint8_t> field = Bytes({0xE4, 0x22, 0x29, 0x2C, 0x28, 0xE4, 0x22, 0x78, 0xE4, 0x22, 0x29, 0x3B});
  const std::string tail = "DROP TABLE thaidic;-- ";
  field.insert(field.end(), tail.begin(), tail.end());

  const auto out = Produce(Tis, Sql, [&](OutputWriter& w) {
    WriteAsciiText(w, u"(\"");
    WriteThaiField(w, PadField(field));
    WriteAsciiText(w, u"\");");
  });
  // The trailing space is trimmed like any fill; the A0 closes the word.
  std::vector<std::uint8_t> expected(field.begin(), field.end() - 1);
  expected.push_back(0xA0);
  const auto q = ReadQuoted(out, 1);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->value, expected);
  EXPECT_EQ(q->end, out.size() - 2);

  // The reader is strict enough: the byte rule alone lets the value end early.
  std::vector<std::uint8_t> naive = Bytes({'"'});
  for (std::uint8_t b : expected) {
    if (b == 0x22 || b == 0x27 || b == 0x5C) naive.push_back(0x5C);
    naive.push_back(b);
  }
  naive.insert(naive.end(), {'"', ')', ';'});
  const auto early = ReadQuoted(naive, 0);
  ASSERT_TRUE(early.has_value());
  EXPECT_LT(early->end, naive.size() - 2);
}

TEST(WriteThaiField, SqlInShiftJisRoundTripsAnyField) {
  const std::uint8_t alphabet[] = {0xE4, 0x81, 0x9F, 0xFC, 0xE0, 0x22, 0x27, 0x5C, 0x41, 0x40, 0x7E,
                                   0xA1, 0xA0, 0xDF, 0x80, 0xFD, 0x3B, 0x29, 0x20, 0x0D};
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> field(random() % (kThaiSize + 1));
    for (auto& b : field) b = alphabet[random() % std::size(alphabet)];
    // Ends that are no fill, so nothing is trimmed.
    if (!field.empty()) field.front() = field.back() = 0xA1;
    std::vector<std::uint8_t> expected = field;
    for (auto& b : expected) if (b == 0x0D) b = 0x20;
    expected.push_back(0xA0);

    const auto out = Produce(Tis, Sql, [&](OutputWriter& w) {
      WriteAsciiText(w, u"\"");
      WriteThaiField(w, PadField(field));
      WriteAsciiText(w, u"\",");
    });
    const auto q = ReadQuoted(out, 0);
    ASSERT_TRUE(q.has_value()) << "round " << round;
    ASSERT_EQ(q->value, expected) << "round " << round;
    ASSERT_EQ(q->end, out.size() - 1) << "round " << round;
  }
}

// Fields of text, fill and control bytes in any mix: the trimming that takes
// the fill eight bytes at a time leaves what a byte-by-byte trim leaves.
TEST(WriteThaiField, TrimsFillAsByteByByte) {
  const std::uint8_t alphabet[] = {0x00, 0x20, 0x00, 0x20, 0xA1, 0xE0, 0x0D, 0x01, 'x'};
  std::mt19937 random(4);
  for (int i = 0; i < 3000; ++i) {
    Field field;
    for (auto& b : field) b = alphabet[random() % std::size(alphabet)];
    // Mostly fill at the end, as in a real field.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(random() % (kThaiSize + 1)), field.end(),
              i % 2 ? 0x20 : 0x00);
    auto isFill = [](std::uint8_t b) { return b == 0x00 || b == 0x20; };
    const auto first = std::find_if_not(field.begin(), field.end(), isFill);
    const auto last = std::find_if_not(field.rbegin(), std::make_reverse_iterator(first), isFill).base();
    std::vector<std::uint8_t> expected;
    for (auto p = first; p < last; ++p) {
      if (*p == 0x0D) expected.push_back(0x20);
      else if (*p >= 0x20) expected.push_back(*p);
    }
    expected.push_back(0xA0);
    ASSERT_EQ(Thai(Tis, Pdic, field), expected) << i;
  }
}

TEST(WriteThaiField, HeadroomOf200) {
  for (int free : {200, 199}) {
    SCOPED_TRACE(free);
    OutputWriter w;
    MemoryFile file;
    w.AttachFile(&file);
    w.SetFillCountForTest(OutputWriter::kBufferSize - free);
    WriteThaiField(w, PadField(Bytes({0xA1})));
    EXPECT_EQ(file.writes, free == 200 ? 0 : 1);
    EXPECT_EQ(w.fillCount(), free == 200 ? OutputWriter::kBufferSize - 198 : 2);
  }
}

TEST(FontMap, EightyEntriesOfOneAsciiCharacter) {
  const auto& map = fontMap();
  int filled = 0;
  for (int b = 0; b < 256; ++b) {
    if (map[b].empty()) continue;
    ++filled;
    ASSERT_EQ(map[b].size(), 1u) << b;
    EXPECT_GE(map[b][0], 0x20) << b;
    EXPECT_LT(map[b][0], 0x7F) << b;
  }
  EXPECT_EQ(filled, 80);
  const std::pair<int, char> rows[] = {{0x20, ' '}, {0xA1, 'd'}, {0xB0, '`'}, {0xBA, '@'}, {0xC1, ','},
                                       {0xC5, '['}, {0xD9, '&'}, {0xE4, 'w'}, {0xEE, 'M'}, {0xF1, '"'},
                                       {0xF7, '~'}, {0xF9, '|'}, {0xAE, 'E'}, {0xF0, 'E'}, {0xFD, 'E'}};
  for (auto [b, c] : rows) EXPECT_EQ(map[b], std::string(1, c)) << b;
  for (int b : {0x00, 0x1F, 0x21, 0x41, 0x7F, 0xA0, 0xA3, 0xA5, 0xDA, 0xDB, 0xDE, 0xDF, 0xE5, 0xED, 0xEF, 0xFA,
                0xFB, 0xFC, 0xFE, 0xFF})
    EXPECT_TRUE(map[b].empty()) << b;
}

TEST(PutUtf8, Forms) {
  struct Case {
    std::int32_t codePoint;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {0x7F, Bytes({0x7F})},
      {0x80, Bytes({0xC2, 0x80})},
      {0x7FF, Bytes({0xDF, 0xBF})},
      {0x800, Bytes({0xE0, 0xA0, 0x80})},
      {-1, Bytes({0xEF, 0xBF, 0xBF})},
      {0xFFFF, Bytes({0xEF, 0xBF, 0xBF})},
      {-32768, Bytes({0xE8, 0x80, 0x80})},
      {0x10000, Bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x1FFFFF, Bytes({0xF7, 0xBF, 0xBF, 0xBF})},
      {0x200000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePoint);
    // Utf16 as the encoding: PutUtf8 ignores it.
    EXPECT_EQ(Produce(U16, Pdic, [&](OutputWriter& w) { PutUtf8(w, c.codePoint); }), c.expected);
  }
}

TEST(WriteUnicodeText, Encodings) {
  struct Case {
    OutputEncoding encoding;
    Text text;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {Tis, u"あ", Bytes({0x82, 0xA0})},
      {Font, u"あ", Bytes({0x82, 0xA0})},
      {U8, u"あ", Bytes({0xE3, 0x81, 0x82})},
      {U16, u"あ", Bytes({0x42, 0x30})},
      {U16BE, u"あ", Bytes({0x30, 0x42})},
      {Tis, u"\u0E01", Bytes({0x3F})},
      {U8, Text(1, char16_t(0xD800)), Bytes({0xED, 0xA0, 0x80})},
      {Tis, u"表ｱA", Bytes({0x95, 0x5C, 0xB1, 0x41})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "encoding " << int(c.encoding) << " " << ToUtf8(c.text));
    EXPECT_EQ(Unicode(c.encoding, c.text), c.expected);
  }
}

TEST(WriteAsciiText, Encodings) {
  struct Case {
    OutputEncoding encoding;
    Text text;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {Tis, u"\r\n", Bytes({0x0D, 0x0A})},
      {U8, u"\r\n", Bytes({0x0D, 0x0A})},
      {Font, u"\r\n", Bytes({0x0D, 0x0A})},
      {U16, u"\r\n", Bytes({0x0D, 0x00, 0x0A, 0x00})},
      {U16BE, u"\r\n", Bytes({0x00, 0x0D, 0x00, 0x0A})},
      {Tis, u"\\~", Bytes({0x5C, 0x7E})},
      // Beyond ASCII the text is written as a Japanese text would be.
      {Tis, u"あ", Bytes({0x82, 0xA0})},
      {Font, u"あ", Bytes({0x82, 0xA0})},
      {U8, u"あ", Bytes({0xE3, 0x81, 0x82})},
      {U16, u"あ", Bytes({0x42, 0x30})},
      {U16BE, u"あ", Bytes({0x30, 0x42})},
      {Tis, u"aｱ", Bytes({0x61, 0xB1})},
      {U8, u"aｱ", Bytes({0x61, 0xEF, 0xBD, 0xB1})},
      {U16, u"aｱ", Bytes({0x61, 0x00, 0x71, 0xFF})},
      {Tis, u"a\u0E01", Bytes({0x61, 0x3F})},
      // Latin-1 signs of code page 932 English are two bytes there, and
      // never a lone byte of 80-FF.
      {Tis, u"20°C", Bytes({0x32, 0x30, 0x81, 0x8B, 0x43})},
      {Font, u"±×§", Bytes({0x81, 0x7D, 0x81, 0x7E, 0x81, 0x98})},
      {U8, u"20°C", Bytes({0x32, 0x30, 0xC2, 0xB0, 0x43})},
      {U16BE, u"×", Bytes({0x00, 0xD7})},
      // The trail byte alone would be a bare backslash before the closing quote.
      {Tis, u"表\"", Bytes({0x95, 0x5C, 0x22})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "encoding " << int(c.encoding) << " " << ToUtf8(c.text));
    EXPECT_EQ(Ascii(c.encoding, c.text), c.expected);
  }
}

// An English field narrowed to half-width katakana stays valid UTF-8.
TEST(WriteAsciiText, NarrowedKatakanaIsValidUtf8) {
  const Text text = u"Tokyo ﾄｳｷｮｳ ｶﾀｶﾅ";
  const auto bytes = Ascii(U8, text);
  const std::string utf8(bytes.begin(), bytes.end());
  EXPECT_EQ(utf8, ToUtf8(text));
  EXPECT_EQ(FromUtf8(utf8), text);
}

struct HeadroomCase {
  const char* name;
  std::function<void(OutputWriter&)> write;
  int free;
  bool flushes;
  // In UTF-8 each unit goes through PutUtf8, whose own rule of 10 may flush
  // inside the text.
  bool notInUtf8 = false;
};

TEST(Writers, HeadroomRules) {
  const Text ten = u"0123456789";
  const Text tenWithKana = u"012345678ｱ";
  const HeadroomCase cases[] = {
      {"ascii 30", [&](OutputWriter& w) { WriteAsciiText(w, ten); }, 30, false},
      {"ascii 29", [&](OutputWriter& w) { WriteAsciiText(w, ten); }, 29, true},
      {"ascii with kana 40", [&](OutputWriter& w) { WriteAsciiText(w, tenWithKana); }, 40, false},
      {"ascii with kana 39", [&](OutputWriter& w) { WriteAsciiText(w, tenWithKana); }, 39, true},
      {"unicode 20", [](OutputWriter& w) { WriteUnicodeText(w, u"あいうえお"); }, 20, false, true},
      {"unicode 19", [](OutputWriter& w) { WriteUnicodeText(w, u"あいうえお"); }, 19, true},
      {"utf8 10", [](OutputWriter& w) { PutUtf8(w, 0x41); }, 10, false},
      {"utf8 9", [](OutputWriter& w) { PutUtf8(w, 0x41); }, 9, true},
      {"empty ascii, full buffer", [](OutputWriter& w) { WriteAsciiText(w, u""); }, 0, false},
      {"empty unicode, full buffer", [](OutputWriter& w) { WriteUnicodeText(w, u""); }, 0, false},
  };
  for (auto encoding : {Tis, U8, U16, U16BE, Font}) {
    for (const auto& c : cases) {
      if (c.notInUtf8 && encoding == U8) continue;
      SCOPED_TRACE(::testing::Message() << c.name << ", encoding " << int(encoding));
      OutputWriter w;
      MemoryFile file;
      w.encoding = encoding;
      w.AttachFile(&file);
      w.SetFillCountForTest(OutputWriter::kBufferSize - c.free);
      c.write(w);
      EXPECT_EQ(file.writes, c.flushes ? 1 : 0);
      EXPECT_LE(w.fillCount(), OutputWriter::kBufferSize);
    }
  }
}

// Wherever the buffer stands when a writer starts, and whichever flushes
// that causes, the file gets the same bytes.
TEST(Writers, SameBytesWhereverTheBufferStands) {
  const Field thai = PadField(Bytes({0xE4, 0xA1, 0x22, 0xA2, 0xA0, 0x41}));
  // Escaped, it is longer than the 200 bytes of room a Thai field is given
  // in UTF-8: near the end of the buffer each letter is checked for room.
  Field escapes;
  for (std::size_t i = 0; i < escapes.size(); ++i) escapes[i] = Bytes({0x27, 0x27, 0xA1, 0x22, 0x5C})[i % 5];
  const Text mixed = u"abcｱいう\\x";
  const std::pair<const char*, std::function<void(OutputWriter&)>> writers[] = {
      {"thai", [&](OutputWriter& w) { WriteThaiField(w, thai); }},
      {"thai, mostly escapes", [&](OutputWriter& w) { WriteThaiField(w, escapes); }},
      {"ascii", [&](OutputWriter& w) { WriteAsciiText(w, mixed); }},
      {"unicode", [&](OutputWriter& w) { WriteUnicodeText(w, mixed); }},
  };
  for (auto encoding : {Tis, U8, U16, U16BE, Font}) {
    for (const auto& [name, write] : writers) {
      const auto alone = Produce(encoding, Sql, write);
      for (int free = 0; free <= 260; ++free) {
        SCOPED_TRACE(::testing::Message() << name << ", encoding " << int(encoding) << ", free " << free);
        OutputWriter w;
        MemoryFile file;
        w.encoding = encoding;
        w.format = Sql;
        w.AttachFile(&file);
        const int before = OutputWriter::kBufferSize - free;
        w.SetFillCountForTest(before);
        write(w);
        ASSERT_LE(w.fillCount(), OutputWriter::kBufferSize);
        w.FlushBuffer();
        file.Truncate(static_cast<std::uint64_t>(w.nextPosition() - 1));
        ASSERT_EQ(std::vector<std::uint8_t>(file.bytes.begin() + before, file.bytes.end()), alone);
      }
    }
  }
}

// Texts longer than a buffer's worth go out whole, across flushes.
TEST(Writers, LongTextsSpanFlushes) {
  const Text as(10000, u'a');
  const auto utf16 = Ascii(U16, as);
  ASSERT_EQ(utf16.size(), 20000u);
  EXPECT_EQ(utf16[19998], 'a');

  const Text hiragana(9000, u'あ');
  const auto bytes = Unicode(U8, hiragana);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ToUtf8(hiragana));
  const auto mixed = Ascii(Tis, Text(5000, u'a') + hiragana);
  EXPECT_EQ(std::string(mixed.begin(), mixed.end()), EncodeCp932(Text(5000, u'a') + hiragana));
}

}  // namespace
}  // namespace ranvelt
