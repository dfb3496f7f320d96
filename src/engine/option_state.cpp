/*
 * Holds the chosen options and adjusts dependent boxes after a change; Options() then copies out
 * the result. Encoding changes pass through ApplyEncoding, which also refreshes whether the
 * Japanese names can be chosen. SetPartOfSpeech writes that same flag, and the later call wins, so
 * the order of calls matters.
 */
#include "engine/option_state.h"

namespace ranvelt {

OptionState::OptionState() { ApplyEncoding(encoding_); }

bool OptionState::ChooseDirection(DicType direction) {
  direction_ = direction;
  // Also back at Thai-to-Japanese, whose layouts read the Japanese names'
  // value: the user can change it there again.
  UpdateJapanesePartOfSpeechEnabled();
  return direction == DicType::JapaneseToThai;
}

void OptionState::ChooseFormat(OutputFormat format) {
  const bool wasUtf8Only = IsUtf8OnlyFormat(format_);
  const bool utf8Only = IsUtf8OnlyFormat(format);
  format_ = format;
  // Between two UTF-8-only formats, saving again would overwrite the user's encoding with the
  // forced UTF-8.
  if (utf8Only == wasUtf8Only) return;
  if (utf8Only) {
    userEncoding_ = encoding_;
    userBom_ = bom_;
    ApplyEncoding(OutputEncoding::Utf8);
    bom_ = {false, false};
  } else {
    ApplyEncoding(userEncoding_);
    // Must follow ApplyEncoding, which resets the mark: UTF-16 with the mark turned off would
    // otherwise come back with it on.
    bom_ = userBom_;
  }
}

void OptionState::ChooseEncoding(OutputEncoding encoding) {
  if (encodingEnabled()) ApplyEncoding(encoding);
}

void OptionState::ApplyEncoding(OutputEncoding encoding) {
  encoding_ = encoding;
  switch (encoding) {
    case OutputEncoding::Utf8:
    case OutputEncoding::Utf16:
    case OutputEncoding::Utf16BigEndian:
      bom_ = {encoding != OutputEncoding::Utf8, true};
      break;
    case OutputEncoding::TisShiftJis:
    case OutputEncoding::ThaiFont:
      bom_.enabled = false;
      break;
  }
  UpdateJapanesePartOfSpeechEnabled();
}

void OptionState::SetBom(bool checked) { bom_.checked = checked; }

void OptionState::SetEnglish(bool checked) { english_.checked = checked; }

void OptionState::SetPartOfSpeech(bool checked) {
  // Without this return, ticking an already ticked box would enable the Japanese names even where
  // the direction and encoding rule had disabled them.
  if (partOfSpeech_.checked == checked) return;
  partOfSpeech_.checked = checked;
  japanesePartOfSpeech_.enabled = checked;
}

void OptionState::SetJapanesePartOfSpeech(bool checked) { japanesePartOfSpeech_.checked = checked; }

void OptionState::UpdateJapanesePartOfSpeechEnabled() {
  japanesePartOfSpeech_.enabled =
      !(encoding_ == OutputEncoding::TisShiftJis && direction_ == DicType::JapaneseToThai);
}

ConversionOptions OptionState::Options() const {
  ConversionOptions o;
  o.direction = direction_;
  o.format = format_;
  o.encoding = encoding_;
  // The value is copied even when its box is disabled: the start state gives TisShiftJis with
  // writeBom true.
  o.writeBom = bom_.checked;
  o.includeEnglish = english_.checked;
  o.includePartOfSpeech = partOfSpeech_.checked;
  o.partOfSpeechInJapanese = japanesePartOfSpeech_.checked;
  o.japanesePartOfSpeechEnabled = japanesePartOfSpeech_.enabled;
  return o;
}

}  // namespace ranvelt
