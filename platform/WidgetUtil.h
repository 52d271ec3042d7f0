#pragma once
// Small helpers for building windows from code.
#include <QString>
#include <QWidget>

namespace zel {

// Gives a control its name (the name its window knows it by) and returns it.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Disables a control for the lifetime of the guard (a run it started), and enables it again
// when the run ends, also when it ends with an error.
struct DisabledWhile {
  QWidget* w;
  explicit DisabledWhile(QWidget* widget) : w(widget) { w->setEnabled(false); }
  ~DisabledWhile() { w->setEnabled(true); }
  DisabledWhile(const DisabledWhile&) = delete;
  DisabledWhile& operator=(const DisabledWhile&) = delete;
};

}  // namespace zel
