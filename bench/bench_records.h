// Made-up dictionary records that look like the real data: Thai words from a
// syllable model in TIS-620, Japanese translations of one to three headwords
// mixing kanji and kana, English with some commas, and parts of speech in
// every form the parser knows. Deterministic from a seed on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932.h"
#include "platform/types.h"

namespace ranvelt::bench {

// splitmix64: small, fast and the same sequence everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 ... n - 1
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

struct RawRecord {
  std::vector<std::uint8_t> thai;      // TIS-620
  std::vector<std::uint8_t> japanese;  // code page 932
  std::vector<std::uint8_t> english;
  std::vector<std::uint8_t> hinshi;
};

class RecordGenerator {
 public:
  explicit RecordGenerator(std::uint64_t seed) : random_(seed) {}

  RawRecord Next() {
    RawRecord r;
    r.thai = ThaiWord();
    r.japanese = Japanese();
    r.english = English();
    r.hinshi = Hinshi();
    return r;
  }

  // A Thai word of 2 to 12 letters.
  std::vector<std::uint8_t> ThaiWord() {
    for (;;) {
      std::vector<std::uint8_t> word;
      const std::size_t syllables = 1 + random_.Below(4);
      for (std::size_t i = 0; i < syllables; ++i) AppendSyllable(word);
      if (word.size() >= 2 && word.size() <= 12) return word;
    }
  }

  // One to three headwords separated by a full-width or an ASCII comma,
  // within the 53 bytes of the field.
  std::vector<std::uint8_t> Japanese() {
    const std::size_t count = 1 + random_.Below(random_.Chance(30) ? 3 : 2);
    Text text;
    for (std::size_t i = 0; i < count; ++i) {
      Text candidate = text;
      if (i > 0) {
        candidate += random_.Chance(60) ? u"，" : u",";
        if (random_.Chance(10)) candidate += u' ';
      }
      candidate += Headword();
      if (EncodeCp932(candidate).size() > 53) break;
      text = std::move(candidate);
    }
    const std::string bytes = EncodeCp932(text);
    return {bytes.begin(), bytes.end()};
  }

  // A kanji word with okurigana, a katakana loan word, a kana word, or two
  // kanji words joined by の.
  Text Headword() {
    switch (random_.Below(5)) {
      case 0:
        return Kanji(1 + random_.Below(2)) + Text(random_.Pick(kOkurigana));
      case 1:
        return Text(random_.Pick(kKatakanaWords));
      case 2:
        return Text(random_.Pick(kKanaWords));
      case 3:
        return Kanji(1 + random_.Below(2)) + u"の" + Kanji(1 + random_.Below(2));
      default:
        return Kanji(2 + random_.Below(2));
    }
  }

  // One to three words, sometimes joined by commas, within 44 bytes.
  std::vector<std::uint8_t> English() {
    std::string text;
    const std::size_t count = 1 + random_.Below(3);
    for (std::size_t i = 0; i < count; ++i) {
      std::string candidate = text;
      if (i > 0) candidate += random_.Chance(40) ? (random_.Chance(70) ? ", " : ",") : " ";
      if (i == 0 && random_.Chance(20)) candidate += "to ";
      candidate += random_.Pick(kEnglishWords);
      if (candidate.size() > 44) break;
      text = std::move(candidate);
    }
    return {text.begin(), text.end()};
  }

  std::vector<std::uint8_t> Hinshi() {
    const std::string_view form = random_.Pick(kHinshiForms);
    return {form.begin(), form.end()};
  }

 private:
  // TIS-620 bytes of the letters the model uses.
  static constexpr std::array<std::uint8_t, 26> kInitials{0xA1, 0xA2, 0xA4, 0xA7, 0xA8, 0xAA, 0xAB, 0xB4, 0xB5,
                                                          0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBE, 0xBF, 0xC1,
                                                          0xC2, 0xC3, 0xC5, 0xC7, 0xCA, 0xCB, 0xCD, 0xAE};
  static constexpr std::array<std::uint8_t, 8> kFinals{0xA1, 0xA7, 0xB4, 0xB9, 0xBA, 0xC1, 0xC2, 0xC7};
  static constexpr std::array<std::uint8_t, 4> kTones{0xE8, 0xE9, 0xEA, 0xEB};
  static constexpr std::array<std::uint8_t, 3> kLeadingVowels{0xE0, 0xE1, 0xE2};  // เ แ โ
  static constexpr std::array<std::uint8_t, 6> kMarkVowels{0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9};  // ิ ี ึ ื ุ ู

