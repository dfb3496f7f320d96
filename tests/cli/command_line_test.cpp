#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ranvelt::cli {
namespace {

using Args = std::vector<std::string>;

struct OptionsCase {
  const char* name;
  Args args;
  ConversionOptions expected;
  bool quiet = false;
};

ConversionOptions With(void (*change)(ConversionOptions&)) {
  ConversionOptions o;
  change(o);
  return o;
}

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class OptionsFromCommandLine : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsFromCommandLine, FollowTheWindowRules) {
  const OptionsCase& c = GetParam();
  Args args = c.args;
  args.push_back("in.dbf");
  args.push_back("out.txt");
  const ParseResult r = ParseCommandLine(args);
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  const ConversionOptions& o = r.commandLine->options;
  const ConversionOptions& e = c.expected;
  EXPECT_EQ(o.direction, e.direction);
  EXPECT_EQ(o.format, e.format);
  EXPECT_EQ(o.encoding, e.encoding);
  EXPECT_EQ(o.writeBom, e.writeBom);
  EXPECT_EQ(o.includeEnglish, e.includeEnglish);
  EXPECT_EQ(o.includePartOfSpeech, e.includePartOfSpeech);
  EXPECT_EQ(o.partOfSpeechInJapanese, e.partOfSpeechInJapanese);
  EXPECT_EQ(o.japanesePartOfSpeechEnabled, e.japanesePartOfSpeechEnabled);
  EXPECT_EQ(r.commandLine->quiet, c.quiet);
  EXPECT_EQ(r.commandLine->action, Action::Convert);
  EXPECT_EQ(r.commandLine->inputPath, u"in.dbf");
  EXPECT_EQ(r.commandLine->outputPath, u"out.txt");
}

