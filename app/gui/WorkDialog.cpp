#include "app/gui/WorkDialog.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTime>

#include <exception>

#include "platform/BusyCursor.h"
#include "platform/Numbers.h"
#include "platform/ResponsiveWait.h"
#include "platform/ScopeExit.h"
#include "platform/UiService.h"

// The second of two guards against starting while a run is under way; the work runs with a busy
// cursor and the cancel button tied to it.
void WorkDialog::runWork(const std::function<void()>& work) {
  // Nothing happens on a second start while a run is under way.
  if (running_) return;
  running_ = true;
  for (QPushButton* b : runButtons_) b->setEnabled(false);
  // This runs on every way out of the block, so the run buttons come back on even when an
  // exception escapes both catches.
  const zel::ScopeExit endRun([this] {
    running_ = false;
    for (QPushButton* b : runButtons_) b->setEnabled(true);
  });
  try {
    zel::BusyCursor busy;
    const zel::CancellableRun run(cancelButton_);
    work();
  } catch (const zel::OperationCancelled&) {
    // The user ended the work: the dialog shows how far it came.
  } catch (const std::exception& e) {
    // Any other failure is shown as an error message, and the run still ends normally.
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void WorkDialog::setCancelButton(QPushButton* button) {
  cancelButton_ = button;
  cancelButton_->setEnabled(false);
}

void WorkDialog::reject() {
  if (running_) return;
  QDialog::reject();
}

// While a run is under way, Escape (reject) and the window's close button are both ignored.
void WorkDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

QString WorkDialog::countText(std::size_t n) {
  return QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(n)));
}

QString WorkDialog::timeText(const QDateTime& t) { return QLocale().toString(t.time(), QStringLiteral("HH:mm:ss")); }

QString WorkDialog::durationText(const QDateTime& from, const QDateTime& to) {
  qint64 ms = from.msecsTo(to);
  // A negative span shows as zero. The modulo wraps at a day, so 25 hours shows as 01:00:00.000.
  if (ms < 0) ms = 0;
  return QLocale().toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), QStringLiteral("HH:mm:ss.zzz"));
}

QLabel* WorkDialog::stepLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void WorkDialog::setColour(QLabel* label, unsigned rgb) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  label->setPalette(p);
}
