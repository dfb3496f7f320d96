// Stable sorting and merging on a pool's workers, for items whose order is
// a strict weak order: equal items keep the order they came in, so the
// result is what std::stable_sort gives of the same items.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/work_pool.h"
#include "platform/work_tuning.h"

namespace ranvelt {

// The least item of several sorted runs, again and again, the earliest
// run's on a tie: a tree that keeps the loser of each match, so that taking
// one costs a match a level.
template <class T, class Less>
class RunMerger {
 public:
  RunMerger(const std::vector<std::span<const T>>& runs, Less less) : less_(less) {
    while (size_ < runs.size()) size_ *= 2;
    runs_.resize(size_, {nullptr, nullptr});
    for (std::size_t i = 0; i < runs.size(); ++i) runs_[i] = {runs[i].data(), runs[i].data() + runs[i].size()};
    losers_.resize(size_);
    std::vector<std::size_t> winners(2 * size_);
    for (std::size_t i = 0; i < size_; ++i) winners[size_ + i] = i;
    for (std::size_t node = size_ - 1; node >= 1; --node) {
      const std::size_t a = winners[2 * node], b = winners[2 * node + 1];
      const bool aFirst = Before(a, b);
      winners[node] = aFirst ? a : b;
      losers_[node] = aFirst ? b : a;
    }
    top_ = winners[1];
  }
  bool empty() const { return runs_[top_].at == runs_[top_].end; }
  const T& Take() {
    const T& item = *runs_[top_].at++;
    std::size_t winner = top_;
    for (std::size_t node = (size_ + winner) / 2; node >= 1; node /= 2)
      if (Before(losers_[node], winner)) std::swap(losers_[node], winner);
    top_ = winner;
    return item;
  }

 private:
  struct Run {
    const T* at;
    const T* end;
  };
  // A run that is used up goes last.
  bool Before(std::size_t a, std::size_t b) const {
    const Run& x = runs_[a];
    const Run& y = runs_[b];
    if (x.at == x.end) return false;
    if (y.at == y.end) return true;
    if (less_(*x.at, *y.at)) return true;
    return !less_(*y.at, *x.at) && a < b;
  }
  Less less_;
  std::vector<Run> runs_;
  std::vector<std::size_t> losers_;
  std::size_t size_ = 1;
  std::size_t top_ = 0;
};

// Sorted runs cut into at most `ranges` ranges of items, range r before
// range r + 1: each range holds a slice of every run (some empty), and
// equal items never straddle two ranges. The cuts fall where samples of
// every run say, so the ranges come out about equally large.
template <class T, class Less>
std::vector<std::vector<std::span<const T>>> CutSortedRuns(const std::vector<std::span<const T>>& runs,
                                                           std::size_t ranges, Less less) {
  ranges = std::max<std::size_t>(1, ranges);
  std::vector<T> splitters;
  if (ranges > 1) {
    std::vector<T> samples;
    const std::size_t perRun = tuning::kMergeSamplesPerRange * ranges;
    for (const std::span<const T> run : runs) {
      if (run.empty()) continue;
      for (std::size_t i = 1; i <= perRun; ++i) samples.push_back(run[run.size() * i / (perRun + 1)]);
    }
    std::sort(samples.begin(), samples.end(), less);
    if (samples.empty()) ranges = 1;
    for (std::size_t r = 1; r < ranges; ++r) splitters.push_back(samples[samples.size() * r / ranges]);
  }
  std::vector<std::vector<std::span<const T>>> cut(ranges, std::vector<std::span<const T>>(runs.size()));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::size_t from = 0;
    for (std::size_t r = 0; r < ranges; ++r) {
      // Everything not below the splitter goes to the later ranges, equal
      // items all together.
      const std::size_t to =
          r + 1 < ranges
              ? static_cast<std::size_t>(std::lower_bound(runs[i].begin() + static_cast<std::ptrdiff_t>(from),
                                                          runs[i].end(), splitters[r], less) -
                                         runs[i].begin())
              : runs[i].size();
      cut[r][i] = runs[i].subspan(from, to - from);
      from = to;
    }
  }
  return cut;
}

// std::stable_sort on the pool's workers: pieces sorted at once, then
// merged by pairs, with room for half the items rather than a second copy
// of them all.
template <class T, class Less>
void ParallelStableSort(WorkPool& pool, std::vector<T>& items, Less less) {
  const std::size_t n = items.size();
  std::size_t pieces = 1;
  while (pieces * 2 <= pool.workers() && n / (pieces * 2) >= tuning::kLeastEntriesPerSortPiece) pieces *= 2;
  std::vector<std::size_t> bounds(pieces + 1);
  for (std::size_t p = 0; p <= pieces; ++p) bounds[p] = n * p / pieces;
  const auto at = [&](std::size_t p) { return items.begin() + static_cast<std::ptrdiff_t>(bounds[p]); };
  pool.ForEach(pieces, [&](std::size_t p) { std::stable_sort(at(p), at(p + 1), less); });
  if (pieces == 1) return;
  // Each merge of a pass has the room of its left run, after those before it.
  std::vector<std::size_t> roomAt(pieces / 2 + 1);
  const auto placeRooms = [&](std::size_t width) {
    const std::size_t merges = pieces / (2 * width);
    for (std::size_t m = 0; m < merges; ++m)
      roomAt[m + 1] = roomAt[m] + bounds[2 * width * m + width] - bounds[2 * width * m];
    return merges;
  };
  std::size_t roomSize = 0;
  for (std::size_t width = 1; width < pieces; width *= 2) roomSize = std::max(roomSize, roomAt[placeRooms(width)]);
  const auto room = std::make_unique_for_overwrite<T[]>(roomSize);
  T* const base = items.data();
  for (std::size_t width = 1; width < pieces; width *= 2) {
    pool.ForEach(placeRooms(width), [&](std::size_t m) {
      // [lo, mid) and [mid, hi) merged in place through room for the left
      // run: the output never overtakes the right run's reads.
      T* const lo = base + bounds[2 * width * m];
      T* const mid = base + bounds[2 * width * m + width];
      T* const hi = base + bounds[2 * width * (m + 1)];
      T* const left = room.get() + roomAt[m];
      T* const leftEnd = std::copy(lo, mid, left);
      T* a = left;
      T* b = mid;
      T* out = lo;
      while (a != leftEnd && b != hi) *out++ = less(*b, *a) ? *b++ : *a++;
      std::copy(a, leftEnd, out);
    });
  }
}

}  // namespace ranvelt
