#pragma once
// One service for everything that asks or tells the user outside a window's own controls:
// message boxes, input boxes, file dialogs, opening documents and addresses, and the clock.
// Tests install a ScriptedUi, which answers from a script and records what was shown, so
// that no test ever blocks on a modal box.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zel {

enum class MsgType { Error, Information, Warning, Confirmation };
// YesNoDefaultNo: a question whose safe answer is No (Enter answers No).
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class UiService {
 public:
  virtual ~UiService() = default;
  // Shows `text` as plain text (never interpreted as markup).
  virtual MsgAnswer message(QWidget* owner, MsgType type, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                            const QString& caption = {}) = 0;
  // A question answered by buttons of their own texts (`buttons`, in order); gives the index of
  // the one chosen. Enter chooses `defaultButton`; Escape and closing the box `escapeButton`.
  virtual int choose(QWidget* owner, MsgType type, const QString& text, const QStringList& buttons, int defaultButton,
                     int escapeButton, const QString& caption = {}) = 0;
  // nullopt when cancelled.
  virtual std::optional<QString> inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                          const QString& value) = 0;
  // Empty when cancelled. `filter` in Qt's form ("GEDCOM (*.ged);;All files (*)").
  virtual QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QString folderName(QWidget* owner, const QString& caption, const QString& dir) = 0;
  // Opens a document, file or address with the desktop's handler; false when no handler
  // could be started for it.
  virtual bool shellOpen(const QString& target) = 0;
  // Whether the desktop names a program for the type of the local file `file`. A desktop
  // may accept a file (shellOpen gives true) and then find nothing to open it with; asked
  // first, the user can be told. True when the desktop cannot tell.
  virtual bool hasOpener(const QString& file) {
    (void)file;
    return true;
  }
  virtual QDateTime now() = 0;
};

// The service in force; by default the one that shows real windows.
UiService& ui();
// Replaces the service (tests); returns the previous one.
std::unique_ptr<UiService> setUi(std::unique_ptr<UiService> service);

// Answers from a script, records everything. Unscripted questions get the default button
// (Ok / Yes; No where No is the default), cancelled inputs and empty file names.
class ScriptedUi : public UiService {
 public:
  struct Shown {
    MsgType type;
    QString text;
    QString caption;
  };
  std::deque<MsgAnswer> answers;
  std::deque<int> choices;  // answers of choose(); unscripted: its default button
  std::deque<std::optional<QString>> inputs;
  std::deque<QString> fileNames;
  std::vector<Shown> messages;
  QStringList opened;
  bool openSucceeds = true;  // the answer of shellOpen: false plays a desktop without a handler
  std::optional<QDateTime> clock;

  MsgAnswer message(QWidget*, MsgType type, const QString& text, MsgButtons buttons, const QString& caption) override;
  int choose(QWidget*, MsgType type, const QString& text, const QStringList& buttons, int defaultButton,
             int escapeButton, const QString& caption) override;
  std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override;
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override;
  QString folderName(QWidget*, const QString&, const QString&) override;
  bool shellOpen(const QString& target) override;
  QDateTime now() override;
};

// Installs a ScriptedUi for the lifetime of the guard and gives access to it.
class ScopedScriptedUi {
 public:
  ScopedScriptedUi();
  ~ScopedScriptedUi();
  ScriptedUi* operator->() { return ui_; }
  ScriptedUi& operator*() { return *ui_; }

 private:
  ScriptedUi* ui_;
  std::unique_ptr<UiService> previous_;
};

}  // namespace zel
