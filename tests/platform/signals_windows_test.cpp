// Ctrl+Break on a Windows console is the interrupt key, as Ctrl+C is (the
// converter's run of Ctrl+C itself is tests/windows/run.sh's).
#ifdef _WIN32
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/signals.h"

namespace ranvelt {
namespace {

TEST(WindowsConsoleEvents, CtrlBreakIsNotedAsTheInterruptKey) {
  InstallStopSignalHandlers();
  // To every process of the console, this one's group included.
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) GTEST_SKIP() << "no console to send Ctrl+Break in";
  for (int i = 0; i < 200 && StopSignalReceived() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(StopSignalReceived(), 2);  // the exit status is then 130, as for Ctrl+C on Linux
}

}  // namespace
}  // namespace ranvelt
#endif