  void AppendSyllable(std::vector<std::uint8_t>& w) {
    const std::uint8_t c = random_.Pick(kInitials);
    const bool tone = random_.Chance(30);
    switch (random_.Below(7)) {
      case 0:  // C า (final)
        w.push_back(c);
        if (tone) w.push_back(random_.Pick(kTones));
        w.push_back(0xD2);
        if (random_.Chance(50)) w.push_back(random_.Pick(kFinals));
        break;
      case 1:  // C ั final
        w.push_back(c);
        w.push_back(0xD1);
        if (tone) w.push_back(random_.Pick(kTones));
        w.push_back(random_.Pick(kFinals));
        break;
      case 2:  // C with a vowel above or below (final)
        w.push_back(c);
        w.push_back(random_.Pick(kMarkVowels));
        if (tone) w.push_back(random_.Pick(kTones));
        if (random_.Chance(50)) w.push_back(random_.Pick(kFinals));
        break;
      case 3:  // เ แ โ C (final)
        w.push_back(random_.Pick(kLeadingVowels));
        w.push_back(c);
        if (tone) w.push_back(random_.Pick(kTones));
        if (random_.Chance(60)) w.push_back(random_.Pick(kFinals));
        break;
      case 4:  // ใ ไ C
        w.push_back(random_.Chance(20) ? 0xE3 : 0xE4);
        w.push_back(c);
        if (tone) w.push_back(random_.Pick(kTones));
        break;
      case 5:  // C ะ, C ำ
        w.push_back(c);
        if (tone) w.push_back(random_.Pick(kTones));
        w.push_back(random_.Chance(50) ? 0xD0 : 0xD3);
        break;
      default:  // C อ final, or a closed syllable with a silent letter ์
        w.push_back(c);
        if (random_.Chance(70)) {
          w.push_back(0xCD);
          w.push_back(random_.Pick(kFinals));
        } else {
          w.push_back(random_.Pick(kFinals));
          w.push_back(0xEC);
        }
        break;
    }
  }

  Text Kanji(std::size_t n) {
    Text t;
    for (std::size_t i = 0; i < n; ++i) t.push_back(random_.Pick(kKanji));
    return t;
  }

  // Common kanji, with the five whose code page 932 trail byte is 0x5C.
  static constexpr std::array<char16_t, 40> kKanji{
      u'表', u'能', u'十', u'予', u'日', u'本', u'語', u'学', u'生', u'水', u'火', u'山', u'川', u'人',
      u'大', u'小', u'手', u'目', u'口', u'心', u'国', u'家', u'車', u'道', u'雨', u'花', u'食', u'飲',
      u'見', u'行', u'来', u'話', u'書', u'読', u'会', u'社', u'時', u'間', u'気', u'物'};
  static constexpr std::array<std::u16string_view, 8> kOkurigana{u"する", u"い", u"な", u"る",
                                                                 u"く",   u"める", u"す", u""};
  static constexpr std::array<std::u16string_view, 12> kKatakanaWords{
      u"ソファー", u"テーブル", u"コンピューター", u"ソース", u"ノート", u"バス",
      u"タクシー", u"コーヒー", u"ホテル",         u"テレビ", u"ラジオ", u"シャツ"};
  static constexpr std::array<std::u16string_view, 10> kKanaWords{
      u"たべる", u"のむ", u"あるく", u"きれい", u"やさしい", u"おおきい", u"ちいさい", u"ねこ", u"いぬ", u"さかな"};
  static constexpr std::array<std::string_view, 32> kEnglishWords{
      "water", "fire", "mountain", "river", "person", "big", "small", "hand", "eye", "mouth", "heart",
      "country", "house", "car", "road", "rain", "flower", "eat", "drink", "see", "go", "come", "speak",
      "write", "read", "meet", "company", "time", "air", "thing", "beautiful", "kind"};

  // The part-of-speech forms of the real data: abbreviations, Thai words in
  // TIS-620, English words, full-width forms, lists, and empty fields.
  static constexpr std::array<std::string_view, 24> kHinshiForms{
      "n.",
      "n.",
      "n.",
      "vt.",
      "vi.",
      "adj.",
      "adv.",
      "n., vt.",
      "vt, vi",
      "pron., prep.",
      "conj.",
      "interj.",
      "\xB9\xD2\xC1",                                          // นาม
      "\xB9\xD2\xC1",
      "\xCA\xA1\xC3\xC3\xC1\xA1\xC3\xD4\xC2\xD2",              // สกรรมกริยา
      "\xCD\xA1\xC3\xC3\xC1\xA1\xC3\xD4\xC2\xD2",              // อกรรมกริยา
      "\xA1\xC3\xD4\xC2\xD2\xC7\xD4\xE0\xC8\xC9\xB3\xEC",      // กริยาวิเศษณ์
      "\xCD\xD8\xB7\xD2\xB9",                                  // อุทาน
      "\xB9\xD2\xC1, \xCA\xA1\xC3\xC3\xC1\xA1\xC3\xD4\xC2\xD2",  // นาม, สกรรมกริยา
      "prefix",
      "auxiliary Verb",
      "\x82\x81\x82\x84\x82\x8A\x81\x44",  // ａｄｊ．
      "",
      "",
  };

  Random random_;
};

}  // namespace ranvelt::bench
