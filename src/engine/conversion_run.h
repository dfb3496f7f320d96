// One conversion from the loaded database to the output file: phases,
// progress, cancellation, the byte order mark, the entry loop of the
// direction, and the output file from opening to its final length.
#pragma once

#include <cstdint>

#include "database/dbf.h"
#include "engine/japanese_index.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "platform/toolkit.h"
#include "platform/types.h"

namespace ranvelt {

inline constexpr char16_t kStartCaptionIdle[] = u"変換開始";
inline constexpr char16_t kStartCaptionRunning[] = u"変換中止";
inline constexpr char16_t kApplicationTitle[] = u"Ranvelt";

class ConversionRun {
 public:
  enum class Outcome {
    NotStarted,  // preconditions not met: nothing changed, no message
    Completed,
    Cancelled,
    Failed,      // a file-system failure, reported with an error message
  };

  explicit ConversionRun(ToolkitServices& ui, FileSystem& fs = DefaultFileSystem());

  // Runs synchronously; yields to the toolkit only at progress points.
  Outcome RunConversion(const DictionaryDatabase& db, const ConversionOptions& options, const Text& inputPath,
                        const Text& outputPath);

  // The Abort click and a close request during a run set this; the run
  // reads it at its next progress point.
  bool cancelRequested = false;

  // One progress point: caption prefix + percentage + "%", pump the
  // events once, return whether to stop.
  bool ShowProgress(TextView prefix, std::int32_t itemIndex);

  const JapaneseIndex& index() const { return index_; }
  const OutputWriter& writer() const { return writer_; }
  std::int32_t lastIndex() const { return lastIndex_; }

 private:
  ToolkitServices& ui_;
  FileSystem& fs_;
  OutputWriter writer_;
  JapaneseIndex index_;
  std::int32_t lastIndex_ = 0;
};

}  // namespace ranvelt
