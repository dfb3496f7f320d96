// The four text layouts (two-line dictionary, CSV, TSV, SQL) as a format:
// each entry's bytes in the file's encoding, as EntryLayouts writes them.
#include <vector>

#include "engine/bytes_file.h"
#include "engine/fast_entries.h"
#include "engine/formats.h"
#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "output/text_stream_writer.h"
#include "platform/prefetch.h"

namespace ranvelt {
namespace {

// Writes through an output buffer of its own into the batch's bytes; where
// its flushes fall changes no byte.
class TextEntries {
 public:
  explicit TextEntries(const ConversionOptions& options) : layouts_(options), fast_(options) {
    writer_.encoding = options.encoding;
    writer_.format = options.format;
  }

  std::int64_t Make(const RunItems& items, std::size_t first, std::size_t last, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    OutputWriter& w = writer_;
    w.ResetWriter();
    file_.bytes = &bytes;
    w.AttachFile(&file_);
    std::size_t k = first;
    if (items.index != nullptr && items.tails != nullptr) {
      // Each page's walk first, on its own: interleaved with the writing it
      // cost twice as much.
      items.index->ForEachPageRun(first, last, [&](std::size_t page, std::size_t from, std::size_t to) {
        items.tails->Need(page);
        const IndexPage& entries = items.index->pages()[page];
        walked_.clear();
        for (std::size_t p = from; p < to; ++p) {
          const IndexEntry e = entries[p];
          const std::span<const std::uint8_t> tail = items.tails->Tail(page, e.recordIndex);
          // Both lie anywhere in the page's bytes: asked for ahead of the
          // writing, they are in the cache by the time it comes to them.
          if (!tail.empty()) {
            Prefetch(tail.data());
            Prefetch(tail.data() + tail.size() - 1);
          }
          Prefetch(e.headword.data());
          walked_.push_back({e.headword, tail});
        }
        for (const Walked& e : walked_) {
          if (fast_.enabled() && fast_.WriteJapaneseThaiEntry(w, e.headword, e.tail)) {
            ++k;
            continue;
          }
          layouts_.WriteRowStart(w, k);
          layouts_.WriteJapaneseThaiHead(w, e.headword);
          w.AppendBytes(e.tail);
          layouts_.WriteRowEnd(w, k++, items.count);
        }
        items.tails->Used(page, to - from);
      });
    } else if (items.index != nullptr) {
      items.index->ForEachEntry(first, last, [&](const IndexEntry& e) {
        layouts_.WriteRowStart(w, k);
        layouts_.WriteJapaneseThaiEntry(w, e.headword, items.db->record(e.recordIndex));
        layouts_.WriteRowEnd(w, k++, items.count);
      });
    } else {
      for (; k < last; ++k) {
        const DictionaryRecord record = items.Record(k);
        if (fast_.enabled() && fast_.WriteThaiJapaneseEntry(w, record)) continue;
        layouts_.WriteRowStart(w, k);
        layouts_.WriteThaiJapaneseEntry(w, record);
        layouts_.WriteRowEnd(w, k, items.count);
      }
    }
    const auto length = static_cast<std::size_t>(w.nextPosition() - 1 + w.fillCount());
    w.FlushBuffer();
    w.AttachFile(nullptr);
    bytes.resize(length);
    return static_cast<std::int64_t>(last - first);
  }

 private:
  EntryLayouts layouts_;
  FastEntries fast_;
  OutputWriter writer_;
  BytesFile file_;
  struct Walked {
    TextView headword;
    std::span<const std::uint8_t> tail;
  };
  std::vector<Walked> walked_;
};

// What each record's Japanese-to-Thai entries share after the headword.
class TailWriter final : public RecordTails::Writer {
 public:
  TailWriter(const ConversionOptions& options, std::vector<std::uint8_t>& bytes) : layouts_(options), fast_(options) {
    writer_.encoding = options.encoding;
    writer_.format = options.format;
    file_.bytes = &bytes;
    writer_.AttachFile(&file_);
  }
  std::size_t Append(const DictionaryRecord& record) override {
    if (!fast_.enabled() || !fast_.WriteJapaneseThaiTail(writer_, record))
      layouts_.WriteJapaneseThaiTail(writer_, record);
    return static_cast<std::size_t>(writer_.nextPosition() - 1 + writer_.fillCount());
  }
  void Flush() override { writer_.FlushBuffer(); }

 private:
  EntryLayouts layouts_;
  FastEntries fast_;
  OutputWriter writer_;
  BytesFile file_;
};

}  // namespace

std::unique_ptr<Format> MakeTextFormat(const ConversionOptions& options, OutputWriter& writer) {
  using TextFormat = FormatOf<TextStreamWriter, TextEntries>;
  TextFormat::Description description;
  if (options.direction == DicType::JapaneseToThai) {
    description.walk = EntryWalk::IndexEntries;
    if (IsKnownFormat(options.format)) {
      description.tails = [options](std::vector<std::uint8_t>& bytes) {
        return std::make_unique<TailWriter>(options, bytes);
      };
    }
  }
  return std::make_unique<TextFormat>(
      std::move(description),
      [options, &writer](const OutputContext&) {
        const bool sql = options.format == OutputFormat::Sql;
        return std::make_unique<TextStreamWriter>(writer, options.encoding, options.format, options.writeBom,
                                                  sql ? BuildSqlHead(options) : BuildHeaderRow(options),
                                                  sql ? BuildSqlTail(options) : Text());
      },
      [options] { return TextEntries(options); });
}

}  // namespace ranvelt
