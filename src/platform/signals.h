// Signals that ask the program to stop, and the temporary files that must
// not outlive it: Ctrl-C, SIGTERM and SIGHUP (Ctrl-C and Ctrl-Break on
// Windows).
#pragma once

#include <filesystem>

namespace ranvelt {

// A temporary file to remove if a signal ends the process. The path is
// prepared here, so that the handler has nothing left to do but unlink.
// Returns a slot for ForgetTemporaryFile, or -1 when none is free (the
// file then simply is not cleaned up on a signal).
int RememberTemporaryFile(const std::filesystem::path& path) noexcept;
// Once the file has been moved into place or removed.
void ForgetTemporaryFile(int slot) noexcept;
// Removes every remembered file; async-signal-safe.
void RemoveRememberedTemporaryFiles() noexcept;

// For the command line: the first stop signal is only noted, for a run to
// stop at its next progress point; a second one removes the remembered
// temporary files and ends the process at once, as that signal would.
void InstallStopSignalHandlers();
// The number of the first stop signal received, or 0.
int StopSignalReceived() noexcept;

// For the window, which has its own Abort: a stop signal removes the
// remembered temporary files and ends the process at once.
void InstallCleanupSignalHandlers();

// While one lives, a stop signal that would end the process is held back
// and acted on when the last one goes: for steps that a stop must not cut
// in two (a file rewritten in place, the files of one output put in place
// together). A first signal is still noted at once. Any thread may hold.
class StopSignalHold {
 public:
  StopSignalHold() noexcept;
  ~StopSignalHold();
  StopSignalHold(const StopSignalHold&) = delete;
  StopSignalHold& operator=(const StopSignalHold&) = delete;
};

}  // namespace ranvelt
