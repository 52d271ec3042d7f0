// The record writer through the exports of libQuenlo.so, as the program calls it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/resource.h>

#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "platform/Numbers.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder. The library is initialized once before the first test
// of the suite and finalized after the last one, so every test shares one initialized library.
class KmlWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quenlo_Initialize(); }
  static void TearDownTestSuite() { Quenlo_Finalize(); }
  // Some tests switch to a decimal-comma locale, and an ASSERT inside such a loop returns early.
  // Without this reset, later tests would run under that locale.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // The names are sorted so that comparisons against vector literals do not depend on the order of
  // directory iteration.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // temp is declared before dir on purpose: members are initialized in declaration order, so the
  // folder exists by the time dir reads its path.
  zeltest::TempDir temp{"kml_writer_tests_"};
  const fs::path dir = temp.path();
};

// A placemark as a KML reader sees it.
struct ReadPlacemark {
  std::string name;
  std::string description;
  double longitude = 0;
  double latitude = 0;
};

// Parses the file as XML (failing the test when it is not well-formed) and reads every
// Placemark/Point/coordinates back.
std::vector<ReadPlacemark> readPlacemarks(const std::string& file, pugi::xml_document& doc) {
  // parse_declaration keeps the XML declaration as the first node, which the encoding check in
  // SampleDocumentReadsBack relies on. encoding_utf8 makes the file be read as UTF-8 whatever it
  // declares.
  pugi::xml_parse_result r =
      doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  // This is EXPECT rather than ASSERT, so the placemarks parsed before an error are still returned
  // and compared.
  EXPECT_TRUE(r) << file << ": " << r.description() << " at " << r.offset;
  std::vector<ReadPlacemark> out;
  // Only placemarks holding a Point are collected. Any other element is skipped, so the counts the
  // tests check are counts of points.
  for (pugi::xpath_node n : doc.select_nodes("//Placemark[Point]")) {
    pugi::xml_node pm = n.node();
    ReadPlacemark p;
    p.name = pm.child("name").text().get();
    // The description's sections, without the line breaks and blanks around its text.
    for (pugi::xml_node part : pm.child("description").children()) p.description += part.value();
    // Only blanks and line feeds are trimmed. An empty description gives npos for first and so
    // becomes "".
    std::size_t first = p.description.find_first_not_of(" \n"), last = p.description.find_last_not_of(" \n");
    p.description = first == std::string::npos ? "" : p.description.substr(first, last - first + 1);
    std::string coords = pm.child("Point").child("coordinates").text().get();
    // For "13.5,-52.25,0", c1 is 4 and c2 is 11. Without any comma, c1 + 1 wraps to 0, the second
    // find also fails, and the EXPECT below reports it.
    std::size_t c1 = coords.find(','), c2 = coords.find(',', c1 + 1);
    EXPECT_NE(c2, std::string::npos) << coords;
    // A value that does not parse becomes NaN, which compares unequal to everything, so the later
    // coordinate checks fail instead of passing by chance.
    p.longitude = zel::parseFloat(coords.substr(0, c1)).value_or(NAN);
    p.latitude = zel::parseFloat(coords.substr(c1 + 1, c2 - c1 - 1)).value_or(NAN);
    // The altitude is always written as 0, even for p1's altitude of 520.
    EXPECT_EQ(coords.substr(c2), ",0");
    out.push_back(p);
  }
  return out;
}

// The icon address is fixed locally so that the golden output does not depend on the default icon
// address.
KmlStyle namedStyle(const char* id) {
  KmlStyle s = makeDefaultStyle();
  s.id = id;
  s.iconStyle.href = "http://127.0.0.1/icons/pin.png";
  return s;
}

