#include "engine/japanese_index.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/collation_library.h"
#include "platform/ordered_work.h"
#include "platform/work_tuning.h"
#include "text/cp932.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

constexpr char16_t kWideComma = u'\uFF0C';

// The headwords of a run of records, one after another in one text, and
// their sort keys, one after another too.
struct SplitChunk {
  struct Piece {
    std::uint32_t offset, length;
    std::uint32_t keyOffset, keyLength;
    std::int32_t recordIndex;
  };
  std::vector<char16_t> text;
  std::vector<std::uint8_t> keys;
  std::vector<Piece> pieces;
};

bool IsTrimmed(char16_t c) { return c == u'\0' || c == u' ' || c == u'\u3000'; }

// The piece without the characters TrimField removes. Most pieces are the
// fill after the last headword, so this spares them a copy.
TextView TrimView(TextView piece) {
  std::size_t first = 0;
  std::size_t last = piece.size();
  while (first < last && IsTrimmed(piece[first])) ++first;
  while (last > first && IsTrimmed(piece[last - 1])) --last;
  return piece.substr(first, last - first);
}

std::uint64_t HashOf(TextView text) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const char16_t c : text) h = (h ^ c) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

// The sort keys a worker has made, by headword: the same headword comes
// back in many records, and the collator costs far more than a look-up.
class SortKeyCache {
 public:
  void Append(const UCollator* collator, TextView text, std::vector<std::uint8_t>& keys) {
    const std::uint64_t hash = HashOf(text);
    if (!table_.empty()) {
      for (std::size_t at = hash & (table_.size() - 1);; at = (at + 1) & (table_.size() - 1)) {
        const std::uint32_t e = table_[at];
        if (e == 0) break;
        const Entry& entry = entries_[e - 1];
        if (entry.hash == hash && TextView(texts_.data() + entry.textOffset, entry.textLength) == text) {
          keys.insert(keys.end(), keys_.begin() + entry.keyOffset, keys_.begin() + entry.keyOffset + entry.keyLength);
          return;
        }
      }
    }
    const std::size_t at = keys.size();
    AppendSortKey(collator, text, keys);
    if (entries_.size() == kMostEntries) return;
    if (2 * (entries_.size() + 1) > table_.size()) Grow();
    entries_.push_back({hash, static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size()),
                        static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(keys.size() - at)});
    texts_.insert(texts_.end(), text.begin(), text.end());
    keys_.insert(keys_.end(), keys.begin() + static_cast<std::ptrdiff_t>(at), keys.end());
    Place(static_cast<std::uint32_t>(entries_.size()));
  }

 private:
  static constexpr std::size_t kMostEntries = 1 << 16;
  struct Entry {
    std::uint64_t hash;
    std::uint32_t textOffset, textLength, keyOffset, keyLength;
  };
  void Place(std::uint32_t e) {
    std::size_t at = entries_[e - 1].hash & (table_.size() - 1);
    while (table_[at] != 0) at = (at + 1) & (table_.size() - 1);
    table_[at] = e;
  }
  void Grow() {
    table_.assign(std::max<std::size_t>(1024, 2 * table_.size()), 0);
    for (std::uint32_t e = 1; e <= entries_.size(); ++e) Place(e);
  }
  std::vector<std::uint32_t> table_;  // entry + 1, or 0
  std::vector<Entry> entries_;
  std::vector<char16_t> texts_;
  std::vector<std::uint8_t> keys_;
};

// What a page is sorted on: the first eight bytes of an entry's sort key as
// one number, and the entry.
struct PrefixItem {
  std::uint64_t prefix;
  std::uint32_t index;
};

