// The KML file of a small results tree, compared byte for byte with a fixture file, and the
// coordinates the export refuses.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTreeWidget>

#include <clocale>
#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/startup/Startup.h"
#include "app/gui/SearchResultsTree.h"
#include "platform/FileUtil.h"
#include "platform/Translation.h"
#include "tests/app/maps/views/MapsTestSupport.h"
#include "tests/common/CoordinateCases.h"

namespace {

using namespace mapstest;

using GoogleEarth = MapsFixture;

// geIconNumber pads numbers under 100 to two digits, while 100 and 150 both give "01". geAdjust
// moves the edge toward zero, by 0.00175 at 53.5 and -10.5 and by 0.000875 at 54.25, and leaves
// 12.0 unchanged.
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
  // Each test builds its own tree, so no rows carry over between tests.
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  const std::string golden = readAll(DataFolder + "ZVQ5_golden.kml");
  ASSERT_FALSE(golden.empty());
  // A locale the system lacks is skipped rather than failed, so on such a system only "C" is
  // compared.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;
    // Qt's default locale is switched along with the C locale, so number formatting through either
    // one is covered.
    QLocale::setDefault(QLocale(locale == std::string("C") ? "C" : "de_DE"));
    const std::string file = exportGoogleEarth(context_, "ZVQ5", &tree, false);
    EXPECT_EQ(file, context_.folders.kml + "ZVQ5.kml");
    EXPECT_EQ(readAll(file), golden) << locale;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << locale;
    EXPECT_EQ(doc.select_nodes("//Placemark").size(), 4u);
    // The text pugixml returns is unescaped, so a single "&" here shows the name was escaped
    // exactly once.
    EXPECT_STREQ(doc.select_node("//Placemark[2]/name").node().text().get(), "Berg & Tal (42)");
    pugi::xpath_node_set overlays = doc.select_nodes("//GroundOverlay");
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_STREQ(overlays[0].node().child("name").text().get(), "Sheet A & B");
    EXPECT_STREQ(overlays[1].node().child("Icon").child_value("href"), "http://maps.example/3/img/Weissewarthe.jpg");
    EXPECT_STREQ(overlays[2].node().child("Icon").child_value("href"), "c.jpg");
  }
  // Both locales are reset so that tests run after this one see "C" again.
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
  // A decimal comma in a latitude must make the export throw rather than be read as 53 or 5.
  tree.topLevelItem(0)->child(0)->child(1)->setText(ColLatitude, "53,5");
  EXPECT_THROW(exportGoogleEarth(context_, "ZVQ5", &tree, true), std::runtime_error);
  // The failed export leaves the file from the first call untouched and does not open it a second
  // time.
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(ui_->opened.size(), 1);
}

TEST_F(GoogleEarth, TheDocumentIsNamedInTheProgramsLanguage) {
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  fillResults(&tree, context_.mapList);
  for (auto [language, name] : {std::pair{"de", "Orte"}, std::pair{"en", "Places"}}) {
    // The document name follows the program language set here, so each export is parsed before the
    // next language is set.
    programTranslation().setLanguage(language);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(exportGoogleEarth(context_, "ZVQ5", &tree, false).c_str()));
    EXPECT_STREQ(doc.select_node("//Document/name").node().text().get(), name) << language;
  }
  // English is restored for the tests that come after.
  programTranslation().setLanguage("en");
}

// Every coordinate of a result row is a finite number within its range: a refused one stops
// the export before the file is begun, and the file never gets NAN or INF.
TEST_F(GoogleEarth, CoordinatesMustBeFiniteNumbersWithinTheirRange) {
  for (const zeltest::CoordinateCase& c : zeltest::CoordinateCases) {
    SCOPED_TRACE(c.text);
    const std::string kml = context_.folders.kml + "coordinates.kml";
    std::filesystem::remove(kml);
    const ResultPoint point{c.latitudeText(), c.longitudeText(), "P", 1, "A"};
    if (c.valid) {
      exportGoogleEarth(context_, "coordinates", {point}, false);
      zeltest::expectNoNonNumber(kml);
      // KML lists longitude before latitude, so a latitude of 90 appears as "10,90,0".
      EXPECT_NE(zel::readFile(kml).find(c.latitude() ? "10,90,0" : "-180,10,0"), std::string::npos);
    } else {
      EXPECT_THROW(exportGoogleEarth(context_, "coordinates", {point}, false), std::runtime_error);
      EXPECT_FALSE(zel::fileExists(kml));
    }
  }
}

}  // namespace
