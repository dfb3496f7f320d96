#include "cli/converter.h"

#include <csignal>
#include <exception>
#include <filesystem>
#include <system_error>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/console_reporter.h"
#include "database/dbf.h"
#include "engine/conversion_run.h"
#include "engine/messages.h"
#include "engine/option_state.h"
#include "engine/formats.h"
#include "platform/catalogue.h"
#include "platform/file.h"

namespace ranvelt::cli {
namespace {

Text CancelledText() { return Tr("ranvelt-convert", "変換を中止しました。"); }

void Print(std::FILE* stream, const Text& text) {
  const std::string bytes = ToUtf8(text);
  WriteText(stream, bytes);
  std::fflush(stream);
}

int SignalExit(int signal) { return kExitSignalBase + (signal != 0 ? signal : SIGINT); }

int Convert(const CommandLine& line, const Console& console) {
  ConsoleReporter ui(console.err, !line.quiet && console.errIsTerminal, console.interrupted);
  ui.SetQuiet(line.quiet);
  const bool fromStandardInput = NamesStandardStream(line.inputPath);
  const bool toStandardOutput = line.action == Action::Convert && NamesStandardStream(line.outputPath);

  if (line.action == Action::Convert && !fromStandardInput && !toStandardOutput) {
    // Each file of the output: a StarDict .idx may be the database's name.
    for (const std::filesystem::path& output : OutputFilePaths(line.options, line.outputPath)) {
      if (NamesInputFile(line.inputPath, output)) {
        ui.PrintMessage(SameNameMessage());
        return kExitUsage;
      }
    }
  }

  // Other failures of the look-up (a folder without permission) are left to
  // the reader, which reports them with the system's reason.
  std::error_code ec;
  if (!fromStandardInput &&
      std::filesystem::status(line.inputPath, ec).type() == std::filesystem::file_type::not_found) {
    ui.PrintMessage(Arg(Tr("ranvelt-convert", "入力ファイルが見つかりません: %1"), 1, PathText(line.inputPath)));
    return kExitFailure;
  }

  ConversionRun run(ui);
  if (line.action == Action::Convert && !fromStandardInput) {
    const std::uintmax_t bytes = std::filesystem::file_size(line.inputPath, ec);
    if (!ec) run.Prepare(line.options, bytes);
  }
  // A conversion begins while the records are still being read.
  ReadAside aside;
  if (line.action == Action::Convert) aside.pool = &run.pool();
  LoadResult loaded =
      fromStandardInput ? LoadDatabaseFromStandardInput() : LoadDatabase(line.inputPath, DefaultFileSystem(), aside);
  // A stop signal while loading: the user wants nothing written, and a read
  // of standard input that it ended is no rejection.
  if (const int signal = console.interrupted()) {
    ui.PrintMessage(CancelledText());
    return SignalExit(signal);
  }
  if (!loaded.accepted()) {
    ui.PrintMessage(loaded.rejection->message);
    return kExitFailure;
  }
  const DictionaryDatabase& db = loaded.database;

  if (line.action == Action::Info) {
    Print(console.out, DatabaseSummary(db.header) + u"\n");
    return kExitSuccess;
  }

  if (line.options.direction == DicType::JapaneseToThai && !line.quiet) ui.PrintMessage(JapaneseThaiCautionText());

  // One run, then the process ends.
  run.SpendRecordsOf(loaded.database);
  ui.SetCancelTarget(&run.cancelRequested);
  const ConversionRun::Outcome outcome =
      toStandardOutput ? run.RunConversionToStandardOutput(db, line.options, line.inputPath)
                       : run.RunConversion(db, line.options, line.inputPath, line.outputPath);
  ui.FinishProgress();
  switch (outcome) {
    case ConversionRun::Outcome::Completed:
      return kExitSuccess;  // the count is printed
    case ConversionRun::Outcome::Cancelled:
      ui.PrintMessage(CancelledText());
      return SignalExit(console.interrupted());
    case ConversionRun::Outcome::NotStarted:
      ui.PrintMessage(Tr("ranvelt-convert", "このデータベースファイルには変換できるレコードがありません。"));
      return kExitFailure;
    case ConversionRun::Outcome::Failed:
      return kExitFailure;  // the failure is printed
  }
  return kExitFailure;
}

}  // namespace

int ConverterMain(const std::vector<std::string>& args, const Console& console) {
  SetUiLanguage(LanguageArgument(args).value_or(console.language ? *console.language : LanguageFromEnvironment()));
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.commandLine) {
    Print(console.err, FromUtf8(kProgramName) + u": " + parsed.error + u"\n" + UsageText());
    return kExitUsage;
  }
  const CommandLine& line = *parsed.commandLine;
  if (line.action == Action::Help) {
    Print(console.out, HelpText());
    return kExitSuccess;
  }
  if (line.action == Action::Version) {
    Print(console.out, VersionText());
    return kExitSuccess;
  }
  try {
    return Convert(line, console);
  } catch (const FileError& e) {
    Print(console.err, FromUtf8(kProgramName) + u": " + FromUtf8(e.what()) + u"\n");
  } catch (const std::exception& e) {
    Print(console.err, FromUtf8(kProgramName) + u": " +
                           Arg(Tr("ranvelt-convert", "予期しないエラーが発生しました: %1"), 1, FromUtf8(e.what())) + u"\n");
  }
  return kExitFailure;
}

}  // namespace ranvelt::cli