// Orders the items by prefix, those of equal prefixes in the order they
// come (by index, as they are made): eight passes of a byte each, from the
// lowest, each stable, the passes in which every item has the same byte
// left out. The histograms of all eight come from one look at the items.
void SortByPrefix(std::vector<PrefixItem>& items, std::vector<PrefixItem>& scratch) {
  const std::size_t n = items.size();
  std::uint32_t counts[8][256] = {};
  for (const PrefixItem& item : items)
    for (int d = 0; d < 8; ++d) ++counts[d][(item.prefix >> (8 * d)) & 0xFF];
  scratch.resize(n);
  for (int d = 0; d < 8; ++d) {
    std::uint32_t* count = counts[d];
    if (count[(items[0].prefix >> (8 * d)) & 0xFF] == n) continue;
    std::uint32_t at = 0;
    for (int b = 0; b < 256; ++b) {
      const std::uint32_t c = count[b];
      count[b] = at;
      at += c;
    }
    for (const PrefixItem& item : items) scratch[count[(item.prefix >> (8 * d)) & 0xFF]++] = item;
    items.swap(scratch);
  }
}

}  // namespace

std::span<const TextView> HeadwordSplitter::SplitViews(const DictionaryRecord& record) {
  // The blanks and NULs that fill the field only lengthen its last piece,
  // which the trim cuts back, and neither byte can end a two-byte code.
  // Only RemoveLineBreaks' length test sees the field's whole width, so a
  // field with a CR is decoded whole.
  const auto bytes = record.JapaneseBytes();
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == 0x20 || bytes[end - 1] == 0x00)) --end;
  DecodeCp932Into(bytes.first(end), field_);
  if (field_.find(u'\r') != Text::npos) {
    DecodeCp932Into(bytes, field_);
    RemoveLineBreaksIn(field_);
  }
  // Both commas split (the narrow one is widened first, and no headword
  // keeps either); each piece trimmed, the empty ones left out.
  views_.clear();
  const char16_t* const text = field_.data();
  const std::size_t n = field_.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < n && text[i] != u',' && text[i] != kWideComma) continue;
    const TextView piece = TrimView(TextView(text + start, i - start));
    if (!piece.empty()) views_.push_back(piece);
    start = i + 1;
  }
  return views_;
}

std::span<const Text> HeadwordSplitter::Split(const DictionaryRecord& record) {
  const std::span<const TextView> views = SplitViews(record);
  if (headwords_.size() < views.size()) headwords_.resize(views.size());
  for (std::size_t k = 0; k < views.size(); ++k) headwords_[k].assign(views[k]);
  return std::span<const Text>(headwords_.data(), views.size());
}

void IndexPage::Add(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey) {
  if (slots_.empty() || recordIndex < firstRecord_) firstRecord_ = recordIndex;
  if (slots_.empty() || recordIndex > lastRecord_) lastRecord_ = recordIndex;
  const auto offset = static_cast<std::uint32_t>(arena_.size());
  arena_.insert(arena_.end(), headword.begin(), headword.end());
  slots_.push_back({offset, static_cast<std::uint32_t>(headword.size()), recordIndex});
  if (sortKey.empty()) return;
  if (keyStart_.empty()) keyStart_.push_back(0);
  keys_.insert(keys_.end(), sortKey.begin(), sortKey.end());
  keyStart_.push_back(static_cast<std::uint32_t>(keys_.size()));
}

template <class Piece>
void IndexPage::AddRun(const char16_t* text, const std::uint8_t* keys, bool keyed, const Piece* first,
                       const Piece* last) {
  if (first == last) return;
  const Piece& front = *first;
  const Piece& back = *(last - 1);
  if (slots_.empty() || front.recordIndex < firstRecord_) firstRecord_ = front.recordIndex;
  if (slots_.empty() || back.recordIndex > lastRecord_) lastRecord_ = back.recordIndex;
  const auto base = static_cast<std::uint32_t>(arena_.size()) - front.offset;
  arena_.insert(arena_.end(), text + front.offset, text + back.offset + back.length);
  for (const Piece* p = first; p != last; ++p) slots_.push_back({base + p->offset, p->length, p->recordIndex});
  if (!keyed) return;
  if (keyStart_.empty()) keyStart_.push_back(0);
  const auto keyBase = static_cast<std::uint32_t>(keys_.size()) - front.keyOffset;
  keys_.insert(keys_.end(), keys + front.keyOffset, keys + back.keyOffset + back.keyLength);
  for (const Piece* p = first; p != last; ++p) keyStart_.push_back(keyBase + p->keyOffset + p->keyLength);
}

