// ranvelt-convert: the conversion of the window, from the command line.
#include "cli/console.h"
#include "cli/converter.h"
#include "platform/heap.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  using namespace ranvelt;
  GrowHeapsInLargeSteps();
  cli::PrepareConsoleOutput();
  // From here on the first Ctrl-C, SIGTERM or SIGHUP stops the conversion
  // cleanly, and only a second one ends the program at once.
  InstallStopSignalHandlers();
  cli::Console console;
  console.errIsTerminal = cli::IsTerminal(stderr);
  console.interrupted = StopSignalReceived;
  return cli::ConverterMain(cli::CommandLineArguments(argc, argv), console);
}
