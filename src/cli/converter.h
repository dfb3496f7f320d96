// The whole of ranvelt-convert behind main(): parse, check, load, convert,
// report, with the console handed in so that tests can run it in process.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalogue.h"

namespace ranvelt::cli {

struct Console {
  std::FILE* out = stdout;  // --info, --help, --version
  std::FILE* err = stderr;  // messages, progress
  // Whether err is a terminal that may show a progress bar.
  bool errIsTerminal = false;
  // The first stop signal (Ctrl-C, SIGTERM, SIGHUP) received, or 0; polled
  // before the run and at its progress points.
  std::function<int()> interrupted = [] { return 0; };
  // The language of the messages unless --lang names one; nullopt: the
  // environment's (LanguageFromEnvironment).
  std::optional<Language> language;
};

// args: the arguments after the program name (CommandLineArguments).
// Returns the exit status.
int ConverterMain(const std::vector<std::string>& args, const Console& console);

}  // namespace ranvelt::cli
