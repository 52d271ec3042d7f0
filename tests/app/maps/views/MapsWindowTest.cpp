// The two switches of the main window and the browser and desktop they use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "app/core/maps/MapMarkerFile.h"
#include "app/gui/BrowserWindow.h"
#include "app/gui/MainWindow.h"
#include "platform/FileUtil.h"
#include "tests/app/maps/views/MapsTestSupport.h"
#include "tests/common/WindowChild.h"

namespace {

using namespace mapstest;

// The main window: switches, browser and desktop.
class MapsWindow : public MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    w_ = std::make_unique<MainWindow>(context_, zel::BrowserEngine::Off);
    w_->resize(900, 600);
    w_->show();  // the map page's address carries the browser's laid-out height
    // Switch states stored by an earlier test do not carry over.
    zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->setChecked(false);
    zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->setChecked(false);
    fillResults(zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Searchresults"), context_.mapList);
  }
  void TearDown() override {
    w_.reset();
    MapsFixture::TearDown();
  }
  std::string gmFile() const { return context_.folders.gm + GmMarkersFileName; }
  std::string kmlFile() const { return context_.folders.kml + "ZVQ5.kml"; }
  zel::Browser* map() { return zeltest::child<zel::Browser>(*w_, "WebBrowser_Place_Search_Search"); }
  std::unique_ptr<MainWindow> w_;
};

TEST_F(MapsWindow, SwitchesOffWriteNothingAndShowABlankMap) {
  ASSERT_FALSE(zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->isChecked());
  // A press of a switch that is up refreshes its view as it is.
  emit zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->clicked();
  emit zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->clicked();
  EXPECT_FALSE(zel::fileExists(gmFile()));
  EXPECT_FALSE(zel::fileExists(kmlFile()));
  EXPECT_EQ(map()->url().toStdString(), "about:blank");
  EXPECT_EQ(zeltest::child<QTabWidget>(*w_, "ElPC_Place_Search_Browsers")->currentWidget(),
            zeltest::child<QWidget>(*w_, "ElPC_Place_Search_Browsers_TS_Google_Maps"));
  EXPECT_TRUE(ui_->opened.isEmpty());
  // "Show all in Google Maps" with the map switch up changes neither file nor page.
  zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Ready_MI_Show_all_in_Google_Maps")->trigger();
  EXPECT_FALSE(zel::fileExists(gmFile()));
  EXPECT_EQ(map()->history().size(), 1);
}

TEST_F(MapsWindow, SwitchesOnWriteTheFilesAndOpenThem) {
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->click();
  ASSERT_TRUE(zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->isChecked());
  EXPECT_EQ(readAll(gmFile()), readAll(DataFolder + "gm_golden.xml"));
  EXPECT_EQ(map()->url().toStdString(), gmPageUrl(context_.folders.gm, map()->height()).toStdString());
  EXPECT_GT(map()->height(), 100);
  EXPECT_TRUE(map()->url().startsWith("file:///") && map()->url().contains("/gm/map.htm?height="));

  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->click();
  EXPECT_EQ(ui_->opened, QStringList{QString::fromStdString(kmlFile())});
  EXPECT_EQ(readAll(kmlFile()), readAll(DataFolder + "ZVQ5_golden.kml"));

  // Switching off writes nothing more.
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->click();
  EXPECT_EQ(ui_->opened.size(), 1);
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->click();
  EXPECT_EQ(map()->url().toStdString(), "about:blank");
}

TEST_F(MapsWindow, ShowAllMarksThePlacesWithCoordinates) {
  QTreeWidget* ready = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready");
  ready->clear();
  auto* place = new QTreeWidgetItem(ready, QStringList{"Potsdam & Umgebung", "52.4", "13.06"});
  new QTreeWidgetItem(place, QStringList{"Anna Muster"});
  new QTreeWidgetItem(ready, QStringList{"Nowhere", "", ""});
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->setChecked(true);
  zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Ready_MI_Show_all_in_Google_Maps")->trigger();
  EXPECT_EQ(readAll(gmFile()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n"
            "  <marker lat=\"52.4\" lng=\"13.06\" icontype=\"P0\" place=\"Potsdam &amp; Umgebung\"/>\r\n"
            "</markers>\r\n");
  EXPECT_EQ(map()->url().toStdString(), gmPageUrl(context_.folders.gm, map()->height()).toStdString());
}

TEST_F(MapsWindow, SwitchStatesAreStoredAndTheStyleButtonOpensTheDataFoldersStyles) {
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->setChecked(true);
  w_->close();
  MainWindow again(context_, zel::BrowserEngine::Off);
  again.show();
  EXPECT_TRUE(zeltest::child<QToolButton>(again, "ElGraphicButton_Place_Search_Google_Earth")->isChecked());
  EXPECT_FALSE(zeltest::child<QToolButton>(again, "ElGraphicButton_Place_Search_Google_Maps")->isChecked());
  EXPECT_TRUE(ui_->opened.isEmpty());  // restoring a switch exports nothing

  // The dialog creates the missing system file of the same pair that the export reads.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  zeltest::child<QPushButton>(again, "ElGraphicButton_Place_Search_Options_GE_Style_Administration")->click();
  EXPECT_TRUE(zel::fileExists(context_.folders.data + "GE_Styles_System.ini"));
  EXPECT_TRUE(ui_->messages.empty());
}

// A search, here a single search with both services switched off, refreshes both views.
TEST_F(MapsWindow, EverySearchRefreshesBothViews) {
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_Tarnavel")->setChecked(false);
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_GOV")->setChecked(false);
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->setChecked(true);
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->setChecked(true);
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Berlin");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages[0].text.toStdString();
  EXPECT_EQ(readAll(gmFile()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n</markers>\r\n");
  EXPECT_EQ(map()->url().toStdString(), gmPageUrl(context_.folders.gm, map()->height()).toStdString());
  ASSERT_EQ(ui_->opened, QStringList{QString::fromStdString(kmlFile())});
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(kmlFile().c_str()));
  EXPECT_EQ(doc.select_nodes("//Placemark").size(), 0u);
  EXPECT_STREQ(doc.select_node("//Document/name").node().text().get(), "Places");  // the English session's name
}

// Not a check and not part of the suite: shows the Search page with the map view for a look
// on a display (scripts/look.sh maps).
// The page is the installed one with the map service's address pointing nowhere, so it
// lists the markers without reaching out.
class MapsLook : public MapsWindow {
  void TestBody() override;
};

void MapsLook::TestBody() {
  installOfflineMapPage(context_.folders.gm);
  w_.reset();
  w_ = std::make_unique<MainWindow>(context_, zel::BrowserEngine::On);
  w_->resize(1100, 700);
  w_->show();
  fillResults(zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Searchresults"), context_.mapList);
  zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Searchresults")->expandAll();
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->click();
  const int seconds = std::getenv("ZELVORA_SHOW_SECONDS") ? std::atoi(std::getenv("ZELVORA_SHOW_SECONDS")) : 10;
  QTimer::singleShot(seconds * 1000, [] { QApplication::exit(0); });
  QApplication::exec();
  w_.reset();
}

// Registered only when ZELVORA_SHOW_MAPS is set, so that the suite never lists it.
const bool MapsLookRegistered =
    std::getenv("ZELVORA_SHOW_MAPS") != nullptr &&
    ::testing::RegisterTest("MapsLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> MapsLook* { return new MapsLook; }) != nullptr;

}  // namespace
