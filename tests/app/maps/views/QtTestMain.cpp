// The test program's one application object, created before any test and destroyed
// after them.
#include <gtest/gtest.h>

#include <QApplication>

#include "shared/KmlTypes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Quenlo_Initialize();
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  Quenlo_Finalize();
  return rc;
}
