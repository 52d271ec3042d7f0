// Conversion of a GEDCOM file into the four destination formats, checked byte for byte
// against hand-written expected files, plus the destination-name rule and the result codes.
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/gedcom/GedcomText.h"
#include "app/core/data/Records.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "tests/common/CoordinateCases.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(ZELVORA_TEST_DATA) + "/data/";

// Lives until the process ends: destroying it from the exit handlers crashes in Qt's
// thread-storage cleanup.
QApplication& app() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return *app;
}

std::string linesOf(const StatusLogView& memo) {
  std::string s = zel::fromQString(memo.toPlainText());
  return s.empty() ? s : s + "\n";
}

std::map<std::string, std::string> folderContents(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().string()] = zel::readFile(e.path().string());
  return m;
}

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(tmp.isValid());
    dir = zel::fromQString(tmp.path()) + "/";
    dataFolder = dir + "data/";
    zel::forceDirectories(dataFolder);
    fs::copy_file(Data + "T_GEDCOM_Places.txt", dataFolder + "T_GEDCOM_Places.txt");
    fs::copy_file(Data + "family.ged", dir + "family.ged");
    fs::copy_file(Data + "tng_places.bak", dir + "tng_places.bak");
    prepareTPlaces(tng);
  }

  ConvertParameters params(ConvertFormat format, PlaceSource source) {
    ConvertParameters p;
    p.sourceFile = dir + "family.ged";
    p.format = format;
    p.placeSource = source;
    p.tngPlacesFile = dir + "tng_places.bak";
    p.statusMemo = &status;
    return p;
  }
  ConvertSources sources() {
    ConvertSources s;
    s.ownTable = &dm.gedcomPlaces;  // the conversion reads the data module's place table
    s.ownTableFile = dataFolder + "T_GEDCOM_Places.txt";
    s.ownTableFormat = dm.csvTGedcomPlaces;
    s.tngTable = &tng;
    return s;
  }

  bool appReady = (app(), true);  // before any widget
  QTemporaryDir tmp;
  std::string dir;
  std::string dataFolder;
  PlaceTables dm;
  zel::MemTable tng{"T_Places"};
  StatusLogView memo;
  MemoStatusSink status{&memo};
  zel::ScopedScriptedUi ui;
};

TEST_F(Conversion, GoldenFilesInAllFormats) {
  struct Case {
    ConvertFormat format;
    PlaceSource source;
    const char* expected;
  };
  const Case cases[] = {
      {ConvertFormat::El, PlaceSource::OwnTable, "expected_own_EL"},
      {ConvertFormat::Gedcom551, PlaceSource::OwnTable, "expected_own_551"},
      {ConvertFormat::PlacDefn, PlaceSource::OwnTable, "expected_own_PLAC_DEFN"},
      {ConvertFormat::Tng, PlaceSource::OwnTable, "expected_own_TNG"},
      {ConvertFormat::Tng, PlaceSource::TngPlaces, "expected_tng_TNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("left from the last run"));
    ASSERT_EQ(convertGedcom(params(c.format, c.source), sources()), ConvertResult::Done);
    const std::string destination = dir + "family_" + convertFormatName(c.format) + ".ged";
    EXPECT_EQ(zel::readFile(destination), zel::readFile(Data + c.expected + ".ged"));
    EXPECT_EQ(linesOf(memo), zel::readFile(Data + c.expected + ".log"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
    EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n(" + zel::toQString(destination) + ")");
    fs::remove(destination);
  }
  EXPECT_EQ(zel::readFile(dir + "family.ged"), zel::readFile(Data + "family.ged"));
}

TEST_F(Conversion, TngPlacesFileReadByPosition) {
  loadTPlaces(tng, dir + "tng_places.bak", nullptr);
  ASSERT_EQ(tng.recordCount(), 5u);
  const int placeText = tng.field("Ort"), lat = tng.field("LAT"), zoom = tng.field("Zoom"), notes = tng.field("Notiz");
  EXPECT_EQ(tng.asString(0, placeText), "Berlin");
  EXPECT_EQ(tng.asString(0, lat), "52.52");
  EXPECT_EQ(tng.asString(2, notes), "say \"hi\"");  // columns after the eighth ignored
  EXPECT_TRUE(tng.isNullAt(2, zoom));
  EXPECT_EQ(tng.asString(4, placeText), "Köln");  // last line without line end
  EXPECT_TRUE(tng.isNullAt(4, notes));            // missing columns stay empty

  // A long value is kept whole; a whole-number column without a number is a clear error
  // that leaves the table as it was.
  const std::string longNote(300, 'x');
  readTngPlaces(tng, "\"9\",\"t\",\"P\",\"1\",\"2\",\"3\",\"4\",\"" + longNote + "\"\r\n");
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, notes), longNote);
  EXPECT_THROW(readTngPlaces(tng, "\"1\",\"t\",\"P\"\r\n\"x\",\"t\",\"Q\"\r\n"), std::runtime_error);
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, tng.field("ID")), "9");
}

TEST_F(Conversion, DestinationNameRule) {
  struct Case {
    std::string source, destination;
    std::string suffix;
    std::string expected;
  };
  const std::string existing = dir + "chosen.ged";
  zel::writeFileAtomic(existing, "old");
  const Case cases[] = {
      {dir + "family.ged", existing, "_EL", existing},
      {dir + "family.ged", dir + "missing.ged", "_EL", dir + "family_EL.ged"},
      {dir + "family.ged", "", "_551", dir + "family_551.ged"},
      {dir + "Family.GED", "", "_EL", dir + "Family_EL.ged"},
      {dir + "Data.ged/tree.ged", "", "_551", dir + "Data.ged/tree_551.ged"},
      {dir + "Data.ged/tree", "", "_551", dir + "Data.ged/tree_551.ged"},
      {dir + "family.txt", "", "_TNG", dir + "family.txt_TNG.ged"},
      {dir + "my.gedcom", "", "_EL", dir + "my.gedcom_EL.ged"},
      {"family.ged", "", "_EL", "family_EL.ged"},
  };
  for (const Case& c : cases) EXPECT_EQ(destinationFileName(c.source, c.destination, c.suffix), c.expected) << c.source;
}

TEST_F(Conversion, WritesToTheChosenOrDerivedDestinationAndNeverTheSource) {
  // Sources under awkward names, converted without place lookup.
  zel::forceDirectories(dir + "Data.ged");
  fs::copy_file(Data + "family.ged", dir + "Data.ged/Family.GED");
  fs::copy_file(Data + "family.ged", dir + "family.txt");
  const std::string chosen = dir + "chosen.ged";
  zel::writeFileAtomic(chosen, "earlier destination");
  struct Case {
    std::string source, destination, written;
  };
  const Case cases[] = {
      {dir + "family.ged", chosen, chosen},
      {dir + "family.ged", dir + "new.ged", dir + "new.ged"},  // a new name in an existing folder
      {dir + "family.ged", dir + "no folder/new.ged", dir + "family_EL.ged"},
      {dir + "Data.ged/Family.GED", "", dir + "Data.ged/Family_EL.ged"},
      {dir + "family.txt", "", dir + "family.txt_EL.ged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ConvertParameters p = params(ConvertFormat::El, PlaceSource::None);
    p.sourceFile = c.source;
    p.destinationFile = c.destination;
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string out = zel::readFile(c.written);
    EXPECT_NE(out.find("2 VERS 5.5 ZV_EL\r\n"), std::string::npos);
    EXPECT_EQ(zel::readFile(c.source), zel::readFile(Data + "family.ged"));
  }
  EXPECT_FALSE(fs::exists(dir + "no folder"));
  EXPECT_FALSE(fs::exists(dir + "Data_EL.ged"));
}

TEST_F(Conversion, RefusedRunsWriteNothing) {
  // A symbolic link as destination that leads to the source.
  fs::create_symlink(dir + "family.ged", dir + "link.ged");
  struct Case {
    const char* what;
    std::function<void(ConvertParameters&)> change;
    ConvertResult result;
    const char* message;
    bool memoCleared;
  };
  const Case cases[] = {
      {"source missing", [&](ConvertParameters& p) { p.sourceFile = dir + "none.ged"; }, ConvertResult::SourceMissing,
       "GEDCOM 5.5 file not exists!", false},
      {"TNG places missing",
       [&](ConvertParameters& p) {
         p.placeSource = PlaceSource::TngPlaces;
         p.tngPlacesFile = dir + "none.bak";
       },
       ConvertResult::TngPlacesMissing, "Places not exists!", true},
      {"destination is the source", [&](ConvertParameters& p) { p.destinationFile = p.sourceFile; },
       ConvertResult::DestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
      {"destination leads to the source", [&](ConvertParameters& p) { p.destinationFile = dir + "link.ged"; },
       ConvertResult::DestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
  };
  const auto before = folderContents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("earlier log"));
    ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
    c.change(p);
    EXPECT_EQ(convertGedcom(p, sources()), c.result);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_TRUE(ui->messages[0].text.startsWith(c.message)) << zel::fromQString(ui->messages[0].text);
    EXPECT_EQ(memo.toPlainText().isEmpty(), c.memoCleared);
    EXPECT_EQ(folderContents(dir), before);
  }
}

TEST_F(Conversion, FailedRunLeavesEarlierDestination) {
  zel::writeFileAtomic(dir + "bad.ged", "0 HEAD\r\n1 BIRT\r\nx PLAC Berlin\r\n0 TRLR\r\n");
  zel::writeFileAtomic(dir + "bad_EL.ged", "earlier destination");
  const auto before = folderContents(dir);
  ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
  p.sourceFile = dir + "bad.ged";
  try {
    convertGedcom(p, sources());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Row 2: the place line does not begin with a level number: x PLAC Berlin");
  }
  EXPECT_EQ(folderContents(dir), before);
  EXPECT_TRUE(ui->messages.empty());
}

// ---- the converter on its own, with a one-place source -------------------------------

// A place source that knows Berlin (ID 7) and, with coordinates, Hamburg (ID 200).
bool findTestPlace(const std::string& text, ConvertPlace& row) {
  if (text == "Berlin") {
    row = {"7", "Berlin", "52.5167", "13.4", "", "", "", ""};
    return true;
  }
  if (text == "Hamburg") {
    row = {"200", "Hamburg", "53.55", "9.99", "11", "2", "port", ""};
    return true;
  }
  // Two spellings of one place, the first without coordinates.
  if (text == "york") {
    row = {"300", "york", "", "", "", "", "", ""};
    return true;
  }
  if (text == "YORK") {
    row = {"301", "YORK", "53.96", "-1.08", "", "", "", ""};
    return true;
  }
  return false;
}

// How often a part stands in a text.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string convertText(ConvertFormat format, const std::string& source, std::vector<QString>* log = nullptr) {
  GedcomConverter c(format, findTestPlace, [log](const QString& line) {
    if (log) log->push_back(line);
  });
  c.convert(source);
  return c.output();
}

