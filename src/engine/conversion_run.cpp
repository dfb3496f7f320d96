#include "engine/conversion_run.h"

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "engine/layouts.h"
#include "output/encoders.h"

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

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

// The temporary file a run writes into. Unless it has been moved over the
// output path, it is closed and removed when the run ends, so no partial
// output is ever left behind.
class PendingOutput {
 public:
  PendingOutput(FileSystem& fs, OutputWriter& writer) : fs_(fs), writer_(writer) {}
  ~PendingOutput() { Discard(); }
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  void Open(const fs::path& target) {
    path_ = fs_.TemporaryPathBeside(target);
    file_ = fs_.OpenForWriting(path_);
    exists_ = true;
    writer_.AttachFile(file_.get());
  }
  // Cuts the file to the bytes produced and closes it.
  void Finish(std::uint64_t length) {
    file_->Truncate(length);
    file_->Close();
    Detach();
  }
  void MoveOver(const fs::path& target) {
    // The new file takes the place of the old one with its permissions, so
    // a private file stays private. Best effort: the system may not allow it.
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(path_, old.permissions(), fs::perm_options::replace, ec);
    fs_.Rename(path_, target);
    exists_ = false;
  }
  // For a cancel: closes and removes the file, reporting a failed removal.
  void Remove() {
    CloseQuietly();
    if (exists_) fs_.Remove(path_);
    exists_ = false;
  }
  // Best effort on the way out of a failure; a further error has no one to
  // go to and must not hide the first.
  void Discard() noexcept {
    CloseQuietly();
    if (!exists_) return;
    exists_ = false;
    try {
      fs_.Remove(path_);
    } catch (...) {
    }
  }

 private:
  void Detach() {
    writer_.AttachFile(nullptr);
    file_.reset();
  }
  void CloseQuietly() noexcept {
    writer_.AttachFile(nullptr);
    if (!file_) return;
    try {
      file_->Close();
    } catch (...) {
    }
    file_.reset();
  }

  FileSystem& fs_;
  OutputWriter& writer_;
  fs::path path_;
  std::unique_ptr<OutputFile> file_;
  bool exists_ = false;
};

enum class Step { Open, Write, Finish, Replace, RemoveAfterCancel };

Text FailureMessage(Step step, const Text& outputPath, const Text& reason) {
  Text text;
  switch (step) {
    case Step::Open: text = u"出力ファイルを書き込み用に開けませんでした。"; break;
    case Step::Write: text = u"出力ファイルに書き込めませんでした。"; break;
    case Step::Finish: text = u"出力ファイルの書き込みを完了できませんでした。"; break;
    case Step::Replace: text = u"出力ファイルを置き換えられませんでした。"; break;
    case Step::RemoveAfterCancel: text = u"中止した変換の出力ファイルを削除できませんでした。"; break;
  }
  text += u"\r\n";
  text += outputPath;
  text += u"\r\n理由: ";
  text += reason;
  // Until the final move, the run has written only into its temporary file.
  if (step != Step::RemoveAfterCancel) text += u"\r\n出力先のファイルは変更されていません。";
  return text;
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
                                                    const Text& inputPath, const Text& outputPath) {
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
  const fs::path target(outputPath);

  PendingOutput output(fs_, writer_);
  Step step = Step::Open;
  try {
    if (japaneseToThai) {
      const auto built = index_.BuildJapaneseIndex(
          db, lastIndex_, [this](std::int32_t i) { return ShowProgress(kIndexingPrefix, i); });
      // No file has been opened: whatever lies at the output path stays.
      if (built == JapaneseIndex::BuildResult::Cancelled) return Outcome::Cancelled;
      lastIndex_ = static_cast<std::int32_t>(index_.EntryCount()) - 1;
    }

    const bool sql = options.format == OutputFormat::Sql;
    const Text tableDefinition = sql ? BuildTableDefinition(options) : Text();
    writer_.encoding = options.encoding;
    writer_.format = options.format;
    writer_.ResetWriter();

    if (outputPath.empty())
      throw FileError(target, std::make_error_code(std::errc::no_such_file_or_directory), "no output path");
    // Replacing an existing file must not get round what keeps it from being
    // written (read-only, locked by another program): open it as the run
    // would without the temporary file, which leaves its bytes as they are.
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) fs_.OpenForWriting(target)->Close();
    output.Open(target);
    step = Step::Write;
    writer_.WriteByteOrderMark(options.writeBom);
    if (sql) WriteAsciiText(writer_, BuildSqlReadingHeader(options.encoding) + tableDefinition);

    if (!WriteEntries(db, options)) {
      // The bytes still in the buffer are dropped, and the output file is
      // gone afterwards, also one that existed before the run.
      step = Step::RemoveAfterCancel;
      output.Remove();
      if (!fs::is_directory(target, ec)) fs_.Remove(target);
      return Outcome::Cancelled;
    }

    ui_.SetWindowCaption(kCompletionCaption);
    writer_.FlushBuffer();
    step = Step::Finish;
    output.Finish(static_cast<std::uint64_t>(writer_.nextPosition() - 1));
    step = Step::Replace;
    output.MoveOver(target);
  } catch (const FileError& e) {
    output.Discard();
    ui_.ShowMessage(FailureMessage(step, outputPath, FromUtf8(e.reason())), MessageIcon::Error,
                    kConversionErrorTitle);
    return Outcome::Failed;
  } catch (const std::bad_alloc&) {
    output.Discard();
    ui_.ShowMessage(u"メモリが足りないため、変換を続けられませんでした。\r\n出力先のファイルは変更されていません。",
                    MessageIcon::Error, kConversionErrorTitle);
    return Outcome::Failed;
  }

  Text message = FormatCount(static_cast<std::int64_t>(lastIndex_) + 1);
  message += japaneseToThai ? kJapaneseThaiDone : kThaiJapaneseDone;
  ui_.ShowMessage(message, MessageIcon::Information, kApplicationTitle);
  return Outcome::Completed;
}

}  // namespace ranvelt
