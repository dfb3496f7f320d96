#include "platform/work_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/cpu_budget.h"

namespace ranvelt {

WorkPool::WorkPool(unsigned workers, ThreadStarter starter)
    : workers_(workers != 0 ? workers : UsableCpuCount()), starter_(std::move(starter)) {
  if (!starter_) starter_ = [](std::function<void()> run) { return std::thread(std::move(run)); };
}

WorkPool::~WorkPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

unsigned WorkPool::started() const {
  const std::lock_guard lock(mutex_);
  return static_cast<unsigned>(helpers_.size());
}

unsigned WorkPool::WorkersFor(std::size_t count, std::size_t perWorker) const {
  const std::size_t busy = perWorker == 0 ? count : count / perWorker;
  return static_cast<unsigned>(std::clamp<std::size_t>(busy, 1, workers_));
}

void WorkPool::StartHelpers(std::size_t wanted) {
  wanted = std::min<std::size_t>(wanted, workers_ - 1);
  while (helpers_.size() < wanted && !starting_failed_) {
    try {
      helpers_.push_back(starter_([this] { Helper(); }));
    } catch (const std::system_error&) {
      // The threads there are do the work, the callers among them.
      starting_failed_ = true;
    }
  }
}

void WorkPool::Enqueue(const std::shared_ptr<Job>& job, std::size_t helpersWanted, bool first, bool wakeHelpers) {
  {
    const std::lock_guard lock(mutex_);
    queue_.insert(first ? queue_.begin() : queue_.end(), job);
    StartHelpers(helpersWanted);
  }
  // Waking a helper costs its waker a system call, and in a virtual machine
  // often an interrupt of another CPU.
  if (!wakeHelpers) return;
  // As many as the job can keep busy: waking the others would only have
  // them find nothing.
  const std::size_t wake = std::min<std::size_t>({helpersWanted, job->count, workers_ - 1});
  if (wake >= workers_ - 1) {
    work_.notify_all();
  } else {
    for (std::size_t i = 0; i < wake; ++i) work_.notify_one();
  }
}

bool WorkPool::Claim(Job& job, std::size_t& item) {
  if (job.stop || job.next >= job.count || job.running >= job.width) return false;
  item = job.next++;
  ++job.running;
  if (job.next == job.count) std::erase_if(queue_, [&](const auto& queued) { return queued.get() == &job; });
  return true;
}

void WorkPool::RunItem(std::unique_lock<std::mutex>& lock, Job& job, std::size_t item) {
  lock.unlock();
  std::exception_ptr failure;
  try {
    job.body(item);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  --job.running;
  ++job.ended;
  if (failure) {
    if (!job.failure) job.failure = failure;
    Drop(job);
  } else if (job.next < job.count && !job.stop && job.running + 1 == job.width) {
    // A worker the job's width held back may take the next item.
    work_.notify_one();
  }
  job.changed.notify_all();
}

void WorkPool::Drop(Job& job) {
  job.stop = true;
  job.ended += job.count - job.next;
  job.next = job.count;
  std::erase_if(queue_, [&](const auto& queued) { return queued.get() == &job; });
  job.changed.notify_all();
}

void WorkPool::Helper() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    std::size_t item = 0;
    // The oldest job first: work made ahead in order (the run's entries) is
    // taken in the order it is needed.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if ((*it)->stop || (*it)->next >= (*it)->count || (*it)->running >= (*it)->width) continue;
      job = *it;
      Claim(*job, item);
      break;
    }
    if (job) {
      RunItem(lock, *job, item);
      continue;
    }
    if (stopping_) return;
    work_.wait(lock);
  }
}

bool WorkPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& body, const Progress& progress,
                       unsigned width) {
  if (count == 0) return true;
  width = width == 0 ? workers_ : std::min(width, workers_);
  if (width == 1 || count == 1) {
    for (std::size_t i = 0; i < count; ++i) {
      body(i);
      if (progress && !progress(i + 1)) return false;
    }
    return true;
  }
  const auto job = std::make_shared<Job>();
  job->body = body;
  job->count = count;
  job->width = width;
  Enqueue(job, std::min<std::size_t>(width, count) - 1);

  std::unique_lock lock(mutex_);
  bool going = true;
  std::size_t reported = 0;
  for (;;) {
    std::size_t item = 0;
    if (Claim(*job, item)) {
      RunItem(lock, *job, item);
    } else if (job->ended != job->count) {
      job->changed.wait(lock);
    }
    // Also for the last items, which other workers may have ended all.
    if (progress && going && !job->stop && job->ended != reported) {
      reported = job->ended;
      lock.unlock();
      going = progress(reported);
      lock.lock();
      if (!going) Drop(*job);
    }
    if (job->ended == job->count) break;
  }
  if (job->failure) std::rethrow_exception(job->failure);
  return going;
}

WorkPool::Task::Task(WorkPool& pool, std::function<void()> work, Queueing queueing)
    : pool_(&pool), job_(std::make_shared<Job>()) {
  job_->body = [work = std::move(work)](std::size_t) { work(); };
  job_->count = 1;
  job_->width = 1;
  // With no helper to run it, it waits for its owner.
  if (pool.workers() > 1 && queueing.helpers > 0) pool.Enqueue(job_, queueing.helpers, queueing.first, queueing.wake);
}

WorkPool::Task::~Task() {
  if (!job_) return;
  std::unique_lock lock(pool_->mutex_);
  if (job_->next == 0) pool_->Drop(*job_);
  job_->changed.wait(lock, [&] { return job_->ended == job_->count; });
}

WorkPool::Task& WorkPool::Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    Task gone(std::move(*this));
    pool_ = other.pool_;
    job_ = std::move(other.job_);
  }
  return *this;
}

bool WorkPool::Task::Done() const {
  const std::lock_guard lock(pool_->mutex_);
  return job_->ended == job_->count;
}

bool WorkPool::Task::Begun() const {
  const std::lock_guard lock(pool_->mutex_);
  return job_->next != 0;
}

bool WorkPool::Task::RunIfNotBegun() {
  std::unique_lock lock(pool_->mutex_);
  std::size_t item = 0;
  if (pool_->Claim(*job_, item)) pool_->RunItem(lock, *job_, item);
  return job_->ended == job_->count;
}

void WorkPool::Task::Wait() {
  std::unique_lock lock(pool_->mutex_);
  std::size_t item = 0;
  if (pool_->Claim(*job_, item)) pool_->RunItem(lock, *job_, item);
  job_->changed.wait(lock, [&] { return job_->ended == job_->count; });
  if (job_->failure) std::rethrow_exception(job_->failure);
}

}  // namespace ranvelt
