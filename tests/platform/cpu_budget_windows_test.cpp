// The processors a Windows process may use are those of its affinity mask.
#ifdef _WIN32
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bitset>
#include <cstdlib>

#include "platform/cpu_budget.h"

namespace ranvelt {
namespace {

TEST(WindowsCpus, TheAffinityMaskCounts) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  EXPECT_EQ(UsableCpuCount(), std::bitset<64>(process).count());
  // Narrowed to two processors, as `start /affinity 3` or Wine under
  // `taskset -c 0,1` starts a program.
  if (std::bitset<64>(system).count() >= 2 && SetProcessAffinityMask(GetCurrentProcess(), 0x3)) {
    EXPECT_EQ(UsableCpuCount(), 2u);
    SetProcessAffinityMask(GetCurrentProcess(), process);
  }
}

}  // namespace
}  // namespace ranvelt
#endif
