/*
 * Checks the functions that clean up text in two ways: hand-written tables of input and expected
 * output, and a comparison with slow, plain versions on random texts. The tables run through
 * ExpectAll, which calls a by-value function on each input. The random test takes each text
 * through three forms, the plain one in namespace obvious, the by-value one and the in-place one,
 * and wants the same result from all. NarrowWidth has tables and a loop over a whole block but
 * takes no part in the random comparison.
 */
#include "text/normalize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace ranvelt {
namespace {

struct Case {
  Text input;
  Text expected;
};

// Compared as UTF-8 so that a failure prints readable text.
void ExpectAll(Text (*function)(Text), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // Names the input in the failure message, since one EXPECT_EQ serves all rows of a table.
    SCOPED_TRACE("input: " + ToUtf8(c.input));
    EXPECT_EQ(ToUtf8(function(c.input)), ToUtf8(c.expected));
  }
}

TEST(TrimField, RemovesNulSpaceAndIdeographicSpaceAtBothEnds) {
  // Inputs holding a NUL are built with an explicit length, as a plain literal would end at the
  // first NUL. Tabs, line breaks and the no-break space are not fill and stay, and fill between
  // other characters stays too.
  ExpectAll(TrimField, {
      {Text(u"\u3000 abc\0 ", 7), u"abc"},
      {Text(u"\0\0", 2), u""},
      {u"", u""},
      {u" \u3000 ", u""},
      {u"日本\u3000語", u"日本\u3000語"},
      {Text(u" a\0b ", 5), Text(u"a\0b", 3)},
      {u"abc\t", u"abc\t"},
      {u"\r\nabc\u00A0", u"\r\nabc\u00A0"},
      {u"x", u"x"},
  });
}

TEST(RemoveLineBreaks, RemovesPairsAgainFromTheStart) {
  // Removing a pair can join a new one: in "\r\r\n\n" the inner pair goes first, the outer "\r"
  // and "\n" then meet and go as well.
  ExpectAll(RemoveLineBreaks, {
      {u"\r\n", u"\r\n"},  // shorter than 3: untouched
      {u"a\r\n", u"a"},
      {u"\r\na", u"a"},
      {u"ab\r\ncd\r\n", u"abcd"},
      {u"\r\r\n\n", u""},
      {u"a\r\r\r\n\n\nb", u"ab"},
      {u"\n\r", u"\n\r"},
      {u"a\n\rb", u"a\n\rb"},
      {u"a\rb\nc", u"a\rb\nc"},
      {u"\r\r\n", u"\r"},
      {u"\r\n\n", u"\n"},
      {u"abc", u"abc"},
  });
}

TEST(SpaceAfterCommas, StepsThreeAfterEveryComma) {
  // In "a,,b" the comma at 1 gets its space and the scan goes on at 4, the "b", so the second
  // comma at 3 gets none. In "a,,,b" position 4 is the third comma, which gets one.
  ExpectAll(SpaceAfterCommas, {
      {u"a,b,c", u"a, b, c"},
      {u"a, b", u"a, b"},
      {u"a,", u"a,"},
      {u",a", u", a"},
      {u"a,,b", u"a, ,b"},
      {u"a,,,b", u"a, ,, b"},
      {u"a, ,b", u"a, ,b"},  // the comma after the space is not examined
      {u"1,000,000", u"1, 000, 000"},
      {u"n., vt.", u"n., vt."},
      {u"a,\u3000b", u"a, \u3000b"},
      {u"a,\tb", u"a, \tb"},
      {u"a\uFF0Cb", u"a\uFF0Cb"},
      {u",", u","},
      {u",,", u", ,"},
      {u"", u""},
  });
}

TEST(WidenCommas, ReplacesEveryAsciiComma) {
  ExpectAll(WidenCommas, {
      {u"a,b,", u"a\uFF0Cb\uFF0C"},
      {u",,", u"\uFF0C\uFF0C"},
      {u"犬、猫", u"犬、猫"},
      {u"", u""},
  });
}

