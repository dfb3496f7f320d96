// The entries made straight from the record's bytes against their plain
// twin, the layouts: record by record, every format, encoding, option set
// and direction, on generated fields of the common shape and of every
// other; a record the fast form leaves alone goes to the layouts whole.
#include "engine/fast_entries.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/bytes_file.h"
#include "engine/layouts.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

using F = OutputFormat;
using E = OutputEncoding;

// Mostly what the common shape holds (Thai letters, ASCII, kana and kanji,
// commas that widen), now and then what it does not: controls and line
// breaks, quotes and backslashes, the ideographic space, lone lead bytes,
// full-width letters, bytes that no code of the code page starts with.
DictionaryDatabase Generated(int count, unsigned seed) {
  using Pieces = std::vector<std::vector<std::uint8_t>>;
  const Pieces ascii = {{'a'}, {'Z'}, {' '}, {','}, {'.'}, {'-'}, {'('}};
  const Pieces thai = {{0xA1}, {0xB9}, {0xE0}, {0xD2}, {0x80}, {0x9F}, {0xFB}};
  const Pieces japanese = {{0x82, 0xA0}, {0x93, 0xFA}, {0x83, 0x4B}, {0xB6}, {0xDF}, {0xA0},
                           {0xFD},       {0x81, 0x43}, {0x88, 0x9F}, {0xEE, 0xEF}, {0x80}};
  const Pieces rare = {{0x00}, {0x0D, 0x0A}, {0x0D}, {0x09}, {0x0A}, {'"'}, {'\''}, {'\\'}, {0x81, 0x40},
                       {0x81}, {0x82, 0x81}, {0x85, 0x40}, {0xFC, 0xFC}, {0x7F}, {0xE0}};
  const std::vector<std::u16string_view> hinshi = {u"n.", u"vt, vi", u"adj.", u"prefix", u"auxiliary Verb",
                                                   u"ｎ．", u"", u"n., v.", u"?", u"\"n\"", u"a'b"};
  std::mt19937 random(seed);
  auto field = [&](std::vector<Pieces> kinds, std::size_t width) {
    if (random() % 8 == 0) kinds.push_back(rare);
    Pieces pieces;
    for (const Pieces& kind : kinds) pieces.insert(pieces.end(), kind.begin(), kind.end());
    return RandomField(random, pieces, width);
  };
  std::vector<RecordSpec> records;
  for (int i = 0; i < count; ++i) {
    RecordSpec r = Record(u"", u"", u"", hinshi[random() % hinshi.size()]);
    r.thai = field({thai, ascii}, kThaiSize);
    r.japanese = field({japanese, ascii}, kJapaneseSize);
    r.english = field({ascii}, kEnglishSize);
    if (random() % 7 == 0) r.hinshi = field({ascii, rare}, kHinshiSize);
    r.fill = i % 3 ? 0x20 : 0x00;
    records.push_back(r);
  }
  return MakeDatabase(records);
}

// The bytes of one record's entry (or tail) through a writer into memory.
template <class Write>
std::vector<std::uint8_t> Bytes(const ConversionOptions& o, Write write, bool& written) {
  std::vector<std::uint8_t> bytes;
  BytesFile file;
  file.bytes = &bytes;
  OutputWriter w;
  w.encoding = o.encoding;
  w.format = o.format;
  w.AttachFile(&file);
  written = write(w);
  const auto length = static_cast<std::size_t>(w.nextPosition() - 1 + w.fillCount());
  w.FlushBuffer();
  bytes.resize(length);
  return bytes;
}

TEST(FastEntries, EveryRecordAsTheLayoutsWriteIt) {
  const DictionaryDatabase db = Generated(1500, 31);
  struct OptionSet {
    bool english, pos, names, namesEnabled;
  };
  const OptionSet optionSets[] = {{true, true, true, true},  {true, true, false, true}, {true, true, true, false},
                                  {false, true, true, true}, {true, false, false, false}, {false, false, false, false}};
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    for (F format : {F::PdicText, F::Csv, F::Tsv, F::Sql}) {
      for (E encoding : {E::TisShiftJis, E::Utf8, E::Utf16, E::Utf16BigEndian, E::ThaiFont}) {
        for (const OptionSet& set : optionSets) {
          ConversionOptions o;
          o.direction = direction;
          o.format = format;
          o.encoding = encoding;
          o.includeEnglish = set.english;
          o.includePartOfSpeech = set.pos;
          o.partOfSpeechInJapanese = set.names;
          o.japanesePartOfSpeechEnabled = set.namesEnabled;
          SCOPED_TRACE(::testing::Message() << int(direction) << " " << int(format) << " " << int(encoding) << " "
                                            << set.english << set.pos << set.names << set.namesEnabled);
          FastEntries fast(o);
          EntryLayouts layouts(o);
          ASSERT_EQ(fast.enabled(), encoding != E::ThaiFont);
          if (!fast.enabled()) continue;
          const bool thaiJapanese = direction == DicType::ThaiToJapanese;
          int taken = 0;
          for (std::int32_t k = 0; k < db.size(); ++k) {
            const DictionaryRecord record = db.record(k);
            bool written = false;
            const auto made = Bytes(o, [&](OutputWriter& w) {
              return thaiJapanese ? fast.WriteThaiJapaneseEntry(w, record) : fast.WriteJapaneseThaiTail(w, record);
            }, written);
            if (!written) {
              EXPECT_TRUE(made.empty()) << k;
              continue;
            }
            ++taken;
            bool unused = false;
            const auto plain = Bytes(o, [&](OutputWriter& w) {
              if (thaiJapanese) {
                layouts.WriteThaiJapaneseEntry(w, record);
              } else {
                layouts.WriteJapaneseThaiTail(w, record);
              }
              return true;
            }, unused);
            ASSERT_EQ(ToHex(made), ToHex(plain)) << "record " << k;
          }
          // Most records have the common shape; the rest are left alone.
          EXPECT_GT(taken, db.size() / 8);
          EXPECT_LT(taken, db.size());
        }
      }
    }
  }
}

// The standard SQL dialects have no fast form: their literals are made by
// the layouts alone.
TEST(FastEntries, StandardSqlGoesToTheLayouts) {
  for (SqlDialect dialect : {SqlDialect::PostgreSql, SqlDialect::Sqlite}) {
    ConversionOptions o;
    o.format = F::Sql;
    o.encoding = E::Utf8;
    o.sqlDialect = dialect;
    EXPECT_FALSE(FastEntries(o).enabled());
  }
}

}  // namespace
}  // namespace ranvelt::testing
