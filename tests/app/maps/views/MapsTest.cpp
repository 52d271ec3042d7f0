// The marker file and the KML file of a small results tree, compared byte for byte with
// fixture files; the two switches of the main window and the browser and desktop they use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLineEdit>
#include <QLocale>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <clocale>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "app/core/startup/AppContext.h"
#include "app/gui/BrowserWindow.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "app/core/data/MapList.h"
#include "shared/KmlTypes.h"
#include "app/core/startup/Startup.h"
#include "platform/Translation.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/maps/MapMarkerFile.h"
#include "app/gui/SearchResultsTree.h"
#include "app/core/data/Records.h"
#include "platform/UiService.h"

namespace {

// The KML library is started before the tests and ended after them, as the program does.
class QuenloEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Quenlo_Initialize(); }
  void TearDown() override { Quenlo_Finalize(); }
};
::testing::Environment* const RegisteredQuenloEnvironment = ::testing::AddGlobalTestEnvironment(new QuenloEnvironment);

const std::string DataFolder = std::string(ZELVORA_TEST_DATA) + "/data/";

std::string readAll(const std::string& file) { return zel::fileExists(file) ? zel::readFile(file) : std::string(); }

void copyFixture(const std::string& name, const std::string& toFolder) {
  std::filesystem::copy_file(DataFolder + name, toFolder + name, std::filesystem::copy_options::overwrite_existing);
}

QTreeWidgetItem* addResult(QTreeWidgetItem* attempt, qlonglong number, const QString& caption, const QString& lat,
                           const QString& lng, const QString& fcl) {
  auto* row = new QTreeWidgetItem(attempt);
  row->setText(ColSearchresult, caption);
  row->setText(ColNumber, QString::number(number));
  row->setText(ColLatitude, lat);
  row->setText(ColLongitude, lng);
  row->setText(ColFcl, fcl);
  row->setData(ColSearchresult, ResultTagRole, number);
  return row;
}

// Two services' nodes, four results (one with a detail line) and the map sheets of two.
void fillResults(QTreeWidget* tree, MapList& mapList) {
  tree->clear();
  QTreeWidgetItem* db = addDatabaseNode(tree, SearchDatabase::Tarnavel, "Tarnavel", "Region");
  QTreeWidgetItem* attempt = addAttemptNode(db, "Köln", 1, false);
  QTreeWidgetItem* first = addResult(attempt, 7, "Köln <Alt> \"Dom\" & Co", "50.9375", "6.9603", "P");
  new QTreeWidgetItem(first, QStringList{"detail line", "", "", "", "1", "2"});
  addResult(attempt, 42, "Berg & Tal", "53.5", "-10.5", "");
  QTreeWidgetItem* gov = addDatabaseNode(tree, SearchDatabase::Gov, "GOV", "Region");
  QTreeWidgetItem* attempt2 = addAttemptNode(gov, "Zoo", 2, false);
  addResult(attempt2, 100, "Zoo", "52.5", "13.25", "S");
  addResult(attempt2, 150, "Ölmühle 'Süd'", "-33.875", "151.25", "H");
  mapList = {{"7", "300001"}, {"7", "300017"}, {"42", "399999"}, {"7", "900001"}};
}

// A program folder with the fixture styles, archive list and map index.
class MapsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Each test starts without stored window settings (a shown window stores them).
    std::filesystem::remove(zel::SettingsStore::fileFor("Zelvora"));
    program_ = dir_.path().toStdString() + "/";
    zel::forceDirectories(program_ + "data");
    for (const char* f : {"0.001", "3.001", "GE_Styles_User.ini"}) copyFixture(f, program_ + "data/");
    initApplication(context_, program_);
  }

  QTemporaryDir dir_;
  std::string program_;
  AppContext context_;
  zel::ScopedScriptedUi ui_;
};

using GoogleMaps = MapsFixture;

