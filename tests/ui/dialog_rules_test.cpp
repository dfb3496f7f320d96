/*
 * Checks the rules that choose what a file dialog starts with: a proposed file name and a folder.
 * The small helpers for the last path part, the folder part and a format's extension are tested
 * first, then the two functions that give a DialogStart for the input and the output dialog. Those
 * two run over tables of named cases. The separator and the current folder are passed in, so
 * Windows and slash paths are both tested on whatever system runs the tests.
 */
#include "ui/dialog_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ranvelt {
namespace {

constexpr char16_t kBackslash = u'\\';
constexpr char16_t kSlash = u'/';

// List items as the user reads them. The extension is taken from the pattern in the parentheses,
// so these texts are input to the rules and not only labels.
const Text kPdic = u"PDICテキスト辞書形式 (*.txt)";
const Text kCsv = u"カンマ区切りテキスト形式 (*.csv)";
const Text kTsv = u"タブ区切りテキスト形式 (*.txt)";
const Text kSql = u"SQLテーブル定義形式 (*.sql)";
const Text kStarDict = u"StarDict 辞書形式 (*.ifo)";
const Text kSqlite = u"SQLite データベース (*.sqlite)";

TEST(BaseFileName, PartAfterTheLastSeparator) {
  EXPECT_EQ(BaseFileName(u"C:\\a\\b.txt", kBackslash), u"b.txt");
  EXPECT_EQ(BaseFileName(u"b.txt", kBackslash), u"b.txt");
  // A path that ends in a separator has an empty last part.
  EXPECT_EQ(BaseFileName(u"C:\\a\\", kBackslash), u"");
  // Only the given separator separates.
  EXPECT_EQ(BaseFileName(u"C:/a/b.txt", kBackslash), u"C:/a/b.txt");
  EXPECT_EQ(BaseFileName(u"C:b.txt", kBackslash), u"C:b.txt");
  EXPECT_EQ(BaseFileName(u"/home/u/b.txt", kSlash), u"b.txt");
}

TEST(FolderPart, PathWithoutItsLastPart) {
  EXPECT_EQ(FolderPart(u"C:\\dic\\THAIDIC.dbf", kBackslash), Text(u"C:\\dic"));
  EXPECT_EQ(FolderPart(u"C:\\THAIDIC.dbf", kBackslash), Text(u"C:"));
  // An empty folder part means that the separator is the first character; nullopt means that there
  // is no separator at all.
  EXPECT_EQ(FolderPart(u"/THAIDIC.dbf", kSlash), Text(u""));
  EXPECT_EQ(FolderPart(u"THAIDIC.dbf", kBackslash), std::nullopt);
}

TEST(FormatExtension, FourCharactersAfterTheAsterisk) {
  EXPECT_EQ(FormatExtension(kPdic), u".txt");
  EXPECT_EQ(FormatExtension(kCsv), u".csv");
  EXPECT_EQ(FormatExtension(kTsv), u".txt");
  EXPECT_EQ(FormatExtension(kSql), u".sql");
  EXPECT_EQ(FormatExtension(kStarDict), u".ifo");
  // Longer than four: up to the parenthesis.
  EXPECT_EQ(FormatExtension(kSqlite), u".sqlite");
  EXPECT_EQ(FormatExtension(u"no pattern"), u"");
  EXPECT_EQ(FormatExtension(u"cut short ("), u"");
}

struct InputCase {
  const char* name;
  Text inputPath;
  char16_t separator;
  Text fileName;
  Text folder;
};

// Cases print as their names, so that the test names stay readable.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputDialogStartTest : public ::testing::TestWithParam<InputCase> {};

// The current folder follows the style of the case's separator, so that a case without a folder of
// its own expects one in the same style.
TEST_P(InputDialogStartTest, NameAndFolder) {
  const InputCase& c = GetParam();
  const Text current = c.separator == kBackslash ? u"C:\\work" : u"/work";
  const DialogStart start = InputDialogStart(c.inputPath, current, c.separator);
  EXPECT_EQ(start.fileName, c.fileName);
  EXPECT_EQ(start.folder, c.folder);
}

// A path of four characters, such as "a.db", counts as no name and gives the fixed one. For a file
// in a root FolderPart yields "C:" or nothing, and the start folder has the separator put back:
// "C:\" or "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, InputDialogStartTest,
    ::testing::Values(
        InputCase{"Empty", u"", kBackslash, u"THAIDIC.dbf", u"C:\\work"},
        InputCase{"FourCharacters", u"a.db", kBackslash, u"THAIDIC.dbf", u"C:\\work"},
        InputCase{"Chosen", u"C:\\dic\\THAIDIC.dbf", kBackslash, u"C:\\dic\\THAIDIC.dbf", u"C:\\dic"},
        InputCase{"DriveRoot", u"C:\\THAIDIC.dbf", kBackslash, u"C:\\THAIDIC.dbf", u"C:\\"},
        InputCase{"NoSeparator", u"THAIDIC.dbf", kBackslash, u"THAIDIC.dbf", u"C:\\work"},
        InputCase{"SlashChosen", u"/home/u/THAIDIC.dbf", kSlash, u"/home/u/THAIDIC.dbf", u"/home/u"},
        InputCase{"SlashRoot", u"/THAIDIC.dbf", kSlash, u"/THAIDIC.dbf", u"/"},
        InputCase{"SlashEmpty", u"", kSlash, u"THAIDIC.dbf", u"/work"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(InputDialogStart, RootAsCurrentDirectoryKeepsOneSeparator) {
  // "/" already ends in its separator and gets no second one, while "C:" gets the one it lacks.
  EXPECT_EQ(InputDialogStart(u"", u"/", kSlash).folder, u"/");
  EXPECT_EQ(InputDialogStart(u"", u"C:", kBackslash).folder, u"C:\\");
}

// outputPath and inputPath are what the two boxes hold. inputExists is handed in as a plain flag,
// so no case needs a real file.
struct OutputCase {
  const char* name;
  Text outputPath;
  Text inputPath;
  bool inputExists;
  Text formatItem;
  Text fileName;
  Text folder;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputDialogStartTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputDialogStartTest, NameAndFolder) {
  const OutputCase& c = GetParam();
  const DialogStart start =
      OutputDialogStart(c.outputPath, c.inputPath, c.inputExists, c.formatItem, u"C:\\work", kBackslash);
  EXPECT_EQ(start.fileName, c.fileName);
  EXPECT_EQ(start.folder, c.folder);
}

// The output path is used first, then an existing input, then the fixed name; a path of four
// characters or fewer is passed over. The extension is swapped by length: "dictionary" loses
// "nary" and becomes "dictio.txt". Only ".sqlite", in any case of letters, is cut as seven
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputDialogStartTest,
    ::testing::Values(
        OutputCase{"FromInput", u"", u"C:\\dic\\THAIDIC.dbf", true, kCsv, u"C:\\dic\\THAIDIC.csv", u"C:\\dic"},
        OutputCase{"FromOutput", u"D:\\out\\dict.txt", u"C:\\dic\\THAIDIC.dbf", true, kSql, u"D:\\out\\dict.sql",
                   u"D:\\out"},
        // The last four characters go whatever they are.
        OutputCase{"NoExtension", u"D:\\out\\dictionary", u"", false, kPdic, u"D:\\out\\dictio.txt", u"D:\\out"},
        OutputCase{"OutputOfFourIsTooShort", u"a.tx", u"C:\\dic\\THAIDIC.dbf", true, kTsv, u"C:\\dic\\THAIDIC.txt",
                   u"C:\\dic"},
        OutputCase{"InputInDriveRoot", u"", u"C:\\THAIDIC.dbf", true, kPdic, u"C:\\THAIDIC.txt", u"C:\\"},
        // An input with the format's extension is proposed as it is.
        OutputCase{"InputWithTheExtension", u"", u"C:\\dic\\words.txt", true, kPdic, u"C:\\dic\\words.txt",
                   u"C:\\dic"},
        // Neither box holds a name: a fixed name in the current directory.
        OutputCase{"Nothing", u"", u"", false, kCsv, u"THAIDIC.csv", u"C:\\work"},
        OutputCase{"MissingInput", u"", u"C:\\dic\\THAIDIC.dbf", false, kSql, u"THAIDIC.sql", u"C:\\work"},
        OutputCase{"ShortInput", u"", u"a.db", true, kSql, u"THAIDIC.sql", u"C:\\work"},
        // ".sqlite" gives way whole, to any format's extension.
        OutputCase{"ToSqlite", u"D:\\out\\dict.txt", u"", false, kSqlite, u"D:\\out\\dict.sqlite", u"D:\\out"},
        OutputCase{"FromSqlite", u"D:\\out\\dict.SQLite", u"", false, kStarDict, u"D:\\out\\dict.ifo",
                   u"D:\\out"},
        OutputCase{"SqliteToSql", u"D:\\out\\dict.sqlite", u"", false, kSql, u"D:\\out\\dict.sql", u"D:\\out"},
        // A typed name without a folder starts in the current directory.
        OutputCase{"TypedNameOnly", u"dictionary.txt", u"", false, kCsv, u"dictionary.csv", u"C:\\work"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(OutputDialogStart, SlashSeparatedPaths) {
  // With an empty output box and slashes, the proposal still comes from the input: its ".dbf"
  // gives way to ".csv" and its folder is kept.
  const DialogStart start =
      OutputDialogStart(u"", u"/home/u/THAIDIC.dbf", true, kCsv, u"/work", kSlash);
  EXPECT_EQ(start.fileName, u"/home/u/THAIDIC.csv");
  EXPECT_EQ(start.folder, u"/home/u");
}

}  // namespace
}  // namespace ranvelt
