#pragma once
// The frame of the Tarnavel library's tests: a program folder and a settings folder of each
// test's own (tests may run in parallel), stored settings and list files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "platform/TableFile.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "plugins/tarnavel/TarnavelTables.h"
#include "shared/TarnavelInterface.h"

namespace tarnaveltest {

namespace fs = std::filesystem;

// One stored control value: a number, or a text when `text` is set.
struct StoredTest {
  const char* control;
  const char* property;
  int number;
  const char* text = nullptr;
};

// Every test gets its own program folder and settings folder (tests may run in parallel).
class TarnavelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("zel-tarnavel-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    for (const char* n : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(n);
    program_ = (root_ / "program" / "bin").string() + "/";
    Tarnavel::PluginStartup(program_);
  }
  void TearDown() override {
    Tarnavel::PluginShutdown();
    fs::remove_all(root_);
  }

  // The data folder of the library that start-up made.
  static const std::string& dataFolder() { return Tarnavel::startedLibrary()->dataFolder(); }

  static void store(const std::vector<StoredTest>& values) {
    zel::SettingsStore s("Tarnavel");
    for (const StoredTest& v : values) {
      const std::string key = std::string("F_Parameters/") + v.control;
      if (v.text)
        s.writeText(key, v.property, v.text);
      else
        s.writeNumber(key, v.property, v.number);
    }
    s.commit();
  }
  static void setServiceUrl(const std::string& url) {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesServiceUrl", url);
    s.commit();
  }

  // Country list with DE and AT marked, FR not, in the order DE, FR, AT.
  void writeCountries() {
    Tarnavel::PlaceTables dm;
    zel::MemTable& t = dm.countryInfo;
    for (auto [iso, marked] : {std::pair{"DE", true}, {"FR", false}, {"AT", true}}) {
      std::size_t row = t.appendRecord();
      t.set(row, t.field("ISO"), std::string(iso));
      t.set(row, t.field("Country"), std::string(iso) + "-Land");
      t.set(row, t.field("markiert"), marked);
    }
    zel::saveTableToFile(t, dataFolder() + CountryListFileName, dm.listFormat);
  }
  // The continent list as the settings window writes it, with EU and AS marked.
  void copyContinentFixture() {
    fs::copy_file(fs::path(ZELVORA_TEST_DATA) / ContinentListFileName, dataFolder() + ContinentListFileName,
                  fs::copy_options::overwrite_existing);
  }
  void writeUnmarkedContinents() {
    Tarnavel::PlaceTables dm;
    zel::MemTable& t = dm.continentCodes;
    for (const char* code : {"EU", "AS"}) t.set(t.appendRecord(), t.field("ContinentCode"), std::string(code));
    zel::saveTableToFile(t, dataFolder() + ContinentListFileName, dm.listFormat);
  }

  fs::path root_;
  std::string program_;
};

}  // namespace tarnaveltest
