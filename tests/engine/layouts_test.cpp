// The bytes of whole output files of both directions, every format and the
// encodings, from a two-record database made here. The expectations are
// written out byte by byte, piece by piece of each layout.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "engine/conversion_run.h"
#include "engine/layouts.h"
#include "text/cp932.h"
#include "text/normalize.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

using namespace std::literals;

using F = OutputFormat;
using E = OutputEncoding;
constexpr DicType kT2J = DicType::ThaiToJapanese;
constexpr DicType kJ2T = DicType::JapaneseToThai;

// Record 0: an ASCII comma in the Japanese field (two headwords), an English
// text with a comma, one abbreviation. Record 1 is marked deleted and carries
// an apostrophe, a double quote and a backslash, and two abbreviations.
DictionaryDatabase PairDatabase() {
  RecordSpec dog = Record(u"หมา", u"犬,いぬ", u"dog,hound", u"n.");
  RecordSpec cat = Record(u"แมว", u"ねこ'", u"cat's \"\\\"", u"vt, vi");
  cat.deletionFlag = '*';
  return MakeDatabase({dog, cat});
}

std::vector<std::uint8_t> Convert(const DictionaryDatabase& db, const ConversionOptions& options,
                                  RecordingObserver& ui) {
  ScratchDir dir;
  const auto out = dir / "out.txt";
  ConversionRun run(ui);
  EXPECT_EQ(run.RunConversion(db, options, u"THAIDIC.dbf", PathText(out)), ConversionRun::Outcome::Completed);
  return ReadBytes(out);
}

std::vector<std::uint8_t> Convert(const DictionaryDatabase& db, const ConversionOptions& options) {
  RecordingObserver ui;
  return Convert(db, options, ui);
}

std::vector<std::uint8_t> Utf8Bytes(std::u8string_view text) { return {text.begin(), text.end()}; }

