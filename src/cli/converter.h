// The whole of ranvelt-convert behind main(): parse, check, load, convert,
// report, with the console handed in so that tests can run it in process.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ranvelt::cli {

struct Console {
  std::FILE* out = stdout;  // --info, --help, --version
  std::FILE* err = stderr;  // messages, progress
  // Whether err is a terminal that may show a progress bar.
  bool errIsTerminal = false;
  // Polled before the run and at its progress points (Ctrl-C).
  std::function<bool()> interrupted = [] { return false; };
};

// args: the arguments after the program name, in UTF-8. Returns the exit
// status.
int ConverterMain(const std::vector<std::string>& args, const Console& console);

}  // namespace ranvelt::cli
