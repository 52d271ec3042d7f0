#pragma once
// A status log view as the sink of a run's status lines: each text is appended as the view's
// new last lines, and the window repaints now and then (at most every ~50 ms) and whenever
// the run asks to keep it responsive.
#include <functional>

#include "app/core/status/StatusSink.h"

class QAbstractButton;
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

// Runs the work of a page's button (a conversion, a completion) as a run the user may cancel:
// the button is disabled and the cursor busy meanwhile, `cancelButton` (may be null) cancels
// the run, and a cancelled run ends with that line in `status` and no error box.
void runCancellable(QAbstractButton* button, QAbstractButton* cancelButton, StatusSink* status,
                    const std::function<void()>& work);
