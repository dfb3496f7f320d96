#include "engine/conversion_run.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/entry_feed.h"
#include "engine/formats.h"
#include "engine/layouts.h"
#include "engine/messages.h"
#include "engine/record_tails.h"
#include "platform/heap.h"
#include "platform/work_tuning.h"
#include "platform/shared_library.h"

namespace ranvelt {
namespace {

using Outputs = std::vector<std::unique_ptr<PendingOutput>>;

// The gravest state wins: one committed file is enough for PartlyReplaced, whatever the others
// did. Otherwise the first touched output decides, and with none touched the target is unchanged.
TargetState StateOf(const Outputs& outputs, std::size_t committed) {
  if (committed > 0) return TargetState::PartlyReplaced;
  for (const auto& output : outputs) {
    if (output->TargetTouched())
      return output->WritesThrough() ? TargetState::PartlyWritten : TargetState::PartlyRewritten;
  }
  return TargetState::Unchanged;
}

// Drops every file of the output; the failure of the first temporary file
// that cannot be removed.
std::optional<FileError> AbandonAll(Outputs& outputs) {
  std::optional<FileError> failure;
  for (auto& output : outputs) {
    // The try is inside the loop so that one file that cannot be removed does not keep the rest
    // from being dropped.
    try {
      output->Abandon();
    } catch (const FileError& e) {
      if (!failure) failure = e;
    }
  }
  return failure;
}

// Only meaningful after AbandonAll, because abandoning a stream may still send bytes.
bool WroteThrough(const Outputs& outputs) {
  for (const auto& output : outputs)
    if (output->WritesThrough() && output->TargetTouched()) return true;
  return false;
}

// Of an output of several files, the one that a failure on path concerns
// (the file itself, or its temporary file), for the message to name.
std::optional<std::filesystem::path> FileOfOutput(const std::vector<std::filesystem::path>& files,
                                                  const std::filesystem::path& failed) {
  if (files.size() < 2) return std::nullopt;
  for (const std::filesystem::path& file : files) {
    std::filesystem::path temporary(".");
    temporary += file.filename();
    temporary += ".ranvelt-";
    if (failed == file || (failed.parent_path() == file.parent_path() &&
                           failed.filename().native().starts_with(temporary.native())))
      return file;
  }
  return std::nullopt;
}

// The file name of the database, for the outputs that name their source.
Text FileNameOf(const Text& path) {
  // Text that cannot be turned into a path makes the conversion throw; the name is only
  // informative, so the whole text serves instead.
  try {
    return PathText(std::filesystem::path(path).filename());
  } catch (const std::system_error&) {
    return path;
  }
}

}  // namespace

ConversionRun::ConversionRun(RunObserver& observer, FileSystem& fs, unsigned workers)
    : observer_(observer), fs_(fs), pool_(workers), index_(pool_) {}

void ConversionRun::Prepare(const ConversionOptions& options, std::uint64_t databaseBytes) {
  if (options.direction == DicType::JapaneseToThai && MakeFormat(options, writer_)->Walk() == EntryWalk::IndexEntries &&
      JapaneseIndex::WorthOpeningAside(databaseBytes / kRecordSize))
    index_.StartOpeningCollator();
}

std::int64_t ConversionRun::ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex) {
  // A single item has lastIndex 0, which would divide by zero; it reports 0 percent.
  if (lastIndex <= 0) return 0;
  // Widened before multiplying, since an index above 21,474,836 times 100 would overflow 32 bits.
  // Item 500 with last index 999 gives 50000 / 999 = 50.
  return static_cast<std::int64_t>(itemIndex) * 100 / lastIndex;
}

bool ConversionRun::ProgressPoint(RunPhase phase, std::int32_t itemIndex) {
  // The observer may set cancelRequested during this call, so the flag is read only afterwards.
  observer_.Progress(phase, ProgressPercent(itemIndex, lastIndex_));
  return cancelRequested;
}

ConversionRun::Outputs ConversionRun::BeginOutputs(const Format& format, const PathGetter& outputPath,
                                                   std::filesystem::path& target,
                                                   std::vector<std::filesystem::path>& files) {
  Outputs outputs;
  if (!outputPath) {
    if (format.FilePaths({}).size() != 1)
      throw FileError({}, std::make_error_code(std::errc::not_supported), "several files to standard output",
                      "複数のファイルからなる形式は標準出力には書き出せません");
    outputs.push_back(fs_.BeginStandardOutput());
    return outputs;
  }
  target = outputPath();
  if (target.empty())
    throw FileError(target, std::make_error_code(std::errc::no_such_file_or_directory), "no output path");
  files = format.FilePaths(target);
  // Several files need a folder to lie in, not a device or a pipe.
  if (files.size() > 1) {
    fs_.RequireRegularTarget(target);
    for (const std::filesystem::path& path : files) fs_.RequireRegularTarget(path);
  }
  for (const std::filesystem::path& path : files) outputs.push_back(fs_.BeginOutput(path));
  return outputs;
}

