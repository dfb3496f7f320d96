// What the program sets up around its window before it opens it: the
// language of every text (its own, the core's and Qt's), the command line,
// and user settings that do not outlive the program.
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/catalogue.h"
#include "platform/types.h"

class QTemporaryDir;

namespace ranvelt {

// Puts every text in `language`: the core's (SetUiLanguage), the window's
// from the translations built into the program, and Qt's own buttons and
// dialogs ("キャンセル", "Cancel", "ยกเลิก") from Qt's translations, else
// from "translations" beside the program; Qt has no Thai ones, so the Thai
// translation carries the few texts of Qt's that the window shows. Sets the
// default locale to match (dates and numbers in Qt's dialogs). A language
// set before is taken back first. False when Qt's texts were not found
// where Qt has them (the window is translated all the same).
bool InstallLanguage(Language language);

// Qt's file dialog writes dates in the system's locale, not in the default
// one: before the application is made, the dates' locale (LC_TIME) follows
// the UI language, unless LC_ALL fixes every category. Where the system
// keeps its locale elsewhere (Windows), nothing changes.
void UseDatesOfLanguage(Language language);

// The command line of the window, after Qt has taken its own options
// (-platform, -style, ...).
struct WindowCommandLine {
  enum class Action { Open, Help, Version, Screenshot } action = Action::Open;
  std::optional<Language> language;  // --lang
  QString database;                  // the file to open with, as a drop opens it
  QString screenshot;                // --screenshot FILE [DATABASE]
  Text error;                        // not empty: a usage error, in the UI language
};
WindowCommandLine ParseWindowArguments(const QStringList& arguments);
Text WindowHelpText();
Text WindowUsageText();
Text WindowVersionText();

// The program remembers nothing between runs, but Qt's file dialog keeps its
// folder history in the user's settings. Those go to a folder that lives as
// long as the returned object (null when no such folder could be made).
// Settings in the Windows registry are not redirected by this; the dialog
// is always given its folder, so what it stored there is never used.
std::unique_ptr<QTemporaryDir> ForgetUserSettings();

}  // namespace ranvelt
