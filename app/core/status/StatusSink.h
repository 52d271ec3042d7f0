#pragma once
// Where a long run (load, conversion, TNG exchange and completion, special conversions)
// reports its status lines. The window that starts the run connects its status view; a run
// without a window passes none. The run never processes the window's events itself: it asks
// the sink to keep the window responsive.
#include <QString>

#include <string_view>

class TStatus_Sink {
 public:
  virtual ~TStatus_Sink() = default;
  // Appends the text as new last lines (lines separated by "\n").
  virtual void Add_Line(const QString& text) = 0;
  // The same for text that is already valid UTF-8: sinks that keep their lines as UTF-8
  // take the bytes as they are, without a round trip through QString.
  virtual void Add_Lines_Utf8(std::string_view text) {
    Add_Line(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  // Removes every line.
  virtual void Clear() = 0;
  // Lets the window show what it was told so far, now (before a step that may take a while).
  // A sink without a window does nothing.
  virtual void keepResponsive() {}
};

// Appends the text when a sink is given.
inline void Status_Line(TStatus_Sink* sink, const QString& text) {
  if (sink) sink->Add_Line(text);
}
