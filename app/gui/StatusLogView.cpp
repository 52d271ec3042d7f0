/*
 * Keeps status lines as UTF-8 in 2 MiB blocks with a paged index of (block, offset, length)
 * entries, and draws only the rows the scroll bars put in view. StatusLines owns the bytes and
 * hands out lines, joined ranges and UTF-16 lengths. StatusLogView keeps the vertical scroll bar
 * in lines, the horizontal one in pixels, and a whole-line selection given by anchor_ and
 * current_. StatusLogAccessible lets screen readers see the log as one text: it maps character
 * offsets to lines through cached line starts, and throws that cache away whenever the generation
 * of the lines changes.
 */
#include "app/gui/StatusLogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

// ---- StatusLines ----

void StatusLines::Free::operator()(void* p) const noexcept { std::free(p); }

// aligned_alloc needs a size that is a multiple of the alignment, so the byte count is rounded up
// to whole 2 MiB units. A full index piece of 131072 twelve-byte entries (1572864 bytes) becomes
// 2097152 bytes, and a 3 MiB line becomes 4 MiB. The madvise call is only a hint, and its result
// is ignored.
template <class t>
StatusLines::Piece<t> StatusLines::newPiece(std::size_t count) {
  constexpr std::size_t HugePageSize = 2 << 20;
  const std::size_t bytes = (count * sizeof(t) + HugePageSize - 1) / HugePageSize * HugePageSize;
  void* p = std::aligned_alloc(HugePageSize, bytes);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return Piece<t>(static_cast<t*>(p));
}

// Starts a new block when there is none or the line does not fit in the rest of the last one.
// used_ starts at BlockSize and is set back to it by clear, so the first add after either always
// takes a fresh block.
void StatusLines::add(const char* data, std::size_t size) {
  if (blocks_.empty() || size > BlockSize - used_) {
    // A line never spans two blocks; one longer than a block gets a block of its own.
    blocks_.push_back(newPiece<char>(std::max(size, BlockSize)));
    used_ = 0;
  }
  // An empty line copies nothing but still gets an entry of length 0.
  if (size) std::memcpy(blocks_.back().get() + used_, data, size);
  if (count_ % EntriesPerPiece == 0) entries_.push_back(newPiece<Entry>(EntriesPerPiece));
  entries_.back()[count_ % EntriesPerPiece] = {static_cast<std::uint32_t>(blocks_.size() - 1),
                                               static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(size)};
  ++count_;
  // After a block of its own no further line fits in.
  used_ = size > BlockSize ? BlockSize : used_ + size;
}

// requiredSpace gives an upper bound for the encoded size. The end pointer from appendToBuffer
// gives the bytes actually written, and only those are passed on.
void StatusLines::append(QStringView text) {
  // Encoded into a buffer that is kept from call to call: a batch of many lines costs no new
  // memory of its own.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const auto need = static_cast<std::size_t>(utf8.requiredSpace(text.size()));
  if (scratch_.size() < need) scratch_.resize(need);
  const char* end = utf8.appendToBuffer(scratch_.data(), text);
  appendUtf8(std::string_view(scratch_.data(), static_cast<std::size_t>(end - scratch_.data())));
}

// Every "\n" ends a line, so "a\nb\n" adds "a", "b" and a last empty line, and an empty text adds
// one empty line.
void StatusLines::appendUtf8(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = nl ? nl : end;
    add(p, static_cast<std::size_t>(stop - p));
    if (!nl) break;
    p = nl + 1;
  }
}

// The generation goes up so that the accessibility cache of line starts starts over. Swapping with
// empty containers gives back their memory, which clear() alone would keep as capacity. Setting
// used_ to BlockSize makes the next add allocate a new block.
void StatusLines::clear() {
  ++generation_;
  std::vector<Piece<char>>().swap(blocks_);
  std::vector<Piece<Entry>>().swap(entries_);
  count_ = 0;
  std::string().swap(scratch_);
  used_ = BlockSize;
}

// An index past the last line gives an empty string.
QString StatusLines::line(std::size_t i) const {
  if (i >= count_) return {};
  const Entry& e = at(i);
  return QString::fromUtf8(blocks_[e.block].get() + e.offset, static_cast<qsizetype>(e.length));
}