// The same in blocks of the given size, with the second pass where the converter asks for one.
std::string convertInBlocks(ConvertFormat format, const std::string& source, std::size_t block) {
  GedcomConverter c(format, findTestPlace, {});
  std::string out;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0)
      c.begin();
    else
      c.beginSecondPass();
    out.clear();
    std::string pending;
    for (std::size_t at = 0; at <= source.size(); at += block) {
      pending += source.substr(at, block);
      const bool last = at + block > source.size();
      pending.erase(0, c.process(pending, last));
      out += c.output();
      c.output().clear();
    }
    EXPECT_TRUE(pending.empty());
    if (!c.repeatNeeded()) break;
    EXPECT_EQ(pass, 0) << "a second pass needs no third";
  }
  return out;
}

TEST(Converter, LineEndsAndMarkers) {
  // CR, LF, CR LF and a last line without an end all become CR LF; empty lines stay.
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "0 HEAD\r1 GEDC\n2 VERS 5.5\r\n\r\n0 TRLR"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n\r\n0 TRLR\r\n");
  // Only the VERS line of the GEDC structure in the header is marked, a second time when
  // the file already carries a marker; version texts elsewhere stay as they are.
  EXPECT_EQ(convertText(ConvertFormat::El, "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551 ZV_EL\r\n");
  const std::string header =
      "0 HEAD\r\n1 SOUR GEDCOMPROG\r\n2 VERS 3\r\n2 NAME GEDC tools\r\n3 VERS 1\r\n1 GEDC\r\n"
      "2 FORM LINEAGE-LINKED\r\n2 VERS 5.5\r\n3 NOTE VERS\r\n1 NOTE GEDC\r\n2 CONT VERSION 2\r\n"
      "0 @N1@ NOTE\r\n1 GEDC\r\n2 VERS 9\r\n";
  std::string marked = header;
  marked.replace(marked.find("2 VERS 5.5") + 10, 0, " ZV_TNG");
  EXPECT_EQ(convertText(ConvertFormat::Tng, header), marked);
  EXPECT_EQ(convertText(ConvertFormat::Tng, "1 GEDC\r\n2 VERS 3\r\n"), "1 GEDC\r\n2 VERS 3\r\n");
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551,
                        "\xEF\xBB\xBF"
                        "0 HEAD\n1 GEDC\n2 VERS 5.5\n"),
            "\xEF\xBB\xBF"
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n");
  // Leading blanks before the level are allowed.
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "  2 PLAC Berlin\n"),
            "  2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
}

TEST(Converter, BlocksGiveTheSameResultAsTheWholeFile) {
  // Lines, CR LF pairs and place texts cut by block ends; a last line without line end.
  const std::string source = zel::readFile(Data + "family.ged") + "1 NOTE a\rb\n\r\n2 PLAC Berlin";
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    const std::string whole = convertText(format, source);
    for (std::size_t block : {1u, 2u, 3u, 7u, 64u})
      EXPECT_EQ(convertInBlocks(format, source, block), whole) << convertFormatName(format) << ", block " << block;
  }
}

TEST(Converter, RecordsGoBeforeTheTrailerAsTheLoadReadsIt) {
  const std::string record = "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n3 LONG E13.4\r\n";
  struct Case {
    const char* what;
    std::string source, expected;
  };
  const Case cases[] = {
      {"trailer", "2 PLAC Berlin\n0 TRLR\n1 NOTE after\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n1 NOTE after\r\n"},
      {"trailing blank", "2 PLAC Berlin\n0 TRLR \n", "2 PLAC Berlin\r\n" + record + "0 TRLR \r\n"},
      {"lower case", "2 PLAC Berlin\n0 trlr\n", "2 PLAC Berlin\r\n" + record + "0 trlr\r\n"},
      {"indented, tab, end-of-file character", "2 PLAC Berlin\n  0\tTrlr\x1A",
       "2 PLAC Berlin\r\n" + record + "  0\tTrlr\x1A\r\n"},
      {"no trailer", "2 PLAC Berlin\n", "2 PLAC Berlin\r\n" + record},
      {"no trailer, no last line end", "2 PLAC Berlin", "2 PLAC Berlin\r\n" + record},
      {"place after the trailer", "0 TRLR\n2 PLAC Berlin\n", "0 TRLR\r\n2 PLAC Berlin\r\n" + record},
      {"two trailers", "2 PLAC Berlin\n0 TRLR\n0 TRLR\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n0 TRLR\r\n"},
      // No trailer: the tag at level 1, or quoted in a note.
      {"no trailer line", "2 PLAC Berlin\n1 TRLR\n1 NOTE 0 TRLR\n",
       "2 PLAC Berlin\r\n1 TRLR\r\n1 NOTE 0 TRLR\r\n" + record},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convertText(ConvertFormat::PlacDefn, c.source), c.expected) << c.what;
    for (std::size_t block : {1u, 3u, 8u})
      EXPECT_EQ(convertInBlocks(ConvertFormat::PlacDefn, c.source, block), c.expected) << c.what << ", block " << block;
  }
  // EL: the pointers lead to their records.
  EXPECT_EQ(convertText(ConvertFormat::El, "1 BIRT\n2 PLAC Berlin\n0 TRLR \n"),
            "1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n1 MAP 52.5167N 13.4E\r\n"
            "2 TYPE DEGREE\r\n0 TRLR \r\n");
}

TEST_F(Conversion, WithoutTrailerTheRecordsGoAtTheEnd) {
  zel::writeFileAtomic(dir + "open.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n");
  ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
  p.sourceFile = dir + "open.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
  EXPECT_EQ(zel::readFile(dir + "open_EL.ged"),
            "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n"
            "1 MAP 52.5167N 13.4E\r\n2 TYPE DEGREE\r\n");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
  EXPECT_TRUE(ui->messages[0].text.startsWith("Successfully finished!"));
}

TEST(Converter, PlaceLinesByTheirTag) {
  const std::string map = "3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n";
  struct Case {
    const char* line;
    bool place;
  };
  const Case cases[] = {
      {"2 PLAC Berlin", true},
      {"  2   PLAC Berlin", true},      // indented, several blanks before the tag
      {"2\tPLAC Berlin", true},         // a tab before the tag
      {"2 @L1@ PLAC Berlin", true},     // a cross-reference before the tag
      {"2 PLAC Berlin \x1A", true},     // blanks and control characters at the end
      {"2\tPLAC\tBerlin ", true},       // tabs around the tag
      {"02 PLAC Berlin", true},         // a level with a leading zero
      {"2 PLAC \x01", false},           // no value once the line is trimmed
      {"2 NOTE 2 PLAC Berlin", false},  // a note that quotes a place line
      {"3 CONT 2 PLAC Berlin", false},
      {"3 CONC  PLAC Berlin", false},
      {"2 _PLAC Berlin", false},
      {"2 PLACE Berlin", false},
      {"2 plac Berlin", false},  // the load reads PLAC in capitals only
      {"0 PLAC Berlin", false},  // level 0 is a record
      {"2 PLAC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string source = std::string(c.line) + "\r\n";
    EXPECT_EQ(convertText(ConvertFormat::Gedcom551, source), c.place ? source + map : source);
    // The load reads the same lines as place lines.
    const GedcomLineParts parts = splitGedcomLine(zel::trimmed(c.line));
    std::string_view value;
    EXPECT_EQ(isPlaceLine(parts, value), c.place);
    if (c.place) {
      EXPECT_EQ(placeTextOf(value), "Berlin");
    }
  }
  // A line without a level whose second word is the tag PLAC stays an error; a continuation
  // without a level that quotes a place line is copied.
  EXPECT_THROW(convertText(ConvertFormat::Gedcom551, "x PLAC Berlin\r\n"), std::runtime_error);
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "at 2 PLAC Berlin\r\n"), "at 2 PLAC Berlin\r\n");
}

