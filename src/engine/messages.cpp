#include "engine/messages.h"

#include <string>

#include "platform/file.h"
#include "text/format_count.h"

namespace ranvelt {
namespace {

Text Consequence(TargetState state) {
  switch (state) {
    case TargetState::Unchanged: return u"出力先のファイルは変更されていません。";
    case TargetState::PartlyWritten: return u"出力先には途中までのデータが書き込まれています。";
    case TargetState::PartlyRewritten:
      return Text(u"出力先のファイルは途中まで書き換えられている可能性があります。") + kOldBytesKeptText;
    case TargetState::PartlyReplaced: return u"出力先のファイルの一部だけが新しいものに置き換えられています。";
  }
  return {};
}

}  // namespace

Text PhaseText(RunPhase phase) {
  switch (phase) {
    case RunPhase::Indexing: return u"日本語データ部分を解析中 ・・・ ";
    case RunPhase::WritingJapaneseThai: return u"日-タイ辞書データに変換中 ・・・ ";
    case RunPhase::WritingThaiJapanese:
    case RunPhase::Finishing: return u"辞書データを変換中 ・・・ ";
    case RunPhase::FinishingWork: return u"辞書データを仕上げ中 ・・・ ";
  }
  return {};
}

Text EndMessage(const RunEnd& end) {
  if (end.outcome == RunOutcome::Completed) {
    return FormatCount(end.count) + (end.direction == DicType::JapaneseToThai
                                         ? u" 個の日本語-タイ語データを作成しました。"
                                         : u" 個のレコードを変換しました。");
  }
  if (end.outcome == RunOutcome::Cancelled && end.partWrittenThrough)
    return u"出力先はファイルではないため、中止までに書き出したデータは取り消せません。\r\n" + end.target;
  return {};
}

Text FailureMessage(const RunFailure& f) {
  Text text;
  switch (f.step) {
    case FailedStep::Open: text = u"出力ファイルを書き込み用に開けませんでした。"; break;
    case FailedStep::Write: text = u"出力ファイルに書き込めませんでした。"; break;
    case FailedStep::Finish: text = u"出力ファイルの書き込みを完了できませんでした。"; break;
    case FailedStep::Replace: text = u"出力ファイルを置き換えられませんでした。"; break;
    case FailedStep::RemoveAfterCancel: text = u"中止した変換の一時ファイルを削除できませんでした。"; break;
    case FailedStep::OutOfMemory: text = u"メモリが足りないため、変換を続けられませんでした。"; break;
    case FailedStep::Build: text = u"出力データを作成できませんでした。"; break;
  }
  text += u"\r\n";
  if (f.step != FailedStep::OutOfMemory) {
    // The file left behind is the one to name after a failed removal.
    text += f.step == FailedStep::RemoveAfterCancel ? PathText(f.path) : f.target;
    text += u"\r\n理由: ";
    text += f.reason;
    text += u"\r\n";
  }
  text += Consequence(f.targetState);
  if (f.leftBehind) text += u"\r\n一時ファイルを削除できませんでした: " + PathText(*f.leftBehind);
  return text;
}

}  // namespace ranvelt
