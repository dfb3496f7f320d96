/*
 * Chooses the sink for a run's format and lists the paths it will write; formats other than
 * StarDict and SQLite share the byte stream defined here. That stream borrows the caller's
 * OutputWriter: Begin attaches the file and must come before the first entry, Plan may start a
 * pipeline, and Write flushes what is still buffered. With a pipeline, an Add call does not format
 * its arguments but appends the next planned entry, so the calls must follow the plan exactly.
 */
#include "engine/output_sink.h"

#include <new>

#include "engine/entry_pipeline.h"
#include "engine/layouts.h"
#include "engine/sqlite_sink.h"
#include "engine/stardict_sink.h"
#include "output/encoders.h"
#include "output/stardict.h"

namespace ranvelt {
namespace {

// The four layouts through the OutputWriter: the byte order mark and the
// SQL header when the file is begun, each entry as it comes, the last
// flush when the file is written.
class ByteStreamSink final : public OutputSink {
 public:
  ByteStreamSink(const ConversionOptions& options, OutputWriter& writer)
      : options_(options), writer_(writer), layouts_(options) {
    writer_.encoding = options.encoding;
    writer_.format = options.format;
    writer_.ResetWriter();
  }
  // The writer belongs to the caller and outlives this sink, so it must not keep pointing at a
  // file that may be gone.
  ~ByteStreamSink() override { writer_.AttachFile(nullptr); }
  ByteStreamSink(const ByteStreamSink&) = delete;
  ByteStreamSink& operator=(const ByteStreamSink&) = delete;

  void Begin(OutputFile& first) override {
    writer_.AttachFile(&first);
    writer_.WriteByteOrderMark(options_.writeBom);
    if (options_.format == OutputFormat::Sql)
      WriteAsciiText(writer_, BuildSqlReadingHeader(options_.encoding) + BuildTableDefinition(options_));
  }
  void Plan(const PlannedEntries& entries) override {
    // MakeOutputSink also sends formats without an entry layout here; they get no pipeline.
    if (!IsKnownFormat(options_.format)) return;
    const EntryPipeline::Settings settings = EntryPipeline::SettingsFor(entries.count);
    if (settings.threads > 0) pipeline_ = std::make_unique<EntryPipeline>(options_, entries, settings);
  }
  void AddThaiJapanese(const DictionaryRecord& record) override {
    if (pipeline_) {
      pipeline_->AppendNext(writer_);
    } else {
      layouts_.WriteThaiJapaneseEntry(writer_, record);
    }
  }
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override {
    if (pipeline_) {
      pipeline_->AppendNext(writer_);
    } else {
      layouts_.WriteJapaneseThaiEntry(writer_, headword, record);
    }
  }
  std::uint64_t Write(std::size_t, OutputFile&) override {
    pipeline_.reset();
    writer_.FlushBuffer();
    // The position counts from 1 and the buffer has just been flushed, so one less is the file's
    // length: position 1 means 0 bytes.
    return static_cast<std::uint64_t>(writer_.nextPosition() - 1);
  }

 private:
  ConversionOptions options_;
  OutputWriter& writer_;
  EntryLayouts layouts_;
  std::unique_ptr<EntryPipeline> pipeline_;
};

}  // namespace

std::vector<std::filesystem::path> OutputFilePaths(const ConversionOptions& options,
                                                   const std::filesystem::path& path) {
  if (options.format != OutputFormat::StarDict) return {path};
  const StarDictPaths files = StarDictFilePaths(path);
  // Write is later called with an index into this list, so the order must match the cases of
  // StarDictSink::Write: 0 .ifo, 1 .idx, 2 .dict, 3 .syn.
  std::vector<std::filesystem::path> paths = {files.ifo, files.idx, files.dict};
  // Always, so that no .syn of an earlier dictionary of the name stays.
  if (options.direction == DicType::JapaneseToThai) paths.push_back(files.syn);
  return paths;
}

bool TakesIndexOrder(OutputFormat format) { return format != OutputFormat::StarDict; }

std::unique_ptr<OutputSink> MakeOutputSink(const ConversionOptions& options, OutputWriter& writer,
                                           const OutputContext& context) {
  switch (options.format) {
    case OutputFormat::StarDict: return std::make_unique<StarDictSink>(options, context);
    case OutputFormat::Sqlite: return std::make_unique<SqliteSink>(options, context);
    default: return std::make_unique<ByteStreamSink>(options, writer);
  }
}

}  // namespace ranvelt
