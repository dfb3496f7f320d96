#include "engine/conversion_run.h"

#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "engine/layouts.h"
#include "output/encoders.h"

namespace ranvelt {
namespace {

// The window's running state, from the start of a run until it ends in any
// way: frames disabled, wait pointer, the start button as Abort button.
class RunningState {
 public:
  explicit RunningState(ToolkitServices& ui) : ui_(ui) {
    ui_.SetFrameEnabled(StepFrame::Step1, false);
    ui_.SetFrameEnabled(StepFrame::Step2, false);
    ui_.SetFrameEnabled(StepFrame::Step3, false);
    ui_.SetWindowPointer(MousePointer::Wait);
    ui_.SetStartCaption(kStartCaptionRunning);
  }
  ~RunningState() {
    ui_.SetFrameEnabled(StepFrame::Step1, true);
    ui_.SetFrameEnabled(StepFrame::Step2, true);
    ui_.SetFrameEnabled(StepFrame::Step3, true);
    ui_.SetStartCaption(kStartCaptionIdle);
    ui_.SetWindowPointer(MousePointer::Default);
    ui_.SetWindowCaption(kApplicationTitle);
  }
  RunningState(const RunningState&) = delete;
  RunningState& operator=(const RunningState&) = delete;

 private:
  ToolkitServices& ui_;
};

enum class Step { Open, Write, Finish, Replace, RemoveAfterCancel };

constexpr char16_t kStandardOutputName[] = u"標準出力";

// What a failure did to the target. Only a target written straight through
// or rewritten in place can have been touched before the end.
Text Consequence(const PendingOutput* output) {
  if (output == nullptr || !output->TargetTouched()) return u"出力先のファイルは変更されていません。";
  return output->WritesThrough() ? u"出力先には途中までのデータが書き込まれています。"
                                 : u"出力先のファイルは途中まで書き換えられている可能性があります。";
}

Text FailureMessage(Step step, const Text& outputName, const FileError& e, const PendingOutput* output) {
  Text text;
  switch (step) {
    case Step::Open: text = u"出力ファイルを書き込み用に開けませんでした。"; break;
    case Step::Write: text = u"出力ファイルに書き込めませんでした。"; break;
    case Step::Finish: text = u"出力ファイルの書き込みを完了できませんでした。"; break;
    case Step::Replace: text = u"出力ファイルを置き換えられませんでした。"; break;
    case Step::RemoveAfterCancel: text = u"中止した変換の一時ファイルを削除できませんでした。"; break;
  }
  text += u"\r\n";
  // The file left behind is the one to name after a failed removal.
  text += step == Step::RemoveAfterCancel ? PathText(e.path()) : outputName;
  text += u"\r\n理由: ";
  text += FromUtf8(e.reason());
  text += u"\r\n";
  text += Consequence(output);
  return text;
}

// Drops the output after a failure; says which temporary file is left if
// it cannot be removed.
Text AbandonAfterFailure(PendingOutput* output) {
  if (output == nullptr) return {};
  try {
    output->Abandon();
  } catch (const FileError& e) {
    return u"\r\n一時ファイルを削除できませんでした: " + PathText(e.path());
  }
  return {};
}

}  // namespace

ConversionRun::ConversionRun(ToolkitServices& ui, FileSystem& fs) : ui_(ui), fs_(fs) {}

std::int64_t ConversionRun::ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex) {
  if (lastIndex <= 0) return 0;
  return static_cast<std::int64_t>(itemIndex) * 100 / lastIndex;
}

bool ConversionRun::ShowProgress(TextView prefix, std::int32_t itemIndex) {
  Text caption(prefix);
  const std::string digits = std::to_string(ProgressPercent(itemIndex, lastIndex_));
  caption.append(digits.begin(), digits.end());
  caption += u'%';
  ui_.SetWindowCaption(caption);
  ui_.PumpEvents();
  return cancelRequested;
}