// One small document with every kind of element the writer knows.
void writeSampleDocument(const std::string& file) {
  // The calls open and close in nested order: file, kml, folder, document, then the matching ends
  // in reverse.
  Datei_erstellen(file);
  kml_begin();

  KmlFolder outer = DefaultFolder;
  outer.name = "Orte & Karten";
  outer.open = true;
  Folder_begin(outer);

  KmlDocument doc = DefaultDocument;
  doc.name = "Suche";
  doc.open = true;
  // Slot 0 stays empty; a plain style, a highlight style and a hidden-label style.
  KmlStyle plain = namedStyle("Plain");
  plain.iconStyle.colorStyle.colorKind = 3;
  plain.iconStyle.colorStyle.colorKindColor = 0x00FF00;
  plain.iconStyle.opacity = 50;
  plain.iconStyle.scale = 1.25;
  // DefaultDocument has 51 style slots, so slot 50 is the last one. Slots 0, 2 and 4 to 49 stay as
  // default-constructed styles.
  doc.styles[1] = plain;
  KmlStyle search = namedStyle("Ortsuche_bis_99");
  search.iconStyle.colorStyle.colorKind = 1;
  search.iconStyle.href = "http://127.0.0.1/icons/$number.png";
  // A highlighted style is written as a style map that placemarks refer to as "#myStyleMap_"
  // followed by the id.
  search.highlight = true;
  search.hideLabel = true;
  search.labelStyle.scale = 0.8;
  doc.styles[3] = search;
  KmlStyle quiet = namedStyle("Quiet");
  quiet.iconStyle.colorStyle.color = 0x0000FF;
  quiet.iconStyle.opacity = 80;
  quiet.hideLabel = true;
  quiet.listStyle.listItemType = "check";
  doc.styles[50] = quiet;
  Document_begin(doc);

  // Same declared and used style: no override; with id, description and time span.
  KmlPlacemark p1 = DefaultPlacemark;
  p1.id = "p1";
  p1.name = "Berg & Tal <1>";
  p1.style = plain;
  p1.description = "<b>M\xfcnchen</b> ]]> Ende";  // Windows-1252 bytes
  p1.timeSpan = {"ts", "1850", "1900-05"};
  p1.point = {"", 11.575, 48.1375, 520};
  // The first argument carries the declared style and the second the style actually used. The
  // writer compares the two to decide what a placemark overrides.
  Placemark_erstellen(p1, plain);

  // Used style differs in every part: icon address and colour kind, label kind, balloon,
  // list and line.
  KmlPlacemark p2 = DefaultPlacemark;
  p2.name = "K\xc3\xb6ln (2)";
  p2.visibility = false;
  p2.open = true;
  p2.style = search;
  KmlStyle used = search;
  // The case-insensitive replacement turns ".../icons/$number.png" into ".../icons/02.png".
  used.iconStyle.href = replaceAllIgnoreCase(used.iconStyle.href, "$number", "02");
  used.iconStyle.colorStyle.colorKind = 2;
  used.iconStyle.colorStyle.color = 0x00FFFF;
  used.labelStyle.colorStyle.colorKind = 3;
  used.labelStyle.colorStyle.colorKindColor = 0xFF0000;
  used.labelStyle.scale = 1.5;
  used.balloonStyle.text = "$[name]";
  used.listStyle.listItemType = "radioFolder";
  used.lineStyle.width = 5;
  p2.point = {"", 6.9583, 50.9413, 0};
  Placemark_erstellen(p2, used);

  // Label colour changed within the same kind: a labelStyle with only the scale.
  KmlPlacemark p3 = DefaultPlacemark;
  p3.name = "Quiet place";
  p3.style = quiet;
  KmlStyle quieter = quiet;
  quieter.labelStyle.colorStyle.color = 0x00FF00;
  // -0.0001 keeps its plain decimal form and is read back exactly, as SampleDocumentReadsBack
  // checks.
  p3.point = {"", -0.0001, -33.95, 0};
  Placemark_erstellen(p3, quieter);

  // Only the icon's colour kind differs: the colour line of the used kind, "<color />" for 1.
  KmlPlacemark p4 = DefaultPlacemark;
  p4.name = "Uncoloured";
  p4.style = plain;
  KmlStyle uncoloured = plain;
  uncoloured.iconStyle.colorStyle.colorKind = 1;
  // 179.999999999999 has exactly 15 significant digits, so it is written unchanged. 1e-5 is
  // written in the exponent form "1E-5".
  p4.point = {"", 179.999999999999, 1e-5, 0};
  Placemark_erstellen(p4, uncoloured);

  KmlFolder inner = DefaultFolder;
  Folder_begin(inner);
  KmlLine line = DefaultLine;
  line.name = "Weg";
  line.style = plain;
  KmlStyle wide = plain;
  wide.lineStyle.width = 7;
  wide.lineStyle.colorStyle.color = 0x0000FF;
  line.startPoint = {"", 11.5, 48.1, 0};
  line.endPoint = {"", 6.95, 50.94, 0};
  Line_erstellen(line, wide);

  KmlGroundOverlay g = DefaultGroundOverlay;
  g.name = "Blatt 3537";
  g.visibility = false;
  g.color = 0xFFFFFF;
  g.opacity = 80;
  // The "&" in the address has to be escaped in the file; the read-back test compares the
  // unescaped text.
  g.href = "http://127.0.0.1/maps/a.jpg?x=1&y=2";
  g.north = 54.249125;
  g.south = 54.0;
  g.east = 10.49825;
  g.west = -0.00001;
  // The inner folder is closed before the ground overlay is written, so the overlay does not go
  // into that folder.
  Folder_end(inner);
  GroundOverlay_erstellen(g);

  KmlScreenOverlay so = DefaultScreenOverlay;
  so.name = "Legende";
  so.href = "legend.png";
  so.screenXY = {0.02, 0.95, "fraction", "fraction"};
  so.size = {300, 200, "pixels", "pixels"};
  ScreenOverlay_erstellen(so);

  Document_end();
  Folder_end(outer);
  kml_end();
  Datei_schliessen();
}

