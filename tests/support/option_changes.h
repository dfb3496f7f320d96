// Random changes of the options, as a user of the window makes them, for
// the tests that compare a face with the option state.
#pragma once

#include <iterator>
#include <random>
#include <string>

#include "engine/option_state.h"

namespace ranvelt::testing {

// kind "dir", "fmt" or "enc" with the index to choose; "bom", "eng", "pos"
// or "jpos" with the value to give the box (0 or 1).
struct OptionChange {
  std::string kind;
  int value = 0;
  std::string Name() const { return kind + ":" + std::to_string(value); }
};

inline OptionChange RandomOptionChange(std::mt19937& random) {
  struct Kind {
    const char* name;
    unsigned values;
  };
  static const Kind kKinds[] = {{"dir", 2}, {"fmt", 7}, {"enc", 5}, {"bom", 2}, {"eng", 2}, {"pos", 2}, {"jpos", 2}};
  const Kind& kind = kKinds[random() % std::size(kKinds)];
  return {kind.name, static_cast<int>(random() % kind.values)};
}

// Sends the change to the state as far as the window's user can make it:
// a choice only when it picks another item, a box only when it is enabled
// and the value differs. Returns whether the caution was due.
inline bool MakeOptionChange(OptionState& state, const OptionChange& change) {
  const bool on = change.value == 1;
  const auto set = [&](const OptionBox& box, void (OptionState::*setter)(bool)) {
    if (box.enabled && box.checked != on) (state.*setter)(on);
  };
  if (change.kind == "dir") {
    const auto direction = static_cast<DicType>(change.value);
    return state.direction() != direction && state.ChooseDirection(direction);
  }
  if (change.kind == "fmt") {
    const auto format = static_cast<OutputFormat>(change.value);
    if (state.format() != format) state.ChooseFormat(format);
  } else if (change.kind == "enc") {
    const auto encoding = static_cast<OutputEncoding>(change.value);
    if (state.encodingEnabled() && state.encoding() != encoding) state.ChooseEncoding(encoding);
  } else if (change.kind == "bom") {
    set(state.bom(), &OptionState::SetBom);
  } else if (change.kind == "eng") {
    set(state.english(), &OptionState::SetEnglish);
  } else if (change.kind == "pos") {
    set(state.partOfSpeech(), &OptionState::SetPartOfSpeech);
  } else if (change.kind == "jpos") {
    set(state.japanesePartOfSpeech(), &OptionState::SetJapanesePartOfSpeech);
  }
  return false;
}

}  // namespace ranvelt::testing
