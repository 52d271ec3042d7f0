// The map-index converters on small fixtures, under a decimal-comma locale where the sources
// use the system's notation; the index files are read back with the program's reader.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "kml/maps/MapListFiles.h"
#include "kml/maps/MapIndexConverters.h"
#include "app/core/maps/MapArchives.h"
#include "kml/maps/ToolSettings.h"
#include "platform/UiService.h"
#include "tests/common/TestSupport.h"
#include "tests/kml/converters/ConverterFixture.h"

namespace fs = std::filesystem;

namespace {

using zeltest::gufPackage;
using zeltest::gufTitle;

// The fixture folder comes from the build's test-data path; it ends in a slash so that names can
// be appended.
const std::string Data = ZELVORA_TEST_DATA "/data/";

using zeltest::expectGolden;

// A georeference file: image, title, the pairs of lines 3 to 18.
std::string i2g(const std::string& image, const std::string& title, const std::string& line15 = "Pkt. 1:53,5;17,25",
                int lines = 20) {
  // Twenty lines: image, title, then four groups of four point lines, and two dashes. line15
  // replaces the first point of the last group, at index 14.
  std::vector<std::string> l = {image,
                                title,
                                "Pkt. 1:100;200",
                                "-",
                                "-",
                                "Pkt. 2:4100;3200",
                                "Pkt. 1:52,5;19,25",
                                "-",
                                "-",
                                "Pkt. 2:52,25;19,75",
                                "Pkt. 1:0;0",
                                "-",
                                "-",
                                "Pkt. 2:4000;3000",
                                line15,
                                "-",
                                "-",
                                "Pkt. 2:53,25;17,75",
                                "-",
                                "-"};
  std::string out;
  // Lines end in CRLF. With lines = 17 the file keeps the image, the title and only 15 point
  // lines, which is too short for the 18 lines a file needs.
  for (int i = 0; i < lines; ++i) out += l[static_cast<std::size_t>(i)] + "\r\n";
  return out;
}

// The index file as the program's map-archive lookup loads it.
void loadWithProgramReader(zel::MemTable& index, const std::string& file) {
  // The fields come from the archive lookup's definition; with readDefinitions off, the file's
  // rows are read against those fields.
  defineMapsArchivesIndexFields(index);
  index.open();
  zel::CsvFormat fmt;
  fmt.readDefinitions = false;
  loadMapIndexFile(index, fmt, file);
}

class Converters : public zeltest::ConverterFixture {
 protected:
  Converters() : ConverterFixture("kml_converters_") {}
};

TEST_F(Converters, GufPackagesGiveMapListAndIndexFile) {
  KmlMapParameters p = collections[2];  // rule 3: the description follows 10 characters
  // Sixty characters is longer than the 50-character description field, so the index cuts the name
  // while the list keeps it whole.
  const std::string longName(60, 'x');
  put("in/GeoGREIF__2649_Nechlin.GUF", gufPackage(gufTitle("2649Nechlin.jpg", "13,25", "54,5")));
  // '-1,5E-3' has an exponent and a comma, which the comma locale reads as -0.0015. The empty
  // north value gives 0.
  put("in/GeoGREIF__1568_Stolp_" + longName + ".guf", gufPackage(gufTitle("1568Stolp.jpg", "-1,5E-3", "")));
  // Only the two GeoGREIF packages may become records: this file, the text file and the directory
  // ending in .GUF are passed over.
  put("in/100000101_skipped.GUF", gufPackage(gufTitle("skip.jpg", "1", "1")));
  put("in/other.txt", "##001=x");
  fs::create_directories(dir / "in" / "folder.GUF");

  KmlTables dm;
  zel::MemTable index;
  // The list and the index are compared byte for byte with golden files before the index is read
  // back.
  convertGufFolder(dm, p, path("in"), path("GeoGREIF.txt"), path("7.001"), index, zel::CsvFormat{});
  expectGolden(path("GeoGREIF.txt"), "guf_list.txt");
  expectGolden(path("7.001"), "guf_index.001");

  zel::MemTable read;
  loadWithProgramReader(read, path("7.001"));
  ASSERT_EQ(read.recordCount(), 2u);
  // Scan order by name: "GeoGREIF__1568..." before "GeoGREIF__2649...".
  EXPECT_EQ(read.asInt(0, read.field("ArchivID")), 700001);
  EXPECT_EQ(read.asInt(1, read.field("ArchivID")), 700002);
  EXPECT_EQ(archiveOfSheet(read.asInt(1, read.field("ArchivID"))), 7);
  EXPECT_EQ(read.asString(0, read.field("Description")).size(), 50u) << "cut to the field";
  EXPECT_EQ(read.asString(1, read.field("FileName_JPG")), "2649Nechlin.jpg");
  EXPECT_EQ(read.asFloat(0, read.field("PTLLoni")), -0.0015);
  EXPECT_EQ(read.asFloat(1, read.field("PTLLato")), 54.5);
  EXPECT_EQ(read.asFloat(0, read.field("PTLLato")), 0) << "an empty north edge gives 0";
  EXPECT_EQ(read.asInt(1, read.field("PBRYi")), 3020);
  // The image size fields stay null instead of being written as 0.
  EXPECT_TRUE(read.isNullAt(0, read.field("ImgWidth")));
  EXPECT_TRUE(read.isNullAt(1, read.field("ImgHeight")));
  // The whole description stays in the list.
  EXPECT_NE(zel::readFile(path("GeoGREIF.txt")).find("1568 Stolp " + longName), std::string::npos);

  // Another rule leaves description, place and sheet number empty.
  p.archiveType = 5;
  // The second run reuses the same tables; its map-list record 0 must have an empty description
  // and sheet number under archive type 5.
  convertGufFolder(dm, p, path("in"), path("other.txt"), path("7.001"), index, zel::CsvFormat{});
  EXPECT_EQ(dm.mapsTable.asString(0, dm.mapsTable.field("Description")), "");
  EXPECT_EQ(dm.mapsTable.asString(0, dm.mapsTable.field("BlattNr")), "");
}

TEST_F(Converters, GufFailuresKeepEarlierOutputs) {
  // Earlier contents let every case check that neither output was replaced.
  put("7.001", "earlier index");
  put("list.txt", "earlier list");
  KmlTables dm;
  zel::MemTable index;
  const KmlMapParameters p = collections[2];
  struct Case {
    const char* what;
    std::string package;
    std::string indexFile;
  };
  // The failures cover a decimal point where the locale wants a comma, an empty required field,
  // bytes without any markers, and index names that are not a number, equal 0, or lie above the
  // allowed range.
  const Case cases[] = {
      {"a point where the system uses a comma", gufPackage(gufTitle("a.jpg", "13.25", "54,5")), "7.001"},
      {"a missing required number", gufPackage("##001=1##002=x##003="), "7.001"},
      {"no title at all", std::string("PK\x03\x04 binary", 11), "7.001"},
      {"an index file not named by a number", gufPackage(gufTitle("a.jpg", "1", "1")), "x7.001"},
      {"the archive list's name", gufPackage(gufTitle("a.jpg", "1", "1")), "0.001"},
      {"a number too large for the record numbers", gufPackage(gufTitle("a.jpg", "1", "1")), "99999.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("in/GeoGREIF__1_Bad.GUF", c.package);
    try {
      convertGufFolder(dm, p, path("in"), path("list.txt"), path(c.indexFile), index, zel::CsvFormat{});
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()), "");
    }
    // Every failure leaves both earlier files unchanged and never creates an index named 0.001.
    EXPECT_EQ(zel::readFile(path("7.001")), "earlier index");
    EXPECT_EQ(zel::readFile(path("list.txt")), "earlier list");
    EXPECT_FALSE(fs::exists(dir / "0.001"));
  }
  // An empty folder still writes both files, without records.
  fs::remove(path("in/GeoGREIF__1_Bad.GUF"));
  // With the bad package removed the folder is empty, yet both files are written, and the index
  // has no records.
  convertGufFolder(dm, p, path("in"), path("list.txt"), path("7.001"), index, zel::CsvFormat{});
  zel::MemTable read;
  loadWithProgramReader(read, path("7.001"));
  EXPECT_EQ(read.recordCount(), 0u);
}

