#include "engine/option_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ranvelt {
namespace {

// "dir:N", "fmt:N", "enc:N" choose; "bom:V", "eng:V", "pos:V", "jpos:V"
// set a box. Returns how many times the caution was due.
int Apply(OptionState& s, const std::vector<std::string>& events) {
  int cautions = 0;
  for (const std::string& e : events) {
    const std::string kind = e.substr(0, e.find(':'));
    const int value = std::stoi(e.substr(e.find(':') + 1));
    if (kind == "dir") {
      cautions += s.ChooseDirection(static_cast<DicType>(value));
    } else if (kind == "fmt") {
      s.ChooseFormat(static_cast<OutputFormat>(value));
    } else if (kind == "enc") {
      s.ChooseEncoding(static_cast<OutputEncoding>(value));
    } else if (kind == "bom") {
      s.SetBom(value == 1);
    } else if (kind == "eng") {
      s.SetEnglish(value == 1);
    } else if (kind == "pos") {
      s.SetPartOfSpeech(value == 1);
    } else if (kind == "jpos") {
      s.SetJapanesePartOfSpeech(value == 1);
    } else {
      ADD_FAILURE() << "unknown event " << e;
    }
  }
  return cautions;
}

TEST(OptionState, AfterStartUpGivesTheDefaultOptions) {
  const OptionState s;
  EXPECT_EQ(s.direction(), DicType::ThaiToJapanese);
  EXPECT_EQ(s.format(), OutputFormat::PdicText);
  EXPECT_EQ(s.encoding(), OutputEncoding::TisShiftJis);
  EXPECT_EQ(s.bom(), (OptionBox{true, false}));
  for (const OptionBox& box : {s.english(), s.partOfSpeech(), s.japanesePartOfSpeech()})
    EXPECT_EQ(box, (OptionBox{true, true}));
  EXPECT_TRUE(s.Options() == ConversionOptions{});
}

struct RuleCase {
  std::vector<std::string> events;
  OptionBox bom;
  OptionBox japanesePartOfSpeech;
  int cautions = 0;
};

TEST(OptionState, ChoicesSetTheMarkAndWhetherJapaneseNamesCanBeChosen) {
  const OptionBox on{true, true}, off{false, true}, onFixed{true, false}, offFixed{false, false};
  const RuleCase cases[] = {
      {{"enc:1"}, off, on},
      {{"enc:2"}, on, on},
      {{"enc:3"}, on, on},
      {{"enc:1", "enc:0"}, offFixed, on},
      {{"enc:2", "enc:4"}, onFixed, on},
      // The mark is set again on every Unicode choice.
      {{"enc:2", "bom:0", "enc:3"}, on, on},
      {{"enc:2", "bom:0", "eng:0", "fmt:3"}, off, on},
      {{"dir:1"}, onFixed, onFixed, 1},
      {{"dir:1", "enc:1"}, off, on, 1},
      {{"dir:1", "enc:4", "enc:0"}, onFixed, onFixed, 1},
      {{"enc:4", "dir:1"}, onFixed, on, 1},
      {{"pos:0"}, onFixed, onFixed},
      {{"pos:0", "enc:1"}, off, on},
      // Ticking the part of speech afresh makes the names choosable for
      // TIS/Shift-JIS Japanese-to-Thai too, until the next choice.
      {{"dir:1", "pos:0", "pos:1"}, onFixed, on, 1},
      {{"dir:1", "pos:0", "pos:1", "enc:0"}, onFixed, onFixed, 1},
      {{"pos:0", "enc:2", "dir:1"}, on, on, 1},
      // A box set to the value it has is no change.
      {{"dir:1", "pos:1"}, onFixed, onFixed, 1},
      {{"dir:1", "dir:0"}, onFixed, on, 1},
      {{"dir:1", "dir:1"}, onFixed, onFixed, 2},
      // No rule touches the names' value.
      {{"jpos:0", "dir:1", "pos:0", "enc:1"}, off, {false, true}, 1},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.events));
    OptionState s;
    EXPECT_EQ(Apply(s, c.events), c.cautions);
    EXPECT_EQ(s.bom(), c.bom);
    EXPECT_EQ(s.japanesePartOfSpeech(), c.japanesePartOfSpeech);
    const ConversionOptions o = s.Options();
    EXPECT_EQ(o.writeBom, c.bom.checked);
    EXPECT_EQ(o.partOfSpeechInJapanese, c.japanesePartOfSpeech.checked);
    EXPECT_EQ(o.japanesePartOfSpeechEnabled, c.japanesePartOfSpeech.enabled);
  }
}

