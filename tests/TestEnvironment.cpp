// Linked into every test program: before anything else runs, point the settings at the
// test program's own folder (never the user's real settings) and use the offscreen Qt
// platform unless a display platform was asked for explicitly.
#include <cstdlib>

namespace {
struct TestEnvironment {
  TestEnvironment() {
    ::setenv("XDG_CONFIG_HOME", ZELVORA_TEST_XDG, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
} const testEnvironment;
}  // namespace
