// What the program sets up around its window before it opens it: Qt's own
// texts in Japanese, and user settings that do not outlive the program.
#pragma once

#include <memory>

class QCoreApplication;
class QTemporaryDir;
class QTranslator;

namespace ranvelt {

// Qt's own buttons and dialogs speak Japanese ("キャンセル", "保存"): loads
// qtbase_ja from Qt's translations, else from "translations" beside the
// program, into `translator` and installs it. False when neither holds it.
bool InstallJapaneseQtTexts(QCoreApplication& app, QTranslator& translator);

// The program remembers nothing between runs, but Qt's file dialog keeps its
// folder history in the user's settings. Those go to a folder that lives as
// long as the returned object (null when no such folder could be made).
// Settings in the Windows registry are not redirected by this; the dialog
// is always given its folder, so what it stored there is never used.
std::unique_ptr<QTemporaryDir> ForgetUserSettings();

}  // namespace ranvelt
