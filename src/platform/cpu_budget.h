// How many CPUs this process may keep busy at once.
#pragma once

#include <optional>
#include <string_view>

namespace ranvelt {

// The CPUs of the process's affinity mask, cut to its control group's CPU
// quota where one is set (rounded up); at least 1. Read afresh at each call.
// The processor count of the machine says nothing of either: under
// `taskset -c 0,1` it still names every core.
unsigned UsableCpuCount();

// The whole CPUs that a cgroup quota allows: "max 100000" (no quota) gives
// nothing, "150000 100000" gives 2. Exposed for the tests.
std::optional<unsigned> CpusOfQuota(std::string_view cpuMax);

// Whether a version 1 line's controllers ("cpu,cpuacct") name the cpu
// controller itself; cpuset and cpuacct alone do not. Exposed for the tests.
bool NamesCpuController(std::string_view controllers);

}  // namespace ranvelt