void IndexPage::Clear() {
  arena_.clear();
  slots_.clear();
  keys_.clear();
  keyStart_.clear();
  firstRecord_ = 0;
  lastRecord_ = -1;
}

void AppendSortKey(const UCollator* collator, TextView text, std::vector<std::uint8_t>& keys) {
  const auto getSortKey = CollationLibrary().getSortKey;
  const UChar* chars = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  const std::size_t at = keys.size();
  std::size_t room = 4 * text.size() + 16;
  keys.resize(at + room);
  auto needed =
      static_cast<std::size_t>(getSortKey(collator, chars, length, keys.data() + at, static_cast<int32_t>(room)));
  if (needed > room) {
    room = needed;
    keys.resize(at + room);
    needed = static_cast<std::size_t>(
        getSortKey(collator, chars, length, keys.data() + at, static_cast<int32_t>(room)));
  }
  keys.resize(at + needed);
}

void IndexPage::Reserve(std::size_t entries, std::size_t units) {
  slots_.reserve(entries);
  arena_.reserve(units);
}

struct IndexPage::SortScratch {
  std::vector<std::uint32_t> firstOf, lastOf, next, table, merged;
  std::vector<PrefixItem> order, scratch;
  std::vector<Slot> sorted;
};

void IndexPage::Sort(const UCollator* collator, SortScratch* given) {
  const std::size_t n = slots_.size();
  if (n < 2) return;
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  SortScratch own;
  SortScratch& work = given != nullptr ? *given : own;

  // What is sorted are groups: the entries of one headword, which have one
  // key, linked in the order of adding. Without keys given, equal headwords
  // are found first and the collator asked once a headword; keys given come
  // one an entry, each entry a group of its own.
  const bool keysGiven = keyStart_.size() == n + 1;
  std::vector<std::uint32_t>& firstOf = work.firstOf;  // a group's first entry
  std::vector<std::uint32_t>& next = work.next;
  firstOf.clear();
  next.assign(n, kNone);
  if (keysGiven) {
    firstOf.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) firstOf[i] = i;
  } else {
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    std::vector<std::uint32_t>& table = work.table;  // a group, by its headword's hash
    table.assign(size, kNone);
    std::vector<std::uint32_t>& lastOf = work.lastOf;
    lastOf.clear();
    firstOf.reserve(n);
    lastOf.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      const TextView headword = (*this)[i].headword;
      std::size_t at = static_cast<std::size_t>(HashOf(headword)) & (size - 1);
      for (;; at = (at + 1) & (size - 1)) {
        const std::uint32_t g = table[at];
        if (g == kNone) {
          table[at] = static_cast<std::uint32_t>(firstOf.size());
          firstOf.push_back(i);
          lastOf.push_back(i);
          break;
        }
        if ((*this)[firstOf[g]].headword == headword) {
          next[lastOf[g]] = i;
          lastOf[g] = i;
          break;
        }
      }
    }
    // All sort keys in one block; each ends with its zero byte, which sorts
    // below every other key byte, so comparing up to the shorter length
    // including that byte orders them completely.
    keys_.clear();
    keys_.reserve(firstOf.size() * 16);
    keyStart_.resize(firstOf.size() + 1);
    for (std::size_t g = 0; g < firstOf.size(); ++g) {
      keyStart_[g] = static_cast<std::uint32_t>(keys_.size());
      AppendSortKey(collator, (*this)[firstOf[g]].headword, keys_);
    }
    keyStart_[firstOf.size()] = static_cast<std::uint32_t>(keys_.size());
  }
  const std::size_t groups = firstOf.size();
  const std::vector<std::uint32_t>& keyStart = keyStart_;
  const std::uint8_t* base = keys_.data();

  // The first eight key bytes as one number settle almost every place
  // without touching the keys; ties fall back to the rest of the key, then
  // to the order of the groups' first entries.
  std::vector<PrefixItem>& order = work.order;
  order.resize(groups);
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::size_t length = keyStart[g + 1] - keyStart[g];
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < length ? base[keyStart[g] + b] : 0u);
    order[g] = {prefix, g};
  }
  // Equal prefixes come out in the order of the groups; only their runs need
  // the rest of the keys.
  SortByPrefix(order, work.scratch);
  const auto compareRest = [&](std::uint32_t a, std::uint32_t b) {
    const std::size_t la = keyStart[a + 1] - keyStart[a];
    const std::size_t lb = keyStart[b + 1] - keyStart[b];
    if (la <= 8 || lb <= 8) return 0;  // equal prefixes, one ended inside: the same key
    return std::memcmp(base + keyStart[a] + 8, base + keyStart[b] + 8, std::min(la, lb) - 8);
  };
  for (std::size_t first = 0; first < groups;) {
    std::size_t last = first + 1;
    while (last < groups && order[last].prefix == order[first].prefix) ++last;
    if (last - first > 1)
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(last),
                [&](const PrefixItem& a, const PrefixItem& b) {
                  const int c = compareRest(a.index, b.index);
                  return c != 0 ? c < 0 : a.index < b.index;
                });
    first = last;
  }

  // The entries group by group; groups of equal keys (headwords that differ
  // only in case, say) as one, their entries in the order of adding.
  std::vector<Slot>& sorted = work.sorted;
  sorted.clear();
  sorted.reserve(n);
  std::vector<std::uint32_t>& merged = work.merged;
  for (std::size_t k = 0; k < groups;) {
    std::size_t end = k + 1;
    while (end < groups && order[end].prefix == order[k].prefix && compareRest(order[k].index, order[end].index) == 0)
      ++end;
    if (end == k + 1) {
      for (std::uint32_t i = firstOf[order[k].index]; i != kNone; i = next[i]) sorted.push_back(slots_[i]);
    } else {
      merged.clear();
      for (std::size_t j = k; j < end; ++j)
        for (std::uint32_t i = firstOf[order[j].index]; i != kNone; i = next[i]) merged.push_back(i);
      std::sort(merged.begin(), merged.end());
      for (const std::uint32_t i : merged) sorted.push_back(slots_[i]);
    }
    k = end;
  }
  std::copy(sorted.begin(), sorted.end(), slots_.begin());
  std::vector<std::uint8_t>().swap(keys_);
  std::vector<std::uint32_t>().swap(keyStart_);
}

