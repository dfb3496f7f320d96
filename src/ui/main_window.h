// The program's one window: three framed steps (the database, the options,
// the output file) and the Start/Abort button. It presents what the loader
// finds and what the conversion run reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "database/dbf.h"
#include "engine/conversion_run.h"
#include "engine/option_state.h"
#include "engine/run_events.h"
#include "platform/file.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ranvelt {

// What a file dialog is opened with; the tests' dialog hook receives it.
struct FileDialogRequest {
  bool save = false;  // output dialog: any name in an existing folder, asks before overwriting
  QString title;
  QStringList nameFilters;     // as the list shows them; the first is shown first
  QStringList filterPatterns;  // what each of them lists: "*.dbf", "*"
  QString defaultSuffix;    // without its period
  QString initialFileName;
  QString initialFolder;
};

enum class MessageIcon { Error, Information };

class frmMain final : public QWidget, public RunObserver {
  Q_OBJECT

 public:
  explicit frmMain(FileSystem& fs = DefaultFileSystem(), QWidget* parent = nullptr);
  ~frmMain() override;

  // Replaceable for tests, so that no test leaves a modal box or dialog
  // open. Unset, the real box, dialog or system call is used.
  std::function<void(const Text& text, MessageIcon icon, const Text& title)> messageHook;
  // Returns the chosen path, or nullopt when the dialog was cancelled.
  std::function<std::optional<QString>(const FileDialogRequest&)> fileDialogHook;
  // Whether the address was opened.
  std::function<bool(const QUrl&)> openUrlHook;
  // A Yes/No question; true for Yes.
  std::function<bool(const Text& text, const Text& title)> questionHook;

  // Modal box with one OK button (the hook's, when set); the text may hold
  // a CR LF line break.
  void ShowMessage(const Text& text, MessageIcon icon, const Text& title);
  // The whole window, keeping the focus where it was.
  void SetWindowEnabled(bool enabled);

  // Loads the database that txtFileName(0) names and shows what came of
  // it; an empty box changes nothing.
  void readDBFheader();

  void UpdateStartButton();
  // The database the program was started with: loaded as a drop loads it;
  // a message when it names no file.
  void OpenDatabase(const QString& path);
  // The options of a run, as the controls show them.
  ConversionOptions CurrentOptions() const { return options_.Options(); }

  const DictionaryDatabase& database() const { return db_; }
  ConversionRun& run() { return run_; }

  // RunObserver: a run as this window shows it. Its own run reports here,
  // and so may another (a benchmark's, timing the window at each point).
  void Started(DicType direction) override;
  void Progress(RunPhase phase, std::int64_t percent) override;
  void Failed(const RunFailure& failure) override;
  void Finished(const RunEnd& end) override;
  // The help file that imgHelp opens, in the UI language (Japanese where
  // that one is missing): beside the executable, else in the installed
  // data folder; the one beside the executable when neither exists.
  static QString HelpFilePath();
  // The web page where the dictionary data is published, as the build
  // names it; empty when it names none.
  static QString DataPageAddress();
  // What lblOrigin opens: that page, else the help's section on where the
  // dictionary data comes from.
  static QUrl DataPageUrl();

  // The controls, under their own names (also their object names).
  QGroupBox* fraStep1 = nullptr;
  QLabel* lblOrigin = nullptr;
  QLineEdit* txtFileName[2] = {nullptr, nullptr};
  QPushButton* cmdCommonDialog[2] = {nullptr, nullptr};
  QLabel* lblInFileInfo = nullptr;
  QGroupBox* fraStep2 = nullptr;
  QLabel* Label3 = nullptr;
  QRadioButton* optDicType[2] = {nullptr, nullptr};
  QLabel* imgHelp = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cmbFormat = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cmbEncoding = nullptr;
  QCheckBox* chkBOM = nullptr;
  QCheckBox* chkEnglish = nullptr;
  QCheckBox* chkPOS = nullptr;
  QCheckBox* chkJapPOS = nullptr;
  QGroupBox* fraStep3 = nullptr;
  QPushButton* cmdStart = nullptr;
  QLabel* lblVersion = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void Form_Load();
  void PlaceOriginOverCaption();
  void FitControlsToTexts();

  void cmdStart_Click();
  void cmdCommonDialog_Click(int index);
  void txtFileName_Change(int index);
  // Puts a path from a dialog or a drop into txtFileName(index).
  void SetChosenPath(int index, const QString& path);
  void optDicType_Click(int index);
  void cmbEncoding_Click();
  void chkPOS_Click();
  // Puts the option state into the controls, running none of their rules.
  void ShowOptions();
  void imgHelp_Click();
  void lblOrigin_Click();
  void SetOriginUnderline(bool underline);

  void SetFramesEnabled(bool enabled);
  void SetWindowCaption(const Text& caption);
  void SetApplicationWaitPointer(bool wait);
  void SetInfoCaption(const Text& caption);

  void KeepFocus(bool enabled);
  void RestoreFocus();
  bool IsRunning() const { return running_; }
  bool NamesExistingFile(const QString& path) const;
  // Whether the output path, or a file of the output, names the input file.
  bool OutputNamesInput() const;
  // The dialog as the hook or Qt shows it, until it gives a name the user
  // may write to, or is cancelled.
  std::optional<QString> RunFileDialog(FileDialogRequest request);
  std::optional<QString> ShowFileDialog(const FileDialogRequest& request);
  // The folder of the initial name, or its nearest existing parent.
  void StartInExistingFolder(FileDialogRequest& request) const;
  // Asks before any existing file of the output at `output` is replaced;
  // true when none exists or the user agrees.
  bool MayReplace(const QString& output, const Text& title);
  bool AskYesNo(const Text& text, const Text& title);
  // Opens the address; a message box in the window's language when that
  // fails. `what` names it in the message.
  void OpenUrl(const QUrl& url, const Text& failure);
  // The one existing file that a drag holds, as a dialog would return it.
  std::optional<QString> DroppedFilePath(const QDropEvent* event) const;
  std::optional<QString> DroppedDatabasePath(const QDropEvent* event) const;
  int Px(int twips) const;

  FileSystem& fs_;
  DictionaryDatabase db_;
  OptionState options_;
  ConversionRun run_;
  QPointer<QWidget> keptFocus_;  // while its control is disabled
  bool applicationWaitPointer_ = false;
  bool running_ = false;  // from a run's start until the window is idle again
  // The caption of the last progress point (percent -1: none yet in this
  // run), when the events were last let through, and the points since the
  // clock was last read.
  RunPhase shownPhase_ = RunPhase::Indexing;
  std::int64_t shownPercent_ = -1;
  std::chrono::steady_clock::time_point lastPump_;
  int pointsSinceClockRead_ = 0;
  std::optional<RunFailure> failure_;  // shown once the window is idle
  bool originPlaced_ = false;
};

}  // namespace ranvelt
