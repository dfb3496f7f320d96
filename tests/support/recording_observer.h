// A RunObserver that records every event, for tests of the core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/messages.h"

namespace ranvelt::testing {

struct RecordedProgress {
  RunPhase phase;
  std::int64_t percent;
  bool operator==(const RecordedProgress&) const = default;
};

class RecordingObserver : public RunObserver {
 public:
  void Started(DicType direction) override {
    log.push_back("started");
    directions.push_back(direction);
  }
  void Progress(RunPhase phase, std::int64_t percent) override {
    log.push_back("progress");
    progress.push_back({phase, percent});
    if (phase == RunPhase::Finishing) return;
    // Where a face lets the user stop the run.
    ++points;
    if (onPoint) onPoint();
  }
  void Failed(const RunFailure& failure) override {
    log.push_back("failed");
    failures.push_back(failure);
  }
  void Finished(const RunEnd& end) override {
    log.push_back("finished");
    ends.push_back(end);
  }

  // What a face shows at the end of the last run.
  Text EndText() const { return ends.empty() ? Text() : EndMessage(ends.back()); }

  std::vector<std::string> log;
  std::vector<DicType> directions;
  std::vector<RecordedProgress> progress;
  std::vector<RunFailure> failures;
  std::vector<RunEnd> ends;
  int points = 0;
  std::function<void()> onPoint;
};

}  // namespace ranvelt::testing
