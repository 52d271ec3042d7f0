// The main window's place search against stand-ins of both services on 127.0.0.1: the
// results tree from both services, the retry, the proxy, the map list, the result pages, the
// sort, assigning and deleting coordinates, and the stored options.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/core/startup/AppContext.h"
#include "app/gui/BrowserWindow.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "tests/common/CoordinateCases.h"
#include "tests/common/LocalServer.h"
#include "tests/common/ShownText.h"
#include "tests/common/SilentServer.h"
#include "app/core/maps/MapMarkerFile.h"
#include "platform/MemTable.h"
#include "platform/ProtectedPassword.h"
#include "app/core/startup/Startup.h"
#include "app/gui/PlaceTrees.h"
#include "app/gui/SearchResultsTree.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/OstrilenInterface.h"
#include "shared/TarnavelInterface.h"

namespace {

std::string fixture(const char* name) { return zel::readFile(std::string(ZELVORA_TEST_DATA) + "/data/" + name); }

std::string decoded(const std::string& s) {
  return QUrl::fromPercentEncoding(QByteArray::fromStdString(s)).toStdString();
}

// The text after `key` up to the next "&".
std::string param(const std::string& text, const std::string& key) {
  std::size_t p = text.find(key);
  if (p == std::string::npos) return {};
  p += key.size();
  return decoded(text.substr(p, text.find('&', p) - p));
}

std::string typeDescription(const std::string& a, const std::string& b) {
  return "stdClass Object\n(\n    [type] => Array\n        (\n            [0] => " + a + "\n            [1] => " + b +
         "\n        )\n\n)\n";
}

// A result of either service: its name, latitude and Tarnavel feature class.
struct StandInResult {
  std::string name, lat = "52.5", fcl = "P";
};

// A Tarnavel answer of these results, each in a region of its name; the feature class as it
// is, control characters and all, as a service may send it.
std::string tarnavelAnswer(const std::vector<StandInResult>& results) {
  std::string xml = "<geonames><totalResultsCount>" + std::to_string(results.size()) + "</totalResultsCount>";
  int id = 3000000;
  for (const StandInResult& r : results) {
    const std::string n = zel::xmlEscape(r.name);
    xml += "<geoname><name>" + n + "</name><lat>" + zel::xmlEscape(r.lat) + "</lat><lng>13.4</lng><geonameId>" +
           std::to_string(++id) + "</geonameId><countryCode>DE</countryCode><fcl>" + r.fcl + "</fcl><adminName1>" + n +
           "</adminName1></geoname>";
  }
  return xml + "</geonames>";
}

// A GOV answer of these results, of type 99, whose description is hostile; their ids are
// `idPrefix` and their number from 0.
std::string govAnswer(const std::vector<StandInResult>& results, const std::string& idPrefix) {
  std::string dump = "stdClass Object\n(\n    [object] => Array\n        (\n";
  int i = 0;
  for (const StandInResult& r : results) {
    dump += "            [" + std::to_string(i) + "] => stdClass Object\n                (\n" +
            "                    [id] => " + idPrefix + std::to_string(i) + "\n" +
            "                    [name] => stdClass Object\n                        (\n" +
            "                            [value] => " + r.name + "\n" +
            "                            [lang] => deu\n                        )\n\n" +
            "                    [position] => stdClass Object\n                        (\n" +
            "                            [lon] => 13.4\n                            [lat] => " + r.lat + "\n" +
            "                        )\n\n" +
            "                    [type] => stdClass Object\n                        (\n" +
            "                            [value] => 99\n                        )\n\n                )\n\n";
    ++i;
  }
  return dump + "        )\n\n)\n";
}

// One result for each hostile name.
std::vector<StandInResult> hostileResults() {
  std::vector<StandInResult> results;
  for (const QString& name : zeltest::hostileNames()) results.push_back({name.toStdString()});
  return results;
}

// A million-character latitude under a feature class with control characters, 5,000 results
// of latitude "x", and one good result.
const std::string HugeLatitude(1000000, '9');
std::vector<StandInResult> faultyResults() {
  std::vector<StandInResult> results{{"Huge", HugeLatitude, "P\x1B[2J\xE2\x80\xAE"}};
  results.resize(5001, {"Bad", "x"});
  results.push_back({"Good"});
  return results;
}

// Both services on one server: "tarnavel/search" and "gov/...php"; also used as a proxy,
// where the targets arrive as absolute addresses.
void answer(const httplib::Request& req, httplib::Response& res) {
  const std::string& t = req.target;
  if (t.find("tarnavel/search") != std::string::npos) {
    const std::string q = param(req.body, "q=");
    if (q == "Berlin" || q == "GovDown")
      res.set_content(fixture("tarnavel_berlin.xml"), "text/xml");
    else if (q == "Hörde")  // long names, for a look at the window
      res.set_content(
          "<geonames><totalResultsCount>4</totalResultsCount>"
          "<geoname><name>Hörde</name><lat>51.48</lat><lng>7.50</lng><geonameId>2904796</geonameId>"
          "<countryCode>DE</countryCode><fcl>P</fcl><adminName1>North Rhine-Westphalia</adminName1></geoname>"
          "<geoname><name>Hörde Zwei</name><lat>51.47</lat><lng>7.51</lng><geonameId>2904797</geonameId>"
          "<countryCode>DE</countryCode><fcl>A</fcl><adminName1>North Rhine-Westphalia</adminName1></geoname>"
          "<geoname><name>Dortmund-Hörde (Stadtbezirk)</name><lat>51.46</lat><lng>7.52</lng>"
          "<geonameId>2904798</geonameId><countryCode>DE</countryCode><fcl>A</fcl>"
          "<adminName1>North Rhine-Westphalia</adminName1></geoname>"
          "<geoname><name>Hörde-Schüren, Kirchspiel Aplerbeck</name><lat>51.49</lat><lng>7.55</lng>"
          "<geonameId>2904799</geonameId><countryCode>DE</countryCode><fcl>L</fcl>"
          "<adminName1>North Rhine-Westphalia</adminName1></geoname></geonames>",
          "text/xml");
    else if (q == "Hostile")
      res.set_content(tarnavelAnswer(hostileResults()), "text/xml");
    else if (q == "Faulty")
      res.set_content(tarnavelAnswer(faultyResults()), "text/xml");
    else if (q == "Limit")  // an error inside a success answer
      res.set_content(
          "<geonames><status message=\"the daily limit of credits has been exceeded\" value=\"18\"/>"
          "</geonames>",
          "text/xml");
    else if (q == "Escape")  // an error with characters that would hide or turn the rest
      res.set_content(
          "<geonames><status message=\"stop\x1B[2J\xE2\x80\xAE"
          "done\" value=\"10\"/></geonames>",
          "text/xml");
    else if (q == "Broken")
      res.set_content("<html><body>Bad gateway", "text/html");
    else if (q == "Empty")
      res.set_content("", "text/xml");
    else if (q == "TarnavelJson")  // the service's answer in its other format
      res.set_content("{\"status\":{\"message\":\"user account not enabled\",\"value\":10}}", "application/json");
    else if (q == "TarnavelLogin")
      res.set_content("<!DOCTYPE html>\n<html><head><title>Sign in</title></head><body><form/></body></html>",
                      "text/html");
    else if (q == "TarnavelDown") {
      res.status = 500;
      res.set_content("<html><body>down</body></html>", "text/html");
    } else
      res.set_content("<geonames><totalResultsCount>0</totalResultsCount></geonames>", "text/xml");
  } else if (t.find("gov/searchByName.php") != std::string::npos) {
    const std::string placeText = param(t, "Ort=");
    if (placeText == "Berlin" || placeText == "Hörde")
      res.set_content(fixture("gov_berlin.txt"), "text/plain");
    else if (placeText == "GovDown") {
      res.status = 500;
      res.set_content("<?xml version=\"1.0\"?><fault><reason>database down</reason></fault>", "text/xml");
    } else if (placeText == "GovLogin")  // a login page in place of the answer
      res.set_content("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>\r\n  GOV  Anmeldung\r\n</title></head></html>",
                      "text/html");
    else if (placeText == "Hostile")
      res.set_content(govAnswer(hostileResults(), "HOSTILE"), "text/plain");
    else if (placeText == "Faulty")
      res.set_content(govAnswer(faultyResults(), "FAULTY"), "text/plain");
    else if (placeText == "GovEmpty")
      res.set_content("", "text/plain");
    else if (placeText == "GovText")  // an error the service wrote in place of its answer
      res.set_content("Fehler: keine Verbindung zur Datenbank\n", "text/plain");
    else if (placeText == "GovEscape")
      res.set_content("Fehler\x1B[31m rot\xE2\x80\x8B\n", "text/plain");
    else if (placeText == "GovDumpError")
      res.set_content("stdClass Object\n(\n    [error] => login required\n)\n", "text/plain");
    else
      res.set_content("stdClass Object\n(\n    [object] => Array\n        (\n        )\n\n)\n", "text/plain");
  } else if (t.find("gov/getTypeDescription.php") != std::string::npos) {
    const std::string typeId = param(t, "typeId=");
    res.set_content(typeId == "31"   ? typeDescription("Stadt", "town")
                    : typeId == "99" ? typeDescription("<img src=\"/etc/hostname\">", "<b>x</b>")
                                     : typeDescription("?", ""),
                    "text/plain");
  } else {
    res.status = 404;
  }
}

class SearchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit().constData(), 1);
    for (const char* n : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(n);
    program_ = dir_.path().toStdString() + "/prog/";
    server_.post(".*", answer);
    server_.start();
    setServiceBase(server_.base());

    // Type 51 is known with its icon 3; type 31 is asked for.
    zel::forceDirectories(program_ + "data_GOV");
    zel::MemTable types("T_GOV_ObjectTypes");
    types.setFieldDefs(
        {zel::fieldDef("typeId", zel::FieldType::Integer, 0), zel::fieldDef("locale_name", zel::FieldType::String, 200),
         zel::fieldDef("names", zel::FieldType::String, 200), zel::fieldDef("iconId", zel::FieldType::Integer, 0)});
    types.open();
    types.appendRows({{std::int64_t{51}, std::string("Gemeinde"), std::string(), std::int64_t{3}}});
    zel::saveTableToFile(types, program_ + "data_GOV/T_GOV_ObjectTypes.txt", zel::CsvFormat{});
    Tarnavel::PluginStartup(program_);
    Ostrilen::PluginStartup(program_, "en");

    initApplication(context_, program_);
    // A German flag, and one map sheet of archive 3 around Berlin.
    QImage flag(16, 11, QImage::Format_RGB32);
    flag.fill(Qt::black);
    ASSERT_TRUE(flag.save(QString::fromStdString(context_.folders.flags + "DE.bmp"), "BMP"));
    zel::MemTable& index = context_.placeTables.mapsArchivesIndex;
    std::vector<zel::Value> sheet(static_cast<std::size_t>(index.fieldCount()));
    sheet[0] = std::int64_t{300017};
    sheet[static_cast<std::size_t>(index.field("PTLLati"))] = 53.0;
    sheet[static_cast<std::size_t>(index.field("PTLLoni"))] = 13.0;
    sheet[static_cast<std::size_t>(index.field("PBRLati"))] = 52.0;
    sheet[static_cast<std::size_t>(index.field("PBRLoni"))] = 13.5;
    index.appendRows({sheet});

    zel::MemTable& places = context_.placeTables.gedcomPlaces;
    for (const char* p : {"Berlin, Deutschland", "Nowhere", "Potsdam"}) {
      std::size_t row = places.appendRecord();
      places.set(row, places.field("GEDCOM_PLAC"), std::string(p));
    }
    places.set(2, places.field("latitude"), std::string("52.4"));
    places.set(2, places.field("longitude"), std::string("13.06"));
    w_ = std::make_unique<MainWindow>(context_, zel::BrowserEngine::Off);
    fillPlaceTrees(context_, zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready"),
                   zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready"), false, nullptr, nullptr);
  }
  void TearDown() override {
    w_.reset();
    Ostrilen::PluginShutdown();
    Tarnavel::PluginShutdown();
  }

  void setServiceBase(const std::string& base) {
    zel::SettingsStore t("Tarnavel");
    t.writeText("", "GeoNamesServiceUrl", base + "tarnavel/");
    t.commit();
    setGovBase(base);
  }
  static void setGovBase(const std::string& base) {
    zel::SettingsStore g("Ostrilen");
    g.writeText("", "DefaultServiceBaseUrl", base + "gov/");
    g.writeText("F_Parameters/ElEdit_URL_Ostrilen", "Text", base + "gov/");  // as entered in its window
    g.commit();
    Ostrilen::Define_Parameters(nullptr, false);  // the base address is read again
  }
  QTreeWidgetItem* unreadyPlace(const QString& text) {
    auto items = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items[0];
  }
  QTreeWidget* results() { return zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Searchresults"); }
  QTreeWidget* unready() { return zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready"); }
  static void doubleClick(QWidget* widget) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
  }
  std::int64_t placeId(const char* place) {
    auto row = context_.placeTables.gedcomPlaces.locate(context_.placeTables.gedcomPlaces.field("GEDCOM_PLAC"),
                                                        std::string(place));
    return context_.placeTables.gedcomPlaces.asInt(*row, context_.placeTables.gedcomPlaces.field("ID"));
  }
  // Searches "Berlin, Deutschland" from the tree of places without coordinates.
  void searchBerlin() {
    QTreeWidgetItem* place = unreadyPlace("Berlin, Deutschland");
    ASSERT_NE(place, nullptr);
    zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")->setCurrentItem(place);
    zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Search")
        ->trigger();  // errors are shown, as in the window
  }

  QTemporaryDir dir_;
  std::string program_;
  zeltest::LocalServer server_;
  zel::ScopedScriptedUi ui_;
  AppContext context_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(SearchWindow, BothServicesFillTheResultsTreeWithRetryAndNumbering) {
  searchBerlin();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages[0].text.toStdString();
  QTreeWidget* t = results();
  ASSERT_EQ(t->topLevelItemCount(), 2);
  const std::int64_t id = placeId("Berlin, Deutschland");

  // Tarnavel: the whole value finds nothing, the retry with the place name alone finds 17.
  QTreeWidgetItem* tarnavel = t->topLevelItem(0);
  EXPECT_EQ(tarnavel->text(ColSearchresult), "www.geonames.org");
  EXPECT_EQ(tarnavel->text(ColRegion), "CC-First adm. division");
  ASSERT_EQ(tarnavel->childCount(), 2);
  QTreeWidgetItem* first = tarnavel->child(0);
  QTreeWidgetItem* retry = tarnavel->child(1);
  EXPECT_EQ(first->text(ColSearchresult), "Berlin, Deutschland [0]");
  EXPECT_EQ(retry->text(ColSearchresult), "Berlin [17]");
  EXPECT_EQ(first->data(ColSearchresult, ResultTagRole).toLongLong(), id);
  EXPECT_EQ(retry->data(ColSearchresult, ResultTagRole).toLongLong(), id);
  EXPECT_TRUE(retry->isExpanded());
  ASSERT_EQ(retry->childCount(), 2);
  QTreeWidgetItem* berlin = retry->child(0);
  EXPECT_EQ(berlin->text(ColNumber), "1");
  EXPECT_EQ(berlin->text(ColRegion), "DE-Land Berlin");
  EXPECT_EQ(berlin->text(ColLatitude), "52.52437");
  EXPECT_EQ(berlin->text(ColLongitude), "13.41053");
  EXPECT_EQ(berlin->text(ColGeonameid), "2950159");
  EXPECT_EQ(berlin->text(ColFcl), "P");
  EXPECT_EQ(berlin->text(ColGovId), "");
  EXPECT_FALSE(berlin->icon(ColFlag).isNull());
  EXPECT_FALSE(berlin->icon(ColHome).isNull());
  EXPECT_EQ(berlin->childCount(), 11);
  EXPECT_EQ(berlin->child(1)->text(ColSearchresult), "name: Berlin");
  QTreeWidgetItem* koepenick = retry->child(1);
  EXPECT_EQ(koepenick->text(ColSearchresult), QString::fromUtf8("Berlin-Köpenick"));
  EXPECT_EQ(koepenick->text(ColNumber), "2");
  EXPECT_EQ(koepenick->text(ColFcl), "W");  // no feature class
  EXPECT_EQ(koepenick->text(ColRegion), "DE-");

  // GOV: also found by the retry; numbers go on from the Tarnavel rows.
  QTreeWidgetItem* gov = t->topLevelItem(1);
  EXPECT_EQ(gov->text(ColSearchresult), "GOV - genealogical gazetteer");
  EXPECT_EQ(gov->text(ColRegion), "type of object");
  ASSERT_EQ(gov->childCount(), 2);
  EXPECT_EQ(gov->child(0)->text(ColSearchresult), "Berlin, Deutschland [0]");
  QTreeWidgetItem* govAttempt = gov->child(1);
  EXPECT_EQ(govAttempt->text(ColSearchresult), "Berlin [2]");
  ASSERT_EQ(govAttempt->childCount(), 2);
  QTreeWidgetItem* govBerlin = govAttempt->child(0);
  EXPECT_EQ(govBerlin->text(ColNumber), "3");
  EXPECT_EQ(govBerlin->text(ColGovId), "BERLINJO62PM");
  EXPECT_EQ(govBerlin->text(ColRegion), "Gemeinde [1912-], Stadt (town)");
  EXPECT_EQ(govBerlin->text(ColFcl), "P");  // icon 3 of type 51
  EXPECT_FALSE(govBerlin->icon(ColFlag).isNull());
  EXPECT_EQ(govBerlin->text(ColGeonameid), "");
  EXPECT_EQ(govBerlin->child(4)->text(ColSearchresult), "type: Gemeinde [1912-], Stadt (town)");
  QTreeWidgetItem* govKoepenick = govAttempt->child(1);
  EXPECT_EQ(govKoepenick->text(ColSearchresult), QString::fromUtf8("Köpenick"));  // decoded once
  EXPECT_EQ(govKoepenick->text(ColNumber), "4");
  EXPECT_EQ(govKoepenick->text(ColLatitude), "52.45");
  EXPECT_EQ(govKoepenick->text(ColFcl), "W");  // type 31 has no icon
  EXPECT_TRUE(govKoepenick->icon(ColFlag).isNull());

  // The sheet around Berlin covers results 1 and 3; Köpenick lies east of it.
  ASSERT_EQ(context_.mapList.size(), 2u);
  EXPECT_EQ(context_.mapList[0].resultNumber, "1");
  EXPECT_EQ(context_.mapList[0].archiveId, "300017");
  EXPECT_EQ(context_.mapList[1].resultNumber, "3");

  // The value went to the services as UTF-8 with "&" and "=" kept inside the value.
  auto seen = server_.seen();
  EXPECT_EQ(seen[0].body, "q=Berlin,%20Deutschland&style=FULL&lang=de");

  // A new search empties the map list and the tree first.
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Nowhere");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  EXPECT_TRUE(context_.mapList.empty());
  ASSERT_EQ(t->topLevelItemCount(), 2);
  EXPECT_EQ(t->topLevelItem(0)->child(1)->text(ColSearchresult), "Nowhere [0]");
  EXPECT_EQ(t->topLevelItem(1)->child(0)->text(ColSearchresult), "Nowhere [0]");
  EXPECT_EQ(t->topLevelItem(1)->child(1)->text(ColSearchresult), "Nowhere [0]");
}

TEST_F(SearchWindow, SearchValuesFromTheSingleSearchAndTheEditBox) {
  // Empty single search: a message and no request.
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Please insert a search value before!");
  EXPECT_TRUE(server_.seen().empty());

  // A value with "&" and "=" cannot add request parameters.
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_GOV")->setChecked(false);
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")
      ->setText(QString::fromUtf8("Köln & maxRows=1"));
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);  // first attempt and retry
  EXPECT_EQ(seen[0].body, "q=K%C3%B6ln%20%26%20maxRows%3D1&style=FULL&lang=de");
  ASSERT_EQ(results()->topLevelItemCount(), 1);
  EXPECT_EQ(results()->topLevelItem(0)->child(0)->data(0, ResultTagRole).toLongLong(), -1);

  // Edit and Search: the edited value is searched; an empty answer searches nothing.
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_GOV")->setChecked(true);
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_Tarnavel")->setChecked(false);
  zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")->setCurrentItem(unreadyPlace("Nowhere"));
  ui_->inputs.push_back(QString("Berlin"));
  emit zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Edit_and_Search")->triggered();
  ASSERT_EQ(results()->topLevelItemCount(), 1);
  EXPECT_EQ(results()->topLevelItem(0)->child(0)->text(0), "Berlin [2]");
  const auto before = server_.seen().size();
  ui_->inputs.push_back(QString());
  emit zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Edit_and_Search")->triggered();
  EXPECT_EQ(results()->topLevelItemCount(), 0);
  EXPECT_EQ(server_.seen().size(), before);

  // An individual below a place is no place: nothing is searched, and the menu's search
  // items are off.
  zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")
      ->setCurrentItem(new QTreeWidgetItem(unreadyPlace("Nowhere"), {"Hans MÜLLER"}));
  emit unready()->itemDoubleClicked(unready()->currentItem(), 0);
  EXPECT_EQ(server_.seen().size(), before);
  emit zeltest::child<QMenu>(*w_, "ElPM_ElXTree_Place_Search_Unready")->aboutToShow();
  EXPECT_FALSE(zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Search")->isEnabled());
  EXPECT_FALSE(zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Show_individuals")->isEnabled());
  zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")->setCurrentItem(unreadyPlace("Nowhere"));
  emit zeltest::child<QMenu>(*w_, "ElPM_ElXTree_Place_Search_Unready")->aboutToShow();
  EXPECT_TRUE(zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Unready_MI_Edit_and_Search")->isEnabled());
  // Both databases off: an empty tree.
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_GOV")->setChecked(false);
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  EXPECT_EQ(results()->topLevelItemCount(), 0);
}

// Counts the requests the stand-in got for a service's script.
std::size_t requestsTo(const zeltest::LocalServer& server, const std::string& script) {
  std::size_t n = 0;
  for (const auto& r : server.seen()) n += r.target.find(script) != std::string::npos;
  return n;
}

TEST_F(SearchWindow, AFailingServiceIsReportedOnceAndTheOtherStillAnswers) {
  struct Case {
    const char* value;
    int failing;            // the top-level node of the failing service
    const char* node;       // its attempt node
    const char* message;    // the one message
    const char* otherNode;  // the first attempt of the other service
    const char* language = "en";
  } cases[] = {
      {"GovDown", 1, "GovDown [error]", "The search in GOV - genealogical gazetteer failed:\n500 Internal Server Error",
       "GovDown [17]"},
      // An error status of either service, and an empty answer, are reported in the same
      // words (translated with the window), and nothing is retried.
      {"TarnavelDown", 0, "TarnavelDown [error]", "The search in www.geonames.org failed:\n500 Internal Server Error",
       "TarnavelDown [0]"},
      {"Empty", 0, "Empty [error: the service sent an empty answer]",
       "The search in www.geonames.org failed:\nthe service sent an empty answer", "Empty [0]"},
      {"Limit", 0, "Limit [error: the daily limit of credits has been exceeded (18)]",
       "The search in www.geonames.org failed:\nthe daily limit of credits has been exceeded (18)", "Limit [0]"},
      // The service's words are quoted with what would hide or turn the rest shown visibly.
      {"Escape", 0, "Escape [error: stop<U+001B>[2J<U+202E>done (10)]",
       "The search in www.geonames.org failed:\nstop<U+001B>[2J<U+202E>done (10)", "Escape [0]"},
      {"GovEscape", 1, "GovEscape [error: the answer is not a list of places]",
       "The search in GOV - genealogical gazetteer failed:\nthe answer is not a list of places (it begins with: "
       "Fehler<U+001B>[31m rot<U+200B>)",
       "GovEscape [0]"},
      // Answers with a success status that are none: a failure of that service, in words, with
      // what came instead; the other service is still asked.
      {"TarnavelJson", 0, "TarnavelJson [error: the answer is not XML]",
       "The search in www.geonames.org failed:\nthe answer is not XML (it begins with: "
       "{\"status\":{\"message\":\"user account not enabled\",\"value\":10}})",
       "TarnavelJson [0]"},
      {"TarnavelLogin", 0, "TarnavelLogin [error: the service sent a web page in place of its answer]",
       "The search in www.geonames.org failed:\nthe service sent a web page in place of its answer (page title: "
       "Sign in)",
       "TarnavelLogin [0]"},
      {"GovLogin", 1, "GovLogin [error: the service sent a web page in place of its answer]",
       "The search in GOV - genealogical gazetteer failed:\nthe service sent a web page in place of its answer "
       "(page title: GOV Anmeldung)",
       "GovLogin [0]"},
      {"GovEmpty", 1, "GovEmpty [error: the service sent an empty answer]",
       "The search in GOV - genealogical gazetteer failed:\nthe service sent an empty answer", "GovEmpty [0]"},
      {"GovText", 1, "GovText [error: the answer is not a list of places]",
       "The search in GOV - genealogical gazetteer failed:\nthe answer is not a list of places (it begins with: "
       "Fehler: keine Verbindung zur Datenbank)",
       "GovText [0]"},
      {"GovDumpError", 1, "GovDumpError [error: the answer is not a list of places]",
       "The search in GOV - genealogical gazetteer failed:\nthe answer is not a list of places ([error] => login "
       "required)",
       "GovDumpError [0]"},
      // In the user's language.
      {"TarnavelJson", 0, "TarnavelJson [Fehler: die Antwort ist kein XML]",
       "Die Suche in www.geonames.org ist fehlgeschlagen:\ndie Antwort ist kein XML (sie beginnt mit: "
       "{\"status\":{\"message\":\"user account not enabled\",\"value\":10}})",
       "TarnavelJson [0]", "de"},
      {"GovLogin", 1, "GovLogin [Fehler: der Dienst hat eine Webseite statt seiner Antwort gesendet]",
       "Die Suche in GOV - Genealogisches Ortsverzeichnis ist fehlgeschlagen:\nder Dienst hat eine Webseite statt "
       "seiner Antwort gesendet (Titel der Seite: GOV Anmeldung)",
       "GovLogin [0]", "de"},
  };
  // The program's language is the process's: English again for the tests that follow.
  struct BackToEnglish {
    MainWindow& w;
    ~BackToEnglish() { zeltest::child<QAction>(w, "ElMainMenu_MI_Language_MI_English")->trigger(); }
  } backToEnglish{*w_};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + ", " + c.language);
    zeltest::child<QAction>(
        *w_, c.language == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
    ui_->messages.clear();
    const std::size_t tarnavelBefore = requestsTo(server_, "tarnavel/search");
    const std::size_t govBefore = requestsTo(server_, "gov/searchByName");
    zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText(c.value);
    zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();

    if (c.message) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Error);
      EXPECT_EQ(ui_->messages[0].text.toStdString(), c.message);
    } else {
      EXPECT_TRUE(ui_->messages.empty());
    }
    ASSERT_EQ(results()->topLevelItemCount(), 2);
    QTreeWidgetItem* failing = results()->topLevelItem(c.failing);
    ASSERT_EQ(failing->childCount(), 1) << "no retry after a failure";
    EXPECT_EQ(failing->child(0)->text(ColSearchresult).toStdString(), c.node);
    EXPECT_EQ(results()->topLevelItem(1 - c.failing)->child(0)->text(ColSearchresult).toStdString(), c.otherNode);
    EXPECT_EQ(requestsTo(server_, c.failing ? "gov/searchByName" : "tarnavel/search") -
                  (c.failing ? govBefore : tarnavelBefore),
              1u);
  }
}

// A GOV address over plain HTTP with a stored password: the user is asked first; a No sends
// nothing to GOV, and the message names the setting, whole, in the program's language; a Yes
// sends the password. The other service answers all the while.
TEST_F(SearchWindow, APasswordForPlainHttpGoesOnlyAfterTheUsersYes) {
  {
    zel::SettingsStore g("Ostrilen");
    g.writeText("Service", "UserName", "ahnenforscher");
    zel::writeProtectedText(g, "Service", "Password", "geheim");
    g.commit();
  }
  // The library's catalogues, where it looks for them: beside the program.
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Ostrilen_requests_de.qm",
                          QString::fromStdString(program_ + "translations/Ostrilen_requests_de.qm")));
  struct BackToEnglish {
    MainWindow& w;
    ~BackToEnglish() { zeltest::child<QAction>(w, "ElMainMenu_MI_Language_MI_English")->trigger(); }
  } backToEnglish{*w_};
  struct Case {
    const char* language;
    const char* question;  // its beginning
    const char* message;
  } const cases[] = {
      {"ElMainMenu_MI_Language_MI_English", "The GOV server \"127.0.0.1\" is addressed without encryption",
       "The search in GOV - genealogical gazetteer failed:\nYour GOV user name and password were not sent "
       "unencrypted. Enter an address beginning with https:// as \"URL for GOV webservices\" under \"GOV - "
       "Options\"."},
      {"ElMainMenu_MI_Language_MI_German", "Der GOV-Server \"127.0.0.1\" wird ohne Verschlüsselung angesprochen",
       "Die Suche in GOV - Genealogisches Ortsverzeichnis ist fehlgeschlagen:\nIhr GOV-Benutzername und Passwort "
       "wurden nicht unverschlüsselt gesendet. Geben Sie unter \"GOV - Optionen\" als \"URL für die "
       "GOV-Webservices\" eine Adresse mit https:// ein."},
  };
  const std::size_t govBefore = requestsTo(server_, "gov/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    zeltest::child<QAction>(*w_, c.language)->trigger();
    ui_->messages.clear();
    ui_->answers = {zel::MsgAnswer::No};
    searchBerlin();
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Confirmation);
    EXPECT_TRUE(ui_->messages[0].text.startsWith(QString::fromUtf8(c.question))) << ui_->messages[0].text.toStdString();
    EXPECT_EQ(ui_->messages[1].type, zel::MsgType::Error);
    EXPECT_EQ(ui_->messages[1].text.toStdString(), c.message);
    EXPECT_EQ(requestsTo(server_, "gov/"), govBefore) << "GOV was sent a request";
    EXPECT_GT(results()->topLevelItem(0)->childCount(), 0) << "the other service was not asked";
  }

  ui_->messages.clear();
  ui_->answers = {zel::MsgAnswer::Yes};
  searchBerlin();
  ASSERT_EQ(ui_->messages.size(), 1u) << ui_->messages.back().text.toStdString();
  const std::string authorization = "Basic " + QByteArray("ahnenforscher:geheim").toBase64().toStdString();
  std::size_t gov = 0;
  for (const zeltest::SeenRequest& q : server_.seen())
    if (q.target.find("gov/") != std::string::npos) {
      ++gov;
      EXPECT_EQ(q.header("Authorization"), authorization) << q.target;
    }
  EXPECT_GT(gov, govBefore);
}