TEST_F(KmlWriter, SampleDocumentMatchesGoldenFileInEveryLocale) {
  // The data folder macro is joined to the literal at compile time.
  const std::string goldenFile = ZELVORA_TEST_DATA "/golden/sample.kml";
  if (std::getenv("ZELVORA_UPDATE_GOLDEN")) {  // regenerate after a deliberate change, then review the diff
    writeSampleDocument(path("sample.kml"));
    zel::writeFileAtomic(goldenFile, zel::readFile(path("sample.kml")));
  }
  const std::string golden = zel::readFile(goldenFile);
  // The same file is written again under each locale. Both outputs must equal the golden bytes, so
  // no number may take the locale's decimal comma.
  for (const char* loc : {"C", "de_DE.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, loc), nullptr) << loc;
    writeSampleDocument(path("sample.kml"));
    EXPECT_EQ(zel::readFile(path("sample.kml")), golden) << "locale " << loc;
  }
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"sample.kml"});  // no temporary file left
}

TEST_F(KmlWriter, SampleDocumentReadsBack) {
  writeSampleDocument(path("sample.kml"));
  pugi::xml_document doc;
  auto pms = readPlacemarks(path("sample.kml"), doc);
  // Only p1 to p4 have a Point; the line and the overlays are not counted.
  ASSERT_EQ(pms.size(), 4u);
  EXPECT_EQ(pms[0].name, "Berg & Tal <1>");
  // The Windows-1252 byte 0xFC comes back as UTF-8 "\xc3\xbc", and "]]>" survives inside the
  // CDATA.
  EXPECT_EQ(pms[0].description, "<b>M\xc3\xbcnchen</b> ]]> Ende");
  EXPECT_EQ(pms[0].longitude, 11.575);
  EXPECT_EQ(pms[0].latitude, 48.1375);
  EXPECT_EQ(pms[1].name, "K\xc3\xb6ln (2)");
  EXPECT_EQ(pms[2].longitude, -0.0001);
  EXPECT_EQ(pms[2].latitude, -33.95);
  EXPECT_STREQ(doc.select_node("//GroundOverlay/Icon/href").node().text().get(), "http://127.0.0.1/maps/a.jpg?x=1&y=2");
  EXPECT_STREQ(doc.child("kml").child("Folder").child("name").text().get(), "Orte & Karten");
  EXPECT_STREQ(doc.first_child().attribute("encoding").value(), "UTF-8");
}

