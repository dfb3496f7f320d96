// The desktop window. One option besides Qt's own, for the documentation:
// --screenshot FILE [DATABASE] saves a picture of the window as it opens,
// with DATABASE chosen as the input when given, and quits.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

#include "platform/heap.h"
#include "platform/signals.h"
#include "ui/app_setup.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  // A signal ends the window at once, but never leaves a temporary file.
  ranvelt::InstallCleanupSignalHandlers();
  ranvelt::GrowHeapsInLargeSteps();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Ranvelt"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.ranvelt.Ranvelt"));
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator translator;
  ranvelt::InstallJapaneseQtTexts(app, translator);
  const std::unique_ptr<QTemporaryDir> forgottenSettings = ranvelt::ForgetUserSettings();

  ranvelt::frmMain window;
  const QStringList args = QCoreApplication::arguments();
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  if (shot >= 0) {
    if (shot + 1 >= args.size()) return 2;
    if (shot + 2 < args.size()) window.txtFileName[0]->setText(args.at(shot + 2));
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(args.at(shot + 1), "PNG") ? 0 : 1;
  }
  window.show();
  return app.exec();
}
