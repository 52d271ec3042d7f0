/*
 * Throttles pending-event processing to once per 50 ms unless forced.
 */
#include "platform/Repaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace zel {

void processPendingPaint(bool force) {
  static QElapsedTimer last;
  // The first call always runs: the timer starts out invalid.
  if (!force && last.isValid() && last.elapsed() < 50) return;
  last.start();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace zel
