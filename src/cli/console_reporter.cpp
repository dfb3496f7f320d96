#include "cli/console_reporter.h"

#include <algorithm>
#include <string>

#include "cli/command_line.h"
#include "cli/console.h"
#include "engine/messages.h"
#include "text/unicode_tables.h"

namespace ranvelt::cli {
namespace {

constexpr int kBarWidth = 24;

}  // namespace

std::size_t DisplayWidth(const Text& text) {
  std::size_t width = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    // A lone surrogate counts as itself, as a pair counts as its character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
    }
    width += static_cast<std::size_t>(ColumnsOf(c));
  }
  return width;
}

ConsoleReporter::ConsoleReporter(std::FILE* out, bool showProgress, std::function<int()> interrupted)
    : out_(out), showProgress_(showProgress), interrupted_(std::move(interrupted)) {}

void ConsoleReporter::Write(const Text& text) {
  const std::string bytes = ToUtf8(text);
  WriteText(out_, bytes);
  std::fflush(out_);
}

void ConsoleReporter::PrintMessage(const Text& text) {
  FinishProgress();
  Text plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    plain.push_back(text[i]);
  }
  Write(FromUtf8(kProgramName) + u": " + plain + u"\n");
}

void ConsoleReporter::FinishProgress() {
  if (!lineOpen_) return;
  Write(u"\n");
  lineOpen_ = false;
  drawnPhase_.clear();
  drawnPercent_ = -1;
  drawnWidth_ = 0;
}

// phase: its words without the blank before the number.
void ConsoleReporter::DrawProgress(const Text& phase, std::int64_t percent) {
  // Two phases of one wording (writing and finishing) are one line.
  if (lineOpen_ && percent == drawnPercent_ && phase == drawnPhase_) return;
  const auto filled = static_cast<std::size_t>(std::clamp<std::int64_t>(percent, 0, 100) * kBarWidth / 100);
  Text line = phase + u" [" + Text(filled, u'#') + Text(kBarWidth - filled, u' ') + u"] ";
  const std::string number = std::to_string(percent);
  line += Text(number.size() < 3 ? 3 - number.size() : 0, u' ') + Text(number.begin(), number.end()) + u"%";
  const std::size_t width = DisplayWidth(line);
  // A shorter line (the next phase) must not leave the end of the last one.
  if (width < drawnWidth_) line += Text(drawnWidth_ - width, u' ');
  Write(u"\r" + line);
  lineOpen_ = true;
  drawnPhase_ = phase;
  drawnPercent_ = percent;
  drawnWidth_ = std::max(width, drawnWidth_);
}

void ConsoleReporter::Progress(RunPhase phase, std::int64_t percent) {
  if (showProgress_) {
    Text words = PhaseText(phase);
    while (!words.empty() && words.back() == u' ') words.pop_back();
    DrawProgress(words, percent);
  }
  // The run can be stopped at every point but the last.
  if (phase != RunPhase::Finishing && cancelTarget_ != nullptr && interrupted_ && interrupted_() != 0)
    *cancelTarget_ = true;
}

void ConsoleReporter::Failed(const RunFailure& failure) { PrintMessage(FailureMessage(failure)); }

void ConsoleReporter::Finished(const RunEnd& end) {
  FinishProgress();
  if (quiet_ && end.outcome == RunOutcome::Completed) return;
  if (const Text message = EndMessage(end); !message.empty()) PrintMessage(message);
}

}  // namespace ranvelt::cli
