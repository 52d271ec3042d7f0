#include "app/gui/StatusLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringEncoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

// ---- StatusLines ----

void StatusLines::Free::operator()(void* p) const noexcept { std::free(p); }

template <class t>
StatusLines::Piece<t> StatusLines::newPiece(std::size_t count) {
  constexpr std::size_t kHuge = 2 << 20;
  const std::size_t bytes = (count * sizeof(t) + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, bytes);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return Piece<t>(static_cast<t*>(p));
}

void StatusLines::add(const char* data, std::size_t size) {
  if (blocks_.empty() || size > KBlock - used_) {
    // A line never spans two blocks; one longer than a block gets a block of its own.
    blocks_.push_back(newPiece<char>(std::max(size, KBlock)));
    used_ = 0;
  }
  if (size) std::memcpy(blocks_.back().get() + used_, data, size);
  if (count_ % KEntries == 0) entries_.push_back(newPiece<Entry>(KEntries));
  entries_.back()[count_ % KEntries] = {static_cast<std::uint32_t>(blocks_.size() - 1),
                                        static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(size)};
  ++count_;
  // After a block of its own no further line fits in.
  used_ = size > KBlock ? KBlock : used_ + size;
}

void StatusLines::append(QStringView text) {
  // Encoded into a buffer that is kept from call to call: a batch of many lines costs no new
  // memory of its own.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const auto need = static_cast<std::size_t>(utf8.requiredSpace(text.size()));
  if (scratch_.size() < need) scratch_.resize(need);
  const char* end = utf8.appendToBuffer(scratch_.data(), text);
  appendUtf8(std::string_view(scratch_.data(), static_cast<std::size_t>(end - scratch_.data())));
}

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

void StatusLines::clear() {
  std::vector<Piece<char>>().swap(blocks_);
  std::vector<Piece<Entry>>().swap(entries_);
  count_ = 0;
  std::string().swap(scratch_);
  used_ = KBlock;
}

QString StatusLines::line(std::size_t i) const {
  if (i >= count_) return {};
  const Entry& e = at(i);
  return QString::fromUtf8(blocks_[e.block].get() + e.offset, static_cast<qsizetype>(e.length));
}

QString StatusLines::text(std::size_t first, std::size_t last) const {
  if (count_ == 0 || first > last || first >= count_) return {};
  last = std::min(last, count_ - 1);
  QByteArray utf8;
  std::size_t size = 0;
  for (std::size_t i = first; i <= last; ++i) size += at(i).length + 1;
  utf8.reserve(static_cast<qsizetype>(size));
  for (std::size_t i = first; i <= last; ++i) {
    if (i > first) utf8 += '\n';
    const Entry& e = at(i);
    utf8.append(blocks_[e.block].get() + e.offset, static_cast<qsizetype>(e.length));
  }
  return QString::fromUtf8(utf8);
}

// ---- StatusLogView ----

namespace {
constexpr int KMargin = 4;
}

StatusLogView::StatusLogView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_) follow_ = value >= verticalScrollBar()->maximum();
  });
}

int StatusLogView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int StatusLogView::visibleRows() const { return std::max(1, viewport()->height() / lineHeight()); }

int StatusLogView::rowAt(int y) const { return verticalScrollBar()->value() + std::max(0, y) / lineHeight(); }

void StatusLogView::syncScrollBars() {
  syncing_ = true;
  QScrollBar* v = verticalScrollBar();
  const int rows = visibleRows();
  v->setPageStep(rows);
  v->setRange(0, std::max(0, lineCount() - rows));
  if (follow_) v->setValue(v->maximum());
  syncing_ = false;
  measureVisible();
}

// The horizontal range grows with the widest line shown so far: only visible lines are
// measured.
void StatusLogView::measureVisible() {
  const QFontMetrics fm = fontMetrics();
  const int first = verticalScrollBar()->value();
  const int last = std::min(lineCount(), first + visibleRows() + 1);
  int widest = widest_;
  for (int i = first; i < last; ++i) widest = std::max(widest, fm.horizontalAdvance(line(i)) + 2 * KMargin);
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

void StatusLogView::clear() {
  lines_.clear();
  anchor_ = current_ = -1;
  widest_ = 0;
  follow_ = true;
  syncScrollBars();
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QString StatusLogView::toPlainText() const { return lines_.text(0, lines_.count() ? lines_.count() - 1 : 0); }

int StatusLogView::selectionFirst() const { return anchor_ < 0 ? -1 : std::min(anchor_, current_); }

int StatusLogView::selectionLast() const { return anchor_ < 0 ? -1 : std::max(anchor_, current_); }

void StatusLogView::selectLines(int first, int last) {
  if (lineCount() == 0 || first < 0 || last < first) {
    anchor_ = current_ = -1;
  } else {
    anchor_ = std::min(first, lineCount() - 1);
    current_ = std::min(last, lineCount() - 1);
  }
  viewport()->update();
}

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
  const int first = verticalScrollBar()->value();
  const int last = std::min(lineCount(), first + visibleRows() + 1);
  const int x = KMargin - horizontalScrollBar()->value();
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

void StatusLogView::scrollContentsBy(int, int) {
  measureVisible();
  viewport()->update();
}

void StatusLogView::moveCurrent(int row, bool extend) {
  if (lineCount() == 0) return;
  row = std::clamp(row, 0, lineCount() - 1);
  current_ = row;
  if (!extend || anchor_ < 0) anchor_ = row;
  QScrollBar* v = verticalScrollBar();
  if (row < v->value())
    v->setValue(row);
  else if (row >= v->value() + visibleRows())
    v->setValue(row - visibleRows() + 1);
  viewport()->update();
}

void StatusLogView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const int row = rowAt(event->position().toPoint().y());
  if (row >= lineCount()) {
    selectLines(-1, -1);
    return;
  }
  moveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void StatusLogView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0) return QAbstractScrollArea::mouseMoveEvent(event);
  const int y = event->position().toPoint().y();
  // Dragging above or below the view scrolls it line by line.
  const int row = y < 0 ? verticalScrollBar()->value() - 1 : rowAt(y);
  moveCurrent(row, true);
}

void StatusLogView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return copy();
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const int at = current_ < 0 ? verticalScrollBar()->value() : current_;
  switch (event->key()) {
    case Qt::Key_Up:
      return moveCurrent(at - 1, extend);
    case Qt::Key_Down:
      return moveCurrent(at + 1, extend);
    case Qt::Key_PageUp:
      return moveCurrent(at - visibleRows(), extend);
    case Qt::Key_PageDown:
      return moveCurrent(at + visibleRows(), extend);
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) return moveCurrent(0, extend);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) return moveCurrent(lineCount() - 1, extend);
      break;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}