struct LayoutCase {
  const char* name;
  DicType direction;
  OutputFormat format;
  OutputEncoding encoding;
  bool writeBom, includeEnglish, includePartOfSpeech, partOfSpeechInJapanese, japanesePartOfSpeechEnabled;
  const char* expected;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Thai-to-Japanese cases have chkJapPOS ticked but disabled: the names are
// written all the same. Japanese-to-Thai cases have it enabled except for
// TIS/Shift-JIS, where the abbreviations are written in its place.
const LayoutCase kLayoutCases[] = {
    {"ThaiToJapanese_PdicText_TisShiftJis", kT2J, F::PdicText, E::TisShiftJis, true, true, true, true, false,
     "CB C1 D2 A0 0D 0A "
     "81 79 96 BC 81 7A 8C A2 81 43 82 A2 82 CA 20 81 71 89 70 8C EA 81 72 64 6F 67 2C 20 68 6F 75 6E "
     "64 0D 0A "
     "E1 C1 C7 A0 0D 0A "
     "81 79 91 BC 93 AE 81 7A 81 79 8E A9 93 AE 81 7A 82 CB 82 B1 27 20 81 71 89 70 8C EA 81 72 63 61 "
     "74 27 73 20 22 5C 22 0D 0A"},
    {"ThaiToJapanese_PdicText_Utf8", kT2J, F::PdicText, E::Utf8, true, true, true, true, false,
     "EF BB BF E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A "
     "E3 80 90 E5 90 8D E3 80 91 E7 8A AC EF BC 8C E3 81 84 E3 81 AC 20 E3 80 88 E8 8B B1 E8 AA 9E E3 "
     "80 89 64 6F 67 2C 20 68 6F 75 6E 64 0D 0A "
     "E0 B9 81 E0 B8 A1 E0 B8 A7 0D 0A "
     "E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 E3 81 AD E3 81 93 27 20 "
     "E3 80 88 E8 8B B1 E8 AA 9E E3 80 89 63 61 74 27 73 20 22 5C 22 0D 0A"},
    {"ThaiToJapanese_PdicText_Utf16BigEndian", kT2J, F::PdicText, E::Utf16BigEndian, true, true, true, true, false,
     "FE FF 0E 2B 0E 21 0E 32 00 0D 00 0A "
     "30 10 54 0D 30 11 72 AC FF 0C 30 44 30 6C 00 20 30 08 82 F1 8A 9E 30 09 00 64 00 6F 00 67 00 2C "
     "00 20 00 68 00 6F 00 75 00 6E 00 64 00 0D 00 0A "
     "0E 41 0E 21 0E 27 00 0D 00 0A "
     "30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 30 6D 30 53 00 27 00 20 30 08 82 F1 8A 9E 30 09 "
     "00 63 00 61 00 74 00 27 00 73 00 20 00 22 00 5C 00 22 00 0D 00 0A"},
    {"ThaiToJapanese_Csv_TisShiftJis", kT2J, F::Csv, E::TisShiftJis, true, true, true, true, false,
     "CB C1 D2 A0 2C 8C A2 81 43 82 A2 82 CA 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 81 79 96 BC 81 "
     "7A 0D 0A "
     "E1 C1 C7 A0 2C 82 CB 82 B1 27 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C 81 79 91 BC 93 AE 81 "
     "7A 81 79 8E A9 93 AE 81 7A 0D 0A"},
    {"ThaiToJapanese_Csv_Utf8", kT2J, F::Csv, E::Utf8, true, true, true, true, false,
     "EF BB BF E0 B8 AB E0 B8 A1 E0 B8 B2 2C E7 8A AC EF BC 8C E3 81 84 E3 81 AC 2C 22 64 6F 67 2C 20 "
     "68 6F 75 6E 64 22 2C E3 80 90 E5 90 8D E3 80 91 0D 0A "
     "E0 B9 81 E0 B8 A1 E0 B8 A7 2C E3 81 AD E3 81 93 27 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C "
     "E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 0D 0A"},
    {"ThaiToJapanese_Csv_Utf16BigEndian", kT2J, F::Csv, E::Utf16BigEndian, true, true, true, true, false,
     "FE FF 0E 2B 0E 21 0E 32 00 2C 72 AC FF 0C 30 44 30 6C 00 2C 00 22 00 64 00 6F 00 67 00 2C 00 20 "
     "00 68 00 6F 00 75 00 6E 00 64 00 22 00 2C 30 10 54 0D 30 11 00 0D 00 0A "
     "0E 41 0E 21 0E 27 00 2C 30 6D 30 53 00 27 00 2C 00 22 00 63 00 61 00 74 00 27 00 73 00 20 00 22 "
     "00 22 00 5C 00 22 00 22 00 22 00 2C 30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 00 0D 00 0A"},
    {"ThaiToJapanese_Tsv_TisShiftJis", kT2J, F::Tsv, E::TisShiftJis, true, true, true, true, false,
     "CB C1 D2 A0 09 8C A2 81 43 82 A2 82 CA 09 64 6F 67 2C 20 68 6F 75 6E 64 09 81 79 96 BC 81 7A 0D "
     "0A "
     "E1 C1 C7 A0 09 82 CB 82 B1 27 09 63 61 74 27 73 20 22 5C 22 09 81 79 91 BC 93 AE 81 7A 81 79 8E "
     "A9 93 AE 81 7A 0D 0A"},
    {"ThaiToJapanese_Tsv_Utf8", kT2J, F::Tsv, E::Utf8, true, true, true, true, false,
     "EF BB BF E0 B8 AB E0 B8 A1 E0 B8 B2 09 E7 8A AC EF BC 8C E3 81 84 E3 81 AC 09 64 6F 67 2C 20 68 "
     "6F 75 6E 64 09 E3 80 90 E5 90 8D E3 80 91 0D 0A "
     "E0 B9 81 E0 B8 A1 E0 B8 A7 09 E3 81 AD E3 81 93 27 09 63 61 74 27 73 20 22 5C 22 09 E3 80 90 E4 "
     "BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 0D 0A"},
    {"ThaiToJapanese_Tsv_Utf16BigEndian", kT2J, F::Tsv, E::Utf16BigEndian, true, true, true, true, false,
     "FE FF 0E 2B 0E 21 0E 32 00 09 72 AC FF 0C 30 44 30 6C 00 09 00 64 00 6F 00 67 00 2C 00 20 00 68 "
     "00 6F 00 75 00 6E 00 64 00 09 30 10 54 0D 30 11 00 0D 00 0A "
     "0E 41 0E 21 0E 27 00 09 30 6D 30 53 00 27 00 09 00 63 00 61 00 74 00 27 00 73 00 20 00 22 00 5C "
     "00 22 00 09 30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 00 0D 00 0A"},
    {"ThaiToJapanese_Sql_TisShiftJis", kT2J, F::Sql, E::TisShiftJis, true, true, true, true, false,
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 63 70 39 33 32 20 2A 2F 3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 45 6E 67 6C 69 73 68 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 48 69 6E 73 68 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 CB "
     "C1 D2 A0 22 2C 22 8C A2 81 43 82 A2 82 CA 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 22 81 79 "
     "96 BC 81 7A 22 29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E1 "
     "C1 C7 A0 22 2C 22 82 CB 82 B1 5C 27 22 2C 22 63 61 74 5C 27 73 20 5C 22 5C 5C 5C 22 22 2C 22 81 "
     "79 91 BC 93 AE 81 7A 81 79 8E A9 93 AE 81 7A 22 29 3B 0D 0A"},
    {"ThaiToJapanese_Sql_Utf8", kT2J, F::Sql, E::Utf8, true, true, true, true, false,
     "EF BB BF 2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 75 74 66 38 6D 62 34 20 2A 2F "
     "3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 45 6E 67 6C 69 73 68 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 48 69 6E 73 68 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E0 "
     "B8 AB E0 B8 A1 E0 B8 B2 22 2C 22 E7 8A AC EF BC 8C E3 81 84 E3 81 AC 22 2C 22 64 6F 67 2C 20 68 "
     "6F 75 6E 64 22 2C 22 E3 80 90 E5 90 8D E3 80 91 22 29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E0 "
     "B9 81 E0 B8 A1 E0 B8 A7 22 2C 22 E3 81 AD E3 81 93 5C 27 22 2C 22 63 61 74 5C 27 73 20 5C 22 5C "
     "5C 5C 22 22 2C 22 E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 22 29 "
     "3B 0D 0A"},
    {"ThaiToJapanese_Sql_Utf16BigEndian", kT2J, F::Sql, E::Utf16BigEndian, true, true, true, true, false,
     "FE FF 00 2F 00 2A 00 21 00 34 00 30 00 31 00 30 00 31 00 20 00 53 00 45 00 54 00 20 00 53 00 51 "
     "00 4C 00 5F 00 4D 00 4F 00 44 00 45 00 3D 00 27 00 27 00 20 00 2A 00 2F 00 3B 00 0D 00 0A "
     "00 43 00 52 00 45 00 41 00 54 00 45 00 20 00 54 00 41 00 42 00 4C 00 45 00 20 00 60 00 74 00 68 "
     "00 61 00 69 00 64 00 69 00 63 00 60 00 20 00 28 00 0D 00 0A "
     "00 20 00 20 00 60 00 54 00 68 00 61 00 69 00 60 00 20 00 56 00 41 00 52 00 43 00 48 00 41 00 52 "
     "00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 4A 00 61 00 70 00 61 00 6E 00 65 00 73 00 65 00 60 00 20 00 56 00 41 00 52 "
     "00 43 00 48 00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 45 00 6E 00 67 00 6C 00 69 00 73 00 68 00 60 00 20 00 56 00 41 00 52 00 43 "
     "00 48 00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 48 00 69 00 6E 00 73 00 68 00 69 00 60 00 20 00 56 00 41 00 52 00 43 00 48 "
     "00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 0D 00 0A "
     "00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 0E 2B "
     "0E 21 0E 32 00 22 00 2C 00 22 72 AC FF 0C 30 44 30 6C 00 22 00 2C 00 22 00 64 00 6F 00 67 00 2C "
     "00 20 00 68 00 6F 00 75 00 6E 00 64 00 22 00 2C 00 22 30 10 54 0D 30 11 00 22 00 29 00 3B 00 0D "
     "00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 0E 41 "
     "0E 21 0E 27 00 22 00 2C 00 22 30 6D 30 53 00 5C 00 27 00 22 00 2C 00 22 00 63 00 61 00 74 00 5C "
     "00 27 00 73 00 20 00 5C 00 22 00 5C 00 5C 00 5C 00 22 00 22 00 2C 00 22 30 10 4E D6 52 D5 30 11 "
     "30 10 81 EA 52 D5 30 11 00 22 00 29 00 3B 00 0D 00 0A"},
    {"JapaneseToThai_PdicText_TisShiftJis", kJ2T, F::PdicText, E::TisShiftJis, true, true, true, true, false,
     "82 A2 82 CA 0D 0A "
     "28 6E 2E 29 20 CB C1 D2 A0 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 6F 75 6E 64 0D 0A "
     "82 CB 82 B1 27 0D 0A "
     "28 76 74 2E 2C 20 76 69 2E 29 20 E1 C1 C7 A0 20 28 45 6E 67 2E 29 20 63 61 74 27 73 20 22 5C 22 "
     "0D 0A "
     "8C A2 0D 0A "
     "28 6E 2E 29 20 CB C1 D2 A0 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 6F 75 6E 64 0D 0A"},
    {"JapaneseToThai_PdicText_Utf8", kJ2T, F::PdicText, E::Utf8, true, true, true, true, true,
     "EF BB BF E3 81 84 E3 81 AC 0D 0A "
     "E3 80 90 E5 90 8D E3 80 91 E0 B8 AB E0 B8 A1 E0 B8 B2 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 "
     "6F 75 6E 64 0D 0A "
     "E3 81 AD E3 81 93 27 0D 0A "
     "E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 E0 B9 81 E0 B8 A1 E0 B8 "
     "A7 20 28 45 6E 67 2E 29 20 63 61 74 27 73 20 22 5C 22 0D 0A "
     "E7 8A AC 0D 0A "
     "E3 80 90 E5 90 8D E3 80 91 E0 B8 AB E0 B8 A1 E0 B8 B2 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 "
     "6F 75 6E 64 0D 0A"},
    {"JapaneseToThai_PdicText_Utf16BigEndian", kJ2T, F::PdicText, E::Utf16BigEndian, true, true, true, true, true,
     "FE FF 30 44 30 6C 00 0D 00 0A "
     "30 10 54 0D 30 11 0E 2B 0E 21 0E 32 00 20 00 28 00 45 00 6E 00 67 00 2E 00 29 00 20 00 64 00 6F "
     "00 67 00 2C 00 20 00 68 00 6F 00 75 00 6E 00 64 00 0D 00 0A "
     "30 6D 30 53 00 27 00 0D 00 0A "
     "30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 0E 41 0E 21 0E 27 00 20 00 28 00 45 00 6E 00 67 "
     "00 2E 00 29 00 20 00 63 00 61 00 74 00 27 00 73 00 20 00 22 00 5C 00 22 00 0D 00 0A "
     "72 AC 00 0D 00 0A "
     "30 10 54 0D 30 11 0E 2B 0E 21 0E 32 00 20 00 28 00 45 00 6E 00 67 00 2E 00 29 00 20 00 64 00 6F "
     "00 67 00 2C 00 20 00 68 00 6F 00 75 00 6E 00 64 00 0D 00 0A"},
    {"JapaneseToThai_Csv_TisShiftJis", kJ2T, F::Csv, E::TisShiftJis, true, true, true, true, false,
     "82 A2 82 CA 2C CB C1 D2 A0 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 6E 2E 0D 0A "
     "82 CB 82 B1 27 2C E1 C1 C7 A0 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C 22 76 74 2E 2C 20 76 "
     "69 2E 22 0D 0A "
     "8C A2 2C CB C1 D2 A0 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 6E 2E 0D 0A"},
    {"JapaneseToThai_Csv_Utf8", kJ2T, F::Csv, E::Utf8, true, true, true, true, true,
     "EF BB BF E3 81 84 E3 81 AC 2C E0 B8 AB E0 B8 A1 E0 B8 B2 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 "
     "2C E3 80 90 E5 90 8D E3 80 91 0D 0A "
     "E3 81 AD E3 81 93 27 2C E0 B9 81 E0 B8 A1 E0 B8 A7 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C "
     "E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 0D 0A "
     "E7 8A AC 2C E0 B8 AB E0 B8 A1 E0 B8 B2 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C E3 80 90 E5 90 "
     "8D E3 80 91 0D 0A"},
    {"JapaneseToThai_Csv_Utf16BigEndian", kJ2T, F::Csv, E::Utf16BigEndian, true, true, true, true, true,
     "FE FF 30 44 30 6C 00 2C 0E 2B 0E 21 0E 32 00 2C 00 22 00 64 00 6F 00 67 00 2C 00 20 00 68 00 6F "
     "00 75 00 6E 00 64 00 22 00 2C 30 10 54 0D 30 11 00 0D 00 0A "
     "30 6D 30 53 00 27 00 2C 0E 41 0E 21 0E 27 00 2C 00 22 00 63 00 61 00 74 00 27 00 73 00 20 00 22 "
     "00 22 00 5C 00 22 00 22 00 22 00 2C 30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 00 0D 00 0A "
     "72 AC 00 2C 0E 2B 0E 21 0E 32 00 2C 00 22 00 64 00 6F 00 67 00 2C 00 20 00 68 00 6F 00 75 00 6E "
     "00 64 00 22 00 2C 30 10 54 0D 30 11 00 0D 00 0A"},
    {"JapaneseToThai_Tsv_TisShiftJis", kJ2T, F::Tsv, E::TisShiftJis, true, true, true, true, false,
     "82 A2 82 CA 09 CB C1 D2 A0 09 64 6F 67 2C 20 68 6F 75 6E 64 09 6E 2E 0D 0A "
     "82 CB 82 B1 27 09 E1 C1 C7 A0 09 63 61 74 27 73 20 22 5C 22 09 76 74 2E 2C 20 76 69 2E 0D 0A "
     "8C A2 09 CB C1 D2 A0 09 64 6F 67 2C 20 68 6F 75 6E 64 09 6E 2E 0D 0A"},
    {"JapaneseToThai_Tsv_Utf8", kJ2T, F::Tsv, E::Utf8, true, true, true, true, true,
     "EF BB BF E3 81 84 E3 81 AC 09 E0 B8 AB E0 B8 A1 E0 B8 B2 09 64 6F 67 2C 20 68 6F 75 6E 64 09 E3 "
     "80 90 E5 90 8D E3 80 91 0D 0A "
     "E3 81 AD E3 81 93 27 09 E0 B9 81 E0 B8 A1 E0 B8 A7 09 63 61 74 27 73 20 22 5C 22 09 E3 80 90 E4 "
     "BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 0D 0A "
     "E7 8A AC 09 E0 B8 AB E0 B8 A1 E0 B8 B2 09 64 6F 67 2C 20 68 6F 75 6E 64 09 E3 80 90 E5 90 8D E3 "
     "80 91 0D 0A"},
    {"JapaneseToThai_Tsv_Utf16BigEndian", kJ2T, F::Tsv, E::Utf16BigEndian, true, true, true, true, true,
     "FE FF 30 44 30 6C 00 09 0E 2B 0E 21 0E 32 00 09 00 64 00 6F 00 67 00 2C 00 20 00 68 00 6F 00 75 "
     "00 6E 00 64 00 09 30 10 54 0D 30 11 00 0D 00 0A "
     "30 6D 30 53 00 27 00 09 0E 41 0E 21 0E 27 00 09 00 63 00 61 00 74 00 27 00 73 00 20 00 22 00 5C "
     "00 22 00 09 30 10 4E D6 52 D5 30 11 30 10 81 EA 52 D5 30 11 00 0D 00 0A "
     "72 AC 00 09 0E 2B 0E 21 0E 32 00 09 00 64 00 6F 00 67 00 2C 00 20 00 68 00 6F 00 75 00 6E 00 64 "
     "00 09 30 10 54 0D 30 11 00 0D 00 0A"},
    {"JapaneseToThai_Sql_TisShiftJis", kJ2T, F::Sql, E::TisShiftJis, true, true, true, true, false,
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 63 70 39 33 32 20 2A 2F 3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 45 6E 67 6C 69 73 68 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 48 69 6E 73 68 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 82 "
     "A2 82 CA 22 2C 22 CB C1 D2 A0 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 22 6E 2E 22 29 3B 0D "
     "0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 82 "
     "CB 82 B1 5C 27 22 2C 22 E1 C1 C7 A0 22 2C 22 63 61 74 5C 27 73 20 5C 22 5C 5C 5C 22 22 2C 22 76 "
     "74 2E 2C 20 76 69 2E 22 29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 8C "
     "A2 22 2C 22 CB C1 D2 A0 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 22 6E 2E 22 29 3B 0D 0A"},
    {"JapaneseToThai_Sql_Utf8", kJ2T, F::Sql, E::Utf8, true, true, true, true, true,
     "EF BB BF 2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 75 74 66 38 6D 62 34 20 2A 2F "
     "3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 45 6E 67 6C 69 73 68 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 48 69 6E 73 68 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E3 "
     "81 84 E3 81 AC 22 2C 22 E0 B8 AB E0 B8 A1 E0 B8 B2 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C "
     "22 E3 80 90 E5 90 8D E3 80 91 22 29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E3 "
     "81 AD E3 81 93 5C 27 22 2C 22 E0 B9 81 E0 B8 A1 E0 B8 A7 22 2C 22 63 61 74 5C 27 73 20 5C 22 5C "
     "5C 5C 22 22 2C 22 E3 80 90 E4 BB 96 E5 8B 95 E3 80 91 E3 80 90 E8 87 AA E5 8B 95 E3 80 91 22 29 "
     "3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E7 "
     "8A AC 22 2C 22 E0 B8 AB E0 B8 A1 E0 B8 B2 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 22 E3 80 "
     "90 E5 90 8D E3 80 91 22 29 3B 0D 0A"},
    {"JapaneseToThai_Sql_Utf16BigEndian", kJ2T, F::Sql, E::Utf16BigEndian, true, true, true, true, true,
     "FE FF 00 2F 00 2A 00 21 00 34 00 30 00 31 00 30 00 31 00 20 00 53 00 45 00 54 00 20 00 53 00 51 "
     "00 4C 00 5F 00 4D 00 4F 00 44 00 45 00 3D 00 27 00 27 00 20 00 2A 00 2F 00 3B 00 0D 00 0A "
     "00 43 00 52 00 45 00 41 00 54 00 45 00 20 00 54 00 41 00 42 00 4C 00 45 00 20 00 60 00 74 00 68 "
     "00 61 00 69 00 64 00 69 00 63 00 60 00 20 00 28 00 0D 00 0A "
     "00 20 00 20 00 60 00 4A 00 61 00 70 00 61 00 6E 00 65 00 73 00 65 00 60 00 20 00 56 00 41 00 52 "
     "00 43 00 48 00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 54 00 68 00 61 00 69 00 60 00 20 00 56 00 41 00 52 00 43 00 48 00 41 00 52 "
     "00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 45 00 6E 00 67 00 6C 00 69 00 73 00 68 00 60 00 20 00 56 00 41 00 52 00 43 "
     "00 48 00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 48 00 69 00 6E 00 73 00 68 00 69 00 60 00 20 00 56 00 41 00 52 00 43 00 48 "
     "00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 0D 00 0A "
     "00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 30 44 "
     "30 6C 00 22 00 2C 00 22 0E 2B 0E 21 0E 32 00 22 00 2C 00 22 00 64 00 6F 00 67 00 2C 00 20 00 68 "
     "00 6F 00 75 00 6E 00 64 00 22 00 2C 00 22 30 10 54 0D 30 11 00 22 00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 30 6D "
     "30 53 00 5C 00 27 00 22 00 2C 00 22 0E 41 0E 21 0E 27 00 22 00 2C 00 22 00 63 00 61 00 74 00 5C "
     "00 27 00 73 00 20 00 5C 00 22 00 5C 00 5C 00 5C 00 22 00 22 00 2C 00 22 30 10 4E D6 52 D5 30 11 "
     "30 10 81 EA 52 D5 30 11 00 22 00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 72 AC "
     "00 22 00 2C 00 22 0E 2B 0E 21 0E 32 00 22 00 2C 00 22 00 64 00 6F 00 67 00 2C 00 20 00 68 00 6F "
     "00 75 00 6E 00 64 00 22 00 2C 00 22 30 10 54 0D 30 11 00 22 00 29 00 3B 00 0D 00 0A"},
    {"ThaiToJapanese_PdicText_Utf8_Abbreviations", kT2J, F::PdicText, E::Utf8, true, true, true, false, true,
     "EF BB BF E0 B8 AB E0 B8 A1 E0 B8 B2 0D 0A "
     "28 6E 2E 29 20 E7 8A AC EF BC 8C E3 81 84 E3 81 AC 20 E3 80 88 E8 8B B1 E8 AA 9E E3 80 89 64 6F "
     "67 2C 20 68 6F 75 6E 64 0D 0A "
     "E0 B9 81 E0 B8 A1 E0 B8 A7 0D 0A "
     "28 76 74 2E 2C 20 76 69 2E 29 20 E3 81 AD E3 81 93 27 20 E3 80 88 E8 8B B1 E8 AA 9E E3 80 89 63 "
     "61 74 27 73 20 22 5C 22 0D 0A"},
    {"ThaiToJapanese_Csv_TisShiftJis_Abbreviations", kT2J, F::Csv, E::TisShiftJis, true, true, true, false, true,
     "CB C1 D2 A0 2C 8C A2 81 43 82 A2 82 CA 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 6E 2E 0D 0A "
     "E1 C1 C7 A0 2C 82 CB 82 B1 27 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C 22 76 74 2E 2C 20 76 "
     "69 2E 22 0D 0A"},
    {"ThaiToJapanese_Csv_ThaiFont", kT2J, F::Csv, E::ThaiFont, true, true, true, true, true,
     "22 73 2C 6B 22 2C 8C A2 81 43 82 A2 82 CA 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 81 79 96 BC "
     "81 7A 0D 0A "
     "22 63 2C 3B 22 2C 82 CB 82 B1 27 2C 22 63 61 74 27 73 20 22 22 5C 22 22 22 2C 81 79 91 BC 93 AE "
     "81 7A 81 79 8E A9 93 AE 81 7A 0D 0A"},
    {"ThaiToJapanese_Sql_ThaiFont_Abbreviations", kT2J, F::Sql, E::ThaiFont, true, true, true, false, true,
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 63 70 39 33 32 20 2A 2F 3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 45 6E 67 6C 69 73 68 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 48 69 6E 73 68 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 73 "
     "2C 6B 22 2C 22 8C A2 81 43 82 A2 82 CA 22 2C 22 64 6F 67 2C 20 68 6F 75 6E 64 22 2C 22 6E 2E 22 "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 63 "
     "2C 3B 22 2C 22 82 CB 82 B1 5C 27 22 2C 22 63 61 74 5C 27 73 20 5C 22 5C 5C 5C 22 22 2C 22 76 74 "
     "2E 2C 20 76 69 2E 22 29 3B 0D 0A"},
    {"ThaiToJapanese_Sql_Utf8_NeitherOption_NoBom", kT2J, F::Sql, E::Utf8, false, false, false, false, true,
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 4E 41 4D 45 53 20 75 74 66 38 6D 62 34 20 2A 2F 3B 0D 0A "
     "2F 2A 21 34 30 31 30 31 20 53 45 54 20 53 51 4C 5F 4D 4F 44 45 3D 27 27 20 2A 2F 3B 0D 0A "
     "43 52 45 41 54 45 20 54 41 42 4C 45 20 60 74 68 61 69 64 69 63 60 20 28 0D 0A "
     "20 20 60 54 68 61 69 60 20 56 41 52 43 48 41 52 28 32 35 35 29 2C 0D 0A "
     "20 20 60 4A 61 70 61 6E 65 73 65 60 20 56 41 52 43 48 41 52 28 32 35 35 29 0D 0A "
     "29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E0 "
     "B8 AB E0 B8 A1 E0 B8 B2 22 2C 22 E7 8A AC EF BC 8C E3 81 84 E3 81 AC 22 29 3B 0D 0A "
     "49 4E 53 45 52 54 20 49 4E 54 4F 20 60 74 68 61 69 64 69 63 60 20 56 41 4C 55 45 53 20 28 22 E0 "
     "B9 81 E0 B8 A1 E0 B8 A7 22 2C 22 E3 81 AD E3 81 93 5C 27 22 29 3B 0D 0A"},
    {"JapaneseToThai_PdicText_ThaiFont_Abbreviations", kJ2T, F::PdicText, E::ThaiFont, true, true, true, false, true,
     "82 A2 82 CA 0D 0A "
     "28 6E 2E 29 20 73 2C 6B 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 6F 75 6E 64 0D 0A "
     "82 CB 82 B1 27 0D 0A "
     "28 76 74 2E 2C 20 76 69 2E 29 20 63 2C 3B 20 28 45 6E 67 2E 29 20 63 61 74 27 73 20 22 5C 22 0D "
     "0A "
     "8C A2 0D 0A "
     "28 6E 2E 29 20 73 2C 6B 20 28 45 6E 67 2E 29 20 64 6F 67 2C 20 68 6F 75 6E 64 0D 0A"},
    {"JapaneseToThai_Sql_Utf16BigEndian_NeitherOption", kJ2T, F::Sql, E::Utf16BigEndian, true, false, false, true, true,
     "FE FF 00 2F 00 2A 00 21 00 34 00 30 00 31 00 30 00 31 00 20 00 53 00 45 00 54 00 20 00 53 00 51 "
     "00 4C 00 5F 00 4D 00 4F 00 44 00 45 00 3D 00 27 00 27 00 20 00 2A 00 2F 00 3B 00 0D 00 0A "
     "00 43 00 52 00 45 00 41 00 54 00 45 00 20 00 54 00 41 00 42 00 4C 00 45 00 20 00 60 00 74 00 68 "
     "00 61 00 69 00 64 00 69 00 63 00 60 00 20 00 28 00 0D 00 0A "
     "00 20 00 20 00 60 00 4A 00 61 00 70 00 61 00 6E 00 65 00 73 00 65 00 60 00 20 00 56 00 41 00 52 "
     "00 43 00 48 00 41 00 52 00 28 00 32 00 35 00 35 00 29 00 2C 00 0D 00 0A "
     "00 20 00 20 00 60 00 54 00 68 00 61 00 69 00 60 00 20 00 56 00 41 00 52 00 43 00 48 00 41 00 52 "
     "00 28 00 32 00 35 00 35 00 29 00 0D 00 0A "
     "00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 30 44 "
     "30 6C 00 22 00 2C 00 22 0E 2B 0E 21 0E 32 00 22 00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 30 6D "
     "30 53 00 5C 00 27 00 22 00 2C 00 22 0E 41 0E 21 0E 27 00 22 00 29 00 3B 00 0D 00 0A "
     "00 49 00 4E 00 53 00 45 00 52 00 54 00 20 00 49 00 4E 00 54 00 4F 00 20 00 60 00 74 00 68 00 61 "
     "00 69 00 64 00 69 00 63 00 60 00 20 00 56 00 41 00 4C 00 55 00 45 00 53 00 20 00 28 00 22 72 AC "
     "00 22 00 2C 00 22 0E 2B 0E 21 0E 32 00 22 00 29 00 3B 00 0D 00 0A"},
};

class LayoutBytes : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutBytes, WholeFile) {
  const LayoutCase& c = GetParam();
  ConversionOptions o;
  o.direction = c.direction;
  o.format = c.format;
  o.encoding = c.encoding;
  o.writeBom = c.writeBom;
  o.includeEnglish = c.includeEnglish;
  o.includePartOfSpeech = c.includePartOfSpeech;
  o.partOfSpeechInJapanese = c.partOfSpeechInJapanese;
  o.japanesePartOfSpeechEnabled = c.japanesePartOfSpeechEnabled;
  RecordingObserver ui;
  const auto bytes = Convert(PairDatabase(), o, ui);
  EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.expected)));
  ASSERT_EQ(ui.ends.size(), 1u);
  // The deleted record counts like any other; record 0 gives two headwords.
  EXPECT_EQ(ui.EndText(), c.direction == kT2J ? Text(u"2 個のレコードを変換しました。")
                                              : Text(u"3 個の日本語-タイ語データを作成しました。"));
}

