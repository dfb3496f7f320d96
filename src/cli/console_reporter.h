// A run on the console: messages as lines on standard error, its progress
// as a bar drawn from the phase and the percentage, a stop signal as the
// Abort button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/run_events.h"
#include "platform/signals.h"
#include "platform/types.h"

namespace ranvelt::cli {

// Columns a text takes in a terminal: two for wide East Asian characters,
// none for combining marks.
std::size_t DisplayWidth(const Text& text);

class ConsoleReporter final : public RunObserver {
 public:
  // Messages and progress go to `out`; progress only when showProgress.
  // `interrupted` (a stop signal's number, or 0) is polled at every
  // progress point.
  ConsoleReporter(std::FILE* out, bool showProgress, std::function<int()> interrupted = StopSignalReceived);

  // Quiet: a completed run says nothing; whatever else a run reports (a
  // failure, what a cancel could not take back) still prints.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // The run whose cancelRequested an interrupt sets.
  void SetCancelTarget(bool* cancelRequested) { cancelTarget_ = cancelRequested; }

  // "ranvelt-convert: text", CR LF line breaks made plain newlines. Ends a
  // progress line first.
  void PrintMessage(const Text& text);
  // Ends the progress line if one is showing.
  void FinishProgress();

  void Started(DicType) override {}
  void Progress(RunPhase phase, std::int64_t percent) override;
  void Failed(const RunFailure& failure) override;
  void Finished(const RunEnd& end) override;

 private:
  void Write(const Text& text);
  void DrawProgress(const Text& phase, std::int64_t percent);

  std::FILE* out_;
  bool showProgress_;
  std::function<int()> interrupted_;
  bool* cancelTarget_ = nullptr;
  bool quiet_ = false;
  // The progress line on screen, if any.
  bool lineOpen_ = false;
  Text drawnPhase_;
  std::int64_t drawnPercent_ = -1;
  std::size_t drawnWidth_ = 0;
};

}  // namespace ranvelt::cli
