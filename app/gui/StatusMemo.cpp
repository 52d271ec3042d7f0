#include "app/gui/StatusMemo.h"

#include "platform/Repaint.h"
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
