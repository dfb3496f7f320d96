#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Each case in a child process of its own, which the signals end.
TEST(StopSignals, FirstIsNotedSecondRemovesTheTemporaryFilesAndEnds) {
  const fs::path dir = fs::path(RANVELT_TEST_TMP) / "signals_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    void (*install)();
    int signal;
    bool firstOnlyNoted;
  } cases[] = {
      {"Ctrl-C", InstallStopSignalHandlers, SIGINT, true},
      {"SIGTERM", InstallStopSignalHandlers, SIGTERM, true},
      {"SIGHUP", InstallStopSignalHandlers, SIGHUP, true},
      {"SIGTERM to the window", InstallCleanupSignalHandlers, SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path temporary = dir / "temporary", moved = dir / "moved";
    std::ofstream(temporary) << "x";
    std::ofstream(moved) << "x";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      c.install();
      RememberTemporaryFile(temporary);
      ForgetTemporaryFile(RememberTemporaryFile(moved));
      if (c.firstOnlyNoted) {
        std::raise(c.signal);
        if (StopSignalReceived() != c.signal || !fs::exists(temporary)) _exit(3);
      }
      std::raise(c.signal);
      _exit(4);  // still alive
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(moved));  // forgotten once it was moved into place
  }
  fs::remove_all(dir);
}

// A signal that would end the process waits while a hold lives and ends it
// as soon as the last hold goes: the work inside is done whole.
TEST(StopSignals, AHoldDefersTheEndUntilItGoes) {
  const fs::path dir = fs::path(RANVELT_TEST_TMP) / "signals_hold_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const struct {
    const char* name;
    void (*install)();
    int signals;  // how many of SIGTERM it takes to end the process
  } cases[] = {
      {"second stop signal", InstallStopSignalHandlers, 2},
      {"the window's one", InstallCleanupSignalHandlers, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path done = dir / "done";
    fs::remove(done);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      c.install();
      {
        const StopSignalHold outer;
        {
          const StopSignalHold inner;
          for (int i = 0; i < c.signals; ++i) std::raise(SIGTERM);
        }
        std::ofstream(done) << "x";  // still alive: the outer hold lives
      }
      _exit(4);  // the end was not acted on
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(fs::exists(done));
  }
  fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace ranvelt