// Works only for valid UTF-8, which is what append produces. For example "é😀" is C3 A9 F0 9F 98
// 80: C3 counts 1 and F0 counts 2, the continuation bytes count nothing, so the total is 3, the
// same as QString's length.
std::size_t StatusLines::utf16Length(std::size_t i) const {
  if (i >= count_) return 0;
  const Entry& e = at(i);
  const auto* p = reinterpret_cast<const unsigned char*>(blocks_[e.block].get() + e.offset);
  std::size_t units = 0;
  // One unit per character start, a second for a character outside the basic plane.
  for (std::uint32_t k = 0; k < e.length; ++k) units += ((p[k] & 0xC0) != 0x80) + ((p[k] & 0xF8) == 0xF0);
  return units;
}

QString StatusLines::text(std::size_t first, std::size_t last) const {
  if (count_ == 0 || first > last || first >= count_) return {};
  last = std::min(last, count_ - 1);
  QByteArray utf8;
  std::size_t size = 0;
  // Sizes the buffer once: each line's bytes plus one for its separator, so joining the lines
  // never reallocates.
  for (std::size_t i = first; i <= last; ++i) size += at(i).length + 1;
  utf8.reserve(static_cast<qsizetype>(size));
  for (std::size_t i = first; i <= last; ++i) {
    if (i > first) utf8 += '\n';
    const Entry& e = at(i);
    utf8.append(blocks_[e.block].get() + e.offset, static_cast<qsizetype>(e.length));
  }
  return QString::fromUtf8(utf8);
}

// ---- accessibility ----

namespace {
constexpr int TextMargin = 4;

// What a screen reader sees of the log: a read-only multi-line text, the lines separated by
// "\n", and the selected lines as its one selection. Character offsets are found through the
// start offset of each line, computed once per line as lines are appended.
class StatusLogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // The role is EditableText so that tools use the text interface; state() then marks it
  // read-only.
  explicit StatusLogAccessible(StatusLogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // The Value text is the whole log, built fresh on each query.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return log()->toPlainText();
    return QAccessibleWidget::text(t);
  }

  // QAccessibleTextInterface
  int characterCount() const override {
    sync();
    const StatusLines& lines = log()->lines();
    if (lines.count() == 0) return 0;
    const std::int64_t n = starts_.back() + static_cast<std::int64_t>(lines.utf16Length(lines.count() - 1));
    return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
  }

  QString text(int startOffset, int endOffset) const override {
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = std::clamp(endOffset, startOffset, count);
    if (startOffset == endOffset) return {};
    // Up to the line holding endOffset, so that a "\n" at the end is part of the text.
    const std::size_t first = lineOf(startOffset), last = lineOf(endOffset);
    const QString t = log()->lines().text(first, last);
    return t.mid(static_cast<qsizetype>(startOffset - starts_[first]), endOffset - startOffset);
  }

  int selectionCount() const override { return log()->selectionFirst() < 0 ? 0 : 1; }

