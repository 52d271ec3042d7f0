// The test program's one application object, created before any test and destroyed
// after them.
#include <gtest/gtest.h>

#include <QApplication>


int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