// A GOV library that could not start at the program's start is not asked: the search says why,
// and the other service answers as always.
TEST_F(SearchWindow, AGovSearchThatCouldNotStartSaysSoAndTheOtherServiceAnswers) {
  Ostrilen::PluginShutdown();
  context_.govUnavailable = QStringLiteral("The data folder \"/x/data_GOV/\" cannot be written.");
  const std::size_t govBefore = requestsTo(server_, "gov/");
  searchBerlin();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Warning);
  EXPECT_EQ(ui_->messages[0].text.toStdString(),
            "The search in GOV - genealogical gazetteer is not available: the program started without it.\n\n"
            "The data folder \"/x/data_GOV/\" cannot be written.");
  ASSERT_EQ(results()->topLevelItemCount(), 2);
  QTreeWidgetItem* gov = results()->topLevelItem(1);
  ASSERT_EQ(gov->childCount(), 1) << "no retry";
  EXPECT_EQ(gov->child(0)->text(ColSearchresult), "Berlin, Deutschland [not available]");
  EXPECT_EQ(results()->topLevelItem(0)->child(1)->text(ColSearchresult), "Berlin [17]");
  EXPECT_EQ(requestsTo(server_, "gov/"), govBefore);
}

TEST_F(SearchWindow, ANewSearchClearsTheMarkersOfTheMapView) {
  const std::string markers = context_.folders.gm + GmMarkersFileName;
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps")->setChecked(true);
  searchBerlin();
  ASSERT_NE(zel::readFile(markers).find("52.52437"), std::string::npos);
  // A search that stops with an error still leaves no marker of the search before.
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Broken");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(zel::readFile(markers).find("52.52437"), std::string::npos);
}

