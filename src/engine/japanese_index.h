// The Japanese-to-Thai index: every headword of every record's Japanese
// field, in pages of at most 32,760 entries, each page ordered by the
// Japanese collation once it is complete.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "database/dbf.h"
#include "platform/types.h"
#include "platform/work_pool.h"

struct UCollator;

namespace ranvelt {

// The headwords of one record's Japanese field as the index takes them:
// the pieces between commas, each trimmed, empty ones left out, in the
// order of the field.
class HeadwordSplitter {
 public:
  // Valid until the next call.
  std::span<const Text> Split(const DictionaryRecord& record);
  // The same headwords as views into the splitter's own text, valid until
  // the next call.
  std::span<const TextView> SplitViews(const DictionaryRecord& record);

 private:
  Text field_;
  std::vector<TextView> views_;
  std::vector<Text> headwords_;
};

// One headword and the record whose Japanese field held it. The headword is
// a view into its page, valid until the index is built again.
struct IndexEntry {
  TextView headword;
  std::int32_t recordIndex = 0;
};

// The entries of one page. Headwords share one arena in the order they were
// added; sorting reorders only the small slots that point into it, which keeps
// a million-record index to a few bytes per entry beyond its text.
class IndexPage {
 public:
  // The work memory of a sort, kept for the next page: a fresh one has its
  // pages faulted in, on whichever worker's heap it comes from.
  struct SortScratch;

  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  IndexEntry operator[](std::size_t i) const {
    const Slot& s = slots_[i];
    return {TextView(arena_.data() + s.offset, s.length), s.recordIndex};
  }

  // With the headword's sort key made already, if given, which Sort then
  // uses; a page takes its entries all with keys or all without.
  void Add(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey = {});
  // Entries first ... last - 1 of a run of split records, whose headwords
  // (and keys, where keyed) lie one after another in text (and keys), at
  // once: what Add does for each.
  template <class Piece>
  void AddRun(const char16_t* text, const std::uint8_t* keys, bool keyed, const Piece* first, const Piece* last);
  void Clear();
  // The least and the greatest record of the entries; pages are filled in
  // record order, so a page's records are those in between.
  std::int32_t firstRecord() const { return firstRecord_; }
  std::int32_t lastRecord() const { return lastRecord_; }
  // Room for so many entries and units of their headwords' text.
  void Reserve(std::size_t entries, std::size_t units = 0);
  std::size_t textUnits() const { return arena_.size(); }
  // Orders the entries by the collator's sort keys (those given with the
  // entries, or made here); entries whose keys are equal keep the order in
  // which they were added.
  void Sort(const UCollator* collator, SortScratch* scratch = nullptr);

 private:
  struct Slot {
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t recordIndex;
  };
  std::vector<char16_t> arena_;
  std::vector<Slot> slots_;
  // The keys given with the entries, one after another; keyStart_[i] is
  // where entry i's begins. Dropped once sorted.
  std::vector<std::uint8_t> keys_;
  std::vector<std::uint32_t> keyStart_;
  std::int32_t firstRecord_ = 0;
  std::int32_t lastRecord_ = -1;
};

// Appends the collator's sort key of text, with its final zero byte.
void AppendSortKey(const UCollator* collator, TextView text, std::vector<std::uint8_t>& keys);

class JapaneseIndex {
 public:
  static constexpr std::size_t kPageCapacity = 32760;
  enum class BuildResult { Completed, Cancelled };

  // Sorts and splits on the pool's workers.
  explicit JapaneseIndex(WorkPool& pool);
  ~JapaneseIndex();
  JapaneseIndex(const JapaneseIndex&) = delete;
  JapaneseIndex& operator=(const JapaneseIndex&) = delete;

  // Discards the previous index, then takes the headwords of records
  // 0 ... lastIndex. progress(i) is called for every record i with
  // i mod 100 = 0 and returns whether to stop; a stopped build leaves a
  // partial index that the next build discards. skipDeleted: records marked
  // deleted give no headwords.
  BuildResult BuildJapaneseIndex(const DictionaryDatabase& db, std::int32_t lastIndex,
                                 const std::function<bool(std::int32_t)>& progress, bool skipDeleted = false);

  // Opens the collator aside, if it is not open yet; the next build takes
  // it over. Called early, it overlaps whatever comes before.
  void StartOpeningCollator();
  // Whether an index of so many records gains by that: for a few, the
  // thread costs more than it hides.
  static bool WorthOpeningAside(std::uint64_t records);

  std::size_t EntryCount() const;
  // Drops every page and gives their memory back; the next build starts
  // afresh.
  void Clear();
  // Starts the walk again before the first entry of page 0.
  void ResetWalk();
  // The next entry in output order: page 0 in its order, then page 1, ...
  // Throws std::out_of_range when called more than EntryCount() times.
  IndexEntry NextIndexEntry();

  const std::deque<IndexPage>& pages() const { return pages_; }
  // f(entry) for entries first ... last - 1 of the walk, in order.
  template <class F>
  void ForEachEntry(std::size_t first, std::size_t last, F&& f) const {
    std::size_t page = 0;
    std::size_t position = first;
    while (page < pages_.size() && position >= pages_[page].size()) position -= pages_[page++].size();
    for (std::size_t k = first; k < last; ++k) {
      if (position == pages_[page].size()) {
        ++page;
        position = 0;
      }
      f(pages_[page][position++]);
    }
  }
  // f(page, from, to) for the positions [from, to) of each page that
  // entries first ... last - 1 of the walk fall in, in order.
  template <class F>
  void ForEachPageRun(std::size_t first, std::size_t last, F&& f) const {
    std::size_t page = 0;
    std::size_t position = first;
    while (page < pages_.size() && position >= pages_[page].size()) position -= pages_[page++].size();
    for (std::size_t left = last - first; left > 0; ++page, position = 0) {
      const std::size_t n = std::min(left, pages_[page].size() - position);
      f(page, position, position + n);
      left -= n;
    }
  }

 private:
  struct CollatorCloser {
    void operator()(UCollator* c) const;
  };
  using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;
  static CollatorPtr OpenCollator();
  // Safe to call from any thread.
  const UCollator* Collator();
  // The build's collator for a worker of its own (a collator is not to be
  // shared between threads). Throws std::bad_alloc.
  CollatorPtr CloneCollator();
  void Insert(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey = {});
  // The pages' room taken first, as Insert takes it.
  template <class Piece>
  void InsertRun(const char16_t* text, const std::uint8_t* keys, bool keyed, const Piece* first, const Piece* last);
  // Sorts the full last page on a worker while the next one is collected.
  void SortFullPageAside();
  // The next page, after the one that is full.
  void NewPage();
  void WaitForSorting();
  std::unique_ptr<IndexPage::SortScratch> TakeScratch();
  void GiveBack(std::unique_ptr<IndexPage::SortScratch> scratch);

  WorkPool& pool_;
  // A deque, so that a page being sorted aside stays where it is while
  // further pages are added.
  std::deque<IndexPage> pages_;
  std::mutex collatorMutex_;
  CollatorPtr collator_;
  CollatorPtr opened_;          // by opening_
  WorkPool::Task opening_;
  std::vector<WorkPool::Task> sorting_;
  std::mutex scratchMutex_;
  std::vector<std::unique_ptr<IndexPage::SortScratch>> scratches_;
  // Helpers that the page sorts may keep busy beside the splitting.
  unsigned sortHelpers_ = 1;
  std::size_t walkPage_ = 0;
  std::ptrdiff_t walkPosition_ = -1;
};

}  // namespace ranvelt
