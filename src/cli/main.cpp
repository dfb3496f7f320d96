// ranvelt-convert: the conversion of the window, from the command line.
#include "cli/console_toolkit.h"
#include "cli/converter.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  using namespace ranvelt;
  PrepareConsoleOutput();
  // Loading takes a moment at most; from here on the first Ctrl-C stops the
  // conversion cleanly, and only a second one ends the program at once.
  cli::InstallInterruptHandler();
  cli::Console console;
  console.errIsTerminal = IsTerminal(stderr);
  console.interrupted = cli::InterruptRequested;
  return cli::ConverterMain(CommandLineArguments(argc, argv), console);
}