INSTANTIATE_TEST_SUITE_P(Formats, LayoutBytes, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& p) { return std::string(p.param.name); });

ConversionOptions Utf8Options(DicType direction, OutputFormat format) {
  ConversionOptions o;
  o.direction = direction;
  o.format = format;
  o.encoding = OutputEncoding::Utf8;
  o.writeBom = false;
  o.partOfSpeechInJapanese = false;
  return o;
}

TEST(TableDefinition, ColumnsFollowDirectionAndOptions) {
  ConversionOptions o;
  o.includeEnglish = true;
  o.includePartOfSpeech = true;
  EXPECT_EQ(BuildTableDefinition(o),
            u"CREATE TABLE `thaidic` (\r\n"
            u"  `Thai` VARCHAR(255),\r\n"
            u"  `Japanese` VARCHAR(255),\r\n"
            u"  `English` VARCHAR(255),\r\n"
            u"  `Hinshi` VARCHAR(255)\r\n"
            u");\r\n");
  o.direction = DicType::JapaneseToThai;
  o.includeEnglish = false;
  o.includePartOfSpeech = false;
  EXPECT_EQ(BuildTableDefinition(o),
            u"CREATE TABLE `thaidic` (\r\n"
            u"  `Japanese` VARCHAR(255),\r\n"
            u"  `Thai` VARCHAR(255)\r\n"
            u");\r\n");
  o.includePartOfSpeech = true;
  EXPECT_EQ(BuildTableDefinition(o),
            u"CREATE TABLE `thaidic` (\r\n"
            u"  `Japanese` VARCHAR(255),\r\n"
            u"  `Thai` VARCHAR(255),\r\n"
            u"  `Hinshi` VARCHAR(255)\r\n"
            u");\r\n");
}

