/*
 * Appends a run's status text to a log view with a repaint after each addition, and runs a
 * button's work so that a cancellation ends as one status line.
 */
#include "app/gui/StatusMemo.h"

#include <QAbstractButton>

#include "platform/BusyCursor.h"
#include "platform/Repaint.h"
#include "platform/ResponsiveWait.h"
#include "platform/WidgetUtil.h"
#include "app/gui/StatusLogView.h"

void MemoStatusSink::addLine(const QString& text) {
  log_->appendLines(text);
  zel::processPendingPaint();
}

void MemoStatusSink::addLinesUtf8(std::string_view text) {
  log_->appendLinesUtf8(text);
  zel::processPendingPaint();
}

void MemoStatusSink::clear() { log_->clear(); }

void MemoStatusSink::keepResponsive() { zel::processPendingPaint(true); }

void runCancellable(QAbstractButton* button, QAbstractButton* cancelButton, StatusSink* status,
                    const std::function<void()>& work) {
  zel::DisabledWhile disabled(button);
  zel::BusyCursor busy;
  const zel::CancellableRun run(cancelButton);
  try {
    work();
  } catch (const zel::OperationCancelled& cancelled) {
    // Only a cancellation is caught, and its message becomes a status line. Any other exception
    // reaches the caller after the guards have re-enabled the button and restored the cursor.
    statusLine(status, QString::fromUtf8(cancelled.what()));
  }
}
