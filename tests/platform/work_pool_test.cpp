#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cpu_budget.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace ranvelt {
namespace {

using namespace std::chrono_literals;

// How many items run at once, at most.
struct Concurrency {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
  void Enter() {
    const int n = ++now;
    for (int m = most; n > m && !most.compare_exchange_weak(m, n);) {
    }
  }
  void Leave() { --now; }
};

TEST(WorkPool, EveryItemOnceAndNestedWorkNeverAboveTheBudget) {
  for (const unsigned workers : {1u, 2u, 4u}) {
    SCOPED_TRACE(workers);
    WorkPool pool(workers);
    Concurrency running;
    std::vector<std::atomic<int>> runs(40 * 30);
    pool.ForEach(40, [&](std::size_t outer) {
      pool.ForEach(30, [&](std::size_t inner) {
        running.Enter();
        std::this_thread::sleep_for(50us);
        ++runs[outer * 30 + inner];
        running.Leave();
      });
    });
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& n) { return n == 1; }));
    EXPECT_LE(running.most.load(), static_cast<int>(workers));
    EXPECT_LE(pool.started(), workers - 1);
    if (workers == 1) {
      EXPECT_EQ(pool.started(), 0u);
    }
  }
}

TEST(WorkPool, WidthBoundsAJob) {
  WorkPool pool(4);
  Concurrency running;
  pool.ForEach(
      32,
      [&](std::size_t) {
        running.Enter();
        std::this_thread::sleep_for(200us);
        running.Leave();
      },
      {}, 2);
  EXPECT_LE(running.most.load(), 2);
}

// The first failure reaches the caller, whichever worker met it, and the
// items not begun are dropped. Items after the failing one wait for it, so
// that no worker can run them all first, however the system times them.
TEST(WorkPool, FailureOfAnyItemReachesTheCaller) {
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE(workers);
    WorkPool pool(workers);
    std::atomic<int> ran{0};
    std::atomic<bool> thrown{false};
    EXPECT_THROW(pool.ForEach(100000,
                              [&](std::size_t i) {
                                ++ran;
                                if (i == 5) {
                                  thrown = true;
                                  throw std::runtime_error("item 5");
                                }
                                while (i > 5 && !thrown) std::this_thread::yield();
                              }),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 100000);
    // The pool works on afterwards.
    std::atomic<int> after{0};
    pool.ForEach(10, [&](std::size_t) { ++after; });
    EXPECT_EQ(after.load(), 10);
  }
}