TEST(GoogleMapsNames, IconTypesAndPageAddress) {
  struct Case {
    const char* fcl;
    long long number;
    const char* icon;
  };
  for (const Case& c : {Case{"P", 7, "P7"}, Case{"S", 120, "S0"}, Case{"A", 1, "A1"}, Case{"H", 99, "H99"},
                        Case{"T", 100, "T0"}, Case{"", 5, "W5"}})
    EXPECT_EQ(gmIconType(c.fcl, c.number), c.icon) << c.fcl << c.number;
  EXPECT_EQ(gmPageUrl("/opt/Prog/gm/", 242), "file:///opt/Prog/gm/map.htm?height=238");
  // A folder name with a blank or "#" still gives an address that reaches the page.
  EXPECT_EQ(gmPageUrl("/home/a b/#x/gm/", 104), "file:///home/a%20b/%23x/gm/map.htm?height=100");
}

// The marker file is the same byte for byte under a locale with a decimal comma.
TEST_F(GoogleMaps, MarkerFileOfTheResultsMatchesTheFixtureUnderEveryLocale) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  const std::string golden = readAll(DataFolder + "gm_golden.xml");
  ASSERT_FALSE(golden.empty());
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;
    QLocale::setDefault(QLocale(locale == std::string("C") ? "C" : "de_DE"));
    const std::string file = context_.folders.gm + GmMarkersFileName;
    ASSERT_TRUE(writeGmMarkersFile(file, &tree, GmTree::Searchresults));
    EXPECT_EQ(readAll(file), golden) << locale;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << locale;
    EXPECT_STREQ(doc.select_node("//marker[1]").node().attribute("place").value(), "Köln <Alt> \"Dom\" & Co (7)");
  }
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

TEST_F(GoogleMaps, EmptyTreeAndMissingFolder) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  ASSERT_TRUE(writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, &tree, GmTree::Searchresults));
  EXPECT_EQ(readAll(context_.folders.gm + GmMarkersFileName),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n</markers>\r\n");
  EXPECT_FALSE(writeGmMarkersFile(program_ + "missing/gm.xml", &tree, GmTree::Searchresults));
  EXPECT_FALSE(std::filesystem::exists(program_ + "missing"));
}

// Only coordinates that are finite numbers within their range reach the marker file; every
// row left out is named in one warning, and a place without coordinates is passed over.
TEST_F(GoogleMaps, RowsWithoutValidCoordinatesAreLeftOutAndNamed) {
  struct Case {
    const char* lat;
    const char* lng;
    bool written;
  } cases[] = {
      {"52.5", "13.4", true},  {"nan", "13.4", false}, {"52.5", "inf", false},
      {"91", "10", false},     {"10", "1e999", false}, {"-90", "-180", true},
      {"10", "-180.5", false}, {"", "", true},         {"abc", "1", false},
  };
  const std::string file = context_.folders.gm + GmMarkersFileName;
  for (GmTree kind : {GmTree::Ready, GmTree::Searchresults}) {
    SCOPED_TRACE(kind == GmTree::Ready ? "places" : "results");
    std::vector<ResultPoint> points;
    int n = 0;
    for (const Case& c : cases) points.push_back({c.lat, c.lng, "P", ++n, "Place " + std::to_string(n)});
    ui_->messages.clear();
    ASSERT_TRUE(writeGmMarkersFile(file, points, kind));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(readAll(file).c_str()));
    std::vector<std::string> written;
    for (const auto& marker : doc.select_nodes("//marker")) written.push_back(marker.node().attribute("place").value());
    // A place without coordinates is no marker; a result row without them is refused.
    std::vector<std::string> expected = {"Place 1", "Place 6"};
    EXPECT_EQ(written, expected);
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Warning);
    const QString text = ui_->messages[0].text;
    EXPECT_TRUE(text.startsWith("Left off the map, since their coordinates are not valid")) << text.toStdString();
    for (int i = 0; i < n; ++i) {
      const Case& c = cases[i];
      const bool named = !c.written || (kind == GmTree::Searchresults && c.lat[0] == 0);
      EXPECT_EQ(text.contains(QString("Place %1 (latitude \"%2\", longitude \"%3\")").arg(i + 1).arg(c.lat, c.lng)),
                named)
          << i + 1;
    }
  }
  // Nothing to leave out: no message.
  ui_->messages.clear();
  ASSERT_TRUE(writeGmMarkersFile(file, {ResultPoint{"1", "2", "P", 1, "A"}}, GmTree::Ready));
  EXPECT_TRUE(ui_->messages.empty());
}

