#include "ui/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "engine/messages.h"
#include "engine/option_state.h"
#include "engine/formats.h"
#include "platform/catalogue.h"
#include "ui/dialog_rules.h"
#include "ui/pictures.h"

#ifndef RANVELT_DATA_PAGE_ADDRESS
#define RANVELT_DATA_PAGE_ADDRESS ""
#endif
#ifndef RANVELT_HELP_RELATIVE_DIR
#define RANVELT_HELP_RELATIVE_DIR "../share/ranvelt"
#endif

namespace ranvelt {

namespace {

constexpr char16_t kApplicationTitle[] = u"Ranvelt";
// The window's texts, looked up in its translation context when shown.
constexpr const char* kStartCaptionIdle = QT_TRANSLATE_NOOP("ranvelt::frmMain", "変換開始");
constexpr const char* kStartCaptionRunning = QT_TRANSLATE_NOOP("ranvelt::frmMain", "変換中止");
constexpr const char* kRunFailureTitle = QT_TRANSLATE_NOOP("ranvelt::frmMain", "変換エラー");
constexpr const char* kInfoCaptionEmpty = QT_TRANSLATE_NOOP("ranvelt::frmMain", "ファイル情報：");
constexpr const char* kLoadingCaption = QT_TRANSLATE_NOOP("ranvelt::frmMain", "ファイル情報：　データを読み込み中・・・");
constexpr const char* kSameNameTitle = QT_TRANSLATE_NOOP("ranvelt::frmMain", "不正な変換後のファイル名");
constexpr const char* kInputDialogTitle = QT_TRANSLATE_NOOP("ranvelt::frmMain", "Velmar氏作成のタイ語辞書データファイルを開く");
constexpr const char* kOutputDialogTitle = QT_TRANSLATE_NOOP("ranvelt::frmMain", "変換後のファイル名を指定");
constexpr const char* kDatabaseFilter = QT_TRANSLATE_NOOP("ranvelt::frmMain", "dBase互換データベースファイル (*.dbf)");
constexpr const char* kAllFilesFilter = QT_TRANSLATE_NOOP("ranvelt::frmMain", "全てのファイル (*.*)");
constexpr const char* kMissingFolderText =
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "指定されたフォルダーが存在しません。\r\nフォルダーを確認してください。");

// Each keeps " (*.ext)" in every language: the output dialog reads the
// extension from it.
constexpr const char* kFormatItems[] = {
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "PDICテキスト辞書形式 (*.txt)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "カンマ区切りテキスト形式 (*.csv)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "タブ区切りテキスト形式 (*.txt)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "SQLテーブル定義形式 (*.sql)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "StarDict 辞書形式 (*.ifo)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "SQLite データベース (*.sqlite)"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "Yomitan 辞書形式 (*.zip)"),
};
constexpr const char* kEncodingItems[] = {
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "TIS（タイ語）/シフトJIS（日本語）"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "ユニコード（UTF-8）"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "ユニコード（UTF-16）"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "ユニコード（UTF-16 big endian）"),
    QT_TRANSLATE_NOOP("ranvelt::frmMain", "お手軽タイ語TrueTypeフォント用"),
};

QString W(const char* source) { return QCoreApplication::translate("ranvelt::frmMain", source); }

QString Q(const Text& text) { return QString::fromStdU16String(text); }
Text T(const QString& text) { return text.toStdU16String(); }

// Never throws: a text that can be no path (a lone surrogate) gives the
// empty path, which names no file.
std::filesystem::path PathOf(const QString& text) {
  try {
    return std::filesystem::path(text.toStdU16String());
  } catch (const std::system_error&) {
    return {};
  }
}

char16_t Separator() { return QDir::separator().unicode(); }

// The first of `families` that is installed; empty when none is.
QString FirstInstalled(std::initializer_list<const char*> families) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    const QString name = QString::fromLatin1(family);
    if (installed.contains(name, Qt::CaseInsensitive)) return name;
  }
  return QString();
}

// The Japanese Gothic UI font of the system: the classic one where it is
// installed, else the nearest that is. Thai letters come from a Thai UI
// font named after it, as the Japanese fonts have none; in the Thai window
// that font comes first, for its Latin letters and line height too. In
// Japanese a font with full-width kana is condensed just enough that
// "ファイル形式：" fits in front of its list, as the classic font's
// narrower kana do; never below 80 %.
QFont UiFont(Language language, int labelRoom) {
  const QString japanese = FirstInstalled({"MS UI Gothic", "Yu Gothic UI", "Meiryo UI", "Hiragino Sans",
                                           "Noto Sans CJK JP", "IPAGothic", "VL Gothic"});
  const QString thai = FirstInstalled({"Leelawadee UI", "Tahoma", "Thonburi", "Noto Sans Thai UI", "Noto Sans Thai",
                                       "Loma", "Garuda", "Waree"});
  QStringList families;
  for (const QString& family : language == Language::Thai ? QStringList{thai, japanese} : QStringList{japanese, thai}) {
    if (!family.isEmpty()) families << family;
  }
  QFont font;
  if (!families.isEmpty()) font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  // Explicitly not bold, so that the controls of a bold frame stay plain.
  font.setBold(false);
  if (language != Language::Japanese) return font;
  const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("ファイル形式："));
  if (width > labelRoom && labelRoom > 0) font.setStretch(std::max(80, 100 * labelRoom / width));
  return font;
}

