// The one main of every test program. Before anything else runs, the settings point at a
// folder of this test process alone (never the user's real settings, and never shared with
// a test running at the same time in another process), and Qt uses the offscreen platform
// unless a display platform was asked for explicitly. A test program built with
// ZELVORA_TEST_SMALL_SCREEN gets an offscreen screen of the smallest size the program
// supports, 800 x 600 (Qt's own is 800 x 800), so that where its windows open and grow is
// checked on that screen. The program's one application object
// lives in main(), so it is gone before the static teardown; a test program that needs more
// set up around its tests registers a ::testing::Environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {
struct TestEnvironment {
  std::string folder = std::string(ZELVORA_TEST_XDG) + "/" + std::to_string(::getpid());
  TestEnvironment() {
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
#ifdef ZELVORA_TEST_SMALL_SCREEN
    if (!std::getenv("QT_QPA_PLATFORM")) {
      const std::string screens = folder + "/offscreen.json";
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      std::ofstream(screens) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
      ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    }
#endif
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