using GoogleEarth = MapsFixture;

TEST(GoogleEarthNumbers, IconNumbersAndOverlayEdges) {
  for (auto [n, text] : {std::pair{7, "07"}, {42, "42"}, {10, "10"}, {100, "01"}, {150, "01"}, {0, "00"}})
    EXPECT_EQ(geIconNumber(n), text) << n;
  EXPECT_DOUBLE_EQ(geAdjust(53.5), 53.49825);
  EXPECT_DOUBLE_EQ(geAdjust(-10.5), -10.49825);
  EXPECT_DOUBLE_EQ(geAdjust(54.25), 54.249125);
  EXPECT_DOUBLE_EQ(geAdjust(12.0), 12.0);
}

// Numbered placemarks for the result rows only, names escaped once, overlays of the
// covering sheets in list order with the archive's download path; under both locales.
TEST_F(GoogleEarth, KmlOfTheResultsMatchesTheFixtureUnderEveryLocale) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  const std::string golden = readAll(DataFolder + "ZVQ5_golden.kml");
  ASSERT_FALSE(golden.empty());
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;
    QLocale::setDefault(QLocale(locale == std::string("C") ? "C" : "de_DE"));
    const std::string file = exportGoogleEarth(context_, "ZVQ5", &tree, false);
    EXPECT_EQ(file, context_.folders.kml + "ZVQ5.kml");
    EXPECT_EQ(readAll(file), golden) << locale;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << locale;
    EXPECT_EQ(doc.select_nodes("//Placemark").size(), 4u);
    EXPECT_STREQ(doc.select_node("//Placemark[2]/name").node().text().get(), "Berg & Tal (42)");
    pugi::xpath_node_set overlays = doc.select_nodes("//GroundOverlay");
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_STREQ(overlays[0].node().child("name").text().get(), "Sheet A & B");
    EXPECT_STREQ(overlays[1].node().child("Icon").child_value("href"), "http://maps.example/3/img/Weissewarthe.jpg");
    EXPECT_STREQ(overlays[2].node().child("Icon").child_value("href"), "c.jpg");
  }
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
  EXPECT_TRUE(ui_->opened.isEmpty());
}

TEST_F(GoogleEarth, BadCoordinateStopsTheExportAndKeepsTheEarlierFile) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  const std::string file = exportGoogleEarth(context_, "ZVQ5", &tree, true);
  const std::string before = readAll(file);
  ASSERT_EQ(ui_->opened, QStringList{QString::fromStdString(file)});
  tree.topLevelItem(0)->child(0)->child(1)->setText(ColLatitude, "53,5");
  EXPECT_THROW(exportGoogleEarth(context_, "ZVQ5", &tree, true), std::runtime_error);
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(ui_->opened.size(), 1);
}

TEST_F(GoogleEarth, TheDocumentIsNamedInTheProgramsLanguage) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  for (auto [language, name] : {std::pair{"de", "Orte"}, std::pair{"en", "Places"}}) {
    programTranslation().setLanguage(language);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(exportGoogleEarth(context_, "ZVQ5", &tree, false).c_str()));
    EXPECT_STREQ(doc.select_node("//Document/name").node().text().get(), name) << language;
  }
  programTranslation().setLanguage("en");
}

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
  std::string page = readAll(std::string(ZELVORA_TEST_DATA) + "/../../../../resources/gm/map.htm");
  const std::string from = "https://maps.googleapis.com/maps/api/js";
  page.replace(page.find(from), from.size(), "no-map-service.js");
  zel::writeFileAtomic(context_.folders.gm + GmPageFileName, page);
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