// Each readName and readDescription is the text expected after conversion to UTF-8 and after
// dropping the controls XML cannot carry. For example, "ctrl\x01\x02 \x7f" loses the two controls
// but keeps 0x7f, and the vertical tab after "line2" is dropped.
TEST_F(KmlWriter, HostileTextsAndExtremeNumbersReadBack) {
  struct Case {
    std::string name, description, readName, readDescription;
    double lon, lat;
  } cases[] = {
      {"A & B", "", "A & B", "", 0, 0},
      {"\"quoted\" 'single' <tag>", "x]]>y]]>]]>", "\"quoted\" 'single' <tag>", "x]]>y]]>]]>", -179.999999999999,
       89.123456789012345},
      {"ctrl\x01\x02 \x7f", "line1\r\nline2\x0b", "ctrl \x7f", "line1\r\nline2", 1e-7, -2.5e-7},
      {"\xe9t\xe9 \x96 \x81", "</description>", "\xc3\xa9t\xc3\xa9 \xe2\x80\x93 \xc2\x81", "</description>",
       123456789.123456789, -0.0},
      {"]]><![CDATA[", "<![CDATA[", "]]><![CDATA[", "<![CDATA[", 1.0 / 3, 2.0 / 3},
  };
  Datei_erstellen(path("hostile.kml"));
  kml_begin();
  KmlDocument d = DefaultDocument;
  d.styles[0] = makeDefaultStyle();
  // The quote, "<", "&" and ">" in the id must be escaped inside attributes and style URLs.
  d.styles[0].id = "a\"b<&>";
  d.styles[0].highlight = true;
  d.styles[0].balloonStyle.text = "$[name]<p>$[description]</p>";
  Document_begin(d);
  for (const auto& c : cases) {
    KmlPlacemark p = DefaultPlacemark;
    p.name = c.name;
    p.description = c.description;
    p.point.longitude = c.lon;
    p.point.latitude = c.lat;
    // Each placemark is written with its declared style, so no overrides are written.
    Placemark_erstellen(p, d.styles[0]);
  }
  Document_end();
  kml_end();
  Datei_schliessen();

  pugi::xml_document doc;
  auto pms = readPlacemarks(path("hostile.kml"), doc);
  ASSERT_EQ(pms.size(), std::size(cases));
  for (std::size_t i = 0; i < pms.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pms[i].name, cases[i].readName);
    EXPECT_EQ(pms[i].description, cases[i].readDescription);
    // The tolerance is relative because numbers are written to 15 significant digits. For example,
    // 123456789.123456789 is written as 123456789.123457, an error of about 2e-15 relative. A zero
    // coordinate gets a tolerance of 0, and -0.0 is written as "0", which still compares equal.
    EXPECT_NEAR(pms[i].longitude, cases[i].lon, std::abs(cases[i].lon) * 1e-14);
    EXPECT_NEAR(pms[i].latitude, cases[i].lat, std::abs(cases[i].lat) * 1e-14);
  }
  // The style element's id gets the prefix "myStyle_normalState_".
  EXPECT_STREQ(doc.select_node("//Style").node().attribute("id").value(), "myStyle_normalState_a\"b<&>");
  EXPECT_STREQ(doc.select_node("//Placemark/styleUrl").node().text().get(), "#myStyleMap_a\"b<&>");
  EXPECT_STREQ(doc.select_node("//BalloonStyle/text").node().text().get(), "$[name]<p>$[description]</p>");
}

// Tab, line feed and carriage return in ids, names and descriptions: an XML reader turns
// them into blanks in an attribute and a carriage return into a line feed anywhere, unless
// they are written as character references.
TEST_F(KmlWriter, LineBreaksAndTabsReadBackUnchangedAndStyleReferencesResolve) {
  const std::string id = "a\tb\nc\rd";
  const std::string name = "Haworth\tYorks.\nEngland\r\nUK\r";
  const std::string description = "first\rsecond\r\nthird\tend";
  Datei_erstellen(path("breaks.kml"));
  kml_begin();
  KmlDocument d = DefaultDocument;
  d.styles[0] = makeDefaultStyle();
  d.styles[0].id = id;
  d.styles[0].highlight = true;
  // The second style has no highlight, so the second placemark refers to a plain style rather than
  // a style map.
  d.styles[1] = makeDefaultStyle();
  d.styles[1].id = id + "plain";
  Document_begin(d);
  for (int i = 0; i < 2; ++i) {
    KmlPlacemark p = DefaultPlacemark;
    p.id = id;
    p.name = name;
    p.description = description;
    p.point = {"", 1, 2, 0};
    Placemark_erstellen(p, d.styles[i]);
  }
  Document_end();
  kml_end();
  Datei_schliessen();

  pugi::xml_document doc;
  auto pms = readPlacemarks(path("breaks.kml"), doc);
  ASSERT_EQ(pms.size(), 2u);
  for (const auto& pm : pms) {
    EXPECT_EQ(pm.name, name);
    EXPECT_EQ(pm.description, description);
  }
  // The tab, line feed and carriage return in the attribute only come back unchanged when they are
  // written as character references.
  EXPECT_EQ(std::string(doc.select_node("//Placemark").node().attribute("id").value()), id);
  std::set<std::string> ids;
  for (pugi::xpath_node n : doc.select_nodes("//*[@id]")) ids.insert(n.node().attribute("id").value());
  EXPECT_TRUE(ids.count("myStyle_normalState_" + id));
  auto urls = doc.select_nodes("//styleUrl");
  EXPECT_EQ(urls.size(), 4u);  // two placemarks, the style map's two pairs
  for (pugi::xpath_node n : urls) {
    const std::string url = n.node().text().get();
    ASSERT_FALSE(url.empty());
    // Every styleUrl must be "#" followed by an id that exists in the file, including ids that
    // contain tabs and line breaks.
    EXPECT_TRUE(url[0] == '#' && ids.count(url.substr(1))) << url;
  }
}

