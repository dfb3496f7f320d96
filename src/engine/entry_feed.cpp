/*
 * Cuts a run's items into chunks, has makers fill a batch for each through OrderedWork, and adds
 * the batches to the format in item order on the calling thread. A maker waits until the items of
 * its chunk are there, so the feed can start before all of them are. The entry count starts at
 * zero and grows as chunks are added, so after a stop it holds what the format took.
 */
#include "engine/entry_feed.h"

#include <algorithm>
#include <memory>

#include "platform/ordered_work.h"
#include "platform/work_tuning.h"

namespace ranvelt {

EntryFeed::Cut EntryFeed::CutFor(const WorkPool& pool, std::size_t count, bool keptEntries) {
  Cut cut;
  const unsigned workers = std::min(pool.WorkersFor(count, tuning::kItemsForAWorker),
                                    keptEntries ? pool.workers() : tuning::kMostWorkersForWrittenEntries);
  // Rounded up: 10 items over 4 chunks give 3 a chunk.
  const std::size_t share = (count + tuning::kChunksPerWorker * workers - 1) / (tuning::kChunksPerWorker * workers);
  cut.perChunk =
      std::clamp(share, tuning::kSmallestChunk, keptEntries ? tuning::kLargestKeptChunk : tuning::kLargestChunk);
  cut.helpers = workers - 1;
  return cut;
}

bool EntryFeed::Run(WorkPool& pool, Format& format, const RunItems& items, const Point& point, std::int64_t& entries,
                    Cut cut, const Used& used) {
  entries = 0;
  const std::size_t count = items.count;
  const std::size_t perChunk = std::max<std::size_t>(1, cut.perChunk);
  const std::size_t chunks = (count + perChunk - 1) / perChunk;
  struct Chunk {
    std::unique_ptr<Format::Batch> batch;
  };
  OrderedWork<Chunk, Format::Maker> work(
      pool, chunks, cut.helpers, [&] { return format.NewMaker(); },
      [&](Format::Maker& maker, std::size_t c, Chunk& chunk) {
        if (!chunk.batch) chunk.batch = format.NewBatch();
        const std::size_t first = c * perChunk;
        const std::size_t last = std::min(count, first + perChunk);
        items.WaitForItems(last);
        maker.Make(items, first, last, *chunk.batch);
      });
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::size_t first = c * perChunk;
    const std::size_t last = std::min(count, first + perChunk);
    // Rounds first up to a hundred: items 256 to 511 report 300, 400 and 500. A stop here returns
    // before the chunk is taken.
    for (std::size_t k = (first + 99) / 100 * 100; k < last; k += 100)
      if (point(static_cast<std::int32_t>(k))) return false;
    Chunk& chunk = work.Take();
    format.Add(*chunk.batch);
    entries += chunk.batch->entries;
    // Chunks are made in order: the makers are past this one.
    if (used) used(last);
  }
  return true;
}

}  // namespace ranvelt