TEST_F(SearchWindow, ServiceErrorsAndRowsThatFail) {
  // Services that cannot be reached: each is reported once, the search goes on; the nodes
  // stay.
  setServiceBase("http://127.0.0.1:9/");
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Empty");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Error);
  EXPECT_TRUE(ui_->messages[0].text.startsWith("The search in www.geonames.org failed:"));
  EXPECT_TRUE(ui_->messages[1].text.startsWith("The search in GOV - genealogical gazetteer failed:"));
  EXPECT_EQ(results()->topLevelItemCount(), 2);
  EXPECT_TRUE(results()->updatesEnabled());

  // A row with an unreadable coordinate: a message names its feature class; the row is not
  // added and the next row takes its number.
  ui_->messages.clear();
  QTreeWidget t;
  t.setColumnCount(ColGovId + 1);
  QTreeWidgetItem* attempt = addAttemptNode(addDatabaseNode(&t, SearchDatabase::Tarnavel, "db", ""), "x", 1, false);
  GeoNamesAnswer a = readGeoNamesAnswer(
      "<g><t>2</t><r><name>A</name><lat>abc</lat><lng>1</lng><fcl>P</fcl></r><r><name>B</name><lat>1</lat>"
      "<lng>2</lng></r></g>");
  std::int32_t counter = 5;
  addTarnavelResults(context_, attempt, counter, a);
  EXPECT_EQ(counter, 6);
  ASSERT_EQ(attempt->childCount(), 1);
  EXPECT_EQ(attempt->child(0)->text(ColNumber), "6");
  EXPECT_EQ(attempt->child(0)->text(ColSearchresult), "B");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text.section('\n', 1).toStdString(), "P: 'abc' is not a valid floating point value");
}

