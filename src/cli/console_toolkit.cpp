/*
 * Shows a conversion on the console through window-like calls: captions, messages and event
 * pumping. A caption ending in a percentage becomes a bar redrawn on one line, and any other
 * caption ends that line. The drawn fields describe the line on screen, so messages close it
 * through FinishProgress before they print. PumpEvents turns a pending interrupt into a cancel
 * request.
 */
#include "cli/console_toolkit.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <string>

#include "cli/command_line.h"

namespace ranvelt::cli {
namespace {

constexpr int kBarWidth = 24;

}  // namespace

// Splits the caption from its end: "ABC 45%" gives the phase "ABC" and 45. Without a final "%" or
// digits before it, the caption is no progress.
std::optional<ProgressCaption> ParseProgressCaption(const Text& caption) {
  if (caption.empty() || caption.back() != u'%') return std::nullopt;
  std::size_t digitsStart = caption.size() - 1;
  while (digitsStart > 0 && caption[digitsStart - 1] >= u'0' && caption[digitsStart - 1] <= u'9') --digitsStart;
  const std::size_t digitCount = caption.size() - 1 - digitsStart;
  // Nine digits at most, since 999999999 still fits a 32-bit int and ten digits may not.
  if (digitCount == 0 || digitCount > 9) return std::nullopt;
  ProgressCaption p;
  for (std::size_t i = digitsStart; i + 1 < caption.size(); ++i) p.percent = p.percent * 10 + (caption[i] - u'0');
  p.phase = caption.substr(0, digitsStart);
  while (!p.phase.empty() && p.phase.back() == u' ') p.phase.pop_back();
  return p;
}

std::size_t DisplayWidth(const Text& text) {
  std::size_t width = 0;
  const auto* s = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Advances i by one or two units, so a surrogate pair is measured as one character.
    U16_NEXT(s, i, length, c);
    const auto category = u_charType(c);
    // Marks drawn over the previous character, such as Thai vowel signs above a consonant, and
    // control characters take no column.
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_CONTROL_CHAR) continue;
    const auto eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    width += (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) ? 2 : 1;
  }
  return width;
}

ConsoleToolkit::ConsoleToolkit(std::FILE* out, bool showProgress, std::function<int()> interrupted)
    : out_(out), showProgress_(showProgress), interrupted_(std::move(interrupted)) {}

void ConsoleToolkit::Write(const Text& text) {
  const std::string bytes = ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  // The progress line has no newline, so without the flush it could stay in the buffer.
  std::fflush(out_);
}

void ConsoleToolkit::PrintMessage(const Text& text) {
  FinishProgress();
  Text plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only in front of LF; a lone CR is kept.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    plain.push_back(text[i]);
  }
  Write(FromUtf8(kProgramName) + u": " + plain + u"\n");
}

void ConsoleToolkit::FinishProgress() {
  if (!lineOpen_) return;
  Write(u"\n");
  lineOpen_ = false;
  drawnPhase_.clear();
  drawnPercent_ = -1;
  drawnWidth_ = 0;
}

void ConsoleToolkit::DrawProgress(const ProgressCaption& progress) {
  // An unchanged caption writes nothing.
  if (lineOpen_ && progress.percent == drawnPercent_ && progress.phase == drawnPhase_) return;
  // Rounds down: 45 fills 10 of 24 cells, 99 fills 23, and only 100 or more fills all. The clamp
  // keeps both counts from going negative, while the number is printed unclamped.
  const int filled = std::clamp(progress.percent, 0, 100) * kBarWidth / 100;
  Text line = progress.phase + u" [" + Text(static_cast<std::size_t>(filled), u'#') +
              Text(static_cast<std::size_t>(kBarWidth - filled), u' ') + u"] ";
  const std::string number = std::to_string(progress.percent);
  line += Text(number.size() < 3 ? 3 - number.size() : 0, u' ') + Text(number.begin(), number.end()) + u"%";
  const std::size_t width = DisplayWidth(line);
  // A shorter line (the next phase) must not leave the end of the last one.
  if (width < drawnWidth_) line += Text(drawnWidth_ - width, u' ');
  // The carriage return goes back to the first column, so the new text overwrites the old.
  Write(u"\r" + line);
  lineOpen_ = true;
  drawnPhase_ = progress.phase;
  drawnPercent_ = progress.percent;
  // Keeps the widest line so far, as the padding made this one just as wide; FinishProgress resets
  // it.
  drawnWidth_ = std::max(width, drawnWidth_);
}

void ConsoleToolkit::SetWindowCaption(const Text& caption) {
  const auto progress = ParseProgressCaption(caption);
  if (!progress) {
    FinishProgress();  // the title is back: the run is over
    return;
  }
  if (showProgress_) DrawProgress(*progress);
}

// Only information is held back, so another message can appear before one that arrived earlier.
void ConsoleToolkit::ShowMessage(const Text& text, MessageIcon icon, const Text&) {
  if (holdInformation_ && icon == MessageIcon::Information) {
    held_.push_back(text);
    return;
  }
  PrintMessage(text);
}

void ConsoleToolkit::PrintHeldMessages() {
  // Prints in order of arrival; clearing afterwards keeps a second call from repeating them.
  for (const Text& text : held_) PrintMessage(text);
  held_.clear();
}

void ConsoleToolkit::PumpEvents() {
  // Only ever sets the flag. An empty std::function would throw when called, hence the test before
  // the call.
  if (cancelTarget_ != nullptr && interrupted_ && interrupted_() != 0) *cancelTarget_ = true;
}

}  // namespace ranvelt::cli
