// The desktop window. One option besides Qt's own: --screenshot FILE saves
// a picture of the window as it opens and quits (for the documentation).
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include "ui/main_window.h"

namespace {

// Qt's own buttons and dialogs speak Japanese ("キャンセル", "保存").
void InstallJapaneseQtTexts(QApplication& app, QTranslator& translator) {
  const QString name = QStringLiteral("qtbase_ja");
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
    if (translator.load(name, folder)) {
      app.installTranslator(&translator);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Ranvelt"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.ranvelt.Ranvelt"));
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator translator;
  InstallJapaneseQtTexts(app, translator);
  // The program remembers nothing between runs; Qt's file dialog would keep
  // its folder history in the user's settings. Those go to a folder that
  // lives as long as the program. (Settings in the Windows registry are not
  // redirected by this.)
  QTemporaryDir forgetfulSettings;
  if (forgetfulSettings.isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, forgetfulSettings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, forgetfulSettings.path());
  }

  ranvelt::frmMain window;
  const QStringList args = QCoreApplication::arguments();
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  if (shot >= 0) {
    if (shot + 1 >= args.size()) return 2;
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(args.at(shot + 1), "PNG") ? 0 : 1;
  }
  window.show();
  return app.exec();
}