  // The offsets run from the start of the first selected line to the end of the last one, without
  // its "\n".
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const int first = log()->selectionFirst(), last = log()->selectionLast();
    if (selectionIndex != 0 || first < 0) return;
    sync();
    *startOffset = static_cast<int>(starts_[static_cast<std::size_t>(first)]);
    *endOffset = static_cast<int>(lineEnd(static_cast<std::size_t>(last)));
  }

  // The log selects whole lines: a selection covers every line it touches.
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) addSelection(startOffset, endOffset);
  }
  void addSelection(int startOffset, int endOffset) override {
    const int count = characterCount();
    if (count == 0) return;
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = std::clamp(endOffset, startOffset, count);
    log()->selectLines(static_cast<int>(lineOf(startOffset)),
                       static_cast<int>(lineOf(std::max(startOffset, endOffset - 1))));
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) log()->selectLines(-1, -1);
  }

  int cursorPosition() const override {
    const int first = log()->selectionFirst();
    if (first < 0) return 0;
    sync();
    return static_cast<int>(starts_[static_cast<std::size_t>(first)]);
  }
  void setCursorPosition(int position) override { scrollToSubstring(position, position); }

  // At a line's end the offset stands on its "\n", which has no glyph, so the average character
  // width is used. The rectangle is turned into global screen coordinates, as the interface
  // expects.
  QRect characterRect(int offset) const override {
    const int count = characterCount();
    if (count == 0) return {};
    offset = std::clamp(offset, 0, count - 1);
    const std::size_t i = lineOf(offset);
    const QString line = log()->line(static_cast<int>(i));
    const auto column = static_cast<qsizetype>(offset - starts_[i]);
    const QFontMetrics fm = log()->fontMetrics();
    const QRect row = log()->lineRect(static_cast<int>(i));
    const int x = TextMargin - log()->horizontalScrollBar()->value() + fm.horizontalAdvance(line.left(column));
    const int width = column < line.size() ? fm.horizontalAdvance(line.at(column)) : fm.averageCharWidth();
    const QRect local(x, row.top(), width, row.height());
    return QRect(log()->viewport()->mapToGlobal(local.topLeft()), local.size());
  }

  // Gives -1 when the point is on no line. Otherwise it walks the prefixes of the line until their
  // width passes x, so the result is the character under x, or the line's end when x is past the
  // text.
  int offsetAtPoint(const QPoint& point) const override {
    if (log()->lineCount() == 0) return -1;
    const QPoint local = log()->viewport()->mapFromGlobal(point);
    const int i = log()->lineAt(local);
    if (i < 0) return -1;
    sync();
    const QString line = log()->line(i);
    const QFontMetrics fm = log()->fontMetrics();
    const int x = local.x() - TextMargin + log()->horizontalScrollBar()->value();
    qsizetype column = 0;
    while (column < line.size() && fm.horizontalAdvance(line.left(column + 1)) <= x) ++column;
    return static_cast<int>(starts_[static_cast<std::size_t>(i)] + column);
  }

  // Only the start offset decides which line is scrolled into view.
  void scrollToSubstring(int startIndex, int) override {
    if (characterCount() == 0) return;
    log()->scrollToLine(static_cast<int>(lineOf(std::clamp(startIndex, 0, characterCount() - 1))));
  }

  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    // One plain text without runs of its own.
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
  }

 private:
  StatusLogView* log() const { return static_cast<StatusLogView*>(widget()); }

  // The cache is rebuilt when the lines were cleared (a new generation) or hold fewer lines than
  // there are cached starts. It is then extended for the new lines only. Each start is the
  // previous line's end plus one for the "\n", so "ab" and "cd" give the starts 0 and 3.
  void sync() const {
    const StatusLines& lines = log()->lines();
    if (generation_ != lines.generation() || starts_.size() > lines.count()) {
      starts_.clear();
      generation_ = lines.generation();
    }
    starts_.reserve(lines.count());
    while (starts_.size() < lines.count()) {
      const std::size_t i = starts_.size();
      starts_.push_back(i == 0 ? 0 : lineEnd(i - 1) + 1);
    }
  }
  std::int64_t lineEnd(std::size_t i) const {
    return starts_[i] + static_cast<std::int64_t>(log()->lines().utf16Length(i));
  }
  // The line holding the character at offset (a "\n" belongs to the line it ends).
  std::size_t lineOf(std::int64_t offset) const {
    sync();
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin() - 1);
  }

  mutable std::vector<std::int64_t> starts_;
  mutable std::uint64_t generation_ = 0;
};

// Returning null for any other class leaves those objects to Qt's other factories.
QAccessibleInterface* statusLogAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("StatusLogView") && object && object->isWidgetType())
    return new StatusLogAccessible(static_cast<StatusLogView*>(object));
  return nullptr;
}

}  // namespace

// ---- StatusLogView ----

StatusLogView::StatusLogView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The static initializer runs once per process, so the factory is installed once however many
  // logs are built.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(statusLogAccessible);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // A vertical scroll step of one unit moves by one line, because the vertical range counts lines.
  verticalScrollBar()->setSingleStep(1);
  // Only a scroll made by the user decides whether the view follows the end: reaching the maximum
  // turns following on, and anything above it turns it off. syncing_ keeps the value changes
  // caused by syncScrollBars itself out of this.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_) follow_ = value >= verticalScrollBar()->maximum();
  });
}

// At least 1 pixel, so visibleRows and rowAt never divide by zero.
int StatusLogView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int StatusLogView::visibleRows() const { return std::max(1, viewport()->height() / lineHeight()); }

