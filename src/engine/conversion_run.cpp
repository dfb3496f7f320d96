#include "engine/conversion_run.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/layouts.h"
#include "engine/messages.h"
#include "engine/record_tails.h"
#include "platform/shared_library.h"

namespace ranvelt {
namespace {

using Outputs = std::vector<std::unique_ptr<PendingOutput>>;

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
    try {
      output->Abandon();
    } catch (const FileError& e) {
      if (!failure) failure = e;
    }
  }
  return failure;
}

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
  try {
    return PathText(std::filesystem::path(path).filename());
  } catch (const std::system_error&) {
    return path;
  }
}

}  // namespace

ConversionRun::ConversionRun(RunObserver& observer, FileSystem& fs) : observer_(observer), fs_(fs) {}

void ConversionRun::Prepare(const ConversionOptions& options, std::uint64_t databaseBytes) {
  if (options.direction == DicType::JapaneseToThai && TakesIndexOrder(options.format) &&
      JapaneseIndex::WorthOpeningAside(databaseBytes / kRecordSize))
    index_.StartOpeningCollator();
}

std::int64_t ConversionRun::ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex) {
  if (lastIndex <= 0) return 0;
  return static_cast<std::int64_t>(itemIndex) * 100 / lastIndex;
}

bool ConversionRun::ProgressPoint(RunPhase phase, std::int32_t itemIndex) {
  observer_.Progress(phase, ProgressPercent(itemIndex, lastIndex_));
  return cancelRequested;
}

bool ConversionRun::WriteEntries(const DictionaryDatabase& db, const ConversionOptions& options, OutputSink& sink,
                                 RecordTails* tails,
                                 std::int64_t& count) {
  count = static_cast<std::int64_t>(lastIndex_) + 1;
  if (!IsKnownFormat(options.format) && !IsUtf8OnlyFormat(options.format)) return true;
  if (sink.TakesRecords()) {
    const RunPhase phase = options.direction == DicType::JapaneseToThai ? RunPhase::WritingJapaneseThai
                                                                         : RunPhase::WritingThaiJapanese;
    sink.Plan({&db, nullptr, static_cast<std::size_t>(count)});
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(phase, k)) return false;
      sink.AddRecord(k);
    }
    count = sink.EntryCount();
  } else if (options.direction == DicType::JapaneseToThai && TakesIndexOrder(options.format)) {
    sink.Plan({&db, &index_, static_cast<std::size_t>(count), tails});
    index_.ResetWalk();
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(RunPhase::WritingJapaneseThai, k)) return false;
      const IndexEntry entry = index_.NextIndexEntry();
      sink.AddJapaneseThai(entry.headword, db.record(entry.recordIndex));
    }
  } else if (options.direction == DicType::JapaneseToThai) {
    // Record by record, with no index to sort: the points count records.
    HeadwordSplitter splitter;
    count = 0;
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(RunPhase::WritingJapaneseThai, k)) return false;
      const DictionaryRecord record = db.record(k);
      for (const Text& headword : splitter.Split(record)) {
        sink.AddJapaneseThai(headword, record);
        ++count;
      }
    }
  } else {
    sink.Plan({&db, nullptr, static_cast<std::size_t>(count)});
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(RunPhase::WritingThaiJapanese, k)) return false;
      sink.AddThaiJapanese(db.record(k));
    }
  }
  return true;
}

