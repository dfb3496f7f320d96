// The window, driven through its controls on the offscreen platform.
// Message boxes and file dialogs go through the window's hooks, so no test
// ever waits on a modal box.
#include <QAccessible>
#include <QCloseEvent>
#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <random>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "support/dbf_builder.h"
#include "support/option_changes.h"
#include "text/format_count.h"
#include "ui/app_setup.h"
#include "ui/dialog_rules.h"
#include "ui/main_window.h"
#include "ui/pictures.h"

using namespace ranvelt;
using ranvelt::testing::BuildDbf;
using ranvelt::testing::DbfLayout;
using ranvelt::testing::MakeOptionChange;
using ranvelt::testing::OptionChange;
using ranvelt::testing::RandomOptionChange;
using ranvelt::testing::RecordSpec;

namespace {

struct Shown {
  QString text;
  MessageIcon icon;
  QString title;
  // The window while the box is shown.
  QString windowTitle;
  bool windowEnabled;
  QString startCaption = {};
  bool framesEnabled = true;
  Qt::CursorShape pointer = Qt::ArrowCursor;
};

QString Q(const Text& t) { return QString::fromStdU16String(t); }
Text T(const QString& t) { return t.toStdU16String(); }

// The format list's source texts, as the window looks them up.
const char* const kFormatSources[] = {
    "PDICテキスト辞書形式 (*.txt)", "カンマ区切りテキスト形式 (*.csv)", "タブ区切りテキスト形式 (*.txt)",
    "SQLテーブル定義形式 (*.sql)",  "StarDict 辞書形式 (*.ifo)",        "SQLite データベース (*.sqlite)",
    "Yomitan 辞書形式 (*.zip)",
};

const QString kIdle = QStringLiteral("変換開始");
const QString kRunning = QStringLiteral("変換中止");
const QString kInfoEmpty = QStringLiteral("ファイル情報：");
const QString kConvertingPrefix = QStringLiteral("辞書データを変換中 ・・・ ");
const QString kIndexingCaption = QStringLiteral("日本語データ部分を解析中 ・・・ ");
const QString kSameNameTitle = QStringLiteral("不正な変換後のファイル名");

// Our own small words; the part of speech is Thai, as the data has it.
std::vector<RecordSpec> Words(int count) {
  struct Word {
    const char16_t* thai;
    const char16_t* japanese;
    const char16_t* english;
    const char16_t* pos;
  };
  static const Word kWords[] = {
      {u"สุนัข", u"犬、いぬ", u"dog", u"นาม"},
      {u"แมว", u"猫", u"cat", u"นาม"},
      {u"กิน", u"食べる、食う", u"eat", u"สกรรมกริยา"},
      {u"นอน", u"寝る", u"sleep", u"อกรรมกริยา"},
      {u"น้ำ", u"水", u"water", u"นาม"},
      {u"ไป", u"行く", u"go", u"อกรรมกริยา"},
      {u"ดี", u"良い、よい", u"good", u""},
  };
  std::vector<RecordSpec> records;
  for (int i = 0; i < count; ++i) {
    const Word& w = kWords[i % std::size(kWords)];
    RecordSpec r = RecordSpec::FromText(w.thai, w.japanese, w.english, u"");
    r.english.push_back(' ');
    for (char c : std::to_string(i)) r.english.push_back(static_cast<std::uint8_t>(c));
    r.hinshi = ranvelt::testing::Tis620(w.pos);
    records.push_back(r);
  }
  return records;
}

// Hands every event of the objects it watches to a function.
class EventWatch : public QObject {
 public:
  explicit EventWatch(std::function<void(QObject*, QEvent*)> look) : look_(std::move(look)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    look_(watched, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> look_;
};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  // Set up as the program sets itself up.
  bool japaneseQtTexts_ = false;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<frmMain> w_;
  std::vector<Shown> shown_;
  QString smallDb_;  // 7 records
  QString bigDb_;    // 450 records: progress points at 0, 22, 44, 66, 89 %

  QString Path(const QString& name) const { return dir_.filePath(name); }

  QString WriteDb(const QString& name, const std::vector<RecordSpec>& records, const DbfLayout& layout = {}) {
    const QString path = Path(name);
    ranvelt::testing::WriteBytes(path.toStdU16String(), BuildDbf(records, layout));
    return path;
  }

  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  void SetInput(const QString& path) { w_->txtFileName[0]->setText(path); }
  void SetOutput(const QString& path) { w_->txtFileName[1]->setText(path); }

  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  int MessagesTitled(const QString& title) const {
    int n = 0;
    for (const Shown& s : shown_) n += s.title == title;
    return n;
  }

  // Applies "enc:N", "dir:N", "pos:0|1", "bom:0|1" as the user would.
  void Apply(const QStringList& actions) {
    for (const QString& a : actions) {
      const QString kind = a.section(':', 0, 0);
      const int value = a.section(':', 1, 1).toInt();
      if (kind == "enc") {
        if (w_->cmbEncoding->isEnabled()) w_->cmbEncoding->setCurrentIndex(value);
      } else if (kind == "dir") {
        Click(w_->optDicType[value]);
      } else if (kind == "pos") {
        if (w_->chkPOS->isChecked() != (value == 1)) Click(w_->chkPOS);
      } else if (kind == "bom") {
        if (w_->chkBOM->isChecked() != (value == 1)) Click(w_->chkBOM);
      } else if (kind == "eng") {
        if (w_->chkEnglish->isChecked() != (value == 1)) Click(w_->chkEnglish);
      } else if (kind == "jpos") {
        if (w_->chkJapPOS->isChecked() != (value == 1)) Click(w_->chkJapPOS);
      } else if (kind == "fmt") {
        w_->cmbFormat->setCurrentIndex(value);
      } else {
        QFAIL(qPrintable("unknown action " + a));
      }
    }
  }

  // Queues `action` for the event pump of the run's progress point whose
  // caption is `caption`.
  void AtProgress(const QString& caption, std::function<void()> action) {
    auto done = std::make_shared<bool>(false);
    connect(w_.get(), &QWidget::windowTitleChanged, w_.get(), [this, caption, action, done](const QString& title) {
      if (*done || title != caption) return;
      *done = true;
      QTimer::singleShot(0, w_.get(), action);
    });
  }

  // Looks at the next modal window once it is open, then rejects it.
  void CloseModalWhenOpen(std::function<void(QWidget*)> look) {
    auto* timer = new QTimer(w_.get());
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, timer, [timer, look] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      timer->stop();
      timer->deleteLater();
      look(modal);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    timer->start();
  }

  // A file dragged from a file manager and dropped onto `onto`. Sent to the
  // control under the pointer, as the window system does; the events go up
  // to the window. Returns whether the drag was accepted.
  static bool Drop(QWidget* onto, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);
    const QPoint at = onto->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &dropped);
    return true;
  }