// The vertical scroll value is the first visible line, so row = value + y / lineHeight. A y above
// the viewport counts as the top row.
int StatusLogView::rowAt(int y) const { return verticalScrollBar()->value() + std::max(0, y) / lineHeight(); }

void StatusLogView::syncScrollBars() {
  syncing_ = true;
  QScrollBar* v = verticalScrollBar();
  const int rows = visibleRows();
  v->setPageStep(rows);
  // The range lets the last page end on the last line: 100 lines with 20 rows shown give 0..80.
  v->setRange(0, std::max(0, lineCount() - rows));
  if (follow_) v->setValue(v->maximum());
  syncing_ = false;
  // New lines or a new scroll value may bring lines into view that were never measured.
  measureVisible();
}

// The horizontal range grows with the widest line shown so far: only visible lines are
// measured.
void StatusLogView::measureVisible() {
  const QFontMetrics fm = fontMetrics();
  const int first = verticalScrollBar()->value();
  const int last = std::min(lineCount(), first + visibleRows() + 1);
  // widest_ only grows until clear(), so the horizontal range never shrinks while lines are
  // scrolled past.
  int widest = widest_;
  for (int i = first; i < last; ++i) widest = std::max(widest, fm.horizontalAdvance(line(i)) + 2 * TextMargin);
  // The horizontal bar is also reset when only the viewport width changed, because its page step
  // and range depend on that width.
  if (widest != widest_ || horizontalScrollBar()->pageStep() != viewport()->width()) {
    widest_ = widest;
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, fm.averageCharWidth() * 4));
    h->setRange(0, std::max(0, widest_ - viewport()->width()));
  }
}

void StatusLogView::appendLines(QStringView text) {
  lines_.append(text);
  syncScrollBars();
  viewport()->update();
}

void StatusLogView::appendLinesUtf8(std::string_view text) {
  lines_.appendUtf8(text);
  syncScrollBars();
  viewport()->update();
}

// Clearing also resets the selection, the measured width and following, and scrolls back to the
// left edge.
void StatusLogView::clear() {
  lines_.clear();
  anchor_ = current_ = -1;
  widest_ = 0;
  follow_ = true;
  syncScrollBars();
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// With no lines, text(0, 0) gives an empty string, because StatusLines checks the count first.
QString StatusLogView::toPlainText() const { return lines_.text(0, lines_.count() ? lines_.count() - 1 : 0); }

// anchor_ is where a selection started and current_ where it ends now; either may be the smaller
// one after dragging upward.
int StatusLogView::selectionFirst() const { return anchor_ < 0 ? -1 : std::min(anchor_, current_); }

int StatusLogView::selectionLast() const { return anchor_ < 0 ? -1 : std::max(anchor_, current_); }

// A negative first line, a reversed range or an empty log clears the selection; otherwise both
// ends are cut to the last line. Nothing is announced here; selectionChanged does that for the
// user's actions.
void StatusLogView::selectLines(int first, int last) {
  if (lineCount() == 0 || first < 0 || last < first) {
    anchor_ = current_ = -1;
  } else {
    anchor_ = std::min(first, lineCount() - 1);
    current_ = std::min(last, lineCount() - 1);
  }
  viewport()->update();
}

int StatusLogView::firstVisibleLine() const { return verticalScrollBar()->value(); }

// The y coordinate is relative to the first visible line, so lines above the view get a negative
// top.
QRect StatusLogView::lineRect(int i) const {
  const int lh = lineHeight();
  return QRect(0, (i - firstVisibleLine()) * lh, viewport()->width(), lh);
}

int StatusLogView::lineAt(const QPoint& viewportPoint) const {
  if (viewportPoint.y() < 0 || lineCount() == 0) return -1;
  const int row = rowAt(viewportPoint.y());
  return row < lineCount() ? row : -1;
}

void StatusLogView::scrollToLine(int i) {
  QScrollBar* v = verticalScrollBar();
  if (i < v->value())
    v->setValue(i);
  else if (i >= v->value() + visibleRows())
    v->setValue(i - visibleRows() + 1);
}

void StatusLogView::selectionChanged(bool primary) {
  QClipboard* clipboard = QApplication::clipboard();
  // The primary selection exists only where the clipboard supports it, as on X11, and is set only
  // for a real selection.
  if (primary && anchor_ >= 0 && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
  if (QAccessible::isActive()) {
    int start = 0, end = 0;
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(this))
      if (QAccessibleTextInterface* t = a->textInterface()) t->selection(0, &start, &end);
    QAccessibleTextSelectionEvent event(this, start, end);
    QAccessible::updateAccessibility(&event);
  }
}

// On an empty log the range 0..-1 is reversed, so selectLines clears the selection.
void StatusLogView::selectAll() { selectLines(0, lineCount() - 1); }

QString StatusLogView::selectedText() const {
  if (anchor_ < 0) return {};
  return lines_.text(static_cast<std::size_t>(selectionFirst()), static_cast<std::size_t>(selectionLast()));
}

void StatusLogView::copy() {
  if (anchor_ >= 0) QApplication::clipboard()->setText(selectedText());
}

void StatusLogView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const QFontMetrics fm = fontMetrics();
  const int lh = lineHeight();
  // Draws from the first visible line up to one line more than fits, so a partly shown last row is
  // painted too. Selected lines are highlighted across the full viewport width.
  const int first = verticalScrollBar()->value();
  const int last = std::min(lineCount(), first + visibleRows() + 1);
  const int x = TextMargin - horizontalScrollBar()->value();
  const int selFirst = selectionFirst(), selLast = selectionLast();
  const int width = viewport()->width();
  for (int i = first; i < last; ++i) {
    const int y = (i - first) * lh;
    const bool selected = i >= selFirst && i <= selLast && selFirst >= 0;
    if (selected) painter.fillRect(QRect(0, y, width, lh), pal.brush(QPalette::Highlight));
    painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(QPoint(x, y + fm.ascent()), line(i));
  }
}

void StatusLogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  syncScrollBars();
}

// The given offsets are not used: paintEvent works out every position from the scroll bar values.
// Lines just scrolled into view are measured here.
void StatusLogView::scrollContentsBy(int, int) {
  measureVisible();
  viewport()->update();
}

void StatusLogView::moveCurrent(int row, bool extend) {
  if (lineCount() == 0) return;
  row = std::clamp(row, 0, lineCount() - 1);
  current_ = row;
  if (!extend || anchor_ < 0) anchor_ = row;
  scrollToLine(row);
  viewport()->update();
}

void StatusLogView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const int row = rowAt(event->position().toPoint().y());
  // A click below the last line clears the selection.
  if (row >= lineCount()) {
    selectLines(-1, -1);
    return;
  }
  moveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void StatusLogView::mouseMoveEvent(QMouseEvent* event) {
  // Without a held left button or a selection begun by a press, the move is left to the base
  // class.
  if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0) return QAbstractScrollArea::mouseMoveEvent(event);
  const int y = event->position().toPoint().y();
  // Dragging above or below the view scrolls it line by line.
  const int row = y < 0 ? verticalScrollBar()->value() - 1 : rowAt(y);
  moveCurrent(row, true);
}

void StatusLogView::mouseReleaseEvent(QMouseEvent* event) {
  // The selection is announced once, when the button is released, not on every move of a drag.
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  selectionChanged(true);
}

void StatusLogView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return copy();
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return selectionChanged(true);
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  // Without a current line, the keys move from the first visible line.
  const int at = current_ < 0 ? verticalScrollBar()->value() : current_;
  int row = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      row = at - 1;
      break;
    case Qt::Key_Down:
      row = at + 1;
      break;
    case Qt::Key_PageUp:
      row = at - visibleRows();
      break;
    case Qt::Key_PageDown:
      row = at + visibleRows();
      break;
    case Qt::Key_Home:
      // Home and End act only with Ctrl; without it the row stays -1 and the key goes to the base
      // class.
      if (event->modifiers() & Qt::ControlModifier) row = 0;
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) row = lineCount() - 1;
      break;
    default:
      break;
  }
  if (row < 0 && event->key() != Qt::Key_Up && event->key() != Qt::Key_PageUp)
    return QAbstractScrollArea::keyPressEvent(event);
  moveCurrent(row, extend);
  selectionChanged(true);
}
