#include "text/hinshi.h"

#include <algorithm>
#include <cstdint>


namespace ranvelt {
namespace {

constexpr TextView kAbbreviations = u" n pro vt vi aux adj adv pre con interj pref ";
constexpr TextView kJapaneseNames = u" 名 代名  他動 自動 助動  形   副   前   接   間投     接頭 ";
static_assert(kAbbreviations.size() == 45);
static_assert(kJapaneseNames.size() == 43);

// The eleven abbreviations with the position of their leading space.
struct Abbreviation {
  TextView word;
  std::size_t position;
};
constexpr std::size_t kAbbreviationCount = 11;

constexpr std::array<Abbreviation, kAbbreviationCount> SplitAbbreviations() {
  std::array<Abbreviation, kAbbreviationCount> out{};
  std::size_t count = 0;
  for (std::size_t p = 0; p + 1 < kAbbreviations.size(); p = kAbbreviations.find(u' ', p + 1)) {
    const std::size_t end = kAbbreviations.find(u' ', p + 1);
    out[count++] = {kAbbreviations.substr(p + 1, end - p - 1), p};
  }
  return out;
}
constexpr auto kAbbreviationList = SplitAbbreviations();
static_assert(std::all_of(kAbbreviationList.begin(), kAbbreviationList.end(),
                          [](const Abbreviation& a) { return !a.word.empty(); }));

// Position of the leading space of word, one of the eleven, in
// kAbbreviations; npos for any other word without spaces.
std::size_t MatchAbbreviation(TextView word) {
  for (const Abbreviation& a : kAbbreviationList) {
    if (a.word.size() == word.size() && a.word[0] == word[0] && a.word == word) return a.position;
  }
  return TextView::npos;
}

// Position of " word " in kAbbreviations (its leading space), or npos. A word
// without spaces can only stand between two neighbouring spaces, so it is
// one of the eleven or nowhere; the table has no two spaces in a row, so the
// empty word is nowhere either.
std::size_t FindAbbreviation(TextView word) {
  if (word.empty()) return TextView::npos;
  if (word.find(u' ') == TextView::npos) return MatchAbbreviation(word);
  char16_t needle[kAbbreviations.size()];
  if (word.size() + 2 > kAbbreviations.size()) return TextView::npos;
  needle[0] = u' ';
  std::copy(word.begin(), word.end(), needle + 1);
  needle[word.size() + 1] = u' ';
  return kAbbreviations.find(TextView(needle, word.size() + 2));
}

// Which rows can match: a row needs its first unit in the text. One look over
// the text rules most rows out (an English field holds no half-width
// katakana, a Thai one few ASCII letters). Units are only ever added, so what
// a replacement brings in is added and what it removes may stay.
class FirstUnits {
 public:
  explicit FirstUnits(TextView text) { Add(text); }
  void Add(TextView text) {
    std::uint64_t low = low_, high = high_;
    bool kana = halfWidthKana_;
    for (const char16_t c : text) {
      if (c < 0x40) {
        low |= std::uint64_t{1} << c;
      } else if (c < 0x80) {
        high |= std::uint64_t{1} << (c - 0x40);
      } else {
        kana |= IsHalfWidthKana(c);
      }
    }
    low_ = low;
    high_ = high;
    halfWidthKana_ = kana;
  }
  bool MayHold(TextView search) const {
    if (search.empty()) return true;
    const char16_t c = search[0];
    if (c < 0x40) return (low_ >> c) & 1;
    if (c < 0x80) return (high_ >> (c - 0x40)) & 1;
    return !IsHalfWidthKana(c) || halfWidthKana_;
  }

 private:
  static constexpr bool IsHalfWidthKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }
  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
  bool halfWidthKana_ = false;
};

// Collects a short result on the stack; only a long one goes to the heap.
class ShortText {
 public:
  void Append(TextView s) {
    if (!spilled_ && size_ + s.size() <= kInline) {
      std::copy(s.begin(), s.end(), inline_ + size_);
      size_ += s.size();
      return;
    }
    if (!spilled_) {
      spill_.assign(inline_, size_);
      spilled_ = true;
    }
    spill_.append(s);
  }
  TextView View() const { return spilled_ ? TextView(spill_) : TextView(inline_, size_); }

 private:
  static constexpr std::size_t kInline = 64;
  char16_t inline_[kInline];
  std::size_t size_ = 0;
  bool spilled_ = false;
  Text spill_;
};

}  // namespace

const char16_t* const hinshiAbbreviations = kAbbreviations.data();
const char16_t* const hinshiJapaneseNames = kJapaneseNames.data();

