#include "text/hinshi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "support/bytes.h"
#include "support/dbf_builder.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

using testing::Bytes;
using testing::Tis620;

// The part-of-speech field as the layouts get it: typed bytes padded to the
// field's 24 bytes, decoded from code page 932, trimmed, line breaks removed.
Text FieldOf(std::vector<std::uint8_t> bytes, std::uint8_t fill = 0x20) {
  bytes.resize(24, fill);
  return RemoveLineBreaks(TrimField(DecodeCp932(bytes)));
}
Text FieldOf(std::u16string_view typed) { return FieldOf(Tis620(typed)); }

struct Case {
  const char* what;
  Text field;
  Text list;       // ParseHinshi
  Text japanese;   // HinshiToJapanese of the list
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + ToUtf8(c.field));
    const Text list = ParseHinshi(c.field);
    EXPECT_EQ(ToUtf8(list), ToUtf8(c.list));
    EXPECT_EQ(ToUtf8(HinshiToJapanese(list)), ToUtf8(c.japanese));
  }
}

TEST(Hinshi, ThaiSearchTextsAreTheCodePageReadingsOfTheirWords) {
  const std::u16string_view words[9] = {u"กริยาวิ", u"นาม", u"สกรรมกริยา", u"อกรรมกริยา", u"อุทาน",
                                        u"", u"", u"หลานสาว", u""};
  const auto& rows = hinshiReplacements();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (words[i].empty()) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(ToUtf8(rows[i].searchText), ToUtf8(DecodeCp932(Tis620(words[i]))));
  }
  // The whole adverb reads as 11 units when a lone EC ends it.
  EXPECT_EQ(DecodeCp932(Tis620(u"กริยาวิเศษณ์")).size(), 11u);
  EXPECT_EQ(rows[0].removeCount, 11);
}

TEST(Hinshi, NameTableIsAlignedWithTheAbbreviations) {
  EXPECT_EQ(std::u16string_view(hinshiAbbreviations).size(), 45u);
  EXPECT_EQ(std::u16string_view(hinshiJapaneseNames).size(), 43u);
  ExpectCases({
      {"n", u"n", u"n.", u"【名】"},
      {"pro", u"pro", u"pro.", u"【代名】"},
      {"vt", u"vt", u"vt.", u"【他動】"},
      {"vi", u"vi", u"vi.", u"【自動】"},
      {"aux", u"aux", u"aux.", u"【助動】"},
      {"adj", u"adj", u"adj.", u"【形】"},
      {"adv", u"adv", u"adv.", u"【副】"},
      {"pre", u"pre", u"pre.", u"【前】"},
      {"con", u"con", u"con.", u"【接】"},
      {"interj", u"interj", u"interj.", u"【間投】"},
      {"pref", u"pref", u"pref.", u"【接頭】"},
  });
}

TEST(Hinshi, WorkedExamples) {
  ExpectCases({
      {"bytes", FieldOf(Bytes({0xB9, 0xD2, 0xC1, 0x2C, 0x20, 0xCA, 0xA1, 0xC3, 0xC3, 0xC1, 0xA1, 0xC3, 0xD4, 0xC2, 0xD2})),
       u"n., vt.", u"【名】【他動】"},
      {"adverb noun", FieldOf(u"กริยาวิเศษณ์ นาม"), u"adv., n.", u"【副】【名】"},
      {"interjection", FieldOf(u"อุทาน"), u"interj.", u"【間投】"},
      {"intransitive", FieldOf(u"อกรรมกริยา"), u"vi.", u"【自動】"},
      {"auxiliary", FieldOf(u"auxiliary Verb"), u"aux.", u"【助動】"},
      {"prefix", FieldOf(u"prefix"), u"pref.", u"【接頭】"},
      {"long forms", FieldOf(u"pron., prep."), u"pro., pre.", u"【代名】【前】"},
      {"conj", u"conj", u"con.", u"【接】"},
      {"spaces", FieldOf(u"adv. n. vt."), u"adv., n., vt.", u"【副】【名】【他動】"},
      {"comma tokens", FieldOf(u"vt, vi"), u"vt., vi.", u"【他動】【自動】"},
      {"full width", u"ａｄｊ．", u"adj.", u"【形】"},
      {"no space after comma", u"n.,vt.", u"n.", u"【名】"},
      {"niece", FieldOf(u"หลานสาว"), u"", u""},
      {"limit", FieldOf(u"limit"), u"", u""},
      {"upper case", u"N.", u"", u""},
      {"upper case adj", u"Adj.", u"", u""},
  });
}

