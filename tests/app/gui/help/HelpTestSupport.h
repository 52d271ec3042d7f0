#pragma once
// What the tests of the help and language menus share: a main window with its own settings
// folder and a scripted UI service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/startup/AppContext.h"
#include "app/core/startup/Startup.h"
#include "app/gui/MainWindow.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "tests/common/TestSupport.h"

namespace helptest {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
    std::filesystem::create_directories(dir.path() / "xdg");
    programTranslation().setLanguage("en");
  }
  void TearDown() override { window.reset(); }
  void setting(const char* name, const std::string& value) {
    zel::SettingsStore store("Zelvora");
    store.writeText("Installation", name, value);
  }
  std::vector<QString> texts() {
    std::vector<QString> t;
    for (const auto& m : ui->messages) t.push_back(m.text);
    return t;
  }

  zeltest::TempDir dir{"zel-help-"};
  zel::ScopedScriptedUi ui;
  AppContext context;
  std::unique_ptr<MainWindow> window;
};

}  // namespace helptest
