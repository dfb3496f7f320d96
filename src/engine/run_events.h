// What a conversion run reports as it goes, in its own terms, and the texts
// of its messages. Each face shows these its own way; the run knows nothing
// of how.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/conversion_options.h"
#include "platform/types.h"

namespace ranvelt {

enum class RunPhase {
  Indexing,             // Japanese-to-Thai: collecting the headwords
  WritingThaiJapanese,
  WritingJapaneseThai,
  Finishing,            // every entry written: 100 %, no way back
};

// What each phase is called while it runs, ending in a blank before the
// percentage: "辞書データを変換中 ・・・ ".
Text PhaseText(RunPhase phase);

enum class RunOutcome {
  NotStarted,  // preconditions not met: nothing happened, nothing is reported
  Completed,
  Cancelled,
  Failed,      // reported by a failure event before the end
};

struct RunEnd {
  RunOutcome outcome = RunOutcome::NotStarted;
  DicType direction = DicType::ThaiToJapanese;
  // Entries written: records for Thai-to-Japanese (deleted ones too), index
  // entries for Japanese-to-Thai. Set when Completed.
  std::int64_t count = 0;
  // Cancelled with part of the output gone to a target written straight
  // through (a device, a pipe), where nothing can be taken back.
  bool partWrittenThrough = false;
  // The output as messages name it.
  Text target;
};

// The text a face shows when a run ends: the count of a completed run, or
// what a cancel could not take back; empty when there is nothing to say.
Text EndMessage(const RunEnd& end);

// What failed, and so what the run could not do.
// Build: a sink could not make its output (a database refused, a format
// outgrown).
enum class FailedStep { Open, Write, Finish, Replace, RemoveAfterCancel, OutOfMemory, Build };

// What a failure did to what lay at the output path.
enum class TargetState {
  Unchanged,
  PartlyWritten,    // a target written straight through has had part of the output
  PartlyRewritten,  // an in-place rewrite had begun
  PartlyReplaced,   // of an output of several files, some are in place
};

struct RunFailure {
  FailedStep step = FailedStep::Open;
  Text target;                       // the output as messages name it
  std::filesystem::path path;        // the file the step failed on
  std::error_code code;
  Text reason;                       // ReasonText of the failure
  TargetState targetState = TargetState::Unchanged;
  // The temporary file that could not be removed afterwards, if any.
  std::optional<std::filesystem::path> leftBehind;
};

// The failure as one message: what failed, the file, why, what became of
// the output path.
Text FailureMessage(const RunFailure& failure);

// What both faces say to an output path that names the input file; the run
// would write over the database.
inline constexpr char16_t kSameNameMessage[] = u"変換後のファイル名は変換前のファイル名と違うものを指定してください";

// The events of one run, in this order: Started; Progress, again and again;
// at most one Failed; Finished. A run refused for its preconditions sends
// nothing. Right after each Progress of the phases before Finishing the run
// reads its cancel flag, so an observer that lets the user stop the run
// does it there.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void Started(DicType direction) = 0;
  // percent: 0 to 100, the item's share of its phase.
  virtual void Progress(RunPhase phase, std::int64_t percent) = 0;
  virtual void Failed(const RunFailure& failure) = 0;
  virtual void Finished(const RunEnd& end) = 0;
};

}  // namespace ranvelt
