#include "engine/conversion_run.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "engine/layouts.h"
#include "output/encoders.h"

namespace ranvelt {
namespace {

constexpr char16_t kStandardOutputName[] = u"標準出力";

TargetState StateOf(const PendingOutput* output) {
  if (output == nullptr || !output->TargetTouched()) return TargetState::Unchanged;
  return output->WritesThrough() ? TargetState::PartlyWritten : TargetState::PartlyRewritten;
}

Text Consequence(TargetState state) {
  switch (state) {
    case TargetState::Unchanged: return u"出力先のファイルは変更されていません。";
    case TargetState::PartlyWritten: return u"出力先には途中までのデータが書き込まれています。";
    case TargetState::PartlyRewritten: return u"出力先のファイルは途中まで書き換えられている可能性があります。";
  }
  return {};
}

// Drops the output after a failure; the temporary file that stays when it
// cannot be removed.
std::optional<std::filesystem::path> AbandonAfterFailure(PendingOutput* output) {
  if (output == nullptr) return std::nullopt;
  try {
    output->Abandon();
  } catch (const FileError& e) {
    return e.path();
  }
  return std::nullopt;
}

}  // namespace

Text PhaseText(RunPhase phase) {
  switch (phase) {
    case RunPhase::Indexing: return u"日本語データ部分を解析中 ・・・ ";
    case RunPhase::WritingJapaneseThai: return u"日-タイ辞書データに変換中 ・・・ ";
    case RunPhase::WritingThaiJapanese:
    case RunPhase::Finishing: return u"辞書データを変換中 ・・・ ";
  }
  return {};
}

Text EndMessage(const RunEnd& end) {
  if (end.outcome == RunOutcome::Completed) {
    return FormatCount(end.count) + (end.direction == DicType::JapaneseToThai
                                         ? u" 個の日本語-タイ語データを作成しました。"
                                         : u" 個のレコードを変換しました。");
  }
  if (end.outcome == RunOutcome::Cancelled && end.partWrittenThrough)
    return u"出力先はファイルではないため、中止までに書き出したデータは取り消せません。\r\n" + end.target;
  return {};
}

Text FailureMessage(const RunFailure& f) {
  Text text;
  switch (f.step) {
    case FailedStep::Open: text = u"出力ファイルを書き込み用に開けませんでした。"; break;
    case FailedStep::Write: text = u"出力ファイルに書き込めませんでした。"; break;
    case FailedStep::Finish: text = u"出力ファイルの書き込みを完了できませんでした。"; break;
    case FailedStep::Replace: text = u"出力ファイルを置き換えられませんでした。"; break;
    case FailedStep::RemoveAfterCancel: text = u"中止した変換の一時ファイルを削除できませんでした。"; break;
    case FailedStep::OutOfMemory: text = u"メモリが足りないため、変換を続けられませんでした。"; break;
  }
  text += u"\r\n";
  if (f.step != FailedStep::OutOfMemory) {
    // The file left behind is the one to name after a failed removal.
    text += f.step == FailedStep::RemoveAfterCancel ? PathText(f.path) : f.target;
    text += u"\r\n理由: ";
    text += f.reason;
    text += u"\r\n";
  }
  text += Consequence(f.targetState);
  if (f.leftBehind) text += u"\r\n一時ファイルを削除できませんでした: " + PathText(*f.leftBehind);
  return text;
}

ConversionRun::ConversionRun(RunObserver& observer, FileSystem& fs) : observer_(observer), fs_(fs) {}

std::int64_t ConversionRun::ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex) {
  if (lastIndex <= 0) return 0;
  return static_cast<std::int64_t>(itemIndex) * 100 / lastIndex;
}

bool ConversionRun::ProgressPoint(RunPhase phase, std::int32_t itemIndex) {
  observer_.Progress(phase, ProgressPercent(itemIndex, lastIndex_));
  return cancelRequested;
}

bool ConversionRun::WriteEntries(const DictionaryDatabase& db, const ConversionOptions& options) {
  if (!IsKnownFormat(options.format)) return true;
  EntryLayouts layouts(options);
  if (options.direction == DicType::JapaneseToThai) {
    index_.ResetWalk();
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(RunPhase::WritingJapaneseThai, k)) return false;
      const IndexEntry entry = index_.NextIndexEntry();
      layouts.WriteJapaneseThaiEntry(writer_, entry.headword, db.record(entry.recordIndex));
    }
  } else {
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ProgressPoint(RunPhase::WritingThaiJapanese, k)) return false;
      layouts.WriteThaiJapaneseEntry(writer_, db.record(k));
    }
  }
  return true;
}

