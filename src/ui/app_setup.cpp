#include "ui/app_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

namespace ranvelt {

bool InstallJapaneseQtTexts(QCoreApplication& app, QTranslator& translator) {
  const QString name = QStringLiteral("qtbase_ja");
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
    if (translator.load(name, folder)) return app.installTranslator(&translator);
  }
  return false;
}

std::unique_ptr<QTemporaryDir> ForgetUserSettings() {
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) return nullptr;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
  return folder;
}

}  // namespace ranvelt
