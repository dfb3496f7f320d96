#ifdef _WIN32
#include "platform/signals_windows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/signals.h"

namespace ranvelt::windows {
namespace {

std::atomic<void (*)(int)> installed{nullptr};

// Less than the five seconds Windows gives a closing console.
constexpr DWORD kCloseGraceMs = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  void (*handler)(int) = installed.load();
  if (handler == nullptr) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      handler(kInterruptSignal);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      const int signal = event == CTRL_CLOSE_EVENT ? kHangUpSignal : kTerminateSignal;
      handler(signal);
      // The run stops at its next progress point and the program returns
      // from main, which ends the process while this still waits.
      Sleep(kCloseGraceMs);
      RemoveRememberedTemporaryFiles();
      std::_Exit(128 + signal);
    }
    default:
      return FALSE;
  }
}

}  // namespace

void InstallConsoleControlHandler(void (*handler)(int)) {
  if (installed.exchange(handler) == nullptr) SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace ranvelt::windows
#endif