TEST(Hinshi, AdverbWithItsLoneLeadByte) {
  ExpectCases({
      // EC the last byte of all: one unit by itself.
      {"end of bytes", DecodeCp932(Tis620(u"กริยาวิเศษณ์")), u"adv.", u"【副】"},
      // EC before the space fill, a comma, or NUL fill.
      {"space fill", FieldOf(u"กริยาวิเศษณ์"), u"adv.", u"【副】"},
      {"comma", FieldOf(u"กริยาวิเศษณ์, นาม"), u"adv., n.", u"【副】【名】"},
      {"nul fill", FieldOf(Tis620(u"กริยาวิเศษณ์"), 0x00), u"adv.", u"【副】"},
      // EC pairs with the trail byte after it, so the 11 units take that
      // byte along: the noun loses its first letter and drops out.
      {"trail byte", FieldOf(u"กริยาวิเศษณ์นาม"), u"adv.", u"【副】"},
      {"ascii trail byte", FieldOf(u"กริยาวิเศษณ์xn"), u"adv., n.", u"【副】【名】"},
      // Fewer than 11 units left: the rest goes.
      {"cut short", DecodeCp932(Tis620(u"กริยาวิเศ")), u"adv.", u"【副】"},
  });
}

TEST(Hinshi, EdgeCases) {
  ExpectCases({
      {"empty", u"", u"", u""},
      {"only spaces", u"   ", u"", u""},
      {"twice, two passes", FieldOf(u"นาม นาม"), u"n., n.", u"【名】【名】"},
      {"a removal joins a row's text", FieldOf(u"liหลานสาวmit n"), u"n.", u"【名】"},
      {"ascii row twice", u"prefix prefix", u"pref., pref.", u"【接頭】【接頭】"},
      {"full-width prefix is no row", u"ｐｒｅｆｉｘ", u"", u""},
      {"tab dropped", u"n.\tvt.", u"n., vt.", u"【名】【他動】"},
      {"double dot", u"n..", u"n.", u"【名】"},
      {"leading dot", u". n", u"n.", u"【名】"},
      {"one letter too short", u"v.", u"", u""},
      {"repeat kept", u"n. n.", u"n., n.", u"【名】【名】"},
      {"order kept", u"vi vt n", u"vi., vt., n.", u"【自動】【他動】【名】"},
      {"question marks dropped", u"?n?.", u"n.", u"【名】"},
      {"ideographic space", u"n.\u3000vt.", u"n., vt.", u"【名】【他動】"},
      {"unrecognised Thai stays out", FieldOf(u"ภาษา นาม"), u"n.", u"【名】"},
      {"kanji dropped", u"名詞 n", u"n.", u"【名】"},
      {"long list", u"n n n n n n n n n n n n n n n n n n n n n n n n n",
       u"n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n., n.",
       u"【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】"
       u"【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】【名】"},
  });
}

// ParseHinshi narrows only what can come out as ASCII; that holds while no
// other character narrows to ASCII.
TEST(Hinshi, NarrowingGivesAsciiOnlyForTheFullWidthBlockAndIdeographicSpace) {
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    const Text narrow = NarrowWidth(Text(1, static_cast<char16_t>(c)));
    const bool ascii = std::any_of(narrow.begin(), narrow.end(), [](char16_t u) { return u < 0x80; });
    if ((c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000) {
      EXPECT_TRUE(ascii) << std::hex << int(c);
    } else {
      EXPECT_FALSE(ascii) << std::hex << int(c);
    }
  }
}

TEST(HinshiToJapanese, ListsNotFromTheParser) {
  struct ListCase {
    Text list, expected;
  } cases[] = {
      {u"", u""},
      {u"xyz.", u""},
      {u"xyz., n.", u"【名】"},
      {u"n.,vt.", u"【名】【他動】"},
      // A list without its final "." still names its last abbreviation.
      {u"n., vt", u"【名】【他動】"},
      {u"...", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.list));
    EXPECT_EQ(ToUtf8(HinshiToJapanese(c.list)), ToUtf8(c.expected));
  }
}

}  // namespace
}  // namespace ranvelt
