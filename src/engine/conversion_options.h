// The choices of one run, as the option state of either face leaves them.
#pragma once

#include "output/formats.h"
#include "platform/types.h"

namespace ranvelt {

enum class DicType : int { ThaiToJapanese = 0, JapaneseToThai = 1 };

struct ConversionOptions {
  DicType direction = DicType::ThaiToJapanese;
  OutputFormat format = OutputFormat::PdicText;
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  bool writeBom = true;
  bool includeEnglish = true;
  bool includePartOfSpeech = true;
  bool partOfSpeechInJapanese = true;
  // Whether the choice of Japanese names can be made (OptionState). The
  // Japanese-to-Thai layouts need it together with partOfSpeechInJapanese;
  // Thai-to-Japanese reads the value only.
  bool japanesePartOfSpeechEnabled = true;
  // The name of a StarDict book; empty: the output file's base name.
  Text bookTitle;

  friend bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

}  // namespace ranvelt
