// The collection builder on small map lists in a temporary current folder, with scripted
// answers and clock.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/writer/KmlFileWriter.h"
#include "kml/maps/MapListFiles.h"
#include "kml/maps/MapCollections.h"
#include "kml/maps/ToolSettings.h"
#include "platform/UiService.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the collection builder end to end in a temporary folder that is made the current folder, so
// the list, template and meta files named by relative paths are read and written there. Each Sheet
// is one row of a map list. Once per suite the fixture initialises the library; before each test
// it rebuilds the collection table from fixed settings, writes an info template, an empty GeoGREIF
// meta table and two small lists, and fixes the scripted UI's clock. Each test queues answers for
// the builder's yes/no questions, runs a build, and checks the KML with golden copies, pugixml,
// counts and the UI's recorded messages and opened files.
struct Sheet {
  const char* description;
  const char* image;
  double north, south, east, west;
  const char* place;
  const char* sheetNumber;
};

// Each sheet becomes one record of the maps table with rotation 0, and saveMapList writes the
// table to the given file.
void writeList(const std::string& file, std::initializer_list<Sheet> sheets) {
  KmlTables dm;
  zel::MemTable& t = dm.mapsTable;
  for (const Sheet& s : sheets) {
    const std::size_t r = t.appendRecord();
    t.set(r, t.field("Description"), std::string(s.description));
    t.set(r, t.field("FileName_img"), std::string(s.image));
    t.set(r, t.field("north"), s.north);
    t.set(r, t.field("south"), s.south);
    t.set(r, t.field("east"), s.east);
    t.set(r, t.field("west"), s.west);
    t.set(r, t.field("rotation"), 0.0);
    t.set(r, t.field("Place"), std::string(s.place));
    t.set(r, t.field("BlattNr"), std::string(s.sheetNumber));
  }
  saveMapList(dm, file);
}

using zeltest::expectGolden;

// The search goes on one character after each match, so overlapping matches count: "aaa" contains
// "aa" twice.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// EXPECT rather than ASSERT, so the test goes on to its other checks after a parse failure.
void expectWellFormed(const std::string& file) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_file(file.c_str());
  EXPECT_TRUE(r) << file << ": " << r.description() << " at " << r.offset;
}