ConversionRun::Outcome ConversionRun::RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                                                    const std::filesystem::path& inputPath,
                                                    const std::filesystem::path& outputPath) {
  return Run(db, options, !inputPath.empty(), PathText(inputPath.filename()), PathText(outputPath),
             [&] { return outputPath; });
}

ConversionRun::Outcome ConversionRun::RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                                                    const PathTexts& paths) {
  return Run(db, options, !paths.input.empty(), FileNameOf(paths.input), paths.output, [&] {
    try {
      return std::filesystem::path(paths.output);
    } catch (const std::system_error& e) {
      // Convert does not handle a plain conversion error from the path, so it is passed on as a
      // FileError.
      throw FileError({}, e.code(), e.what());
    }
  });
}

ConversionRun::Outcome ConversionRun::RunConversionToStandardOutput(const DictionaryDatabase& db,
                                                                    const ConversionOptions& options,
                                                                    const std::filesystem::path& inputPath) {
  // The empty getter is what makes BeginOutputs choose standard output.
  return Run(db, options, !inputPath.empty(), PathText(inputPath.filename()), kStandardOutputName, {});
}

ConversionRun::Outcome ConversionRun::Run(const DictionaryDatabase& db, const ConversionOptions& options,
                                          bool hasInput, const Text& inputName, const Text& outputName,
                                          const PathGetter& outputPath) {
  // One record is as convertible as many. A call from inside a progress
  // point of a run would reuse its writer and index: refused.
  if (db.empty() || !hasInput || running_) return Outcome::NotStarted;

  running_ = true;
  // Clears the flag on each way out, exceptions included; otherwise one failed run would block the
  // later ones.
  struct ClearRunning {
    bool& flag;
    ~ClearRunning() { flag = false; }
  } clearRunning{running_};
  lastIndex_ = db.size() - 1;
  // Cleared before Started, so a cancel left from an earlier run does not stop this one, while one
  // set during Started still counts.
  cancelRequested = false;

  RunEnd end;
  end.direction = options.direction;
  end.target = outputName;
  observer_.Started(options.direction);
  try {
    end.outcome = Convert(db, options, inputName, outputPath, end);
  } catch (...) {
    // Whatever went wrong, the faces leave their running state.
    end.outcome = Outcome::Failed;
    observer_.Finished(end);
    throw;
  }
  observer_.Finished(end);
  return end.outcome;
}

