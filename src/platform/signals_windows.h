// The console's stop events on Windows, in place of POSIX signals. Windows only.
#pragma once
#ifdef _WIN32

namespace ranvelt::windows {

// The numbers the console's events are handed on as, so that a stopped run
// ends with the exit status it has on Linux: Ctrl+C and Ctrl+Break as the
// interrupt key (130), closing the console window as a terminal that hangs
// up (129), logging off and shutting down as a request to end (143).
inline constexpr int kInterruptSignal = 2;
inline constexpr int kHangUpSignal = 1;
inline constexpr int kTerminateSignal = 15;

// handler(signal) for each console event. For a closing console the system
// ends the process once the handler returns, and kills it a few seconds
// after the event in any case: the handler waits there for the program to
// stop on its own, then removes the remembered temporary files itself.
void InstallConsoleControlHandler(void (*handler)(int));

}  // namespace ranvelt::windows

#endif