TEST(Converter, ElCrossReferencesNeverCollideWithTheSourcesOwn) {
  struct Case {
    const char* what;
    std::string source;
    const char* reference;  // of the record of Hamburg (ID 200)
  };
  const Case cases[] = {
      {"free", "0 @P7@ NOTE x\n2 PLAC Hamburg\n0 TRLR\n", "P200"},
      {"defined before", "0 @P200@ NOTE x\n2 PLAC Hamburg\n0 TRLR\n", "P200_1"},
      {"defined after, other letter case", "2 PLAC Hamburg\n0 @p200@ _PLAC Hamburg\n0 TRLR\n", "P200_1"},
      {"defined after the trailer", "2 PLAC Hamburg\n0 TRLR\n0 @P200@ NOTE x\n", "P200_1"},
      {"the next one taken too", "2 PLAC Hamburg\n0 @P200_1@ NOTE y\n0 @P200@ NOTE x\n0 TRLR\n", "P200_2"},
      {"pointers are no definitions", "2 PLAC Hamburg\n1 NOTE @P200@\n0 TRLR\n", "P200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = convertText(ConvertFormat::El, c.source);
    const std::string ref = std::string("@") + c.reference + "@";
    EXPECT_NE(out.find("2 PLAC Hamburg\r\n3 _LOC " + ref + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("0 " + ref + " _LOC\r\n1 NAME Hamburg\r\n"), std::string::npos) << out;
    for (std::size_t block : {1u, 5u, 64u})
      EXPECT_EQ(convertInBlocks(ConvertFormat::El, c.source, block), out) << block;
  }
  // The log names each place once, also when the source is converted twice.
  std::vector<QString> log;
  convertText(ConvertFormat::El, "2 PLAC Hamburg\n2 PLAC Berlin\n0 @P200@ NOTE x\n0 TRLR\n", &log);
  EXPECT_EQ(log, (std::vector<QString>{"> Hamburg", "> Berlin"}));
}

TEST(Converter, NothingInsideAnLdsOrdinanceForElAnd551) {
  const std::string source =
      "0 @I1@ INDI\n1 BAPL\n2 DATE 1852\n2 PLAC Berlin\n1 ENDL\n2 TEMP SLAKE\n2 PLAC Hamburg\n"
      "1 BIRT\n2 PLAC Berlin\n0 @F1@ FAM\n1 SLGS\n2 PLAC Berlin\n1 MARR\n2 PLAC Hamburg\n0 TRLR\n";
  std::string crlf;
  for (char ch : source) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  // 551: a MAP only under the places of the birth and the marriage.
  std::string expected = crlf;
  const std::string birth = "1 BIRT\r\n2 PLAC Berlin\r\n", marriage = "1 MARR\r\n2 PLAC Hamburg\r\n";
  expected.insert(expected.find(birth) + birth.size(), "3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
  expected.insert(expected.find(marriage) + marriage.size(), "3 MAP\r\n4 LATI N53.55\r\n4 LONG E9.99\r\n");
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, source), expected);
  // EL: pointers only there, each with its record.
  const std::string el = convertText(ConvertFormat::El, source);
  EXPECT_NE(el.find("2 DATE 1852\r\n2 PLAC Berlin\r\n1 ENDL\r\n2 TEMP SLAKE\r\n2 PLAC Hamburg\r\n1 BIRT\r\n"
                    "2 PLAC Berlin\r\n3 _LOC @P7@\r\n0 @F1@ FAM\r\n1 SLGS\r\n2 PLAC Berlin\r\n1 MARR\r\n"
                    "2 PLAC Hamburg\r\n3 _LOC @P200@\r\n0 @P7@ _LOC\r\n"),
            std::string::npos)
      << el;
  // PLAC_DEFN and TNG define the places of ordinances like any other.
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, "1 BAPL\n2 PLAC Berlin\n0 TRLR\n"),
            "1 BAPL\r\n2 PLAC Berlin\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n"
            "3 LONG E13.4\r\n0 TRLR\r\n");
}

TEST(Converter, SourcesOwnPlaceDefinitionsStayTheOnlyOnes) {
  // Hamburg's record of the source lacks coordinates, Berlin's has a MAP of its own.
  const std::string source =
      "1 BIRT\n2 PLAC Hamburg\n1 DEAT\n2 PLAC Berlin\n0 _PLAC_DEFN\n1 PLAC HAMBURG\n2 ABBR HH\n"
      "0 _PLAC_DEFN\n1 PLAC Berlin\n2 MAP\n3 LATI N52\n3 LONG E13\n0 TRLR\n";
  const std::string head = "1 BIRT\r\n2 PLAC Hamburg\r\n1 DEAT\r\n2 PLAC Berlin\r\n0 _PLAC_DEFN\r\n1 PLAC HAMBURG\r\n";
  const std::string middle = "2 ABBR HH\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n";
  const std::string end = "2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n0 TRLR\r\n";
  // HAMBURG is completed with the row of the spelling met before, Berlin keeps its MAP; in
  // TNG both get the "_TNG" block behind their MAP.
  const std::string hamburgMap = "2 MAP\r\n3 LATI N53.55\r\n3 LONG E9.99\r\n";
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, source), head + hamburgMap + middle + end);
  EXPECT_EQ(convertText(ConvertFormat::Tng, source),
            head + hamburgMap + "2 _TNG\r\n3 ZOOM 11\r\n3 PLACELEVEL 2\r\n3 NOTES port\r\n" + middle +
                "2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n2 _TNG\r\n3 ZOOM \r\n"
                "3 PLACELEVEL \r\n3 NOTES \r\n0 TRLR\r\n");
  // The MAP of the source's record at the end of the file, and with more below it.
  const std::string atEnd = "0 _PLAC_DEFN\n1 PLAC Berlin\n2 MAP\n3 LATI N52\n3 LONG E13";
  const std::string tngBlock = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  EXPECT_EQ(convertText(ConvertFormat::Tng, atEnd),
            "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n" + tngBlock);
  const std::string deeper =
      "0 _PLAC_DEFN\n1 PLAC Berlin\n2 ABBR B\n2 MAP\n\n3 LATI N52\n4 NOTE x\n3 LONG E13\n2 NOTE y\n";
  const std::string deeperOut =
      "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 ABBR B\r\n2 MAP\r\n\r\n3 LATI N52\r\n4 NOTE x\r\n"
      "3 LONG E13\r\n" +
      tngBlock + "2 NOTE y\r\n";
  EXPECT_EQ(convertText(ConvertFormat::Tng, deeper), deeperOut);
  for (std::size_t block : {1u, 2u, 5u, 64u}) {
    EXPECT_EQ(convertInBlocks(ConvertFormat::Tng, deeper, block), deeperOut) << block;
    EXPECT_EQ(convertInBlocks(ConvertFormat::Tng, atEnd, block), convertText(ConvertFormat::Tng, atEnd)) << block;
  }
  // The source's record before the only spelling that the place source knows: completed in
  // the second pass.
  const std::string before = "0 _PLAC_DEFN\n1 PLAC HAMBURG\n0 @I1@ INDI\n1 BIRT\n2 PLAC Hamburg\n0 TRLR\n";
  const std::string beforeOut =
      "0 _PLAC_DEFN\r\n1 PLAC HAMBURG\r\n" + hamburgMap + "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Hamburg\r\n0 TRLR\r\n";
  std::vector<QString> log;
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, before, &log), beforeOut);
  EXPECT_EQ(log, std::vector<QString>{"> Hamburg"});
  for (std::size_t block : {1u, 7u, 64u})
    EXPECT_EQ(convertInBlocks(ConvertFormat::PlacDefn, before, block), beforeOut) << block;
  // A record of a place that the source knows, in the letter case of the place source.
  const std::string known = "1 BIRT\n2 PLAC Hamburg\n0 _PLAC_DEFN\n1 PLAC Hamburg\n2 ABBR HH\n0 TRLR\n";
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n"
            "3 LONG E9.99\r\n2 ABBR HH\r\n0 TRLR\r\n");
  EXPECT_EQ(convertText(ConvertFormat::Tng, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n"
            "3 LONG E9.99\r\n2 _TNG\r\n3 ZOOM 11\r\n3 PLACELEVEL 2\r\n3 NOTES port\r\n2 ABBR HH\r\n0 TRLR\r\n");
  // 551 and EL add nothing inside the source's records.
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n3 MAP\r\n4 LATI N53.55\r\n4 LONG E9.99\r\n0 _PLAC_DEFN\r\n"
            "1 PLAC Hamburg\r\n2 ABBR HH\r\n0 TRLR\r\n");
  EXPECT_EQ(convertText(ConvertFormat::El, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n3 _LOC @P200@\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 ABBR HH\r\n"
            "0 @P200@ _LOC\r\n1 NAME Hamburg\r\n1 MAP 53.55N 9.99E\r\n2 TYPE DEGREE\r\n0 TRLR\r\n");
  // A source record after the trailer: the second pass leaves the record out from the start.
  const std::string late = "2 PLAC Hamburg\n0 TRLR\n0 _PLAC_DEFN\n1 PLAC Hamburg\n";
  const std::string lateOut =
      "2 PLAC Hamburg\r\n0 TRLR\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n3 LONG E9.99\r\n";
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, late), lateOut);
  for (std::size_t block : {1u, 4u, 64u}) {
    EXPECT_EQ(convertInBlocks(ConvertFormat::PlacDefn, late, block), lateOut) << block;
    EXPECT_EQ(convertInBlocks(ConvertFormat::Tng, known, block), convertText(ConvertFormat::Tng, known)) << block;
  }
}

