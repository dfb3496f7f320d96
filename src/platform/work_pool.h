// The one set of worker threads of a run, sized to the CPUs the process may
// use. Every piece of the core that works on several cores goes through it,
// so that work nested in work never starts threads on top of threads, a
// stop or a failure is seen whichever worker meets it, and a run that one
// thread can carry starts none.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ranvelt {

struct WorkPoolJob;

class WorkPool {
 public:
  // Starts a helper thread; tests give one that fails. What it throws
  // (std::system_error) leaves the work to the threads there are.
  using ThreadStarter = std::function<std::thread(std::function<void()>)>;
  // Called on the caller's thread as items end: how many have ended; false
  // stops the work.
  using Progress = std::function<bool(std::size_t done)>;

  // workers: how many threads may work at once, the caller of each call
  // among them; 0: UsableCpuCount(). Helpers start when work first needs
  // them and stay until the pool goes.
  explicit WorkPool(unsigned workers = 0, ThreadStarter starter = {});
  // Waits for the helpers; every call on the pool must have returned.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  unsigned workers() const { return workers_; }
  // The helper threads started so far.
  unsigned started() const;
  // How many workers count items keep busy at perWorker items each:
  // 1 to workers().
  unsigned WorkersFor(std::size_t count, std::size_t perWorker) const;

  // body(0) ... body(count - 1), on at most width workers at once (0: all
  // of them), the caller among them; returns once every item begun has
  // ended. progress runs on the caller's thread after items end, whichever
  // worker ran them; when it says stop, the items not begun are dropped and
  // ForEach returns false. The first exception an item throws stops the
  // rest in the same way and is thrown here.
  bool ForEach(std::size_t count, const std::function<void(std::size_t)>& body, const Progress& progress = {},
               unsigned width = 0);

  // Work that runs aside while its owner goes on. Wait runs what no helper
  // has begun on the waiting thread, so a pool of one worker runs it there.
  class Task {
   public:
    // How the work waits for a helper.
    struct Queueing {
      // How many helper threads the work of this kind may keep busy
      // (started if not yet there); 0 leaves it to whoever waits for it.
      unsigned helpers = 1;
      // Ahead of the work queued before it, for work that its owner will
      // wait for before that.
      bool first = false;
      // Whether a sleeping helper is woken for it. Work queued far ahead of
      // its need may do without: a helper that wakes for other work takes
      // it too, and its owner makes it if none has.
      bool wake = true;
    };

    Task() = default;
    Task(WorkPool& pool, std::function<void()> work, unsigned helpers = 1)
        : Task(pool, std::move(work), Queueing{helpers}) {}
    Task(WorkPool& pool, std::function<void()> work, Queueing queueing);
    // Drops the work if no helper has begun it; waits for it otherwise.
    ~Task();
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& other) noexcept;

    explicit operator bool() const { return job_ != nullptr; }
    // Whether the work has ended (run, dropped or failed).
    bool Done() const;
    // Runs the work here unless a helper has begun it, then waits for it
    // to end; throws what it threw. Once it has ended, returns at once.
    void Wait();
    // Whether a worker has begun it (or it has ended).
    bool Begun() const;
    // Runs the work here if no helper has begun it; true if it has ended
    // by the time this returns. For an owner with other work to do while
    // a helper runs it.
    bool RunIfNotBegun();

   private:
    WorkPool* pool_ = nullptr;
    std::shared_ptr<WorkPoolJob> job_;
  };

 private:
  using Job = WorkPoolJob;
  friend class Task;
  void Enqueue(const std::shared_ptr<Job>& job, std::size_t helpersWanted, bool first = false, bool wakeHelpers = true);
  void StartHelpers(std::size_t wanted);
  // Claims an item of job under the lock; false when none is left for it
  // or it runs on as many workers as it may.
  bool Claim(Job& job, std::size_t& item);
  void RunItem(std::unique_lock<std::mutex>& lock, Job& job, std::size_t item);
  // Drops the items not begun, under the lock.
  void Drop(Job& job);
  void Helper();

  const unsigned workers_;
  ThreadStarter starter_;
  mutable std::mutex mutex_;
  std::condition_variable work_;  // a job came, or the pool is going
  std::vector<std::shared_ptr<Job>> queue_;  // jobs with items not begun, oldest first
  std::vector<std::thread> helpers_;
  bool starting_failed_ = false;
  bool stopping_ = false;
};

// The state of one call's work; the pool's own.
struct WorkPoolJob {
  std::function<void(std::size_t)> body;
  std::size_t count = 0;
  std::size_t next = 0;     // items claimed
  std::size_t ended = 0;    // items run to their end or dropped
  unsigned running = 0;
  unsigned width = 0;
  bool stop = false;
  std::exception_ptr failure;
  std::condition_variable changed;  // an item ended
};

}  // namespace ranvelt