// Answers of both services: a refused result gets no row, only the message; the other
// readers of coordinates are tested with the same cases beside their code.
TEST_F(SearchWindow, AnswerCoordinatesMustBeFiniteNumbersWithinTheirRange) {
  for (const zeltest::CoordinateCase& c : zeltest::CoordinateCases) {
    SCOPED_TRACE(c.text);
    const std::string latitude = c.latitudeText(), longitude = c.longitudeText();
    const std::string message = "'" + c.text + "' is not a valid floating point value";
    ui_->messages.clear();
    QTreeWidget t;
    t.setColumnCount(ColGovId + 1);
    QTreeWidgetItem* tarnavel = addAttemptNode(addDatabaseNode(&t, SearchDatabase::Tarnavel, "db", ""), "x", 1, false);
    QTreeWidgetItem* gov = addAttemptNode(addDatabaseNode(&t, SearchDatabase::Gov, "db", ""), "x", 2, false);
    std::int32_t counter = 0;
    addTarnavelResults(context_, tarnavel, counter,
                       readGeoNamesAnswer("<g><t>1</t><r><name>A</name><lat>" + latitude + "</lat><lng>" + longitude +
                                          "</lng><fcl>P</fcl></r></g>"));
    addGovResults(context_, gov, counter, {GovResult{"object_1", "B", latitude, longitude, "", {}}}, nullptr,
                  ProxyProperties{});
    EXPECT_EQ(tarnavel->childCount(), c.valid ? 1 : 0);
    EXPECT_EQ(gov->childCount(), c.valid ? 1 : 0);
    ASSERT_EQ(ui_->messages.size(), c.valid ? 0u : 2u);
    for (const auto& m : ui_->messages)
      EXPECT_TRUE(m.text.endsWith(QString::fromStdString(message))) << m.text.toStdString();
  }
}

