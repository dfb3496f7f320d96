#include "engine/japanese_index.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/cp932.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

constexpr char16_t kWideComma = u'\uFF0C';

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

}  // namespace

void IndexPage::Add(TextView headword, std::int32_t recordIndex) {
  const auto offset = static_cast<std::uint32_t>(arena_.size());
  arena_.insert(arena_.end(), headword.begin(), headword.end());
  slots_.push_back({offset, static_cast<std::uint32_t>(headword.size()), recordIndex});
}

void IndexPage::Clear() {
  arena_.clear();
  slots_.clear();
}

void IndexPage::Reserve(std::size_t entries) { slots_.reserve(entries); }

void IndexPage::Sort(const UCollator* collator) {
  const std::size_t n = slots_.size();
  if (n < 2) return;

  // All sort keys of the page in one block; each ends with its zero byte,
  // which sorts below every other key byte, so comparing up to the shorter
  // length including that byte orders them completely.
  std::vector<std::uint8_t> keys;
  std::vector<std::uint32_t> keyStart(n + 1);
  keys.reserve(n * 16);
  for (std::size_t i = 0; i < n; ++i) {
    const Slot& s = slots_[i];
    const UChar* text = reinterpret_cast<const UChar*>(arena_.data() + s.offset);
    const auto length = static_cast<int32_t>(s.length);
    const std::size_t at = keys.size();
    std::size_t room = 4 * s.length + 16;
    keys.resize(at + room);
    auto needed = static_cast<std::size_t>(
        ucol_getSortKey(collator, text, length, keys.data() + at, static_cast<int32_t>(room)));
    if (needed > room) {
      room = needed;
      keys.resize(at + room);
      needed = static_cast<std::size_t>(
          ucol_getSortKey(collator, text, length, keys.data() + at, static_cast<int32_t>(room)));
    }
    keys.resize(at + needed);
    keyStart[i] = static_cast<std::uint32_t>(at);
  }
  keyStart[n] = static_cast<std::uint32_t>(keys.size());

  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  const std::uint8_t* base = keys.data();
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::size_t la = keyStart[a + 1] - keyStart[a];
    const std::size_t lb = keyStart[b + 1] - keyStart[b];
    return std::memcmp(base + keyStart[a], base + keyStart[b], std::min(la, lb)) < 0;
  });

  std::vector<Slot> sorted;
  sorted.reserve(n);
  for (std::uint32_t i : order) sorted.push_back(slots_[i]);
  slots_.swap(sorted);
  arena_.shrink_to_fit();
}

void JapaneseIndex::CollatorCloser::operator()(UCollator* c) const { ucol_close(c); }

JapaneseIndex::JapaneseIndex() : pages_(1) {}
JapaneseIndex::~JapaneseIndex() = default;

const UCollator* JapaneseIndex::Collator() {
  if (!collator_) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> c(ucol_open("ja", &status));
    if (U_FAILURE(status) || !c) throw std::runtime_error("ICU has no Japanese collator");
    // Secondary: letter case is ignored, as in the list box the order
    // comes from; the sort stays stable for what compares equal.
    ucol_setStrength(c.get(), UCOL_SECONDARY);
    collator_ = std::move(c);
  }
  return collator_.get();
}

JapaneseIndex::BuildResult JapaneseIndex::BuildJapaneseIndex(const DictionaryDatabase& db, std::int32_t lastIndex,
                                                             const std::function<bool(std::int32_t)>& progress) {
  pages_.resize(1);
  pages_[0].Clear();
  ResetWalk();
  const UCollator* collator = Collator();

  Text field;
  Text piece;
  for (std::int32_t i = 0; i <= lastIndex; ++i) {
    if (i % 100 == 0 && progress && progress(i)) return BuildResult::Cancelled;

    // The blanks and NULs that fill the field only lengthen its last piece,
    // which TrimField cuts back, and neither byte can end a two-byte code.
    // Only RemoveLineBreaks' length test sees the field's whole width, so a
    // field with a CR is decoded whole.
    const auto bytes = db.record(i).JapaneseBytes();
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == 0x20 || bytes[end - 1] == 0x00)) --end;
    DecodeCp932Into(bytes.first(end), field);
    if (field.find(u'\r') != Text::npos) {
      DecodeCp932Into(bytes, field);
      field = RemoveLineBreaks(std::move(field));
    }
    if (field.find(u',') != Text::npos) field = WidenCommas(std::move(field));
    field.push_back(kWideComma);

    std::size_t start = 0;
    while (start < field.size()) {
      const std::size_t comma = field.find(kWideComma, start);
      const TextView candidate = TrimView(TextView(field).substr(start, comma - start));
      if (!candidate.empty()) {
        piece.assign(candidate);
        piece = TrimField(std::move(piece));
        if (!piece.empty()) Insert(piece, i);
      }
      start = comma + 1;
    }
  }
  pages_.back().Sort(collator);
  return BuildResult::Completed;
}

void JapaneseIndex::Insert(TextView headword, std::int32_t recordIndex) {
  if (pages_.back().size() >= kPageCapacity) {
    pages_.back().Sort(Collator());
    pages_.emplace_back();
    pages_.back().Reserve(kPageCapacity);
  }
  pages_.back().Add(headword, recordIndex);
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
