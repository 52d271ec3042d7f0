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

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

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

  ConvertParameters params(std::uint8_t format, std::uint8_t source) {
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
    std::uint8_t format;
    std::uint8_t source;
    const char* expected;
  };
  const Case cases[] = {
      {FormatEl, 0, "expected_own_EL"},
      {Format551, 0, "expected_own_551"},
      {FormatPlacDefn, 0, "expected_own_PLAC_DEFN"},
      {FormatTng, 0, "expected_own_TNG"},
      {FormatTng, 1, "expected_tng_TNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("left from the last run"));
    ASSERT_EQ(convertGedcom(params(c.format, c.source), sources()), ConvertDone);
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
    ConvertParameters p = params(FormatEl, 2);
    p.sourceFile = c.source;
    p.destinationFile = c.destination;
    ASSERT_EQ(convertGedcom(p, sources()), ConvertDone);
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
    int result;
    const char* message;
    bool memoCleared;
  };
  const Case cases[] = {
      {"source missing", [&](ConvertParameters& p) { p.sourceFile = dir + "none.ged"; }, ConvertSourceMissing,
       "GEDCOM 5.5 file not exists!", false},
      {"TNG places missing",
       [&](ConvertParameters& p) {
         p.placeSource = 1;
         p.tngPlacesFile = dir + "none.bak";
       },
       ConvertTngPlacesMissing, "Places not exists!", true},
      {"destination is the source", [&](ConvertParameters& p) { p.destinationFile = p.sourceFile; },
       ConvertDestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
      {"destination leads to the source", [&](ConvertParameters& p) { p.destinationFile = dir + "link.ged"; },
       ConvertDestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
  };
  const auto before = folderContents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("earlier log"));
    ConvertParameters p = params(FormatEl, 0);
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
  ConvertParameters p = params(FormatEl, 0);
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

std::string convertText(std::uint8_t format, const std::string& source, std::size_t* unwritten = nullptr) {
  GedcomConverter c(format,
                    [](const std::string& text, ConvertPlace& row) {
                      if (text != "Berlin") return false;
                      row = {"7", "Berlin", "52.5167", "13.4", "", "", ""};
                      return true;
                    },
                    {});
  c.convert(source);
  if (unwritten) *unwritten = c.unwrittenRecords();
  return c.output();
}

TEST(Converter, LineEndsAndMarkers) {
  // CR, LF, CR LF and a last line without an end all become CR LF; empty lines stay.
  EXPECT_EQ(convertText(Format551, "0 HEAD\r1 GEDC\n2 VERS 5.5\r\n\r\n0 TRLR"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n\r\n0 TRLR\r\n");
  // Only the VERS line of the GEDC structure in the header is marked, a second time when
  // the file already carries a marker; version texts elsewhere stay as they are.
  EXPECT_EQ(convertText(FormatEl, "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551 ZV_EL\r\n");
  const std::string header =
      "0 HEAD\r\n1 SOUR GEDCOMPROG\r\n2 VERS 3\r\n2 NAME GEDC tools\r\n3 VERS 1\r\n1 GEDC\r\n"
      "2 FORM LINEAGE-LINKED\r\n2 VERS 5.5\r\n3 NOTE VERS\r\n1 NOTE GEDC\r\n2 CONT VERSION 2\r\n"
      "0 @N1@ NOTE\r\n1 GEDC\r\n2 VERS 9\r\n";
  std::string marked = header;
  marked.replace(marked.find("2 VERS 5.5") + 10, 0, " ZV_TNG");
  EXPECT_EQ(convertText(FormatTng, header), marked);
  EXPECT_EQ(convertText(FormatTng, "1 GEDC\r\n2 VERS 3\r\n"), "1 GEDC\r\n2 VERS 3\r\n");
  EXPECT_EQ(convertText(Format551,
                        "\xEF\xBB\xBF"
                        "0 HEAD\n1 GEDC\n2 VERS 5.5\n"),
            "\xEF\xBB\xBF"
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n");
  // Leading blanks before the level are allowed.
  EXPECT_EQ(convertText(Format551, "  2 PLAC Berlin\n"),
            "  2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
}

TEST(Converter, BlocksGiveTheSameResultAsTheWholeFile) {
  // Lines, CR LF pairs and place texts cut by block ends; a last line without line end.
  const std::string source = zel::readFile(Data + "family.ged") + "1 NOTE a\rb\n\r\n2 PLAC Berlin";
  const std::string whole = convertText(FormatEl, source);
  for (std::size_t block : {1u, 2u, 3u, 7u, 64u}) {
    GedcomConverter c(FormatEl,
                      [](const std::string& text, ConvertPlace& row) {
                        if (text != "Berlin") return false;
                        row = {"7", "Berlin", "52.5167", "13.4", "", "", ""};
                        return true;
                      },
                      {});
    c.begin();
    std::string pending;
    for (std::size_t at = 0; at <= source.size(); at += block) {
      pending += source.substr(at, block);
      const bool last = at + block > source.size();
      pending.erase(0, c.process(pending, last));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(c.output(), whole) << "block " << block;
  }
}

TEST(Converter, RecordsGoBeforeTheTrailer) {
  const std::string record = "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n3 LONG E13.4\r\n";
  struct Case {
    const char* what;
    std::string source, expected;
    std::size_t unwritten;
  };
  const Case cases[] = {
      {"trailer", "2 PLAC Berlin\n0 TRLR\n1 NOTE after\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n1 NOTE after\r\n",
       0},
      {"trailing blank", "2 PLAC Berlin\n0 TRLR \n", "2 PLAC Berlin\r\n0 TRLR \r\n", 1},
      {"lower case", "2 PLAC Berlin\n0 trlr\n", "2 PLAC Berlin\r\n0 trlr\r\n", 1},
      {"no trailer", "2 PLAC Berlin\n", "2 PLAC Berlin\r\n", 1},
      {"place after the trailer", "0 TRLR\n2 PLAC Berlin\n", "0 TRLR\r\n2 PLAC Berlin\r\n", 1},
      {"two trailers", "2 PLAC Berlin\n0 TRLR\n0 TRLR\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n0 TRLR\r\n", 0},
  };
  for (const Case& c : cases) {
    std::size_t unwritten = 99;
    EXPECT_EQ(convertText(FormatPlacDefn, c.source, &unwritten), c.expected) << c.what;
    EXPECT_EQ(unwritten, c.unwritten) << c.what;
  }
}

TEST_F(Conversion, MissingTrailerIsReportedNotClaimedComplete) {
  zel::writeFileAtomic(dir + "open.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n");
  ConvertParameters p = params(FormatEl, 0);
  p.sourceFile = dir + "open.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertDone);
  EXPECT_EQ(zel::readFile(dir + "open_EL.ged"), "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n");
  const std::string log = linesOf(memo);
  EXPECT_NE(log.find("Destination file saved\n1 place records are missing: no line \"0 TRLR\" follows their places.\n"),
            std::string::npos)
      << log;
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
  EXPECT_FALSE(ui->messages[0].text.contains("Successfully"));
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
  ConvertParameters p = params(Format551, 0);
  p.sourceFile = dir + "enc.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertDone);
  const std::string log = linesOf(memo);
  EXPECT_NE(log.find("Start converting\n> M\xC3\xBCnchen\n> K\xC3\xB6ln\nEnd converting\n"), std::string::npos) << log;
}

TEST(Converter, LetteredCoordinates) {
  EXPECT_EQ(letteredLatitude("0", false), "0N");
  EXPECT_EQ(letteredLatitude("0", true), "N0");
  EXPECT_EQ(letteredLatitude("-33.9", false), "33.9S");
  EXPECT_EQ(letteredLatitude("-33.9", true), "S33.9");
  EXPECT_EQ(letteredLongitude("-0.5", false), "0.5W");
  EXPECT_EQ(letteredLongitude("13.4", true), "E13.4");
  EXPECT_EQ(letteredLongitude("", true), "");
}

TEST(Converter, StartParametersTakeTheLastCheckedFormat) {
  ConvertWindowState s;
  s.gedcomFile = "a.ged";
  s.destinationFile = "b.ged";
  s.formatEl = true;
  s.formatPlacDefn = true;
  s.placesPage = 1;
  s.tngPlacesFile = "tng_places.bak";
  ConvertParameters p = convertParametersFrom(s, nullptr);
  EXPECT_EQ(p.sourceFile, "a.ged");
  EXPECT_EQ(p.destinationFile, "b.ged");
  EXPECT_EQ(p.format, FormatPlacDefn);
  EXPECT_EQ(p.placeSource, 1);
  EXPECT_EQ(p.tngPlacesFile, "tng_places.bak");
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

// Every GEDCOM fixture of the tests, loaded into the own table (which then gets coordinates
// for every place the file gives none) and converted into each format: every source line
// is in the destination, in order and unchanged, except the VERS line of the header's GEDC
// structure, which gets the marker; every place line of a place with coordinates gets them.
TEST_F(Conversion, EveryFixtureKeepsItsLinesAndItsPlacesGetTheirCoordinates) {
  std::vector<std::string> fixtures;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZELVORA_TEST_DATA).parent_path()))
    if (e.path().extension() == ".ged" && e.path().parent_path().filename() == "data")
      fixtures.push_back(e.path().string());
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_NE(std::find(fixtures.begin(), fixtures.end(),
                      (fs::path(ZELVORA_TEST_DATA).parent_path() / "conversion/data/mixed.ged").string()),
            fixtures.end());

  const std::string tableFile = dataFolder + "T_GEDCOM_Places.txt";
  const std::string source = dir + "source.ged", destination = dir + "new folder/destination.ged";
  zel::forceDirectories(dir + "new folder");
  zel::MemTable& table = dm.gedcomPlaces;
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    fs::remove(tableFile);
    fs::copy_file(fixture, source, fs::copy_options::overwrite_existing);
    PlacePersonList pairs;
    ASSERT_EQ(loadGedcomPlaces(source, LoadTarget{table, dm.csvTGedcomPlaces, tableFile, pairs}), 0);
    struct Row {
      std::string id, latitude, longitude;
    };
    std::map<std::string, Row> rows;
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
    const std::vector<std::string> in = [&] {
      std::vector<std::string> v;
      const std::string text = zel::readFile(source);
      for (std::string_view line : splitGedcomLines(text)) v.emplace_back(line);
      return v;
    }();

    for (std::uint8_t format : {FormatEl, Format551, FormatPlacDefn, FormatTng}) {
      const std::string name = convertFormatName(format);
      SCOPED_TRACE(name);
      ConvertParameters p = params(format, 0);
      p.sourceFile = source;
      p.destinationFile = destination;
      ASSERT_EQ(convertGedcom(p, sources()), ConvertDone);
      const std::vector<std::string> out = outputLines(zel::readFile(destination));
      fs::remove(destination);

      std::size_t j = 0;
      bool inHead = false, inGedc = false;
      std::size_t marked = 0;
      std::vector<std::string> records;                           // the lines before "0 TRLR"
      std::vector<std::pair<std::string, std::string>> pointers;  // EL: place text, record ID
      for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string& line = in[i];
        if (line == "0 TRLR" && records.empty())
          while (j < out.size() && out[j] != "0 TRLR") records.push_back(out[j++]);
        const std::string t(zel::trimmed(line));
        if (t.rfind("0 ", 0) == 0) inHead = t == "0 HEAD";
        if (t.rfind("1 ", 0) == 0) inGedc = inHead && t == "1 GEDC";
        const bool mark = inGedc && t.rfind("2 VERS", 0) == 0;
        marked += mark;
        ASSERT_LT(j, out.size()) << "missing: " << line;
        ASSERT_EQ(out[j], mark ? line + " ZV_" + name : line) << "source line " << i;
        ++j;

        const std::size_t at = line.find(" PLAC ");
        if (at == std::string::npos) continue;
        const std::string text(placeTextOf(std::string_view(line).substr(at + 6)));
        const auto row = rows.find(text);
        if (row == rows.end()) continue;
        const long long n = splitGedcomLine(t).level;
        const std::string n1 = std::to_string(n + 1), n2 = std::to_string(n + 2);
        if (format == Format551) {
          bool ownMap = false;
          for (std::size_t k = i + 1; k < in.size(); ++k) {
            const std::string_view below = zel::trimmed(in[k]);
            if (below.empty()) continue;
            if (splitGedcomLine(below).level <= n) break;
            ownMap = ownMap || below == n1 + " MAP";
          }
          // A place with a MAP of its own gets none added: the walk then meets its next
          // source line at once.
          if (!ownMap) {
            ASSERT_LE(j + 3, out.size());
            EXPECT_EQ(out[j], n1 + " MAP") << text;
            EXPECT_EQ(out[j + 1], n2 + " LATI " + letteredLatitude(row->second.latitude, true)) << text;
            EXPECT_EQ(out[j + 2], n2 + " LONG " + letteredLongitude(row->second.longitude, true)) << text;
            j += 3;
          }
        } else if (format == FormatEl) {
          const std::string pointer = n1 + " _LOC @P";
          ASSERT_LT(j, out.size());
          ASSERT_EQ(out[j].rfind(pointer, 0), 0u) << text << ": " << out[j];
          pointers.emplace_back(text, out[j].substr(pointer.size(), out[j].size() - pointer.size() - 1));
          ++j;
        } else {
          pointers.emplace_back(text, std::string());
        }
      }
      EXPECT_EQ(j, out.size()) << "lines added at the end";
      EXPECT_LE(marked, 1u);

      // The records of the places with coordinates carry them.
      const bool trailer = std::find(in.begin(), in.end(), "0 TRLR") != in.end();
      for (const auto& pointer : pointers) {
        const auto& text = pointer.first;
        const auto& id = pointer.second;
        if (!trailer) break;
        bool found = false;
        for (std::size_t k = 0; k < records.size() && !found; ++k) {
          if (format == FormatEl) {
            if (records[k] != "0 @P" + id + "@ _LOC") continue;
            const auto owner = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.second.id == id; });
            ASSERT_NE(owner, rows.end());
            EXPECT_TRUE(sameIgnoringCase(owner->first, text)) << text;
            ASSERT_LT(k + 2, records.size());
            EXPECT_EQ(records[k + 2], "1 MAP " + letteredLatitude(owner->second.latitude, false) + " " +
                                          letteredLongitude(owner->second.longitude, false));
            found = true;
          } else if (records[k].rfind("1 PLAC ", 0) == 0 && sameIgnoringCase(records[k].substr(7), text)) {
            const Row& r = rows.at(records[k].substr(7));
            ASSERT_LT(k + 3, records.size());
            EXPECT_EQ(records[k + 1], "2 MAP");
            EXPECT_EQ(records[k + 2], "3 LATI " + letteredLatitude(r.latitude, true));
            EXPECT_EQ(records[k + 3], "3 LONG " + letteredLongitude(r.longitude, true));
            found = true;
          }
        }
        EXPECT_TRUE(found) << "no record for " << text;
      }
    }
  }
}

}  // namespace
