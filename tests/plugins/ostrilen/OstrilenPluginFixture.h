#pragma once
// The frame of the Ostrilen library's tests: a program folder and a settings folder of each
// test's own, the table file of an earlier version, the settings window shown through the
// export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/SettingsStore.h"
#include "platform/TableFile.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "plugins/ostrilen/OstrilenSettingsDialog.h"
#include "tests/common/WindowChild.h"

namespace ostrilentest {

inline void ensureApp() {
  static int argc = 1;
  static char arg0[] = "ostrilen_plugin_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

inline const std::vector<zel::FieldDef> OldFields = {zel::fieldDef("typeId", zel::FieldType::Integer),
                                                     zel::fieldDef("locale_name", zel::FieldType::String, 200),
                                                     zel::fieldDef("names", zel::FieldType::String, 200)};

class OstrilenPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    ASSERT_TRUE(dir_.isValid());
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit().constData(), 1);
    program_ = dir_.path().toStdString() + "/prog/";
    setDefaultUrl("http://gazetteer.test/gov/intern/");
  }
  void TearDown() override { Ostrilen::PluginShutdown(); }

  // The library that the last start-up made.
  static Ostrilen::OstrilenLibrary& library() { return *Ostrilen::startedLibrary(); }

  void setDefaultUrl(const std::string& url) {
    zel::SettingsStore s("Ostrilen");
    s.writeText("", "DefaultServiceBaseUrl", url);
  }
  std::string tableFile() const { return program_ + "data_GOV/T_GOV_ObjectTypes.txt"; }
  // Writes a table file with the given fields and rows, as an earlier version left it.
  void writeTableFile(std::vector<zel::FieldDef> fields, std::vector<std::vector<zel::Value>> rows) {
    zel::forceDirectories(program_ + "data_GOV");
    zel::MemTable t("T_GOV_ObjectTypes");
    t.setFieldDefs(std::move(fields));
    t.open();
    t.appendRows(std::move(rows));
    zel::saveTableToFile(t, tableFile(), zel::CsvFormat{});
  }
  static std::string storedUrl() {
    zel::SettingsStore s("Ostrilen");
    return s.readText("F_Parameters/ElEdit_URL_Ostrilen", "Text").value_or("<none>");
  }
  // Runs Define_Parameters with the window shown; `interact` acts on the shown window and
  // the window is closed with its button afterwards.
  static void withDialog(const std::function<void(Ostrilen::OstrilenSettingsDialog&)>& interact) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<Ostrilen::OstrilenSettingsDialog*>(QApplication::activeModalWidget());
      if (!w) return;
      ran = true;
      interact(*w);
      zeltest::child<QPushButton>(*w, "ElGraphicButton_Close")->click();
    });
    QWidget host;
    Ostrilen::Define_Parameters(&host, true);
    EXPECT_TRUE(ran) << "the window was not shown modally";
    EXPECT_EQ(library().appHandle(), nullptr) << "window owner not restored";
  }

  QTemporaryDir dir_;
  std::string program_;
};

}  // namespace ostrilentest