bool ConversionRun::WriteEntries(const DictionaryDatabase& db, const ConversionOptions& options) {
  if (!IsKnownFormat(options.format)) return true;
  EntryLayouts layouts(options);
  if (options.direction == DicType::JapaneseToThai) {
    index_.ResetWalk();
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ShowProgress(kJapaneseThaiPrefix, k)) return false;
      const IndexEntry entry = index_.NextIndexEntry();
      layouts.WriteJapaneseThaiEntry(writer_, entry.headword, db.record(entry.recordIndex));
    }
  } else {
    for (std::int32_t k = 0; k <= lastIndex_; ++k) {
      if (k % 100 == 0 && ShowProgress(kThaiJapanesePrefix, k)) return false;
      layouts.WriteThaiJapaneseEntry(writer_, db.record(k));
    }
  }
  return true;
}

ConversionRun::Outcome ConversionRun::RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                                                    const std::filesystem::path& inputPath,
                                                    const std::filesystem::path& outputPath) {
  return Run(db, options, inputPath, PathText(outputPath), [&] {
    if (outputPath.empty())
      throw FileError(outputPath, std::make_error_code(std::errc::no_such_file_or_directory), "no output path");
    return fs_.BeginOutput(outputPath);
  });
}

ConversionRun::Outcome ConversionRun::RunConversionToStandardOutput(const DictionaryDatabase& db,
                                                                    const ConversionOptions& options,
                                                                    const std::filesystem::path& inputPath) {
  return Run(db, options, inputPath, kStandardOutputName, [&] { return fs_.BeginStandardOutput(); });
}

ConversionRun::Outcome ConversionRun::Run(const DictionaryDatabase& db, const ConversionOptions& options,
                                          const std::filesystem::path& inputPath, const Text& outputName,
                                          const std::function<std::unique_ptr<PendingOutput>()>& beginOutput) {
  // One record is as convertible as many. A call from inside a progress
  // point of a run would reuse its writer and index: refused.
  if (db.empty() || inputPath.empty() || running_) return Outcome::NotStarted;

  running_ = true;
  struct ClearRunning {
    bool& flag;
    ~ClearRunning() { flag = false; }
  } clearRunning{running_};
  RunningState running(ui_);
  lastIndex_ = db.size() - 1;
  cancelRequested = false;
  const bool japaneseToThai = options.direction == DicType::JapaneseToThai;

  std::unique_ptr<PendingOutput> output;
  Step step = Step::Open;
  try {
    if (japaneseToThai) {
      const auto built = index_.BuildJapaneseIndex(
          db, lastIndex_, [this](std::int32_t i) { return ShowProgress(kIndexingPrefix, i); });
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
    step = Step::Write;
    writer_.WriteByteOrderMark(options.writeBom);
    if (sql) WriteAsciiText(writer_, BuildSqlReadingHeader(options.encoding) + tableDefinition);

    if (!WriteEntries(db, options)) {
      // The bytes still in the buffer are dropped with the temporary file;
      // the file at the output path stays as it was.
      step = Step::RemoveAfterCancel;
      output->Abandon();
      if (output->WritesThrough() && output->TargetTouched())
        ui_.ShowMessage(u"出力先はファイルではないため、中止までに書き出したデータは取り消せません。\r\n" + outputName,
                        MessageIcon::Information, kApplicationTitle);
      return Outcome::Cancelled;
    }

    ui_.SetWindowCaption(kCompletionCaption);
    writer_.FlushBuffer();
    step = Step::Finish;
    output->Finish(static_cast<std::uint64_t>(writer_.nextPosition() - 1));
    step = Step::Replace;
    output->Commit();
  } catch (const FileError& e) {
    Text message = FailureMessage(step, outputName, e, output.get());
    if (step != Step::RemoveAfterCancel) message += AbandonAfterFailure(output.get());
    ui_.ShowMessage(message, MessageIcon::Error, kConversionErrorTitle);
    return Outcome::Failed;
  } catch (const std::bad_alloc&) {
    const Text left = AbandonAfterFailure(output.get());
    ui_.ShowMessage(u"メモリが足りないため、変換を続けられませんでした。\r\n" + Consequence(output.get()) + left,
                    MessageIcon::Error, kConversionErrorTitle);
    return Outcome::Failed;
  }

  Text message = FormatCount(static_cast<std::int64_t>(lastIndex_) + 1);
  message += japaneseToThai ? kJapaneseThaiDone : kThaiJapaneseDone;
  ui_.ShowMessage(message, MessageIcon::Information, kApplicationTitle);
  return Outcome::Completed;
}

}  // namespace ranvelt
