#include "engine/entry_pipeline.h"

#include <algorithm>

#include "engine/layouts.h"
#include "engine/bytes_file.h"
#include "engine/record_tails.h"

namespace ranvelt {
struct EntryPipeline::Maker {
  explicit Maker(const ConversionOptions& options) : layouts(options) {
    writer.encoding = options.encoding;
    writer.format = options.format;
  }
  EntryLayouts layouts;
  OutputWriter writer;
  BytesFile file;
  std::vector<IndexEntry> walked;  // of the chunk being made
};

EntryPipeline::Settings EntryPipeline::SettingsFor(std::size_t count) {
  Settings s;
  s.threads = ChunkThreadsFor((count + kEntriesForAThread - 1) / kEntriesForAThread, kMostThreads);
  if (s.threads == 0) return s;
  // A run of a few rounds of chunks waits for its first chunk and for the
  // last thread to finish; a few smaller chunks a thread shorten both
  // (28,514 entries: 5% less time). Below this size the chunks' hand-overs
  // cost more than they save.
  constexpr std::size_t kChunksPerThread = 4;
  constexpr std::size_t kSmallestChunk = 512;
  const std::size_t share = (count + kChunksPerThread * s.threads - 1) / (kChunksPerThread * s.threads);
  s.entriesPerChunk = std::clamp(share, kSmallestChunk, s.entriesPerChunk);
  return s;
}

namespace {

// The entries, their tails made.
const PlannedEntries& Ready(const PlannedEntries& entries) {
  if (entries.tails) entries.tails->Wait();
  return entries;
}

}  // namespace

EntryPipeline::EntryPipeline(const ConversionOptions& options, const PlannedEntries& entries, Settings settings)
    : entries_(Ready(entries)),
      perChunk_(std::max<std::size_t>(1, settings.entriesPerChunk)),
      makers_([&] {
        std::vector<std::unique_ptr<Maker>> makers;
        for (unsigned i = 0; i <= settings.threads; ++i) makers.push_back(std::make_unique<Maker>(options));
        return makers;
      }()),
      chunks_((entries.count + perChunk_ - 1) / perChunk_, settings.threads,
              [this](std::size_t maker, std::size_t index, Chunk& chunk) { Make(*makers_[maker], index, chunk); }) {}

EntryPipeline::~EntryPipeline() = default;

void EntryPipeline::Make(Maker& maker, std::size_t index, Chunk& chunk) const {
  chunk.bytes.clear();
  const std::size_t first = index * perChunk_;
  const std::size_t last = std::min(first + perChunk_, entries_.count);
  chunk.entries = last - first;
  OutputWriter& w = maker.writer;
  w.ResetWriter();
  maker.file.bytes = &chunk.bytes;
  w.AttachFile(&maker.file);
  if (entries_.index) {
    if (entries_.tails) {
      // The walk first, on its own: interleaved with the writing it cost
      // twice as much.
      std::vector<IndexEntry>& walked = maker.walked;
      walked.clear();
      entries_.index->ForEachEntry(first, last, [&](const IndexEntry& e) { walked.push_back(e); });
      for (const IndexEntry& e : walked) {
        maker.layouts.WriteJapaneseThaiHead(w, e.headword);
        w.AppendBytes(entries_.tails->Tail(e.recordIndex));
      }
    } else {
      entries_.index->ForEachEntry(first, last, [&](const IndexEntry& e) {
        maker.layouts.WriteJapaneseThaiEntry(w, e.headword, entries_.db->record(e.recordIndex));
      });
    }
  } else {
    for (std::size_t k = first; k < last; ++k) {
      maker.layouts.WriteThaiJapaneseEntry(w, entries_.db->record(static_cast<std::int32_t>(k)));
    }
  }
  const auto length = static_cast<std::size_t>(w.nextPosition() - 1 + w.fillCount());
  w.FlushBuffer();
  w.AttachFile(nullptr);
  chunk.bytes.resize(length);
}

void EntryPipeline::AppendNext(OutputWriter& w) {
  if (!current_ || entry_ == current_->entries) {
    current_ = &chunks_.Take();
    entry_ = 0;
  }
  // A chunk's bytes go out at once with its last entry: one copy in place
  // of one per entry, and where the run stops changes nothing it keeps.
  if (++entry_ == current_->entries) w.AppendBytes(current_->bytes);
}

}  // namespace ranvelt
