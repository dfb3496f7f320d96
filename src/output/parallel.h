// Work spread over threads of its own, for the writers' heavy steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace ranvelt {

// 0: one per core.
inline unsigned ThreadCount(unsigned wanted) {
  return wanted != 0 ? wanted : std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(0) ... work(count - 1) at once: work(0) on the calling thread,
// the others on threads of their own, or on the calling thread after
// work(0) where no thread can be started. Returns when all are done; work
// must not throw.
template <typename Work>
void RunInParallel(std::size_t count, const Work& work) {
  std::vector<std::thread> threads;
  std::size_t started = 1;
  for (; started < count; ++started) {
    try {
      threads.emplace_back([&work, started] { work(started); });
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0);
  for (std::size_t i = started; i < count; ++i) work(i);
  for (std::thread& t : threads) t.join();
}

}  // namespace ranvelt
