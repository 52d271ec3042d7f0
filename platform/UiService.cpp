/*
 * Supplies the user-facing service in force: a widget implementation that shows real Qt boxes and
 * dialogs, and a scripted one for tests that answers from queues and records what it was shown.
 * ui() and setUi() share one function-local pointer, which starts out holding the widget
 * implementation; setUi swaps it and hands back the old one, which ScopedScriptedUi keeps and puts
 * back when it is destroyed. Every widget dialog takes its parent through parentFor.
 */
#include "platform/UiService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zel {

namespace {

// A box asked for without an owner (as the program's logic asks) belongs to the window the
// user works in, so it is centred over it and modal to it as if that window had asked.
QWidget* parentFor(QWidget* owner) {
  if (owner) return owner;
  // Without a QApplication (only a core application) there are no windows to ask, so the box gets
  // no parent.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

class WidgetUi : public UiService {
 public:
  MsgAnswer message(QWidget* owner, MsgType type, const QString& text, MsgButtons buttons,
                    const QString& caption) override {
    // The box lives on the stack; exec() runs a local event loop until it is answered or closed.
    // An empty caption falls back to the application's name.
    QMessageBox box(parentFor(owner));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    switch (type) {
      case MsgType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
      case MsgType::Information:
        box.setIcon(QMessageBox::Information);
        break;
      case MsgType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
      case MsgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
      case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
      case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
      case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
      case MsgButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // Yes, No and Cancel map one to one; any other result, Ok included, becomes Ok.
    switch (box.exec()) {
      case QMessageBox::Yes:
        return MsgAnswer::Yes;
      case QMessageBox::No:
        return MsgAnswer::No;
      case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
      default:
        return MsgAnswer::Ok;
    }
  }
  int choose(QWidget* owner, MsgType type, const QString& text, const QStringList& buttons, int defaultButton,
             int escapeButton, const QString& caption) override {
    QMessageBox box(parentFor(owner));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    box.setIcon(type == MsgType::Error         ? QMessageBox::Critical
                : type == MsgType::Information ? QMessageBox::Information
                : type == MsgType::Warning     ? QMessageBox::Warning
                                               : QMessageBox::Question);
    QList<QAbstractButton*> added;
    // Only the escape button gets the reject role, and each button's position in `added` equals
    // its index in `buttons`.
    for (int i = 0; i < buttons.size(); ++i)
      added << box.addButton(buttons[i], i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // A default or escape index outside the list is ignored.
    if (defaultButton >= 0 && defaultButton < added.size())
      box.setDefaultButton(static_cast<QPushButton*>(added[defaultButton]));
    if (escapeButton >= 0 && escapeButton < added.size()) box.setEscapeButton(added[escapeButton]);
    box.exec();
    // When no listed button was clicked, indexOf gives -1 and the escape index is returned. For
    // buttons {"Keep", "Discard"} with escape 1, closing the box gives 1.
    const int chosen = static_cast<int>(added.indexOf(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
  }
  std::optional<QString> inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                  const QString& value) override {
    bool ok = false;
    QString r = QInputDialog::getText(parentFor(owner), caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return r;
  }
  QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override {
    return QFileDialog::getOpenFileName(parentFor(owner), caption, dir, filter);
  }
  QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override {
    return QFileDialog::getSaveFileName(parentFor(owner), caption, dir, filter);
  }
  QString folderName(QWidget* owner, const QString& caption, const QString& dir) override {
    return QFileDialog::getExistingDirectory(parentFor(owner), caption, dir);
  }
  bool shellOpen(const QString& target) override {
    QUrl url = QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
  }
  bool hasOpener(const QString& file) override {
    // The desktop's association of the file's type, as xdg-open looks it up; without the
    // tool, or when it does not answer, the desktop cannot tell.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    if (xdgMime.isEmpty() || type.isEmpty()) return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits at most five seconds; on a timeout the query is killed and given one more second to
    // end, and the desktop counts as unable to tell.
    if (!query.waitForFinished(5000)) {
      query.kill();
      query.waitForFinished(1000);
      return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return true;
    // Success with an empty answer means no program is associated with the type.
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
  }
  QDateTime now() override { return QDateTime::currentDateTime(); }
};

std::unique_ptr<UiService>& current() {
  // Built on first use, so the widget service exists only once ui() or setUi() is first called.
  static std::unique_ptr<UiService> s = std::make_unique<WidgetUi>();
  return s;
}

}  // namespace

UiService& ui() { return *current(); }

std::unique_ptr<UiService> setUi(std::unique_ptr<UiService> service) {
  std::unique_ptr<UiService> old = std::move(current());
  current() = std::move(service);
  return old;
}

// Each message is recorded before it is answered; scripted answers are taken in order whatever the
// buttons. Unscripted: Ok for Ok and OkCancel, No for YesNoDefaultNo, Yes for YesNo and
// YesNoCancel.
MsgAnswer ScriptedUi::message(QWidget*, MsgType type, const QString& text, MsgButtons buttons, const QString& caption) {
  messages.push_back({type, text, caption});
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      return MsgAnswer::Ok;
    case MsgButtons::YesNoDefaultNo:
      return MsgAnswer::No;
    default:
      return MsgAnswer::Yes;
  }
}

int ScriptedUi::choose(QWidget*, MsgType type, const QString& text, const QStringList&, int defaultButton, int,
                       const QString& caption) {
  messages.push_back({type, text, caption});
  // A scripted choice is returned as it is, not checked against the number of buttons.
  if (choices.empty()) return defaultButton;
  const int chosen = choices.front();
  choices.pop_front();
  return chosen;
}

std::optional<QString> ScriptedUi::inputBox(QWidget*, const QString&, const QString&, const QString&) {
  std::optional<QString> r;
  if (!inputs.empty()) {
    // Swapping moves the front entry out; a scripted nullopt plays a cancelled box, as does an
    // empty queue.
    r.swap(inputs.front());
    inputs.pop_front();
  }
  return r;
}

QString ScriptedUi::openFileName(QWidget*, const QString&, const QString&, const QString&) {
  if (fileNames.empty()) return {};
  QString r = fileNames.front();
  fileNames.pop_front();
  return r;
}

// Save and folder dialogs draw from the same queue as openFileName, so a test lists their answers
// in the order the dialogs are asked for.
QString ScriptedUi::saveFileName(QWidget* w, const QString& c, const QString& d, const QString& f) {
  return openFileName(w, c, d, f);
}

QString ScriptedUi::folderName(QWidget* w, const QString& c, const QString& d) { return openFileName(w, c, d, {}); }

bool ScriptedUi::shellOpen(const QString& target) {
  opened << target;
  return openSucceeds;
}

// A set clock fixes the time every caller sees.
QDateTime ScriptedUi::now() { return clock ? *clock : QDateTime::currentDateTime(); }

ScopedScriptedUi::ScopedScriptedUi() {
  auto s = std::make_unique<ScriptedUi>();
  // The raw pointer is taken before ownership moves into the service; it stays valid while this
  // guard's service is installed.
  ui_ = s.get();
  previous_ = setUi(std::move(s));
}

// Putting the previous service back destroys the scripted one, so guards that are nested must end
// in reverse order.
ScopedScriptedUi::~ScopedScriptedUi() { setUi(std::move(previous_)); }

}  // namespace zel