// How many pixels a control lacks for its text (its widest item), where
// its style draws it; 0 or less when it fits.
int TextShortfall(const QWidget* control) {
  const QFontMetrics metrics(control->font());
  if (const auto* list = qobject_cast<const QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    int needed = 0;
    for (int i = 0; i < list->count(); ++i) needed = std::max(needed, metrics.horizontalAdvance(list->itemText(i)));
    return needed - room.width();
  }
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  if (!button) return 0;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                      : qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                   : QStyle::SE_PushButtonContents;
  return metrics.horizontalAdvance(button->text()) - button->style()->subElementRect(contents, &option, button).width();
}

// The detail view's columns as wide as what they show (the type column
// cut its texts short).
void FitFileDialogColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return;
  QHeaderView* header = view->header();
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// A label's own colour while it is enabled; the style's disabled text
// colour, as every other text of a disabled frame, while it is not.
void SetEnabledTextColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::WindowText, colour);
  }
  label->setPalette(p);
}

void DrawFocusFrame(QWidget* widget) {
  QStylePainter p(widget);
  QStyleOptionFocusRect option;
  option.initFrom(widget);
  option.backgroundColor = widget->palette().color(QPalette::Window);
  p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

// The link: a label that the keyboard reaches, so it shows when it has
// the focus.
class LinkLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (hasFocus()) DrawFocusFrame(this);
  }
};

// The help picture, drawn as shapes at whatever scale the screen has: a
// bitmap would be enlarged blurred.
class HelpPictureLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    {
      QPainter p(this);
      const QPoint at((width() - kHelpPictureSize) / 2, (height() - kHelpPictureSize) / 2);
      if (isEnabled()) {
        p.translate(at);
        DrawHelpPicture(p);
      } else {
        // Greyed as the style greys any disabled picture.
        QStyleOption option;
        option.initFrom(this);
        p.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, HelpPicture(devicePixelRatio()), &option));
      }
    }
    if (hasFocus()) DrawFocusFrame(this);
  }
};

// What assistive tools are told of the link and the help picture: a link
// and a button, each pressed as a click presses it.
class AccessibleControl : public QAccessibleWidget {
 public:
  AccessibleControl(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {
    addControllingSignal(QStringLiteral("destroyed()"));
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !widget()->isEnabled()) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(widget(), &press);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (role() == QAccessible::Link) s.linked = true;
    return s;
  }
};

QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
  if (auto* link = dynamic_cast<LinkLabel*>(object)) return new AccessibleControl(link, QAccessible::Link);
  if (auto* picture = dynamic_cast<HelpPictureLabel*>(object)) return new AccessibleControl(picture, QAccessible::Button);
  return nullptr;
}

// A list's name is its label's text without the colon.
QString NameFromLabel(QString text) {
  while (!text.isEmpty() && (text.endsWith(QChar(u'：')) || text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' '))))
    text.chop(1);
  return text;
}

// Qt wraps a long message at any character of Japanese text, inside words
// too; this box grows to the text instead, which then breaks only at its
// own line ends. Only a text wider than the screen is still wrapped.
class UnwrappedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* event) override {
    const bool result = QMessageBox::event(event);
    // Qt sizes the box again, wrapping, at every layout request.
    if (event->type() == QEvent::LayoutRequest) Unwrap();
    return result;
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    Unwrap();
  }

 private:
  void Unwrap() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout()) return;
    if (label->wordWrap()) {
      label->setWordWrap(false);
      layout()->activate();
      const QSize unwrapped = layout()->totalMinimumSize();
      const QScreen* s = screen();
      if (s && unwrapped.width() > s->availableGeometry().width()) {
        // A long path has no blanks: let it break after its separators.
        QString text = label->text();
        text.remove(QChar(0x200B));
        text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
        label->setText(text);
        label->setWordWrap(true);
        layout()->activate();
      } else {
        setFixedSize(std::max(width(), unwrapped.width()), unwrapped.height());
      }
    }
    // As Qt does after its own sizing; the request would wrap again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    Centre();
  }

  // Qt placed the box for the size it had before it grew: over the middle
  // of the window again (of the screen without one), and on the screen.
  void Centre() {
    const QScreen* s = screen();
    if (!s || !isVisible()) return;
    const QRect area = s->availableGeometry();
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    move(frame.topLeft());
  }
};

}  // namespace

frmMain::frmMain(FileSystem& fs, QWidget* parent) : QWidget(parent), fs_(fs), run_(*this, fs) {
  static const bool accessible = (QAccessible::installFactory(AccessibleFactory), true);
  (void)accessible;
  CreateControls();
  Form_Load();
  FitControlsToTexts();
  // An interface made while the control was still being built (for an
  // event of the label's constructor) is a plain label's: made again.
  for (QWidget* control : {static_cast<QWidget*>(lblOrigin), static_cast<QWidget*>(imgHelp)}) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control);
    if (made && !dynamic_cast<AccessibleControl*>(made))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

frmMain::~frmMain() {
  if (applicationWaitPointer_) QGuiApplication::restoreOverrideCursor();
}