// The place lines of the log show UTF-8 place texts as they are and other bytes as
// Windows-1252, just as the text of the file is shown elsewhere.
TEST_F(Conversion, LogShowsPlaceTextsInEitherEncoding) {
  {
    std::string table = zel::readFile(dataFolder + "T_GEDCOM_Places.txt");
    table += "\"90\",\"M\xFCnchen\",\"1\",\"48.14\",\"11.58\",,,,\r\n";
    zel::writeFileAtomic(dataFolder + "T_GEDCOM_Places.txt", table);
  }
  zel::writeFileAtomic(dir + "enc.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC M\xFCnchen\r\n2 PLAC K\xC3\xB6ln\r\n0 TRLR\r\n");
  ConvertParameters p = params(ConvertFormat::Gedcom551, PlaceSource::OwnTable);
  p.sourceFile = dir + "enc.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
  const std::string log = linesOf(memo);
  EXPECT_NE(log.find("Start converting\n> M\xC3\xBCnchen\n> K\xC3\xB6ln\nEnd converting\n"), std::string::npos) << log;
}

TEST(Converter, LetteredCoordinates) {
  struct Case {
    const char* value;
    bool latitude;
    const char* prefix;  // 551, PLAC_DEFN, TNG
    const char* suffix;  // EL
  };
  const Case cases[] = {
      {"0", true, "N0", "0N"},
      {"-33.9", true, "S33.9", "33.9S"},
      {"-0.5", false, "W0.5", "0.5W"},
      // Zero lies on the positive side whatever its sign.
      {"-0.0", true, "N0.0", "0.0N"},
      {"-0", false, "E0", "0E"},
      {"-0e5", true, "N0", "0N"},
      {"13.40", false, "E13.40", "13.40E"},  // plain decimal keeps its digits
      {"", false, "", ""},
      // Other forms of a number are written in plain decimal first: never a letter beside a
      // sign or a blank.
      {"+42.36", true, "N42.36", "42.36N"},
      {"4.236e1", true, "N42.36", "42.36N"},
      {" -2.5", false, "W2.5", "2.5W"},
      {"52.5166 ", true, "N52.5166", "52.5166N"},
      {"-1E-2", false, "W0.01", "0.01W"},
      {".5", true, "N0.5", "0.5N"},
      // No coordinate of its axis: no lettering at all.
      {"nan", true, "", ""},
      {"91", true, "", ""},
      {"1e999", false, "", ""},
      {"12abc", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    const auto lettered = c.latitude ? letteredLatitude : letteredLongitude;
    EXPECT_EQ(lettered(c.value, true), c.prefix);
    EXPECT_EQ(lettered(c.value, false), c.suffix);
  }
}

// A coordinate that a source gives in another form than plain decimal (a plus sign, an
// exponent, a blank before its sign) is lettered right in every format, from the load on.
TEST_F(Conversion, CoordinatesInOtherFormsOfANumberAreLetteredRight) {
  PlacePersonList pairs;
  zel::writeFileAtomic(dir + "forms.ged",
                       "0 HEAD\r\n1 BIRT\r\n2 PLAC Signhausen\r\n3 MAP\r\n4 LATI +42.36\r\n4 LONG  -2.5\r\n"
                       "1 DEAT\r\n2 PLAC Exponentdorf\r\n3 MAP\r\n4 LATI 4.236e1\r\n4 LONG E+1.5\r\n0 TRLR\r\n");
  ASSERT_EQ(loadGedcomPlaces(dir + "forms.ged", LoadTarget{dm.gedcomPlaces, dm.csvTGedcomPlaces,
                                                           dataFolder + "T_GEDCOM_Places.txt", pairs}),
            LoadResult::Loaded);
  // Converted: a file that names the places without coordinates of its own.
  zel::writeFileAtomic(dir + "places.ged",
                       "0 HEAD\r\n1 BIRT\r\n2 PLAC Signhausen\r\n1 DEAT\r\n2 PLAC Exponentdorf\r\n0 TRLR\r\n");
  struct Case {
    ConvertFormat format;
    std::vector<std::string> lines;  // in the destination
  };
  const Case cases[] = {
      {ConvertFormat::El, {"1 MAP 42.36N 2.5W", "1 MAP 42.36N 1.5E"}},
      {ConvertFormat::Gedcom551, {"4 LATI N42.36\r\n4 LONG W2.5", "4 LATI N42.36\r\n4 LONG E1.5"}},
      {ConvertFormat::PlacDefn, {"3 LATI N42.36\r\n3 LONG W2.5", "3 LATI N42.36\r\n3 LONG E1.5"}},
      {ConvertFormat::Tng, {"3 LATI N42.36\r\n3 LONG W2.5", "3 LATI N42.36\r\n3 LONG E1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(convertFormatName(c.format));
    ConvertParameters p = params(c.format, PlaceSource::OwnTable);
    p.sourceFile = dir + "places.ged";
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string out = zel::readFile(dir + "places_" + convertFormatName(c.format) + ".ged");
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(line + "\r\n"), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find('+'), std::string::npos) << out;
  }
}

// A row of the place table whose latitude or longitude is no coordinate, or that holds only
// one of the two, stops no conversion: the place is written without coordinates, and the memo
// and the closing box name the place, the table and the value.
TEST_F(Conversion, PlacesWhoseRowHoldsNoCoordinateAreWrittenWithoutOne) {
  {
    std::string table = zel::readFile(dataFolder + "T_GEDCOM_Places.txt");
    table +=
        "\"20\",\"Nanhausen\",,\"nan\",\"13.4\",,,,\r\n\"21\",\"Polheim\",,\"91\",\"1\",,,,\r\n"
        "\"22\",\"Fernstadt\",,\"50\",\"1e999\",,,,\r\n\"23\",\"Halbdorf\",,\"50.25\",,,,,\r\n"
        "\"24\",\"Langweg\",,,\"7.75\",,,,\r\n";
    zel::writeFileAtomic(dataFolder + "T_GEDCOM_Places.txt", table);
  }
  zel::writeFileAtomic(dir + "bad.ged",
                       "0 HEAD\r\n1 BIRT\r\n2 PLAC Nanhausen\r\n1 DEAT\r\n2 PLAC Polheim\r\n1 BURI\r\n"
                       "2 PLAC Fernstadt\r\n1 RESI\r\n2 PLAC Berlin\r\n1 EMIG\r\n2 PLAC Halbdorf\r\n"
                       "1 IMMI\r\n2 PLAC Langweg\r\n0 TRLR\r\n");
  const std::string places = "2 PLAC Nanhausen\r\n1 DEAT\r\n2 PLAC Polheim\r\n1 BURI\r\n2 PLAC Fernstadt\r\n";
  struct Case {
    ConvertFormat format;
    std::string part;  // of the destination: the three places without coordinates, Berlin with
  };
  const Case cases[] = {
      {ConvertFormat::El,
       "0 @P20@ _LOC\r\n1 NAME Nanhausen\r\n0 @P21@ _LOC\r\n1 NAME Polheim\r\n0 @P22@ _LOC\r\n"
       "1 NAME Fernstadt\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n1 MAP 52.5167N 13.4E\r\n"},
      {ConvertFormat::Gedcom551, places +
                                     "1 RESI\r\n2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n1 EMIG\r\n"
                                     "2 PLAC Halbdorf\r\n1 IMMI\r\n2 PLAC Langweg\r\n0 TRLR\r\n"},
      {ConvertFormat::PlacDefn,
       "0 _PLAC_DEFN\r\n1 PLAC Nanhausen\r\n0 _PLAC_DEFN\r\n1 PLAC Polheim\r\n0 _PLAC_DEFN\r\n"
       "1 PLAC Fernstadt\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n"},
      {ConvertFormat::Tng, "0 _PLAC_DEFN\r\n1 PLAC Nanhausen\r\n2 _TNG\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(convertFormatName(c.format));
    ui->messages.clear();
    ConvertParameters p = params(c.format, PlaceSource::OwnTable);
    p.sourceFile = dir + "bad.ged";
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string destination = dir + "bad_" + convertFormatName(c.format) + ".ged";
    const std::string out = zel::readFile(destination);
    EXPECT_NE(out.find(c.part), std::string::npos) << out;
    for (const char* value : {"nan", "91", "1e999", "inf", "50.25", "7.75"})
      EXPECT_EQ(out.find(value), std::string::npos) << value;
    // Named in the memo and in the closing box, which is a warning.
    const std::string log = linesOf(memo);
    const std::string table = dataFolder + "T_GEDCOM_Places.txt";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    const std::string box = zel::fromQString(ui->messages[0].text);
    EXPECT_NE(box.find("\"" + table + "\""), std::string::npos) << box;
    EXPECT_NE(box.find("(" + destination + ")"), std::string::npos) << box;
    for (const auto& [place, value] : {std::pair{"Nanhausen", "nan"}, {"Polheim", "91"}, {"Fernstadt", "1e999"}}) {
      EXPECT_NE(
          log.find("The place \"" + std::string(place) + "\" was written without coordinates: the place table \"" +
                   table + "\" holds \"" + value + "\", which is no coordinate."),
          std::string::npos)
          << log;
      EXPECT_NE(box.find("\"" + std::string(place) + "\": \"" + value + "\""), std::string::npos) << box;
    }
    // A row with only one of its two coordinates.
    for (const auto& [place, held, value, missing] :
         {std::tuple{"Halbdorf", "latitude", "50.25", "longitude"}, {"Langweg", "longitude", "7.75", "latitude"}}) {
      EXPECT_NE(
          log.find("The place \"" + std::string(place) + "\" was written without coordinates: the place table \"" +
                   table + "\" holds its " + held + " \"" + value + "\" but no " + missing + "."),
          std::string::npos)
          << log;
      EXPECT_NE(box.find("\"" + std::string(place) + "\": " + held + " \"" + value + "\" without a " + missing),
                std::string::npos)
          << box;
    }
    EXPECT_EQ(box.find("Berlin"), std::string::npos) << box;
  }
}

// Coordinates that are no finite numbers within their range, from the place table's file and
// from the TNG places file, in every format: a table row's value leaves that place without
// coordinates and named in the closing box; the TNG places file is refused and the
// destination is not written. No destination ever gets NAN or INF.
TEST_F(Conversion, CoordinatesMustBeFiniteNumbersWithinTheirRange) {
  const std::string folder = dir + "coordinates/";
  zel::forceDirectories(folder);
  for (std::size_t i = 0; i < std::size(zeltest::CoordinateCases); ++i) {
    const zeltest::CoordinateCase& c = zeltest::CoordinateCases[i];
    SCOPED_TRACE(c.text);
    const bool lat = c.latitude();
    const std::string place = zeltest::casePlace(i);
    const std::string tngFile = zeltest::writeTngPlacesFile(folder, c, place);
    const std::string plainFile = folder + "plain.ged";
    zel::writeFileAtomic(plainFile,
                         "0 HEAD\n0 @I1@ INDI\n1 NAME Anne /Bronte/\n1 BIRT\n2 PLAC " + place + "\n0 TRLR\n");
    PlaceTables tables;
    const std::string tableFile = folder + "T_GEDCOM_Places.txt";
    const std::size_t r = tables.gedcomPlaces.appendRecord();
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("ID"), std::int64_t{7});
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("GEDCOM_PLAC"), place);
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("latitude"), c.latitudeText());
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("longitude"), c.longitudeText());
    zel::saveTableToFile(tables.gedcomPlaces, tableFile, tables.csvTGedcomPlaces);
    tables.gedcomPlaces.emptyTable();
    zel::MemTable tngTable("T_Places");
    for (PlaceSource source : {PlaceSource::OwnTable, PlaceSource::TngPlaces}) {
      for (ConvertFormat format :
           {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
        if (source == PlaceSource::TngPlaces && format != ConvertFormat::Tng) continue;
        SCOPED_TRACE(convertFormatName(format) + " from " + std::to_string(static_cast<int>(source)));
        ConvertParameters p;
        p.sourceFile = plainFile;
        p.destinationFile = folder + "destination.ged";
        p.format = format;
        p.placeSource = source;
        p.tngPlacesFile = tngFile;
        ConvertSources s;
        s.ownTable = &tables.gedcomPlaces;
        s.ownTableFile = tableFile;
        s.ownTableFormat = tables.csvTGedcomPlaces;
        s.tngTable = &tngTable;
        std::filesystem::remove(p.destinationFile);
        if (c.valid) {
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
          zeltest::expectNoNonNumber(p.destinationFile);
          EXPECT_NE(zel::readFile(p.destinationFile).find(lat ? "90" : "180"), std::string::npos);
        } else if (source == PlaceSource::OwnTable) {
          // A row of the place table: the place goes without coordinates, named in the closing box.
          ui->messages.clear();
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
          zeltest::expectNoNonNumber(p.destinationFile);
          EXPECT_EQ(zel::readFile(p.destinationFile).find("MAP"), std::string::npos);
          ASSERT_EQ(ui->messages.size(), 1u);
          EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
          EXPECT_TRUE(ui->messages[0].text.contains(QString::fromStdString("\"" + place + "\": \"" + c.text + "\"")))
              << ui->messages[0].text.toStdString();
        } else {
          EXPECT_THROW(convertGedcom(p, s), std::runtime_error);
          EXPECT_FALSE(zel::fileExists(p.destinationFile));
        }
      }
    }
  }
}

