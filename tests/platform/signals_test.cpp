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
#endif

}  // namespace
}  // namespace ranvelt
