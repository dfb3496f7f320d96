#include "engine/entry_pipeline.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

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
  const std::size_t chunks = (count + s.entriesPerChunk - 1) / s.entriesPerChunk;
  // A thread costs more than a chunk or two takes to make.
  if (chunks < 3) return s;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  s.threads = static_cast<unsigned>(std::min<std::size_t>({cores - 1, kMostThreads, chunks - 1}));
  return s;
}

EntryPipeline::EntryPipeline(const ConversionOptions& options, const PlannedEntries& entries, Settings settings)
    : options_(options),
      entries_(entries),
      perChunk_(std::max<std::size_t>(1, settings.entriesPerChunk)),
      chunkCount_((entries.count + perChunk_ - 1) / perChunk_),
      slots_(settings.threads + 2),
      ownMaker_(std::make_unique<Maker>(options)) {
  if (entries_.index) {
    std::size_t start = 0;
    for (const IndexPage& page : entries_.index->pages()) {
      pageStarts_.push_back(start);
      start += page.size();
    }
  }
  for (unsigned i = 0; i < settings.threads; ++i) {
    makers_.push_back(std::make_unique<Maker>(options));
    try {
      threads_.emplace_back(&EntryPipeline::Work, this, std::ref(*makers_.back()));
    } catch (const std::system_error&) {
      break;  // the run's thread makes what the others do not
    }
  }
}

EntryPipeline::~EntryPipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void EntryPipeline::Make(Maker& maker, std::size_t chunk) {
  Chunk& c = slots_[chunk % slots_.size()];
  c.bytes.clear();
  c.ends.clear();
  c.failure = nullptr;
  const std::size_t first = chunk * perChunk_;
  const std::size_t last = std::min(first + perChunk_, entries_.count);
  try {
    OutputWriter& w = maker.writer;
    w.ResetWriter();
    maker.file.bytes = &c.bytes;
    w.AttachFile(&maker.file);
    const auto made = [&] { c.ends.push_back(static_cast<std::uint32_t>(w.nextPosition() - 1 + w.fillCount())); };
    if (entries_.index) {
      const auto& pages = entries_.index->pages();
      std::size_t page = static_cast<std::size_t>(
          std::upper_bound(pageStarts_.begin(), pageStarts_.end(), first) - pageStarts_.begin() - 1);
      std::size_t position = first - pageStarts_[page];
      for (std::size_t k = first; k < last; ++k) {
        if (position == pages[page].size()) {
          ++page;
          position = 0;
        }
        const IndexEntry e = pages[page][position++];
        maker.layouts.WriteJapaneseThaiEntry(w, e.headword, entries_.db->record(e.recordIndex));
        made();
      }
    } else {
      for (std::size_t k = first; k < last; ++k) {
        maker.layouts.WriteThaiJapaneseEntry(w, entries_.db->record(static_cast<std::int32_t>(k)));
        made();
      }
    }
    w.FlushBuffer();
    w.AttachFile(nullptr);
    c.bytes.resize(c.ends.empty() ? 0 : c.ends.back());
  } catch (...) {
    c.failure = std::current_exception();
  }
}

void EntryPipeline::Work(Maker& maker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] {
      return stopping_ || nextToMake_ >= chunkCount_ || nextToMake_ < taken_ + slots_.size();
    });
    if (stopping_ || nextToMake_ >= chunkCount_) return;
    const std::size_t chunk = nextToMake_++;
    lock.unlock();
    Make(maker, chunk);
    lock.lock();
    slots_[chunk % slots_.size()].ready = true;
    changed_.notify_all();
  }
}

EntryPipeline::Chunk& EntryPipeline::Current() {
  Chunk& current = slots_[taken_ % slots_.size()];
  if (holding_) return current;
  if (taken_ >= chunkCount_) throw std::out_of_range("no further planned entry");
  std::unique_lock lock(mutex_);
  // Rather than wait, the run's thread makes the next chunk no one has taken.
  while (!current.ready) {
    if (nextToMake_ < chunkCount_ && nextToMake_ < taken_ + slots_.size()) {
      const std::size_t chunk = nextToMake_++;
      lock.unlock();
      Make(*ownMaker_, chunk);
      lock.lock();
      slots_[chunk % slots_.size()].ready = true;
    } else {
      changed_.wait(lock);
    }
  }
  holding_ = true;
  entry_ = 0;
  if (current.failure) std::rethrow_exception(current.failure);
  return current;
}

void EntryPipeline::AppendNext(OutputWriter& w) {
  Chunk& chunk = Current();
  const std::uint32_t start = entry_ == 0 ? 0 : chunk.ends[entry_ - 1];
  const std::uint32_t end = chunk.ends[entry_];
  w.AppendBytes(std::span<const std::uint8_t>(chunk.bytes.data() + start, end - start));
  if (++entry_ < chunk.ends.size()) return;
  {
    std::lock_guard lock(mutex_);
    chunk.ready = false;
    holding_ = false;
    ++taken_;
  }
  changed_.notify_all();
}

}  // namespace ranvelt
