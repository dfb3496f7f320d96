// Work cut into numbered chunks, made a few rounds ahead on a pool's workers
// and taken in order by one thread, which makes a chunk itself rather than
// wait for it. Each chunk is made with a state of its own kind (a worker's
// tables and buffers), of which there are as many as chunks being made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/work_pool.h"
#include "platform/work_tuning.h"

namespace ranvelt {

template <class Chunk, class State>
class OrderedWork {
 public:
  // make(state, index, chunk) fills chunk with chunk number index; the
  // chunk holds what it held when it was taken last. What it throws is
  // thrown by Take for that chunk.
  using Make = std::function<void(State& state, std::size_t index, Chunk& chunk)>;
  using NewState = std::function<std::unique_ptr<State>()>;

  // helpers: the workers besides the taking thread that may make chunks (0:
  // the taking thread makes each when it takes it).
  OrderedWork(WorkPool& pool, std::size_t count, unsigned helpers, NewState newState, Make make)
      : pool_(pool),
        count_(count),
        helpers_(helpers),
        newState_(std::move(newState)),
        make_(std::move(make)),
        slots_(std::min(count, tuning::kRoundsAhead * std::size_t{helpers} + 2)),
        wakeEvery_(std::clamp<std::size_t>(slots_.size() / 2, 1, tuning::kTakesPerWake)) {
    for (std::size_t c = 0; c < slots_.size(); ++c) Begin(c);
  }
  // The chunks being made end first; those not begun are dropped.
  ~OrderedWork() {
    for (Slot& slot : slots_) slot.task = {};
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  std::size_t size() const { return count_; }

  // Chunk 0, then 1, ...; the one taken before is given back to be made
  // again as a later chunk. Valid until the next call.
  Chunk& Take() {
    // Far ahead of its need: a helper is woken only now and then.
    if (taken_ > 0 && taken_ - 1 + slots_.size() < count_) Begin(taken_ - 1 + slots_.size(), taken_ % wakeEvery_ == 0);
    if (taken_ >= count_) throw std::out_of_range("no further chunk");
    Slot& slot = slots_[taken_ % slots_.size()];
    // While another worker makes it, make a later one rather than wait.
    while (!slot.task.RunIfNotBegun()) {
      bool madeOther = false;
      for (std::size_t later = taken_ + 1; later < taken_ + slots_.size() && later < count_; ++later) {
        Slot& other = slots_[later % slots_.size()];
        if (other.index == later && !other.task.Begun()) {
          madeOther = true;
          other.task.RunIfNotBegun();
          break;
        }
      }
      if (!madeOther) break;
    }
    slot.task.Wait();
    ++taken_;
    return slot.chunk;
  }

 private:
  struct Slot {
    Chunk chunk{};
    std::size_t index = 0;
    WorkPool::Task task;
  };

  void Begin(std::size_t index, bool wake = true) {
    Slot& slot = slots_[index % slots_.size()];
    slot.index = index;
    slot.task = WorkPool::Task(
        pool_,
        [this, &slot, index] {
          std::unique_ptr<State> state = TakeState();
          make_(*state, index, slot.chunk);
          GiveBack(std::move(state));
        },
        WorkPool::Task::Queueing{helpers_, false, wake});
  }
  std::unique_ptr<State> TakeState() {
    {
      const std::lock_guard lock(statesLock_);
      if (!states_.empty()) {
        std::unique_ptr<State> state = std::move(states_.back());
        states_.pop_back();
        return state;
      }
    }
    return newState_();
  }
  void GiveBack(std::unique_ptr<State> state) {
    const std::lock_guard lock(statesLock_);
    states_.push_back(std::move(state));
  }

  WorkPool& pool_;
  const std::size_t count_;
  const unsigned helpers_;
  const NewState newState_;
  const Make make_;
  std::mutex statesLock_;
  std::vector<std::unique_ptr<State>> states_;
  std::vector<Slot> slots_;  // chunk c in slot c mod size
  const std::size_t wakeEvery_;
  std::size_t taken_ = 0;
};

}  // namespace ranvelt
