// Writes the small dictionary database that the SQL server test loads, and
// the rows that the server must give back for one conversion.
//
//   ranvelt-sql-fixture database OUT.dbf
//   ranvelt-sql-fixture expected thai-japanese|japanese-thai utf8|tis-sjis japanese|english
//
// "expected" prints one line per row of the table: HEX of Thai, Japanese,
// English and Hinshi, tab-separated, as the server shows them. The texts are
// chosen without fill, line breaks or commas in English, so the cleaned
// fields are the fields as written; only the Japanese ASCII comma changes.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932.h"
#include "platform/types.h"
#include "support/dbf_builder.h"
#include "text/normalize.h"

namespace {

using ranvelt::Text;
using ranvelt::testing::Cp932Bytes;
using ranvelt::testing::Tis620;

std::vector<std::uint8_t> Raw(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }

struct FixtureRecord {
  std::vector<std::uint8_t> thai;
  Text japanese;
  Text english;
  std::vector<std::uint8_t> hinshi;
  Text hinshiAbbreviations;  // what the part-of-speech parser makes of it
  Text hinshiJapanese;
};

// Apostrophes, double quotes and backslashes everywhere, and characters whose
// code page 932 trail byte is 0x5C (ソ 表 能 十 予), which a reader that
// splits statements by bytes takes for a backslash.
const std::vector<FixtureRecord>& Records() {
  static const std::vector<FixtureRecord> records = {
      {Tis620(u"ตาราง"), u"表,一覧表", u"table", Raw("n."), u"n.", u"【名】"},
      {Tis620(u"ซอฟต์แวร์"), u"ソフト'ウェア'", u"software's \"core\"", Tis620(u"นาม"), u"n.", u"【名】"},
      {Tis620(u"ความสามารถ"), u"能力\\技能, 十分", u"ability\\skill", Raw("vt, vi"), u"vt., vi.", u"【他動】【自動】"},
      {Tis620(u"สิบ"), u"十,\"十\"", u"ten 'x' \\\"", Raw("adj."), u"adj.", u"【形】"},
      {Tis620(u"ทำนาย"), u"予言する,予\\", u"predict 表ソ能十予\\", Raw("pron., prep."), u"pro., pre.",
       u"【代名】【前】"},
      // ไ" ) , ( ไ" x ไ" ) ; DROP ...: once ไ (a lead byte in code page 932)
      // swallows the backslash put before a quote, the quote ends the string
      // and the rest becomes a second row and a second statement.
      {Raw("\xE4\x22\x29\x2C\x28\xE4\x22\x78\xE4\x22\x29\x3B" "DROP TABLE thaidic;-- "), u"危険な\"語\"",
       u"x\"); DROP TABLE thaidic; -- x", {}, u"", u""},
      // A backslash and an apostrophe after a lead byte, a backslash after a
      // single-byte letter, a quote after a single-byte letter.
      {Raw("\xE4\x5C\xA1\x20\xA1\x5C\xA2\x20\xE4\x27\xA2\x20\xC0\x22"), u"ソ\\\"表'", u"能\"", Raw("n."), u"n.",
       u"【名】"},
  };
  return records;
}

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::vector<std::uint8_t> TrimThai(std::vector<std::uint8_t> bytes) {
  const auto fill = [](std::uint8_t b) { return b == 0x00 || b == 0x20; };
  while (!bytes.empty() && fill(bytes.back())) bytes.pop_back();
  std::size_t front = 0;
  while (front < bytes.size() && fill(bytes[front])) ++front;
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(front));
  return bytes;
}

Text Trim(Text text) {
  const auto fill = [](char16_t c) { return c == u'\0' || c == u' ' || c == u'\u3000'; };
  while (!text.empty() && fill(text.back())) text.pop_back();
  std::size_t front = 0;
  while (front < text.size() && fill(text[front])) ++front;
  return text.substr(front);
}

Text WidenCommas(Text text) {
  for (char16_t& c : text)
    if (c == u',') c = u'，';
  return text;
}

// The headwords of a Japanese field, as the inverted dictionary splits them.
std::vector<Text> Headwords(const Text& japanese) {
  std::vector<Text> out;
  const Text wide = WidenCommas(japanese) + u"，";
  std::size_t start = 0;
  for (std::size_t comma = wide.find(u'，'); comma != Text::npos; comma = wide.find(u'，', start)) {
    Text piece = Trim(wide.substr(start, comma - start));
    if (!piece.empty()) out.push_back(piece);
    start = comma + 1;
  }
  return out;
}

struct Encoding {
  bool utf8;
  std::string Thai(const std::vector<std::uint8_t>& field) const {
    const std::vector<std::uint8_t> bytes = TrimThai(field);
    if (!utf8) return std::string(bytes.begin(), bytes.end()) + '\xA0';
    Text text;
    for (std::uint8_t b : bytes) text.push_back(static_cast<char16_t>(b < 0xA0 ? b : b + 0x0D60));
    return ranvelt::ToUtf8(text);
  }
  std::string Of(const Text& text) const { return utf8 ? ranvelt::ToUtf8(text) : ranvelt::EncodeCp932(text); }
};

int Usage() {
  std::cerr << "usage: ranvelt-sql-fixture database OUT.dbf\n"
               "       ranvelt-sql-fixture expected thai-japanese|japanese-thai utf8|tis-sjis japanese|english\n";
  return 2;
}

int WriteDatabase(const char* path) {
  std::vector<ranvelt::testing::RecordSpec> specs;
  for (const FixtureRecord& r : Records())
    specs.push_back({r.thai, Cp932Bytes(r.japanese), Cp932Bytes(r.english), r.hinshi});
  ranvelt::testing::WriteBytes(path, ranvelt::testing::BuildDbf(specs));
  return 0;
}

int PrintExpected(std::string_view direction, std::string_view encoding, std::string_view partOfSpeech) {
  const bool thaiToJapanese = direction == "thai-japanese";
  if (!thaiToJapanese && direction != "japanese-thai") return Usage();
  if (encoding != "utf8" && encoding != "tis-sjis") return Usage();
  if (partOfSpeech != "japanese" && partOfSpeech != "english") return Usage();
  const Encoding enc{encoding == "utf8"};
  // The Japanese names are not offered for TIS/Shift-JIS output of the
  // inverted dictionary; the abbreviations are written instead.
  const bool japaneseNames = partOfSpeech == "japanese" && (thaiToJapanese || enc.utf8);

  for (const FixtureRecord& r : Records()) {
    const std::string thai = enc.Thai(r.thai);
    const std::string english = enc.Of(ranvelt::NarrowWidth(r.english));
    const std::string hinshi = enc.Of(japaneseNames ? r.hinshiJapanese : r.hinshiAbbreviations);
    const std::vector<Text> japanese = thaiToJapanese ? std::vector<Text>{WidenCommas(r.japanese)} : Headwords(r.japanese);
    for (const Text& j : japanese)
      std::cout << Hex(thai) << '\t' << Hex(enc.Of(j)) << '\t' << Hex(english) << '\t' << Hex(hinshi) << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "database" && argc == 3) return WriteDatabase(argv[2]);
    if (command == "expected" && argc == 5) return PrintExpected(argv[2], argv[3], argv[4]);
    return Usage();
  } catch (const std::exception& e) {
    std::cerr << "ranvelt-sql-fixture: " << e.what() << '\n';
    return 1;
  }
}