ConversionRun::Outputs ConversionRun::BeginOutputs(const ConversionOptions& options, const PathGetter& outputPath,
                                                   std::filesystem::path& target) {
  Outputs outputs;
  if (!outputPath) {
    if (OutputFilePaths(options, {}).size() != 1)
      throw FileError({}, std::make_error_code(std::errc::not_supported), "several files to standard output",
                      "複数のファイルからなる形式は標準出力には書き出せません");
    outputs.push_back(fs_.BeginStandardOutput());
    return outputs;
  }
  target = outputPath();
  if (target.empty())
    throw FileError(target, std::make_error_code(std::errc::no_such_file_or_directory), "no output path");
  const std::vector<std::filesystem::path> paths = OutputFilePaths(options, target);
  // Several files need a folder to lie in, not a device or a pipe.
  if (paths.size() > 1) {
    fs_.RequireRegularTarget(target);
    for (const std::filesystem::path& path : paths) fs_.RequireRegularTarget(path);
  }
  for (const std::filesystem::path& path : paths) outputs.push_back(fs_.BeginOutput(path));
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
      throw FileError({}, e.code(), e.what());
    }
  });
}

ConversionRun::Outcome ConversionRun::RunConversionToStandardOutput(const DictionaryDatabase& db,
                                                                    const ConversionOptions& options,
                                                                    const std::filesystem::path& inputPath) {
  return Run(db, options, !inputPath.empty(), PathText(inputPath.filename()), kStandardOutputName, {});
}

ConversionRun::Outcome ConversionRun::Run(const DictionaryDatabase& db, const ConversionOptions& options,
                                          bool hasInput, const Text& inputName, const Text& outputName,
                                          const PathGetter& outputPath) {
  // One record is as convertible as many. A call from inside a progress
  // point of a run would reuse its writer and index: refused.
  if (db.empty() || !hasInput || running_) return Outcome::NotStarted;

  running_ = true;
  struct ClearRunning {
    bool& flag;
    ~ClearRunning() { flag = false; }
  } clearRunning{running_};
  lastIndex_ = db.size() - 1;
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
  std::filesystem::path target;
  const auto fail = [&](RunFailure failure) {
    failure.target = end.target;
    if (const auto file = FileOfOutput(OutputFilePaths(options, target), failure.path))
      failure.target = PathText(*file);
    if (step != FailedStep::RemoveAfterCancel) {
      if (const auto left = AbandonAll(outputs)) failure.leftBehind = left->path();
    }
    failure.targetState = StateOf(outputs, committed);
    observer_.Failed(failure);
    return Outcome::Failed;
  };
  // Declared before the sink, which may read them until it is destroyed.
  std::unique_ptr<RecordTails> tails;
  try {
    if (options.direction == DicType::JapaneseToThai && TakesIndexOrder(options.format)) {
      // Beside the index: what each record's entries share after the headword.
      if (IsKnownFormat(options.format) && RecordTails::WorthMaking(static_cast<std::size_t>(db.size())))
        tails = std::make_unique<RecordTails>(options, db);
      const auto built = index_.BuildJapaneseIndex(
          db, lastIndex_, [this](std::int32_t i) { return ProgressPoint(RunPhase::Indexing, i); });
      // No output has been begun: whatever lies at the output path stays.
      if (built == JapaneseIndex::BuildResult::Cancelled) return Outcome::Cancelled;
      lastIndex_ = static_cast<std::int32_t>(index_.EntryCount()) - 1;
    }

    outputs = BeginOutputs(options, outputPath, target);
    const OutputContext context{inputName, db.header, target};
    step = FailedStep::Build;
    const std::unique_ptr<OutputSink> sink = MakeOutputSink(options, writer_, context);
    step = FailedStep::Write;
    sink->Begin(outputs.front()->file());

    std::int64_t count = 0;
    if (!WriteEntries(db, options, *sink, tails.get(), count)) {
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

    observer_.Progress(RunPhase::Finishing, 100);
    step = FailedStep::Build;
    sink->Complete();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      step = FailedStep::Write;
      const std::uint64_t length = sink->Write(i, outputs[i]->file());
      step = FailedStep::Finish;
      outputs[i]->Finish(length);
    }
    step = FailedStep::Replace;
    CommitOutputs(outputs, committed);
    end.count = count;
  } catch (const FileError& e) {
    return fail({step, {}, e.path(), e.code(), ReasonText(e), TargetState::Unchanged, std::nullopt});
  } catch (const SinkError& e) {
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
