#pragma once
// Shows the hourglass cursor for the lifetime of the guard; the previous cursor comes back
// when the guard ends, also when the work throws. Guards nest.
#include <QApplication>
#include <QCursor>

namespace zel {

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zel