  // The width the style leaves for a control's text, and the width of its
  // text (for a list, its longest item); 0, 0 for a control without text.
  static std::pair<int, int> TextRoom(const QWidget* control) {
    const QFontMetrics metrics(control->font());
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect room =
          list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      int needed = 0;
      for (int i = 0; i < list->count(); ++i) needed = std::max(needed, metrics.horizontalAdvance(list->itemText(i)));
      return {room.width(), needed};
    }
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (!button) return {0, 0};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                     : QStyle::SE_PushButtonContents;
    return {button->style()->subElementRect(contents, &option, button).width(),
            metrics.horizontalAdvance(button->text())};
  }

  void ExpectIdle() {
    QCOMPARE(w_->cmdStart->text(), kIdle);
    QCOMPARE(w_->windowTitle(), QStringLiteral("Ranvelt"));
    QVERIFY(w_->fraStep1->isEnabled());
    QVERIFY(w_->fraStep2->isEnabled());
    QVERIFY(w_->fraStep3->isEnabled());
    QCOMPARE(w_->cursor().shape(), Qt::ArrowCursor);
  }

 public:
  // Before the application exists: no window on a desktop, whatever
  // display there is.
  static void initMain() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does before it makes its application.
    UseDatesOfLanguage(Language::Japanese);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    japaneseQtTexts_ = InstallLanguage(Language::Japanese);
    settings_ = ForgetUserSettings();
    QVERIFY(settings_);
    smallDb_ = WriteDb("small.dbf", Words(7));
    bigDb_ = WriteDb("big.dbf", Words(450));
  }

  void init() {
    shown_.clear();
    w_ = std::make_unique<frmMain>();
    w_->messageHook = [this](const Text& text, MessageIcon icon, const Text& title) {
      const bool frames = w_->fraStep1->isEnabled() && w_->fraStep2->isEnabled() && w_->fraStep3->isEnabled();
      shown_.push_back({Q(text), icon, Q(title), w_->windowTitle(), w_->isEnabled(), w_->cmdStart->text(), frames,
                        w_->cursor().shape()});
    };
    w_->fileDialogHook = [](const FileDialogRequest&) -> std::optional<QString> {
      qFatal("a file dialog opened without a test's answer");
      return std::nullopt;
    };
    w_->openUrlHook = [](const QUrl& url) {
      qFatal("opened %s", qPrintable(url.toString()));
      return false;
    };
    w_->questionHook = [](const Text& text, const Text&) {
      qFatal("asked \"%s\" without a test's answer", qPrintable(Q(text)));
      return false;
    };
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
  }

  void cleanup() {
    w_.reset();
    QFile::remove(Path("out.txt"));
  }

  void startUpState() {
    QCOMPARE(w_->windowTitle(), QStringLiteral("Ranvelt"));
    QVERIFY(w_->optDicType[0]->isChecked());
    QVERIFY(!w_->optDicType[1]->isChecked());
    QCOMPARE(w_->cmbFormat->count(), 7);
    QCOMPARE(w_->cmbFormat->itemText(1), QStringLiteral("カンマ区切りテキスト形式 (*.csv)"));
    QCOMPARE(w_->cmbFormat->currentIndex(), 0);
    QCOMPARE(w_->cmbEncoding->count(), 5);
    QCOMPARE(w_->cmbEncoding->itemText(4), QStringLiteral("お手軽タイ語TrueTypeフォント用"));
    QCOMPARE(w_->cmbEncoding->currentIndex(), 0);
    QVERIFY(!w_->cmbEncoding->isEditable());
    QVERIFY(w_->chkBOM->isChecked());
    QVERIFY(!w_->chkBOM->isEnabled());
    for (QCheckBox* box : {w_->chkEnglish, w_->chkPOS, w_->chkJapPOS}) {
      QVERIFY(box->isChecked());
      QVERIFY(box->isEnabled());
    }
    QVERIFY(w_->txtFileName[0]->text().isEmpty());
    QVERIFY(w_->txtFileName[0]->isReadOnly());
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    QVERIFY(!w_->txtFileName[1]->isReadOnly());
    QCOMPARE(w_->lblInFileInfo->text(), kInfoEmpty);
    QCOMPARE(w_->cmdStart->text(), kIdle);
    QVERIFY(!w_->cmdStart->isEnabled());
    QVERIFY(w_->lblVersion->text().startsWith(QStringLiteral("Version 1.0")));
    QVERIFY(shown_.empty());

    // Every control under its own name.
    for (const char* name : {"cmdStart", "txtFileName0", "txtFileName1", "cmdCommonDialog0", "cmdCommonDialog1",
                             "optDicType0", "optDicType1", "fraStep1", "fraStep2", "fraStep3", "lblOrigin",
                             "lblInFileInfo", "Label1", "Label2", "Label3", "cmbFormat", "cmbEncoding", "chkBOM",
                             "chkEnglish", "chkPOS", "chkJapPOS", "imgHelp", "lblVersion"}) {
      QVERIFY2(w_->findChild<QWidget*>(QString::fromLatin1(name)), name);
    }
  }

  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const std::pair<const char*, const char*> kCaptions[] = {
        {"fraStep1", "1. Velmar氏作成のタイ語辞書データファイルの指定"},
        {"lblOrigin", "Velmar氏作成のタイ語辞書データファイル"},
        {"cmdCommonDialog0", "参照..."},
        {"lblInFileInfo", "ファイル情報："},
        {"fraStep2", "2. 変換オプションの指定"},
        {"Label3", "作成するデータ："},
        {"optDicType0", "タイ-日辞書"},
        {"optDicType1", "日-タイ辞書"},
        {"Label1", "ファイル形式："},
        {"Label2", "文字コード："},
        {"chkBOM", "BOM（Byte Order Mark）を出力する"},
        {"chkEnglish", "英語データを含める"},
        {"chkPOS", "品詞データを含める"},
        {"chkJapPOS", "品詞を日本語で表示する"},
        {"fraStep3", "3. 変換したデータを保存するファイル名の指定"},
        {"cmdCommonDialog1", "参照..."},
        {"cmdStart", "変換開始"},
    };
    for (const auto& [name, caption] : kCaptions) QTest::newRow(name) << QString(name) << QString(caption);
  }

  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget* control = w_->findChild<QWidget*>(name);
    QVERIFY(control);
    QString shown;
    if (auto* frame = qobject_cast<QGroupBox*>(control)) shown = frame->title();
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
    QCOMPARE(shown, caption);
  }

  void listItems() {
    const auto items = [](const QComboBox* list) {
      QStringList texts;
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
      return texts;
    };
    QCOMPARE(items(w_->cmbFormat), (QStringList{"PDICテキスト辞書形式 (*.txt)", "カンマ区切りテキスト形式 (*.csv)",
                                                "タブ区切りテキスト形式 (*.txt)", "SQLテーブル定義形式 (*.sql)",
                                                "StarDict 辞書形式 (*.ifo)", "SQLite データベース (*.sqlite)",
                                                "Yomitan 辞書形式 (*.zip)"}));
    QCOMPARE(items(w_->cmbEncoding),
             (QStringList{"TIS（タイ語）/シフトJIS（日本語）", "ユニコード（UTF-8）", "ユニコード（UTF-16）",
                          "ユニコード（UTF-16 big endian）", "お手軽タイ語TrueTypeフォント用"}));
  }

  // The link shows over the words of the caption that it repeats: drawn in
  // the caption's colour it leaves the frame's picture as it was, to less
  // than a pixel (the caption's glyphs may start between two pixels).
  void linkCoversItsCaptionWords() {
    QLabel* link = w_->lblOrigin;
    QCOMPARE(link->width(), QFontMetrics(link->font()).horizontalAdvance(link->text()));
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, w_->fraStep1->palette().color(QPalette::WindowText));
    link->setPalette(p);
    const QImage with = w_->fraStep1->grab().toImage();
    link->hide();
    const QImage without = w_->fraStep1->grab().toImage();
    const QRect r = link->geometry().adjusted(2, 2, -2, -2);
    const auto difference = [&](int dx, int dy) {
      qint64 sum = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          sum += std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x + dx, y + dy)));
        }
      }
      return sum;
    };
    const qint64 inPlace = difference(0, 0);
    for (const QPoint shift : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
      const QString moved = QStringLiteral("%1,%2").arg(shift.x()).arg(shift.y());
      QVERIFY2(inPlace < difference(shift.x(), shift.y()),
               qPrintable("the link matches its words better moved by " + moved));
    }
  }

  // Left, top, width and height in twips inside the container; a width of
  // 0 marks a label that fits its text, centred on the height of its row.
  void placement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    const std::pair<const char*, QRect> kPlaces[] = {
        {"fraStep1", {180, 240, 5475, 1155}},        {"txtFileName0", {300, 360, 3855, 285}},
        {"cmdCommonDialog0", {4260, 360, 915, 315}}, {"lblInFileInfo", {300, 780, 0, 180}},
        {"fraStep2", {180, 1680, 5475, 3075}},       {"Label3", {300, 420, 0, 180}},
        {"optDicType0", {1680, 360, 1335, 315}},     {"optDicType1", {3060, 360, 1335, 315}},
        {"imgHelp", {4860, 360, 360, 360}},          {"Label1", {300, 900, 0, 180}},
        {"cmbFormat", {1380, 840, 3255, 300}},       {"Label2", {300, 1380, 0, 180}},
        {"cmbEncoding", {1380, 1320, 3255, 300}},    {"chkBOM", {1380, 1740, 3255, 315}},
        {"chkEnglish", {300, 2160, 1695, 315}},      {"chkPOS", {300, 2520, 1695, 315}},
        {"chkJapPOS", {2280, 2520, 2175, 315}},      {"fraStep3", {180, 5040, 5475, 915}},
        {"txtFileName1", {300, 360, 3855, 285}},     {"cmdCommonDialog1", {4260, 360, 915, 315}},
        {"cmdStart", {4080, 6180, 1575, 375}},       {"lblVersion", {300, 6300, 0, 195}},
    };
    for (const auto& [name, twips] : kPlaces) QTest::newRow(name) << QString(name) << twips;
  }

  void placement() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    const QWidget* control = w_->findChild<QWidget*>(name);
    QVERIFY(control);
    const double px = w_->logicalDpiX() / 1440.0;
    const auto Px = [px](int t) { return qRound(t * px); };
    const QRect at = control->geometry();
    QCOMPARE(at.left(), Px(twips.left()));
    if (twips.width() > 0) {
      QCOMPARE(at, QRect(Px(twips.left()), Px(twips.top()), Px(twips.width()), Px(twips.height())));
    } else {
      QCOMPARE(at.size(), control->sizeHint());
      QVERIFY(std::abs(at.center().y() - (Px(twips.top()) + Px(twips.height()) / 2)) <= 1);
    }
    // Nothing reaches out of its container, and no caption or list item is
    // cut off.
    QVERIFY(control->parentWidget()->rect().contains(at));
    const auto [room, needed] = TextRoom(control);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 pixels for %2").arg(room).arg(needed)));
  }

  void layoutAndLook() {
    const double px = w_->logicalDpiX() / 1440.0;
    const auto at = [px](int l, int t, int wd, int h) {
      return QRect(qRound(l * px), qRound(t * px), qRound(wd * px), qRound(h * px));
    };
    QCOMPARE(w_->size(), QSize(qRound(5880 * px), qRound(6765 * px)));
    QCOMPARE(w_->minimumSize(), w_->maximumSize());
    QVERIFY(w_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w_->fraStep2->geometry(), at(180, 1680, 5475, 3075));
    QCOMPARE(w_->cmbEncoding->geometry(), at(1380, 1320, 3255, 300));
    QCOMPARE(w_->cmdStart->geometry(), at(4080, 6180, 1575, 375));
    QCOMPARE(w_->txtFileName[1]->geometry(), at(300, 360, 3855, 285));

    QVERIFY(w_->fraStep1->font().bold());
    QVERIFY(w_->lblOrigin->font().bold());
    QVERIFY(!w_->chkBOM->font().bold());
    QVERIFY(!w_->lblInFileInfo->font().bold());
    QCOMPARE(w_->lblOrigin->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w_->lblInFileInfo->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QCOMPARE(w_->chkBOM->font().pointSize(), 9);
    // Only the frames' captions and the link are bold.
    for (const QWidget* control : w_->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty() || qobject_cast<const QGroupBox*>(control)) continue;
      QCOMPARE(control->font().bold(), control == w_->lblOrigin);
    }
    QVERIFY(QFontMetrics(w_->font()).inFont(QChar(u'変')));
    QVERIFY(QFontMetrics(w_->fraStep1->font()).inFont(QChar(u'氏')));
    // Thai path names, in the boxes and in Qt's own dialogs, wherever the
    // system has any Thai font.
    if (!QFontDatabase::families(QFontDatabase::Thai).isEmpty()) {
      for (const QFont& font : {w_->txtFileName[0]->font(), QApplication::font("QFileDialog")}) {
        for (const QChar letter : QStringLiteral("พจนานุกรมญี่ปุ่น")) QVERIFY(QFontMetrics(font).inFont(letter));
      }
    }
    // No two controls of a container overlap (a label that fits its text
    // could run into the list beside it).
    for (const QWidget* container : {static_cast<QWidget*>(w_.get()), static_cast<QWidget*>(w_->fraStep1),
                                     static_cast<QWidget*>(w_->fraStep2), static_cast<QWidget*>(w_->fraStep3)}) {
      const QList<QWidget*> controls = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
          if (!controls[i]->isVisible() || !controls[j]->isVisible()) continue;
          QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                   qPrintable(controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
        }
      }
    }
    // Centred on the screen.
    const QPoint centre = w_->screen()->availableGeometry().center();
    QVERIFY((w_->geometry().center() - centre).manhattanLength() <= 2);
    // The link lies on the caption line, over its own words.
    QVERIFY(w_->fraStep1->title().contains(w_->lblOrigin->text()));
    QVERIFY(w_->lblOrigin->geometry().top() < w_->txtFileName[0]->geometry().top());
  }

  // Every text of every language against its control, in the font the
  // window uses: no caption, item or frame title cut off, no control over
  // another or out of its container, the link over its own words. The
  // Japanese window is the table itself (placement, above).
  void everyTextFitsInEveryLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("ja") << int(Language::Japanese);
    QTest::newRow("en") << int(Language::English);
    QTest::newRow("th") << int(Language::Thai);
  }

  void everyTextFitsInEveryLanguage() {
    QFETCH(int, language);
    InstallLanguage(static_cast<Language>(language));
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList faults;
    const auto fault = [&](const QWidget* control, const QString& what) { faults << control->objectName() + ": " + what; };
    const QList<QWidget*> controls = w.findChildren<QWidget*>();
    for (const QWidget* control : controls) {
      if (control->objectName().isEmpty() || !control->isVisible()) continue;
      const auto [room, needed] = TextRoom(control);
      if (needed > room) fault(control, QStringLiteral("%1 pixels for %2").arg(room).arg(needed));
      if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (QFontMetrics(button->font()).height() > button->height()) fault(control, "text taller than the control");
      }
      if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->text().isEmpty()) {
        if (label->sizeHint().width() > label->width() && label != w.lblOrigin) fault(control, "label cut off");
      }
      if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect caption =
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        if (QFontMetrics(frame->font()).horizontalAdvance(frame->title()) > caption.width() ||
            caption.right() >= frame->width())
          fault(control, "caption cut off");
      }
      if (control->parentWidget() && !control->parentWidget()->rect().contains(control->geometry()))
        fault(control, "out of its container");
    }
    for (const QWidget* container : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.fraStep1),
                                     static_cast<QWidget*>(w.fraStep2), static_cast<QWidget*>(w.fraStep3)}) {
      const QList<QWidget*> children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      for (qsizetype i = 0; i < children.size(); ++i) {
        for (qsizetype j = i + 1; j < children.size(); ++j) {
          if (!children[i]->isVisible() || !children[j]->isVisible()) continue;
          if (children[i]->geometry().intersects(children[j]->geometry()))
            fault(children[i], "overlaps " + children[j]->objectName());
        }
      }
    }
    if (!w.fraStep1->title().contains(w.lblOrigin->text())) fault(w.lblOrigin, "not among the words of its frame");
    // The file information of a large database, in each month's name.
    for (std::uint8_t month = 1; month <= 12; ++month) {
      DbfHeader header;
      header.recordCount = 999999;
      header.lastUpdate = {126, month, 28};
      const QString info = Q(DatabaseSummary(header));
      const int right = w.lblInFileInfo->x() + QFontMetrics(w.lblInFileInfo->font()).horizontalAdvance(info);
      if (right > w.fraStep1->contentsRect().right()) fault(w.lblInFileInfo, "cut off: " + info);
    }
    if (!w.screen()->availableGeometry().contains(w.frameGeometry())) fault(&w, "larger than the screen");
    // The lists' extension is read from the item in every language.
    for (int i = 0; i < w.cmbFormat->count(); ++i) {
      InstallLanguage(Language::Japanese);
      const Text japanese = FormatExtension(T(frmMain::tr(kFormatSources[i])));
      InstallLanguage(static_cast<Language>(language));
      if (FormatExtension(T(w.cmbFormat->itemText(i))) != japanese) fault(w.cmbFormat, "extension of " + w.cmbFormat->itemText(i));
    }
    InstallLanguage(Language::Japanese);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  void pictures() {
    const QImage help = HelpPicture().toImage();
    QCOMPARE(help.size(), QSize(24, 24));
    QCOMPARE(QColor(help.pixel(0, 0)), QColor(192, 192, 192));
    QCOMPARE(QColor(help.pixel(4, 12)), QColor(52, 103, 204));
    QCOMPARE(QColor(help.pixel(12, 18)), QColor(255, 255, 255));

    // On a screen of twice the pixels the picture is drawn anew, not the
    // 24-pixel one enlarged: the window's picture is the 2x drawing, which
    // differs from the 1x one with its pixels doubled.
    const QImage sharp = HelpPicture(2.0).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(sharp.size(), QSize(48, 48));
    QCOMPARE(QColor(sharp.pixel(0, 0)), QColor(192, 192, 192));
    QCOMPARE(QColor(sharp.pixel(8, 24)), QColor(52, 103, 204));
    QCOMPARE(QColor(sharp.pixel(24, 36)), QColor(255, 255, 255));
    QImage shown(48, 48, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2.0);
    w_->imgHelp->render(&shown);
    const QImage doubled = help.scaled(48, 48).convertToFormat(QImage::Format_RGB32);
    int fromSharp = 0, fromDoubled = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        fromSharp += shown.pixel(x, y) != sharp.pixel(x, y);
        fromDoubled += shown.pixel(x, y) != doubled.pixel(x, y);
      }
    }
    QCOMPARE(fromSharp, 0);
    QVERIFY2(fromDoubled > 100, qPrintable(QString::number(fromDoubled)));

    for (QWidget* link : {static_cast<QWidget*>(w_->imgHelp), static_cast<QWidget*>(w_->lblOrigin)}) {
      const QCursor hand = link->cursor();
      QCOMPARE(hand.shape(), Qt::BitmapCursor);
      QCOMPARE(hand.hotSpot(), QPoint(5, 0));
      const QImage shape = hand.bitmap().toImage();
      const QImage mask = hand.mask().toImage();
      QCOMPARE(shape.size(), QSize(32, 32));
      // Hot spot on the black fingertip, white inside, clear around.
      QCOMPARE(QColor(shape.pixel(5, 0)), QColor(Qt::black));
      QCOMPARE(QColor(mask.pixel(5, 0)), QColor(Qt::black));
      QCOMPARE(QColor(shape.pixel(5, 3)), QColor(Qt::white));
      QCOMPARE(QColor(mask.pixel(5, 3)), QColor(Qt::black));
      QCOMPARE(QColor(mask.pixel(0, 0)), QColor(Qt::white));
    }
  }

  // The blue link, the help picture and the green information grey out
  // with their frame, so that the links do not look clickable: during a
  // run, and over a disabled window while the reader's box is up.
  void disabledLabelColours_data() {
    QTest::addColumn<bool>("duringRun");
    QTest::newRow("during a run") << true;
    QTest::newRow("window disabled") << false;
  }

  void disabledLabelColours() {
    QFETCH(bool, duringRun);
    // Pixels of the label's own hue: blue for the links, green for the
    // information; none in the style's grey.
    const auto ownHue = [](QLabel* label) {
      const QImage image = label->grab().toImage();
      const bool link = label->objectName() != "lblInFileInfo";
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          n += link ? c.blue() - std::max(c.red(), c.green()) > 80 : c.green() - std::max(c.red(), c.blue()) > 50;
        }
      }
      return n;
    };
    QLabel* const labels[] = {w_->lblOrigin, w_->imgHelp, w_->lblInFileInfo};
    for (QLabel* label : labels) QVERIFY2(ownHue(label) > 0, qPrintable(label->objectName()));
    std::vector<int> disabled;
    const QColor greyText = w_->fraStep1->palette().color(QPalette::Disabled, QPalette::WindowText);
    const auto look = [&] {
      for (QLabel* label : labels) {
        QVERIFY(!label->isEnabled());
        QCOMPARE(label->palette().color(label->palette().currentColorGroup(), QPalette::WindowText), greyText);
        disabled.push_back(ownHue(label));
      }
    };
    if (duringRun) {
      SetInput(bigDb_);
      SetOutput(Path("out.txt"));
      AtProgress(kConvertingPrefix + "22%", look);
      Click(w_->cmdStart);
    } else {
      w_->SetWindowEnabled(false);
      look();
      w_->SetWindowEnabled(true);
    }
    QCOMPARE(disabled, (std::vector{0, 0, 0}));
    for (QLabel* label : labels) QVERIFY2(ownHue(label) > 0, qPrintable(label->objectName()));
  }

  void optionRules_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("bomEnabled");
    QTest::addColumn<bool>("bomChecked");
    QTest::addColumn<bool>("japPosEnabled");

    QTest::newRow("UTF-8 enables and clears BOM") << QStringList{"enc:1"} << true << false << true;
    QTest::newRow("UTF-16 enables and sets BOM") << QStringList{"enc:2"} << true << true << true;
    QTest::newRow("UTF-16 BE enables and sets BOM") << QStringList{"enc:3"} << true << true << true;
    QTest::newRow("back to TIS keeps UTF-8's value") << QStringList{"enc:1", "enc:0"} << false << false << true;
    QTest::newRow("Thai font keeps UTF-16's value") << QStringList{"enc:2", "enc:4"} << false << true << true;
    QTest::newRow("UTF-16 BE sets BOM again") << QStringList{"enc:2", "bom:0", "enc:3"} << true << true << true;
    QTest::newRow("J-T with TIS disables JapPOS") << QStringList{"dir:1"} << false << true << false;
    QTest::newRow("J-T then UTF-8 enables JapPOS") << QStringList{"dir:1", "enc:1"} << true << false << true;
    QTest::newRow("J-T, Thai font, back to TIS") << QStringList{"dir:1", "enc:4", "enc:0"} << false << true << false;
    QTest::newRow("J-T with Thai font") << QStringList{"enc:4", "dir:1"} << false << true << true;
    QTest::newRow("unchecked POS disables JapPOS") << QStringList{"pos:0"} << false << true << false;
    QTest::newRow("an encoding enables it again") << QStringList{"pos:0", "enc:1"} << true << false << true;
    QTest::newRow("J-T TIS, checking POS enables") << QStringList{"dir:1", "pos:0", "pos:1"} << false << true << true;
    QTest::newRow("J-T TIS after unchecked POS") << QStringList{"pos:0", "enc:2", "dir:1"} << true << true << true;
    QTest::newRow("J-T TIS, back to T-J") << QStringList{"dir:1", "dir:0"} << false << true << true;
  }

  void optionRules() {
    QFETCH(QStringList, actions);
    QFETCH(bool, bomEnabled);
    QFETCH(bool, bomChecked);
    QFETCH(bool, japPosEnabled);
    Apply(actions);
    QCOMPARE(w_->chkBOM->isEnabled(), bomEnabled);
    QCOMPARE(w_->chkBOM->isChecked(), bomChecked);
    QCOMPARE(w_->chkJapPOS->isEnabled(), japPosEnabled);
    // The rules never touch the value of chkJapPOS.
    QVERIFY(w_->chkJapPOS->isChecked());
    const ConversionOptions o = w_->CurrentOptions();
    QCOMPARE(o.writeBom, bomChecked);
    QCOMPARE(o.japanesePartOfSpeechEnabled, japPosEnabled);
    QCOMPARE(o.direction, w_->optDicType[1]->isChecked() ? DicType::JapaneseToThai : DicType::ThaiToJapanese);
    QCOMPARE(static_cast<int>(o.encoding), w_->cmbEncoding->currentIndex());
  }

  // Random changes made in the window and sent, as far as its user could
  // make them, to an option state of its own: after each the controls show
  // that state and the window's options are its options.
  void controlsFollowTheOptionState() {
    std::mt19937 random(20240917);
    for (int sequence = 0; sequence < 20; ++sequence) {
      if (sequence > 0) init();
      OptionState state;
      int cautions = 0;
      QString trace;
      for (int step = 0; step < 30; ++step) {
        const OptionChange change = RandomOptionChange(random);
        const QString name = QString::fromStdString(change.Name());
        trace += " " + name;
        Apply({name});
        cautions += MakeOptionChange(state, change);

        const QByteArray shownTrace = trace.toUtf8();
        const auto shows = [](const QCheckBox* box, const OptionBox& expected) {
          return box->isChecked() == expected.checked && box->isEnabled() == expected.enabled;
        };
        QVERIFY2(w_->optDicType[1]->isChecked() == (state.direction() == DicType::JapaneseToThai), shownTrace);
        QVERIFY2(w_->optDicType[0]->isChecked() == (state.direction() == DicType::ThaiToJapanese), shownTrace);
        QVERIFY2(w_->cmbFormat->currentIndex() == static_cast<int>(state.format()), shownTrace);
        QVERIFY2(w_->cmbEncoding->currentIndex() == static_cast<int>(state.encoding()), shownTrace);
        QVERIFY2(w_->cmbEncoding->isEnabled() == state.encodingEnabled(), shownTrace);
        QVERIFY2(shows(w_->chkBOM, state.bom()), shownTrace);
        QVERIFY2(shows(w_->chkEnglish, state.english()), shownTrace);
        QVERIFY2(shows(w_->chkPOS, state.partOfSpeech()), shownTrace);
        QVERIFY2(shows(w_->chkJapPOS, state.japanesePartOfSpeech()), shownTrace);
        QVERIFY2(w_->CurrentOptions() == state.Options(), shownTrace);
        QVERIFY2(MessagesTitled(QStringLiteral("注意")) == cautions, shownTrace);
      }
    }
  }

  // While StarDict, SQLite or Yomitan is chosen the encoding shows UTF-8
  // without a mark and neither can be changed; one of the four gives back
  // the user's.
  void utf8OnlyFormats_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("encodingEnabled");
    QTest::addColumn<bool>("bomChecked");
    QTest::addColumn<bool>("bomEnabled");
    QTest::newRow("StarDict") << QStringList{"enc:2", "fmt:4"} << 1 << false << false << false;
    QTest::newRow("SQLite, an encoding not taken") << QStringList{"fmt:5", "enc:3"} << 1 << false << false << false;
    QTest::newRow("back to the user's UTF-16 without BOM")
        << QStringList{"enc:2", "bom:0", "fmt:4", "fmt:5", "fmt:2"} << 2 << true << false << true;
    QTest::newRow("back to TIS") << QStringList{"fmt:5", "fmt:0"} << 0 << true << true << false;
    QTest::newRow("Yomitan") << QStringList{"enc:4", "fmt:6"} << 1 << false << false << false;
    QTest::newRow("Yomitan, then StarDict, then back to the user's UTF-16 BE")
        << QStringList{"enc:3", "fmt:6", "fmt:4", "fmt:1"} << 3 << true << true << true;
  }

  void utf8OnlyFormats() {
    QFETCH(QStringList, actions);
    QFETCH(int, encoding);
    QFETCH(bool, encodingEnabled);
    QFETCH(bool, bomChecked);
    QFETCH(bool, bomEnabled);
    Apply(actions);
    QCOMPARE(w_->cmbEncoding->currentIndex(), encoding);
    QCOMPARE(w_->cmbEncoding->currentText(), w_->cmbEncoding->itemText(encoding));
    QCOMPARE(w_->cmbEncoding->isEnabled(), encodingEnabled);
    QCOMPARE(w_->chkBOM->isChecked(), bomChecked);
    QCOMPARE(w_->chkBOM->isEnabled(), bomEnabled);
    const ConversionOptions o = w_->CurrentOptions();
    QCOMPARE(static_cast<int>(o.encoding), encoding);
    QCOMPARE(o.writeBom, bomChecked);
  }

  void cautionBeforeJapPosRule() {
    bool japPosEnabledDuringCaution = false;
    w_->messageHook = [&](const Text& text, MessageIcon icon, const Text& title) {
      shown_.push_back({Q(text), icon, Q(title), {}, true});
      japPosEnabledDuringCaution = w_->chkJapPOS->isEnabled();
    };
    Click(w_->optDicType[1]);
    QCOMPARE(shown_.size(), std::size_t(1));
    QCOMPARE(shown_[0].title, QStringLiteral("注意"));
    QCOMPARE(shown_[0].icon, MessageIcon::Information);
    QCOMPARE(shown_[0].text, QStringLiteral("日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、\r\n"
                                            "必ずしも正確な辞書とはならないことにご注意ください。"));
    QVERIFY(japPosEnabledDuringCaution);
    QVERIFY(!w_->chkJapPOS->isEnabled());
    Click(w_->optDicType[0]);
    QCOMPARE(shown_.size(), std::size_t(1));
    Click(w_->optDicType[1]);
    QCOMPARE(shown_.size(), std::size_t(2));
  }

  void startButton_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("sameNameMessage");
    // Placeholders: DB the database, DIR the test folder.
    QTest::newRow("existing input, new output") << "DB" << "DIR/out.txt" << true << false;
    QTest::newRow("missing input") << "DIR/none.dbf" << "DIR/out.txt" << false << false;
    QTest::newRow("folder as input") << "DIR" << "DIR/out.txt" << false << false;
    QTest::newRow("output of spaces") << "DB" << "   " << false << false;
    QTest::newRow("output empty") << "DB" << "" << false << false;
    QTest::newRow("both empty") << "" << "" << false << false;
    QTest::newRow("output equals input") << "DB" << "DB" << false << true;
    QTest::newRow("equal texts, missing file") << "DIR/none.dbf" << "DIR/none.dbf" << false << true;
    QTest::newRow("same file, other spelling") << "DB" << "DIR/./small.dbf" << false << true;
