#pragma once
// Reaching a window's controls by their object names, the names their settings are stored
// under, and clicking them as the user does.
#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <stdexcept>
#include <string>

namespace zeltest {

// The child `name` of type T below `window`; throws, and so fails the test, when there is none.
template <class t>
t* child(const QObject& window, const char* name) {
  t* found = window.findChild<t*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("no control ") + name);
  return found;
}

// A left click in the middle of `w` as the window system brings it: to the shown widget's
// window, which hands it on to the widget (the application's event filters see both).
inline void click(QWidget* w) {
  QWindow* window = w->window()->windowHandle();
  const QPointF at = w->mapTo(w->window(), QPointF(w->width() / 2.0, w->height() / 2.0));
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, w->window()->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &e);
  }
}

}  // namespace zeltest
