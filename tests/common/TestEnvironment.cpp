// Linked into every test program: before anything else runs, point the settings at a folder
// of this test process alone (never the user's real settings, and never shared with a test
// running at the same time in another process) and use the offscreen Qt platform unless a
// display platform was asked for explicitly.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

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
} const testEnvironment;
}  // namespace
