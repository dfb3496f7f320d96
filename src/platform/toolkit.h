// What the core needs of the window toolkit. The Qt window, the console of
// the command-line converter and the tests' recorder implement it; the core
// reaches the screen through nothing else.
#pragma once

#include "platform/types.h"

namespace ranvelt {

enum class MessageIcon { Error, Information };
enum class MousePointer { Default, Wait };
enum class StepFrame { Step1 = 0, Step2 = 1, Step3 = 2 };

class ToolkitServices {
 public:
  virtual ~ToolkitServices() = default;

  // Title-bar text; shown at once, also in the middle of a run.
  virtual void SetWindowCaption(const Text& caption) = 0;

  // Modal box with one OK button; returns when the user has closed it.
  // The text may hold a CR LF line break.
  virtual void ShowMessage(const Text& text, MessageIcon icon, const Text& title) = 0;

  // Processes all pending window events once. The Abort click and a close
  // request reach a run only through here.
  virtual void PumpEvents() = 0;

  // Wait pointer over the window (run) or the whole application (load).
  virtual void SetWindowPointer(MousePointer pointer) = 0;
  virtual void SetApplicationPointer(MousePointer pointer) = 0;

  virtual void SetWindowEnabled(bool enabled) = 0;
  virtual void SetFrameEnabled(StepFrame frame, bool enabled) = 0;

  // Caption of cmdStart: "変換開始" idle, "変換中止" while a run is in progress.
  virtual void SetStartCaption(const Text& caption) = 0;

  // Caption of lblInFileInfo.
  virtual void SetInfoCaption(const Text& caption) = 0;

  // Empties txtFileName(0). In the window this runs that box's Change rule
  // at once, nested inside the caller, before the call returns.
  virtual void ClearInputPath() = 0;
};

}  // namespace ranvelt
