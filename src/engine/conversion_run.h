// One conversion from the loaded database to the output: phases, progress,
// cancellation, the entries of the direction into the format (through the
// one feed of engine/entry_feed.h), the format's finishing work, and the
// output files from their beginning to their place at the path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "engine/format.h"
#include "engine/japanese_index.h"
#include "engine/run_events.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "platform/types.h"
#include "platform/work_pool.h"

namespace ranvelt {

class ConversionRun {
 public:
  using Outcome = RunOutcome;

  // workers: how many threads a run may keep busy at once, its own
  // among them; 0: the CPUs the process may use.
  explicit ConversionRun(RunObserver& observer, FileSystem& fs = DefaultFileSystem(), unsigned workers = 0);

  // Runs synchronously, reporting to the observer. Needs at least one
  // record and a non-empty input path, and refuses a call made while a run
  // is in progress. The output reaches its path only once complete
  // (FileSystem::BeginOutput), so a cancel or a failure leaves the file
  // that lay there as it was; a device or pipe is written straight through
  // instead. An output of several files (OutputFilePaths) puts them in
  // place only once all are complete.
  Outcome RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                        const std::filesystem::path& inputPath, const std::filesystem::path& outputPath);
  // The same for paths held as text, as a window holds them. An output text
  // that can be no path (a lone surrogate) fails as a path that cannot be
  // opened does.
  struct PathTexts {
    Text input;
    Text output;
  };
  Outcome RunConversion(const DictionaryDatabase& db, const ConversionOptions& options, const PathTexts& paths);
  // The same into the standard output of the process; an output of several
  // files fails to open there.
  Outcome RunConversionToStandardOutput(const DictionaryDatabase& db, const ConversionOptions& options,
                                        const std::filesystem::path& inputPath);

  // Begins, beside whatever the caller does next (loading the database),
  // the part of a run with these options that needs no database, where a
  // database file of databaseBytes makes that worth a thread.
  void Prepare(const ConversionOptions& options, std::uint64_t databaseBytes);

  // For a caller that converts db once and then lets it go (the console):
  // the next run of db gives back the memory of its records as the entries
  // are made from them, and that of its index once the entries are made,
  // and leaves db with no record. A window that may convert again keeps
  // its database whole.
  void SpendRecordsOf(DictionaryDatabase& db) { spent_ = &db; }

  // Set to stop the run (the Abort click, a close request, a stop signal);
  // read right after each progress event, cleared when a run starts.
  bool cancelRequested = false;

  // (itemIndex × 100) \ lastIndex in 64 bits; 0 when lastIndex is 0 (a
  // phase of one item).
  static std::int64_t ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex);

  const JapaneseIndex& index() const { return index_; }
  const OutputWriter& writer() const { return writer_; }
  std::int32_t lastIndex() const { return lastIndex_; }
  const WorkPool& pool() const { return pool_; }
  // For work ahead of a run, such as reading its database.
  WorkPool& pool() { return pool_; }

 private:
  // Where the output goes: the path (which may fail to be one), or the
  // standard output when unset.
  using PathGetter = std::function<std::filesystem::path()>;
  using Outputs = std::vector<std::unique_ptr<PendingOutput>>;
  // Started, the conversion, Finished: whatever happens in between.
  Outcome Run(const DictionaryDatabase& db, const ConversionOptions& options, bool hasInput, const Text& inputName,
              const Text& outputName, const PathGetter& outputPath);
  // From the index to the committed output; a failure is reported here.
  Outcome Convert(const DictionaryDatabase& db, const ConversionOptions& options, const Text& inputName,
                  const PathGetter& outputPath, RunEnd& end);
  // Every file of the output, begun; the first file path in target, all
  // of them in files (set before any is begun).
  Outputs BeginOutputs(const Format& format, const PathGetter& outputPath, std::filesystem::path& target,
                       std::vector<std::filesystem::path>& files);
  // One progress point; true when the run is to stop.
  bool ProgressPoint(RunPhase phase, std::int32_t itemIndex);

  RunObserver& observer_;
  FileSystem& fs_;
  // Before the index, whose work aside it runs.
  WorkPool pool_;
  OutputWriter writer_;
  JapaneseIndex index_;
  std::int32_t lastIndex_ = 0;
  bool running_ = false;
  DictionaryDatabase* spent_ = nullptr;
};

}  // namespace ranvelt