// The source's own record of a place whose spellings it met before takes the first of them
// that has coordinates, whatever came before it.
TEST(Converter, SourcesOwnRecordTakesTheFirstSpellingWithCoordinates) {
  const std::string map = "2 MAP\r\n3 LATI N53.96\r\n3 LONG W1.08\r\n";
  const std::string tng = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  const char* const sources[] = {
      "1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC YORK\n0 _PLAC_DEFN\n1 PLAC York\n0 TRLR\n",
      "1 BIRT\n2 PLAC YORK\n1 DEAT\n2 PLAC york\n0 _PLAC_DEFN\n1 PLAC York\n0 TRLR\n",
      "1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC Unknown\n2 PLAC YORK\n0 TRLR\n0 _PLAC_DEFN\n1 PLAC York\n",
      "0 _PLAC_DEFN\n1 PLAC York\n0 @I1@ INDI\n1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC YORK\n0 TRLR\n",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    for (const auto& [format, added] : {std::pair{ConvertFormat::PlacDefn, map}, {ConvertFormat::Tng, map + tng}}) {
      const std::string out = convertText(format, source);
      EXPECT_NE(out.find("0 _PLAC_DEFN\r\n1 PLAC York\r\n" + added), std::string::npos) << out;
      // No record of its own for either spelling.
      EXPECT_EQ(out.find("1 PLAC york"), std::string::npos) << out;
      EXPECT_EQ(out.find("1 PLAC YORK"), std::string::npos) << out;
      for (std::size_t block : {1u, 9u, 64u}) EXPECT_EQ(convertInBlocks(format, source, block), out) << block;
    }
  }
}

