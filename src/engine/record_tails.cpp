#include "engine/record_tails.h"

#include <algorithm>

#include "engine/japanese_index.h"
#include "output/output_writer.h"
#include "platform/work_tuning.h"

namespace ranvelt {
namespace {

// Room for more than most tails take, so that the bytes are never moved as
// they grow: pages not written to cost nothing.
constexpr std::size_t kRoomPerTail = 512;
// A page's parts, let go and made again all through the run, get room for a
// little more than the parts before took: small enough to stay in the heap
// and use its memory again, rather than be mapped and faulted in afresh.
constexpr std::size_t kFirstRoomPerPageTail = 160;

// Parts a worker each, leaving one worker to build the index meanwhile.
std::size_t PartsFor(std::size_t records, const WorkPool& pool) {
  const std::size_t runs = records / tuning::kRecordsPerTailPart;
  if (runs < 2 || pool.workers() < 2) return 0;
  return std::min<std::size_t>({tuning::kMostTailParts, pool.workers() - 1, runs - 1});
}

}  // namespace

bool RecordTails::WorthMaking(std::size_t records, const WorkPool& pool) {
  return records >= tuning::kFewestRecordsForTails && records <= tuning::kMostRecordsForTails &&
         PartsFor(records, pool) > 0;
}

bool RecordTails::WorthMakingByPage(std::size_t records) { return records > tuning::kMostRecordsForTails; }

RecordTails::RecordTails(WorkPool& pool, const DictionaryDatabase& db, Make make)
    : pool_(pool), db_(db), make_(std::move(make)), byPage_(false), spans_(1) {
  Span& all = spans_[0];
  all.last = db.size() - 1;
  const auto records = static_cast<std::size_t>(db.size());
  Begin(all, std::max<std::size_t>(1, PartsFor(records, pool)));
  begun_ = 1;
}

RecordTails::RecordTails(WorkPool& pool, const DictionaryDatabase& db, const JapaneseIndex& index, Make make)
    : pool_(pool), db_(db), make_(std::move(make)), byPage_(true), spans_(index.pages().size()),
      roomPerTail_(kFirstRoomPerPageTail) {
  for (std::size_t p = 0; p < spans_.size(); ++p) {
    const IndexPage& page = index.pages()[p];
    spans_[p].first = page.empty() ? 0 : page.firstRecord();
    spans_[p].last = page.empty() ? -1 : page.lastRecord();
    spans_[p].unused = page.size();
  }
  const std::lock_guard lock(beginning_);
  for (; begun_ < std::min(spans_.size(), tuning::kTailPagesAhead); ++begun_) {
    Span& span = spans_[begun_];
    const auto records = static_cast<std::size_t>(span.last - span.first + 1);
    Begin(span, std::clamp<std::size_t>(records / tuning::kRecordsPerPageTailPart, 1, pool.workers()));
  }
}

RecordTails::~RecordTails() {
  stopping_ = true;
  // The parts being made end before the spans they write into go.
  for (Span& span : spans_) span.making.clear();
}

void RecordTails::Begin(Span& span, std::size_t parts) {
  const auto records = static_cast<std::size_t>(span.last - span.first + 1);
  span.perPart = std::max<std::size_t>(1, (records + parts - 1) / parts);
  span.parts.resize(records == 0 ? 0 : (records + span.perPart - 1) / span.perPart);
  span.making.reserve(span.parts.size());
  for (std::size_t p = 0; p < span.parts.size(); ++p)
    span.making.emplace_back(pool_, [this, &span, p] { MakePart(span, p); });
}

void RecordTails::MakePart(Span& span, std::size_t p) {
  Part& part = span.parts[p];
  const std::size_t first = static_cast<std::size_t>(span.first) + p * span.perPart;
  const std::size_t last = std::min(first + span.perPart, static_cast<std::size_t>(span.last) + 1);
  // The records may still be landing.
  db_.WaitForRecords(static_cast<std::int32_t>(last));
  part.ends.reserve(last - first);
  const std::size_t room = byPage_ ? roomPerTail_.load(std::memory_order_relaxed) : kRoomPerTail;
  part.bytes.reserve((last - first) * room + OutputWriter::kBufferSize);
  const std::unique_ptr<Writer> writer = make_(part.bytes);
  for (std::size_t k = first; k < last; ++k) {
    if (k % 256 == 0 && stopping_) return;
    part.ends.push_back(static_cast<std::uint32_t>(writer->Append(db_.record(static_cast<std::int32_t>(k)))));
  }
  writer->Flush();
  part.bytes.resize(part.ends.empty() ? 0 : part.ends.back());
  if (byPage_ && last > first) {
    const std::size_t taken = part.bytes.size() / (last - first) * 5 / 4 + 1;
    std::size_t seen = roomPerTail_.load(std::memory_order_relaxed);
    while (taken > seen && !roomPerTail_.compare_exchange_weak(seen, taken, std::memory_order_relaxed)) {
    }
  }
}

void RecordTails::WaitFor(Span& span) {
  if (span.ready.load(std::memory_order_acquire)) return;
  // Those no worker has begun are made here, the others waited for.
  for (WorkPool::Task& part : span.making) part.RunIfNotBegun();
  for (WorkPool::Task& part : span.making) part.Wait();
  span.ready.store(true, std::memory_order_release);
}

void RecordTails::Wait() {
  if (!byPage_) WaitFor(spans_[0]);
}

void RecordTails::Need(std::size_t page) {
  if (!byPage_) return WaitFor(spans_[0]);
  Span& span = spans_[page];
  if (span.ready.load(std::memory_order_acquire)) return;
  {
    const std::lock_guard lock(beginning_);
    for (; begun_ < std::min(spans_.size(), page + 1 + tuning::kTailPagesAhead); ++begun_) {
      Span& next = spans_[begun_];
      const auto records = static_cast<std::size_t>(next.last - next.first + 1);
      Begin(next, std::clamp<std::size_t>(records / tuning::kRecordsPerPageTailPart, 1, pool_.workers()));
    }
  }
  WaitFor(span);
}

void RecordTails::Used(std::size_t page, std::size_t count) {
  if (!byPage_) return;
  Span& span = spans_[page];
  if (span.unused.fetch_sub(count, std::memory_order_acq_rel) != count) return;
  for (Part& part : span.parts) {
    std::vector<std::uint8_t>().swap(part.bytes);
    std::vector<std::uint32_t>().swap(part.ends);
  }
}

}  // namespace ranvelt
