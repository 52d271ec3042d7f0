#include "app/gui/WorkDialog.h"

#include <QCloseEvent>
#include <QPushButton>

#include <exception>

#include "platform/BusyCursor.h"
#include "platform/UiService.h"

void WorkDialog::runWork(const std::function<void()>& work) {
  if (running_) return;
  running_ = true;
  for (QPushButton* b : runButtons_) b->setEnabled(false);
  struct EndRun {
    WorkDialog* d;
    ~EndRun() {
      d->running_ = false;
      for (QPushButton* b : d->runButtons_) b->setEnabled(true);
    }
  } endRun{this};
  try {
    zel::BusyCursor busy;
    work();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void WorkDialog::reject() {
  if (running_) return;
  QDialog::reject();
}

void WorkDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