// Records of the source's own for several spellings of one place: each record without a MAP
// gets the first coordinates met of the place in any spelling (a row of the place source, or
// the MAP of another of the source's records, before or after it), whichever spelling the
// events use; a record with a MAP of its own keeps it. EL and 551 leave the records alone.
TEST(Converter, EverySpellingsRecordGetsTheFirstCoordinatesMet) {
  const std::string york = "2 MAP\r\n3 LATI N53.96\r\n3 LONG W1.08\r\n";  // YORK's row
  const std::string leeds = "2 MAP\r\n3 LATI N53.8\r\n3 LONG W1.55\r\n";  // LEEDS' own MAP, no row
  const std::string emptyTng = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  const std::string recordYork = "0 _PLAC_DEFN\n1 PLAC york\n",
                    recordYORK = "0 _PLAC_DEFN\n1 PLAC YORK\n" + std::string("2 MAP\n3 LATI N53.96\n3 LONG W1.08\n"),
                    recordYork2 = "0 _PLAC_DEFN\n1 PLAC York\n";
  const std::string recordsLeeds =
      "0 _PLAC_DEFN\n1 PLAC leeds\n0 _PLAC_DEFN\n1 PLAC LEEDS\n2 MAP\n3 LATI N53.8\n"
      "3 LONG W1.55\n0 _PLAC_DEFN\n1 PLAC Leeds\n";
  const std::string events = "0 @I1@ INDI\n1 BIRT\n2 PLAC York\n1 DEAT\n2 PLAC York\n1 RESI\n2 PLAC Leeds\n";
  struct Case {
    const char* what;
    std::string source;
  };
  const Case cases[] = {
      {"events first", events + recordYork + recordYORK + recordYork2 + recordsLeeds + "0 TRLR\n"},
      {"records first", recordYork + recordYORK + recordYork2 + recordsLeeds + events + "0 TRLR\n"},
      {"records around the events", recordYork + recordsLeeds + events + recordYORK + recordYork2 + "0 TRLR\n"},
      {"events in small letters",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC york\n2 PLAC leeds\n" + recordYork2 + recordYork + recordYORK + recordsLeeds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ConvertFormat format : {ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      const bool tng = format == ConvertFormat::Tng;
      const std::string out = convertText(format, c.source);
      // york has a row without coordinates (its "_TNG" block from it), York none: both take
      // YORK's; the Leeds records take LEEDS' own MAP.
      EXPECT_NE(out.find("1 PLAC york\r\n" + york + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC York\r\n" + york + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC YORK\r\n" + york + (tng ? emptyTng : "") + "0 "), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC leeds\r\n" + leeds + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC Leeds\r\n" + leeds + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC LEEDS\r\n" + leeds + "0 "), std::string::npos) << out;
      // One record for each spelling, one MAP in each.
      for (const char* spelling : {"york", "YORK", "York", "leeds", "LEEDS", "Leeds"})
        EXPECT_EQ(count(out, "1 PLAC " + std::string(spelling) + "\r\n"), 1) << spelling << "\n" << out;
      EXPECT_EQ(count(out, "2 MAP\r\n"), 6) << out;
      for (std::size_t block : {1u, 7u, 64u}) EXPECT_EQ(convertInBlocks(format, c.source, block), out) << block;
    }
    // EL and 551 add nothing inside the source's records.
    for (ConvertFormat format : {ConvertFormat::El, ConvertFormat::Gedcom551}) {
      const std::string out = convertText(format, c.source);
      EXPECT_NE(out.find("1 PLAC york\r\n0 _PLAC_DEFN"), std::string::npos) << out;
      EXPECT_EQ(out.find("1 PLAC York\r\n2 MAP"), std::string::npos) << out;
    }
  }
}

// The same on royal.ged (package libgedcom-perl) and on its 551 conversion, each with three
// records of the source's own for one of its places in three spellings, only the second
// with a MAP.
TEST(Converter, RoyalGedRecordsOfEverySpellingGetTheFirstCoordinatesMet) {
  const std::string royal = "/usr/share/doc/libgedcom-perl/examples/royal.ged";
  if (!fs::exists(royal)) GTEST_SKIP() << royal << " (Debian package libgedcom-perl) is not installed";
  const std::string text = zel::readFile(royal);
  const std::string records =
      "0 _PLAC_DEFN\n1 PLAC sandringham,norfolk,england\n0 _PLAC_DEFN\n1 PLAC SANDRINGHAM,NORFOLK,ENGLAND\n"
      "2 MAP\n3 LATI N52.83\n3 LONG E0.5\n0 _PLAC_DEFN\n1 PLAC Sandringham,Norfolk,England\n";
  const std::size_t trailer = text.rfind("0 TRLR");
  ASSERT_NE(trailer, std::string::npos);
  const std::string withRecords = text.substr(0, trailer) + records + text.substr(trailer);
  const PlaceFinder none = [](const std::string&, ConvertPlace&) { return false; };
  GedcomConverter to551(ConvertFormat::Gedcom551, none, {});
  to551.convert(withRecords);
  const std::string map = "2 MAP\r\n3 LATI N52.83\r\n3 LONG E0.5\r\n";
  for (const std::string& source : {withRecords, to551.output()}) {
    for (ConvertFormat format : {ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      GedcomConverter converter(format, none, {});
      converter.convert(source);
      const std::string& out = converter.output();
      for (const char* spelling : {"sandringham,norfolk,england", "Sandringham,Norfolk,England"})
        EXPECT_NE(out.find(std::string("0 _PLAC_DEFN\r\n1 PLAC ") + spelling + "\r\n" + map), std::string::npos)
            << spelling;
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a destination line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return zel::toQString(a).compare(zel::toQString(b), Qt::CaseInsensitive) == 0;
}
std::string caseKey(const std::string& text) { return zel::fromQString(zel::toQString(text).toCaseFolded()); }

// A GEDCOM line as the test reads it, on its own: trimmed; the level; a cross-reference, if
// one follows; the tag; the value after the tag and one blank or tab.
struct TestLine {
  long long level = -1;
  std::string reference, tag, value;
};
TestLine readTestLine(std::string_view raw) {
  static const std::regex form(R"(^(\d{1,9})[ \t]+(@[^@]+@[ \t]+)?([^ \t]+)(?:[ \t]([\s\S]*))?$)");
  std::string text(zel::trimmed(raw));
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = std::string(zel::trimmed(text.substr(3)));
  std::smatch m;
  TestLine t;
  if (!std::regex_match(text, m, form)) return t;
  t.level = std::stoll(m[1]);
  t.reference = m[2].matched ? std::string(zel::trimmed(m[2].str())) : std::string();
  t.tag = m[3];
  t.value = m[4].matched ? m[4].str() : std::string();
  return t;
}

// What a source line is for the conversion, read by the test from the GEDCOM grammar.
struct SourceLine {
  std::string text;  // as in the file
  TestLine parts;
  bool trailer = false;                 // level 0, TRLR in any letter case
  bool marked = false;                  // the VERS line of the header's GEDC structure
  bool place = false;                   // level above 0, tag PLAC, a value
  std::string placeText;                // the value without the blanks at its end
  bool ordinance = false;               // place right below "1 BAPL", CONL, ENDL, SLGC, SLGS
  bool ownRecord = false;               // the place line of a "_PLAC_DEFN" record of the source
  bool insideOwnRecord = false;         // a line of such a record
  bool ownMap = false, ownTng = false;  // the place has a MAP or "_TNG" right below it
  std::size_t mapEnd = 0;               // the line after the structure of its own MAP
};

std::vector<SourceLine> readSource(const std::string& text) {
  std::vector<SourceLine> lines;
  for (std::string_view raw : splitGedcomLines(text)) {
    SourceLine s;
    s.text = raw;
    s.parts = readTestLine(raw);
    lines.push_back(std::move(s));
  }
  static const std::set<std::string> ordinances = {"BAPL", "CONL", "ENDL", "SLGC", "SLGS"};
  std::map<long long, std::string> path;  // tag of the last line of each level
  std::string record;                     // the record type of the current record
  bool inHead = false, inGedc = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SourceLine& s = lines[i];
    const TestLine& t = s.parts;
    if (t.level < 0) continue;
    path.erase(path.lower_bound(t.level), path.end());
    path[t.level] = t.tag;
    if (t.level == 0) {
      record = t.tag;
      inHead = t.tag == "HEAD";
      inGedc = false;
      s.trailer = caseKey(t.tag) == "trlr" && t.reference.empty();
    } else if (t.level == 1) {
      inGedc = inHead && t.tag == "GEDC";
    } else if (t.level == 2) {
      s.marked = inGedc && t.tag == "VERS";
    }
    s.insideOwnRecord = caseKey(record) == "_plac_defn";
    if (t.level == 0 || t.tag != "PLAC" || t.value.empty()) continue;
    s.place = true;
    s.placeText = std::string(placeTextOf(t.value));
    const auto parent = path.find(t.level - 1);
    // Ordinances stand at level 1, in individual and family records.
    s.ordinance = !s.insideOwnRecord && t.level == 2 && parent != path.end() && ordinances.count(parent->second) > 0;
    s.ownRecord = s.insideOwnRecord && t.level == 1;
    bool inMap = false;
    s.mapEnd = lines.size();
    for (std::size_t k = i + 1; k < lines.size(); ++k) {
      const TestLine below = readTestLine(lines[k].text);
      if (zel::trimmed(lines[k].text).empty()) continue;
      if (inMap && below.level <= t.level + 1) {
        s.mapEnd = k;
        inMap = false;
      }
      if (below.level <= t.level) break;
      if (below.level == t.level + 1) {
        if (below.tag == "MAP" && !s.ownMap) s.ownMap = inMap = true;
        s.ownTng = s.ownTng || below.tag == "_TNG";
      }
    }
  }
  return lines;
}

struct Row {
  std::string id, latitude, longitude;
};
using Rows = std::map<std::string, Row>;  // by place text

// Checks a destination against its source:
// - every source line is kept, in order and unchanged (the format marker aside); between
//   them stand only the lines the format adds under a place line, and the records;
// - every place of the table gets its coordinates (551: a MAP under the place line unless it
//   has one; EL: a pointer to a record with them; PLAC_DEFN, TNG: exactly one definition of
//   the place, the source's own or an added one, with them), except that EL and 551 add
//   nothing inside an LDS ordinance or a "_PLAC_DEFN" record of the source;
// - every pointer has its record, before the trailer that follows the pointer, if any;
// - no cross-reference is defined twice (unless the source itself does so).
void checkDestination(ConvertFormat format, const std::vector<SourceLine>& in, const std::vector<std::string>& out,
                      const Rows& rows) {
  const std::string name = convertFormatName(format);
  const bool prefix = format != ConvertFormat::El;
  auto found = [&](const SourceLine& s) -> const Row* {
    const auto r = rows.find(s.placeText);
    return s.place && r != rows.end() ? &r->second : nullptr;
  };
  std::size_t j = 0;
  std::vector<std::pair<std::size_t, std::size_t>> recordBlocks;  // [from, to) in out
  struct Meeting {
    std::string placeText, reference;
    std::size_t at;  // where in out
  };
  std::vector<Meeting> meetings;
  std::vector<std::size_t> trailers;  // where in out
  // TNG: the "_TNG" block that completes a place record of the source with a MAP of its
  // own stands behind that MAP's structure (before the source line of that index).
  std::map<std::size_t, long long> tngBefore;
  if (format == ConvertFormat::Tng)
    for (const SourceLine& s : in)
      if (s.ownRecord && s.ownMap && !s.ownTng && rows.count(s.placeText)) tngBefore[s.mapEnd] = s.parts.level;
  auto expectTng = [&](long long n) {
    const std::string n1 = std::to_string(n + 1), n2 = std::to_string(n + 2);
    ASSERT_LE(j + 4, out.size());
    EXPECT_EQ(out[j], n1 + " _TNG");
    EXPECT_EQ(out[j + 1].rfind(n2 + " ZOOM ", 0), 0u);
    EXPECT_EQ(out[j + 2].rfind(n2 + " PLACELEVEL ", 0), 0u);
    EXPECT_EQ(out[j + 3].rfind(n2 + " NOTES ", 0), 0u);
    j += 4;
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const SourceLine& s = in[i];
    SCOPED_TRACE("source line " + std::to_string(i) + ": " + s.text);
    if (tngBefore.count(i)) expectTng(tngBefore[i]);
    if (s.trailer) {
      const std::size_t from = j;
      while (j < out.size() && out[j] != s.text) ++j;
      if (j > from) recordBlocks.emplace_back(from, j);
      trailers.push_back(j);
    }
    ASSERT_LT(j, out.size()) << "missing";
    ASSERT_EQ(out[j], s.marked ? s.text + " ZV_" + name : s.text);
    ++j;
    const Row* row = found(s);
    if (!row) continue;
    const long long n = s.parts.level;
    const std::string n1 = std::to_string(n + 1), n2 = std::to_string(n + 2);
    auto expectMap = [&] {
      if (row->latitude.empty() || row->longitude.empty()) return;
      ASSERT_LE(j + 3, out.size());
      EXPECT_EQ(out[j], n1 + " MAP");
      EXPECT_EQ(out[j + 1], n2 + " LATI " + letteredLatitude(row->latitude, prefix));
      EXPECT_EQ(out[j + 2], n2 + " LONG " + letteredLongitude(row->longitude, prefix));
      j += 3;
    };
    const bool addsUnder = !s.ordinance && !s.insideOwnRecord;
    switch (format) {
      case ConvertFormat::Gedcom551:
        if (addsUnder && !s.ownMap) expectMap();
        break;
      case ConvertFormat::El:
        if (addsUnder) {
          const std::string pointer = n1 + " _LOC @";
          ASSERT_LT(j, out.size());
          ASSERT_EQ(out[j].rfind(pointer, 0), 0u) << out[j];
          ASSERT_EQ(out[j].back(), '@');
          meetings.push_back({s.placeText, out[j].substr(pointer.size() - 1), j});
          ++j;
        }
        break;
      default:
        if (s.ownRecord) {
          if (!s.ownMap) expectMap();
          if (format == ConvertFormat::Tng && !s.ownTng && !s.ownMap) expectTng(n);
        } else if (!s.insideOwnRecord) {
          meetings.push_back({s.placeText, std::string(), j - 1});
        }
        break;
    }
  }
  if (tngBefore.count(in.size())) expectTng(tngBefore[in.size()]);
  if (j < out.size()) recordBlocks.emplace_back(j, out.size());  // records at the end

  // The records, each at its place in out.
  struct Record {
    std::size_t at;
    std::string reference, name;  // EL: "@P..@", NAME; PLAC_DEFN, TNG: "", the place text
    std::string latitude, longitude;
  };
  std::vector<Record> records;
  for (const auto& [from, to] : recordBlocks) {
    for (std::size_t k = from; k < to;) {
      Record r{k, {}, {}, {}, {}};
      if (format == ConvertFormat::El) {
        ASSERT_TRUE(out[k].rfind("0 @", 0) == 0 && out[k].size() > 8 && out[k].substr(out[k].size() - 6) == "@ _LOC")
            << out[k];
        r.reference = out[k].substr(2, out[k].size() - 7);
        ASSERT_LT(k + 1, to);
        ASSERT_EQ(out[k + 1].rfind("1 NAME ", 0), 0u);
        r.name = out[k + 1].substr(7);
        k += 2;
        if (k < to && out[k].rfind("1 MAP ", 0) == 0) {
          const std::string map = out[k].substr(6);
          r.latitude = map.substr(0, map.find(' '));
          r.longitude = map.substr(map.find(' ') + 1);
          ASSERT_LT(k + 1, to);
          EXPECT_EQ(out[k + 1], "2 TYPE DEGREE");
          k += 2;
        }
      } else {
        ASSERT_EQ(out[k], "0 _PLAC_DEFN");
        ASSERT_LT(k + 1, to);
        ASSERT_EQ(out[k + 1].rfind("1 PLAC ", 0), 0u);
        r.name = out[k + 1].substr(7);
        k += 2;
        if (k < to && out[k] == "2 MAP") {
          ASSERT_LT(k + 2, to);
          ASSERT_EQ(out[k + 1].rfind("3 LATI ", 0), 0u);
          ASSERT_EQ(out[k + 2].rfind("3 LONG ", 0), 0u);
          r.latitude = out[k + 1].substr(7);
          r.longitude = out[k + 2].substr(7);
          k += 3;
        }
        if (format == ConvertFormat::Tng) {
          ASSERT_LT(k + 3, to);
          EXPECT_EQ(out[k], "2 _TNG");
          k += 4;
        }
      }
      records.push_back(r);
    }
  }
  // The record a meeting needs stands before the next trailer after it.
  auto beforeNextTrailer = [&](std::size_t meeting, std::size_t record) {
    for (std::size_t t : trailers)
      if (t > meeting) return record < t;
    return true;
  };
  auto rowOf = [&](const std::string& text) -> const Row& {
    static const Row none;
    const auto r = rows.find(text);
    return r == rows.end() ? none : r->second;
  };

  if (format == ConvertFormat::El) {
    std::map<std::string, const Record*> byReference;
    for (const Record& r : records) byReference[r.reference] = &r;
    for (const Meeting& m : meetings) {
      SCOPED_TRACE(m.placeText);
      const auto r = byReference.find(m.reference);
      ASSERT_NE(r, byReference.end()) << "no record " << m.reference;
      EXPECT_TRUE(sameIgnoringCase(r->second->name, m.placeText));
      EXPECT_TRUE(beforeNextTrailer(m.at, r->second->at));
      const Row& row = rowOf(r->second->name);
      if (!row.latitude.empty() && !row.longitude.empty()) {
        EXPECT_EQ(r->second->latitude, letteredLatitude(row.latitude, false));
        EXPECT_EQ(r->second->longitude, letteredLongitude(row.longitude, false));
      }
    }
    // One record per place, letter case aside.
    std::set<std::string> places;
    for (const Meeting& m : meetings) places.insert(caseKey(m.placeText));
    EXPECT_EQ(records.size(), places.size());
  } else if (format != ConvertFormat::Gedcom551) {
    // One definition per place: the source's own, or one added.
    std::map<std::string, int> own;
    for (const SourceLine& s : in)
      if (s.ownRecord) ++own[caseKey(s.placeText)];
    std::map<std::string, std::vector<const Record*>> added;
    for (const Record& r : records) added[caseKey(r.name)].push_back(&r);
    std::set<std::string> met;
    for (const Meeting& m : meetings) {
      SCOPED_TRACE(m.placeText);
      const std::string key = caseKey(m.placeText);
      met.insert(key);
      if (own.count(key)) {
        EXPECT_EQ(added.count(key), 0u) << "a second definition";
        continue;
      }
      ASSERT_EQ(added[key].size(), 1u);
      const Record& r = *added[key].front();
      EXPECT_TRUE(beforeNextTrailer(m.at, r.at));
      const Row& row = rowOf(r.name);
      if (!row.latitude.empty() && !row.longitude.empty()) {
        EXPECT_EQ(r.latitude, letteredLatitude(row.latitude, true));
        EXPECT_EQ(r.longitude, letteredLongitude(row.longitude, true));
      }
    }
    for (const auto& [key, list] : added) EXPECT_TRUE(met.count(key)) << "a record of no place met: " << key;
  }

  // No cross-reference defined twice, letter case aside.
  auto definitions = [](const std::vector<std::string>& lines) {
    std::map<std::string, int> count;
    for (const std::string& line : lines) {
      const TestLine t = readTestLine(line);
      if (t.level == 0 && !t.reference.empty()) ++count[caseKey(t.reference)];
    }
    return count;
  };
  std::vector<std::string> source;
  for (const SourceLine& s : in) source.push_back(s.text);
  const auto before = definitions(source);
  for (const auto& [reference, count] : definitions(out)) {
    const auto b = before.find(reference);
    EXPECT_LE(count, b == before.end() ? 1 : std::max(1, b->second)) << reference << " defined twice";
  }
  // Every pointer of the EL format leads to a record.
  const auto defined = definitions(out);
  for (const std::string& line : out) {
    const TestLine t = readTestLine(line);
    if (t.tag == "_LOC" && t.level > 0) {
      EXPECT_TRUE(defined.count(caseKey(t.value))) << line;
    }
  }
}

// How a source is converted in the tests below: loaded into an own table whose IDs begin at
// 200 (so that they meet the cross-references a source may define itself), every place
// without coordinates given some, then converted into each format and checked.
struct ConvertedSource {
  bool refused = false;
  QString message;                                   // the load's message when refused
  std::map<ConvertFormat, std::string> destination;  // by format
};

class ShapesConversion : public Conversion {
 protected:
  ConvertedSource convertEveryFormat(const std::string& file) {
    ConvertedSource result;
    const std::string tableFile = dataFolder + "T_GEDCOM_Places.txt";
    const std::string source = dir + "source.ged", destination = dir + "new folder/destination.ged";
    zel::forceDirectories(dir + "new folder");
    fs::copy_file(file, source, fs::copy_options::overwrite_existing);
    // A new table each time: an emptied one would go on counting its IDs.
    auto tables = std::make_unique<PlaceTables>();
    zel::MemTable& table = tables->gedcomPlaces;
    if (!table.active()) table.open();
    ConvertSources s = sources();
    s.ownTable = &table;
    const std::size_t first = table.appendRecord();
    table.set(first, table.field("ID"), zel::Value{std::int64_t{199}});
    table.set(first, table.field("GEDCOM_PLAC"), zel::Value{std::string("(the IDs of the places begin at 200)")});
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    PlacePersonList pairs;
    ui->messages.clear();
    if (loadGedcomPlaces(source, LoadTarget{table, dm.csvTGedcomPlaces, tableFile, pairs}) != LoadResult::Loaded) {
      // What the load refuses, every conversion refuses, with one message of the same reason
      // that says nothing was converted and written.
      result.refused = true;
      EXPECT_EQ(ui->messages.size(), 1u);
      if (!ui->messages.empty()) result.message = ui->messages[0].text;
      for (ConvertFormat format :
           {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
        for (PlaceSource placeSource : {PlaceSource::OwnTable, PlaceSource::TngPlaces, PlaceSource::None}) {
          SCOPED_TRACE(convertFormatName(format) + " from place source " +
                       std::to_string(static_cast<int>(placeSource)));
          ui->messages.clear();
          memo.clear();
          memo.appendLines(QStringLiteral("earlier log"));
          const auto before = folderContents(dir);
          ConvertParameters p = params(format, placeSource);
          p.sourceFile = source;
          p.destinationFile = destination;
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::SourceNotGedcom);
          EXPECT_EQ(folderContents(dir), before);
          EXPECT_EQ(memo.toPlainText(), "earlier log");
          EXPECT_EQ(ui->messages.size(), 1u);
          if (!ui->messages.empty()) {
            EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
            QString converted = result.message;
            converted.replace("cannot be loaded", "cannot be converted")
                .replace("Nothing was loaded.", "Nothing was written.");
            EXPECT_EQ(ui->messages[0].text, converted);
          }
        }
      }
      return result;
    }
    Rows rows;
    const int fId = table.field("ID"), fPlace = table.field("GEDCOM_PLAC"), fLat = table.field("latitude"),
              fLng = table.field("longitude");
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
      if (table.asString(r, fLat).empty())
        table.set(r, fLat, zel::Value{r % 2 ? "-1." + std::to_string(r) : "4." + std::to_string(r)});
      if (table.asString(r, fLng).empty())
        table.set(r, fLng, zel::Value{r % 2 ? "2." + std::to_string(r) : "-3." + std::to_string(r)});
      rows[table.asString(r, fPlace)] = {table.asString(r, fId), table.asString(r, fLat), table.asString(r, fLng)};
    }
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    const std::vector<SourceLine> in = readSource(zel::readFile(source));
    for (ConvertFormat format :
         {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      ui->messages.clear();
      ConvertParameters p = params(format, PlaceSource::OwnTable);
      p.sourceFile = source;
      p.destinationFile = destination;
      EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
      EXPECT_EQ(ui->messages.size(), 1u);
      const std::string text = zel::readFile(destination);
      fs::remove(destination);
      checkDestination(format, in, outputLines(text), rows);
      result.destination[format] = text;
    }
    return result;
  }
};

// Every GEDCOM fixture of the tests, converted into each format and checked as above; what
// the load refuses, every conversion refuses.
TEST_F(ShapesConversion, EveryFixtureKeepsItsLinesAndItsPlacesGetTheirCoordinates) {
  std::vector<std::string> fixtures;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZELVORA_TEST_DATA).parent_path()))
    if (e.path().extension() == ".ged" && e.path().parent_path().filename() == "data")
      fixtures.push_back(e.path().string());
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_GE(fixtures.size(), 20u);
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    convertEveryFormat(fixture);
  }
}