int frmMain::Px(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

void frmMain::CreateControls() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ApplicationIcon());
  // Label1 ends where cmbFormat begins.
  const QFont base = UiFont(UiLanguage(), Px(1380 - 300));
  QFont bold = base;
  bold.setBold(true);
  setFont(base);

  const auto place = [this](QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
  };
  // Labels that fit their text keep the top left corner; centred on the
  // height of the table so that they line up with the boxes beside them.
  const auto fit = [this](QLabel* label, const char* name, int left, int top, int height) {
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(Px(left), Px(top) + (Px(height) - label->height()) / 2);
  };
  const auto frame = [&](const QString& caption, const char* name, int left, int top, int width, int height) {
    auto* box = new QGroupBox(caption, this);
    box->setFont(bold);
    place(box, name, left, top, width, height);
    return box;
  };

  fraStep1 = frame(tr("1. Velmar氏作成のタイ語辞書データファイルの指定"), "fraStep1", 180, 240, 5475, 1155);
  txtFileName[0] = new QLineEdit(fraStep1);
  txtFileName[0]->setReadOnly(true);
  place(txtFileName[0], "txtFileName0", 300, 360, 3855, 285);
  cmdCommonDialog[0] = new QPushButton(tr("参照..."), fraStep1);
  place(cmdCommonDialog[0], "cmdCommonDialog0", 4260, 360, 915, 315);
  lblInFileInfo = new QLabel(W(kInfoCaptionEmpty), fraStep1);
  SetEnabledTextColour(lblInFileInfo, QColor(0, 128, 0));
  // Over the words of the frame's caption that it repeats, so that they
  // show as a blue link; it hides the black words beneath.
  lblOrigin = new LinkLabel(tr("Velmar氏作成のタイ語辞書データファイル"), fraStep1);
  lblOrigin->setFont(bold);
  SetEnabledTextColour(lblOrigin, QColor(0, 0, 255));
  lblOrigin->setAutoFillBackground(true);
  lblOrigin->setCursor(HandPointer());
  lblOrigin->setFocusPolicy(Qt::TabFocus);
  lblOrigin->setObjectName(QStringLiteral("lblOrigin"));

  fraStep2 = frame(tr("2. 変換オプションの指定"), "fraStep2", 180, 1680, 5475, 3075);
  Label3 = new QLabel(tr("作成するデータ："), fraStep2);
  optDicType[0] = new QRadioButton(tr("タイ-日辞書"), fraStep2);
  place(optDicType[0], "optDicType0", 1680, 360, 1335, 315);
  optDicType[1] = new QRadioButton(tr("日-タイ辞書"), fraStep2);
  place(optDicType[1], "optDicType1", 3060, 360, 1335, 315);
  imgHelp = new HelpPictureLabel(fraStep2);
  imgHelp->setCursor(HandPointer());
  imgHelp->setFocusPolicy(Qt::TabFocus);
  imgHelp->setAccessibleName(tr("ヘルプ"));
  place(imgHelp, "imgHelp", 4860, 360, 360, 360);
  Label1 = new QLabel(tr("ファイル形式："), fraStep2);
  cmbFormat = new QComboBox(fraStep2);
  place(cmbFormat, "cmbFormat", 1380, 840, 3255, 300);
  Label2 = new QLabel(tr("文字コード："), fraStep2);
  cmbEncoding = new QComboBox(fraStep2);
  place(cmbEncoding, "cmbEncoding", 1380, 1320, 3255, 300);
  chkBOM = new QCheckBox(tr("BOM（Byte Order Mark）を出力する"), fraStep2);
  place(chkBOM, "chkBOM", 1380, 1740, 3255, 315);
  chkEnglish = new QCheckBox(tr("英語データを含める"), fraStep2);
  place(chkEnglish, "chkEnglish", 300, 2160, 1695, 315);
  chkPOS = new QCheckBox(tr("品詞データを含める"), fraStep2);
  place(chkPOS, "chkPOS", 300, 2520, 1695, 315);
  chkJapPOS = new QCheckBox(tr("品詞を日本語で表示する"), fraStep2);
  place(chkJapPOS, "chkJapPOS", 2280, 2520, 2175, 315);
  // The Japanese-to-Thai index orders its pages itself: no hidden list box.

  fraStep3 = frame(tr("3. 変換したデータを保存するファイル名の指定"), "fraStep3", 180, 5040, 5475, 915);
  txtFileName[1] = new QLineEdit(fraStep3);
  place(txtFileName[1], "txtFileName1", 300, 360, 3855, 285);
  // A file dropped here is the output path (see eventFilter), not text.
  txtFileName[1]->setAcceptDrops(true);
  cmdCommonDialog[1] = new QPushButton(tr("参照..."), fraStep3);
  place(cmdCommonDialog[1], "cmdCommonDialog1", 4260, 360, 915, 315);

  cmdStart = new QPushButton(W(kStartCaptionIdle), this);
  place(cmdStart, "cmdStart", 4080, 6180, 1575, 375);
  cmdStart->setEnabled(false);
  lblVersion = new QLabel(tr("Version 1.0  Ranvelt 開発チーム"), this);

  // The frames' captions are bold; their controls are not.
  for (QGroupBox* box : {fraStep1, fraStep2, fraStep3}) {
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child != lblOrigin) child->setFont(base);
    }
  }
  fit(lblInFileInfo, "lblInFileInfo", 300, 780, 180);
  fit(Label3, "Label3", 300, 420, 180);
  fit(Label1, "Label1", 300, 900, 180);
  fit(Label2, "Label2", 300, 1380, 180);
  fit(lblVersion, "lblVersion", 300, 6300, 195);

  // What assistive tools read out for the lists, text boxes and buttons.
  Label1->setBuddy(cmbFormat);
  Label2->setBuddy(cmbEncoding);
  cmbFormat->setAccessibleName(NameFromLabel(Label1->text()));
  cmbEncoding->setAccessibleName(NameFromLabel(Label2->text()));
  cmdCommonDialog[0]->setAccessibleName(tr("辞書データファイルを参照"));
  cmdCommonDialog[1]->setAccessibleName(tr("保存するファイル名を参照"));
  lblOrigin->setAccessibleName(lblOrigin->text());
  txtFileName[0]->setAccessibleName(fraStep1->title());
  txtFileName[1]->setAccessibleName(fraStep3->title());
  // In reading order; the window still opens with the input box focused.
  QWidget* const tabOrder[] = {
      lblOrigin,   txtFileName[0], cmdCommonDialog[0], optDicType[0], optDicType[1], imgHelp,        cmbFormat,
      cmbEncoding, chkBOM,         chkEnglish,         chkPOS,        chkJapPOS,     txtFileName[1], cmdCommonDialog[1],
      cmdStart};
  for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
  txtFileName[0]->setFocus();

  setFixedSize(Px(5880), Px(6765));
  if (const QScreen* s = screen()) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
  }
  setAcceptDrops(true);

  // The hover underline of lblOrigin and the clicks of the two pictures.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(fraStep1), static_cast<QWidget*>(lblOrigin),
                     static_cast<QWidget*>(txtFileName[0]), static_cast<QWidget*>(txtFileName[1])}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  imgHelp->installEventFilter(this);
  PlaceOriginOverCaption();
}

