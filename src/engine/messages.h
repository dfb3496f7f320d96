// The texts of the core's messages: what the faces show of a run's events,
// and the few texts both faces and the outputs share. Each is in the UI
// language (platform/catalogue.h).
#pragma once

#include "engine/run_events.h"
#include "platform/types.h"

namespace ranvelt {

// What each phase is called while it runs, ending in a blank before the
// percentage: "辞書データを変換中 ・・・ ".
Text PhaseText(RunPhase phase);

// The text a face shows when a run ends: the count of a completed run, or
// what a cancel could not take back; empty when there is nothing to say.
Text EndMessage(const RunEnd& end);

// The failure as one message: what failed, the file, why, what became of
// the output path.
Text FailureMessage(const RunFailure& failure);

// A count as messages show it: grouped by thousands; in Japanese, as the
// window's counts, zero shows no digits.
Text CountInMessage(std::int64_t count);

// What both faces say to an output path that names the input file; the run
// would write over the database.
Text SameNameMessage();

// How messages name the standard output as a run's target; the run gives
// kStandardOutputName, which the messages put in the UI language.
inline constexpr char16_t kStandardOutputName[] = u"標準出力";

// Shown when a Japanese-to-Thai dictionary is chosen. The StarDict output
// carries the Japanese text whatever the UI language.
inline constexpr char16_t kJapaneseThaiCautionText[] =
    u"日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、\r\n"
    u"必ずしも正確な辞書とはならないことにご注意ください。";
Text JapaneseThaiCautionTitle();
Text JapaneseThaiCautionText();

}  // namespace ranvelt