// The faulty results of one answer are told in one message for each service, in place of a
// box for each: their number and the first five by their feature class or id, as excerpts
// of what the service sent (here 5,001 of them, the first with a latitude of a million
// characters). The good result gets its row. In both languages.
TEST_F(SearchWindow, TheFaultyResultsOfAnAnswerAreToldInOneMessage) {
  struct Case {
    const char* language;
    const char* head;  // with the service for %1
    const char* gov;   // the GOV node's caption
    const char* more;
    const char* notANumber;  // with the refused text for %1
  } cases[] = {
      {"en", "5,001 results in the answer from %1 are faulty:", "GOV - genealogical gazetteer",
       "... and 4,996 more results", "'%1' is not a valid floating point value"},
      {"de", "5.001 Ergebnisse in der Antwort von %1 sind fehlerhaft:", "GOV - Genealogisches Ortsverzeichnis",
       "... und 4.996 weitere Ergebnisse", "'%1' ist keine gültige Gleitkommazahl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    zeltest::child<QAction>(
        *w_, c.language == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
    ui_->messages.clear();
    zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Faulty");
    zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
    const QString huge = QString::fromUtf8(c.notANumber).arg(QString(80, '9') + QChar(0x2026));
    const QString bad = QString::fromUtf8(c.notANumber).arg("x");
    const auto message = [&](const QString& service, const std::function<QString(int)>& result) {
      QString text = QString::fromUtf8(c.head).arg(service) + "\n" + result(0) + ": " + huge;
      for (int i = 1; i < 5; ++i) text += "\n" + result(i) + ": " + bad;
      return text + "\n" + QString::fromUtf8(c.more);
    };
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Error);
    EXPECT_EQ(ui_->messages[0].text.toStdString(), message("www.geonames.org", [](int i) {
                                                     return QString(i == 0 ? "P<U+001B>[2J<U+202E>" : "P");
                                                   }).toStdString());
    EXPECT_EQ(ui_->messages[1].text.toStdString(),
              message(c.gov, [](int i) { return "FAULTY" + QString::number(i); }).toStdString());
    for (int database = 0; database < 2; ++database) {
      const QTreeWidgetItem* attempt = results()->topLevelItem(database)->child(0);
      ASSERT_EQ(attempt->childCount(), 1);
      EXPECT_EQ(attempt->child(0)->text(ColSearchresult), "Good");
    }
  }
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_English")->trigger();
}

TEST_F(SearchWindow, TheProxyRecordGoesToBothPlugins) {
  zeltest::LocalServer proxy;
  proxy.post(".*", answer);
  proxy.start();
  setServiceBase("http://127.0.0.1:9/");  // nothing listens there: only the proxy answers
  zeltest::child<QGroupBox>(*w_, "ElGroupBox_Place_Search_Options_Proxy_Authentication")->setChecked(true);
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Server")->setText("127.0.0.1");
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Port")->setText(QString::number(proxy.port()));
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Username")->setText("pu");
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Password")->setText("pp");
  searchBerlin();
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(results()->topLevelItem(1)->child(1)->text(0), "Berlin [2]");
  auto seen = proxy.seen();
  ASSERT_GE(seen.size(), 4u);  // two Tarnavel searches, a GOV search, a type description
  for (const auto& r : seen) EXPECT_EQ(r.header("Proxy-Authorization"), "Basic cHU6cHA=") << r.target;  // pu:pp
  EXPECT_TRUE(server_.seen().empty());

  // A port that is no number stops each service's request before anything is sent; each
  // service reports it once.
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Port")->setText("80a");
  searchBerlin();
  EXPECT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(proxy.seen().size(), seen.size());
}

