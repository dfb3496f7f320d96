// Whatever a user of the window chooses, the converter has choices that
// give the same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cli/command_line.h"
#include "engine/layouts.h"
#include "output/encoders.h"
#include "output/fake_output_file.h"
#include "support/dbf_builder.h"
#include "support/option_changes.h"

namespace ranvelt::cli {
namespace {

using testing::RecordSpec;

// A file's bytes as a run with the options writes them, from two records
// whose parts of speech have Japanese names; both directions write every
// record once.
std::string OutputBytes(const ConversionOptions& o) {
  static const DictionaryDatabase db = [] {
    std::vector<std::uint8_t> records;
    testing::AppendRecord(records, RecordSpec::FromText(u"หมา", u"犬", u"dog", u"n."));
    testing::AppendRecord(records, RecordSpec::FromText(u"กิน", u"食べる", u"eat", u"vt, vi"));
    DictionaryDatabase d;
    d.header.recordCount = 2;
    d.SetRecords(records);
    return d;
  }();
  const std::vector<std::uint8_t> bytes = testing::Produce(o.encoding, o.format, [&](OutputWriter& w) {
    w.WriteByteOrderMark(o.writeBom);
    if (o.format == OutputFormat::Sql) WriteAsciiText(w, BuildSqlReadingHeader(o.encoding) + BuildTableDefinition(o));
    EntryLayouts layouts(o);
    for (std::int32_t i = 0; i < db.size(); ++i) {
      if (o.direction == DicType::JapaneseToThai) {
        layouts.WriteJapaneseThaiEntry(w, u"いぬ", db.record(i));
      } else {
        layouts.WriteThaiJapaneseEntry(w, db.record(i));
      }
    }
  });
  return {bytes.begin(), bytes.end()};
}

// What the converter's user gives to get what the window shows.
Choices ChoicesFor(const OptionState& s) {
  Choices c;
  c.direction = s.direction();
  c.format = s.format();
  c.encoding = s.encoding();
  c.bom = s.bom().checked;
  c.english = s.english().checked;
  c.partOfSpeech = s.partOfSpeech().checked;
  // Japanese-to-Thai writes the names only while they can be chosen.
  const OptionBox& names = s.japanesePartOfSpeech();
  c.partOfSpeechInJapanese = names.checked && (names.enabled || s.direction() == DicType::ThaiToJapanese);
  return c;
}

TEST(OptionReplay, EveryWindowStateHasChoicesWithItsBytes) {
  std::mt19937 random(20240918);
  for (int sequence = 0; sequence < 400; ++sequence) {
    OptionState state;
    std::string trace;
    for (int step = 0; step < 12; ++step) {
      const testing::OptionChange change = testing::RandomOptionChange(random);
      trace += " " + change.Name();
      testing::MakeOptionChange(state, change);
    }
    ASSERT_EQ(OutputBytes(ToOptions(ChoicesFor(state))), OutputBytes(state.Options())) << trace;
  }
}

}  // namespace
}  // namespace ranvelt::cli