TEST(SqlReadingHeader, CharacterSetOfEachEncoding) {
  constexpr TextView kMode = u"/*!40101 SET SQL_MODE='' */;\r\n";
  const std::pair<OutputEncoding, Text> cases[] = {
      {E::TisShiftJis, u"/*!40101 SET NAMES cp932 */;\r\n"},
      {E::ThaiFont, u"/*!40101 SET NAMES cp932 */;\r\n"},
      {E::Utf8, u"/*!40101 SET NAMES utf8mb4 */;\r\n"},
      // No client reads UTF-16 as it stands: no character set to name.
      {E::Utf16, u""},
      {E::Utf16BigEndian, u""},
  };
  for (const auto& [encoding, names] : cases) EXPECT_EQ(BuildSqlReadingHeader(encoding), names + Text(kMode));
}

// Single-record cases in UTF-8 without a mark, where the file reads as text.
struct TextCase {
  const char* name;
  DicType direction;
  OutputFormat format;
  bool includeEnglish, includePartOfSpeech;
  std::u16string_view japanese, english, hinshi;
  std::u8string_view expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const TextCase kTextCases[] = {
    // Empty English: the column keeps its separator; two commas in a row.
    {"CsvEmptyEnglishKeepsColumn", kT2J, F::Csv, true, true, u"犬", u"", u"n.", u8"หมา,犬,,n.\r\n"},
    {"CsvEmptyEnglishKeepsColumnJ2T", kJ2T, F::Csv, true, false, u"犬", u"", u"", u8"犬,หมา,\r\n"},
    // Empty English and an unparsable part of speech: neither label nor brackets.
    {"PdicEmptyEnglishNoPos", kT2J, F::PdicText, true, true, u"犬", u"   ", u"limit", u8"หมา\r\n犬\r\n"},
    {"PdicEmptyEnglishNoPosJ2T", kJ2T, F::PdicText, true, true, u"犬", u"", u"limit", u8"犬\r\nหมา\r\n"},
    // The final comma inside the quotes gets its blank as well.
    {"CsvFinalCommaInsideQuotes", kT2J, F::Csv, true, false, u"犬", u"dog,", u"", u8"หมา,犬,\"dog, \"\r\n"},
    {"TsvCommaWithoutQuotes", kT2J, F::Tsv, true, false, u"犬", u"dog,hound", u"", u8"หมา\t犬\tdog, hound\r\n"},
    // Full-width English is narrowed; a line break in Japanese joins the text.
    {"EnglishNarrowedLinesJoined", kT2J, F::PdicText, true, false, u"犬\r\nいぬ", u"ｄｏｇ，ｈｏｕｎｄ", u"",
     u8"หมา\r\n犬いぬ 〈英語〉dog, hound\r\n"},
    {"AbbreviationsInParentheses", kJ2T, F::PdicText, true, true, u"犬", u"dog", u"vt, vi",
     u8"犬\r\n(vt., vi.) หมา (Eng.) dog\r\n"},
    // Three headwords: three entries with the same Thai word and English.
    {"ThreeHeadwords", kJ2T, F::Tsv, true, false, u"あ，い,う", u"dog", u"",
     u8"あ\tหมา\tdog\r\nい\tหมา\tdog\r\nう\tหมา\tdog\r\n"},
    // Sql escaping of a headword.
    {"SqlHeadwordEscaped", kJ2T, F::Sql, false, false, u"い'ぬ", u"", u"",
     u8"/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\n"
     u8"CREATE TABLE `thaidic` (\r\n  `Japanese` VARCHAR(255),\r\n  `Thai` VARCHAR(255)\r\n);\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"い\\'ぬ\",\"หมา\");\r\n"},
    // A NUL inside a value goes out as \0, also right after an escaped backslash.
    {"SqlNulAsBackslashZero", kT2J, F::Sql, true, false, u"犬\0いぬ"sv, u"a\\\0b"sv, u"",
     u8"/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\n"
     u8"CREATE TABLE `thaidic` (\r\n  `Thai` VARCHAR(255),\r\n  `Japanese` VARCHAR(255),\r\n"
     u8"  `English` VARCHAR(255)\r\n);\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"หมา\",\"犬\\0いぬ\",\"a\\\\\\0b\");\r\n"},
    {"SqlHeadwordNulAsBackslashZero", kJ2T, F::Sql, false, false, u"い\0ぬ"sv, u"", u"",
     u8"/*!40101 SET NAMES utf8mb4 */;\r\n/*!40101 SET SQL_MODE='' */;\r\n"
     u8"CREATE TABLE `thaidic` (\r\n  `Japanese` VARCHAR(255),\r\n  `Thai` VARCHAR(255)\r\n);\r\n"
     u8"INSERT INTO `thaidic` VALUES (\"い\\0ぬ\",\"หมา\");\r\n"},
};

class TextLayouts : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextLayouts, SingleRecord) {
  const TextCase& c = GetParam();
  ConversionOptions o = Utf8Options(c.direction, c.format);
  o.includeEnglish = c.includeEnglish;
  o.includePartOfSpeech = c.includePartOfSpeech;
  const auto db = MakeDatabase({Record(u"หมา", c.japanese, c.english, c.hinshi)});
  EXPECT_EQ(ToHex(Convert(db, o)), ToHex(Utf8Bytes(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Edges, TextLayouts, ::testing::ValuesIn(kTextCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Csv encloses every field whose written characters hold a comma, a double
// quote, CR or LF, and doubles its quotes; Tsv writes the same fields as they
// are, but for a TAB, CR or LF, each a blank so that the columns and lines
// stay. Each case is one record with English and part of speech.
struct QuotingCase {
  const char* name;
  DicType direction;
  OutputFormat format;
  OutputEncoding encoding;
  std::u16string_view thai, japanese, english, hinshi;
  std::string_view expected;  // the bytes, no mark
};
void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

const QuotingCase kQuotingCases[] = {
    {"EveryColumnThaiToJapanese", kT2J, F::Csv, E::Utf8, u"ก\"ข", u"犬\"いぬ\"", u"refuse,say \"no\" \\ don't",
     u"n., adj.", "\"ก\"\"ข\",\"犬\"\"いぬ\"\"\",\"refuse, say \"\"no\"\" \\ don't\",\"n., adj.\"\r\n"},
    {"EveryColumnJapaneseToThai", kJ2T, F::Csv, E::Utf8, u"ก,ข", u"\"犬\"", u"say \"no\"", u"n., adj.",
     "\"\"\"犬\"\"\",\"ก,ข\",\"say \"\"no\"\"\",\"n., adj.\"\r\n"},
    // CR LF pairs are gone before; a lone LF or CR stays, inside the quotes.
    {"LoneLineBreaks", kT2J, F::Csv, E::Utf8, u"หมา", u"上\n下\r右", u"one\ntwo", u"",
     "หมา,\"上\n下\r右\",\"one\ntwo\",\r\n"},
    {"LoneLineBreakInHeadword", kJ2T, F::Csv, E::Utf8, u"หมา", u"上\n下", u"dog", u"n.", "\"上\n下\",หมา,dog,n.\r\n"},
    // ม is written as a comma and ๑ as a double quote.
    {"ThaiFontCodes", kT2J, F::Csv, E::ThaiFont, u"มา๑", u"犬", u"dog", u"n.", "\",k\"\"\",\x8C\xA2,dog,n.\r\n"},
    // The ASCII comma of a Thai field is not drawn by the font: nothing to enclose.
    {"ThaiFontUndrawnComma", kT2J, F::Csv, E::ThaiFont, u"ก,", u"犬", u"dog", u"n.", "d,\x8C\xA2,dog,n.\r\n"},
    // The A0 that ends every Thai field stays inside the quotes.
    {"TisShiftJisA0Inside", kJ2T, F::Csv, E::TisShiftJis, u"ก,\"", u"犬", u"dog", u"n.",
     "\x8C\xA2,\"\xA1,\"\"\xA0\",dog,n.\r\n"},
    {"Utf16", kT2J, F::Csv, E::Utf16, u"ก,", u"犬", u"dog", u"",
     std::string_view("\"\0\x01\x0E,\0\"\0,\0\xAC\x72,\0d\0o\0g\0,\0\r\0\n\0", 26)},
    {"TsvUnchanged", kT2J, F::Tsv, E::ThaiFont, u"มา๑", u"犬\"いぬ\"", u"refuse,say \"no\"", u"n., adj.",
     "\x2C\x6B\x22\t\x8C\xA2\x22\x82\xA2\x82\xCA\x22\trefuse, say \"no\"\tn., adj.\r\n"},
    {"TsvBreaksBecomeBlanks", kT2J, F::Tsv, E::Utf8, u"ก\tข\n", u"上\t下\n右\r左", u"one\ttwo\nthree", u"",
     "ก ข\t上 下 右 左\tone two three\t\r\n"},
    {"TsvBreaksInTheHeadword", kJ2T, F::Tsv, E::Utf16BigEndian, u"ก\rข", u"上\t下", u"dog", u"n.",
     std::string_view("\x4E\x0A\0 \x4E\x0B\0\t\x0E\x01\0 \x0E\x02\0\t\0d\0o\0g\0\t\0n\0.\0\r\0\n", 32)},
};

class CsvQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(CsvQuoting, SingleRecord) {
  const QuotingCase& c = GetParam();
  ConversionOptions o = Utf8Options(c.direction, c.format);
  o.encoding = c.encoding;
  o.includeEnglish = true;
  o.includePartOfSpeech = true;
  const auto db = MakeDatabase({Record(c.thai, c.japanese, c.english, c.hinshi)});
  EXPECT_EQ(ToHex(Convert(db, o)), ToHex(std::vector<std::uint8_t>(c.expected.begin(), c.expected.end())));
}

INSTANTIATE_TEST_SUITE_P(Quoting, CsvQuoting, ::testing::ValuesIn(kQuotingCases),
                         [](const auto& p) { return std::string(p.param.name); });

// More distinct part-of-speech fields than are kept parsed: every one still
// gives its own form.
TEST(Layouts, ManyDistinctPartsOfSpeech) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 4200; ++i) {
    const std::string digits = std::to_string(10000 + i);
    Text hinshi(u"vt ");
    hinshi.append(digits.begin(), digits.end());
    records.push_back(Record(u"หมา", u"犬", u"", hinshi));
  }
  records.push_back(Record(u"หมา", u"犬", u"", u"n."));
  const auto db = MakeDatabase(records);
  for (bool names : {false, true}) {
    ConversionOptions o = Utf8Options(kT2J, F::Tsv);
    o.includeEnglish = false;
    o.partOfSpeechInJapanese = names;
    std::u8string expected;
    for (int i = 0; i < 4200; ++i) expected += names ? u8"หมา\t犬\t【他動】\r\n" : u8"หมา\t犬\tvt.\r\n";
    expected += names ? u8"หมา\t犬\t【名】\r\n" : u8"หมา\t犬\tn.\r\n";
    EXPECT_TRUE(Convert(db, o) == Utf8Bytes(expected)) << names;
  }
}

// Fields made of random pieces (fill, blanks, line breaks, commas, quotes,
// full-width and half-width forms) come out as the chain of the by-value
// text functions makes them, however the fast paths take them apart.
TEST(Layouts, GeneratedFieldsMatchTheTextChain) {
  const std::vector<std::vector<std::uint8_t>> pieces = {
      {0x00}, {0x20}, {'a'}, {'Q'}, {','}, {0x0D}, {0x0A}, {'"'},
      {0x81, 0x40},  // ideographic space
      {0x81, 0x43},  // full-width comma
      {0x82, 0x81},  // full-width a
      {0x83, 0x4B},  // katakana ga
      {0x82, 0xA0},  // hiragana a
      {0xB6},        // half-width ka
  };
  std::mt19937 random(5);
  auto field = [&](std::size_t width) { return RandomField(random, pieces, width); };
  std::vector<RecordSpec> records;
  std::u8string expected;
  for (int i = 0; i < 600; ++i) {
    RecordSpec r = Record(u"ก", u"");
    r.japanese = field(kJapaneseSize);
    r.english = field(kEnglishSize);
    r.fill = i % 2 ? 0x20 : 0x00;
    records.push_back(r);
    auto padded = [&](std::vector<std::uint8_t> bytes, std::size_t width) {
      bytes.resize(width, r.fill);
      return DecodeCp932(bytes);
    };
    const Text japanese = WidenCommas(RemoveLineBreaks(TrimField(padded(r.japanese, kJapaneseSize))));
    const Text english =
        SpaceAfterCommas(NarrowWidth(RemoveLineBreaks(TrimField(padded(r.english, kEnglishSize)))));
    // The last step, Tsv's own: a CR or LF that is left becomes a blank.
    const auto column = [](Text text) {
      std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
      return ToUtf8(text);
    };
    const std::string line = "\u0e01\t" + column(japanese) + "\t" + column(english) + "\r\n";
    expected.append(line.begin(), line.end());
  }
  ConversionOptions o = Utf8Options(kT2J, F::Tsv);
  o.includePartOfSpeech = false;
  EXPECT_TRUE(Convert(MakeDatabase(records), o) == Utf8Bytes(expected));
}

}  // namespace
}  // namespace ranvelt::testing