// The one place where the window departs from its table of controls: a
// text of another language that is wider than its control gets the room it
// needs. The control grows, what stands to its right in its row moves on,
// the lists' column moves past the widest label, and the frames and the
// window grow as far as a row or a frame's caption needs; the Browse
// buttons and the Start button stay at the right edge. The Japanese
// window keeps its table exactly.
void frmMain::FitControlsToTexts() {
  if (UiLanguage() == Language::Japanese) return;
  // A grown control keeps a little air after its text, as the table's do.
  const int air = Px(60);
  const auto grow = [air](QWidget* w) {
    const int shortfall = TextShortfall(w) + air;
    if (shortfall > air) w->resize(w->width() + shortfall, w->height());
  };
  for (QWidget* w : std::initializer_list<QWidget*>{cmdCommonDialog[0], cmdCommonDialog[1], optDicType[0], optDicType[1],
                                                    cmbFormat, cmbEncoding, chkBOM, chkEnglish, chkPOS, chkJapPOS,
                                                    cmdStart})
    grow(w);
  // The lists and the box under them share a column after the labels.
  const int gap = Px(120);
  const int column = std::max({cmbFormat->x(), Label1->geometry().right() + 1 + gap, Label2->geometry().right() + 1 + gap});
  for (QWidget* w : std::initializer_list<QWidget*>{cmbFormat, cmbEncoding, chkBOM}) w->move(column, w->y());
  // One width for the column, as the table has it.
  const int columnWidth = std::max({cmbFormat->width(), cmbEncoding->width(), chkBOM->width()});
  for (QWidget* w : std::initializer_list<QWidget*>{cmbFormat, cmbEncoding, chkBOM}) w->resize(columnWidth, w->height());
  // Each row keeps at least the gap the table gives between its controls.
  const std::vector<std::vector<QWidget*>> rows = {
      {Label3, optDicType[0], optDicType[1], imgHelp},
      {chkPOS, chkJapPOS},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 1; i < row.size(); ++i) {
      const int least = row[i - 1]->geometry().right() + 1 + Px(45);
      if (row[i]->x() < least) row[i]->move(least, row[i]->y());
    }
  }
  // How wide the frames must be: every control and a margin inside, every
  // caption.
  const int margin = Px(300);
  int frameWidth = fraStep1->width();
  for (QGroupBox* frame : {fraStep1, fraStep2, fraStep3}) {
    for (QWidget* child : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child == lblOrigin || child == txtFileName[0] || child == txtFileName[1]) continue;
      frameWidth = std::max(frameWidth, child->geometry().right() + 1 + margin);
    }
    frameWidth = std::max(frameWidth, QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 2 * margin);
  }
  // The file information at its widest: any month, a count of six digits.
  const QFontMetrics info(lblInFileInfo->font());
  for (std::uint8_t month = 1; month <= 12; ++month) {
    DbfHeader widest;
    widest.recordCount = 999999;
    widest.lastUpdate = {126, month, 28};
    frameWidth = std::max(frameWidth, lblInFileInfo->x() + info.horizontalAdvance(Q(DatabaseSummary(widest))) + margin);
  }
  const int wider = frameWidth - fraStep1->width();
  for (QGroupBox* frame : {fraStep1, fraStep2, fraStep3}) frame->resize(frameWidth, frame->height());
  // The Browse buttons at the frame's right margin, their text boxes up to them.
  for (int i = 0; i < 2; ++i) {
    QPushButton* button = cmdCommonDialog[i];
    button->move(frameWidth - margin - button->width(), button->y());
    QLineEdit* box = txtFileName[i];
    box->resize(button->x() - Px(105) - box->x(), box->height());
  }
  cmdStart->move(fraStep1->geometry().right() + 1 - cmdStart->width(), cmdStart->y());
  setFixedSize(width() + std::max(0, wider), height());
  if (const QScreen* s = screen()) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
  }
  PlaceOriginOverCaption();
}

