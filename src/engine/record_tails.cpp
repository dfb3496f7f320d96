/*
 * Formats record tails in contiguous blocks of records, one buffer per part, on a background
 * thread that spreads the parts over further threads. The constructor fixes the division and
 * returns without waiting; Wait joins that thread or, if it never started, does the work itself,
 * and only then may the buffers be read. Parts share just the options, the database and the stop
 * flag, so Make takes no lock.
 */
#include "engine/record_tails.h"

#include <algorithm>
#include <system_error>

#include "engine/bytes_file.h"
#include "engine/layouts.h"
#include "engine/ordered_chunks.h"
#include "output/output_writer.h"
#include "output/parallel.h"

namespace ranvelt {
namespace {

constexpr std::size_t kFewestRecords = 4096;
constexpr std::size_t kMostRecords = 65536;
constexpr std::size_t kMostParts = 4;
constexpr std::size_t kRoomPerTail = 512;

// Counts in units of 1024 records: 3071 records give 2 units, too few for threads, so one part;
// 10000 give 9, so 4 parts, or fewer on under five cores.
std::size_t PartsFor(std::size_t records) {
  return std::max<std::size_t>(1, ChunkThreadsFor(records / 1024, kMostParts));
}

}  // namespace

bool RecordTails::WorthMaking(std::size_t records) {
  return records >= kFewestRecords && records <= kMostRecords && ChunkThreadsFor(records / 1024, kMostParts) > 0;
}

RecordTails::RecordTails(const ConversionOptions& options, const DictionaryDatabase& db, std::size_t parts)
    : options_(options), db_(db) {
  const auto records = static_cast<std::size_t>(db.size());
  if (parts == 0) parts = PartsFor(records);
  // Both divisions round up, so no part is empty, but there may be fewer than asked for: 9 records
  // in 4 parts give 3 per part and 3 parts.
  perPart_ = std::max<std::size_t>(1, (records + parts - 1) / parts);
  parts_.resize((records + perPart_ - 1) / perPart_);
  if (parts_.empty()) return;
  try {
    maker_ = std::thread([this] { RunInParallel(parts_.size(), [this](std::size_t p) { Make(p); }); });
  } catch (const std::system_error&) {
    // Wait makes them.
  }
}

RecordTails::~RecordTails() {
  stopping_ = true;
  if (maker_.joinable()) maker_.join();
}

void RecordTails::Make(std::size_t p) {
  Part& part = parts_[p];
  try {
    const std::size_t first = p * perPart_;
    const std::size_t last = std::min(first + perPart_, static_cast<std::size_t>(db_.size()));
    EntryLayouts layouts(options_);
    OutputWriter w;
    w.encoding = options_.encoding;
    w.format = options_.format;
    BytesFile file;
    file.bytes = &part.bytes;
    w.AttachFile(&file);
    part.ends.reserve(last - first);
    // Room for more than most tails take, so that the bytes are never moved
    // as they grow: pages not written to cost nothing.
    part.bytes.reserve((last - first) * kRoomPerTail);
    for (std::size_t k = first; k < last; ++k) {
      if (k % 256 == 0 && stopping_) return;
      layouts.WriteJapaneseThaiTail(w, db_.record(static_cast<std::int32_t>(k)));
      // Flushed bytes plus those still buffered: position 101 with 20 bytes waiting gives an end
      // of 120.
      part.ends.push_back(static_cast<std::uint32_t>(w.nextPosition() - 1 + w.fillCount()));
    }
    w.FlushBuffer();
    part.bytes.resize(part.ends.empty() ? 0 : part.ends.back());
  } catch (...) {
    part.failure = std::current_exception();
  }
}

void RecordTails::Wait() {
  if (!waited_) {
    if (maker_.joinable()) {
      maker_.join();
    } else {
      for (std::size_t p = 0; p < parts_.size(); ++p) Make(p);
    }
    waited_ = true;
  }
  for (const Part& part : parts_)
    if (part.failure) std::rethrow_exception(part.failure);
}

}  // namespace ranvelt
