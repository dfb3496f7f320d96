#include "engine/entry_pipeline.h"

#include <algorithm>

#include "engine/layouts.h"
#include "platform/file.h"

namespace ranvelt {
namespace {

// The file of a maker's writer: the chunk's bytes. A flush lands where the
// bytes so far end, so what it writes past them is cut by the next one.
class ChunkFile final : public OutputFile {
 public:
  std::vector<std::uint8_t>* bytes = nullptr;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    bytes->resize(static_cast<std::size_t>(offset));
    bytes->insert(bytes->end(), data.begin(), data.end());
  }
  void Truncate(std::uint64_t length) override { bytes->resize(static_cast<std::size_t>(length)); }
  void Close() override {}
};

}  // namespace

struct EntryPipeline::Maker {
  explicit Maker(const ConversionOptions& options) : layouts(options) {
    writer.encoding = options.encoding;
    writer.format = options.format;
  }
  EntryLayouts layouts;
  OutputWriter writer;
  ChunkFile file;
};

EntryPipeline::Settings EntryPipeline::SettingsFor(std::size_t count) {
  Settings s;
  s.threads = ChunkThreadsFor((count + s.entriesPerChunk - 1) / s.entriesPerChunk, kMostThreads);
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

EntryPipeline::EntryPipeline(const ConversionOptions& options, const PlannedEntries& entries, Settings settings)
    : entries_(entries),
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
  chunk.ends.clear();
  const std::size_t first = index * perChunk_;
  const std::size_t last = std::min(first + perChunk_, entries_.count);
  OutputWriter& w = maker.writer;
  w.ResetWriter();
  maker.file.bytes = &chunk.bytes;
  w.AttachFile(&maker.file);
  const auto made = [&] { chunk.ends.push_back(static_cast<std::uint32_t>(w.nextPosition() - 1 + w.fillCount())); };
  if (entries_.index) {
    entries_.index->ForEachEntry(first, last, [&](const IndexEntry& e) {
      maker.layouts.WriteJapaneseThaiEntry(w, e.headword, entries_.db->record(e.recordIndex));
      made();
    });
  } else {
    for (std::size_t k = first; k < last; ++k) {
      maker.layouts.WriteThaiJapaneseEntry(w, entries_.db->record(static_cast<std::int32_t>(k)));
      made();
    }
  }
  w.FlushBuffer();
  w.AttachFile(nullptr);
  chunk.bytes.resize(chunk.ends.empty() ? 0 : chunk.ends.back());
}

void EntryPipeline::AppendNext(OutputWriter& w) {
  if (!current_ || entry_ == current_->ends.size()) {
    current_ = &chunks_.Take();
    entry_ = 0;
  }
  const std::uint32_t start = entry_ == 0 ? 0 : current_->ends[entry_ - 1];
  const std::uint32_t end = current_->ends[entry_++];
  w.AppendBytes(std::span<const std::uint8_t>(current_->bytes.data() + start, end - start));
}

}  // namespace ranvelt