void frmMain::PlaceOriginOverCaption() {
  fraStep1->ensurePolished();
  QStyleOptionGroupBox option;
  option.initFrom(fraStep1);
  option.text = fraStep1->title();
  option.lineWidth = 1;
  option.textAlignment = Qt::AlignLeft;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect caption =
      fraStep1->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, fraStep1);
  const QFontMetrics metrics(lblOrigin->font());
  int left = caption.left();
  // Fusion draws the caption from the left of its rectangle, the other
  // styles centre it in a rectangle one blank wider than the text.
  if (fraStep1->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
    left += (caption.width() - metrics.horizontalAdvance(option.text)) / 2;
  }
  const QString prefix = option.text.left(option.text.indexOf(lblOrigin->text()));
  // Exactly the words it covers, no wider.
  lblOrigin->resize(metrics.horizontalAdvance(lblOrigin->text()), lblOrigin->sizeHint().height());
  lblOrigin->move(left + metrics.horizontalAdvance(prefix), caption.top() + (caption.height() - lblOrigin->height()) / 2);
}

void frmMain::showEvent(QShowEvent* event) {
  if (!originPlaced_) {
    // The style is final once the window is shown.
    PlaceOriginOverCaption();
    originPlaced_ = true;
  }
  QWidget::showEvent(event);
}

void frmMain::Form_Load() {
  SetWindowCaption(kApplicationTitle);
  for (const char* item : kFormatItems) cmbFormat->addItem(W(item));
  cmbFormat->setCurrentIndex(0);
  for (const char* item : kEncodingItems) cmbEncoding->addItem(W(item));
  cmbEncoding->setCurrentIndex(0);

  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  for (int i = 0; i < 2; ++i) {
    connect(txtFileName[i], &QLineEdit::textChanged, this, [this, i] { txtFileName_Change(i); });
    connect(cmdCommonDialog[i], &QPushButton::clicked, this, [this, i] { cmdCommonDialog_Click(i); });
    connect(optDicType[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) optDicType_Click(i);
    });
  }
  connect(cmbFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
    options_.ChooseFormat(static_cast<OutputFormat>(index));
    ShowOptions();
  });
  connect(cmbEncoding, &QComboBox::currentIndexChanged, this, [this] { cmbEncoding_Click(); });
  connect(chkPOS, &QCheckBox::toggled, this, [this] { chkPOS_Click(); });
  const std::pair<QCheckBox*, void (OptionState::*)(bool)> boxes[] = {
      {chkBOM, &OptionState::SetBom},
      {chkEnglish, &OptionState::SetEnglish},
      {chkJapPOS, &OptionState::SetJapanesePartOfSpeech},
  };
  for (const auto& [box, setter] : boxes) {
    // A copy: Debian's clang takes no structured binding into a lambda.
    connect(box, &QCheckBox::toggled, this, [this, set = setter](bool checked) {
      (options_.*set)(checked);
      ShowOptions();
    });
  }
  // The state after start-up, the first encoding's rule run.
  ShowOptions();
}

// ---- What the window shows of the loader and the run -------------------

void frmMain::SetWindowCaption(const Text& caption) { setWindowTitle(Q(caption)); }

void frmMain::ShowMessage(const Text& text, MessageIcon icon, const Text& title) {
  if (messageHook) {
    messageHook(text, icon, title);
    return;
  }
  QString body = Q(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  UnwrappedMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information, Q(title), body,
                          QMessageBox::Ok, this);
  box.exec();
}

void frmMain::SetApplicationWaitPointer(bool wait) {
  if (wait == applicationWaitPointer_) return;
  if (wait) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  applicationWaitPointer_ = wait;
}

void frmMain::SetWindowEnabled(bool enabled) {
  KeepFocus(enabled);
  setEnabled(enabled);
  RestoreFocus();
}

void frmMain::SetFramesEnabled(bool enabled) {
  for (QGroupBox* frame : {fraStep1, fraStep2, fraStep3}) {
    KeepFocus(enabled);
    frame->setEnabled(enabled);
    RestoreFocus();
  }
}

// Qt drops the focus of a control that is disabled; a keyboard user would
// find it nowhere after every load and run.
void frmMain::KeepFocus(bool enabled) {
  if (!enabled && !keptFocus_) keptFocus_ = focusWidget();
}

void frmMain::RestoreFocus() {
  if (!keptFocus_ || !keptFocus_->isEnabled() || !isEnabled()) return;
  if (!focusWidget()) keptFocus_->setFocus(Qt::OtherFocusReason);
  keptFocus_ = nullptr;
}

void frmMain::SetInfoCaption(const Text& caption) {
  lblInFileInfo->setText(Q(caption));
  lblInFileInfo->adjustSize();
}

