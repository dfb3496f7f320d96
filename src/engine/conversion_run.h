// One conversion from the loaded database to the output file: phases,
// progress, cancellation, the byte order mark, the entry loop of the
// direction, and the output file from opening to its final length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "engine/japanese_index.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "platform/toolkit.h"
#include "platform/types.h"

namespace ranvelt {

inline constexpr char16_t kStartCaptionIdle[] = u"変換開始";
inline constexpr char16_t kStartCaptionRunning[] = u"変換中止";
inline constexpr char16_t kApplicationTitle[] = u"Ranvelt";

inline constexpr char16_t kIndexingPrefix[] = u"日本語データ部分を解析中 ・・・ ";
inline constexpr char16_t kThaiJapanesePrefix[] = u"辞書データを変換中 ・・・ ";
inline constexpr char16_t kJapaneseThaiPrefix[] = u"日-タイ辞書データに変換中 ・・・ ";
inline constexpr char16_t kCompletionCaption[] = u"辞書データを変換中 ・・・ 100%";
inline constexpr char16_t kThaiJapaneseDone[] = u" 個のレコードを変換しました。";
inline constexpr char16_t kJapaneseThaiDone[] = u" 個の日本語-タイ語データを作成しました。";
inline constexpr char16_t kConversionErrorTitle[] = u"変換エラー";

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
  // Needs at least one record and a non-empty input path, and refuses a call
  // made while a run is in progress. The output reaches its path only once
  // complete (FileSystem::BeginOutput), so a cancel or a failure leaves the
  // file that lay there as it was; a device or pipe is written straight
  // through instead.
  Outcome RunConversion(const DictionaryDatabase& db, const ConversionOptions& options,
                        const std::filesystem::path& inputPath, const std::filesystem::path& outputPath);
  // The same into the standard output of the process.
  Outcome RunConversionToStandardOutput(const DictionaryDatabase& db, const ConversionOptions& options,
                                        const std::filesystem::path& inputPath);

  // The Abort click and a close request during a run set this; the run
  // reads it at its next progress point.
  bool cancelRequested = false;

  // One progress point: caption prefix + percentage + "%", pump the
  // events once, return whether to stop.
  bool ShowProgress(TextView prefix, std::int32_t itemIndex);

  // (itemIndex × 100) \ lastIndex in 64 bits; 0 when lastIndex is 0 (a
  // phase of one item).
  static std::int64_t ProgressPercent(std::int32_t itemIndex, std::int32_t lastIndex);

  const JapaneseIndex& index() const { return index_; }
  const OutputWriter& writer() const { return writer_; }
  std::int32_t lastIndex() const { return lastIndex_; }

 private:
  Outcome Run(const DictionaryDatabase& db, const ConversionOptions& options, const std::filesystem::path& inputPath,
              const Text& outputName, const std::function<std::unique_ptr<PendingOutput>()>& beginOutput);
  // The entry loop of the direction; false when a progress point said stop.
  bool WriteEntries(const DictionaryDatabase& db, const ConversionOptions& options);

  ToolkitServices& ui_;
  FileSystem& fs_;
  OutputWriter writer_;
  JapaneseIndex index_;
  std::int32_t lastIndex_ = 0;
  bool running_ = false;
};

}  // namespace ranvelt
