// What a conversion run reports as it goes, in its own terms. Each face
// shows these its own way (engine/messages.h has the texts); the run knows
// nothing of how.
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
  Finishing,            // every entry written: the 100 % caption
  // After Finishing, for a format with work left once every entry is in
  // (merging, compressing, indexing): its own 0-100 %, and a stop point
  // after each event like the phases before Finishing.
  FinishingWork,
};

enum class RunOutcome {
  NotStarted,  // preconditions not met: nothing happened, nothing is reported
  Completed,
  Cancelled,
  Failed,      // reported by a failure event before the end
};

struct RunEnd {
  RunOutcome outcome = RunOutcome::NotStarted;
  DicType direction = DicType::ThaiToJapanese;
  // Entries written: records for Thai-to-Japanese (deleted ones too, unless
  // left out), index entries for Japanese-to-Thai. Set when Completed.
  std::int64_t count = 0;
  // Set when deleted records were left out: how many were, and how many
  // records were converted.
  std::optional<std::int64_t> skippedDeleted;
  std::int64_t records = 0;
  // Cancelled with part of the output gone to a target written straight
  // through (a device, a pipe), where nothing can be taken back.
  bool partWrittenThrough = false;
  // The output as messages name it.
  Text target;
};

// What failed, and so what the run could not do.
// Build: a sink could not make its output (a database refused, a format
// outgrown).
// Read: the database's records, read while the run began, could not all be.
enum class FailedStep { Open, Write, Finish, Replace, RemoveAfterCancel, OutOfMemory, Build, Read };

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
  Text reason;                       // ReasonText of the failure; for Read, the reader's message
  TargetState targetState = TargetState::Unchanged;
  // The temporary file that could not be removed afterwards, if any.
  std::optional<std::filesystem::path> leftBehind;
};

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