void frmMain::readDBFheader() {
  const QString input = txtFileName[0]->text();
  if (input.isEmpty()) return;
  SetApplicationWaitPointer(true);
  SetWindowEnabled(false);
  SetInfoCaption(T(W(kLoadingCaption)));
  const auto restore = [this] {
    SetWindowEnabled(true);
    SetApplicationWaitPointer(false);
  };
  try {
    LoadResult result = LoadDatabase(PathOf(input), fs_);
    const std::optional<DatabaseRejection> rejection = result.rejection;
    KeepLoaded(db_, std::move(result));
    if (rejection) {
      ShowMessage(rejection->message, MessageIcon::Error, rejection->title);
      // Runs the box's Change rule at once, before the window is back.
      txtFileName[0]->setText(QString());
    } else {
      SetInfoCaption(DatabaseSummary(db_.header));
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void frmMain::Started(DicType) {
  running_ = true;
  shownPercent_ = -1;
  failure_.reset();
  SetFramesEnabled(false);
  setCursor(Qt::WaitCursor);
  cmdStart->setText(W(kStartCaptionRunning));
}

void frmMain::Progress(RunPhase phase, std::int64_t percent) {
  // A point comes every 100 entries, a few microseconds apart: the caption
  // changes at most once a percent, and letting the events through at every
  // point (a poll of the system) took a tenth of a fast run.
  const bool changed = phase != shownPhase_ || percent != shownPercent_;
  if (changed) {
    SetWindowCaption(PhaseText(phase) + FromUtf8(std::to_string(percent)) + u"%");
    shownPhase_ = phase;
    shownPercent_ = percent;
  }
  if (phase == RunPhase::Finishing) return;
  // The Abort click and a close request reach the run only here: at every
  // new caption, and between two no more than a moment apart. Reading the
  // clock at every point was half of what the points cost between two
  // captions; a few points are a few tens of microseconds.
  constexpr auto kMostBetweenPumps = std::chrono::milliseconds(10);
  constexpr int kPointsBetweenClockReads = 8;
  if (!changed && ++pointsSinceClockRead_ < kPointsBetweenClockReads) return;
  pointsSinceClockRead_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (!changed && now - lastPump_ < kMostBetweenPumps) return;
  lastPump_ = now;
  QCoreApplication::processEvents();
}

void frmMain::Failed(const RunFailure& failure) { failure_ = failure; }

void frmMain::Finished(const RunEnd& end) {
  // The count shows under the last progress caption, the run not yet over.
  if (const Text message = EndMessage(end); !message.empty())
    ShowMessage(message, MessageIcon::Information, kApplicationTitle);
  SetFramesEnabled(true);
  cmdStart->setText(W(kStartCaptionIdle));
  unsetCursor();
  SetWindowCaption(kApplicationTitle);
  running_ = false;
  // A failure shows over the idle window: the run is over by then.
  if (const std::optional<RunFailure> failure = std::exchange(failure_, std::nullopt))
    ShowMessage(FailureMessage(*failure), MessageIcon::Error, T(W(kRunFailureTitle)));
}

// ---- Option rules ------------------------------------------------------

void frmMain::ShowOptions() {
  const QSignalBlocker blocked[] = {QSignalBlocker(optDicType[0]), QSignalBlocker(optDicType[1]),
                                    QSignalBlocker(cmbFormat),     QSignalBlocker(cmbEncoding),
                                    QSignalBlocker(chkBOM),        QSignalBlocker(chkEnglish),
                                    QSignalBlocker(chkPOS),        QSignalBlocker(chkJapPOS)};
  optDicType[options_.direction() == DicType::JapaneseToThai ? 1 : 0]->setChecked(true);
  cmbFormat->setCurrentIndex(static_cast<int>(options_.format()));
  cmbEncoding->setCurrentIndex(static_cast<int>(options_.encoding()));
  cmbEncoding->setEnabled(options_.encodingEnabled());
  const std::pair<QCheckBox*, OptionBox> boxes[] = {{chkBOM, options_.bom()},
                                                    {chkEnglish, options_.english()},
                                                    {chkPOS, options_.partOfSpeech()},
                                                    {chkJapPOS, options_.japanesePartOfSpeech()}};
  for (const auto& [box, state] : boxes) {
    box->setChecked(state.checked);
    box->setEnabled(state.enabled);
  }
}

void frmMain::chkPOS_Click() {
  options_.SetPartOfSpeech(chkPOS->isChecked());
  ShowOptions();
}

void frmMain::cmbEncoding_Click() {
  options_.ChooseEncoding(static_cast<OutputEncoding>(cmbEncoding->currentIndex()));
  ShowOptions();
}

void frmMain::optDicType_Click(int index) {
  // The box shows before the new state does.
  if (options_.ChooseDirection(index == 1 ? DicType::JapaneseToThai : DicType::ThaiToJapanese))
    ShowMessage(JapaneseThaiCautionText(), MessageIcon::Information, JapaneseThaiCautionTitle());
  ShowOptions();
}

bool frmMain::NamesExistingFile(const QString& path) const {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isFile()) return false;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  // Only where the file system marks files hidden; a leading dot elsewhere
  // is a naming habit, not a mark.
  if (info.isHidden()) return false;
#endif
  return true;
}

void frmMain::UpdateStartButton() {
  const QString input = txtFileName[0]->text();
  const QString output = txtFileName[1]->text();
  bool ready = true;
  if (!NamesExistingFile(input) || IsBlank(T(input))) ready = false;
  if (IsBlank(T(output))) ready = false;
  if (OutputNamesInput()) {
    ShowMessage(SameNameMessage(), MessageIcon::Error, T(W(kSameNameTitle)));
    ready = false;
  }
  cmdStart->setEnabled(ready);
}

bool frmMain::OutputNamesInput() const {
  const QString input = txtFileName[0]->text();
  const QString output = txtFileName[1]->text();
  if (output.isEmpty()) return false;
  if (output == input) return true;
  // Another spelling of the input file counts as the same name, and so does
  // any file of the output: a run would write over the database.
  for (const std::filesystem::path& file : OutputFilePaths(CurrentOptions(), PathOf(output)))
    if (NameSameExistingFile(PathOf(input), file)) return true;
  return false;
}

void frmMain::txtFileName_Change(int index) {
  UpdateStartButton();
  if (index != 0) return;
  const QString input = txtFileName[0]->text();
  if (!input.isEmpty() && NamesExistingFile(input)) {
    readDBFheader();
  } else {
    SetInfoCaption(T(W(kInfoCaptionEmpty)));
  }
}

// ---- The run -----------------------------------------------------------

void frmMain::cmdStart_Click() {
  if (IsRunning()) {
    run_.cancelRequested = true;
    return;
  }
  // The format may have changed since the paths did: StarDict's other files.
  if (OutputNamesInput()) {
    ShowMessage(SameNameMessage(), MessageIcon::Error, T(W(kSameNameTitle)));
    return;
  }
  run_.RunConversion(db_, CurrentOptions(), {T(txtFileName[0]->text()), T(txtFileName[1]->text())});
}

void frmMain::keyPressEvent(QKeyEvent* event) {
  // Keys that the focused control left: Enter clicks the focused button,
  // else the Start button, as in a dialog; never from a text box, whose
  // Enter ends the typing.
  const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
  if (plain && event->key() == Qt::Key_F1) {
    if (imgHelp->isEnabled()) imgHelp_Click();
    return;
  }
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (event->isAutoRepeat()) return;  // one press, one click
    QWidget* focused = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focused)) {
      if (button->isEnabled()) button->click();
    } else if (!qobject_cast<QLineEdit*>(focused) && cmdStart->isEnabled()) {
      cmdStart->click();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (IsRunning()) {
    run_.cancelRequested = true;
    event->ignore();
    return;
  }
  event->accept();
}

// ---- File dialogs, help and link --------------------------------------

std::optional<QString> frmMain::ShowFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(this, request.title);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The window asks about every file of the output itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The list shows each text as it is ("全てのファイル (*.*)"), while the
  // pattern after it decides: "*" lists names without a period too.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  QStringList filters;
  for (qsizetype i = 0; i < request.nameFilters.size(); ++i)
    filters << request.nameFilters[i] + QStringLiteral(" (") + request.filterPatterns.value(i) + QStringLiteral(")");
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(0));
  dialog.setDefaultSuffix(request.defaultSuffix);
  dialog.setDirectory(request.initialFolder);
  dialog.selectFile(request.initialFileName);
  FitFileDialogColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<QString> frmMain::RunFileDialog(FileDialogRequest request) {
  for (;;) {
    const std::optional<QString> chosen = fileDialogHook ? fileDialogHook(request) : ShowFileDialog(request);
    if (!chosen || !request.save) return chosen;
    // Qt's own save dialog takes a name in a missing folder; ask again
    // until the folder exists, as the platforms' dialogs do.
    if (!QFileInfo(*chosen).absoluteDir().exists()) {
      ShowMessage(T(W(kMissingFolderText)), MessageIcon::Error, T(request.title));
    } else if (MayReplace(*chosen, T(request.title))) {
      return chosen;
    }
    request.initialFileName = *chosen;
    request.initialFolder = QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath());
    StartInExistingFolder(request);
  }
}

