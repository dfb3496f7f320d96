// Types shared by every part of the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ranvelt {

// Japanese, English and part-of-speech text: UTF-16 code units. Positions in
// the text functions count these units.
using Text = std::u16string;
using TextView = std::u16string_view;

// The direction of the dictionary (index of optDicType).
enum class DicType : int { ThaiToJapanese = 0, JapaneseToThai = 1 };

// Index of cmbFormat. A value outside 0-3 is possible from a caller and is
// handled by the run (no entries are written).
enum class OutputFormat : int { PdicText = 0, Csv = 1, Tsv = 2, Sql = 3 };

// Index of cmbEncoding.
enum class OutputEncoding : int {
  TisShiftJis = 0,
  Utf8 = 1,
  Utf16 = 2,
  Utf16BigEndian = 3,
  ThaiFont = 4,
};

// The options of one run, each the state of one control of the window.
struct ConversionOptions {
  DicType direction = DicType::ThaiToJapanese;
  OutputFormat format = OutputFormat::PdicText;
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  bool writeBom = true;
  bool includeEnglish = true;
  bool includePartOfSpeech = true;
  bool partOfSpeechInJapanese = true;
  // Whether chkJapPOS is enabled. The Japanese-to-Thai layouts need it
  // together with partOfSpeechInJapanese; Thai-to-Japanese reads the value only.
  bool japanesePartOfSpeechEnabled = true;
};

// "#,###": digits grouped by three with ","; zero gives the empty text.
Text FormatCount(std::int64_t n);

// UTF-8 <-> UTF-16 for the console, file names and tests. Invalid input
// becomes U+FFFD.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);

}  // namespace ranvelt