TEST_F(Converters, KmlGroundOverlaysGiveMapList) {
  KmlTables dm;
  std::vector<std::string> shown;
  // The callback receives each file name as it is converted, in scan order, including a file that
  // has no href.
  convertKmlFolder(dm, Data + "kml", path("AMZP.txt"), [&](const std::string& n) { shown.push_back(n); });
  expectGolden(path("AMZP.txt"), "kml_list.txt");
  EXPECT_EQ(shown, (std::vector<std::string>{"a.kml", "b.KML", "c_no_href.kml"}));
  const zel::MemTable& t = dm.mapsTable;
  ASSERT_EQ(t.recordCount(), 3u);
  // Sorted by description: the empty one (no href) first.
  EXPECT_EQ(t.asString(0, t.field("FileName_img")), "");
  EXPECT_EQ(t.asString(1, t.field("Description")), "1133 B\xc3\xbctow (Kreis)");
  EXPECT_EQ(t.asString(1, t.field("Place")), "B\xc3\xbctow (Kreis)");
  EXPECT_EQ(t.asString(1, t.field("BlattNr")), "1133");
  EXPECT_EQ(t.asFloat(2, t.field("rotation")), -0.25) << "points whatever the locale";

  struct Case {
    const char* what;
    const char* content;
  };
  // The entity case nests entities inside one another; like the other inputs, it must end in
  // ConvertError.
  const Case bad[] = {
      {"a missing edge",
       "<kml><href>a.jpg</href><north>1</north><south>0</south><east>1</east><rotation>0</rotation></kml>"},
      {"a comma", "<kml><north>1,5</north><south>0</south><east>1</east><west>0</west><rotation>0</rotation></kml>"},
      {"not XML", "<kml><north>1</north"},
      {"an entity bomb",
       "<!DOCTYPE k [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><kml><north>&b;</north></kml>"},
  };
  put("AMZP.txt", "earlier");
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    put("in/bad.kml", c.content);
    // The three-argument form takes no progress callback; after each failure the earlier list must
    // be unchanged.
    EXPECT_THROW(convertKmlFolder(dm, path("in"), path("AMZP.txt")), ConvertError);
    EXPECT_EQ(zel::readFile(path("AMZP.txt")), "earlier");
  }
}

