// Work cut into numbered chunks, made ahead on threads of their own and
// taken in order by one thread, which makes a chunk itself rather than
// wait. At most a few rounds of chunks (one per thread) are held at once.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "output/parallel.h"

namespace ranvelt {

// How many threads of their own pay for count chunks: none for a few.
inline unsigned ChunkThreadsFor(std::size_t count, std::size_t most) {
  if (count < 3) return 0;
  const std::size_t cores = ThreadCount(0);
  return static_cast<unsigned>(std::min({cores - 1, most, count - 1}));
}

template <class Chunk>
class OrderedChunks {
 public:
  // make(maker, index, chunk) fills chunk with chunk number index. maker 0
  // is the taking thread, 1 ... threads the others; each maker makes one
  // chunk at a time. What make throws is thrown by Take for that chunk.
  using Make = std::function<void(std::size_t maker, std::size_t index, Chunk& chunk)>;

  OrderedChunks(std::size_t count, unsigned threads, Make make)
      : count_(count), make_(std::move(make)), slots_(kRoundsAhead * threads + 2) {
    for (unsigned i = 1; i <= threads; ++i) {
      try {
        threads_.emplace_back([this, i] { Work(i); });
      } catch (const std::system_error&) {
        break;  // the taking thread makes what the others do not
      }
    }
  }
  // Waits for the chunks being made; those not begun are not made.
  ~OrderedChunks() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  OrderedChunks(const OrderedChunks&) = delete;
  OrderedChunks& operator=(const OrderedChunks&) = delete;

  std::size_t size() const { return count_; }

  // Chunk 0, then 1, ...; the one taken before is given back. Valid until
  // the next call.
  Chunk& Take() {
    std::unique_lock lock(mutex_);
    if (holding_) {
      slots_[taken_ % slots_.size()].ready = false;
      holding_ = false;
      ++taken_;
      changed_.notify_all();
    }
    if (taken_ >= count_) throw std::out_of_range("no further chunk");
    Slot& slot = slots_[taken_ % slots_.size()];
    while (!slot.ready) {
      if (CanBegin()) {
        MakeUnlocked(lock, 0);
      } else {
        changed_.wait(lock);
      }
    }
    holding_ = true;
    if (slot.failure) std::rethrow_exception(slot.failure);
    return slot.chunk;
  }

 private:
  // The chunk to take next is now and then late (its thread woke late or
  // was held up); the others go on making later chunks meanwhile only as
  // far as there are free slots. With one round, a million-record
  // Japanese-to-Thai run on 15 cores spent half its time in such waits.
  static constexpr std::size_t kRoundsAhead = 4;

  struct Slot {
    Chunk chunk{};
    std::exception_ptr failure;
    bool ready = false;
  };

  // Chunk nextToMake_ has a free slot once the chunk a round before it is
  // given back.
  bool CanBegin() const { return nextToMake_ < count_ && nextToMake_ < taken_ + slots_.size(); }

  void MakeUnlocked(std::unique_lock<std::mutex>& lock, std::size_t maker) {
    const std::size_t index = nextToMake_++;
    Slot& slot = slots_[index % slots_.size()];
    lock.unlock();
    try {
      slot.failure = nullptr;
      make_(maker, index, slot.chunk);
    } catch (...) {
      slot.failure = std::current_exception();
    }
    lock.lock();
    slot.ready = true;
  }

  void Work(std::size_t maker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || nextToMake_ >= count_ || CanBegin(); });
      if (stopping_ || nextToMake_ >= count_) return;
      MakeUnlocked(lock, maker);
      changed_.notify_all();
    }
  }

  const std::size_t count_;
  const Make make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;  // chunk c in slot c mod size
  std::size_t nextToMake_ = 0;
  std::size_t taken_ = 0;  // chunks given back
  bool holding_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ranvelt
