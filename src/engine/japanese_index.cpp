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

// Sorts a long vector in parts on other workers too, then merges them. The
// order must be total: the result is then what one sort gives. On two
// workers or fewer the other one is busy collecting the next page.
template <class T, class Less>
void SortInParts(WorkPool& pool, std::vector<T>& items, Less less) {
  const std::size_t parts = std::min<std::size_t>(
      {tuning::kMostPageSortParts, pool.workers() / 2, items.size() / tuning::kLeastPerPageSortPart});
  if (parts < 2) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bounds[p] = items.size() * p / parts;
  pool.ForEach(parts, [&](std::size_t p) {
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
              items.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]), less);
  });
  for (std::size_t width = 1; width < parts; width *= 2) {
    for (std::size_t p = 0; p + width < parts; p += 2 * width) {
      const auto at = [&](std::size_t q) {
        return items.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(q, parts)]);
      };
      std::inplace_merge(at(p), at(p + width), at(p + 2 * width), less);
    }
  }
}

}  // namespace

std::span<const Text> HeadwordSplitter::Split(const DictionaryRecord& record) {
  // The blanks and NULs that fill the field only lengthen its last piece,
  // which TrimField cuts back, and neither byte can end a two-byte code.
  // Only RemoveLineBreaks' length test sees the field's whole width, so a
  // field with a CR is decoded whole.
  const auto bytes = record.JapaneseBytes();
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == 0x20 || bytes[end - 1] == 0x00)) --end;
  DecodeCp932Into(bytes.first(end), field_);
  if (field_.find(u'\r') != Text::npos) {
    DecodeCp932Into(bytes, field_);
    field_ = RemoveLineBreaks(std::move(field_));
  }
  if (field_.find(u',') != Text::npos) field_ = WidenCommas(std::move(field_));
  field_.push_back(kWideComma);

  std::size_t count = 0;
  std::size_t start = 0;
  while (start < field_.size()) {
    const std::size_t comma = field_.find(kWideComma, start);
    const TextView candidate = TrimView(TextView(field_).substr(start, comma - start));
    if (!candidate.empty()) {
      if (count == headwords_.size()) headwords_.emplace_back();
      Text& piece = headwords_[count];
      piece.assign(candidate);
      piece = TrimField(std::move(piece));
      if (!piece.empty()) ++count;
    }
    start = comma + 1;
  }
  return std::span<const Text>(headwords_.data(), count);
}

void IndexPage::Add(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey) {
  const auto offset = static_cast<std::uint32_t>(arena_.size());
  arena_.insert(arena_.end(), headword.begin(), headword.end());
  slots_.push_back({offset, static_cast<std::uint32_t>(headword.size()), recordIndex});
  if (sortKey.empty()) return;
  if (keyStart_.empty()) keyStart_.push_back(0);
  keys_.insert(keys_.end(), sortKey.begin(), sortKey.end());
  keyStart_.push_back(static_cast<std::uint32_t>(keys_.size()));
}