TEST_F(Converters, I2GFilesGiveMapListAndIndexFileWithMetaNames) {
  // The second meta table names its file by a full address under this base URL, and the Me300k run
  // below finds its year through it.
  settings.mapSiteBaseUrl = "https://maps.site.test";
  fs::create_directories(dir / "meta");
  {
    KmlTables dm;
    zel::MemTable& m = dm.meta;
    m.open();
    // Appends one meta record. The sheet text ' 12' has a leading space, and the map list expects
    // it trimmed to '12'.
    auto add = [&](const std::string& file, const char* sheetText, const char* placeText, const char* year) {
      const std::size_t r = m.appendRecord();
      m.set(r, m.field("Dateiname"), file);
      m.set(r, m.field("BlattNr"), std::string(sheetText));
      m.set(r, m.field("Ort"), std::string(placeText));
      m.set(r, m.field("Jahr"), std::string(year));
    };
    // Kalisch's meta record replaces the sheet and place from its title, so its description
    // becomes '12 Warschau' and sorts first in the map list.
    add("P41-S22_Kalisch.jpg", " 12", "Warschau", "");
    zel::saveTableToFile(m, path("meta/Polen100k_META.txt"), dm.csvMeta);
    m.emptyTable();
    add("https://maps.site.test/m/German_maps/1919-1945/300K/Posen.jpg", "O52", "Posen", "1925");
    zel::saveTableToFile(m, path("meta/Mitteleuropa300k_META.txt"), dm.csvMeta);
  }
  put("in/P40-S21_Lodz.I2G", i2g("P40-S21_Lodz.jpg", "P40-S21 Lodz"));
  put("in/P41-S22_Kalisch.i2g", i2g("P41-S22_Kalisch.jpg", "P41-S22 Kalisch", "Pkt. 1:-0,5;17,25"));
  put("in/note.txt", "x");

  KmlTables dm;
  zel::MemTable index;
  convertI2GFolder(dm, I2GChoice::Polen100k, path("in"), path("Polen100k.txt"), path("9.001"), index, zel::CsvFormat{},
                   path("meta/"), settings.mapSiteBaseUrl);
  expectGolden(path("Polen100k.txt"), "i2g_list.txt");
  expectGolden(path("9.001"), "i2g_index.001");
  const zel::MemTable& t = dm.mapsTable;
  ASSERT_EQ(t.recordCount(), 2u);
  EXPECT_EQ(t.asString(0, t.field("Description")), "12 Warschau");
  EXPECT_EQ(t.asString(0, t.field("Place")), "Warschau");
  EXPECT_EQ(t.asString(0, t.field("BlattNr")), "12");
  // -0.49825 is i2GBoxCorrection(-0.5): the map list holds corrected edges, while the index below
  // keeps the raw -0.5.
  EXPECT_EQ(t.asFloat(0, t.field("north")), -0.49825);
  EXPECT_EQ(t.asString(1, t.field("Place")), "Lodz");
  EXPECT_EQ(t.asString(1, t.field("BlattNr")), "P40-S21");
  EXPECT_EQ(t.asFloat(1, t.field("north")), 53.49825);
  EXPECT_EQ(t.asFloat(1, t.field("west")), 17.249125);

  zel::MemTable read;
  loadWithProgramReader(read, path("9.001"));
  ASSERT_EQ(read.recordCount(), 2u);
  // The index is in file-scan order, unlike the map list, so Lodz comes first here with ID 900001.
  EXPECT_EQ(read.asInt(0, read.field("ArchivID")), 900001);
  EXPECT_EQ(read.asString(0, read.field("Description")), "P40-S21 Lodz");
  EXPECT_EQ(read.asFloat(0, read.field("PTLLato")), 53.5) << "the index keeps the values as read";
  EXPECT_EQ(read.asFloat(0, read.field("PTLLono")), 17.25);
  EXPECT_EQ(read.asInt(0, read.field("PBRXi")), 4100);
  EXPECT_EQ(read.asFloat(1, read.field("PTLLato")), -0.5);

  // The 1919-1945 address of the central European collection.
  fs::remove_all(dir / "in");
  fs::create_directories(dir / "in");
  put("in/a.I2G", i2g("O52_Posen.jpg", "O52 Posen"));
  convertI2GFolder(dm, I2GChoice::Me300k, path("in"), path("ME300k.txt"), path("10.001"), index, zel::CsvFormat{},
                   path("meta/"), settings.mapSiteBaseUrl);
  // The year 1925 from the matched meta record is appended to both the description and the place.
  EXPECT_EQ(t.asString(0, t.field("Description")), "O52 Posen 1925");
  EXPECT_EQ(t.asString(0, t.field("Place")), "Posen 1925");
}

