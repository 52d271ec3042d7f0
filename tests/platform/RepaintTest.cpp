// Letting the window repaint during a long run, at most every 50 ms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/Repaint.h"

TEST(Repaint, ProcessesPendingEventsAtMostEveryFiftyMilliseconds) {
  int runs = 0;
  // The forced first call processes events and starts the interval. A forced call runs the pending
  // timer, and an unforced call within 40 ms must not.
  zel::processPendingPaint(true);
  QTimer::singleShot(0, qApp, [&] { ++runs; });
  QElapsedTimer sinceLast;
  sinceLast.start();
  zel::processPendingPaint(true);
  EXPECT_EQ(runs, 1);
  QTimer::singleShot(0, qApp, [&] { ++runs; });
  zel::processPendingPaint();
  // Only checked if under 40 ms passed, so a slow machine cannot fail it.
  if (sinceLast.elapsed() < 40) {
    EXPECT_EQ(runs, 1) << "processed again too soon";
  }
  // A busy wait, not a sleep or event loop, so no events are processed before the next call.
  while (sinceLast.elapsed() < 60) {
  }
  zel::processPendingPaint();
  EXPECT_EQ(runs, 2);
}
