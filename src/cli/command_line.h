// The command line of ranvelt-convert, turned into the options of a run by
// the window's own rules, so that the same choices give the same bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace ranvelt::cli {

inline constexpr char kProgramName[] = "ranvelt-convert";
inline constexpr char16_t kSameFileMessage[] = u"変換後のファイル名は変換前のファイル名と違うものを指定してください";

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // rejected database, failed conversion
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as shells report it

enum class Action { Convert, Info, Help, Version };

struct CommandLine {
  Action action = Action::Convert;
  ConversionOptions options;
  Text inputPath;
  Text outputPath;
  bool quiet = false;
};

// The choices as the user makes them in the window; ToOptions replays them.
struct Choices {
  DicType direction = DicType::ThaiToJapanese;
  OutputFormat format = OutputFormat::PdicText;
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  std::optional<bool> bom;  // --bom / --no-bom; nullopt leaves the window's value
  bool english = true;
  bool partOfSpeech = true;
  bool partOfSpeechInJapanese = true;
};

// As if the user had chosen the direction, then the encoding, then set the
// check boxes, starting from the window's state after start-up.
ConversionOptions ToOptions(const Choices& choices);

struct ParseResult {
  std::optional<CommandLine> commandLine;
  Text error;  // the reason when commandLine is empty
};

// args: the arguments after the program name, in UTF-8.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Whether the output path would write over the input: the same text, or
// another spelling of an existing file (a link, "dir/../file", letter case
// where the file system ignores it).
bool NamesInputFile(const Text& inputPath, const Text& outputPath);

// A path from a text, through UTF-8 as the core opens its files.
std::filesystem::path PathOf(const Text& text);

Text UsageText();
Text HelpText();
Text VersionText();

}  // namespace ranvelt::cli