// The caller hears of items that other workers ran, so a stop is seen even
// when the helpers take every item but the caller's first. The caller's
// item ends once the helpers have ended 40; the helpers' later items wait
// for the stop, so that the order holds however the system times them.
TEST(WorkPool, ProgressAndStopSeenWhoeverRunsTheItems) {
  WorkPool pool(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> ended{0};
  std::atomic<bool> stopped{false};
  bool callerRan = false;
  std::size_t calls = 0;
  std::size_t lastDone = 0;
  const bool completed = pool.ForEach(
      400,
      [&](std::size_t) {
        if (std::this_thread::get_id() == caller) {
          callerRan = true;
          while (ended < 40) std::this_thread::yield();
          return;
        }
        if (ended >= 40) {
          while (!stopped) std::this_thread::yield();
        }
        ++ended;
      },
      [&](std::size_t done) {
        ++calls;
        lastDone = done;
        if (done < 20) return true;
        stopped = true;
        return false;
      });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(callerRan);
  EXPECT_GE(calls, 1u);
  // More than the caller's own one item.
  EXPECT_GE(lastDone, 20u);
  EXPECT_LT(ended.load(), 399);
}

TEST(WorkPool, HelpersThatCannotStartLeaveTheWorkToTheCaller) {
  int tries = 0;
  WorkPool pool(4, [&](std::function<void()>) -> std::thread {
    ++tries;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  std::atomic<int> sum{0};
  pool.ForEach(100, [&](std::size_t i) { sum += static_cast<int>(i); });
  EXPECT_EQ(sum.load(), 4950);
  EXPECT_EQ(pool.started(), 0u);
  EXPECT_EQ(tries, 1);
  WorkPool::Task task(pool, [&] { sum = -1; });
  task.Wait();
  EXPECT_EQ(sum.load(), -1);
}

TEST(WorkPool, TasksRunAsideOrWhereTheyAreAwaited) {
  for (const unsigned workers : {1u, 2u}) {
    SCOPED_TRACE(workers);
    WorkPool pool(workers);
    std::thread::id ranOn;
    WorkPool::Task task(pool, [&] { ranOn = std::this_thread::get_id(); });
    if (workers == 1) {
      EXPECT_FALSE(task.Begun());
    }
    task.Wait();
    EXPECT_TRUE(task.Done());
    if (workers == 1) {
      EXPECT_EQ(ranOn, std::this_thread::get_id());
    }

    WorkPool::Task failing(pool, [] { throw std::invalid_argument("aside"); });
    EXPECT_THROW(failing.Wait(), std::invalid_argument);
    EXPECT_THROW(failing.Wait(), std::invalid_argument);
  }
  // One never begun is dropped with its owner.
  WorkPool pool(1);
  bool ran = false;
  { WorkPool::Task dropped(pool, [&] { ran = true; }); }
  EXPECT_FALSE(ran);
}

// Work queued first is begun before the work that waited ahead of it, and
// work queued without waking a helper is still taken by the helper that
// comes by.
TEST(WorkPool, QueuedFirstOrWithoutWakingAHelper) {
  WorkPool pool(2);
  std::atomic<bool> busy{false};
  std::atomic<bool> release{false};
  WorkPool::Task blocker(pool, [&] {
    busy = true;
    while (!release) std::this_thread::yield();
  });
  while (!busy) std::this_thread::yield();
  std::mutex m;
  std::vector<int> order;
  const auto note = [&](int k) {
    return [&, k] {
      const std::lock_guard lock(m);
      order.push_back(k);
    };
  };
  WorkPool::Task later(pool, note(1));
  WorkPool::Task first(pool, note(2), WorkPool::Task::Queueing{1, true});
  WorkPool::Task quiet(pool, note(3), WorkPool::Task::Queueing{1, false, false});
  release = true;
  // None is waited for, so the one helper runs them all.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    {
      const std::lock_guard lock(m);
      if (order.size() == 3 || std::chrono::steady_clock::now() > deadline) break;
    }
    std::this_thread::yield();
  }
  const std::lock_guard lock(m);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(CpuBudget, QuotaOfAControlGroup) {
  const struct {
    const char* cpuMax;
    std::optional<unsigned> cpus;
  } cases[] = {{"max 100000\n", std::nullopt}, {"200000 100000\n", 2}, {"150000 100000", 2},
               {"50000 100000", 1},           {"", std::nullopt},       {"100000 0", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(CpusOfQuota(c.cpuMax), c.cpus) << c.cpuMax;
}

// Only the cpu controller's hierarchy holds the quota; cpuset and cpuacct
// mounted apart have groups of their own.
TEST(CpuBudget, CpuControllerNamedWhole) {
  const struct {
    const char* controllers;
    bool cpu;
  } cases[] = {{"cpu", true},     {"cpu,cpuacct", true}, {"cpuacct,cpu", true}, {"cpuset", false},
               {"cpuacct", false}, {"name=cpu", false},   {"", false}};
  for (const auto& c : cases) EXPECT_EQ(NamesCpuController(c.controllers), c.cpu) << c.controllers;
}

#ifdef __linux__
// What the process may use, not what the machine has.
TEST(CpuBudget, FollowsTheAffinityMask) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableCpuCount(), 1u);
  EXPECT_EQ(WorkPool().workers(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_LE(UsableCpuCount(), static_cast<unsigned>(CPU_COUNT(&before)));
}
#endif

}  // namespace
}  // namespace ranvelt
