#include "StatusMemo.h"

#include <QPlainTextEdit>

#include "Repaint.h"

void TMemo_Status_Sink::Add_Line(const QString& text) {
  memo_->appendPlainText(text);
  zel::processPendingPaint(true);
}

void TMemo_Status_Sink::Clear() { memo_->clear(); }

QWidget* TMemo_Status_Sink::Owner() const { return memo_->window(); }
