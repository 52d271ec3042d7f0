#pragma once
// Where a long run (load, conversion, TNG exchange and completion, special conversions)
// reports its status lines. The window that starts the run connects its status view; a run
// without a window passes none. The run never processes the window's events itself: it asks
// the sink to keep the window responsive.
#include <QString>

#include <string_view>

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // Appends the text as new last lines (lines separated by "\n").
  virtual void addLine(const QString& text) = 0;
  // The same for text that is already valid UTF-8: sinks that keep their lines as UTF-8
  // take the bytes as they are, without a round trip through QString.
  virtual void addLinesUtf8(std::string_view text) {
    addLine(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  // Removes every line.
  virtual void clear() = 0;
  // Lets the window show what it was told so far, now (before a step that may take a while).
  // A sink without a window does nothing.
  virtual void keepResponsive() {}
};

// Appends the text when a sink is given.
inline void statusLine(StatusSink* sink, const QString& text) {
  if (sink) sink->addLine(text);
}