TEST(EscapeSql, OneBackslashBeforeEachSpecialCharacter) {
  // Each special character gets one backslash of its own, so a backslash followed by a quote
  // becomes four characters. The full-width look-alikes are left alone.
  ExpectAll(EscapeSql, {
      {u"'", u"\\'"},
      {u"\\", u"\\\\"},
      {u"\\'", u"\\\\\\'"},
      {u"\"word\"", u"\\\"word\\\""},
      {u"it's a \"b\\c\"", u"it\\'s a \\\"b\\\\c\\\""},
      {u"\\\\", u"\\\\\\\\"},
      {u"\uFF0C\uFF02\uFF07\uFF3C", u"\uFF0C\uFF02\uFF07\uFF3C"},
      {u"plain", u"plain"},
      {u"", u""},
  });
}

TEST(NarrowWidth, FullWidthAsciiAndIdeographicSpace) {
  ExpectAll(NarrowWidth, {
      {u"ａｄｊ．", u"adj."},
      {u"ｎ．，\u3000ｖｔ．", u"n., vt."},
      {u"\u3000", u" "},
      {u"ＡＺａｚ０９！～＼＂＇", u"AZaz09!~\\\"'"},
      {u"plain ASCII, 1-2!", u"plain ASCII, 1-2!"},
      {u"", u""},
  });
  // The whole block moves by the same distance; its neighbours stay.
  for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) {
    // The distance is 0xFEE0: 0xFF01 becomes 0x21 and 0xFF5E becomes 0x7E.
    EXPECT_EQ(NarrowWidth(Text(1, c)), Text(1, static_cast<char16_t>(c - 0xFEE0))) << int(c);
  }
  ExpectAll(NarrowWidth, {{u"\uFF00\uFF5F\uFF60", u"\uFF00\uFF5F\uFF60"}});
}