void JapaneseIndex::CollatorCloser::operator()(UCollator* c) const { CollationLibrary().close(c); }

JapaneseIndex::JapaneseIndex(WorkPool& pool) : pool_(pool), pages_(1) {}
JapaneseIndex::~JapaneseIndex() { sorting_.clear(); }

JapaneseIndex::CollatorPtr JapaneseIndex::OpenCollator() {
  const CollationFunctions& icu = CollationLibrary();
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr c(icu.open("ja", &status));
  if (U_FAILURE(status) || !c) throw std::runtime_error("ICU has no Japanese collator");
  // Secondary: letter case is ignored, as in the list box the order
  // comes from; the sort stays stable for what compares equal.
  icu.setStrength(c.get(), UCOL_SECONDARY);
  return c;
}

void JapaneseIndex::StartOpeningCollator() {
  const std::lock_guard lock(collatorMutex_);
  if (collator_ || opening_) return;
  opening_ = WorkPool::Task(pool_, [this] { opened_ = OpenCollator(); });
}

const UCollator* JapaneseIndex::Collator() {
  const std::lock_guard lock(collatorMutex_);
  if (!collator_) {
    if (opening_) {
      WorkPool::Task opening = std::move(opening_);
      opening.Wait();
      collator_ = std::move(opened_);
    } else {
      collator_ = OpenCollator();
    }
  }
  return collator_.get();
}

JapaneseIndex::CollatorPtr JapaneseIndex::CloneCollator() {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr clone(CollationLibrary().clone(Collator(), &status));
  if (U_FAILURE(status) || !clone) throw std::bad_alloc();
  return clone;
}

bool JapaneseIndex::WorthOpeningAside(std::uint64_t records) {
  return records > tuning::kRecordsWorthOpeningCollatorAside;
}

