// The one way a run's entries reach its format, whatever the format: made
// from the run's items a chunk at a time by the format's makers, on the
// run's workers and a few rounds ahead, then handed to the format in order
// on the run's thread, with a progress point before every hundredth item.
// Where one worker is enough (a few items, one usable CPU) no thread is
// started and each chunk is made as it is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/format.h"
#include "platform/work_pool.h"

namespace ranvelt {

class EntryFeed {
 public:
  // The progress point of item k; true: stop.
  using Point = std::function<bool(std::int32_t k)>;

  // How a run of count items is cut up on the pool.
  struct Cut {
    std::size_t perChunk = 1;
    unsigned helpers = 0;  // workers besides the run's thread
  };
  // keptEntries: the format keeps every entry until it finishes.
  static Cut CutFor(const WorkPool& pool, std::size_t count, bool keptEntries = false);

  // Told, after the format has taken a chunk, that no maker reads the
  // items before `end` any more.
  using Used = std::function<void(std::size_t end)>;

  // Every item's entries into the format; false when a point said stop.
  // entries: how many the items made. Throws what a maker or the format
  // threw.
  static bool Run(WorkPool& pool, Format& format, const RunItems& items, const Point& point, std::int64_t& entries,
                  Cut cut, const Used& used = {});
  static bool Run(WorkPool& pool, Format& format, const RunItems& items, const Point& point, std::int64_t& entries,
                  const Used& used = {}) {
    return Run(pool, format, items, point, entries, CutFor(pool, items.count, format.KeepsEntries()), used);
  }
};

}  // namespace ranvelt
