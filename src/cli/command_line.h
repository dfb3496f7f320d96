// The command line of ranvelt-convert, turned into the options of a run by
// the window's own rules, so that the same choices give the same bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "platform/catalogue.h"
#include "platform/types.h"

namespace ranvelt::cli {

inline constexpr char kProgramName[] = "ranvelt-convert";

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // rejected database, failed conversion
inline constexpr int kExitUsage = 2;
// Plus the number of the signal that stopped the run (130 for Ctrl-C), as
// shells report a program that a signal ended.
inline constexpr int kExitSignalBase = 128;

enum class Action { Convert, Info, Help, Version };

struct CommandLine {
  Action action = Action::Convert;
  ConversionOptions options;
  // Exactly as given; "-" stands for standard input or output.
  std::filesystem::path inputPath;
  std::filesystem::path outputPath;
  bool quiet = false;
  // --lang; nullopt: the environment's.
  std::optional<Language> language;
};

// The choices as the user makes them in the window; ToOptions replays them.
struct Choices {
  DicType direction = DicType::ThaiToJapanese;
  OutputFormat format = OutputFormat::PdicText;
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  std::optional<bool> bom;  // --bom / --no-bom; nullopt leaves the value the encoding gives
  bool english = true;
  bool partOfSpeech = true;
  // true: Japanese names asked for, also where the encoding disables their
  // choice; false: abbreviations; nullopt: as the rules leave it.
  std::optional<bool> partOfSpeechInJapanese;
};

// Replays the choices through the option state from its state after
// start-up, as a user would make them: the direction, the format, the
// boxes of the part of speech and English, the encoding, the byte order
// mark. Japanese names asked for where the encoding has disabled their
// choice are enabled again as in the window, by ticking the part of speech
// afresh.
ConversionOptions ToOptions(const Choices& choices);

struct ParseResult {
  std::optional<CommandLine> commandLine;
  Text error;  // the reason when commandLine is empty
};

// args: the arguments after the program name (CommandLineArguments).
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// "-" as a file operand: standard input or standard output. A file of that
// name is "./-".
bool NamesStandardStream(const std::filesystem::path& path);

// Whether the output path would write over the input: the same name, or
// another spelling of an existing file (a link, "dir/../file", letter case
// where the file system ignores it).
bool NamesInputFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath);

// The language --lang names, looked for before the arguments are parsed so
// that every message of the parse is in it; nullopt without a valid one.
std::optional<Language> LanguageArgument(const std::vector<std::string>& args);

Text UsageText();
Text HelpText();
Text VersionText();

}  // namespace ranvelt::cli