#ifndef Q_OS_WIN  // QFile::link makes a shortcut there: a file of its own
    QTest::newRow("same file through a link") << "DB" << "DIR/link.dbf" << false << true;
#endif
    QTest::newRow("another existing file") << "DB" << "DIR/big.dbf" << true << false;
  }

  void startButton() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(bool, enabled);
    QFETCH(bool, sameNameMessage);
    QFile::remove(Path("link.dbf"));
    QVERIFY(QFile::link(smallDb_, Path("link.dbf")));
    const auto fill = [this](QString s) {
      if (s == "DB") return QDir::toNativeSeparators(smallDb_);
      return QDir::toNativeSeparators(s.replace("DIR", dir_.path()));
    };
    SetInput(fill(input));
    SetOutput(fill(output));
    QCOMPARE(w_->cmdStart->isEnabled(), enabled);
    QCOMPARE(MessagesTitled(kSameNameTitle), sameNameMessage ? 1 : 0);
    if (sameNameMessage) {
      QCOMPARE(shown_.back().icon, MessageIcon::Error);
      QCOMPARE(shown_.back().text, QStringLiteral("変換後のファイル名は変換前のファイル名と違うものを指定してください"));
    }
  }

  // A StarDict output is several files: the database may bear the name of
  // one of them. Refused at the click too, as the format may have changed
  // after the paths; the database stays and nothing is written.
  void starDictFilesNamingTheDatabase() {
    const QString database = Path("dict.idx");
    QVERIFY(QFile::copy(smallDb_, database));
    SetInput(database);
    SetOutput(Path("dict.ifo"));
    QVERIFY(w_->cmdStart->isEnabled());
    const QByteArray before = [&] {
      QFile f(database);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Apply({"fmt:4"});
    Click(w_->cmdStart);
    QCOMPARE(MessagesTitled(kSameNameTitle), 1);
    QVERIFY(!QFileInfo::exists(Path("dict.ifo")));
    QFile f(database);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Named again under the format, the paths are refused at once.
    SetOutput(Path("dict"));
    QCOMPARE(MessagesTitled(kSameNameTitle), 2);
    QVERIFY(!w_->cmdStart->isEnabled());
  }

  void typingTheInputPath() {
    SetInput(smallDb_);
    const QString typed = QDir::toNativeSeparators(smallDb_);
    w_->txtFileName[1]->setFocus();
    QTest::keyClicks(w_->txtFileName[1], typed);
    // Once, at the keystroke that made the texts equal.
    QCOMPARE(MessagesTitled(kSameNameTitle), 1);
    QVERIFY(!w_->cmdStart->isEnabled());
    QTest::keyClicks(w_->txtFileName[1], "x");
    QCOMPARE(MessagesTitled(kSameNameTitle), 1);
    QVERIFY(w_->cmdStart->isEnabled());
  }

  void acceptedDatabase() {
    SetInput(smallDb_);
    QCOMPARE(w_->lblInFileInfo->text(), QStringLiteral("ファイル情報：　レコード数 = 7　最終更新日 = 2005年2月15日"));
    // It fits its new text, inside its frame.
    QCOMPARE(w_->lblInFileInfo->size(), w_->lblInFileInfo->sizeHint());
    QVERIFY(w_->fraStep1->rect().contains(w_->lblInFileInfo->geometry()));
    QCOMPARE(w_->database().size(), 7);
    QVERIFY(w_->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(shown_.empty());
  }

  void rejectedDatabase_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("firstFieldName");
    QTest::addColumn<QString>("message");
    QTest::newRow("version 0x30") << 0x30 << QByteArray("\xC0\xD2\xC9\xD2\xE4\xB7\xC2")
                                  << "このファイルは dBASE III 互換のデータベースファイルではありません。";
    QTest::newRow("field named THAI") << 0x03 << QByteArray("THAI")
                                      << "このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。";
  }

  void rejectedDatabase() {
    QFETCH(int, version);
    QFETCH(QByteArray, firstFieldName);
    QFETCH(QString, message);
    // After an accepted file, so that the rejection has something to undo.
    SetInput(smallDb_);
    SetOutput(Path("out.txt"));
    QVERIFY(w_->cmdStart->isEnabled());
    DbfLayout layout;
    layout.version = static_cast<std::uint8_t>(version);
    layout.firstFieldName.assign(firstFieldName.begin(), firstFieldName.end());
    const QString bad = WriteDb("bad.dbf", Words(3), layout);
    // The box comes during the load, before the box is emptied.
    QString infoAtBox, inputAtBox;
    bool waitAtBox = false;
    const auto record = w_->messageHook;
    w_->messageHook = [&](const Text& text, MessageIcon icon, const Text& title) {
      infoAtBox = w_->lblInFileInfo->text();
      inputAtBox = w_->txtFileName[0]->text();
      waitAtBox = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
      record(text, icon, title);
    };
    SetInput(bad);
    QCOMPARE(shown_.size(), std::size_t(1));
    QCOMPARE(shown_[0].text, message);
    QCOMPARE(shown_[0].title, QStringLiteral("不正なデータベースファイル"));
    QCOMPARE(shown_[0].icon, MessageIcon::Error);
    QVERIFY(!shown_[0].windowEnabled);
    QCOMPARE(infoAtBox, QStringLiteral("ファイル情報：　データを読み込み中・・・"));
    QCOMPARE(inputAtBox, bad);
    QVERIFY(waitAtBox);
    QVERIFY(w_->txtFileName[0]->text().isEmpty());
    QCOMPARE(w_->lblInFileInfo->text(), kInfoEmpty);
    QVERIFY(!w_->cmdStart->isEnabled());
    QVERIFY(w_->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // Called with an empty box, the load changes nothing at all.
  void loadWithEmptyBox() {
    SetInput(smallDb_);
    const QString summary = w_->lblInFileInfo->text();
    w_->txtFileName[0]->blockSignals(true);
    w_->txtFileName[0]->clear();
    w_->txtFileName[0]->blockSignals(false);
    w_->readDBFheader();
    QCOMPARE(w_->lblInFileInfo->text(), summary);
    QVERIFY(shown_.empty());
    QCOMPARE(w_->database().size(), 7);
    QVERIFY(w_->isEnabled());
  }

  void dialogs() {
    std::vector<FileDialogRequest> requests;
    std::optional<QString> answer;
    w_->fileDialogHook = [&](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer;
    };
    const QString current = QDir::toNativeSeparators(QDir::currentPath());

    // Cancelled: nothing changes.
    Click(w_->cmdCommonDialog[0]);
    QCOMPARE(requests.size(), std::size_t(1));
    const FileDialogRequest& in = requests[0];
    QVERIFY(!in.save);
    QCOMPARE(in.title, QStringLiteral("Velmar氏作成のタイ語辞書データファイルを開く"));
    QCOMPARE(in.nameFilters, (QStringList{"dBase互換データベースファイル (*.dbf)", "全てのファイル (*.*)"}));
    // "*.*" would hide a name without a period.
    QCOMPARE(in.filterPatterns, (QStringList{"*.dbf", "*"}));
    QCOMPARE(in.defaultSuffix, QStringLiteral("dbf"));
    QCOMPARE(in.initialFileName, QStringLiteral("THAIDIC.dbf"));
    QCOMPARE(in.initialFolder, current);
    QVERIFY(w_->txtFileName[0]->text().isEmpty());
    QVERIFY(shown_.empty());

    // Chosen: the Change rule loads it.
    answer = QDir::toNativeSeparators(smallDb_);
    Click(w_->cmdCommonDialog[0]);
    QCOMPARE(w_->txtFileName[0]->text(), *answer);
    QCOMPARE(w_->database().size(), 7);
    Click(w_->cmdCommonDialog[0]);
    QCOMPARE(requests.back().initialFileName, *answer);
    QCOMPARE(requests.back().initialFolder, QDir::toNativeSeparators(dir_.path()));

    // The output dialog starts from the input with the format's extension.
    w_->cmbFormat->setCurrentIndex(1);
    answer.reset();
    Click(w_->cmdCommonDialog[1]);
    const FileDialogRequest& out = requests.back();
    QVERIFY(out.save);
    QCOMPARE(out.title, QStringLiteral("変換後のファイル名を指定"));
    QCOMPARE(out.nameFilters, (QStringList{"カンマ区切りテキスト形式 (*.csv)", "全てのファイル (*.*)"}));
    QCOMPARE(out.filterPatterns, (QStringList{"*.csv", "*"}));
    QCOMPARE(out.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(out.initialFileName, QDir::toNativeSeparators(Path("small.csv")));
    QCOMPARE(out.initialFolder, QDir::toNativeSeparators(dir_.path()));
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    QVERIFY(!w_->cmdStart->isEnabled());

    answer = QDir::toNativeSeparators(Path("words.csv"));
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(w_->txtFileName[1]->text(), *answer);
    QVERIFY(w_->cmdStart->isEnabled());
    w_->cmbFormat->setCurrentIndex(3);
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(requests.back().initialFileName, QDir::toNativeSeparators(Path("words.sql")));

    // An extension of seven characters, given and taken whole.
    answer = QDir::toNativeSeparators(Path("words.sqlite"));
    w_->cmbFormat->setCurrentIndex(5);
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(requests.back().nameFilters, (QStringList{"SQLite データベース (*.sqlite)", "全てのファイル (*.*)"}));
    QCOMPARE(requests.back().defaultSuffix, QStringLiteral("sqlite"));
    QCOMPARE(requests.back().initialFileName, QDir::toNativeSeparators(Path("words.sqlite")));
    w_->cmbFormat->setCurrentIndex(4);
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(requests.back().initialFileName, QDir::toNativeSeparators(Path("words.ifo")));
    QVERIFY(shown_.empty());
  }

  // The real box and dialog, closed by a queued check as soon as they open.
  void realMessageBox() {
    w_->messageHook = nullptr;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    CloseModalWhenOpen([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      text = box->text();
      title = box->windowTitle();
      icon = box->icon();
      buttons = box->standardButtons();
    });
    Click(w_->optDicType[1]);
    QCOMPARE(title, QStringLiteral("注意"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(text.startsWith(QStringLiteral("日-タイ辞書は、")));
    QVERIFY(text.contains('\n'));
    QVERIFY(!text.contains('\r'));
  }

  // Japanese has no blanks between words, and Qt would wrap a long line
  // at any character ("可能|性"): lines break only at the text's own ends.
  void messageBoxKeepsWordsWhole_data() {
    QTest::addColumn<bool>("layoutError");
    QTest::newRow("caution, two lines") << false;
    QTest::newRow("layout error, one long line") << true;
  }

  void messageBoxKeepsWordsWhole() {
    QFETCH(bool, layoutError);
    w_->messageHook = nullptr;
    QStringList lines;
    bool wraps = true;
    int labelWidth = 0, labelHeight = 0, lineSpacing = 0, longestLine = 0;
    QRect box, screen;
    CloseModalWhenOpen([&](QWidget* modal) {
      const auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (!label) return;
      lines = label->text().split('\n');
      wraps = label->wordWrap();
      labelWidth = label->width();
      labelHeight = label->height();
      const QFontMetrics metrics(label->font());
      lineSpacing = metrics.lineSpacing();
      for (const QString& line : lines) longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
      box = modal->frameGeometry();
      screen = modal->screen()->availableGeometry();
    });
    if (layoutError) {
      DbfLayout layout;
      layout.firstFieldName = {'T', 'H', 'A', 'I'};
      SetInput(WriteDb("bad.dbf", Words(3), layout));
    } else {
      Click(w_->optDicType[1]);
    }
    QCOMPARE(lines.size(), layoutError ? 1 : 2);
    QVERIFY(!wraps);
    QVERIFY2(labelWidth >= longestLine, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(longestLine)));
    QVERIFY(labelHeight < (lines.size() + 1) * lineSpacing);
    QVERIFY(box.width() <= screen.width());
  }

  void realFileDialogs() {
    w_->fileDialogHook = nullptr;
    SetInput(smallDb_);
    std::vector<QFileDialog*> seen;
    QStringList titles, filters, suffixes, folders, files, cancelTexts, allFilesPatterns;
    std::vector<QFileDialog::AcceptMode> modes;
    std::vector<QFileDialog::FileMode> fileModes;
    const auto look = [&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      titles << dialog->windowTitle();
      // What the list of types shows, and what the last of them lists.
      if (const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        QStringList shown;
        for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
        filters << shown.join('|');
      }
      dialog->selectNameFilter(dialog->nameFilters().constLast());
      if (const auto* model = dialog->findChild<QFileSystemModel*>()) allFilesPatterns << model->nameFilters().join('|');
      suffixes << dialog->defaultSuffix();
      folders << QDir::toNativeSeparators(dialog->directory().absolutePath());
      modes.push_back(dialog->acceptMode());
      fileModes.push_back(dialog->fileMode());
      files << dialog->selectedFiles().value(0);
      if (const auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        if (const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancelTexts << cancel->text();
      }
    };
    CloseModalWhenOpen(look);
    Click(w_->cmdCommonDialog[0]);
    w_->cmbFormat->setCurrentIndex(3);
    CloseModalWhenOpen(look);
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(titles, (QStringList{"Velmar氏作成のタイ語辞書データファイルを開く", "変換後のファイル名を指定"}));
    QCOMPARE(filters, (QStringList{"dBase互換データベースファイル (*.dbf)|全てのファイル (*.*)",
                                   "SQLテーブル定義形式 (*.sql)|全てのファイル (*.*)"}));
    QCOMPARE(allFilesPatterns, (QStringList{"*", "*"}));
    QCOMPARE(suffixes, (QStringList{"dbf", "sql"}));
    const QString folder = QDir::toNativeSeparators(QDir(dir_.path()).absolutePath());
    QCOMPARE(folders, (QStringList{folder, folder}));
    QCOMPARE(QFileInfo(files.value(0)).fileName(), QStringLiteral("small.dbf"));
    QCOMPARE(QFileInfo(files.value(1)).fileName(), QStringLiteral("small.sql"));
    QCOMPARE(modes, (std::vector{QFileDialog::AcceptOpen, QFileDialog::AcceptSave}));
    QCOMPARE(fileModes, (std::vector{QFileDialog::ExistingFile, QFileDialog::AnyFile}));
    // Cancelled: the boxes are as they were.
    QCOMPARE(w_->txtFileName[0]->text(), smallDb_);
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    // What the dialog keeps of its history lies in the folder that goes
    // with the program.
    // (On Windows Qt keeps it in the registry, which it gives no way to move.)
    const QString kept = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
#ifndef Q_OS_WIN
    QVERIFY2(kept.startsWith(settings_->path()), qPrintable(kept));
    QVERIFY(QFileInfo::exists(kept));
#endif
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm")) {
      QSKIP("qtbase_ja.qm is not installed: Qt's own texts stay English");
    }
    QVERIFY(japaneseQtTexts_);
    QCOMPARE(cancelTexts, (QStringList{"キャンセル", "キャンセル"}));
    // The dialog's dates in Japanese too.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
      QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat),
               QLocale(QLocale::Japanese, QLocale::Japan).dateFormat(QLocale::ShortFormat));
  }

  // Qt's own save dialog takes a name in a folder that does not exist: the
  // window says so and asks again, until the folder exists.
  void outputDialogAsksAgainForAMissingFolder() {
    w_->fileDialogHook = nullptr;
    QStringList names = {Path("missing/out.txt"), Path("missing/deeper/out.txt"), Path("chosen.txt")};
    int answered = 0;
    auto* timer = new QTimer(w_.get());
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, timer, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || names.isEmpty()) return;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return;
      name->setText(names.takeFirst());
      ++answered;
      QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start();
    Click(w_->cmdCommonDialog[1]);
    timer->stop();
    QCOMPARE(answered, 3);
    QCOMPARE(shown_.size(), std::size_t(2));
    for (const Shown& s : shown_) {
      QCOMPARE(s.text, QStringLiteral("指定されたフォルダーが存在しません。\r\nフォルダーを確認してください。"));
      QCOMPARE(s.icon, MessageIcon::Error);
      QCOMPARE(s.title, QStringLiteral("変換後のファイル名を指定"));
    }
    QCOMPARE(w_->txtFileName[1]->text(), QDir::toNativeSeparators(Path("chosen.txt")));
  }

  void outputDialogProposingTheInput() {
    const QString txtDb = WriteDb("words.txt", Words(3));
    SetInput(txtDb);
    std::vector<FileDialogRequest> requests;
    w_->fileDialogHook = [&](const FileDialogRequest& r) -> std::optional<QString> {
      requests.push_back(r);
      return r.initialFileName;  // the user accepts what is proposed
    };
    QStringList asked;
    w_->questionHook = [&](const Text& text, const Text&) {
      asked << Q(text);
      return true;  // and agrees to replace it
    };
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(asked, QStringList{"次のファイルは既に存在します。置き換えますか？\r\n" + QDir::toNativeSeparators(txtDb)});
    QCOMPARE(requests.back().initialFileName, QDir::toNativeSeparators(txtDb));
    QCOMPARE(MessagesTitled(kSameNameTitle), 1);
    QVERIFY(!w_->cmdStart->isEnabled());
  }

  void outputDialogWithoutAnyName() {
    std::optional<FileDialogRequest> request;
    w_->fileDialogHook = [&](const FileDialogRequest& r) -> std::optional<QString> {
      request = r;
      return std::nullopt;
    };
    Click(w_->cmdCommonDialog[1]);
    QVERIFY(request);
    QCOMPARE(request->initialFileName, QStringLiteral("THAIDIC.txt"));
    QCOMPARE(request->initialFolder, QDir::toNativeSeparators(QDir::currentPath()));
  }

  void helpAndLink() {
    std::vector<QUrl> opened;
    std::vector<Qt::CursorShape> pointers;  // over the clicked picture, while it opens
    w_->openUrlHook = [&](const QUrl& url) {
      opened.push_back(url);
      pointers.push_back((opened.size() == 1 ? static_cast<QWidget*>(w_->imgHelp) : w_->lblOrigin)->cursor().shape());
      return true;
    };
    Click(w_->imgHelp);
    Click(w_->lblOrigin);
    QCOMPARE(opened.size(), std::size_t(2));
    QVERIFY(opened[0].isLocalFile());
    QCOMPARE(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("Help.html"));
    QCOMPARE(opened[0].toLocalFile(), frmMain::HelpFilePath());
    // Without a page named by the build: the help's section on the data.
    QCOMPARE(opened[1], frmMain::DataPageUrl());
    if (QStringLiteral(RANVELT_DATA_PAGE_ADDRESS).isEmpty()) {
      QCOMPARE(opened[1].toLocalFile(), frmMain::HelpFilePath());
      QCOMPARE(opened[1].fragment(), QStringLiteral("data"));
    }
    QVERIFY(shown_.empty());
    QCOMPARE(pointers, (std::vector{Qt::WaitCursor, Qt::WaitCursor}));
    // The pointers are back to the hand.
    QCOMPARE(w_->imgHelp->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(w_->lblOrigin->cursor().shape(), Qt::BitmapCursor);
  }

  // What a key does with the focus on a control: "input dialog", "output
  // dialog", "run" (a conversion ran), "help", "data page" or nothing.
  void keyboard_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("outcome");
    const int enter = Qt::Key_Return;
    QTest::newRow("Enter on the input button") << "cmdCommonDialog0" << enter << true << "input dialog";
    QTest::newRow("Enter on the output button") << "cmdCommonDialog1" << enter << true << "output dialog";
    QTest::newRow("Enter on Start") << "cmdStart" << enter << true << "run";
    QTest::newRow("Enter on a check box") << "chkEnglish" << enter << true << "run";
    QTest::newRow("keypad Enter on a list") << "cmbEncoding" << int(Qt::Key_Enter) << true << "run";
    QTest::newRow("Enter on an option, Start disabled") << "optDicType0" << enter << false << "";
    QTest::newRow("Enter in the output box") << "txtFileName1" << enter << true << "";
    QTest::newRow("Enter in the input box") << "txtFileName0" << enter << true << "";
    QTest::newRow("F1 in the output box") << "txtFileName1" << int(Qt::Key_F1) << true << "help";
    QTest::newRow("F1 on a list") << "cmbFormat" << int(Qt::Key_F1) << false << "help";
    QTest::newRow("Enter on the help picture") << "imgHelp" << enter << true << "help";
    QTest::newRow("Space on the help picture") << "imgHelp" << int(Qt::Key_Space) << true << "help";
    QTest::newRow("Enter on the link") << "lblOrigin" << enter << true << "data page";
    QTest::newRow("Space on the link") << "lblOrigin" << int(Qt::Key_Space) << false << "data page";
  }

  void keyboard() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, startEnabled);
    QFETCH(QString, outcome);
    SetInput(smallDb_);
    SetOutput(startEnabled ? Path("out.txt") : QString());
    QCOMPARE(w_->cmdStart->isEnabled(), startEnabled);
    QWidget* target = w_->findChild<QWidget*>(focus);
    QVERIFY(target);
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    target->setFocus(Qt::TabFocusReason);
    QStringList outcomes;
    w_->fileDialogHook = [&](const FileDialogRequest& r) -> std::optional<QString> {
      outcomes << (r.save ? "output dialog" : "input dialog");
      return std::nullopt;
    };
    w_->openUrlHook = [&](const QUrl& url) {
      outcomes << (url == frmMain::DataPageUrl() ? "data page" : "help");
      return true;
    };
    shown_.clear();
    const bool englishBefore = w_->chkEnglish->isChecked();
    QTest::keyClick(target, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (!shown_.empty() && shown_.back().text.endsWith(QStringLiteral("個のレコードを変換しました。"))) {
      outcomes << "run";
    }
    QCOMPARE(outcomes, outcome.isEmpty() ? QStringList() : QStringList{outcome});
    // Only what a click does: Enter ticks no box. The focus is back after
    // a run, which disabled the frames.
    QCOMPARE(w_->chkEnglish->isChecked(), englishBefore);
    QCOMPARE(QApplication::focusWidget(), target);
  }

  // A key held down repeats its press: one press is one click, on a button
  // as on the help picture, however long the key is held.
  void heldEnterClicksOnce() {
    SetInput(smallDb_);
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    int dialogs = 0, opened = 0;
    w_->fileDialogHook = [&](const FileDialogRequest&) -> std::optional<QString> {
      ++dialogs;
      return std::nullopt;
    };
    w_->openUrlHook = [&](const QUrl&) {
      ++opened;
      return true;
    };
    for (QWidget* target : {static_cast<QWidget*>(w_->cmdCommonDialog[0]), static_cast<QWidget*>(w_->imgHelp)}) {
      target->setFocus(Qt::TabFocusReason);
      for (const bool repeated : {false, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(target, &press);
      }
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(target, &release);
    }
    QCOMPARE(dialogs, 1);
    QCOMPARE(opened, 1);
  }

  // During a run Enter is the Abort click, never a second run. The focus
  // left the disabled frames: the key goes to the window.
  void enterDuringRunAborts() {
    SetInput(bigDb_);
    const QString output = Path("out.txt");
    SetOutput(output);
    shown_.clear();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    w_->chkPOS->setFocus(Qt::TabFocusReason);
    QWidget* focusDuringRun = w_->chkPOS;
    AtProgress(kConvertingPrefix + "22%", [&] {
      focusDuringRun = QApplication::focusWidget();
      QTest::keyClick(w_.get(), Qt::Key_Return);
    });
    QTest::keyClick(w_->chkPOS, Qt::Key_Return);
    QCOMPARE(focusDuringRun, nullptr);
    QVERIFY(w_->run().cancelRequested);
    QVERIFY(shown_.empty());
    QVERIFY(!QFileInfo::exists(output));
    ExpectIdle();
  }

  // The order of Tab from the window's first focus on, and what assistive
  // tools read out for the lists and text boxes.
  void tabOrderAndNames() {
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 0; i < 14; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    // Start is disabled and the BOM box too; the options are one stop.
    QCOMPARE(visited,
             (QStringList{"txtFileName0", "cmdCommonDialog0", "optDicType0", "imgHelp", "cmbFormat", "cmbEncoding",
                          "chkEnglish", "chkPOS", "chkJapPOS", "txtFileName1", "cmdCommonDialog1", "lblOrigin",
                          "txtFileName0", "cmdCommonDialog0", "optDicType0"}));
    // Loading a database disables the window for a moment; the focus stays.
    SetInput(smallDb_);
    QCOMPARE(QApplication::focusWidget(), w_->optDicType[0]);

    const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    const auto labelledBy = [](QWidget* w) {
      QStringList labels;
      for (const auto& [other, relation] : QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label)) {
        labels << other->text(QAccessible::Name);
      }
      return labels;
    };
    // Besides the frame around them.
    QVERIFY(labelledBy(w_->cmbFormat).contains(QStringLiteral("ファイル形式：")));
    QVERIFY(labelledBy(w_->cmbEncoding).contains(QStringLiteral("文字コード：")));
    QCOMPARE(name(w_->txtFileName[0]), w_->fraStep1->title());
    QCOMPARE(name(w_->txtFileName[1]), w_->fraStep3->title());
    QCOMPARE(name(w_->imgHelp), QStringLiteral("ヘルプ"));
  }

  void helpFileLocations() {
    // Beside the executable when it lies there, else where the package puts
    // it, seen from the executable's folder (<bin>/../share/ranvelt).
    const QDir program(QCoreApplication::applicationDirPath());
    const QString beside = program.filePath("Help.html");
    QVERIFY2(!QFileInfo::exists(beside), "the test program's folder holds no help file");
    QCOMPARE(frmMain::HelpFilePath(), beside);
    const QString installedDir = QDir::cleanPath(program.filePath("../share/ranvelt"));
    const bool madeDir = !QFileInfo::exists(installedDir);
    QVERIFY(QDir().mkpath(installedDir));
    const QString installed = installedDir + "/Help.html";
    {
      QFile f(installed);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString found = frmMain::HelpFilePath();
    QFile::remove(installed);
    if (madeDir) QDir().rmpath(installedDir);
    QCOMPARE(found, installed);
  }

  void hoverUnderline() {
    const auto moveTo = [](QWidget* widget, QPoint pos = QPoint(-1, -1)) {
      if (pos == QPoint(-1, -1)) pos = widget->rect().center();
      QTest::mouseMove(widget, pos);
      QCoreApplication::processEvents();
    };
    const auto underlined = [this] { return w_->lblOrigin->font().underline(); };
    QVERIFY(!underlined());
    moveTo(w_->lblOrigin);
    QVERIFY(underlined());
    // Controls without a rule leave it as it is.
    moveTo(w_->cmdCommonDialog[0]);
    QVERIFY(underlined());
    moveTo(w_->lblInFileInfo);
    QVERIFY(underlined());
    moveTo(w_->fraStep2, QPoint(5, w_->fraStep2->height() - 5));
    QVERIFY(underlined());
    moveTo(w_->cmdStart);
    QVERIFY(underlined());
    // The bare frame, the bare window and both text boxes take it off.
    moveTo(w_->fraStep1, QPoint(w_->fraStep1->width() - 5, w_->fraStep1->height() - 5));
    QVERIFY(!underlined());
    moveTo(w_->lblOrigin);
    moveTo(w_.get(), QPoint(w_->width() / 2, 3));
    QVERIFY(!underlined());
    moveTo(w_->lblOrigin);
    moveTo(w_->txtFileName[0]);
    QVERIFY(!underlined());
    moveTo(w_->lblOrigin);
    moveTo(w_->txtFileName[1]);
    QVERIFY(!underlined());
  }

  void droppedDatabase_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("bare window") << "frmMain";
    QTest::newRow("input box") << "txtFileName0";
    QTest::newRow("options frame") << "fraStep2";
  }

  void droppedDatabase() {
    QFETCH(QString, target);
    QWidget* onto = target == "frmMain" ? w_.get() : w_->findChild<QWidget*>(target);
    QVERIFY(onto);
    QVERIFY(!Drop(onto, dir_.path()));  // a folder is not taken
    QVERIFY(w_->txtFileName[0]->text().isEmpty());
    QVERIFY(Drop(onto, smallDb_));
    QCOMPARE(w_->txtFileName[0]->text(), QDir::toNativeSeparators(smallDb_));
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    QCOMPARE(w_->database().size(), 7);
  }

  // Two files dropped at once are neither the database nor the output: the
  // drag is refused and both boxes stay as they were.
  void twoDroppedFilesAreRefused() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(smallDb_), QUrl::fromLocalFile(bigDb_)});
    for (QWidget* onto : {static_cast<QWidget*>(w_.get()), static_cast<QWidget*>(w_->txtFileName[0]),
                          static_cast<QWidget*>(w_->txtFileName[1])}) {
      const QPoint at = onto->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(onto, &enter);
      QVERIFY(!enter.isAccepted());
      QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(onto, &dropped);
    }
    QVERIFY(w_->txtFileName[0]->text().isEmpty());
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    QCOMPARE(w_->database().size(), 0);
  }

  // Where the file system marks files hidden, a hidden database is no
  // existing file: typed in, it is not loaded.
  void hiddenInputFileIsNotTaken() {
#ifdef Q_OS_WIN
    const QString hidden = Path("hidden.dbf");
    QVERIFY(QFile::copy(smallDb_, hidden));
    QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(hidden).utf16()),
                               FILE_ATTRIBUTE_HIDDEN));
    SetInput(QDir::toNativeSeparators(hidden));
    QCOMPARE(w_->database().size(), 0);
    QVERIFY(!w_->cmdStart->isEnabled());
