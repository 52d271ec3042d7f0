#pragma once
// The status log of long runs: a read-only list of text lines that stays cheap with millions
// of lines. The lines are kept as UTF-8 in large blocks with a small index entry per line,
// and only the visible lines are ever laid out or painted, so appending the millionth line
// costs what appending the first did. The user scrolls, selects whole lines (click, drag,
// Shift+click, Shift+arrows, Ctrl+A) and copies them (Ctrl+C); while the view shows the last
// line, it follows the end as lines are appended.
#include <QAbstractScrollArea>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lines themselves, without a widget.
class StatusLines {
 public:
  // Appends the text as new last lines: one line per "\n"-separated part.
  void append(QStringView text);
  // The same for text that is valid UTF-8, taken as it is.
  void appendUtf8(std::string_view text);
  void clear();
  std::size_t count() const { return count_; }
  QString line(std::size_t i) const;
  // The lines first..last (inclusive), separated by "\n".
  QString text(std::size_t first, std::size_t last) const;
  // The length of line i in UTF-16 code units (as QString counts), without decoding it.
  std::size_t utf16Length(std::size_t i) const;
  // Counts the clears: a reader that caches per-line figures knows when to start over.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Entry {
    std::uint32_t block, offset, length;
  };
  void add(const char* data, std::size_t size);
  const Entry& at(std::size_t i) const { return entries_[i / EntriesPerPiece][i % EntriesPerPiece]; }

  // Memory in large aligned pieces that the system may back with huge pages: millions of
  // lines then cost a few page faults instead of one per 4 KiB.
  struct Free {
    void operator()(void* p) const noexcept;
  };
  template <class t>
  using Piece = std::unique_ptr<t[], Free>;
  template <class t>
  static Piece<t> newPiece(std::size_t count);

  static constexpr std::size_t BlockSize = 2 << 20;
  static constexpr std::size_t EntriesPerPiece = 1 << 17;  // entries per piece of the index
  std::vector<Piece<char>> blocks_;
  std::size_t used_ = BlockSize;  // bytes used in the last block (full: a new one is needed)
  std::vector<Piece<Entry>> entries_;
  std::size_t count_ = 0;
  std::uint64_t generation_ = 0;
  std::string scratch_;
};

class StatusLogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit StatusLogView(QWidget* parent = nullptr);

  // Appends the text ("\n" separates lines) as new last lines.
  void appendLines(QStringView text);
  // The same for text that is valid UTF-8 (no conversion on the way).
  void appendLinesUtf8(std::string_view text);
  void clear();
  int lineCount() const { return static_cast<int>(lines_.count()); }
  QString line(int i) const { return lines_.line(static_cast<std::size_t>(i)); }
  // Every line, separated by "\n" (as a plain text memo would give it).
  QString toPlainText() const;
  bool isReadOnly() const { return true; }

  // The selected lines first..last (inclusive); -1 when none is selected.
  int selectionFirst() const;
  int selectionLast() const;
  void selectLines(int first, int last);
  void selectAll();
  // The selected lines separated by "\n".
  QString selectedText() const;
  // Puts the selected lines on the clipboard.
  void copy();
  // Whether the view keeps showing the last line as lines are appended.
  bool followsEnd() const { return follow_; }
  // The lines themselves (for the accessibility interface).
  const StatusLines& lines() const { return lines_; }
  // The first line shown.
  int firstVisibleLine() const;
  // The rectangle of line i in viewport coordinates.
  QRect lineRect(int i) const;
  int lineAt(const QPoint& viewportPoint) const;
  void scrollToLine(int i);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int lineHeight() const;
  int visibleRows() const;
  int rowAt(int y) const;
  void syncScrollBars();
  void measureVisible();
  void moveCurrent(int row, bool extend);
  // After the user changed the selection: the X11 primary selection gets the selected lines
  // (as a text box does) and assistive tools hear of it.
  void selectionChanged(bool primary);

  StatusLines lines_;
  int anchor_ = -1, current_ = -1;
  int widest_ = 0;
  bool follow_ = true;
  bool syncing_ = false;
};