TEST_F(SearchWindow, AssignmentWritesThePlaceTableAndRebuildsTheTrees) {
  searchBerlin();
  QTreeWidget* t = results();
  QTreeWidgetItem* tarnavelBerlin = t->topLevelItem(0)->child(1)->child(0);
  QTreeWidgetItem* govBerlin = t->topLevelItem(1)->child(1)->child(0);

  // "Assign" only for result rows of a searched place.
  struct Case {
    QTreeWidgetItem* item;
    bool enabled;
  } cases[] = {{t->topLevelItem(0), false},
               {t->topLevelItem(0)->child(1), false},
               {tarnavelBerlin->child(0), false},
               {tarnavelBerlin, true},
               {govBerlin, true}};
  for (const Case& c : cases) {
    t->setCurrentItem(c.item);
    emit zeltest::child<QMenu>(*w_, "ElPM_ElXTree_Place_Search_Searchresults")->aboutToShow();
    EXPECT_EQ(zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Searchresults_MI_Assign")->isEnabled(), c.enabled)
        << c.item->text(0).toStdString();
  }

  // The GOV result: its coordinates and GOV id, geonameid 0.
  t->setCurrentItem(govBerlin);
  emit results()->itemDoubleClicked(results()->currentItem(), 0);
  EXPECT_EQ(t->topLevelItemCount(), 0);
  zel::MemTable stored("T_GEDCOM_Places");
  zel::loadTableFromFile(stored, context_.folders.data + "T_GEDCOM_Places.txt", context_.placeTables.csvTGedcomPlaces);
  auto row = stored.locate(stored.field("GEDCOM_PLAC"), std::string("Berlin, Deutschland"));
  ASSERT_TRUE(row);
  EXPECT_EQ(stored.asString(*row, stored.field("latitude")), "52.5");
  EXPECT_EQ(stored.asString(*row, stored.field("longitude")), "13.4");
  EXPECT_EQ(stored.asString(*row, stored.field("GOVid")), "BERLINJO62PM");
  EXPECT_EQ(stored.asInt(*row, stored.field("geonameid")), 0);
  EXPECT_EQ(unreadyPlace("Berlin, Deutschland"), nullptr);
  auto ready = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready")
                   ->findItems("Berlin, Deutschland", Qt::MatchExactly);
  ASSERT_EQ(ready.size(), 1);
  EXPECT_EQ(ready[0]->text(1), "52.5");

  // Deleting the coordinates brings the place back to the tree without coordinates.
  zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready")->setCurrentItem(ready[0]);
  emit zeltest::child<QMenu>(*w_, "ElPM_ElXTree_Place_Search_Ready")->aboutToShow();
  EXPECT_TRUE(zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Ready_MI_Delete_coordinates")->isEnabled());
  emit zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Ready_MI_Delete_coordinates")->triggered();
  ASSERT_NE(unreadyPlace("Berlin, Deutschland"), nullptr);
  const zel::MemTable& places = context_.placeTables.gedcomPlaces;
  EXPECT_EQ(places.asString(*places.locate(places.field("ID"), placeId("Berlin, Deutschland")), places.field("GOVid")),
            "");

  // A Tarnavel result stores its geonameid and no GOV id; a single search assigns nothing.
  searchBerlin();
  t->setCurrentItem(t->topLevelItem(0)->child(1)->child(0));
  emit zeltest::child<QAction>(*w_, "ElPM_ElXTree_Place_Search_Searchresults_MI_Assign")->triggered();
  auto r = places.locate(places.field("ID"), placeId("Berlin, Deutschland"));
  EXPECT_EQ(places.asInt(*r, places.field("geonameid")), 2950159);
  EXPECT_EQ(places.asString(*r, places.field("latitude")), "52.52437");
  EXPECT_EQ(places.asString(*r, places.field("GOVid")), "");
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Berlin");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  t->setCurrentItem(t->topLevelItem(0)->child(0)->child(0));
  emit results()->itemDoubleClicked(results()->currentItem(), 0);
  EXPECT_EQ(t->topLevelItemCount(), 2);

  // Coordinates that are no numbers are not stored.
  t->topLevelItem(0)->child(0)->setData(0, ResultTagRole, static_cast<qlonglong>(placeId("Nowhere")));
  t->topLevelItem(0)->child(0)->child(0)->setText(ColLatitude, "52.5\r\n0 @I1@ INDI");
  EXPECT_THROW(searchresultAssignment(t->topLevelItem(0)->child(0)->child(0)), std::runtime_error);
}

TEST_F(SearchWindow, ResultPagesAndSorting) {
  searchBerlin();
  QTreeWidget* t = results();
  QTreeWidgetItem* retry = t->topLevelItem(0)->child(1);
  // Any press in the Home cell opens the result's page; other cells and nodes do nothing.
  emit results()->itemPressed(retry->child(0), ColLatitude);
  emit results()->itemPressed(retry, ColHome);
  EXPECT_TRUE(zeltest::child<zel::Browser>(*w_, "WebBrowser_Place_Search_Browser")->history().isEmpty());
  emit results()->itemPressed(retry->child(0), ColHome);
  emit results()->itemPressed(t->topLevelItem(1)->child(1)->child(1), ColHome);
  EXPECT_EQ(zeltest::child<zel::Browser>(*w_, "WebBrowser_Place_Search_Browser")->history(),
            QStringList({"https://www.geonames.org/maps/geonameId=2950159",
                         "https://gov.genealogy.net/ShowObject.do?id=object_27%26x"}));
  EXPECT_EQ(zeltest::child<QTabWidget>(*w_, "ElPC_Place_Search_Browsers")->currentWidget(),
            zeltest::child<QWidget>(*w_, "ElPC_Place_Search_Browsers_TS_Browser"));

  // A header click sorts the rows of every attempt node, not the nodes or detail lines.
  emit results()->header()->sectionClicked(ColLatitude);
  EXPECT_EQ(retry->child(0)->text(ColNumber), "2");  // 52.4455 before 52.52437
  EXPECT_EQ(t->topLevelItem(1)->child(1)->child(0)->text(ColNumber), "4");
  EXPECT_EQ(t->topLevelItem(0)->child(0), t->topLevelItem(0)->child(0));
  EXPECT_EQ(t->topLevelItem(0)->child(1), retry);
  EXPECT_EQ(retry->child(1)->child(0)->text(0), "toponymName: Berlin");
  emit results()->header()->sectionClicked(ColLatitude);  // again: descending
  EXPECT_EQ(retry->child(0)->text(ColNumber), "1");
  // After a language switch the GOV rows still sort.
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_German")->trigger();
  EXPECT_EQ(zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->text(), "Suchen");
  emit results()->header()->sectionClicked(ColNumber);
  EXPECT_EQ(t->topLevelItem(1)->child(1)->child(0)->text(ColNumber), "3");
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_English")->trigger();
}

TEST_F(SearchWindow, OptionsAreStoredWithTheProxyPasswordProtected) {
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_GOV")->setChecked(false);
  zeltest::child<QGroupBox>(*w_, "ElGroupBox_Place_Search_Options_Proxy_Authentication")->setChecked(true);
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Proxy_Password")->setText(QString::fromUtf8("gäheim"));
  zeltest::child<QLineEdit>(*w_, "ElEdit_Place_Search_Options_Trim_Chars")->setText("(;");
  zeltest::child<QPlainTextEdit>(*w_, "ElMemo_Place_Search_Options_Replace_Values")->setPlainText("a=b\nc=d");
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Potsdam");
  w_->show();
  w_->close();

  zel::SettingsStore store("Zelvora");
  const std::string stored = store.readText("F_Main/ElEdit_Place_Search_Options_Proxy_Password", "Text").value_or("");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("heim"), std::string::npos);
  EXPECT_EQ(zel::unprotectPassword(stored), "g\xC3\xA4heim");

  MainWindow again(context_, zel::BrowserEngine::Off);
  again.show();
  EXPECT_FALSE(zeltest::child<QCheckBox>(again, "ElCheckBox_Place_Search_Options_Databases_GOV")->isChecked());
  EXPECT_TRUE(zeltest::child<QCheckBox>(again, "ElCheckBox_Place_Search_Options_Databases_Tarnavel")->isChecked());
  EXPECT_TRUE(zeltest::child<QGroupBox>(again, "ElGroupBox_Place_Search_Options_Proxy_Authentication")->isChecked());
  EXPECT_EQ(zeltest::child<QLineEdit>(again, "ElEdit_Place_Search_Options_Proxy_Password")->text(),
            QString::fromUtf8("gäheim"));
  EXPECT_EQ(zeltest::child<QLineEdit>(again, "ElEdit_Place_Search_Options_Trim_Chars")->text(), "(;");
  EXPECT_EQ(zeltest::child<QPlainTextEdit>(again, "ElMemo_Place_Search_Options_Replace_Values")->toPlainText(),
            "a=b\nc=d");
  EXPECT_EQ(zeltest::child<QLineEdit>(again, "ElButtonEdit_Place_Search_Single_Search")->text(), "Potsdam");
  EXPECT_EQ(static_cast<MainWindowAccess&>(again).searchOptions().proxy.password, "g\xC3\xA4heim");
  // The hidden group "Google Earth" shows on a double click of the password label.
  EXPECT_FALSE(zeltest::child<QGroupBox>(again, "ElGroupBox_Place_Search_Options_GE")
                   ->isVisibleTo(zeltest::child<QWidget>(again, "ElPC_Place_Search_TS_Options")));
  doubleClick(zeltest::child<QLabel>(again, "ElLabel_Place_Search_Options_Proxy_Password"));
  EXPECT_TRUE(zeltest::child<QGroupBox>(again, "ElGroupBox_Place_Search_Options_GE")
                  ->isVisibleTo(zeltest::child<QWidget>(again, "ElPC_Place_Search_TS_Options")));
  again.close();
}

// Notes the size a widget was last painted at.
class PaintSize : public QObject {
 public:
  explicit PaintSize(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  QSize painted;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = static_cast<QWidget*>(watched)->size();
    return false;
  }
};

// A service that accepts the connection and never answers: while the search waits, the
// window is resized and repaints, only the cancel button answers (the search button and the
// place trees are held back), and the cancel ends the search at once with a status line,
// no message and the other service not asked.
TEST_F(SearchWindow, ASearchWaitingForASilentServicePaintsAndEndsOnCancel) {
  struct Case {
    const char* silent;  // the service that never answers
    int node;            // its top-level node
    bool askedAfter;     // the other service comes after it (and is then not asked)
  };
  for (const Case& c : {Case{"tarnavel", 0, true}, Case{"gov", 1, false}}) {
    SCOPED_TRACE(c.silent);
    zeltest::SilentServer silent;
    if (std::string(c.silent) == "tarnavel") {
      zel::SettingsStore t("Tarnavel");
      t.writeText("", "GeoNamesServiceUrl", silent.base() + "tarnavel/");
      t.commit();
    } else {
      setServiceBase(server_.base());
      setGovBase(silent.base());
    }
    const std::size_t seenBefore = server_.seen().size();
    w_->resize(900, 600);
    w_->show();
    QApplication::processEvents();
    auto* cancel = zeltest::child<QPushButton>(*w_, "ElButton_Place_Search_Cancel");
    auto* search = zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button");
    auto* status = zeltest::child<QLabel>(*w_, "ElLabel_Place_Search_Status");
    EXPECT_FALSE(cancel->isEnabled());
    PaintSize tree(results()->viewport());

    bool cancelOn = false, searchOff = false;
    QString during;
    QSize resized;
    QObject thisCase;  // its timers end with the case, also when the search did not wait
    QTimer::singleShot(400, &thisCase, [&] {
      cancelOn = cancel->isEnabled();
      searchOff = !search->isEnabled();
      during = status->text();
      w_->resize(1100, 700);
      resized = results()->viewport()->size();
      // A double click on another place would start a second search: held back.
      unready()->setCurrentItem(unreadyPlace("Nowhere"));
      doubleClick(unready()->viewport());
      QTimer::singleShot(200, &thisCase, [&] { zeltest::click(cancel); });
    });
    searchBerlin();

    EXPECT_TRUE(cancelOn);
    EXPECT_TRUE(searchOff);
    EXPECT_TRUE(during.startsWith("Searching \"Berlin, Deutschland\" in ")) << during.toStdString();
    EXPECT_NE(resized, QSize());
    EXPECT_EQ(tree.painted, resized) << "the results were not painted at their new size during the wait";
    EXPECT_EQ(status->text(), "The search was cancelled.");
    EXPECT_TRUE(ui_->messages.empty()) << ui_->messages[0].text.toStdString();
    ASSERT_GT(results()->topLevelItemCount(), c.node);
    QTreeWidgetItem* attempt = results()->topLevelItem(c.node)->child(0);
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->text(ColSearchresult), "Berlin, Deutschland [cancelled]");
    EXPECT_TRUE(results()->topLevelItem(c.node)->isExpanded());
    EXPECT_EQ(results()->topLevelItemCount(), c.askedAfter ? 1 : 2);
    // The other service is not asked after the cancel (for "gov" it was asked before), and
    // the held-back double click started no search of its own: the attempt is Berlin's.
    if (c.askedAfter) EXPECT_EQ(server_.seen().size(), seenBefore);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(search->isEnabled());
    w_->hide();
  }
}

// The results of a search with long names, for a look at the window (scripts/look.sh
// search): ZELVORA_SHOW_SEARCH is "<language>[-<language>...] <width>x<height> [<value>
// [wait]]", the first language the one the search runs in, each further one switched to
// afterwards; the value searched for is "Hörde" unless given ("Hostile": names that look like
// markup). With "wait" only GOV is asked, and it does not answer: the search waits, its status
// shown, until it is cancelled when the look ends.
class SearchLook : public SearchWindow {
  void TestBody() override;
};