template <class Piece>
void JapaneseIndex::InsertRun(const char16_t* text, const std::uint8_t* keys, bool keyed, const Piece* first,
                              const Piece* last) {
  while (first != last) {
    if (pages_.back().size() >= kPageCapacity) {
      SortFullPageAside();
      NewPage();
    }
    const auto room = static_cast<std::ptrdiff_t>(kPageCapacity - pages_.back().size());
    const Piece* const until = last - first > room ? first + room : last;
    pages_.back().AddRun(text, keys, keyed, first, until);
    first = until;
  }
}

JapaneseIndex::BuildResult JapaneseIndex::BuildJapaneseIndex(const DictionaryDatabase& db, std::int32_t lastIndex,
                                                             const std::function<bool(std::int32_t)>& progress,
                                                             bool skipDeleted) {
  WaitForSorting();
  pages_.resize(1);
  pages_[0].Clear();
  ResetWalk();
  if (WorthOpeningAside(static_cast<std::uint64_t>(lastIndex) + 1)) StartOpeningCollator();

  const auto stopped = [&](std::int32_t i) {
    if (i % 100 != 0 || !progress || !progress(i)) return false;
    WaitForSorting();
    return true;
  };
  const std::size_t records = static_cast<std::size_t>(lastIndex) + 1;
  constexpr std::size_t kPerChunk = tuning::kRecordsPerSplitChunk;
  const std::size_t chunks = (records + kPerChunk - 1) / kPerChunk;
  // A chunk or two do not pay for a worker of their own.
  const unsigned helpers =
      chunks < 3 ? 0 : std::min<unsigned>({pool_.workers() - 1, tuning::kMostSplitWorkers, static_cast<unsigned>(chunks - 1)});
  sortHelpers_ = helpers + tuning::kPageSortHelpers;
  if (helpers == 0) {
    db.WaitForAllRecords();
    HeadwordSplitter splitter;
    for (std::int32_t i = 0; i <= lastIndex; ++i) {
      if (stopped(i)) return BuildResult::Cancelled;
      if (skipDeleted && db.record(i).deleted()) continue;
      for (const TextView headword : splitter.SplitViews(db.record(i))) Insert(headword, i);
    }
  } else {
    // The sort keys too are made there, each worker with a collator of its
    // own, so that sorting a full page is only the sort.
    const bool keyed = records <= tuning::kMostRecordsKeyedWhileSplitting;
    struct Splitting {
      HeadwordSplitter splitter;
      CollatorPtr collator;
      SortKeyCache keys;
    };
    OrderedWork<SplitChunk, Splitting> split(
        pool_, chunks, helpers, [] { return std::make_unique<Splitting>(); },
        [&](Splitting& state, std::size_t index, SplitChunk& chunk) {
          chunk.text.clear();
          chunk.keys.clear();
          chunk.pieces.clear();
          const auto first = static_cast<std::int32_t>(index * kPerChunk);
          const auto last = static_cast<std::int32_t>(std::min(records, (index + 1) * kPerChunk));
          db.WaitForRecords(last);
          for (std::int32_t i = first; i < last; ++i) {
            if (skipDeleted && db.record(i).deleted()) continue;
            for (const TextView headword : state.splitter.SplitViews(db.record(i))) {
              chunk.pieces.push_back({static_cast<std::uint32_t>(chunk.text.size()),
                                      static_cast<std::uint32_t>(headword.size()), 0, 0, i});
              chunk.text.insert(chunk.text.end(), headword.begin(), headword.end());
            }
          }
          if (!keyed) return;
          if (!state.collator) state.collator = CloneCollator();
          chunk.keys.reserve(chunk.pieces.size() * 24);
          for (SplitChunk::Piece& piece : chunk.pieces) {
            piece.keyOffset = static_cast<std::uint32_t>(chunk.keys.size());
            state.keys.Append(state.collator.get(), TextView(chunk.text.data() + piece.offset, piece.length), chunk.keys);
            piece.keyLength = static_cast<std::uint32_t>(chunk.keys.size()) - piece.keyOffset;
          }
        });
    // The records' headwords from one progress point to the next at once.
    std::int32_t i = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const SplitChunk& chunk = split.Take();
      const auto last = static_cast<std::int32_t>(std::min(records, (c + 1) * kPerChunk));
      const SplitChunk::Piece* piece = chunk.pieces.data();
      const SplitChunk::Piece* const end = piece + chunk.pieces.size();
      while (i < last) {
        if (stopped(i)) return BuildResult::Cancelled;
        const std::int32_t until = std::min(last, (i / 100 + 1) * 100);
        const SplitChunk::Piece* runEnd = piece;
        while (runEnd != end && runEnd->recordIndex < until) ++runEnd;
        InsertRun(chunk.text.data(), chunk.keys.data(), keyed, piece, runEnd);
        piece = runEnd;
        i = until;
      }
    }
  }
  {
    std::unique_ptr<IndexPage::SortScratch> scratch = TakeScratch();
    pages_.back().Sort(Collator(), scratch.get());
    GiveBack(std::move(scratch));
  }
  WaitForSorting();
  scratches_.clear();
  return BuildResult::Completed;
}

