// Runs commands again and again, alternating between them, and reports the
// median wall time, the median CPU time (user and system, of the process and
// its threads) and the peak resident memory of each (Linux).
//
//   ranvelt-measure [--runs N] [--warmup N] [--remove PATH]... -- COMMAND... [::: COMMAND...]...
//
// Every run of every command is preceded by the removal of each PATH (a
// folder with all it holds; not timed), so each run creates its output
// afresh. Prints one line per command, in order:
//   median_ms=12.345 min_ms=12.001 max_ms=13.2 peak_rss_kib=5120 runs=5 cpu_ms=20.1 user_ms=15.0 sys_ms=5.1
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sample {
  double ms;
  long maxRssKib;
  double userMs;
  double sysMs;
};

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr,
               "usage: ranvelt-measure [--runs N] [--warmup N] [--remove PATH]... -- COMMAND... [::: COMMAND...]...\n");
  return 2;
}

// One run; exits the program when the command cannot start or fails, since
// a time of a failed run means nothing.
Sample RunOnce(const std::vector<std::string>& command, const std::vector<std::string>& removals) {
  for (const std::string& path : removals) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("ranvelt-measure: fork");
    std::exit(1);
  }
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "ranvelt-measure: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("ranvelt-measure: wait4");
      std::exit(1);
    }
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "ranvelt-measure: %s failed (status %d)\n", argv[0], status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss, Ms(usage.ru_utime),
          Ms(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int warmup = 1;
  std::vector<std::string> removals;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    if (option == "--runs") runs = std::atoi(argv[++i]);
    else if (option == "--warmup") warmup = std::atoi(argv[++i]);
    else if (option == "--remove") removals.emplace_back(argv[++i]);
    else return Usage();
  }
  if (i >= argc || runs < 1 || warmup < 0) return Usage();

  std::vector<std::vector<std::string>> commands(1);
  for (++i; i < argc; ++i) {
    if (std::strcmp(argv[i], ":::") == 0) commands.emplace_back();
    else commands.back().emplace_back(argv[i]);
  }
  for (const auto& c : commands)
    if (c.empty()) return Usage();

  std::vector<std::vector<Sample>> samples(commands.size());
  for (int r = 0; r < warmup + runs; ++r) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const Sample s = RunOnce(commands[c], removals);
      if (r >= warmup) samples[c].push_back(s);
    }
  }

  for (auto& list : samples) {
    std::vector<double> ms, cpu, user, sys;
    long peak = 0;
    for (const Sample& s : list) {
      ms.push_back(s.ms);
      cpu.push_back(s.userMs + s.sysMs);
      user.push_back(s.userMs);
      sys.push_back(s.sysMs);
      peak = std::max(peak, s.maxRssKib);
    }
    std::printf("median_ms=%.3f min_ms=%.3f max_ms=%.3f peak_rss_kib=%ld runs=%zu cpu_ms=%.1f user_ms=%.1f sys_ms=%.1f\n",
                Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), peak,
                ms.size(), Median(cpu), Median(user), Median(sys));
  }
  return 0;
}