// The window after start-up is the default; each case lists what differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsFromCommandLine,
    ::testing::Values(
        OptionsCase{"defaults", {}, {}},
        // chkBOM keeps its initial tick for the encodings without a mark.
        OptionsCase{"thaifont_keeps_bom_value", {"-e", "thaifont"},
                    With([](ConversionOptions& o) { o.encoding = OutputEncoding::ThaiFont; })},
        OptionsCase{"utf8_unticks_bom", {"--encoding=utf8"}, With([](ConversionOptions& o) {
                      o.encoding = OutputEncoding::Utf8;
                      o.writeBom = false;
                    })},
        OptionsCase{"utf16_ticks_bom", {"--encoding", "utf16"},
                    With([](ConversionOptions& o) { o.encoding = OutputEncoding::Utf16; })},
        OptionsCase{"utf16be_attached_short_value", {"-eutf16be"},
                    With([](ConversionOptions& o) { o.encoding = OutputEncoding::Utf16BigEndian; })},
        OptionsCase{"no_bom_overrides_utf16", {"-e", "utf16", "--no-bom"}, With([](ConversionOptions& o) {
                      o.encoding = OutputEncoding::Utf16;
                      o.writeBom = false;
                    })},
        // The flag wins wherever it stands, as a box ticked after the selection.
        OptionsCase{"bom_before_utf8_still_wins", {"--bom", "-e", "utf8"},
                    With([](ConversionOptions& o) { o.encoding = OutputEncoding::Utf8; })},
        OptionsCase{"no_bom_on_tis_sjis", {"--no-bom"}, With([](ConversionOptions& o) { o.writeBom = false; })},
        OptionsCase{"last_bom_flag_wins", {"--no-bom", "--bom", "-e", "utf8"},
                    With([](ConversionOptions& o) { o.encoding = OutputEncoding::Utf8; })},
        OptionsCase{"japanese_thai_tis_sjis_disables_jap_pos", {"-d", "japanese-thai"},
                    With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.japanesePartOfSpeechEnabled = false;
                    })},
        OptionsCase{"japanese_thai_utf8_keeps_jap_pos", {"--direction=japanese-thai", "-e", "utf8"},
                    With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.encoding = OutputEncoding::Utf8;
                      o.writeBom = false;
                    })},
        OptionsCase{"japanese_thai_thaifont_keeps_jap_pos", {"-d", "japanese-thai", "-e", "thaifont"},
                    With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.encoding = OutputEncoding::ThaiFont;
                    })},
        OptionsCase{"thai_japanese_explicit", {"-d", "thai-japanese"}, {}},
        OptionsCase{"check_boxes", {"--no-english", "--no-pos", "--pos-english"}, With([](ConversionOptions& o) {
                      o.includeEnglish = false;
                      o.includePartOfSpeech = false;
                      o.partOfSpeechInJapanese = false;
                    })},
        OptionsCase{"formats_last_wins", {"-f", "csv", "--format=tsv"},
                    With([](ConversionOptions& o) { o.format = OutputFormat::Tsv; })},
        OptionsCase{"sql", {"-fsql"}, With([](ConversionOptions& o) { o.format = OutputFormat::Sql; })},
        OptionsCase{"pdic", {"-f", "csv", "-f", "pdic"}, {}},
        // UTF-8 without a mark, whatever encoding the window had shown.
        OptionsCase{"stardict_is_utf8", {"-f", "stardict"}, With([](ConversionOptions& o) {
                      o.format = OutputFormat::StarDict;
                      o.encoding = OutputEncoding::Utf8;
                      o.writeBom = false;
                    })},
        // The Japanese names can be chosen in UTF-8.
        OptionsCase{"sqlite_japanese_thai", {"-d", "japanese-thai", "-f", "sqlite", "-e", "utf8", "--no-bom"},
                    With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.format = OutputFormat::Sqlite;
                      o.encoding = OutputEncoding::Utf8;
                      o.writeBom = false;
                    })},
        // As the window's user who ticks the part of speech again.
        OptionsCase{"pos_japanese_for_japanese_thai_tis_sjis", {"-d", "japanese-thai", "--pos-japanese"},
                    With([](ConversionOptions& o) { o.direction = DicType::JapaneseToThai; })},
        OptionsCase{"no_pos_wins_over_pos_japanese", {"--pos-japanese", "-d", "japanese-thai", "--no-pos"},
                    With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.includePartOfSpeech = false;
                      o.japanesePartOfSpeechEnabled = false;
                    })},
        OptionsCase{"last_pos_flag_wins", {"--no-pos", "--pos"}, {}},
        OptionsCase{"last_names_flag_wins", {"--pos-english", "--pos-japanese", "--pos-english"},
                    With([](ConversionOptions& o) { o.partOfSpeechInJapanese = false; })},
        OptionsCase{"pos_japanese_is_the_default_elsewhere", {"--pos-english", "--pos-japanese"}, {}},
        // Short flags bundle; the first letter that takes a value ends the
        // word and takes its rest, or else the next argument.
        OptionsCase{"bundle_value_next", {"-qf", "csv"},
                    With([](ConversionOptions& o) { o.format = OutputFormat::Csv; }), true},
        OptionsCase{"bundle_value_attached", {"-qfcsv"},
                    With([](ConversionOptions& o) { o.format = OutputFormat::Csv; }), true},
        OptionsCase{"bundle_value_with_dash", {"-qqdjapanese-thai"}, With([](ConversionOptions& o) {
                      o.direction = DicType::JapaneseToThai;
                      o.japanesePartOfSpeechEnabled = false;
                    }),
                    true}),
    [](const ::testing::TestParamInfo<OptionsCase>& param) { return std::string(param.param.name); });

TEST(CommandLine, OperandsOptionsAndQuietMayMix) {
  const ParseResult r = ParseCommandLine({"in.dbf", "-q", "out.txt", "--no-pos"});
  ASSERT_TRUE(r.commandLine);
  EXPECT_TRUE(r.commandLine->quiet);
  EXPECT_FALSE(r.commandLine->options.includePartOfSpeech);
  EXPECT_EQ(r.commandLine->inputPath, u"in.dbf");
  EXPECT_EQ(r.commandLine->outputPath, u"out.txt");
}

