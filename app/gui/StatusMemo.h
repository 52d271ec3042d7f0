#pragma once
// A status log view as the sink of a run's status lines: each text is appended as the view's
// new last lines, and the window repaints now and then (at most every ~50 ms) and whenever
// the run asks to keep it responsive.
#include "app/core/status/StatusSink.h"

class StatusLogView;

class MemoStatusSink final : public StatusSink {
 public:
  explicit MemoStatusSink(StatusLogView* memo) : log_(memo) {}
  void addLine(const QString& text) override;
  void addLinesUtf8(std::string_view text) override;
  void clear() override;
  void keepResponsive() override;

 private:
  StatusLogView* log_;
};
