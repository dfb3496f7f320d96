#include "engine/record_tails.h"

#include <algorithm>

#include "platform/work_tuning.h"

namespace ranvelt {
namespace {

// Room for more than most tails take, so that the bytes are never moved as
// they grow: pages not written to cost nothing.
constexpr std::size_t kRoomPerTail = 512;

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

RecordTails::RecordTails(WorkPool& pool, const DictionaryDatabase& db, Make make) : db_(db), make_(std::move(make)) {
  const auto records = static_cast<std::size_t>(db.size());
  const std::size_t parts = std::max<std::size_t>(1, PartsFor(records, pool));
  perPart_ = std::max<std::size_t>(1, (records + parts - 1) / parts);
  parts_.resize((records + perPart_ - 1) / perPart_);
  if (parts_.empty()) return;
  making_ = WorkPool::Task(
      pool, [this, &pool] { pool.ForEach(parts_.size(), [this](std::size_t p) { MakePart(p); }); },
      static_cast<unsigned>(parts_.size()));
}

RecordTails::~RecordTails() { stopping_ = true; }

void RecordTails::MakePart(std::size_t p) {
  Part& part = parts_[p];
  const std::size_t first = p * perPart_;
  const std::size_t last = std::min(first + perPart_, static_cast<std::size_t>(db_.size()));
  part.ends.reserve(last - first);
  part.bytes.reserve((last - first) * kRoomPerTail);
  const std::unique_ptr<Writer> writer = make_(part.bytes);
  for (std::size_t k = first; k < last; ++k) {
    if (k % 256 == 0 && stopping_) return;
    part.ends.push_back(static_cast<std::uint32_t>(writer->Append(db_.record(static_cast<std::int32_t>(k)))));
  }
  writer->Flush();
  part.bytes.resize(part.ends.empty() ? 0 : part.ends.back());
}

void RecordTails::Wait() {
  if (making_) making_.Wait();
}

}  // namespace ranvelt
