#include "app/gui/StatusMemo.h"

#include "platform/Repaint.h"
#include "app/gui/StatusLogView.h"

void TMemo_Status_Sink::Add_Line(const QString& text) {
  memo_->appendLines(text);
  zel::processPendingPaint();
}

void TMemo_Status_Sink::Add_Lines_Utf8(std::string_view text) {
  memo_->appendLinesUtf8(text);
  zel::processPendingPaint();
}

void TMemo_Status_Sink::Clear() { memo_->clear(); }

void TMemo_Status_Sink::keepResponsive() { zel::processPendingPaint(true); }