ConversionRun::Outcome ConversionRun::Convert(const DictionaryDatabase& db, const ConversionOptions& options,
                                              const Text& inputName, const PathGetter& outputPath, RunEnd& end) {
  Outputs outputs;
  std::size_t committed = 0;
  FailedStep step = FailedStep::Open;
  std::vector<std::filesystem::path> files;
  const auto fail = [&](RunFailure failure) {
    failure.target = end.target;
    if (const auto file = FileOfOutput(files, failure.path)) failure.target = PathText(*file);
    if (step != FailedStep::RemoveAfterCancel) {
      if (const auto left = AbandonAll(outputs)) failure.leftBehind = left->path();
    }
    failure.targetState = StateOf(outputs, committed);
    observer_.Failed(failure);
    return Outcome::Failed;
  };
  // Declared before the format, whose makers may read them until it goes.
  std::unique_ptr<RecordTails> tails;
  DictionaryDatabase* spent = spent_ == &db ? spent_ : nullptr;
  spent_ = nullptr;
  const std::int32_t recordCount = db.size();
  try {
    const std::unique_ptr<Format> format = MakeFormat(options, writer_);
    // A format that writes as it goes peaks with the database it began
    // with: giving the records back would only cost time.
    if (!format->HoldsOutput()) spent = nullptr;
    const bool japaneseThai = options.direction == DicType::JapaneseToThai;
    const bool walksIndex = japaneseThai && format->Walk() == EntryWalk::IndexEntries;
    // Left out of the run's items (or of the index) before anything is
    // made, so that every format leaves out the same records.
    std::vector<std::int32_t> live;
    if (options.skipDeleted) {
      db.WaitForAllRecords();
      live.reserve(static_cast<std::size_t>(db.size()));
      for (std::int32_t i = 0; i < db.size(); ++i)
        if (!db.record(i).deleted()) live.push_back(i);
      if (!walksIndex) lastIndex_ = static_cast<std::int32_t>(live.size()) - 1;
    }
    const std::int64_t records = options.skipDeleted ? static_cast<std::int64_t>(live.size()) : db.size();
    if (walksIndex) {
      // Beside the index: what each record's entries share after the headword.
      if (const RecordTails::Make tail = format->TailMaker();
          tail && RecordTails::WorthMaking(static_cast<std::size_t>(db.size()), pool_))
        tails = std::make_unique<RecordTails>(pool_, db, tail);
      const auto built = index_.BuildJapaneseIndex(
          db, lastIndex_, [this](std::int32_t i) { return ProgressPoint(RunPhase::Indexing, i); },
          options.skipDeleted);
      // No output has been begun: whatever lies at the output path stays.
      if (built == JapaneseIndex::BuildResult::Cancelled) return Outcome::Cancelled;
      lastIndex_ = static_cast<std::int32_t>(index_.EntryCount()) - 1;
      // A large index: each page's tails as the walk comes near it.
      if (const RecordTails::Make tail = format->TailMaker();
          !tails && tail && RecordTails::WorthMakingByPage(static_cast<std::size_t>(db.size())))
        tails = std::make_unique<RecordTails>(pool_, db, index_, tail);
    }

    OutputContext context{inputName, db.header, {}, records, db.size() - records};
    outputs = BeginOutputs(*format, outputPath, context.target, files);
    step = FailedStep::Build;
    format->Open(context);
    step = FailedStep::Write;
    format->Begin(outputs.front()->file());

    // Every entry given to the format, or none where the format has no
    // entry layout.
    std::int64_t count = static_cast<std::int64_t>(lastIndex_) + 1;
    bool stopped = false;
    if (IsKnownFormat(options.format) || IsUtf8OnlyFormat(options.format)) {
      if (tails) tails->Wait();
      const RunPhase phase = japaneseThai ? RunPhase::WritingJapaneseThai : RunPhase::WritingThaiJapanese;
      const RunItems items{&db, walksIndex ? &index_ : nullptr, tails.get(), static_cast<std::size_t>(count),
                           options.skipDeleted && !walksIndex ? &live : nullptr};
      // Records are walked in file order, so those behind the chunk taken
      // are done with.
      EntryFeed::Used used;
      std::int32_t givenBack = 0;
      const std::int32_t giveBackStep = std::max(1, recordCount / tuning::kRecordGiveBacksPerRun);
      if (spent != nullptr && !walksIndex)
        used = [&](std::size_t next) {
          const std::int32_t before = next < items.count ? items.RecordNumber(next) : recordCount;
          if (before - givenBack < giveBackStep) return;
          spent->GiveBackRecordsBefore(before);
          givenBack = before;
        };
      stopped = !EntryFeed::Run(
          pool_, *format, items, [&](std::int32_t k) { return ProgressPoint(phase, k); }, count, used);
    }
    // Records that were still being read as the run began: where some
    // could not be, nothing reaches the output path.
    if (!stopped) {
      if (const auto lost = db.LandingFailure()) {
        step = FailedStep::Read;
        return fail({FailedStep::Read, {}, {}, std::make_error_code(std::errc::io_error), lost->message,
                     TargetState::Unchanged, std::nullopt});
      }
    }
    if (spent != nullptr) {
      // Every writer keeps copies of what it keeps: the finishing work,
      // often the run's peak of memory, needs none of this.
      tails.reset();
      index_.Clear();
      spent->DropRecords();
      ReturnFreedMemory();
    }
    if (!stopped) {
      observer_.Progress(RunPhase::Finishing, 100);
      step = FailedStep::Build;
      Finishing finishing{pool_, [&](std::uint64_t done, std::uint64_t total) {
                            observer_.Progress(RunPhase::FinishingWork,
                                               static_cast<std::int64_t>(total == 0 ? 100 : done * 100 / total));
                            return !cancelRequested;
                          }};
      stopped = !format->Finish(finishing);
    }
    if (stopped) {
      // The bytes not yet written are dropped with the temporary files;
      // the files at the output path stay as they were.
      step = FailedStep::RemoveAfterCancel;
      // A stream sends the bytes it held back when it is abandoned, so ask
      // afterwards whether any reached the target.
      const auto left = AbandonAll(outputs);
      end.partWrittenThrough = WroteThrough(outputs);
      if (left) throw *left;
      return Outcome::Cancelled;
    }

    for (std::size_t i = 0; i < outputs.size(); ++i) {
      step = FailedStep::Write;
      const std::uint64_t length = format->Write(i, outputs[i]->file());
      step = FailedStep::Finish;
      outputs[i]->Finish(length);
    }
    step = FailedStep::Replace;
    CommitOutputs(outputs, committed);
    end.count = count;
    end.records = records;
    if (options.skipDeleted) end.skippedDeleted = recordCount - records;
  } catch (const FileError& e) {
    return fail({step, {}, e.path(), e.code(), ReasonText(e), TargetState::Unchanged, std::nullopt});
  } catch (const FormatError& e) {
    return fail({FailedStep::Build, {}, {}, std::make_error_code(std::errc::io_error), FromUtf8(e.what()),
                 TargetState::Unchanged, std::nullopt});
  } catch (const LibraryUnavailable& e) {
    return fail({FailedStep::Build, {}, {}, std::make_error_code(std::errc::no_such_file_or_directory),
                 FromUtf8(e.what()), TargetState::Unchanged, std::nullopt});
  } catch (const std::bad_alloc&) {
    step = FailedStep::OutOfMemory;
    return fail({FailedStep::OutOfMemory, {}, {}, std::make_error_code(std::errc::not_enough_memory), {},
                 TargetState::Unchanged, std::nullopt});
  }
  return Outcome::Completed;
}

}  // namespace ranvelt
