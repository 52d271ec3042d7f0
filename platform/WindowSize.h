#pragma once
// A window's designed size on the screen it opens on.
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace zel {

// What a window's frame adds to its size: the left and right edges, the title bar and the
// lower edge, as a window manager draws them (before the window is shown it has no frame yet).
inline constexpr int FrameWidth = 16;
inline constexpr int FrameHeight = 40;

// Gives a window its designed size as far as its screen allows: a smaller screen (down to
// 800 x 600) gets a window that lies on it whole, its frame included. The layout's least
// size still holds.
inline void resizeWithinScreen(QWidget* window, int width, int height) {
  if (const QScreen* screen = window->screen()) {
    const QSize room = screen->availableGeometry().size();
    width = std::min(width, room.width() - FrameWidth);
    height = std::min(height, room.height() - FrameHeight);
  }
  window->resize(width, height);
}

// Moves a shown window that reaches past an edge of its screen (it grew where it stands) back
// onto it, its frame included: up and to the left as far as needed, never past the top or
// left edge. A window that lies on the screen stays where it is.
inline void keepOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen || !window->isWindow()) return;
  const QRect room = screen->availableGeometry();
  // The frame as it stands now around the window's present size; a frame not drawn yet
  // counts with its usual size.
  const QRect inner = window->geometry();
  QRect frame = window->frameGeometry();
  QMargins edges(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                 frame.bottom() - inner.bottom());
  const bool drawn = !edges.isNull();
  if (!drawn) edges = QMargins(FrameWidth / 2, FrameHeight - FrameWidth / 2, FrameWidth / 2, FrameWidth / 2);
  frame = inner.marginsAdded(edges);
  QPoint at = frame.topLeft();
  at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())));
  at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height())));
  if (at == frame.topLeft()) return;
  // A window's position is that of its frame; without one, that of the window itself.
  window->move(drawn ? at : at + QPoint(edges.left(), edges.top()));
}

}  // namespace zel
