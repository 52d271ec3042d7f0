#pragma once
// A status memo as the sink of a run's status lines: each line is appended as the memo's new
// last line, and the window repaints.
#include "StatusSink.h"

class QPlainTextEdit;

class TMemo_Status_Sink final : public TStatus_Sink {
 public:
  explicit TMemo_Status_Sink(QPlainTextEdit* memo) : memo_(memo) {}
  void Add_Line(const QString& text) override;
  void Clear() override;
  QWidget* Owner() const override;

 private:
  QPlainTextEdit* memo_;
};
