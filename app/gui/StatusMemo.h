#pragma once
// A status log view as the sink of a run's status lines: each text is appended as the view's
// new last lines, and the window repaints now and then (at most every ~50 ms) and whenever
// the run asks to keep it responsive.
#include "app/core/status/StatusSink.h"

class TStatus_Log_View;

class TMemo_Status_Sink final : public TStatus_Sink {
 public:
  explicit TMemo_Status_Sink(TStatus_Log_View* memo) : memo_(memo) {}
  void Add_Line(const QString& text) override;
  void Add_Lines_Utf8(std::string_view text) override;
  void Clear() override;
  void keepResponsive() override;

 private:
  TStatus_Log_View* memo_;
};
