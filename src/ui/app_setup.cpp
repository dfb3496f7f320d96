#include "ui/app_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

struct Translators {
  QTranslator ours;
  QTranslator qt;
};

std::unique_ptr<Translators>& Installed() {
  static std::unique_ptr<Translators> installed;
  return installed;
}

QLocale LocaleOf(Language language) {
  switch (language) {
    case Language::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    case Language::Thai: return QLocale(QLocale::Thai, QLocale::Thailand);
    case Language::Japanese: break;
  }
  return QLocale(QLocale::Japanese, QLocale::Japan);
}

Text FromQ(const QString& text) { return text.toStdU16String(); }

}  // namespace

bool InstallLanguage(Language language) {
  SetUiLanguage(language);
  QLocale::setDefault(LocaleOf(language));
  std::unique_ptr<Translators>& installed = Installed();
  if (installed) {
    QCoreApplication::removeTranslator(&installed->ours);
    QCoreApplication::removeTranslator(&installed->qt);
  }
  installed = std::make_unique<Translators>();
  const QString code = QString::fromLatin1(LanguageCode(language));
  if (language != Language::Japanese && installed->ours.load(QStringLiteral(":/translations/ranvelt_") + code))
    QCoreApplication::installTranslator(&installed->ours);
  // English is Qt's own language; its file holds only the plural forms.
  const QString name = QStringLiteral("qtbase_") + code;
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
    if (installed->qt.load(name, folder)) return QCoreApplication::installTranslator(&installed->qt);
  }
  if (language == Language::Thai && installed->qt.load(QStringLiteral(":/translations/qtbase_th")))
    return QCoreApplication::installTranslator(&installed->qt);
  return language == Language::English;
}

void UseDatesOfLanguage(Language language) {
#ifndef Q_OS_WIN
  if (!qEnvironmentVariableIsEmpty("LC_ALL")) return;
  const QByteArray current = qEnvironmentVariableIsEmpty("LC_TIME") ? qgetenv("LANG") : qgetenv("LC_TIME");
  if (current.startsWith(LanguageCode(language))) return;
  qputenv("LC_TIME", QByteArray(LocaleOf(language).name().toLatin1()) + ".UTF-8");
#else
  (void)language;
#endif
}

WindowCommandLine ParseWindowArguments(const QStringList& arguments) {
  WindowCommandLine line;
  QStringList operands;
  bool optionsEnded = false;
  const auto fail = [&](const Text& error) {
    line.error = error;
    return line;
  };
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (optionsEnded || arg == QStringLiteral("-") || !arg.startsWith(QLatin1Char('-'))) {
      operands << arg;
    } else if (arg == QStringLiteral("--")) {
      optionsEnded = true;
    } else if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
      line.action = WindowCommandLine::Action::Help;
      return line;
    } else if (arg == QStringLiteral("--version")) {
      line.action = WindowCommandLine::Action::Version;
      return line;
    } else if (arg == QStringLiteral("--lang") || arg.startsWith(QStringLiteral("--lang="))) {
      QString value;
      if (arg.contains(QLatin1Char('='))) {
        value = arg.mid(7);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return fail(Arg(Tr("ranvelt-convert", "オプション %1 には値が必要です"), 1, u"--lang"));
      }
      line.language = LanguageNamed(value.toStdString());
      if (!line.language)
        return fail(Arg(Arg(Arg(Tr("ranvelt-convert",
                                   "--%1 の値が正しくありません: \"%2\"（%3 のいずれかを指定してください）"),
                                1, u"lang"),
                            2, FromQ(value)),
                        3, u"ja" + Tr("ranvelt-convert", "、", "list separator") + u"en" +
                               Tr("ranvelt-convert", "、", "list separator") + u"th"));
    } else if (arg == QStringLiteral("--screenshot") && i + 1 < arguments.size()) {
      line.action = WindowCommandLine::Action::Screenshot;
      line.screenshot = arguments[++i];
    } else {
      return fail(Arg(Tr("ranvelt-convert", "不明なオプションです: %1"), 1, FromQ(arg)));
    }
  }
  if (operands.size() > 1) return fail(Arg(Tr("ranvelt-convert", "引数が多すぎます: %1"), 1, FromQ(operands[1])));
  if (!operands.isEmpty()) {
    // A desktop may hand over an address rather than a path.
    const QUrl url(operands[0]);
    line.database = url.isLocalFile() ? url.toLocalFile() : operands[0];
  }
  return line;
}

Text WindowUsageText() {
  return Tr("ranvelt", "使い方: ranvelt [オプション] [データベースファイル]\n"
                       "詳しくは ranvelt --help を参照してください。\n");
}

Text WindowHelpText() {
  return Tr("ranvelt",
            "使い方: ranvelt [オプション] [データベースファイル]\n"
            "\n"
            "Velmar氏作成のタイ語辞書データファイルを辞書テキストファイルに変換するウィンドウを開きます。\n"
            "データベースファイルを指定すると、ウィンドウにドロップしたときと同じように読み込んで開きます。\n"
            "\n"
            "オプション:\n"
            "      --lang ja|en|th   表示の言語: 日本語、英語、タイ語\n"
            "                        （既定は環境変数 LANGUAGE、LC_ALL、LC_MESSAGES、LANG の順に決まり、\n"
            "                        th ならタイ語、en なら英語、それ以外は日本語）\n"
            "  -h, --help            この説明を表示して終了する\n"
            "      --version         バージョンを表示して終了する\n"
            "\n"
            "Qt ツールキットの標準のオプション（-platform、-style など）も受け付けます。\n"
            "コマンドラインで変換するには ranvelt-convert を使います。\n");
}

Text WindowVersionText() { return u"ranvelt " + FromUtf8(RANVELT_VERSION) + u"\n"; }

std::unique_ptr<QTemporaryDir> ForgetUserSettings() {
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) return nullptr;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
  return folder;
}

}  // namespace ranvelt