std::unique_ptr<PendingOutput> ConversionRun::BeginOutput(const std::filesystem::path& outputPath) {
  if (outputPath.empty())
    throw FileError(outputPath, std::make_error_code(std::errc::no_such_file_or_directory), "no output path");
  return fs_.BeginOutput(outputPath);
}

ConversionRun::Outcome ConversionRun::RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                                                    const std::filesystem::path& inputPath,
                                                    const std::filesystem::path& outputPath) {
  return Run(db, options, !inputPath.empty(), PathText(outputPath), [&] { return BeginOutput(outputPath); });
}

ConversionRun::Outcome ConversionRun::RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                                                    const PathTexts& paths) {
  return Run(db, options, !paths.input.empty(), paths.output, [&] {
    std::filesystem::path outputPath;
    try {
      outputPath = std::filesystem::path(paths.output);
    } catch (const std::system_error& e) {
      throw FileError({}, e.code(), e.what());
    }
    return BeginOutput(outputPath);
  });
}

ConversionRun::Outcome ConversionRun::RunConversionToStandardOutput(const DictionaryDatabase& db,
                                                                    const ConversionOptions& options,
                                                                    const std::filesystem::path& inputPath) {
  return Run(db, options, !inputPath.empty(), kStandardOutputName, [&] { return fs_.BeginStandardOutput(); });
}

ConversionRun::Outcome ConversionRun::Run(const DictionaryDatabase& db, const ConversionOptions& options,
                                          bool hasInput, const Text& outputName, const OutputOpener& beginOutput) {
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
    end.outcome = Convert(db, options, beginOutput, end);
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
                                              const OutputOpener& beginOutput, RunEnd& end) {
  std::unique_ptr<PendingOutput> output;
  FailedStep step = FailedStep::Open;
  try {
    if (options.direction == DicType::JapaneseToThai) {
      const auto built = index_.BuildJapaneseIndex(
          db, lastIndex_, [this](std::int32_t i) { return ProgressPoint(RunPhase::Indexing, i); });
      // No output has been begun: whatever lies at the output path stays.
      if (built == JapaneseIndex::BuildResult::Cancelled) return Outcome::Cancelled;
      lastIndex_ = static_cast<std::int32_t>(index_.EntryCount()) - 1;
    }

    const bool sql = options.format == OutputFormat::Sql;
    const Text tableDefinition = sql ? BuildTableDefinition(options) : Text();
    writer_.encoding = options.encoding;
    writer_.format = options.format;
    writer_.ResetWriter();

    output = beginOutput();
    struct Detach {
      OutputWriter& writer;
      ~Detach() { writer.AttachFile(nullptr); }
    } detach{writer_};
    writer_.AttachFile(&output->file());
    step = FailedStep::Write;
    writer_.WriteByteOrderMark(options.writeBom);
    if (sql) WriteAsciiText(writer_, BuildSqlReadingHeader(options.encoding) + tableDefinition);

    if (!WriteEntries(db, options)) {
      // The bytes still in the buffer are dropped with the temporary file;
      // the file at the output path stays as it was.
      step = FailedStep::RemoveAfterCancel;
      output->Abandon();
      end.partWrittenThrough = output->WritesThrough() && output->TargetTouched();
      return Outcome::Cancelled;
    }

    observer_.Progress(RunPhase::Finishing, 100);
    writer_.FlushBuffer();
    step = FailedStep::Finish;
    output->Finish(static_cast<std::uint64_t>(writer_.nextPosition() - 1));
    step = FailedStep::Replace;
    output->Commit();
  } catch (const FileError& e) {
    RunFailure failure{step, end.target, e.path(), e.code(), ReasonText(e), StateOf(output.get()), std::nullopt};
    if (step != FailedStep::RemoveAfterCancel) failure.leftBehind = AbandonAfterFailure(output.get());
    observer_.Failed(failure);
    return Outcome::Failed;
  } catch (const std::bad_alloc&) {
    RunFailure failure;
    failure.step = FailedStep::OutOfMemory;
    failure.target = end.target;
    failure.code = std::make_error_code(std::errc::not_enough_memory);
    failure.leftBehind = AbandonAfterFailure(output.get());
    failure.targetState = StateOf(output.get());
    observer_.Failed(failure);
    return Outcome::Failed;
  }

  end.count = static_cast<std::int64_t>(lastIndex_) + 1;
  return Outcome::Completed;
}

}  // namespace ranvelt