// One small fixture for each shape that real files have and that the conversion once got
// wrong, with what each format must show beyond the checks above.
TEST_F(ShapesConversion, EachRealWorldShapeInAllFormats) {
  struct Expect {
    ConvertFormat format;
    std::string text;
    int times;  // how often the text stands in the destination
  };
  struct Shape {
    const char* fixture;
    const char* shape;
    const char* refusedBecause;  // null: converted
    std::vector<Expect> expect;
  };
  const std::string own = "0 _PLAC_DEFN\r\n1 PLAC ";
  const std::vector<Shape> shapes = {
      {"utf16le_bom.ged", "UTF-16, little endian, with byte order mark", "it is UTF-16 text", {}},
      {"utf16be.ged", "UTF-16, big endian, without byte order mark", "it is UTF-16 text", {}},
      {"trailer_blank.ged",
       "a trailer with a blank after it",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 TRLR \r\n", 1},
        {ConvertFormat::El, "3 _LOC @P200@\r\n", 2},
        {ConvertFormat::PlacDefn, "0 TRLR \r\n", 1},
        {ConvertFormat::PlacDefn, own + "Cardiff, Glamorgan, Wales\r\n", 1},
        {ConvertFormat::Tng, "3 NOTES \r\n0 TRLR \r\n", 1}}},
      {"trailer_lower.ged",
       "the trailer in small letters, LF line ends",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 trlr\r\n", 1}, {ConvertFormat::PlacDefn, "0 trlr\r\n", 1}}},
      {"no_trailer.ged",
       "no trailer, no last line end",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _LOC\r\n1 NAME Utrecht\r\n", 1},
        {ConvertFormat::PlacDefn, "2 PLAC Utrecht\r\n" + own + "Utrecht\r\n", 1},
        {ConvertFormat::Tng, own + "Leiden\r\n", 1}}},
      {"own_references.ged",
       "cross-references of its own: @P200@ after the places, @p201@ before, @P200_1@",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _PLAC Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Uppsala\r\n3 _LOC @P200_2@\r\n", 2},
        {ConvertFormat::El, "0 @P200_2@ _LOC\r\n1 NAME Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Stockholm\r\n3 _LOC @P201_1@\r\n", 1},
        {ConvertFormat::El, "0 @P202@ _LOC\r\n1 NAME Göteborg\r\n", 1},
        {ConvertFormat::El, "@P200@", 1}}},
      {"lds.ged",
       "LDS ordinances with places",
       nullptr,
       {{ConvertFormat::Gedcom551, "1 BAPL\r\n2 DATE 5 JUN 1852\r\n2 PLAC Aalborg, Denmark\r\n1 CONL\r\n", 1},
        {ConvertFormat::Gedcom551,
         "2 TEMP LOGAN\r\n2 PLAC Logan, Utah\r\n1 DEAT\r\n2 PLAC Salt Lake City, Utah\r\n3 MAP\r\n", 1},
        {ConvertFormat::Gedcom551, "2 PLAC Endowment House, Salt Lake City, Utah\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 4},
        {ConvertFormat::El, "_LOC @", 4},
        {ConvertFormat::El, "NAME Logan, Utah", 0},
        {ConvertFormat::PlacDefn, own + "Logan, Utah\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, own + "Endowment House, Salt Lake City, Utah\r\n2 MAP\r\n", 1}}},
      {"note_quote.ged",
       "notes that quote a place line",
       nullptr,
       {{ConvertFormat::Gedcom551,
         "2 CONT 2 PLAC Haworth, Yorks.\r\n2 CONC  and the census as 2 PLAC Haworth, Yorks.\r\n0 @N1@", 1},
        {ConvertFormat::Gedcom551, "1 CONT 2 PLAC Haworth, Yorks.\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 1},
        {ConvertFormat::Tng, own + "Haworth, Yorks.\r\n", 1}}},
      {"own_plac_defn.ged",
       "\"_PLAC_DEFN\" records of its own",
       nullptr,
       {{ConvertFormat::PlacDefn, "1 PLAC Haworth, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC Keighley, Yorkshire, England\r\n2 MAP\r\n3 LATI N53.8674\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC BRADFORD, YORKSHIRE, ENGLAND\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "2 _TNG\r\n", 5},
        {ConvertFormat::Tng, "1 PLAC Leeds, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, "3 ZOOM 9\r\n3 PLACELEVEL 3\r\n3 NOTES City\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 5},
        {ConvertFormat::Gedcom551, "2 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 5}}},
  };
  std::set<std::string> covered;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.fixture) + ": " + shape.shape);
    covered.insert(shape.fixture);
    const ConvertedSource converted = convertEveryFormat(Data + shape.fixture);
    ASSERT_EQ(converted.refused, shape.refusedBecause != nullptr);
    if (converted.refused) {
      EXPECT_TRUE(converted.message.contains(shape.refusedBecause)) << zel::fromQString(converted.message);
      continue;
    }
    for (const Expect& e : shape.expect) {
      const std::string& out = converted.destination.at(e.format);
      EXPECT_EQ(count(out, e.text), e.times) << convertFormatName(e.format) << ": " << e.text << "\n" << out;
    }
  }
  EXPECT_EQ(covered.size(), shapes.size());
}

// Files that other programs wrote, as Debian installs them: the GEDCOM Perl module's example
// (package libgedcom-perl, installed by scripts/install-deps.sh) and Gramps' example (package
// gramps, not installed by the script: it brings a whole desktop program). A file that is not
// installed is skipped with a message.
TEST_F(ShapesConversion, RealFilesOfOtherProgramsInAllFormats) {
  struct RealFile {
    const char* path;
    const char* package;
    std::size_t places;  // place lines at least
  };
  const RealFile files[] = {
      {"/usr/share/doc/libgedcom-perl/examples/royal.ged", "libgedcom-perl", 90},
      {"/usr/share/doc/gramps/example/gedcom/sample.ged", "gramps", 70},
  };
  std::vector<std::string> skipped;
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.path);
    if (!fs::exists(file.path)) {
      // Said without the marker of a skipped test: the other file is still converted.
      skipped.push_back(std::string(file.path) + " (Debian package " + file.package + ") is not installed");
      std::cout << "not converted: " << skipped.back() << "\n";
      continue;
    }
    std::size_t places = 0;
    for (const SourceLine& s : readSource(zel::readFile(file.path))) places += s.place;
    EXPECT_GE(places, file.places);
    const ConvertedSource converted = convertEveryFormat(file.path);
    EXPECT_FALSE(converted.refused);
  }
  if (skipped.size() == std::size(files)) GTEST_SKIP() << "no file of another program is installed";
}

}  // namespace
