#pragma once
// Helpers shared by the test programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileUtil.h"

namespace zeltest {

// A fresh, empty folder below the system's temporary folder, named after `prefix`, the
// process and the running test; removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                                      (info ? info->name() : "") + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the programs name folders: with a final "/".
  std::string folder() const { return path_.string() + "/"; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

#ifdef ZELVORA_TEST_DATA
// The golden copy `name` in the test folder's "golden/".
inline std::string golden(const char* name) { return zel::readFile(std::string(ZELVORA_TEST_DATA "/golden/") + name); }

// Compares a written file with its golden copy; with ZELVORA_UPDATE_GOLDEN set, replaces the
// golden copy instead (to be reviewed by hand).
inline void expectGolden(const std::string& file, const char* name) {
  if (std::getenv("ZELVORA_UPDATE_GOLDEN")) {
    zel::writeFileAtomic(std::string(ZELVORA_TEST_DATA "/golden/") + name, zel::readFile(file));
    return;
  }
  EXPECT_EQ(zel::readFile(file), golden(name)) << name;
}
#endif

}  // namespace zeltest
