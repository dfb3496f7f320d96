// Whatever a user of the window chooses, the converter has a command line
// that gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "cli/command_line.h"
#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "engine/layouts.h"
#include "output/encoders.h"
#include "output/fake_output_file.h"
#include "support/dbf_builder.h"
#include "support/option_changes.h"
#include "support/recording_observer.h"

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
  if (IsUtf8OnlyFormat(o.format)) {
    // Every file of the output, one after the other, as a run writes them.
    const std::filesystem::path dir = std::filesystem::path(RANVELT_TEST_TMP) / "option_replay";
    std::filesystem::create_directories(dir);
    testing::RecordingObserver ui;
    ConversionRun run(ui);
    EXPECT_EQ(run.RunConversion(db, o, u"in.dbf", dir / "out.ifo"), ConversionRun::Outcome::Completed);
    std::string bytes;
    for (const std::filesystem::path& path : OutputFilePaths(o, dir / "out.ifo")) {
      {
        std::ifstream in(path, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), {});
      }  // closed: Windows removes no open file
      std::filesystem::remove(path);
    }
    return bytes;
  }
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

// What the converter's user types to get what the window shows.
std::vector<std::string> CommandLineFor(const OptionState& s) {
  static const char* const kDirections[] = {"thai-japanese", "japanese-thai"};
  static const char* const kFormats[] = {"pdic", "csv", "tsv", "sql", "stardict", "sqlite", "yomitan"};
  static const char* const kEncodings[] = {"tis-sjis", "utf8", "utf16", "utf16be", "thaifont"};
  std::vector<std::string> args = {"-d", kDirections[static_cast<int>(s.direction())],
                                   "-f", kFormats[static_cast<int>(s.format())],
                                   "-e", kEncodings[static_cast<int>(s.encoding())]};
  args.push_back(s.bom().checked ? "--bom" : "--no-bom");
  if (!s.english().checked) args.push_back("--no-english");
  if (!s.partOfSpeech().checked) args.push_back("--no-pos");
  // Japanese-to-Thai writes the names only while they can be chosen.
  const OptionBox& names = s.japanesePartOfSpeech();
  const bool japanese = names.checked && (names.enabled || s.direction() == DicType::ThaiToJapanese);
  args.push_back(japanese ? "--pos-japanese" : "--pos-english");
  args.push_back("in.dbf");
  args.push_back("out.txt");
  return args;
}

TEST(OptionReplay, EveryWindowStateHasACommandLineWithItsBytes) {
  std::mt19937 random(20240918);
  for (int sequence = 0; sequence < 400; ++sequence) {
    OptionState state;
    std::string trace;
    for (int step = 0; step < 12; ++step) {
      const testing::OptionChange change = testing::RandomOptionChange(random);
      trace += " " + change.Name();
      testing::MakeOptionChange(state, change);
    }
    const ParseResult parsed = ParseCommandLine(CommandLineFor(state));
    ASSERT_TRUE(parsed.commandLine) << ToUtf8(parsed.error);
    ASSERT_EQ(OutputBytes(parsed.commandLine->options), OutputBytes(state.Options())) << trace;
  }
}

}  // namespace
}  // namespace ranvelt::cli
