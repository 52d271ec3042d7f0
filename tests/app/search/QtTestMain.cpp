// The test program's one application object, created before any test and destroyed
// after them.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/gui/BrowserWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zel::Browser::setEngineEnabled(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