void JapaneseIndex::Insert(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey) {
  if (pages_.back().size() >= kPageCapacity) {
    SortFullPageAside();
    NewPage();
  }
  pages_.back().Add(headword, recordIndex, sortKey);
}

void JapaneseIndex::NewPage() {
  // Room for a little more text than the full page before took, so that the
  // headwords are not moved as they come, nor cut back after the sort.
  const std::size_t units = pages_.back().textUnits();
  pages_.emplace_back();
  pages_.back().Reserve(kPageCapacity, units + units / 8);
}

void JapaneseIndex::SortFullPageAside() {
  // A collator is not to be shared between threads: each sort has a copy.
  std::shared_ptr<UCollator> clone = CloneCollator();
  IndexPage& page = pages_.back();
  sorting_.emplace_back(
      pool_,
      [this, &page, clone] {
        std::unique_ptr<IndexPage::SortScratch> scratch = TakeScratch();
        page.Sort(clone.get(), scratch.get());
        GiveBack(std::move(scratch));
      },
      WorkPool::Task::Queueing{sortHelpers_, true});
}

std::unique_ptr<IndexPage::SortScratch> JapaneseIndex::TakeScratch() {
  {
    const std::lock_guard lock(scratchMutex_);
    if (!scratches_.empty()) {
      std::unique_ptr<IndexPage::SortScratch> scratch = std::move(scratches_.back());
      scratches_.pop_back();
      return scratch;
    }
  }
  return std::make_unique<IndexPage::SortScratch>();
}

void JapaneseIndex::GiveBack(std::unique_ptr<IndexPage::SortScratch> scratch) {
  const std::lock_guard lock(scratchMutex_);
  scratches_.push_back(std::move(scratch));
}

void JapaneseIndex::WaitForSorting() {
  // All of them, also after one failed, before the first failure goes on.
  std::exception_ptr failure;
  for (WorkPool::Task& sort : sorting_) {
    try {
      sort.Wait();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  sorting_.clear();
  if (failure) std::rethrow_exception(failure);
}

std::size_t JapaneseIndex::EntryCount() const {
  std::size_t count = 0;
  for (const IndexPage& page : pages_) count += page.size();
  return count;
}

void JapaneseIndex::Clear() {
  WaitForSorting();
  std::deque<IndexPage>().swap(pages_);
  scratches_.clear();
  ResetWalk();
}

void JapaneseIndex::ResetWalk() {
  walkPage_ = 0;
  walkPosition_ = -1;
}

IndexEntry JapaneseIndex::NextIndexEntry() {
  ++walkPosition_;
  if (walkPage_ < pages_.size() && static_cast<std::size_t>(walkPosition_) == pages_[walkPage_].size()) {
    ++walkPage_;
    walkPosition_ = 0;
  }
  if (walkPage_ >= pages_.size() || static_cast<std::size_t>(walkPosition_) >= pages_[walkPage_].size())
    throw std::out_of_range("the Japanese index has no further entry");
  return pages_[walkPage_][static_cast<std::size_t>(walkPosition_)];
}

}  // namespace ranvelt