#else
    QSKIP("no file system here marks files hidden");
#endif
  }

  // A file dropped on the output box is the output path, through the box's
  // Change rule; it never reaches the input.
  void dropOnOutputBox() {
    QVERIFY(!Drop(w_->txtFileName[1], dir_.path()));  // a folder is not taken
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    SetInput(smallDb_);
    const QString bigNative = QDir::toNativeSeparators(bigDb_);
    // The file is there: the question of the output dialog first.
    QStringList asked, titles;
    bool agree = false;
    w_->questionHook = [&](const Text& text, const Text& title) {
      asked << Q(text);
      titles << Q(title);
      return agree;
    };
    QVERIFY(Drop(w_->txtFileName[1], bigDb_));
    QCOMPARE(asked, QStringList{"次のファイルは既に存在します。置き換えますか？\r\n" + bigNative});
    QCOMPARE(titles, QStringList{"変換後のファイル名を指定"});
    QVERIFY(w_->txtFileName[1]->text().isEmpty());
    agree = true;
    QVERIFY(Drop(w_->txtFileName[1], bigDb_));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(w_->txtFileName[1]->text(), bigNative);
    QCOMPARE(w_->txtFileName[0]->text(), smallDb_);
    QCOMPARE(w_->database().size(), 7);
    QVERIFY(w_->cmdStart->isEnabled());
    QVERIFY(shown_.empty());
    // The database itself: the same-name message, Start disabled.
    QVERIFY(Drop(w_->txtFileName[1], smallDb_));
    QCOMPARE(w_->txtFileName[1]->text(), QDir::toNativeSeparators(smallDb_));
    QCOMPARE(MessagesTitled(kSameNameTitle), 1);
    QVERIFY(!w_->cmdStart->isEnabled());
    QCOMPARE(w_->txtFileName[0]->text(), smallDb_);
  }

  // Choosing the path that the box already holds is a choice all the same:
  // the file is read again (it may have been replaced), and the output
  // rules run again.
  void samePathChosenAgain() {
    const QString db = WriteDb("again.dbf", Words(7));
    const QString native = QDir::toNativeSeparators(db);
    w_->fileDialogHook = [&](const FileDialogRequest&) -> std::optional<QString> { return native; };
    Click(w_->cmdCommonDialog[0]);
    QCOMPARE(w_->database().size(), 7);
    WriteDb("again.dbf", Words(3));
    Click(w_->cmdCommonDialog[0]);
    QCOMPARE(w_->database().size(), 3);
    QVERIFY(w_->lblInFileInfo->text().contains(QStringLiteral("レコード数 = 3")));
    WriteDb("again.dbf", Words(5));
    QVERIFY(Drop(w_.get(), db));
    QCOMPARE(w_->database().size(), 5);
    // The output dialog answering the input path twice, the user agreeing to
    // replace it: the message twice.
    w_->questionHook = [](const Text&, const Text&) { return true; };
    Click(w_->cmdCommonDialog[1]);
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(MessagesTitled(kSameNameTitle), 2);
    QVERIFY(!w_->cmdStart->isEnabled());
  }

  void completeRun_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("cliOptions");
    QTest::newRow("T-J PDIC TIS") << QStringList{} << QStringList{};
    QTest::newRow("T-J CSV UTF-8 with BOM")
        << QStringList{"fmt:1", "enc:1", "bom:1"} << QStringList{"-f", "csv", "-e", "utf8", "--bom"};
    QTest::newRow("T-J SQL Thai font, no English")
        << QStringList{"fmt:3", "enc:4", "eng:0"} << QStringList{"-f", "sql", "-e", "thaifont", "--no-english"};
    QTest::newRow("J-T PDIC TIS") << QStringList{"dir:1"} << QStringList{"-d", "japanese-thai"};
    QTest::newRow("J-T TSV UTF-16 BE, English POS")
        << QStringList{"dir:1", "fmt:2", "enc:3", "jpos:0"}
        << QStringList{"-d", "japanese-thai", "-f", "tsv", "-e", "utf16be", "--pos-english"};
    QTest::newRow("J-T SQL UTF-16 without POS")
        << QStringList{"dir:1", "fmt:3", "enc:2", "pos:0"}
        << QStringList{"-d", "japanese-thai", "-f", "sql", "-e", "utf16", "--no-pos"};
    QTest::newRow("J-T TIS, POS ticked again")
        << QStringList{"dir:1", "pos:0", "pos:1"} << QStringList{"-d", "japanese-thai", "--pos-japanese"};
  }

  void completeRun() {
    QFETCH(QStringList, actions);
    QFETCH(QStringList, cliOptions);
    SetInput(bigDb_);
    Apply(actions);
    const QString output = Path("out.txt");
    SetOutput(output);
    shown_.clear();
    QStringList titles;
    connect(w_.get(), &QWidget::windowTitleChanged, this, [&titles](const QString& t) { titles << t; });
    QVERIFY(w_->cmdStart->isEnabled());
    Click(w_->cmdStart);

    const QString message =
        w_->optDicType[1]->isChecked()
            ? Q(FormatCount(static_cast<std::int64_t>(w_->run().index().EntryCount()))) +
                  QStringLiteral(" 個の日本語-タイ語データを作成しました。")
            : QStringLiteral("450 個のレコードを変換しました。");
    QCOMPARE(shown_.size(), std::size_t(1));
    QCOMPARE(shown_[0].text, message);
    QCOMPARE(shown_[0].icon, MessageIcon::Information);
    QCOMPARE(shown_[0].title, QStringLiteral("Ranvelt"));
    // Under the last progress caption, the run not yet over.
    QCOMPARE(shown_[0].windowTitle, kConvertingPrefix + "100%");
    QCOMPARE(shown_[0].startCaption, kRunning);
    QVERIFY(!shown_[0].framesEnabled);
    QCOMPARE(shown_[0].pointer, Qt::WaitCursor);
    QVERIFY(!titles.isEmpty());
    QVERIFY(titles.contains(kConvertingPrefix + "100%"));
    ExpectIdle();
    const QByteArray written = ReadAll(output);
    QVERIFY(!written.isEmpty());

#ifdef RANVELT_CONVERT
    const QString expected = Path("expected.txt");
    QFile::remove(expected);
    QProcess cli;
    cli.start(QStringLiteral(RANVELT_CONVERT), QStringList{"-q"} << cliOptions << bigDb_ << expected);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(written, ReadAll(expected));
#else
    Q_UNUSED(cliOptions);
    QSKIP("ranvelt-convert is not built: the bytes are not compared");
#endif
  }

  // The title during a run, and the frames disabled and enabled again in
  // their order.
  void progressCaptions() {
    SetInput(bigDb_);
    SetOutput(Path("out.txt"));
    QStringList titles;
    connect(w_.get(), &QWidget::windowTitleChanged, this, [&titles](const QString& t) { titles << t; });
    QStringList frames;
    EventWatch watch([&](QObject* watched, QEvent* event) {
      if (event->type() != QEvent::EnabledChange) return;
      const auto* frame = static_cast<QWidget*>(watched);
      frames << frame->objectName() + (frame->isEnabled() ? " on" : " off");
    });
    for (QWidget* frame : {w_->fraStep1, w_->fraStep2, w_->fraStep3}) frame->installEventFilter(&watch);
    Click(w_->cmdStart);
    QStringList expected;
    for (const char* p : {"0%", "22%", "44%", "66%", "89%", "100%"}) expected << kConvertingPrefix + p;
    expected << QStringLiteral("Ranvelt");
    QCOMPARE(titles, expected);
    QCOMPARE(frames, (QStringList{"fraStep1 off", "fraStep2 off", "fraStep3 off", "fraStep1 on", "fraStep2 on",
                                  "fraStep3 on"}));
  }

  void abortClickDuringRun() {
    SetInput(bigDb_);
    const QString output = Path("out.txt");
    ranvelt::testing::WriteBytes(output.toStdU16String(), {'o', 'l', 'd'});
    SetOutput(output);
    bool runningWhenClicked = false;
    AtProgress(kConvertingPrefix + "22%", [&] {
      runningWhenClicked = w_->cmdStart->text() == kRunning && !w_->fraStep1->isEnabled() &&
                           !w_->fraStep2->isEnabled() && !w_->fraStep3->isEnabled() && w_->cmdStart->isEnabled() &&
                           w_->cursor().shape() == Qt::WaitCursor;
      Click(w_->cmdStart);
    });
    QStringList titles;
    connect(w_.get(), &QWidget::windowTitleChanged, this, [&titles](const QString& t) { titles << t; });
    Click(w_->cmdStart);
    QVERIFY(runningWhenClicked);
    // The click runs in the pump of the 22 % point, which then stops the
    // run; no message, and the file that was there is as it was.
    QCOMPARE(titles, (QStringList{kConvertingPrefix + "0%", kConvertingPrefix + "22%", "Ranvelt"}));
    QVERIFY(shown_.empty());
    QCOMPARE(ReadAll(output), QByteArray("old"));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("out.txt")),
             QStringList{"out.txt"});
    QVERIFY(w_->run().cancelRequested);
    ExpectIdle();
    // The next click starts a new run, which completes.
    Click(w_->cmdStart);
    QCOMPARE(shown_.size(), std::size_t(1));
    QVERIFY(ReadAll(output).size() > 3);
  }

  // After 100 % a format may still merge, compress or index: the title
  // says so, the events go on, and Abort or a close stops the run there.
  void finishingWorkKeepsTheWindowAnswering_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Abort") << false;
    QTest::newRow("close request") << true;
  }

  void finishingWorkKeepsTheWindowAnswering() {
    QFETCH(bool, close);
    w_->run().cancelRequested = false;
    w_->cmdStart->setEnabled(true);  // as the click that started the run left it
    w_->Started(DicType::ThaiToJapanese);
    w_->Progress(RunPhase::Finishing, 100);
    QCOMPARE(w_->windowTitle(), kConvertingPrefix + "100%");
    if (close) {
      QCoreApplication::postEvent(w_.get(), new QCloseEvent);
    } else {
      QMetaObject::invokeMethod(w_->cmdStart, "click", Qt::QueuedConnection);
    }
    w_->Progress(RunPhase::FinishingWork, 0);
    QCOMPARE(w_->windowTitle(), QStringLiteral("辞書データを仕上げ中 ・・・ 0%"));
    QVERIFY(w_->run().cancelRequested);
    QVERIFY(w_->isVisible());
    w_->Progress(RunPhase::FinishingWork, 40);
    QCOMPARE(w_->windowTitle(), QStringLiteral("辞書データを仕上げ中 ・・・ 40%"));
    RunEnd end;
    end.outcome = RunOutcome::Cancelled;
    w_->Finished(end);
    QVERIFY(shown_.empty());
    ExpectIdle();
    QVERIFY(w_->isVisible());
  }

  // The same through a real run: a StarDict dictionary large enough for its
  // merge and compression to report, Abort clicked at the first finishing
  // caption; the files that were there keep their bytes, none is added.
  void abortDuringTheFinishingWorkOfARun() {
    const QString db = WriteDb("finishing.dbf", Words(20000));
    SetInput(db);
    w_->cmbFormat->setCurrentIndex(4);  // StarDict
    const QString output = Path("dic.ifo");
    const QStringList files = {"dic.ifo", "dic.idx", "dic.dict.dz"};
    for (const QString& f : files) ranvelt::testing::WriteBytes(Path(f).toStdU16String(), {'o', 'l', 'd'});
    SetOutput(output);
    bool abortedWhileFinishing = false;
    connect(w_.get(), &QWidget::windowTitleChanged, this, [&](const QString& title) {
      if (abortedWhileFinishing || !title.startsWith(QStringLiteral("辞書データを仕上げ中 ・・・ "))) return;
      abortedWhileFinishing = true;
      QTimer::singleShot(0, w_.get(), [this] { Click(w_->cmdStart); });
    });
    Click(w_->cmdStart);
    QVERIFY(abortedWhileFinishing);
    QVERIFY(shown_.empty());
    for (const QString& f : files) QCOMPARE(ReadAll(Path(f)), QByteArray("old"));
    QStringList present = QDir(dir_.path()).entryList({"dic.*", ".dic.*"}, QDir::Files | QDir::Hidden);
    present.sort();
    QCOMPARE(present.join(" "), QStringLiteral("dic.dict.dz dic.idx dic.ifo"));
    ExpectIdle();
  }

  // A box that grew to its text is put back over the middle of the window.
  void messageBoxIsCentredOverTheWindow() {
    w_->messageHook = nullptr;
    QRect box, screen;
    CloseModalWhenOpen([&](QWidget* modal) {
      box = modal->frameGeometry();
      screen = modal->screen()->availableGeometry();
    });
    Click(w_->optDicType[1]);
    QVERIFY(box.isValid());
    QVERIFY2((box.center() - w_->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2, window centre %3,%4")
                            .arg(box.center().x()).arg(box.center().y())
                            .arg(w_->frameGeometry().center().x()).arg(w_->frameGeometry().center().y())));
    QVERIFY(screen.contains(box));
  }

  // A path longer than the screen is wide breaks after its separators, all
  // of it on the screen.
  void longPathWrapsAtSeparators() {
    w_->messageHook = nullptr;
    QString path;
    while (path.size() < 300) path += QStringLiteral("/folder-with-a-long-name");
    path += QStringLiteral("/out.txt");
    QString text;
    bool wraps = false, shownWhole = false;
    QRect box, screen;
    CloseModalWhenOpen([&](QWidget* modal) {
      const auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (!label) return;
      text = label->text();
      wraps = label->wordWrap();
      shownWhole = label->heightForWidth(label->width()) <= label->height();
      box = modal->frameGeometry();
      screen = modal->screen()->availableGeometry();
    });
    w_->ShowMessage(u"出力ファイルに書き込めませんでした。\r\n" + T(path), MessageIcon::Error, u"変換エラー");
    QVERIFY(wraps);
    QVERIFY(shownWhole);
    QVERIFY(screen.contains(box));
    QCOMPARE(text.count(QChar(0x200B)), path.count('/'));
    QVERIFY(text.remove(QChar(0x200B)).endsWith(path));
  }

  void accessibleRolesAndNames() {
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(w_->lblOrigin);
    QAccessibleInterface* help = QAccessible::queryAccessibleInterface(w_->imgHelp);
    QVERIFY(link && help);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(help->role(), QAccessible::Button);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Velmar氏作成のタイ語辞書データファイル"));
    QCOMPARE(help->text(QAccessible::Name), QStringLiteral("ヘルプ"));
    // Pressed as a click presses them.
    QStringList opened;
    w_->openUrlHook = [&](const QUrl& url) {
      opened << (url == frmMain::DataPageUrl() ? "data page" : "help");
      return true;
    };
    QVERIFY(link->actionInterface() && help->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened, (QStringList{"data page", "help"}));
    const QString browse0 = QAccessible::queryAccessibleInterface(w_->cmdCommonDialog[0])->text(QAccessible::Name);
    const QString browse1 = QAccessible::queryAccessibleInterface(w_->cmdCommonDialog[1])->text(QAccessible::Name);
    QVERIFY(!browse0.isEmpty() && !browse1.isEmpty());
    QVERIFY(browse0 != browse1);
    QCOMPARE(w_->cmdCommonDialog[0]->text(), w_->cmdCommonDialog[1]->text());
    // The lists by their labels, whatever item is selected: the name where
    // the platform reads a name, the label relation where it reads that.
    w_->cmbFormat->setCurrentIndex(2);
    const auto labelledBy = [](QWidget* list) {
      QStringList labels;
      for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
      return labels;
    };
    QVERIFY2(labelledBy(w_->cmbFormat).contains(QStringLiteral("ファイル形式：")), qPrintable(labelledBy(w_->cmbFormat).join('|')));
    QVERIFY(labelledBy(w_->cmbEncoding).contains(QStringLiteral("文字コード：")));
    QCOMPARE(w_->cmbFormat->accessibleName(), QStringLiteral("ファイル形式"));
    QCOMPARE(w_->cmbEncoding->accessibleName(), QStringLiteral("文字コード"));
  }

  // Where the desktop has nothing that opens it, the window says so.
  void openingThatFailsSaysSo() {
    w_->openUrlHook = [](const QUrl&) { return false; };
    Click(w_->imgHelp);
    Click(w_->lblOrigin);
    QCOMPARE(shown_.size(), std::size_t(2));
    const QString help = QDir::toNativeSeparators(frmMain::HelpFilePath());
    QCOMPARE(shown_[0].text, "ヘルプファイルを開けませんでした。\r\n" + help);
    QCOMPARE(shown_[0].icon, MessageIcon::Error);
    QCOMPARE(shown_[0].title, QStringLiteral("Ranvelt"));
    QVERIFY(shown_[1].text.startsWith(QStringLiteral("辞書データの入手先を開けませんでした。\r\n")));
  }

  // Qt has no Thai texts of its own: the program carries those its boxes
  // and dialogs show; the others come from Qt's translations.
  void qtTextsInEveryLanguage() {
    const auto qt = [](const char* context, const char* text) { return QCoreApplication::translate(context, text); };
    InstallLanguage(Language::Thai);
    QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("ยกเลิก"));
    QCOMPARE(qt("QPlatformTheme", "&Yes"), QStringLiteral("&ใช่"));
    QCOMPARE(qt("QFileSystemModel", "Date Modified"), QStringLiteral("วันที่แก้ไข"));
    QCOMPARE(qt("QFileDialog", "Files of type:"), QStringLiteral("ชนิดไฟล์:"));
    QCOMPARE(qt("ranvelt::frmMain", "変換開始"), QStringLiteral("เริ่มแปลง"));
    InstallLanguage(Language::English);
    QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(qt("ranvelt::frmMain", "変換開始"), QStringLiteral("Convert"));
    InstallLanguage(Language::Japanese);
    QCOMPARE(qt("ranvelt::frmMain", "変換開始"), QStringLiteral("変換開始"));
    if (japaneseQtTexts_) QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  }

  void helpInTheWindowsLanguage() {
    QCOMPARE(QFileInfo(frmMain::HelpFilePath()).fileName(), QStringLiteral("Help.html"));
    InstallLanguage(Language::English);
    QCOMPARE(QFileInfo(frmMain::HelpFilePath()).fileName(), QStringLiteral("Help.en.html"));
    InstallLanguage(Language::Thai);
    QCOMPARE(QFileInfo(frmMain::HelpFilePath()).fileName(), QStringLiteral("Help.th.html"));
    InstallLanguage(Language::Japanese);
    // Each has the sections the window and the caution point to.
    for (const char* name : {"Help.html", "Help.en.html", "Help.th.html"}) {
      QFile file(QDir(QStringLiteral(RANVELT_HELP_SOURCES)).filePath(QString::fromLatin1(name)));
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      const QByteArray html = file.readAll();
      QVERIFY2(html.contains("id=\"data\"") && html.contains("id=\"caution\"") && html.contains("href=\"#data\""), name);
    }
  }

  // The database the program is started with, as a drop would load it.
  void databaseFromTheCommandLine() {
    w_->OpenDatabase(smallDb_);
    QCOMPARE(w_->txtFileName[0]->text(), QDir::toNativeSeparators(smallDb_));
    QCOMPARE(w_->database().size(), 7);
    QVERIFY(shown_.empty());
    w_->OpenDatabase(Path("missing.dbf"));
    QCOMPARE(shown_.size(), std::size_t(1));
    QCOMPARE(shown_[0].text, "データベースファイルが見つかりません: " + QDir::toNativeSeparators(Path("missing.dbf")));
    QCOMPARE(w_->txtFileName[0]->text(), QDir::toNativeSeparators(smallDb_));
  }

  void windowCommandLine() {
    using A = WindowCommandLine::Action;
    const auto parse = [](const QStringList& args) { return ParseWindowArguments(QStringList{"ranvelt"} + args); };
    WindowCommandLine line = parse({"words.dbf"});
    QCOMPARE(line.action, A::Open);
    QCOMPARE(line.database, QStringLiteral("words.dbf"));
    QVERIFY(line.error.empty());
    QCOMPARE(parse({"file:///tmp/a%20b.dbf"}).database, QStringLiteral("/tmp/a b.dbf"));
    line = parse({"--lang", "th", "x.dbf"});
    QCOMPARE(line.language, std::optional(Language::Thai));
    QCOMPARE(line.database, QStringLiteral("x.dbf"));
    QCOMPARE(parse({"--lang=en"}).language, std::optional(Language::English));
    QCOMPARE(parse({"--help", "--bogus"}).action, A::Help);
    QCOMPARE(parse({"--version"}).action, A::Version);
    QCOMPARE(parse({"--", "-x.dbf"}).database, QStringLiteral("-x.dbf"));
    QCOMPARE(parse({}).database, QString());
    for (const QStringList& wrong : {QStringList{"--bogus"}, QStringList{"a.dbf", "b.dbf"}, QStringList{"--lang=xx"},
                                     QStringList{"--lang"}})
      QVERIFY2(!parse(wrong).error.empty(), qPrintable(wrong.join(' ')));
    QCOMPARE(Q(parse({"--bogus"}).error), QStringLiteral("不明なオプションです: --bogus"));
  }

  // A folder typed into the output box that does not exist: the dialog
  // starts in the nearest one that does, with the name.
  void outputDialogStartsInTheNearestFolder() {
    std::optional<FileDialogRequest> request;
    w_->fileDialogHook = [&](const FileDialogRequest& r) -> std::optional<QString> {
      request = r;
      return std::nullopt;
    };
    SetOutput(QDir::toNativeSeparators(Path("missing/deeper/dict.txt")));
    Click(w_->cmdCommonDialog[1]);
    QVERIFY(request);
    QCOMPARE(request->initialFolder, QDir::toNativeSeparators(dir_.path()));
    QCOMPARE(request->initialFileName, QDir::toNativeSeparators(Path("dict.txt")));
  }

  // StarDict writes several files: the dialog asks about each that is
  // there, not just the one it was given, and asks again after a No.
  void outputDialogAsksAboutEveryFileOfTheOutput() {
    SetInput(smallDb_);
    w_->cmbFormat->setCurrentIndex(4);  // StarDict
    ranvelt::testing::WriteBytes(T(Path("book.idx")), {'i'});
    ranvelt::testing::WriteBytes(T(Path("book.dict.dz")), {'d'});
    QStringList answers = {Path("book.ifo"), Path("fresh.ifo")};
    int dialogs = 0;
    w_->fileDialogHook = [&](const FileDialogRequest&) -> std::optional<QString> {
      ++dialogs;
      return QDir::toNativeSeparators(answers.takeFirst());
    };
    QStringList asked;
    w_->questionHook = [&](const Text& text, const Text&) {
      asked << Q(text);
      return false;
    };
    Click(w_->cmdCommonDialog[1]);
    QCOMPARE(dialogs, 2);
    QCOMPARE(asked, QStringList{"次のファイルは既に存在します。置き換えますか？\r\n" +
                                QDir::toNativeSeparators(Path("book.idx")) + "\r\n" +
                                QDir::toNativeSeparators(Path("book.dict.dz"))});
    QCOMPARE(w_->txtFileName[1]->text(), QDir::toNativeSeparators(Path("fresh.ifo")));
    QFile::remove(Path("book.idx"));
    QFile::remove(Path("book.dict.dz"));
  }

  void abortWhileIndexing() {
    Click(w_->optDicType[1]);
    SetInput(bigDb_);
    const QString output = Path("out.txt");
    SetOutput(output);
    shown_.clear();
    AtProgress(kIndexingCaption + "0%", [&] { Click(w_->cmdStart); });
    Click(w_->cmdStart);
    QVERIFY(shown_.empty());
    QVERIFY(!QFileInfo::exists(output));
    ExpectIdle();
  }

  void closeRequestDuringRun_data() {
    QTest::addColumn<bool>("fromWindowSystem");
    QTest::newRow("close()") << false;
    QTest::newRow("window system") << true;  // the close box, the keyboard, logging off
  }

  void closeRequestDuringRun() {
    QFETCH(bool, fromWindowSystem);
    const auto requestClose = [this, fromWindowSystem] {
      if (!fromWindowSystem) return w_->close();
      QCloseEvent request;
      QCoreApplication::sendEvent(w_->windowHandle(), &request);
      return request.isAccepted();
    };
    SetInput(bigDb_);
    const QString output = Path("out.txt");
    SetOutput(output);
    bool closed = true;
    AtProgress(kConvertingPrefix + "0%", [&] { closed = requestClose(); });
    Click(w_->cmdStart);
    QVERIFY(!closed);
    QVERIFY(w_->isVisible());
    QVERIFY(w_->run().cancelRequested);
    QVERIFY(shown_.empty());
    QVERIFY(!QFileInfo::exists(output));
    ExpectIdle();
    // Once the run has ended, a close request closes the window.
    QVERIFY(requestClose());
    QVERIFY(!w_->isVisible());
  }

  void dropDuringRunIsRefused() {
    SetInput(bigDb_);
    SetOutput(Path("out.txt"));
    bool accepted = true;
    AtProgress(kConvertingPrefix + "0%", [&] {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(smallDb_)});
      QDragEnterEvent enter(w_->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w_.get(), &enter);
      accepted = enter.isAccepted();
    });
    Click(w_->cmdStart);
    QVERIFY(!accepted);
    QCOMPARE(w_->txtFileName[0]->text(), bigDb_);
  }

  // Points that keep one caption, as a long run's do for a while, still let
  // the events through once a moment has passed: an Abort click does not
  // wait for the next percent.
  void eventsReachTheWindowBetweenCaptions() {
    RunObserver& shown = *w_;
    shown.Started(DicType::ThaiToJapanese);
    shown.Progress(RunPhase::WritingThaiJapanese, 5);
    bool delivered = false;
    QTimer::singleShot(0, w_.get(), [&delivered] { delivered = true; });
    QTest::qSleep(20);
    for (int i = 0; i < 16 && !delivered; ++i) shown.Progress(RunPhase::WritingThaiJapanese, 5);
    QVERIFY(delivered);
    QCOMPARE(w_->windowTitle(), kConvertingPrefix + "5%");
    RunEnd end;
    end.outcome = RunOutcome::Cancelled;
    shown.Finished(end);
    QVERIFY(shown_.empty());
    ExpectIdle();
  }

  void fileSystemFailure() {
    SetInput(smallDb_);
    const QString output = Path("no such folder/out.txt");
    SetOutput(output);
    QVERIFY(w_->cmdStart->isEnabled());
    Click(w_->cmdStart);
    QCOMPARE(shown_.size(), std::size_t(1));
    QCOMPARE(shown_[0].icon, MessageIcon::Error);
    QCOMPARE(shown_[0].title, QStringLiteral("変換エラー"));
    QCOMPARE(shown_[0].text, "出力ファイルを書き込み用に開けませんでした。\r\n" + output +
                                 "\r\n（理由：ファイルまたはフォルダーが見つかりません）\r\n"
                                 "出力先のファイルは変更されていません。");
    // Over the idle window: the run is over by then.
    QCOMPARE(shown_[0].windowTitle, QStringLiteral("Ranvelt"));
    QCOMPARE(shown_[0].startCaption, kIdle);
    QVERIFY(shown_[0].framesEnabled);
    QCOMPARE(shown_[0].pointer, Qt::ArrowCursor);
    QVERIFY(!QFileInfo::exists(output));
    ExpectIdle();
  }
};

QTEST_MAIN(WindowTest)
#include "main_window_test.moc"
