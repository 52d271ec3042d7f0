// Every window of the program fits a screen of 800 x 600 in English and in German: the main
// window on each of its pages, the load dialogs, the SQL dialogs and the About window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/startup/AppContext.h"
#include "app/core/startup/Startup.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/LoadDialog.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "platform/Translation.h"
#include "tests/common/ScreenFit.h"
#include "tests/common/TestSupport.h"

namespace {

class ScreenFit : public ::testing::Test {
 protected:
  // The data folder points into the temporary folder, so the place tables read and write there and
  // not in a real data folder.
  void SetUp() override {
    context_.folders.data = temp_.folder();
    context_.placeTables.setDataFolder(context_.folders.data);
  }
  // Sets English again even when an expectation failed halfway, because the translation is shared
  // by all tests.
  void TearDown() override { programTranslation().setLanguage("en"); }
  zeltest::TempDir temp_{"screen-fit-"};
  AppContext context_;
  // These two trees exist only so the load dialogs have trees to fill.
  QTreeWidget ready_;
  QTreeWidget unready_;
};

TEST_F(ScreenFit, EveryWindowFitsASmallScreenInBothLanguages) {
  // Each entry has a name for the trace and a maker that builds a new window, so every window is
  // built while the current language is active.
  struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  } const windows[] = {
      {"main window",
       [&] {
         auto w = std::make_unique<MainWindow>(context_, zel::BrowserEngine::Off);
         // Only the main window is sized to the small screen; the dialogs are checked at the size
         // they choose themselves.
         w->resize(zeltest::SmallScreenWidth, zeltest::SmallScreenHeight);
         return std::unique_ptr<QWidget>(std::move(w));
       }},
      {"GEDCOM load", [&] { return std::make_unique<LoadDialog>(nullptr, context_, "", &ready_, &unready_); }},
      {"TNG load over SQL", [&] { return std::make_unique<LoadTngSqlDialog>(nullptr, context_, &ready_, &unready_); }},
      {"TNG save over SQL",
       [&] {
         return std::make_unique<SaveTngSqlDialog>(nullptr, context_.placeTables.gedcomPlaces, context_.folders.data);
       }},
      {"About", [] { return std::make_unique<AboutDialog>(); }},
  };
  // The language is set before the windows are built, so their texts and layouts are in that
  // language.
  for (const char* language : {"en", "de"}) {
    programTranslation().setLanguage(language);
    for (const Window& window : windows) {
      SCOPED_TRACE(std::string(language) + ", " + window.name);
      std::unique_ptr<QWidget> w = window.make();
      w->show();
      // Every page of the window is checked, and each fault found is one entry, printed one per
      // line.
      const QStringList faults = zeltest::screenFitFaultsOfEveryPage(*w);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      w->close();
    }
  }
}

}  // namespace