void IndexPage::Clear() {
  arena_.clear();
  slots_.clear();
  keys_.clear();
  keyStart_.clear();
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

void IndexPage::Reserve(std::size_t entries) { slots_.reserve(entries); }

void IndexPage::Sort(const UCollator* collator, WorkPool& pool) {
  const std::size_t n = slots_.size();
  if (n < 2) return;

  // All sort keys of the page in one block; each ends with its zero byte,
  // which sorts below every other key byte, so comparing up to the shorter
  // length including that byte orders them completely.
  const bool keysGiven = keyStart_.size() == n + 1;
  if (!keysGiven) {
    keys_.clear();
    keys_.reserve(n * 16);
    keyStart_.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
      keyStart_[i] = static_cast<std::uint32_t>(keys_.size());
      AppendSortKey(collator, (*this)[i].headword, keys_);
    }
    keyStart_[n] = static_cast<std::uint32_t>(keys_.size());
  }
  const std::vector<std::uint32_t>& keyStart = keyStart_;

  // Sorting on the first eight key bytes as one number settles almost every
  // comparison without touching the keys; ties fall back to the rest of the
  // key, then to the order of adding, which keeps the sort stable.
  struct Item {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Item> order(n);
  const std::uint8_t* base = keys_.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t length = keyStart[i + 1] - keyStart[i];
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < length ? base[keyStart[i] + b] : 0u);
    order[i] = {prefix, i};
  }
  const auto less = [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const std::size_t la = keyStart[a.index + 1] - keyStart[a.index];
    const std::size_t lb = keyStart[b.index + 1] - keyStart[b.index];
    if (la > 8 && lb > 8) {
      const int c = std::memcmp(base + keyStart[a.index] + 8, base + keyStart[b.index] + 8, std::min(la, lb) - 8);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  };
  // Keys made ahead mean a small index, of a few pages sorted aside one
  // thread each, which leaves other cores to share the sort; a large one
  // sorts many pages side by side already.
  if (keysGiven) {
    SortInParts(pool, order, less);
  } else {
    std::sort(order.begin(), order.end(), less);
  }

  std::vector<Slot> sorted;
  sorted.reserve(n);
  for (const Item& item : order) sorted.push_back(slots_[item.index]);
  slots_.swap(sorted);
  arena_.shrink_to_fit();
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
  if (helpers == 0) {
    HeadwordSplitter splitter;
    for (std::int32_t i = 0; i <= lastIndex; ++i) {
      if (stopped(i)) return BuildResult::Cancelled;
      if (skipDeleted && db.record(i).deleted()) continue;
      for (const Text& headword : splitter.Split(db.record(i))) Insert(headword, i);
    }
  } else {
    // The sort keys too are made there, each worker with a collator of its
    // own, so that sorting a full page is only the sort.
    const bool keyed = records <= tuning::kMostRecordsKeyedWhileSplitting;
    struct Splitting {
      HeadwordSplitter splitter;
      CollatorPtr collator;
    };
    OrderedWork<SplitChunk, Splitting> split(
        pool_, chunks, helpers, [] { return std::make_unique<Splitting>(); },
        [&](Splitting& state, std::size_t index, SplitChunk& chunk) {
          chunk.text.clear();
          chunk.keys.clear();
          chunk.pieces.clear();
          const auto first = static_cast<std::int32_t>(index * kPerChunk);
          const auto last = static_cast<std::int32_t>(std::min(records, (index + 1) * kPerChunk));
          for (std::int32_t i = first; i < last; ++i) {
            if (skipDeleted && db.record(i).deleted()) continue;
            for (const Text& headword : state.splitter.Split(db.record(i))) {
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
            AppendSortKey(state.collator.get(), TextView(chunk.text.data() + piece.offset, piece.length), chunk.keys);
            piece.keyLength = static_cast<std::uint32_t>(chunk.keys.size()) - piece.keyOffset;
          }
        });
    std::int32_t i = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const SplitChunk& chunk = split.Take();
      const auto last = static_cast<std::int32_t>(std::min(records, (c + 1) * kPerChunk));
      auto piece = chunk.pieces.begin();
      for (; i < last; ++i) {
        if (stopped(i)) return BuildResult::Cancelled;
        for (; piece != chunk.pieces.end() && piece->recordIndex == i; ++piece)
          Insert(TextView(chunk.text.data() + piece->offset, piece->length), i,
                 std::span(chunk.keys.data() + piece->keyOffset, piece->keyLength));
      }
    }
  }
  pages_.back().Sort(Collator(), pool_);
  WaitForSorting();
  return BuildResult::Completed;
}

void JapaneseIndex::Insert(TextView headword, std::int32_t recordIndex, std::span<const std::uint8_t> sortKey) {
  if (pages_.back().size() >= kPageCapacity) {
    SortFullPageAside();
    pages_.emplace_back();
    pages_.back().Reserve(kPageCapacity);
  }
  pages_.back().Add(headword, recordIndex, sortKey);
}

void JapaneseIndex::SortFullPageAside() {
  // A collator is not to be shared between threads: each sort has a copy.
  std::shared_ptr<UCollator> clone = CloneCollator();
  IndexPage& page = pages_.back();
  sorting_.emplace_back(pool_, [this, &page, clone] { page.Sort(clone.get(), pool_); });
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
