// The desktop window.
//   ranvelt [--lang ja|en|th] [DATABASE]   opens the window, with DATABASE
//                                          loaded as a drop loads it
//   ranvelt --help | --version
// One option besides, for the documentation: --screenshot FILE [DATABASE]
// saves a picture of the window as it opens, with DATABASE chosen as the
// input when given, and quits.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "platform/heap.h"
#include "platform/signals.h"
#include "ui/app_setup.h"
#include "ui/main_window.h"

namespace {

void Print(std::FILE* stream, const ranvelt::Text& text) {
  const std::string bytes = ranvelt::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// The options that need no display, read before Qt opens one: help and
// version, in the language asked for.
QStringList EarlyArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  using ranvelt::WindowCommandLine;
  // A signal ends the window at once, but never leaves a temporary file.
  ranvelt::InstallCleanupSignalHandlers();
  ranvelt::GrowHeapsInLargeSteps();
  {
    QStringList early;
    const QStringList all = EarlyArguments(argc, argv);
    // Only ours: Qt's own options and their values are not known here.
    for (qsizetype i = 0; i < all.size(); ++i) {
      const QString& arg = all[i];
      if (i == 0 || arg == QStringLiteral("-h") || arg == QStringLiteral("--help") ||
          arg == QStringLiteral("--version") || arg.startsWith(QStringLiteral("--lang="))) {
        early << arg;
      } else if (arg == QStringLiteral("--lang")) {
        early << arg;
        if (i + 1 < all.size()) early << all[++i];
      } else if (arg == QStringLiteral("--")) {
        break;
      }
    }
    const WindowCommandLine line = ranvelt::ParseWindowArguments(early);
    ranvelt::SetUiLanguage(line.language.value_or(ranvelt::LanguageFromEnvironment()));
    if (line.action == WindowCommandLine::Action::Help) {
      Print(stdout, ranvelt::WindowHelpText());
      return 0;
    }
    if (line.action == WindowCommandLine::Action::Version) {
      Print(stdout, ranvelt::WindowVersionText());
      return 0;
    }
  }
  ranvelt::UseDatesOfLanguage(ranvelt::UiLanguage());
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Ranvelt"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.ranvelt.Ranvelt"));
  // Qt has taken its own options out of argv by now.
  const WindowCommandLine line = ranvelt::ParseWindowArguments(EarlyArguments(argc, argv));
  if (!line.error.empty()) {
    Print(stderr, u"ranvelt: " + line.error + u"\n" + ranvelt::WindowUsageText());
    return 2;
  }
  ranvelt::InstallLanguage(ranvelt::UiLanguage());
  const std::unique_ptr<QTemporaryDir> forgottenSettings = ranvelt::ForgetUserSettings();

  ranvelt::frmMain window;
  if (line.action == WindowCommandLine::Action::Screenshot) {
    if (!line.database.isEmpty()) window.txtFileName[0]->setText(line.database);
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(line.screenshot, "PNG") ? 0 : 1;
  }
  window.show();
  if (!line.database.isEmpty()) {
    // Once the window shows, so that a message about the file has it behind.
    QTimer::singleShot(0, &window, [&window, path = line.database] { window.OpenDatabase(path); });
  }
  return app.exec();
}