class Collections : public ::testing::Test {
 protected:
  // Once per suite, because every test uses the one library object that currentQuenloLibrary
  // returns.
  static void SetUpTestSuite() { Quenlo_Initialize(); }
  static void TearDownTestSuite() { Quenlo_Finalize(); }
  void SetUp() override {
    fs::create_directories(dir / "lists");
    fs::create_directories(dir / "styles");
    // The previous current folder is kept so that TearDown can return to it before temp removes
    // dir.
    previous = fs::current_path();
    fs::current_path(dir);
    // German becomes Qt's default locale, and TearDown puts back C.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    KmlMapCollectionSettings st;
    st.mapListFolder = (dir / "lists").string() + "/";
    st.amzpServer = "https://amzp.test";
    st.associationWebServer = "https://web.assoc.test";
    // The collection table is assigned again before every test, so a change a test makes to a
    // collection does not carry over.
    library.mapCollections = buildMapCollections(st);
    QuenloToolSettings& settings = library.toolSettings;
    // The tool settings are reset to their defaults before the fields used here are set, because
    // the library object lives on across tests.
    settings = {};
    settings.mapIconBaseUrl = "https://web.assoc.test/maps";
    settings.mapServiceBase = "https://maps.service.test";
    settings.infoTemplateFile = (dir / "info.html").string();
    settings.collectionStylesFolder = (dir / "styles").string() + "/";
    // Both writer switches are set before every test because the builds change them: the tests
    // check that a build can clear the prefix and leave removeBlanks on.
    writer.removeBlanks = false;
    writer.styleFilePrefix = "styles.kml";

    // Written by relative path, the template lands in dir, the current folder, which is where
    // infoTemplateFile points.
    zel::writeFileAtomic("info.html",
                         "<b>Stand: @TimeStamp@</b>\r\n<p>AMZP @amzp_count@, Polen @Polen_500k_Count@, "
                         "zusammen @Summe_Count@ (@GeoGREIF_Umfang@)</p>\r\n");
    {
      KmlTables dm;
      dm.geoGREIFMeta.open();
      zel::saveTableToFile(dm.geoGREIFMeta, "GeoGREIF_META.txt", dm.csvGeoGREIFMeta);
    }
    // Three sheets for the AMZP list; one place name starts with a two-byte UTF-8 letter.
    writeList("AMZP.txt",
              {
                  {"2647 Bublitz", "2647_Bublitz.jpg", 53.5, 53.4, 13.5, 13.33, "Bublitz", "2647"},
                  {"2546 Alt Damm", "2546_Alt_Damm.jpg", 53.6, 53.5, 13.4, 13.2, "Alt Damm", "2546"},
                  {"2547 \xc3\x84rnsdorf", "2547_Arnsdorf.jpg", 53.6, 53.5, 13.5, 13.4, "\xc3\x84rnsdorf", "2547"},
              });
    // Collection 7's list file name comes from the table built above; its first description
    // contains an &, which must come out escaped for the document to stay well-formed.
    writeList(library.mapCollections[7].listFile,
              {
                  {"Posen & Umgebung", "5_Posen.jpg", 53, 51, 16.5, 13.5, "Posen", "5"},
                  {"Danzig", "1_Danzig.jpg", 55, 53, 16.5, 13.5, "Danzig", "1"},
              });
    // A fixed clock, so the time stamp in the golden document is the same on every run.
    ui->clock = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 30));
  }
  void TearDown() override {
    fs::current_path(previous);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The library object the exports run on, and its writer.
  QuenloLibrary& library = currentQuenloLibrary();
  KmlWriter& writer = library.writer;
  zeltest::TempDir temp{"kml_collections_"};
  const fs::path dir = temp.path();
  fs::path previous;
  zel::ScopedScriptedUi ui;
};

// Two collections, one grouped (rule 1) and one plain with image corrections (row 8); the
// styles stay in a styles file that is not written again.
TEST_F(Collections, SmallCollectionMatchesGoldenDocumentInBothLocales) {
  // The build must give the same golden file under C and under a decimal-comma locale.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    SCOPED_TRACE(locale);
    // One answer for each of the two questions the messages below record.
    ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::No};
    ui->messages.clear();
    // The last argument is a bit mask with bits 0 and 7 set, the collections whose lists the
    // fixture wrote.
    Create_Collection(path("out.kml"), 0, false, 1, false, (1 << 0) | (1 << 7));
    expectGolden(path("out.kml"), "collection.kml");
    expectWellFormed(path("out.kml"));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, "Leerzeichen entfernen?");
    EXPECT_EQ(ui->messages[1].text, "in GE anzeigen?");
    EXPECT_TRUE(ui->opened.isEmpty());
    EXPECT_FALSE(fs::exists(dir / "styles" / "styles.kml"));
    // After the build, the writer's switches are as SetUp left them.
    EXPECT_FALSE(writer.removeBlanks);
    EXPECT_EQ(writer.styleFilePrefix, "styles.kml");

    // The lists are written back, every sheet kept.
    KmlTables dm;
    // The list is read back after the build and still holds all three records.
    loadMapList(dm, "AMZP.txt");
    EXPECT_EQ(dm.mapsTable.recordCount(), 3u);
  }
}