// StarDict, SQLite and Yomitan are UTF-8 without a mark: the encoding and
// the mark are shown so and locked while one of them is chosen, and the
// user's come back with one of the four formats.
TEST(OptionState, Utf8OnlyFormatsLockTheEncodingAndGiveItBack) {
  const OptionBox onFixed{true, false}, off{false, true}, offFixed{false, false}, on{true, true};
  struct Case {
    std::vector<std::string> events;
    OutputEncoding encoding;
    bool encodingEnabled;
    OptionBox bom;
    OptionBox japanesePartOfSpeech;
  };
  const Case cases[] = {
      {{"fmt:4"}, OutputEncoding::Utf8, false, offFixed, on},
      {{"enc:2", "bom:0", "fmt:5"}, OutputEncoding::Utf8, false, offFixed, on},
      // No encoding can be chosen meanwhile.
      {{"fmt:5", "enc:3"}, OutputEncoding::Utf8, false, offFixed, on},
      {{"enc:2", "bom:0", "fmt:4", "enc:0", "fmt:5", "fmt:1"}, OutputEncoding::Utf16, true, off, on},
      {{"fmt:4", "fmt:0"}, OutputEncoding::TisShiftJis, true, onFixed, on},
      {{"enc:4", "fmt:6"}, OutputEncoding::Utf8, false, offFixed, on},
      {{"enc:2", "bom:0", "fmt:6", "fmt:4", "fmt:1"}, OutputEncoding::Utf16, true, off, on},
      // Japanese names for Japanese-to-Thai: UTF-8 allows them, TIS/Shift-JIS
      // takes them away again.
      {{"dir:1", "fmt:4"}, OutputEncoding::Utf8, false, offFixed, on},
      {{"dir:1", "fmt:6"}, OutputEncoding::Utf8, false, offFixed, on},
      {{"dir:1", "fmt:4", "fmt:3"}, OutputEncoding::TisShiftJis, true, onFixed, onFixed},
      {{"fmt:4", "dir:1", "fmt:2"}, OutputEncoding::TisShiftJis, true, onFixed, onFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.events));
    OptionState s;
    Apply(s, c.events);
    EXPECT_EQ(s.encoding(), c.encoding);
    EXPECT_EQ(s.encodingEnabled(), c.encodingEnabled);
    EXPECT_EQ(s.bom(), c.bom);
    EXPECT_EQ(s.japanesePartOfSpeech(), c.japanesePartOfSpeech);
    EXPECT_EQ(s.Options().encoding, c.encoding);
    EXPECT_EQ(s.Options().writeBom, c.bom.checked);
  }
}

TEST(OptionState, OptionsCarryEveryChoice) {
  OptionState s;
  Apply(s, {"dir:1", "fmt:2", "enc:3", "bom:0", "eng:0", "jpos:0", "pos:0"});
  ConversionOptions expected;
  expected.direction = DicType::JapaneseToThai;
  expected.format = OutputFormat::Tsv;
  expected.encoding = OutputEncoding::Utf16BigEndian;
  expected.writeBom = false;
  expected.includeEnglish = false;
  expected.includePartOfSpeech = false;
  expected.partOfSpeechInJapanese = false;
  expected.japanesePartOfSpeechEnabled = false;
  EXPECT_TRUE(s.Options() == expected);
}

}  // namespace
}  // namespace ranvelt