bool frmMain::MayReplace(const QString& output, const Text& title) {
  QStringList existing;
  for (const std::filesystem::path& file : OutputFilePaths(CurrentOptions(), PathOf(output))) {
    const QString name = QDir::toNativeSeparators(Q(PathText(file)));
    if (QFileInfo::exists(name)) existing << name;
  }
  if (existing.isEmpty()) return true;
  const QString text = tr("次のファイルは既に存在します。置き換えますか？", nullptr, int(existing.size())) +
                       QStringLiteral("\r\n") + existing.join(QStringLiteral("\r\n"));
  return AskYesNo(T(text), title);
}

bool frmMain::AskYesNo(const Text& text, const Text& title) {
  if (questionHook) return questionHook(text, title);
  QString body = Q(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  UnwrappedMessageBox box(QMessageBox::Warning, Q(title), body, QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void frmMain::StartInExistingFolder(FileDialogRequest& request) const {
  QString folder = request.initialFolder;
  while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) break;
    folder = parent;
  }
  if (folder == request.initialFolder) return;
  // The dialog would drop a name whose folder is missing.
  if (!QFileInfo(folder).isDir()) folder = QDir::currentPath();
  const QString name = Q(BaseFileName(T(QDir::fromNativeSeparators(request.initialFileName)), u'/'));
  request.initialFolder = QDir::toNativeSeparators(folder);
  request.initialFileName = QDir::toNativeSeparators(QDir(folder).filePath(name));
}

void frmMain::cmdCommonDialog_Click(int index) {
  const Text current = T(QDir::toNativeSeparators(QDir::currentPath()));
  FileDialogRequest request;
  if (index == 0) {
    const DialogStart start = InputDialogStart(T(txtFileName[0]->text()), current, Separator());
    request.title = W(kInputDialogTitle);
    request.nameFilters = {W(kDatabaseFilter), W(kAllFilesFilter)};
    request.filterPatterns = {QStringLiteral("*.dbf"), QStringLiteral("*")};
    request.defaultSuffix = QStringLiteral("dbf");
    request.initialFileName = Q(start.fileName);
    request.initialFolder = Q(start.folder);
  } else {
    const QString formatItem = cmbFormat->currentText();
    const Text extension = FormatExtension(T(formatItem));
    const DialogStart start = OutputDialogStart(T(txtFileName[1]->text()), T(txtFileName[0]->text()),
                                                NamesExistingFile(txtFileName[0]->text()), T(formatItem), current,
                                                Separator());
    request.save = true;
    request.title = W(kOutputDialogTitle);
    request.nameFilters = {formatItem, W(kAllFilesFilter)};
    request.filterPatterns = {QStringLiteral("*") + Q(extension), QStringLiteral("*")};
    request.defaultSuffix = Q(extension).mid(1);
    // The input's own path, as typed, may be proposed: in the system's form.
    request.initialFileName = QDir::toNativeSeparators(Q(start.fileName));
    request.initialFolder = Q(start.folder);
  }
  StartInExistingFolder(request);
  if (const std::optional<QString> chosen = RunFileDialog(request)) SetChosenPath(index, *chosen);
}

void frmMain::SetChosenPath(int index, const QString& path) {
  // A path chosen again is a new choice (the file may have been replaced
  // since), but Qt reports no change for the same text: run the rule here.
  if (txtFileName[index]->text() == path) {
    txtFileName_Change(index);
  } else {
    txtFileName[index]->setText(path);
  }
}

QString frmMain::HelpFilePath() {
  // Japanese is Help.html; the others Help.en.html and Help.th.html, or
  // Help.html where theirs is missing.
  const QString code = QString::fromLatin1(LanguageCode(UiLanguage()));
  QStringList names;
  if (UiLanguage() != Language::Japanese) names << QStringLiteral("Help.%1.html").arg(code);
  names << QStringLiteral("Help.html");
  const QDir programFolder(QCoreApplication::applicationDirPath());
  for (const QString& name : names) {
    const QString beside = programFolder.filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir::cleanPath(programFolder.filePath(QStringLiteral(RANVELT_HELP_RELATIVE_DIR "/") + name));
    if (QFileInfo::exists(installed)) return installed;
  }
  return programFolder.filePath(names.constFirst());
}

QString frmMain::DataPageAddress() { return QStringLiteral(RANVELT_DATA_PAGE_ADDRESS); }

QUrl frmMain::DataPageUrl() {
  if (!DataPageAddress().isEmpty()) return QUrl(DataPageAddress());
  // Without a page of its own: what the help says of where the data comes
  // from.
  QUrl help = QUrl::fromLocalFile(HelpFilePath());
  help.setFragment(QStringLiteral("data"));
  return help;
}

void frmMain::OpenUrl(const QUrl& url, const Text& failure) {
  const bool opened = openUrlHook ? openUrlHook(url) : QDesktopServices::openUrl(url);
  if (opened) return;
  // Nothing on the desktop opens it (no xdg-open, no browser).
  const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
  ShowMessage(failure + u"\r\n" + T(shown), MessageIcon::Error, kApplicationTitle);
}

void frmMain::imgHelp_Click() {
  imgHelp->setCursor(Qt::WaitCursor);
  OpenUrl(QUrl::fromLocalFile(HelpFilePath()), T(tr("ヘルプファイルを開けませんでした。")));
  imgHelp->setCursor(HandPointer());
}

void frmMain::lblOrigin_Click() {
  lblOrigin->setCursor(Qt::WaitCursor);
  OpenUrl(DataPageUrl(), T(tr("辞書データの入手先を開けませんでした。")));
  lblOrigin->setCursor(HandPointer());
}

void frmMain::SetOriginUnderline(bool underline) {
  QFont font = lblOrigin->font();
  if (font.underline() == underline) return;
  font.setUnderline(underline);
  lblOrigin->setFont(font);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool activates = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      if (!activates || key->isAutoRepeat() || key->modifiers() & ~Qt::KeypadModifier) break;
      if (watched == imgHelp) {
        imgHelp_Click();
        return true;
      }
      if (watched == lblOrigin) {
        lblOrigin_Click();
        return true;
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (watched == txtFileName[1]) {
        // Never the box's own text drop, which would put a file's address
        // into the middle of the path.
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = DroppedFilePath(drop);
        if (!path) {
          drop->ignore();
          return true;
        }
        drop->acceptProposedAction();
        // The question the output dialog asks about a file that is there.
        if (event->type() == QEvent::Drop && MayReplace(*path, T(W(kOutputDialogTitle)))) SetChosenPath(1, *path);
        return true;
      }
      break;
    case QEvent::MouseMove:
      if (watched == lblOrigin) {
        if (lblOrigin->isEnabled()) SetOriginUnderline(true);
        // Not on to the frame beneath, whose rule would take it off again.
        return true;
      }
      if (watched == this || watched == fraStep1 || watched == txtFileName[0] || watched == txtFileName[1]) {
        SetOriginUnderline(false);
      }
      break;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      auto* widget = qobject_cast<QWidget*>(watched);
      const bool click = mouse->button() == Qt::LeftButton && widget && widget->isEnabled() &&
                         widget->rect().contains(mouse->position().toPoint());
      if (click && watched == imgHelp) {
        imgHelp_Click();
        return true;
      }
      if (click && watched == lblOrigin) {
        lblOrigin_Click();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Dropping a file -----------------------------------------------------

std::optional<QString> frmMain::DroppedFilePath(const QDropEvent* event) const {
  if (IsRunning() || !event->mimeData()->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
  // What the input dialog would accept and return.
  const QString path = QDir::toNativeSeparators(urls.first().toLocalFile());
  if (!NamesExistingFile(path)) return std::nullopt;
  return path;
}

std::optional<QString> frmMain::DroppedDatabasePath(const QDropEvent* event) const {
  if (!fraStep1->isEnabled()) return std::nullopt;
  return DroppedFilePath(event);
}

void frmMain::OpenDatabase(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  if (NamesExistingFile(native)) {
    SetChosenPath(0, native);
    return;
  }
  ShowMessage(Arg(T(tr("データベースファイルが見つかりません: %1")), 1, T(native)), MessageIcon::Error,
              kApplicationTitle);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedDatabasePath(event)) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  if (const std::optional<QString> path = DroppedDatabasePath(event)) {
    event->acceptProposedAction();
    SetChosenPath(0, *path);
  }
}

}  // namespace ranvelt