TEST_F(Collections, StylesInTheDocumentWithoutCollections) {
  // The second answer is Yes, so the built file is opened, as the last check in this block shows.
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  Create_Collection(path("styles_only.kml"), 0, false, 0, false, 0);
  const std::string kml = zel::readFile(path("styles_only.kml"));
  expectWellFormed(path("styles_only.kml"));
  // Without any collection, the document still holds 453 styles, no folder and one information
  // placemark.
  EXPECT_EQ(count(kml, "<Style id=\"Style_"), 453u);
  EXPECT_EQ(count(kml, "<Folder>"), 0u);
  EXPECT_EQ(count(kml, "<name>INFORMATION</name>"), 1u);
  EXPECT_NE(kml.find("<styleUrl>#Style_Karten</styleUrl>"), std::string::npos) << "no prefix in mode 0";
  // This build left the prefix empty, although SetUp set it to styles.kml.
  EXPECT_EQ(writer.styleFilePrefix, "");
  EXPECT_EQ(ui->opened, QStringList{QString::fromStdString(path("styles_only.kml"))});

  // Order and contents of a few styles: the first, the last, and the number labels of the
  // archive numbered 28 in the colour of its entry.
  std::regex id("<Style id=\"Style_([^\"]*)\">");
  std::vector<std::string> ids;
  for (auto it = std::sregex_iterator(kml.begin(), kml.end(), id); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1]);
  ASSERT_EQ(ids.size(), 453u);
  EXPECT_EQ(ids[0], "Karten");
  EXPECT_EQ(ids[3], "Archiv1");
  EXPECT_EQ(ids[17], "Rahmen_nicht_online1_checkHideChildren");
  EXPECT_EQ(ids[452], "Rahmen_nicht_online30_checkHideChildren");
  const std::size_t n28 = kml.find("<Style id=\"Style_Nummern28\">");
  ASSERT_NE(n28, std::string::npos);
  // The block runs from the style's tag to its first closing Style tag, so the finds below look
  // only inside this one style.
  const std::string block = kml.substr(n28, kml.find("</Style>", n28) - n28);
  EXPECT_NE(block.find("<color>FF323232</color>"), std::string::npos) << block;
  EXPECT_NE(block.find("<scale>0.8</scale>"), std::string::npos) << block;
  EXPECT_NE(block.find("<href>https://web.assoc.test/maps/files/number.png</href>"), std::string::npos) << block;
  const std::size_t r7 = kml.find("<Style id=\"Style_Rahmen7_checkOffOnly\">");
  ASSERT_NE(r7, std::string::npos);
  const std::string frame = kml.substr(r7, kml.find("</Style>", r7) - r7);
  EXPECT_NE(frame.find("<href>https://maps.google.com/mapfiles/kml/paddle/wht-blank.png</href>"), std::string::npos)
      << "the default icon stays";
  EXPECT_NE(frame.find("<href>https://web.assoc.test/maps/files/frame_07.png</href>"), std::string::npos);
  EXPECT_NE(frame.find("<listItemType>checkOffOnly</listItemType>"), std::string::npos);
}

TEST_F(Collections, LocalBuildWithStylesFileAndWithoutBlanks) {
  // Yes to the first question and No to the second, so removeBlanks stays on after the build.
  ui->answers = {zel::MsgAnswer::Yes, zel::MsgAnswer::No};
  Create_Collection(path("local.kml"), 0, true, 1, true, 1 << 7);
  const std::string kml = zel::readFile(path("local.kml"));
  const std::string styles = zel::readFile(path("styles/styles.kml"));
  expectWellFormed(path("local.kml"));
  expectWellFormed(path("styles/styles.kml"));
  EXPECT_EQ(count(styles, "<Style id=\"Style_"), 453u);
  // All 453 styles go to the styles file, and none are written into the document.
  EXPECT_EQ(count(kml, "<Style id="), 0u);
  EXPECT_NE(kml.find("<name>Historische Karten (lokal)</name>"), std::string::npos);
  EXPECT_NE(kml.find("<href>/mapster/polen_500k/1_Danzig.jpg</href>"), std::string::npos);
  // Every styleUrl in the document starts with the styles file name.
  EXPECT_EQ(count(kml, "<styleUrl>"), count(kml, "<styleUrl>styles.kml#"));
  // Both files must be made of lines that end in CR LF and have no space at either end; a text
  // that does not end in CR LF fails the ASSERT.
  for (const std::string* text : {&kml, &styles}) {
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      const std::string line = text->substr(start, end - start);
      EXPECT_TRUE(line.empty() || (line.front() != ' ' && line.back() != ' ')) << "'" << line << "'";
      start = end + 2;
    }
  }
  EXPECT_TRUE(writer.removeBlanks);
  // Turned off again because the shared writer outlives this test.
  writer.removeBlanks = false;
}

