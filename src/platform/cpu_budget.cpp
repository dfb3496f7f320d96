/*
 * Counts the CPUs the process may use by taking the size of its affinity mask and, on Linux,
 * lowering it to the tightest control group quota. UsableCpuCount joins the two figures. The quota
 * side walks the lines of /proc/self/cgroup and turns the quota files they lead to into whole
 * CPUs. A file that is absent or does not parse yields an empty optional, which sets no limit.
 */
#include "platform/cpu_budget.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace ranvelt {
namespace {

// Reads leading digits only, so the newline that ends a kernel file is ignored, while "max" or
// "-1" gives nothing.
std::optional<unsigned long long> Number(std::string_view text) {
  unsigned long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// Rounds up: 250000 over 100000 is 349999 / 100000 = 3. A quota of 0 still gives 1.
std::optional<unsigned> QuotaCpus(unsigned long long quota, unsigned long long period) {
  if (period == 0) return std::nullopt;
  return static_cast<unsigned>(std::max<unsigned long long>(1, (quota + period - 1) / period));
}

#if defined(__linux__)
// A file that cannot be opened reads as empty text, which callers take as no quota.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tightest quota on the way from the process's control group up to the
// root: a parent's quota binds its children too.
std::optional<unsigned> CgroupQuotaCpus() {
  std::istringstream groups(ReadSmallFile("/proc/self/cgroup"));
  std::optional<unsigned> least;
  const auto take = [&](std::optional<unsigned> cpus) {
    if (cpus && (!least || *cpus < *least)) least = cpus;
  };
  for (std::string line; std::getline(groups, line);) {
    // Each line is "id:controllers:path"; only the first two colons split it, so the path may hold
    // more.
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (controllers.empty()) {
      // Version 2: one hierarchy, cpu.max in each group.
      for (;;) {
        take(CpusOfQuota(ReadSmallFile("/sys/fs/cgroup" + path + "/cpu.max")));
        if (path.empty() || path == "/") break;
        // "/a/b" becomes "/a", then the empty path, whose read of the root ends the loop.
        path.erase(path.find_last_of('/'));
      }
    } else if (NamesCpuController(controllers)) {
      // Version 1: the cpu controller's own hierarchy; inside a container
      // its mount shows the group as the root.
      for (const std::string& at : {"/sys/fs/cgroup/cpu,cpuacct" + path, "/sys/fs/cgroup/cpu" + path,
                                    std::string("/sys/fs/cgroup/cpu,cpuacct"), std::string("/sys/fs/cgroup/cpu")}) {
        const auto quota = ReadSmallFile(at + "/cpu.cfs_quota_us");
        const auto period = Number(ReadSmallFile(at + "/cpu.cfs_period_us"));
        // Try the next mount point unless both files gave something.
        if (quota.empty() || !period) continue;
        if (quota.front() != '-') take(QuotaCpus(Number(quota).value_or(0), *period));
        break;
      }
    }
  }
  return least;
}
#endif

unsigned AffinityCpus() {
#ifdef _WIN32
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned n = 0;
    // Each round clears the lowest set bit, so 1011 in binary takes three.
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::optional<unsigned> CpusOfQuota(std::string_view cpuMax) {
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto quota = Number(cpuMax.substr(0, blank));
  const auto period = Number(cpuMax.substr(blank + 1));
  if (!quota || !period) return std::nullopt;  // "max": no quota
  return QuotaCpus(*quota, *period);
}

bool NamesCpuController(std::string_view controllers) {
  // Compares whole names: in "cpuset,cpu" the second starts at 7 and matches. After the last name,
  // at is size + 1 and the loop ends.
  for (std::size_t at = 0; at <= controllers.size();) {
    const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
    if (controllers.substr(at, comma - at) == "cpu") return true;
    at = comma + 1;
  }
  return false;
}

unsigned UsableCpuCount() {
  unsigned cpus = std::max(1u, AffinityCpus());
#if defined(__linux__)
  if (const auto quota = CgroupQuotaCpus()) cpus = std::min(cpus, *quota);
#endif
  return cpus;
}

}  // namespace ranvelt
