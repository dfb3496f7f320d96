// A ToolkitServices that records every call, for tests of the core.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace ranvelt::testing {

struct RecordedMessage {
  Text text;
  MessageIcon icon;
  Text title;
};

class RecordingToolkit : public ToolkitServices {
 public:
  void SetWindowCaption(const Text& caption) override {
    windowCaption = caption;
    captions.push_back(caption);
  }
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title) override {
    messages.push_back({text, icon, title});
    log.push_back("message");
  }
  void PumpEvents() override {
    ++pumps;
    if (onPump) onPump();
  }
  void SetWindowPointer(MousePointer p) override {
    windowPointer = p;
    log.push_back(p == MousePointer::Wait ? "window-wait" : "window-default");
  }
  void SetApplicationPointer(MousePointer p) override {
    applicationPointer = p;
    log.push_back(p == MousePointer::Wait ? "app-wait" : "app-default");
  }
  void SetWindowEnabled(bool enabled) override {
    windowEnabled = enabled;
    log.push_back(enabled ? "window-enabled" : "window-disabled");
  }
  void SetFrameEnabled(StepFrame frame, bool enabled) override {
    framesEnabled[static_cast<int>(frame)] = enabled;
    log.push_back(std::string(enabled ? "enable-" : "disable-") + std::to_string(static_cast<int>(frame) + 1));
  }
  void SetStartCaption(const Text& caption) override { startCaption = caption; }
  void SetInfoCaption(const Text& caption) override {
    infoCaption = caption;
    infoCaptions.push_back(caption);
  }
  void ClearInputPath() override {
    inputPath.clear();
    ++inputCleared;
    log.push_back("clear-input");
    // The window's Change rule for an emptied input box.
    SetInfoCaption(u"ファイル情報：");
  }

  Text windowCaption;
  std::vector<Text> captions;
  std::vector<RecordedMessage> messages;
  int pumps = 0;
  std::function<void()> onPump;
  MousePointer windowPointer = MousePointer::Default;
  MousePointer applicationPointer = MousePointer::Default;
  bool windowEnabled = true;
  bool framesEnabled[3] = {true, true, true};
  Text startCaption = u"変換開始";
  Text infoCaption = u"ファイル情報：";
  std::vector<Text> infoCaptions;
  Text inputPath;
  int inputCleared = 0;
  std::vector<std::string> log;
};

}  // namespace ranvelt::testing