void SearchLook::TestBody() {
  const QStringList mode = QString::fromLocal8Bit(std::getenv("ZELVORA_SHOW_SEARCH")).split(' ');
  const QStringList languages = mode.value(0, "en").split('-');
  const QStringList size = mode.value(1, "1280x800").split('x');
  auto language = [this](const QString& code) {
    zeltest::child<QAction>(*w_,
                            code == "de" ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
  };
  language(languages.value(0));
  w_->resize(size.value(0).toInt(), size.value(1).toInt());
  w_->show();
  while (zeltest::child<QTimer>(*w_, "TimerProgramStart")->isActive()) QApplication::processEvents();
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")
      ->setText(mode.value(2, QString::fromUtf8("Hörde")));
  const int seconds = std::getenv("ZELVORA_SHOW_SECONDS") ? std::atoi(std::getenv("ZELVORA_SHOW_SECONDS")) : 10;
  zeltest::SilentServer silent;
  if (mode.value(3) == "wait") {
    setGovBase(silent.base());
    zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_Tarnavel")->setChecked(false);
    QTimer::singleShot(seconds * 1000, w_.get(),
                       [this] { zeltest::click(zeltest::child<QPushButton>(*w_, "ElButton_Place_Search_Cancel")); });
  }
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  for (int i = 1; i < languages.size(); ++i) language(languages[i]);
  QTimer::singleShot(mode.value(3) == "wait" ? 500 : seconds * 1000, [] { QApplication::exit(0); });
  QApplication::exec();
  language("en");
}

// Registered only when ZELVORA_SHOW_SEARCH is set, so that the suite never lists it.
const bool SearchLookRegistered =
    std::getenv("ZELVORA_SHOW_SEARCH") != nullptr &&
    ::testing::RegisterTest("SearchLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> SearchLook* { return new SearchLook; }) != nullptr;

}  // namespace

// When results arrive their columns take their contents within the tree's width: names and
// region captions whole, the name column filling what is left, the coordinates in view. At
// three sizes, in both languages, and again after the language is switched both ways.
TEST_F(SearchWindow, ResultColumnsFitTheirContentsWithinTheTree) {
  auto language = [this](const char* code) {
    zeltest::child<QAction>(
        *w_, code == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
  };
  QTreeWidget* t = results();
  auto check = [t] {
    QHeaderView* h = t->header();
    const int room = t->viewport()->width();
    // Each result's name beside its indentation and picture.
    int names = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
      if (itemLevel(*it) == 2)
        names = std::max(names, 3 * t->indentation() + t->iconSize().width() +
                                    t->fontMetrics().horizontalAdvance((*it)->text(ColSearchresult)));
    EXPECT_GE(h->sectionSize(ColSearchresult), names);
    EXPECT_GE(h->sectionSize(ColSearchresult), h->sectionSizeHint(ColSearchresult));
    EXPECT_GE(h->sectionSize(ColRegion), static_cast<QAbstractItemView*>(t)->sizeHintForColumn(ColRegion));
    EXPECT_GE(h->length(), room);  // no empty room beside the columns
    // The coordinates in view, where the names leave room for them; the captions of the
    // nodes whole where the room allows.
    const int leading =
        h->sectionPosition(ColLongitude) + h->sectionSize(ColLongitude) - h->sectionSize(ColSearchresult);
    if (names + leading <= room) {
      EXPECT_LE(h->sectionViewportPosition(ColLongitude) + h->sectionSize(ColLongitude), room);
    }
    const int captions = static_cast<QAbstractItemView*>(t)->sizeHintForColumn(ColSearchresult);
    if (captions + leading <= room) {
      EXPECT_GE(h->sectionSize(ColSearchresult), captions);
    }
  };
  w_->show();
  while (zeltest::child<QTimer>(*w_, "TimerProgramStart")->isActive()) QApplication::processEvents();
  for (const char* first : {"en", "de"})
    for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(1400, 1000)}) {
      const char* second = first == std::string("en") ? "de" : "en";
      language(first);
      w_->resize(size);
      QApplication::processEvents();
      searchBerlin();
      ASSERT_TRUE(ui_->messages.empty());
      {
        SCOPED_TRACE(std::string(first) + " " + std::to_string(size.width()));
        ASSERT_EQ(t->topLevelItemCount(), 2);
        check();
      }
      for (const char* code : {second, first}) {
        SCOPED_TRACE(std::string(first) + " " + std::to_string(size.width()) + " then " + code);
        language(code);
        check();
      }
    }
  language("en");
}

// On the smallest window, in both languages and after a switch, the browser lies below the
// results with its tabs whole, the coordinates are in view, and the results' names and the
// captions of the database and attempt nodes ("GOV - Genealogisches Ortsverzeichnis") are
// whole and in view beside them, or else the place trees have given up all the room their
// headers do not need.
TEST_F(SearchWindow, NamesAndNodeCaptionsAreWholeOnTheSmallestWindow) {
  auto language = [this](const char* code) {
    zeltest::child<QAction>(
        *w_, code == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
  };
  w_->show();
  while (zeltest::child<QTimer>(*w_, "TimerProgramStart")->isActive()) QApplication::processEvents();
  QTreeWidget* t = results();
  QAbstractItemView* view = t;
  const auto* browser = zeltest::child<QTabWidget>(*w_, "ElPC_Place_Search_Browsers");
  const QTreeWidget* ready = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready");
  const QWidget* places = zeltest::child<QWidget>(*w_, "ElPanel_Place_Search_Search_Treeviews");
  // The place trees as narrow as the headers of the tree with coordinates allow.
  auto placesAtLeast = [&] {
    const QHeaderView* h = ready->header();
    int need = 2 * ready->frameWidth() + ready->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ready);
    for (int c = 0; c < h->count(); ++c) need += std::max(h->sectionSize(c), h->sectionSizeHint(c));
    return places->width() <= need + 1;
  };
  auto check = [&] {
    EXPECT_EQ(browser->parentWidget(), zeltest::child<QSplitter>(*w_, "ElSplitter_Place_Search_Results"));
    EXPECT_GE(browser->tabBar()->width(), browser->tabBar()->sizeHint().width());
    const QAbstractItemModel* m = t->model();
    const QHeaderView* h = t->header();
    EXPECT_LE(h->sectionViewportPosition(ColLongitude) + h->sectionSize(ColLongitude), t->viewport()->width());
    for (int d = 0; d < m->rowCount(); ++d) {
      const QModelIndex database = m->index(d, ColSearchresult);
      QList<QModelIndex> nodes{database};
      for (int a = 0; a < m->rowCount(database); ++a) {
        const QModelIndex attempt = m->index(a, ColSearchresult, database);
        nodes << attempt;
        for (int r = 0; r < m->rowCount(attempt); ++r) nodes << m->index(r, ColSearchresult, attempt);
      }
      for (const QModelIndex& node : nodes) {
        const QRect cell = view->visualRect(node);
        if (cell.left() + view->sizeHintForIndex(node).width() > cell.right() + 1) {
          EXPECT_TRUE(placesAtLeast()) << node.data().toString().toStdString() << " is cut, the place trees keep "
                                       << places->width();
        }
      }
    }
  };
  for (const char* first : {"en", "de"}) {
    language(first);
    w_->resize(800, 600);
    QApplication::processEvents();
    searchBerlin();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    for (const char* code : {first, first == std::string("en") ? "de" : "en", first}) {
      SCOPED_TRACE(std::string(first) + " then " + code);
      language(code);
      check();
    }
  }
  language("en");
}