// GeoGREIF without a list: an empty collection folder still has the fixed frame folders, and
// the list file is created without records.
TEST_F(Collections, MissingListStillWritesFixedFramesOfRule3) {
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::No};
  // Bit 2 alone: GeoGREIF, whose list file does not exist before the build.
  Create_Collection(path("geogreif.kml"), 0, false, 1, false, 1 << 2);
  const std::string kml = zel::readFile(path("geogreif.kml"));
  expectWellFormed(path("geogreif.kml"));
  EXPECT_NE(kml.find("<name>GeoGREIF [0]</name>"), std::string::npos);
  // 60 ground overlays although the list is empty: the fixed frames of its rule.
  EXPECT_EQ(count(kml, "<GroundOverlay>"), 38u + 22u);
  EXPECT_EQ(count(kml, "<name>alphabetisch</name>"), 2u * 2u) << "group folders of frames and maps, begin and end";
  EXPECT_NE(kml.find("<name>6614 Neustadt-Weinstrasse 1913/1938</name>"), std::string::npos);
  // Sheet 0593: column 93, row 05.
  const std::size_t s = kml.find("<name>0593</name>");
  ASSERT_NE(s, std::string::npos);
  // 21.1666666666667 is written with 15 significant digits.
  EXPECT_NE(kml.find("<west>21.1666666666667</west>", s), std::string::npos);
  EXPECT_NE(kml.find("<north>55.5</north>", s), std::string::npos);
  KmlTables dm;
  // Relative to dir, the current folder: the build created the missing list file there.
  ASSERT_TRUE(fs::exists("GeoGREIF.txt"));
  loadMapList(dm, "GeoGREIF.txt");
  EXPECT_EQ(dm.mapsTable.recordCount(), 0u);
}

TEST_F(Collections, FailuresLeaveTheEarlierFileAndAskNoMore) {
  // An earlier file that every failure below must leave unchanged.
  zel::writeFileAtomic(path("out.kml"), "earlier");
  // Without the template the build fails after its first question, so the second answer is never
  // used.
  fs::remove("info.html");
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  EXPECT_THROW(Create_Collection(path("out.kml"), 0, false, 0, false, 1), std::runtime_error);
  EXPECT_EQ(zel::readFile(path("out.kml")), "earlier");
  EXPECT_EQ(ui->messages.size(), 1u) << "no question to open the file";
  EXPECT_TRUE(ui->opened.isEmpty());

  // A sheet number that its rule cannot read stops the build with a message.
  zel::writeFileAtomic("info.html", "x");
  // A sheet number with a letter in it, which the collection's rule cannot read.
  writeList("AMZP.txt", {{"Bad", "bad.jpg", 1, 0, 1, 0, "Bad", "2x46"}});
  ui->answers = {zel::MsgAnswer::No};
  EXPECT_THROW(Create_Collection(path("out.kml"), 0, false, 0, false, 1), SheetNumberError);
  EXPECT_EQ(zel::readFile(path("out.kml")), "earlier");

  EXPECT_THROW(Create_Maps(library.mapCollections[0], false), std::runtime_error) << "no build under way";
}

