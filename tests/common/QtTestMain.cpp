// Test main for programs whose tests need a QApplication (windows, timers, queued calls):
// the one application object lives in main(), so it is gone before the static teardown.
// The offscreen platform and a private settings folder come from TestEnvironment.cpp.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