const std::array<HinshiReplacement, 9>& hinshiReplacements() {
  static const std::array<HinshiReplacement, 9> rows = {{
      // A1 C3 D4 C2 D2 C7 D4, the start of the adverb's 12 letters. Its last
      // five bytes read as 4 units (E0 C8 is one pair; a lone EC is one, or
      // pairs with a trail byte after it), so 11 units remove the word.
      {u"｡ﾃﾔﾂﾒﾇﾔ", 11, u"adv."},
      {u"ｹﾒﾁ", 3, u"n."},              // B9 D2 C1, noun
      {u"ﾊ｡ﾃﾃﾁ｡ﾃﾔﾂﾒ", 10, u"vt."},     // CA A1 C3 C3 C1 A1 C3 D4 C2 D2
      {u"ﾍ｡ﾃﾃﾁ｡ﾃﾔﾂﾒ", 10, u"vi."},     // CD A1 C3 C3 C1 A1 C3 D4 C2 D2
      {u"ﾍﾘｷﾒｹ", 5, u"interj."},       // CD D8 B7 D2 B9
      {u"auxiliary Verb", 5, u"aux."},  // leaves "aux.iary Verb"; the rest drops out as tokens
      {u"prefix", 6, u"pref."},
      {u"ﾋﾅﾒｹﾊﾒﾇ", 7, u""},             // CB C5 D2 B9 CA D2 C7, a word typed here by mistake
      {u"limit", 5, u""},
  }};
  return rows;
}

Text ParseHinshi(Text field) {
  Text& text = field;

  // Each row replaces its first occurrence per pass; passes repeat until one
  // changes nothing. They end: every replacement removes non-ASCII units,
  // which none brings in, or shortens the text.
  const auto& rows = hinshiReplacements();
  bool replaced = true;
  while (replaced) {
    replaced = false;
    FirstUnits units(text);
    for (const HinshiReplacement& row : rows) {
      if (!units.MayHold(row.searchText)) continue;
      const std::size_t p = text.find(row.searchText);
      if (p == Text::npos) continue;
      text.replace(p, static_cast<std::size_t>(row.removeCount), row.replacement);
      units.Add(row.replacement);
      replaced = true;
    }
  }

  // Narrow, keep printable ASCII but "?", trim and cut into tokens at spaces
  // and "." in one pass. Of the narrow forms only those of the full-width
  // ASCII block and the ideographic space are ASCII; every other one would be
  // dropped here, so those two rules are all of the narrowing that shows.
  // Trimming and the closing "." only make sure that the last run of
  // letters is a token too, and empty tokens add nothing: the tokens are the
  // runs of units between separators.
  ShortText result;
  auto take = [&result](TextView token) {
    if (token.empty()) return;
    if (MatchAbbreviation(token) == TextView::npos) {
      token.remove_suffix(1);  // "conj", "prep", "vt,"
      if (MatchAbbreviation(token) == TextView::npos) return;
    }
    result.Append(u", ");
    result.Append(token);
    result.Append(u".");
  };
  const std::size_t n = text.size();
  std::size_t w = 0;
  std::size_t tokenStart = 0;
  for (std::size_t r = 0; r < n; ++r) {
    char16_t c = text[r];
    if (c >= 0xFF01 && c <= 0xFF5E) {
      c = static_cast<char16_t>(c - 0xFEE0);
    } else if (c == u'\u3000') {
      c = u' ';
    }
    if (c < 0x20 || c > 0x7F || c == u'?') continue;
    if (c == u' ' || c == u'.') {
      take(TextView(text.data() + tokenStart, w - tokenStart));
      tokenStart = w;
    } else {
      text[w++] = c;
    }
  }
  take(TextView(text.data() + tokenStart, w - tokenStart));

  // Without the ", " before the first abbreviation.
  const TextView list = result.View();
  if (list.empty()) return Text();
  text.assign(list.substr(2));
  return text;
}

Text HinshiToJapanese(Text list) {
  ShortText result;
  const std::size_t n = list.size();
  std::size_t i = 0;
  while (i < n) {
    // A list that lost its last "." still ends its last abbreviation.
    const std::size_t dot = std::min(list.find(u'.', i), n);
    const TextView abbreviation(list.data() + i, dot - i);
    const std::size_t p = FindAbbreviation(abbreviation);
    if (p != TextView::npos) {
      const std::size_t start = p + 1;
      const std::size_t stop = std::min(kJapaneseNames.find(u' ', start), kJapaneseNames.size());
      result.Append(u"【");
      result.Append(kJapaneseNames.substr(start, stop - start));
      result.Append(u"】");
    }
    i = std::min(dot + 2, n);
    while (i < n && list[i] == u' ') ++i;
  }
  list.assign(result.View());
  return list;
}

}  // namespace ranvelt