TEST_F(Converters, I2GFailuresKeepEarlierOutputs) {
  put("9.001", "earlier");
  KmlTables dm;
  zel::MemTable index;
  const std::pair<const char*, std::string> cases[] = {
      {"fewer than 18 lines", i2g("a.jpg", "a", "Pkt. 1:53,5;17,25", 17)},
      {"a point where the system uses a comma", i2g("a.jpg", "a", "Pkt. 1:53.5;17,25")},
      {"no separator", i2g("a.jpg", "a", "Pkt. 1:53,5")},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    put("in/a.I2G", content);
    EXPECT_THROW(convertI2GFolder(dm, I2GChoice::Polen100k, path("in"), path("list.txt"), path("9.001"), index,
                                  zel::CsvFormat{}, path("meta/"), settings.mapSiteBaseUrl),
                 ConvertError);
    EXPECT_EQ(zel::readFile(path("9.001")), "earlier");
    // No list file is written when the conversion fails.
    EXPECT_FALSE(fs::exists(dir / "list.txt"));
  }
  // A source folder that does not exist also ends in ConvertError, here with an empty meta path.
  EXPECT_THROW(convertI2GFolder(dm, I2GChoice::Polen100k, path("none"), path("list.txt"), path("9.001"), index,
                                zel::CsvFormat{}, "", settings.mapSiteBaseUrl),
               ConvertError);
}