// The map page's own texts come with its address: a language switch loads the page on show
// again in the new language at once; a blank page (the switch up) stays blank.
TEST_F(SearchWindow, TheMapPageFollowsALanguageSwitch) {
  auto language = [this](const char* code) {
    zeltest::child<QAction>(
        *w_, code == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
  };
  auto* maps = zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Maps");
  auto* browser = zeltest::child<zel::Browser>(*w_, "WebBrowser_Place_Search_Search");
  auto unavailable = [browser] {
    return QUrlQuery(QUrl(browser->url())).queryItemValue("unavailable", QUrl::FullyDecoded);
  };
  maps->click();
  EXPECT_EQ(unavailable(), "The map service is not available.");
  language("de");
  EXPECT_EQ(unavailable(), "Der Kartendienst ist nicht erreichbar.");
  language("en");
  EXPECT_EQ(unavailable(), "The map service is not available.");
  maps->click();
  const qsizetype shown = browser->history().size();
  language("de");
  EXPECT_EQ(browser->url(), "about:blank");
  EXPECT_EQ(browser->history().size(), shown);
  language("en");
}

// On the smallest window, in both languages, the status of a search that waits for a service
// names the service whole; a value longer than the line holds gives up its middle.
TEST_F(SearchWindow, TheSearchStatusIsWholeOnTheSmallestWindow) {
  zeltest::SilentServer silent;
  setGovBase(silent.base());
  zeltest::child<QCheckBox>(*w_, "ElCheckBox_Place_Search_Options_Databases_Tarnavel")->setChecked(false);
  w_->resize(800, 600);
  w_->show();
  QApplication::processEvents();
  auto* status = zeltest::child<QLabel>(*w_, "ElLabel_Place_Search_Status");
  auto* value = zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search");
  const QString longValue = QString::fromUtf8(
      "Sankt Johann im Pongau, Bezirk Sankt Johann im Pongau, Land Salzburg, Republik Österreich, Europa");
  for (const char* code : {"en", "de"}) {
    zeltest::child<QAction>(
        *w_, code == std::string("de") ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
        ->trigger();
    const QString service =
        code == std::string("de") ? "GOV - Genealogisches Ortsverzeichnis" : "GOV - genealogical gazetteer";
    for (const QString& searched : {QString::fromUtf8("Köln"), longValue}) {
      SCOPED_TRACE(std::string(code) + " " + searched.toStdString());
      value->setText(searched);
      QString during;
      int needed = 0;
      QObject thisCase;
      QTimer::singleShot(300, &thisCase, [&] {
        during = status->text();
        needed = status->fontMetrics().horizontalAdvance(during);
        zeltest::click(zeltest::child<QPushButton>(*w_, "ElButton_Place_Search_Cancel"));
      });
      zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
      EXPECT_TRUE(during.contains(service + " ...")) << during.toStdString();
      EXPECT_LE(needed, status->contentsRect().width()) << during.toStdString();
      if (searched.size() < 10) {
        EXPECT_TRUE(during.contains("\"" + searched + "\"")) << during.toStdString();
      }
    }
  }
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_English")->trigger();
  w_->hide();
}

// After a switch the database nodes and Qt's own texts (a tab bar's scroll buttons) follow
// the language.
TEST_F(SearchWindow, ALanguageSwitchReachesTheResultCaptionsAndQtsTexts) {
  searchBerlin();
  QTreeWidget* t = results();
  ASSERT_EQ(t->topLevelItemCount(), 2);
  auto captions = [t] {
    return QStringList{t->topLevelItem(0)->text(ColSearchresult), t->topLevelItem(0)->text(ColRegion),
                       t->topLevelItem(1)->text(ColSearchresult), t->topLevelItem(1)->text(ColRegion)};
  };
  // What Qt names a tab bar's scroll buttons in the language in use, and what the window's bars say.
  auto scrollNames = [](const QObject& in) {
    QStringList names;
    for (QTabBar* bar : in.findChildren<QTabBar*>())
      for (const char* b : {"ScrollLeftButton", "ScrollRightButton"})
        names << bar->findChild<QWidget*>(b, Qt::FindDirectChildrenOnly)->accessibleName();
    return names;
  };
  auto freshScrollNames = [&] {
    QWidget holder;
    new QTabBar(&holder);
    return scrollNames(holder);
  };
  const QStringList english = freshScrollNames();

  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_German")->trigger();
  EXPECT_EQ(captions(), (QStringList{"www.geonames.org", "LK-Erste Verwaltungsebene",
                                     "GOV - Genealogisches Ortsverzeichnis", "Objekttyp"}));
  const QStringList german = freshScrollNames();
  EXPECT_NE(german, english);
  for (const QString& name : scrollNames(*w_)) EXPECT_TRUE(german.contains(name)) << name.toStdString();

  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_English")->trigger();
  EXPECT_EQ(captions(), (QStringList{"www.geonames.org", "CC-First adm. division", "GOV - genealogical gazetteer",
                                     "type of object"}));
  for (const QString& name : scrollNames(*w_)) EXPECT_TRUE(english.contains(name)) << name.toStdString();
}

TEST_F(SearchWindow, PlaceCountsInTheTreeHeadersStayAfterALanguageSwitch) {
  QTreeWidgetItem* unready = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Unready")->headerItem();
  QTreeWidgetItem* ready = zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready")->headerItem();
  EXPECT_EQ(unready->text(0), "Places without coordinates [2]");
  EXPECT_EQ(ready->text(0), "Places with coordinates [1]");
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_German")->trigger();
  EXPECT_EQ(unready->text(0), "Orte ohne Koordinaten [2]");
  EXPECT_EQ(ready->text(0), "Orte mit Koordinaten [1]");
  zeltest::child<QAction>(*w_, "ElMainMenu_MI_Language_MI_English")->trigger();
  EXPECT_EQ(unready->text(0), "Places without coordinates [2]");
}

TEST_F(SearchWindow, AGoogleEarthFileThatNoProgramOpensIsNamedInAMessage) {
  zeltest::child<QToolButton>(*w_, "ElGraphicButton_Place_Search_Google_Earth")->setChecked(true);
  ui_->openSucceeds = false;  // a desktop without a program for KML files
  searchBerlin();
  const QString file = QString::fromStdString(context_.folders.kml) + "ZVQ5.kml";
  ASSERT_EQ(ui_->opened, QStringList{file});
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.contains(file)) << ui_->messages[0].text.toStdString();
  EXPECT_TRUE(ui_->messages[0].text.startsWith("The Google Earth file was written to:\n" + file + "\n\n"))
      << ui_->messages[0].text.toStdString();
  EXPECT_TRUE(ui_->messages[0].text.contains("No program was found to open it."));

  ui_->openSucceeds = true;
  ui_->messages.clear();
  searchBerlin();
  EXPECT_TRUE(ui_->messages.empty());
}

// Names from both services and from the GEDCOM file are shown as they are, whatever markup
// they look like: in the cells of the results and of the trees of places, and in the
// tooltips of the results, which load nothing.
TEST_F(SearchWindow, OutsideNamesAreShownAsTheyAre) {
  const QStringList& names = zeltest::hostileNames();
  zeltest::child<QLineEdit>(*w_, "ElButtonEdit_Place_Search_Single_Search")->setText("Hostile");
  zeltest::child<QPushButton>(*w_, "ElButtonEdit_Place_Search_Single_Search_Button")->click();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages[0].text.toStdString();
  QTreeWidget* t = results();
  // What the tooltip of a cell shows when the user rests the mouse on it (read from the cell,
  // so that a picture named in it is never loaded here).
  auto hovered = [](QTreeWidgetItem* row, int column) { return zeltest::ShownText(row->toolTip(column)); };
  struct Case {
    const char* service;
    QString region;
  };
  const Case cases[] = {{"Tarnavel", "DE-%1"}, {"GOV", "<img src=\"/etc/hostname\"> (<b>x</b>)"}};
  ASSERT_EQ(t->topLevelItemCount(), 2);
  for (int database = 0; database < 2; ++database) {
    const Case& c = cases[database];
    QTreeWidgetItem* attempt = t->topLevelItem(database)->child(0);
    ASSERT_NE(attempt, nullptr) << c.service;
    ASSERT_EQ(attempt->childCount(), names.size()) << c.service;
    for (int i = 0; i < attempt->childCount(); ++i) {
      QTreeWidgetItem* row = attempt->child(i);
      const QString name = row->text(ColSearchresult);
      const QString region = c.region.contains("%1") ? c.region.arg(name) : c.region;
      SCOPED_TRACE(std::string(c.service) + " " + name.toStdString());
      EXPECT_TRUE(names.contains(name));
      EXPECT_EQ(row->text(ColRegion).toStdString(), region.toStdString());
      for (const auto& [column, text] : {std::pair{ColSearchresult, name}, std::pair{ColRegion, region}}) {
        const zeltest::ShownText tip = hovered(row, column);
        EXPECT_EQ(tip.text().toStdString(), text.toStdString()) << "column " << column;
        EXPECT_TRUE(tip.requested().isEmpty()) << tip.requested().join(' ').toStdString();
      }
    }
  }

  // The same names as places of the GEDCOM file, with and without coordinates.
  zel::MemTable& places = context_.placeTables.gedcomPlaces;
  for (const QString& name : names) {
    for (const char* latitude : {"", "52.5"}) {
      std::size_t row = places.appendRecord();
      places.set(row, places.field("GEDCOM_PLAC"), name.toStdString() + (*latitude ? " " : ""));
      places.set(row, places.field("latitude"), std::string(latitude));
      places.set(row, places.field("longitude"), std::string(*latitude ? "13.4" : ""));
    }
  }
  fillPlaceTrees(context_, zeltest::child<QTreeWidget>(*w_, "ElXTree_Place_Search_Ready"), unready(), false, nullptr,
                 nullptr);
  for (const char* tree : {"ElXTree_Place_Search_Unready", "ElXTree_Place_Search_Ready"})
    for (const QString& name : names) {
      const QString place = tree == std::string("ElXTree_Place_Search_Ready") ? name + " " : name;
      SCOPED_TRACE(std::string(tree) + " " + place.toStdString());
      const auto found = zeltest::child<QTreeWidget>(*w_, tree)->findItems(place, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      EXPECT_EQ(hovered(found[0], 0).text().toStdString(),
                (found[0]->toolTip(0).isEmpty() ? QString() : place).toStdString());
    }
}
