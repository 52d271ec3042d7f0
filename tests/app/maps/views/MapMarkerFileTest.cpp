// The marker file of a small results tree, compared byte for byte with a fixture file, the
// names and page address the map page takes, and the page showing the markers' names.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <QTreeWidget>

#include <clocale>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/core/maps/MapMarkerFile.h"
#include "app/gui/SearchResultsTree.h"
#include "tests/app/maps/views/MapsTestSupport.h"
#include "tests/common/ShownText.h"

#ifdef ZELVORA_HAVE_WEBENGINE
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <unistd.h>
#endif

namespace {

using namespace mapstest;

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

#ifdef ZELVORA_HAVE_WEBENGINE
// Records every address the page asks for and lets only the files of its own folder through.
class RecordingInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit RecordingInterceptor(const std::string& folder) : folder_(QString::fromStdString(folder)) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl& url = info.requestUrl();
    requested << url.toString(QUrl::RemoveQuery);
    if (!url.isLocalFile() || !url.toLocalFile().startsWith(folder_)) info.block(true);
  }
  QStringList requested;

 private:
  QString folder_;
};

// Runs the script in the page and gives its result.
QVariant evaluate(QWebEnginePage& page, const QString& script) {
  QVariant result;
  QEventLoop loop;
  page.runJavaScript(script, [&](const QVariant& v) {
    result = v;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return result;
}

// The map page lists the markers without the map service: each name that looks like markup
// is listed as text, adds no element to the page and loads nothing.
TEST_F(GoogleMaps, TheMapPageShowsTheNamesAsTheyAre) {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");  // as the program's start script
  installOfflineMapPage(context_.folders.gm);
  const QStringList& names = zeltest::hostileNames();
  std::vector<ResultPoint> points;
  for (int i = 0; i < names.size(); ++i) points.push_back({"52.5", "13.4", "P", i + 1, names[i].toStdString()});
  ASSERT_TRUE(writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, points, GmTree::Searchresults));

  QWebEngineProfile profile;
  RecordingInterceptor interceptor(context_.folders.gm);
  profile.setUrlRequestInterceptor(&interceptor);
  QWebEngineView view;
  auto* page = new QWebEnginePage(&profile, &view);
  view.setPage(page);
  view.resize(600, 400);
  view.show();
  view.setUrl(QUrl(gmPageUrl(context_.folders.gm, 400)));
  // The page lists the markers while it waits for the map service, and again when it gives up.
  QJsonObject shown;
  for (int wait = 0; wait < 200; ++wait) {
    const QVariant v = evaluate(*page,
                                "JSON.stringify({items: Array.from(document.querySelectorAll('#list li')).map("
                                "  function (li) { return li.lastChild.textContent; }),"
                                " elements: document.querySelectorAll('#list *').length})");
    shown = QJsonDocument::fromJson(v.toString().toUtf8()).object();
    if (shown.value("items").toArray().size() == names.size()) break;
    QEventLoop pause;
    QTimer::singleShot(50, &pause, &QEventLoop::quit);
    pause.exec();
  }
  QStringList items;
  for (const QJsonValue& item : shown.value("items").toArray()) items << item.toString();
  QStringList expected;
  for (const QString& name : names) expected << name + "  52.50000, 13.40000";
  EXPECT_EQ(items.join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_EQ(shown.value("elements").toInt(), 2 * names.size());  // each item and its icon
  for (const QString& address : interceptor.requested) {
    const QString file = QUrl(address).fileName();
    EXPECT_TRUE(file == GmPageFileName || file == GmMarkersFileName || file == "no-map-service.js")
        << address.toStdString();
  }
}
#endif

}  // namespace
