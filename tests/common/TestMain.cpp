// The one main of every test program. Before anything else runs, the settings point at a
// folder of this test process alone (never the user's real settings, and never shared with
// a test running at the same time in another process), and Qt uses the offscreen platform
// unless a display platform was asked for explicitly. The program's one application object
// lives in main(), so it is gone before the static teardown; a test program that needs more
// set up around its tests registers a ::testing::Environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
struct TestEnvironment {
  std::string folder = std::string(ZELVORA_TEST_XDG) + "/" + std::to_string(::getpid());
  TestEnvironment() {
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  ~TestEnvironment() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
} const TestEnvironment;
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