// Nothing is open at the start, so every call that needs a file throws.
TEST_F(KmlWriter, CallsWithoutAnOpenFileFailAndLeaveNothingOpen) {
  EXPECT_THROW(kml_begin(), std::runtime_error);
  EXPECT_THROW(Placemark_erstellen(DefaultPlacemark, makeDefaultStyle()), std::runtime_error);
  EXPECT_THROW(Datei_schliessen(), std::runtime_error);

  Datei_erstellen(path("a.kml"));
  kml_begin();
  // The file is closed while kml is still open. kml_end then throws, because closing ended the
  // session, and a.kml is still created.
  Datei_schliessen();
  EXPECT_THROW(kml_end(), std::runtime_error);
  EXPECT_THROW(Datei_schliessen(), std::runtime_error);

  try {
    // The missing folder makes creation fail, and the message names the path.
    Datei_erstellen(path("missing/b.kml"));
    FAIL() << "no error for a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/b.kml"), std::string::npos) << e.what();
  }
  // A failed Datei_erstellen leaves no file open.
  EXPECT_THROW(kml_begin(), std::runtime_error);
  // A path ending in "/" names the folder itself, which cannot be created as a file.
  EXPECT_THROW(Datei_erstellen(dir.string() + "/"), std::runtime_error);
  // Neither failed call left a file behind, temporary or otherwise.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"a.kml"});
}

TEST_F(KmlWriter, EarlierFileStaysUntilTheNewOneIsClosed) {
  zel::writeFileAtomic(path("a.kml"), "old");
  Datei_erstellen(path("a.kml"));
  kml_begin();
  // The target keeps its old content while the new document is being written.
  EXPECT_EQ(zel::readFile(path("a.kml")), "old");

  // A second Datei_erstellen drops the unfinished document; its target keeps "old".
  Datei_erstellen(path("b.kml"));
  kml_begin();
  kml_end();
  Datei_schliessen();
  EXPECT_EQ(zel::readFile(path("a.kml")), "old");
  EXPECT_EQ(
      zel::readFile(path("b.kml")),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n</kml>\r\n");
  // The dropped document left no temporary file behind.
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"a.kml", "b.kml"}));
}

TEST_F(KmlWriter, WriteFailureDropsTheDocumentAndKeepsTheEarlierFile) {
  zel::writeFileAtomic(path("a.kml"), "old");
  // A file-size limit makes the writes fail as a full disk would.
  struct rlimit saved;
  // Writes beyond the soft limit of 4096 bytes raise SIGXFSZ, which by default ends the process.
  // Ignoring the signal makes the writes fail with an error instead.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  Datei_erstellen(path("a.kml"));
  kml_begin();
  KmlPlacemark p = DefaultPlacemark;
  p.name = std::string(1000, 'x');
  const KmlStyle style = makeDefaultStyle();
  bool failed = false;
  try {
    // 1000 names of 1000 characters far exceed 4096 bytes. Datei_schliessen is also inside the
    // try, because buffered output may only fail when the file is closed.
    for (int i = 0; i < 1000; ++i) Placemark_erstellen(p, style);
    Datei_schliessen();
  } catch (const std::runtime_error& e) {
    failed = true;
    EXPECT_NE(std::string(e.what()).find("a.kml"), std::string::npos) << e.what();
  }
  // The limit and the handler are restored before any assertion, so the checks below and later
  // tests can write normally.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(failed);
  // After the failure nothing is left open, so kml_end throws.
  EXPECT_THROW(kml_end(), std::runtime_error);  // nothing left open
  EXPECT_EQ(zel::readFile(path("a.kml")), "old");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"a.kml"});
}

}  // namespace
