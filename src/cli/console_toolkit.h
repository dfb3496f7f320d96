// The toolkit services on a console: messages as lines on standard error,
// the window caption of a run as a progress bar, Ctrl-C as the Abort button.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/signals.h"
#include "platform/toolkit.h"
#include "platform/types.h"

namespace ranvelt::cli {

// A run's caption "prefix + percentage + %" taken apart; nothing for any
// other caption (the application title).
struct ProgressCaption {
  Text phase;  // the prefix without its trailing blank
  int percent = 0;
};
std::optional<ProgressCaption> ParseProgressCaption(const Text& caption);

// Columns a text takes in a terminal: two for wide East Asian characters,
// none for combining marks.
std::size_t DisplayWidth(const Text& text);

class ConsoleToolkit final : public ToolkitServices {
 public:
  // Messages and progress go to `out`; progress only when showProgress.
  // `interrupted` (a stop signal's number, or 0) is polled at every
  // progress point.
  ConsoleToolkit(std::FILE* out, bool showProgress, std::function<int()> interrupted = StopSignalReceived);

  // The run whose cancelRequested an interrupt sets.
  void SetCancelTarget(bool* cancelRequested) { cancelTarget_ = cancelRequested; }

  // "ranvelt-convert: text", CR LF line breaks made plain newlines. Ends a
  // progress line first.
  void PrintMessage(const Text& text);
  // Ends the progress line if one is showing.
  void FinishProgress();

  // For a quiet run: information messages (the count at the end) are kept
  // back instead of printed; errors still print at once. A run that did not
  // succeed after all prints what it kept with PrintHeldMessages.
  void HoldInformationMessages() { holdInformation_ = true; }
  void PrintHeldMessages();

  const Text& infoCaption() const { return infoCaption_; }

  void SetWindowCaption(const Text& caption) override;
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title) override;
  void PumpEvents() override;
  void SetWindowPointer(MousePointer) override {}
  void SetApplicationPointer(MousePointer) override {}
  void SetWindowEnabled(bool) override {}
  void SetFrameEnabled(StepFrame, bool) override {}
  void SetStartCaption(const Text&) override {}
  void SetInfoCaption(const Text& caption) override { infoCaption_ = caption; }
  void ClearInputPath() override {}

 private:
  void Write(const Text& text);
  void DrawProgress(const ProgressCaption& progress);

  std::FILE* out_;
  bool showProgress_;
  std::function<int()> interrupted_;
  bool* cancelTarget_ = nullptr;
  Text infoCaption_;
  bool holdInformation_ = false;
  std::vector<Text> held_;
  // The progress line on screen, if any.
  bool lineOpen_ = false;
  Text drawnPhase_;
  int drawnPercent_ = -1;
  std::size_t drawnWidth_ = 0;
};

}  // namespace ranvelt::cli
