#include "engine/messages.h"

#include <string>

#include "platform/catalogue.h"
#include "platform/file.h"
#include "text/format_count.h"

namespace ranvelt {
namespace {

Text Consequence(TargetState state) {
  switch (state) {
    case TargetState::Unchanged: return Tr("RunMessages", "出力先のファイルは変更されていません。");
    case TargetState::PartlyWritten: return Tr("RunMessages", "出力先には途中までのデータが書き込まれています。");
    case TargetState::PartlyRewritten:
      // Where the old bytes are kept (FileSystem::BeginOutput).
      return Tr("RunMessages", "出力先のファイルは途中まで書き換えられている可能性があります。") + u"\r\n" +
             Tr("RunMessages",
                "元の内容は、同じフォルダー（そこに作れないときは一時フォルダー）の「.ファイル名.ranvelt-….old」に残してあります。");
    case TargetState::PartlyReplaced: return Tr("RunMessages", "出力先のファイルの一部だけが新しいものに置き換えられています。");
  }
  return {};
}

Text TargetText(const Text& target) {
  return target == kStandardOutputName ? Tr("RunMessages", "標準出力") : target;
}

// The numerus form of a text for n, with n in place of "%n".
Text Counted(Text text, std::int64_t n) {
  const Text count = CountInMessage(n);
  for (std::size_t at = text.find(u"%n"); at != Text::npos; at = text.find(u"%n", at + count.size()))
    text.replace(at, 2, count);
  return text;
}

}  // namespace

Text CountInMessage(std::int64_t count) {
  if (UiLanguage() != Language::Japanese && count == 0) return u"0";
  return FormatCount(count);
}

Text PhaseText(RunPhase phase) {
  switch (phase) {
    case RunPhase::Indexing: return Tr("RunMessages", "日本語データ部分を解析中 ・・・ ");
    case RunPhase::WritingJapaneseThai: return Tr("RunMessages", "日-タイ辞書データに変換中 ・・・ ");
    case RunPhase::WritingThaiJapanese:
    case RunPhase::Finishing: return Tr("RunMessages", "辞書データを変換中 ・・・ ");
    case RunPhase::FinishingWork: return Tr("RunMessages", "辞書データを仕上げ中 ・・・ ");
  }
  return {};
}

Text EndMessage(const RunEnd& end) {
  if (end.outcome == RunOutcome::Completed) {
    const bool japaneseThai = end.direction == DicType::JapaneseToThai;
    const std::int64_t n = end.count;
    Text text = japaneseThai ? Counted(Tr("RunMessages", "%n 個の日本語-タイ語データを作成しました。", nullptr, n), n)
                             : Counted(Tr("RunMessages", "%n 個のレコードを変換しました。", nullptr, n), n);
    if (!end.skippedDeleted) return text;
    // Every record may have been left out, which "#,###" shows as no digits.
    if (n == 0)
      text = japaneseThai ? Tr("RunMessages", "日本語-タイ語データはありません。")
                          : Tr("RunMessages", "変換したレコードはありません。");
    if (japaneseThai && n != 0)
      text += u"\r\n" + Counted(Tr("RunMessages", "変換したレコードは %n 個です。", nullptr, end.records), end.records);
    const std::int64_t skipped = *end.skippedDeleted;
    text += u"\r\n";
    text += skipped == 0 ? Tr("RunMessages", "削除済みのレコードはありませんでした。")
                         : Counted(Tr("RunMessages", "削除済みの %n 個のレコードは除きました。", nullptr, skipped), skipped);
    return text;
  }
  if (end.outcome == RunOutcome::Cancelled && end.partWrittenThrough)
    return Tr("RunMessages", "出力先はファイルではないため、中止までに書き出したデータは取り消せません。") + u"\r\n" +
           TargetText(end.target);
  return {};
}

Text FailureMessage(const RunFailure& f) {
  Text text;
  switch (f.step) {
    case FailedStep::Open: text = Tr("RunMessages", "出力ファイルを書き込み用に開けませんでした。"); break;
    case FailedStep::Write: text = Tr("RunMessages", "出力ファイルに書き込めませんでした。"); break;
    case FailedStep::Finish: text = Tr("RunMessages", "出力ファイルの書き込みを完了できませんでした。"); break;
    case FailedStep::Replace: text = Tr("RunMessages", "出力ファイルを置き換えられませんでした。"); break;
    case FailedStep::RemoveAfterCancel: text = Tr("RunMessages", "中止した変換の一時ファイルを削除できませんでした。"); break;
    case FailedStep::OutOfMemory: text = Tr("RunMessages", "メモリが足りないため、変換を続けられませんでした。"); break;
    case FailedStep::Build: text = Tr("RunMessages", "出力データを作成できませんでした。"); break;
    // As a load that fails before the run says it.
    case FailedStep::Read: text = f.reason; break;
  }
  text += u"\r\n";
  if (f.step != FailedStep::OutOfMemory && f.step != FailedStep::Read) {
    // The file left behind is the one to name after a failed removal.
    text += f.step == FailedStep::RemoveAfterCancel ? PathText(f.path) : TargetText(f.target);
    text += u"\r\n";
    // As the database reader gives its reasons.
    text += Arg(Tr("RunMessages", "（理由：%1）"), 1, f.reason);
    text += u"\r\n";
  }
  text += Consequence(f.targetState);
  if (f.leftBehind) text += u"\r\n" + Arg(Tr("RunMessages", "一時ファイルを削除できませんでした: %1"), 1, PathText(*f.leftBehind));
  return text;
}

Text SameNameMessage() { return Tr("RunMessages", "変換後のファイル名は変換前のファイル名と違うものを指定してください"); }

Text JapaneseThaiCautionTitle() { return Tr("RunMessages", "注意"); }

Text JapaneseThaiCautionText() {
  return Tr("RunMessages", "日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、\r\n"
           "必ずしも正確な辞書とはならないことにご注意ください。");
}

}  // namespace ranvelt