TEST(NarrowWidth, KatakanaAndJapanesePunctuation) {
  ExpectAll(NarrowWidth, {
      {u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン",
       u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ"},
      {u"ァィゥェォッャュョ", u"ｧｨｩｪｫｯｬｭｮ"},
      {u"。「」、・ー゛゜", u"｡｢｣､･ｰﾞﾟ"},
      {u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ",
       u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ"},
      {u"パピプペポ", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
      {u"ヴ", u"ｳﾞ"},
      {u"ヷヺ", u"ﾜﾞｦﾞ"},
      // Combining marks take the half-width marks as well.
      {u"カ\u3099ハ\u309A", u"ｶﾞﾊﾟ"},
      // The text grows in place; what stands before and after stays put.
      {u"ab ガ cd パン。", u"ab ｶﾞ cd ﾊﾟﾝ｡"},
      {u"ａガ", u"aｶﾞ"},
      // No half-width form: small ka and ke, wi, we, small wa, iteration marks.
      {u"ヵヶヰヱヮヽヾヸヹ", u"ヵヶヰヱヮヽヾヸヹ"},
  });
}

TEST(NarrowWidth, LeavesEverythingElse) {
  ExpectAll(NarrowWidth, {
      {u"ひらがな がぱ", u"ひらがな がぱ"},
      {u"漢字『』【】〜", u"漢字『』【】〜"},
      {u"ｶﾞｷﾞ｡ｱ", u"ｶﾞｷﾞ｡ｱ"},
      {u"\u2018\u2019\u201C\u201D", u"\u2018\u2019\u201C\u201D"},
      {u"ﾀﾒﾉﾒ莵ﾂ\uFFFD", u"ﾀﾒﾉﾒ莵ﾂ\uFFFD"},
      {u"\uFFE8\uFFE9\uFFA0", u"\uFFE8\uFFE9\uFFA0"},
  });
}

TEST(NarrowWidth, FullWidthSigns) {
  ExpectAll(NarrowWidth, {
      // Kept: their narrow forms have no code in code page 932.
      {u"￠￡￢￣￤￥￦", u"￠￡￢￣￤￥￦"},
      {u"１００￥", u"100￥"},
  });
}

// The functions as the rules word them, one step at a time, for comparing the
// fast in-place forms against.
namespace obvious {

bool IsFill(char16_t c) { return c == u'\0' || c == u' ' || c == u'\u3000'; }

Text TrimField(Text t) {
  while (!t.empty() && IsFill(t.front())) t.erase(0, 1);
  while (!t.empty() && IsFill(t.back())) t.pop_back();
  return t;
}

Text RemoveLineBreaks(Text t) {
  // The length is tested once, before the loop: a lone pair stays, while a longer text may shrink
  // to nothing.
  if (t.size() < 3) return t;
  for (std::size_t p = t.find(u"\r\n"); p != Text::npos; p = t.find(u"\r\n")) t.erase(p, 2);
  return t;
}

Text SpaceAfterCommas(Text t) {
  for (std::size_t p = 0; p < t.size();) {
    if (t[p] == u',' && p + 1 < t.size()) {
      if (t[p + 1] != u' ') t.insert(p + 1, 1, u' ');
      // Steps over the comma, the space and the character after it, unread.
      p += 3;
    } else {
      ++p;
    }
  }
  return t;
}

Text WidenCommas(Text t) {
  std::replace(t.begin(), t.end(), u',', u'\uFF0C');
  return t;
}

Text EscapeSql(Text t) {
  // The backslash must come first. Done after the quotes, it would double the backslashes just put
  // before them.
  for (const char16_t special : {u'\\', u'\'', u'"'}) {
    // After the insertion p is the new backslash and p + 1 the special character, so the search
    // goes on at p + 2 and does not find the same one again.
    for (std::size_t p = t.find(special); p != Text::npos && p < t.size(); p = t.find(special, p + 2))
      t.insert(p, 1, u'\\');
  }
  return t;
}

}  // namespace obvious

// Random texts over the characters the functions look at, short and long.
TEST(TextFunctions, InPlaceFormsMatchTheObviousOnes) {
  // Commas, "\r" and "\n" stand in twice, so that neighbouring commas and line-break pairs come up
  // more often. The length of 17 keeps the leading NUL.
  const Text alphabet = Text(u"\0 \u3000,,\r\r\n\nab\\'\"\uFF0C\uFF41\u30AB", 17);
  // A constant seed, so a failing text comes up again at the next run.
  std::mt19937 random(3);
  struct Function {
    const char* name;
    Text (*obvious)(Text);
    Text (*byValue)(Text);
    void (*inPlace)(Text&);
  } functions[] = {
      {"TrimField", obvious::TrimField, TrimField, TrimFieldIn},
      {"RemoveLineBreaks", obvious::RemoveLineBreaks, RemoveLineBreaks, RemoveLineBreaksIn},
      {"SpaceAfterCommas", obvious::SpaceAfterCommas, SpaceAfterCommas, SpaceAfterCommasIn},
      {"WidenCommas", obvious::WidenCommas, WidenCommas, WidenCommasIn},
      {"EscapeSql", obvious::EscapeSql, EscapeSql, EscapeSqlIn},
  };
  for (int i = 0; i < 3000; ++i) {
    // One text in ten has up to 199 characters, the others up to 11, the empty text included.
    Text text(random() % (i % 10 == 0 ? 200 : 12), u'a');
    for (char16_t& c : text) c = alphabet[random() % alphabet.size()];
    for (const Function& f : functions) {
      SCOPED_TRACE(std::string(f.name) + " of " + ToUtf8(text));
      const Text expected = f.obvious(text);
      Text changed = text;
      f.inPlace(changed);
      ASSERT_EQ(changed, expected);
      ASSERT_EQ(f.byValue(text), expected);
    }
  }
}

}  // namespace
}  // namespace ranvelt
