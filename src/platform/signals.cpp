#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>

#include "platform/signals_windows.h"
#else
#include <unistd.h>
#endif

namespace ranvelt {
namespace {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// A handful of slots: a run holds one temporary file per output file.
constexpr int kSlotCount = 16;
constexpr std::size_t kPathCapacity = 4096;

struct Slot {
  // 0 free, 1 being filled, 2 ready for the handler.
  std::atomic<int> state{0};
  PathChar path[kPathCapacity];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
Slot slots[kSlotCount];

volatile std::sig_atomic_t firstStopSignal = 0;
// StopSignalHold: how many live, and the signal that waits for them.
std::atomic<int> holds{0};
std::atomic<int> heldSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the holds");

void Unlink(const PathChar* path) {
#ifdef _WIN32
  _wunlink(path);
#else
  ::unlink(path);
#endif
}

[[noreturn]] void EndAtOnce(int signal) {
  RemoveRememberedTemporaryFiles();
#ifdef _WIN32
  std::_Exit(128 + signal);
#else
  // Ended by the signal itself, so that the parent sees what happened.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);  // delivered once the handler returns: the signal is blocked in it
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  _exit(128 + signal);
#endif
}

// Noted first, then the holds read: either this handler sees no hold, or
// the last hold to go sees the signal.
void EndUnlessHeld(int signal) {
  heldSignal.store(signal);
  if (holds.load() > 0) return;
  EndAtOnce(signal);
}

void OnStopSignal(int signal) {
  if (firstStopSignal != 0) {
    EndUnlessHeld(signal);
    return;
  }
  firstStopSignal = signal;
}

void OnCleanupSignal(int signal) {
#ifdef _WIN32
  std::signal(signal, OnCleanupSignal);
#endif
  EndUnlessHeld(signal);
}

void Install(void (*handler)(int)) {
#ifdef _WIN32
  windows::InstallConsoleControlHandler(handler);
#else
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // One at a time, so that two at once count as a first and a second.
  for (int s : kStopSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : kStopSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
#endif
}

}  // namespace

int RememberTemporaryFile(const std::filesystem::path& path) noexcept {
  std::error_code ec;
  // Absolute, so that it still names the file should the current folder change.
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  const auto& native = (ec ? path : absolute).native();
  if (native.size() >= kPathCapacity) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = 0;
    if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slots[i].path, native.c_str(), (native.size() + 1) * sizeof(PathChar));
    slots[i].state.store(2);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) noexcept {
  if (slot >= 0 && slot < kSlotCount) slots[slot].state.store(0);
}

void RemoveRememberedTemporaryFiles() noexcept {
  for (Slot& slot : slots)
    if (slot.state.load() == 2) Unlink(slot.path);
}

void InstallStopSignalHandlers() { Install(OnStopSignal); }

int StopSignalReceived() noexcept { return firstStopSignal; }

void InstallCleanupSignalHandlers() { Install(OnCleanupSignal); }

StopSignalHold::StopSignalHold() noexcept { holds.fetch_add(1); }

StopSignalHold::~StopSignalHold() {
  if (holds.fetch_sub(1) != 1) return;
  if (const int signal = heldSignal.load()) EndAtOnce(signal);
}

}  // namespace ranvelt