TEST(ConverterNumbers, BoxCorrectionAndIndexNames) {
  // The correction moves 53.5 and -0.5 each by 0.00175 toward zero, moves 17.25 by 0.000875 (as
  // seen above), and leaves 17 as it is.
  EXPECT_EQ(i2GBoxCorrection(53.5), 53.49825);
  EXPECT_EQ(i2GBoxCorrection(-0.5), -0.49825);
  EXPECT_EQ(i2GBoxCorrection(17), 17);
  // The number is read from the file name alone, whatever folder comes before it.
  EXPECT_EQ(indexNoOfFile("/a/b/28.001"), 28);
  // These are rejected: no extension, an extra suffix, a sign, no digits, exponent form, 0, and
  // 21474, one past the range named in the error text.
  for (const char* bad : {"28", "28.001.bak", "-3.001", ".001", "1e2.001", "0.001", "21474.001"})
    EXPECT_THROW(indexNoOfFile(bad), ConvertError) << bad;
}

TEST(ConverterNumbers, MapDefinitionTakesTextBetweenMarkers) {
  // A field's value runs from its own first '##NNN=' marker up to the marker of the next number,
  // wherever that stands. It is empty when that marker comes first or is absent.
  const MapDefinition d = parseMapDefinition("head##001=1##003=c##002=b##004=##005=e##005=x##006=##999=ENDE");
  EXPECT_EQ(d[1], "1##003=c") << "up to the next field's marker, wherever it stands";
  EXPECT_EQ(d[2], "") << "the next field's marker stands before it";
  EXPECT_EQ(d[3], "c##002=b");
  EXPECT_EQ(d[4], "");
  EXPECT_EQ(d[5], "e##005=x") << "the first marker counts";
  EXPECT_EQ(d[6], "") << "no marker after it";
  EXPECT_EQ(d[7], "") << "no marker of its own, not the start of the title";
  // An empty definition gives empty fields.
  EXPECT_EQ(parseMapDefinition("")[1], "");
}

// Conversion errors in the program's language from the library's catalogue; the texts put
// into a message keep their bytes and are not read as placeholders.
TEST(ConverterMessages, EnglishAndGermanWithTheTextsUnchanged) {
  struct Case {
    QLocale locale;
    const char* whole;
    const char* indexName;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "'\xff%2' is not a valid whole number.",
       "\"x.001\" is no valid name of an index file (archive number 1 to 21473 and \".001\")."},
      {QLocale(QLocale::German, QLocale::Germany), "'\xff%2' ist keine g\xc3\xbcltige ganze Zahl.",
       "\"x.001\" ist kein g\xc3\xbcltiger Name einer Indexdatei (Archivnummer 1 bis 21473 und \".001\")."},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    try {
      // The same bad input runs under each locale; only the message's wording may change with the
      // language.
      strToInt32("\xff%2");
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), c.whole);
    }
    try {
      // The folder is dropped from the message, which quotes only 'x.001'.
      indexNoOfFile("/in/x.001");
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), c.indexName);
    }
  }
  // The English default is restored for the tests that follow.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

}  // namespace
