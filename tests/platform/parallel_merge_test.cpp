// The parallel merge and sort against their plain twin, std::stable_sort,
// on random items with many ties: equal keys must keep the order they came
// in, whatever the workers and the cuts.
#include "platform/parallel_merge.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

namespace ranvelt {
namespace {

struct Item {
  int key;
  int origin;  // where it came from, to see that ties keep their order
  friend bool operator==(const Item&, const Item&) = default;
};
const auto kByKey = [](const Item& a, const Item& b) { return a.key < b.key; };

std::vector<Item> RandomItems(std::mt19937& random, std::size_t n, int keys, int& origin) {
  std::vector<Item> items(n);
  for (Item& item : items) item = {static_cast<int>(random() % static_cast<unsigned>(keys)), origin++};
  return items;
}

TEST(ParallelMerge, RangesMergedInTurnAreTheStableSortOfTheRuns) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    int origin = 0;
    const int keys = round % 3 == 0 ? 3 : 1 + static_cast<int>(random() % 2000);
    std::vector<std::vector<Item>> runs(1 + random() % 9);
    std::vector<Item> all;
    for (auto& run : runs) {
      run = RandomItems(random, random() % 3 == 0 ? 0 : random() % 5000, keys, origin);
      std::stable_sort(run.begin(), run.end(), kByKey);
      all.insert(all.end(), run.begin(), run.end());
    }
    std::stable_sort(all.begin(), all.end(), kByKey);

    std::vector<std::span<const Item>> spans(runs.begin(), runs.end());
    const std::size_t ranges = 1 + random() % 8;
    std::vector<Item> merged;
    for (const auto& range : CutSortedRuns(spans, ranges, kByKey)) {
      ASSERT_EQ(range.size(), runs.size());
      RunMerger<Item, decltype(kByKey)> merger(range, kByKey);
      const std::size_t before = merged.size();
      while (!merger.empty()) merged.push_back(merger.Take());
      // No key of this range appears in an earlier one.
      if (before > 0 && merged.size() > before) {
        EXPECT_LT(merged[before - 1].key, merged[before].key);
      }
    }
    ASSERT_EQ(merged, all) << "round " << round << ", " << runs.size() << " runs, " << ranges << " ranges";
  }
}

TEST(ParallelMerge, StableSortOnWorkersIsStdStableSort) {
  std::mt19937 random(11);
  for (const unsigned workers : {1u, 2u, 3u, 8u}) {
    WorkPool pool(workers);
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{70001},
                                std::size_t{262144}}) {
      for (const int keys : {2, 100, 1 << 30}) {
        int origin = 0;
        std::vector<Item> items = RandomItems(random, n, keys, origin);
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), kByKey);
        ParallelStableSort(pool, items, kByKey);
        ASSERT_EQ(items, expected) << workers << " workers, " << n << " items, " << keys << " keys";
      }
    }
  }
}

}  // namespace
}  // namespace ranvelt
