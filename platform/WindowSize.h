#pragma once
// A window's designed size on the screen it opens on.
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace zel {

// Gives a window its designed size as far as its screen allows: a smaller screen (down to
// 800 x 600) gets a window that lies on it whole, its frame included. The layout's least
// size still holds.
inline void resizeWithinScreen(QWidget* window, int width, int height) {
  constexpr int FrameWidth = 16;   // the window frame's left and right edges
  constexpr int FrameHeight = 40;  // its title bar and lower edge
  if (const QScreen* screen = window->screen()) {
    const QSize room = screen->availableGeometry().size();
    width = std::min(width, room.width() - FrameWidth);
    height = std::min(height, room.height() - FrameHeight);
  }
  window->resize(width, height);
}

}  // namespace zel
