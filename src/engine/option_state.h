// The option rules of both faces: what each choice does to the others. The
// window shows this state in its controls and sends it every change; the
// command-line converter replays its flags through it, so the same choices
// give the same options in both.
#pragma once

#include "engine/conversion_options.h"
#include "platform/types.h"

namespace ranvelt {

// A yes/no option: its value, and whether the user may change it.
struct OptionBox {
  bool checked = true;
  bool enabled = true;
  friend bool operator==(const OptionBox&, const OptionBox&) = default;
};

class OptionState {
 public:
  // As after start-up: Thai-to-Japanese, the first format, the first
  // encoding selected (its rule run), every box ticked.
  OptionState();

  // Each call is one change made by the user and runs that change's rule.
  // A choice runs its rule even when it keeps the value; setting a box to
  // the value it has is no change. A face sends only the changes its user
  // can make: the user cannot change a box that is not enabled.

  // Returns whether the caution about Japanese-to-Thai dictionaries is due,
  // to be shown before the new state.
  bool ChooseDirection(DicType direction);
  // A UTF-8-only format shows UTF-8 without a mark and lets the user change
  // neither, as if UTF-8 had been chosen; one of the others gives back the
  // encoding and the mark the user had, as if that encoding had been chosen
  // again.
  void ChooseFormat(OutputFormat format);
  // Sets the mark for the Unicode encodings (off for UTF-8, on for both
  // UTF-16 forms) and lets the user change it; for the others the mark
  // cannot be changed and keeps its value. No change while the encoding
  // cannot be chosen.
  void ChooseEncoding(OutputEncoding encoding);
  void SetBom(bool checked);
  void SetEnglish(bool checked);
  // The Japanese names can be chosen exactly while the part of speech is
  // included, until the next direction or encoding.
  void SetPartOfSpeech(bool checked);
  void SetJapanesePartOfSpeech(bool checked);

  DicType direction() const { return direction_; }
  OutputFormat format() const { return format_; }
  OutputEncoding encoding() const { return encoding_; }
  bool encodingEnabled() const { return !IsUtf8OnlyFormat(format_); }
  const OptionBox& bom() const { return bom_; }
  const OptionBox& english() const { return english_; }
  const OptionBox& partOfSpeech() const { return partOfSpeech_; }
  const OptionBox& japanesePartOfSpeech() const { return japanesePartOfSpeech_; }

  ConversionOptions Options() const;

  friend bool operator==(const OptionState&, const OptionState&) = default;

 private:
  // The rule of an encoding choice.
  void ApplyEncoding(OutputEncoding encoding);
  // The Japanese names cannot be chosen for TIS/Shift-JIS output of a
  // Japanese-to-Thai dictionary.
  void UpdateJapanesePartOfSpeechEnabled();

  DicType direction_ = DicType::ThaiToJapanese;
  OutputFormat format_ = OutputFormat::PdicText;
  OutputEncoding encoding_ = OutputEncoding::TisShiftJis;
  OptionBox bom_;
  // What the user had chosen, kept while a UTF-8-only format is chosen.
  OutputEncoding userEncoding_ = OutputEncoding::TisShiftJis;
  OptionBox userBom_;
  OptionBox english_;
  OptionBox partOfSpeech_;
  OptionBox japanesePartOfSpeech_;
};

}  // namespace ranvelt