// Items without a letter or key stand directly in their group folder, and the document stays
// well-formed; frames grouped while maps are not still give every map once.
TEST_F(Collections, ItemsWithoutGroupAndUngroupedMaps) {
  writeList("AMZP.txt", {
                            {"2546 Alt Damm", "a.jpg", 53.6, 53.5, 13.4, 13.2, "Alt Damm", "2546"},
                            {"", "b.jpg", 53.6, 53.5, 13.5, 13.4, "", "2547"},
                        });
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::No};
  Create_Collection(path("blank.kml"), 0, false, 1, false, 1);
  expectWellFormed(path("blank.kml"));
  const std::string kml = zel::readFile(path("blank.kml"));
  const std::size_t group = kml.find("<name>alphabetisch</name>");
  ASSERT_NE(group, std::string::npos);
  // The blank item is named only by its sheet number in brackets, after a space.
  const std::size_t blank = kml.find("<name> (2547)</name>", group);
  ASSERT_NE(blank, std::string::npos);
  EXPECT_LT(blank, kml.find("<name>A</name>", group)) << "before the first letter folder";
  const std::size_t numbers = kml.find("<name>nach Blatt-Nr.</name>");
  ASSERT_NE(numbers, std::string::npos);
  // In the by-number grouping, a ground overlay comes before the 25* folder.
  EXPECT_LT(kml.find("<GroundOverlay>", numbers), kml.find("<name>25*</name>", numbers));

  // A collection with grouped frames and ungrouped maps, written inside an open document.
  KmlMapParameters c = library.mapCollections[0];
  c.groupMaps = false;
  ExportTables dm(library);
  loadMapList(*dm, "AMZP.txt");
  // Create_Maps needs a build under way, so the file is opened and the root begun before it, and
  // ended and closed after it.
  Datei_erstellen(path("maps.kml"));
  ClassKmlKml root;
  root.writeBegin(writer);
  Create_Maps(c, false);
  root.writeEnd(writer);
  Datei_schliessen();
  const std::string maps = zel::readFile(path("maps.kml"));
  // Both sheets appear once each as a ground overlay, and only one Folder is opened.
  EXPECT_EQ(count(maps, "<GroundOverlay>"), 2u);
  EXPECT_EQ(count(maps, "<Folder>"), 1u);
  expectWellFormed(path("maps.kml"));
}

// A sheet's box by the collection's archive type: without a rule (0) and for GeoGREIF Bayern the
// map list's box, for a rule the rule's box, for another number the sheet's size at (0, 0).
TEST(SheetBoxes, ByArchiveTypeAlsoOutsideTheRules) {
  // A single row with a box of its own and sheet number 2649, shared by every case.
  KmlTables dm;
  zel::MemTable& t = dm.mapsTable;
  const std::size_t row = t.appendRecord();
  t.set(row, t.field("north"), 54.0);
  t.set(row, t.field("south"), 53.5);
  t.set(row, t.field("east"), 16.0);
  t.set(row, t.field("west"), 15.5);
  t.set(row, t.field("BlattNr"), std::string("2649"));
  struct Case {
    std::int32_t archiveType;
    double west, east, north, south;
  } cases[] = {
      {0, 15.5, 16, 54, 53.5}, {4, 15.5, 16, 54, 53.5}, {3, 13 + 5.0 / 6, 14, 53.4, 53.3},
      {11, 0, 2, 0, -1},       {-1, 0, 2, 0, -1},
  };
  // A sheet 2 wide and 1 high gives the box used for the other archive types: west 0 to east 2,
  // north 0 to south -1.
  KmlMapParameters collection;
  collection.sheetWidth = 2;
  collection.sheetHeight = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("archiveType " + std::to_string(c.archiveType));
    collection.archiveType = c.archiveType;
    // Each case sets only the archive type and computes the box of the same row again.
    const SheetBox b = sheetBox(dm, collection, row);
    EXPECT_NEAR(b.west, c.west, 1e-12);
    EXPECT_NEAR(b.east, c.east, 1e-12);
    EXPECT_NEAR(b.north, c.north, 1e-12);
    EXPECT_NEAR(b.south, c.south, 1e-12);
  }
}

}  // namespace