TEST(CommandLine, DoubleDashEndsOptionsAndDashAloneIsAName) {
  ParseResult r = ParseCommandLine({"--", "-in.dbf", "--quiet"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->inputPath, u"-in.dbf");
  EXPECT_EQ(r.commandLine->outputPath, u"--quiet");
  EXPECT_FALSE(r.commandLine->quiet);

  r = ParseCommandLine({"-", "out.txt"});
  ASSERT_TRUE(r.commandLine);
  EXPECT_EQ(r.commandLine->inputPath, u"-");
  EXPECT_TRUE(NamesStandardStream(r.commandLine->inputPath));
  EXPECT_FALSE(NamesStandardStream("./-"));
  EXPECT_FALSE(NamesStandardStream(r.commandLine->outputPath));
}

TEST(CommandLine, PathsKeepTheirCharacters) {
  ParseResult r = ParseCommandLine({"辞書 データ.dbf", "出力 ภาษา.txt"});
  ASSERT_TRUE(r.commandLine);
  EXPECT_EQ(r.commandLine->inputPath, u"辞書 データ.dbf");
  EXPECT_EQ(r.commandLine->outputPath, u"出力 ภาษา.txt");
#ifndef _WIN32
  // Bytes that are no UTF-8 stay the bytes of the name.
  r = ParseCommandLine({"in\xff.dbf", "out\xfe.txt"});
  ASSERT_TRUE(r.commandLine);
  EXPECT_EQ(r.commandLine->inputPath.native(), "in\xff.dbf");
  EXPECT_EQ(r.commandLine->outputPath.native(), "out\xfe.txt");
#endif
}

TEST(CommandLine, TitleNamesTheStarDictBookAndTheYomitanDictionary) {
  ParseResult r = ParseCommandLine({"-f", "stardict", "--title=タイ語 辞書", "in.dbf", "out.ifo"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->options.bookTitle, u"タイ語 辞書");
  // One file: the standard output will do.
  r = ParseCommandLine({"--title", "タイ語", "-f", "yomitan", "in.dbf", "-"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->options.bookTitle, u"タイ語");
  EXPECT_EQ(r.commandLine->options.format, OutputFormat::Yomitan);
  EXPECT_EQ(r.commandLine->options.encoding, OutputEncoding::Utf8);
  EXPECT_FALSE(r.commandLine->options.writeBom);
  r = ParseCommandLine({"-f", "stardict", "in.dbf", "out.ifo"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->options.bookTitle, u"");
}

TEST(CommandLine, DatabaseOptionsReachTheRun) {
  ParseResult r = ParseCommandLine({"-f", "sql", "--sql-dialect=postgresql", "--if-exists", "replace", "--skip-deleted",
                                    "in.dbf", "out.sql"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  ConversionOptions o = r.commandLine->options;
  EXPECT_EQ(o.sqlDialect, SqlDialect::PostgreSql);
  EXPECT_EQ(o.ifTableExists, IfTableExists::Replace);
  EXPECT_TRUE(o.skipDeleted);
  // Without -e the dialects that refuse the default encoding take UTF-8.
  EXPECT_EQ(o.encoding, OutputEncoding::Utf8);
  EXPECT_FALSE(o.writeBom);
  r = ParseCommandLine({"-f", "sql", "--sql-dialect", "postgresql", "-e", "utf16", "in.dbf", "out.sql"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->options.encoding, OutputEncoding::Utf16);
  r = ParseCommandLine({"-f", "tsv", "--header", "in.dbf", "out.tsv"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_TRUE(r.commandLine->options.headerRow);
  // Unasked, the options are the window's: today's bytes.
  r = ParseCommandLine({"-f", "sql", "in.dbf", "out.sql"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  o = r.commandLine->options;
  EXPECT_EQ(o.sqlDialect, SqlDialect::MySql);
  EXPECT_EQ(o.ifTableExists, IfTableExists::Fail);
  EXPECT_FALSE(o.headerRow || o.skipDeleted);
  EXPECT_EQ(o.encoding, OutputEncoding::TisShiftJis);
}

TEST(CommandLine, InfoTakesTheInputAlone) {
  const ParseResult r = ParseCommandLine({"--info", "in.dbf"});
  ASSERT_TRUE(r.commandLine) << ToUtf8(r.error);
  EXPECT_EQ(r.commandLine->action, Action::Info);
  EXPECT_EQ(r.commandLine->inputPath, u"in.dbf");
}

TEST(CommandLine, HelpAndVersionWinOverMissingOperandsAndLaterErrors) {
  struct Case {
    Args args;
    Action action;
  };
  const Case cases[] = {
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"-qh", "--bogus"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"in.dbf", "--help", "--bogus"}, Action::Help},
      {{"-f", "csv", "--version", "-e", "nonsense"}, Action::Version},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseCommandLine(c.args);
    ASSERT_TRUE(r.commandLine) << c.args.front() << ": " << ToUtf8(r.error);
    EXPECT_EQ(r.commandLine->action, c.action) << c.args.front();
  }
}

TEST(CommandLine, UsageErrorsNameTheirCause) {
  struct Case {
    Args args;
    const char16_t* mentions;
  };
  const Case cases[] = {
      {{"--bogus", "a", "b"}, u"--bogus"},
      {{"-x", "a", "b"}, u"-x"},
      {{"-qx", "a", "b"}, u"不明なオプションです: -x"},
      {{"-qé", "a", "b"}, u"不明なオプションです: -é"},
      {{"-fq", "a", "b"}, u"\"q\""},  // the rest of the word is the value
      {{"a", "b", "-qf"}, u"オプション -f には値が必要です"},
      {{"--no-bom=1", "a", "b"}, u"--no-bom"},
      {{"--quiet=yes", "a", "b"}, u"--quiet"},
      {{"a", "b", "--format"}, u"--format"},
      {{"a", "b", "-f"}, u"-f"},
      {{"--format=xml", "a", "b"}, u"xml"},
      {{"--format=", "a", "b"}, u"--format"},
      {{"-d", "thai", "a", "b"}, u"thai-japanese"},
      {{"-e", "UTF8", "a", "b"}, u"UTF8"},
      {{"-e", "utf-8", "a", "b"}, u"utf16be"},
      // The value is taken even when it looks like an operand.
      {{"a", "b", "--direction"}, u"--direction"},
      {{"--direction", "a", "b"}, u"\"a\""},
      {{}, u"入力ファイルと出力ファイル"},
      {{"a"}, u"出力ファイル"},
      {{"a", "b", "c"}, u"c"},
      {{"--info"}, u"入力ファイル"},
      {{"--info", "a", "b"}, u"b"},
      {{"a", ""}, u"出力ファイル名が空"},
      {{"a", "   "}, u"出力ファイル名が空"},
      {{"", "b"}, u"入力ファイル名が空"},
      // What the UTF-8-only formats have no use for.
      {{"-f", "stardict", "-e", "tis-sjis", "a", "b"}, u"UTF-8 だけ"},
      {{"-e", "utf16", "-f", "sqlite", "a", "b"}, u"-e utf8"},
      {{"-f", "sqlite", "--bom", "a", "b"}, u"--bom"},
      {{"-f", "yomitan", "-e", "thaifont", "a", "b"}, u"Yomitan 辞書形式の文字コードは UTF-8 だけ"},
      {{"-f", "yomitan", "--bom", "a", "b"}, u"Yomitan 辞書形式には BOM"},
      {{"-f", "stardict", "a", "-"}, u"標準出力には書き出せません"},
      {{"--title", "本", "a", "b"}, u"-f stardict"},
      {{"-f", "sqlite", "--title", "本", "a", "b"}, u"-f yomitan"},
      {{"-f", "stardict", "--title", " ", "a", "b"}, u"--title の値が空"},
      {{"-f", "stardict", "a", "b", "--title"}, u"--title"},
      // The options of databases and data tools, where they have no use.
      {{"--sql-dialect", "sqlite", "a", "b"}, u"-f sql"},
      {{"-f", "csv", "--if-exists", "replace", "a", "b"}, u"-f sql"},
      {{"-f", "sql", "--sql-dialect", "oracle", "a", "b"}, u"mysql、postgresql、sqlite"},
      {{"-f", "sql", "--if-exists", "drop", "a", "b"}, u"fail、replace、append"},
      {{"-f", "sql", "--header", "a", "b"}, u"-f csv"},
      {{"-f", "sql", "--sql-dialect", "postgresql", "-e", "tis-sjis", "a", "b"}, u"utf8、utf16、utf16be だけ"},
      {{"-f", "sql", "--sql-dialect", "postgresql", "-e", "thaifont", "a", "b"}, u"-e utf8"},
      {{"-f", "sql", "--sql-dialect", "sqlite", "-e", "utf16", "a", "b"}, u"UTF-8 だけ"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    const ParseResult r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.commandLine) << shown;
    EXPECT_NE(r.error.find(c.mentions), Text::npos) << shown << " -> " << ToUtf8(r.error);
  }
}

TEST(CommandLine, HelpListsEveryOptionAndTheInterruptStatuses) {
  const Text help = HelpText();
  for (const char16_t* name : {u"-d, --direction", u"-f, --format", u"-e, --encoding", u"--bom", u"--no-bom",
                               u"--no-english", u"--no-pos", u"--pos-japanese", u"--pos-english", u"--info", u"-q, --quiet", u"-h, --help",
                               u"--version", u"--title", u"--sql-dialect mysql|postgresql|sqlite",
                               u"--if-exists fail|replace|append", u"replace はそのデータベースにある thaidic テーブルをデータごと削除します",
                               u"--header", u"--skip-deleted", u"thai-japanese|japanese-thai", u"pdic|csv|tsv|sql|stardict|sqlite|yomitan",
                               u"tis-sjis|utf8|utf16|utf16be|thaifont", u"129", u"130", u"143",
                               u"SIGTERM", u"\"-\"", u"出力先にあったファイルは変換前のまま残り"})
    EXPECT_NE(help.find(name), Text::npos) << ToUtf8(name);
  EXPECT_EQ(VersionText(), u"ranvelt-convert 1.0.0\n");
}

// The help closes with its examples, and each of them is a command line
// that the parser takes.
TEST(CommandLine, HelpEndsWithExamplesThatParse) {
  const std::string help = ToUtf8(HelpText());
  const std::size_t examples = help.rfind("\n例:\n");
  ASSERT_NE(examples, std::string::npos) << help;
  std::vector<std::string> commands;
  std::istringstream lines(help.substr(examples));
  for (std::string l; std::getline(lines, l);) {
    const std::string prompt = "    ranvelt-convert ";
    if (l.rfind(prompt, 0) == 0) commands.push_back(l.substr(prompt.size(), l.find(" |") - prompt.size()));
  }
  ASSERT_EQ(commands.size(), 3u) << help.substr(examples);
  for (const std::string& command : commands) {
    Args args;
    std::istringstream words(command);
    for (std::string w; words >> w;) args.push_back(w);
    const ParseResult r = ParseCommandLine(args);
    EXPECT_TRUE(r.commandLine) << command << ": " << ToUtf8(r.error);
  }
}

}  // namespace
}  // namespace ranvelt::cli
