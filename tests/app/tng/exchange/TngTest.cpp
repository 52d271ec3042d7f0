// Exchange with a TNG site: reading back what the conversion wrote, the places file, and the
// runs over a real FTP server and a real MariaDB server on 127.0.0.1.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Reading back the converted file

using Record = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

// Flattens each completion record read back from the converted text into a six-string tuple
// (place, latitude, longitude, zoom, place level, notes), so whole files can be compared with one
// EXPECT_EQ and printed on failure.
std::vector<Record> records(ConvertFormat format, const std::string& converted) {
  std::vector<Record> out;
  for (const auto& u : readCompletionRecords(splitLines(converted), format))
    out.emplace_back(u.place, u.latitude, u.longitude, u.zoom, u.placelevel, u.notes);
  return out;
}

// Round trip per format: the known places are converted, completionFormat must detect the same
// format from the file's header, and readCompletionRecords must give the places back. Only the Tng
// format carries zoom, place level and notes; the others leave these three as empty strings.
TEST(CompletionRecords, EveryFormatReadsBackWhatTheConversionWrote) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  // Expected records hold coordinates as plain signed decimals: the hemisphere letters of the
  // converted file are gone by the time the records are read back.
  const Record berlin{"Berlin", "52.5167", "13.4", "", "", ""};
  const Record obrien{OddPlace, "51.9", "-8.25", "", "", ""};
  const Record kapstadt{"Kapstadt", "-33.92", "18.42", "", "", ""};
  struct Case {
    ConvertFormat format;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {ConvertFormat::El, {berlin, obrien, kapstadt}},
      {ConvertFormat::Gedcom551, {berlin, kapstadt, obrien}},  // in the order of the place texts
      {ConvertFormat::PlacDefn, {berlin, obrien, kapstadt}},
      {ConvertFormat::Tng,
       {{"Berlin", "52.5167", "13.4", "10", "3", "capital"},
        {OddPlace, "51.9", "-8.25", "", "", "a \"quoted\" note"},
        {"Kapstadt", "-33.92", "18.42", "12", "", ""}}},
  };
  for (const Case& c : cases) {
    const std::string converted = convertedFile(known, c.format);
    // Preset to a value that none of the cases expects, so a detection that returns true without
    // setting the format fails the next comparison.
    ConvertFormat format = static_cast<ConvertFormat>(99);
    ASSERT_TRUE(completionFormat(splitLines(converted), format));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(records(c.format, converted), c.expected) << "format " << convertFormatName(c.format);
  }
}

// A file converted in each format and completed back into the site's places: each place gets
// its own coordinates, read by level and tag, whatever else its structures hold (a NOTE under
// LATI, an ABBR before the MAP of the source's own place record, a NOTE that quotes a place
// line).
TEST_F(TngFixture, CompletionRoundTripGivesEachPlaceItsOwnCoordinates) {
  // The traps in this source: Berlin's NOTE quotes "2 PLAC Berolina" at level 3 and must not start
  // a place; Paris has a NOTE at level 5 between LATI and LONG; Bonn's RESI has no MAP, so its
  // coordinates must come from its _PLAC_DEFN record, where ABBR precedes MAP. Berolina has no
  // coordinates anywhere and must stay empty.
  const std::string source =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n"
      "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 NOTE once called 2 PLAC Berolina\r\n"
      "3 MAP\r\n4 LATI N52.5\r\n4 LONG E13.4\r\n1 DEAT\r\n2 PLAC Berolina\r\n"
      "0 @I2@ INDI\r\n1 BIRT\r\n2 PLAC Paris\r\n3 MAP\r\n4 LATI N48.85\r\n5 NOTE measured\r\n4 LONG E2.35\r\n"
      "1 RESI\r\n2 PLAC Bonn\r\n"
      "0 _PLAC_DEFN\r\n1 PLAC Bonn\r\n2 ABBR B\r\n2 MAP\r\n3 LATI N50.73\r\n3 LONG E7.1\r\n"
      "0 _PLAC_DEFN\r\n1 PLAC Paris\r\n2 MAP\r\n3 LATI N48.85\r\n4 NOTE measured\r\n3 LONG E2.35\r\n"
      "0 TRLR\r\n";
  // The site's places as the conversion finds them, and as the completion meets them.
  zel::MemTable known;
  // Zoom, place level and notes of the known places reach the completed file only through the Tng
  // format, which is why withTng differs from coordinates.
  readTngPlaces(known,
                "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",\"10\",\"3\",\"capital\"\r\n"
                "\"2\",\"t\",\"Berolina\",,,,,\r\n"
                "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",\"5\",,\r\n"
                "\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,\"2\",\"old capital\"\r\n");
  // The local places file has every coordinate empty, so whatever appears in tng_places_01.bak was
  // filled in by the completion.
  const std::string local = write(dir + "tng_places.bak",
                                  "\"1\",\"t\",\"Berlin\",,,,,\r\n\"2\",\"t\",\"Berolina\",,,,,\r\n"
                                  "\"3\",\"t\",\"Paris\",,,,,\r\n\"4\",\"t\",\"Bonn\",,,,,\r\n");
  // Columns are ID, tree, place, longitude, latitude, then zoom, place level and notes, so "LATI
  // N52.5 / LONG E13.4" becomes "13.4","52.5" in columns four and five. Every line ends in
  // "\r\r\n", as tngPlacesText writes it.
  const std::string coordinates =
      "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",,,\r\r\n\"2\",\"t\",\"Berolina\",,,,,\r\r\n"
      "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",,,\r\r\n\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,,\r\r\n";
  const std::string withTng =
      "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",\"10\",\"3\",\"capital\"\r\r\n\"2\",\"t\",\"Berolina\",,,,,\r\r\n"
      "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",\"5\",,\r\r\n"
      "\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,\"2\",\"old capital\"\r\r\n";
  const std::pair<ConvertFormat, std::string> cases[] = {{ConvertFormat::El, coordinates},
                                                         {ConvertFormat::Gedcom551, coordinates},
                                                         {ConvertFormat::PlacDefn, coordinates},
                                                         {ConvertFormat::Tng, withTng}};
  for (const auto& [format, expected] : cases) {
    // A fresh converter per format, so no output from an earlier case is carried into the next
    // one.
    GedcomConverter converter(format, tngTableFinder(known), nullptr);
    converter.convert(source);
    const std::string converted = write(dir + "converted.ged", converter.output());
    // Removed before each run, so the file checked below was written by this format's completion
    // and not left over from the previous case.
    fs::remove(dir + "tng_places_01.bak");
    CompleteSources s;
    s.table = &table;
    // ASSERT ends the test at the first format that does not complete, because the file comparison
    // after it would then be meaningless; int(format) tells which case failed.
    ASSERT_EQ(completeTngPlaces(params(converted, local), s), CompleteDone) << int(format);
    EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), expected) << "format " << convertFormatName(format) << "\n"
                                                                  << converter.output();
  }
}

// The return value says whether the file carries a marker at all; the format is checked only for
// marked files. A lowercase "gedc" tag is still accepted, and a marked file without a version
// line, or without a GEDC/VERS pair, is marked but has nothing to complete (None).
TEST(CompletionRecords, HeaderMarkerDecidesTheFormat) {
  struct Case {
    const char* text;
    bool ours;
    ConvertFormat format;
  };
  const Case cases[] = {
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n", false, ConvertFormat::None},
      {"0 HEAD\r\n1 gedc\r\n2 VERS 5.5 ZV_EL ZV_TNG\r\n", true, ConvertFormat::Tng},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n", true, ConvertFormat::Gedcom551},
      {"0 HEAD\r\n1 SOUR X\r\n", true, ConvertFormat::None},  // no version line: nothing to complete
      {"0 HEAD\r\n1 GEDC\r\n2 FORM LINEAGE\r\n", true, ConvertFormat::None},
  };
  for (const Case& c : cases) {
    ConvertFormat format = static_cast<ConvertFormat>(99);
    EXPECT_EQ(completionFormat(splitLines(c.text), format), c.ours) << c.text;
    if (c.ours) {
      EXPECT_EQ(format, c.format) << c.text;
    }
  }
}

// "Rom" and "ROM" are the same place, so only one record results, with the coordinates of the
// first occurrence (N41.9, E12.5 become "41.9", "12.5"); the S1/W2 of the second occurrence are
// ignored.
TEST(CompletionRecords, PlacesOf551CountOnceWhateverTheirLetterCase) {
  const std::string text =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n1 BIRT\r\n2 PLAC Rom\r\n3 MAP\r\n4 LATI N41.9\r\n4 LONG E12.5\r\n"
      "1 DEAT\r\n2 PLAC ROM\r\n3 MAP\r\n4 LATI S1\r\n4 LONG W2\r\n0 TRLR\r\n";
  EXPECT_EQ(records(ConvertFormat::Gedcom551, text), (std::vector<Record>{{"Rom", "41.9", "12.5", "", "", ""}}));
}

// ---------------------------------------------------------------------------------------
// The places file

TEST(tngPlacesFile, CompletedFileKeepsEveryValueAsTheSiteWroteIt) {
  // The input holds an apostrophe, a backslash, doubled quotes, a percent sign and a ninth column,
  // a blank line, and a record "8" with only three fields.
  zel::MemTable table;
  readTngPlaces(table, "\"7\",\"t1\",\"" + std::string("O'Brien \\ \"\"x\"\"") +
                           "\",\"-8.25\",,\"\",\"2\",\"50% of it\",\"ninth column\"\r\n\n\"8\",,\"A\"\r\n");
  // The expected text: each value is written back exactly as read; an empty quoted "" becomes an
  // empty unquoted field; the blank line is dropped; and record 8 is padded to eight fields (three
  // given plus five empty).
  EXPECT_EQ(tngPlacesText(table),
            "\"7\",\"t1\",\"O'Brien \\ \"\"x\"\"\",\"-8.25\",,,\"2\",\"50% of it\",\"ninth column\"\r\r\n"
            "\"8\",,\"A\",,,,,\r\r\n");
}

// "_01" goes before the extension of the file name, the extension comes out as lowercase ".bak",
// and a ".bak" in a directory name is left alone, so a name without an extension simply gains
// "_01.bak".
TEST(tngPlacesFile, CompletedFileNameChangesOnlyTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/tng_places.bak", "/d/tng_places_01.bak"},
      {"/d/TNG_PLACES.BAK", "/d/TNG_PLACES_01.bak"},
      {"/my.bak/places", "/my.bak/places_01.bak"},  // never the places file itself
  };
  // Structured binding by value: each pair of C strings is copied, which is enough for the
  // comparison.
  for (auto [in, out] : cases) EXPECT_EQ(completedPlacesFileName(in), out) << in;
}

// ---------------------------------------------------------------------------------------
// FTP

class FtpExchange : public TngFixture {
 protected:
  // Each test starts from a fresh backup directory under the FTP server's home that holds only
  // SitePlaces, so serverFiles() sees exactly what the run left behind. A port of 0 means no
  // server was started.
  void SetUp() override {
    TngFixture::SetUp();
    ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
    backupDir = ftpHome() + "backup/";
    fs::remove_all(backupDir);
    zel::forceDirectories(backupDir);
    zel::writeFileAtomic(backupDir + "tng_places.bak", SitePlaces);
  }
  // The remote directory is "backup" relative to the FTP home; a password can be passed to test a
  // refused login.
  TngFtpAccess access(const std::string& password = FtpPassword) const {
    return {"127.0.0.1:" + std::to_string(ftpPort()), "backup", FtpUser, password};
  }
  // Sorted so that the list compares against a fixed vector whatever order the directory yields;
  // any extra name points to a file the upload left behind.
  std::vector<std::string> serverFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(backupDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string backupDir;
};

// FTP completion: the site's file is downloaded to the local path, completed into
// tng_places_01.bak beside it, and that completed text replaces the file on the server. The
// download itself stays as it came, and the log lists the steps in this order, then one line per
// completed place.
TEST_F(FtpExchange, CompletionReplacesTheSiteBackupWithTheCompletedPlaces) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  const std::string local = dir + "tng_places.bak";
  ConvertParameters p = params(converted, local);
  CompleteSources s;
  s.mode = TngCompleteMode::Ftp;
  s.treeId = "tree1";
  s.ftp = access();
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(p, s), CompleteDone);

  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), SiteCompletedTree1);
  EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});  // no temporary file left
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_EQ(zel::readFile(local), SitePlaces);  // the download, as it came
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!");
  EXPECT_EQ(logLines(),
            (QStringList{"File validating ...", "File validated", "FTP: Server connecting ...", "FTP: Server connected",
                         "FTP: Directory changing ...", "FTP: Directory changed", "FTP: File downloading ...",
                         "FTP: File downloaded", "Places loading ...", "Places loaded", "Start completing", "> Berlin",
                         "> " + zel::toQString(OddPlace), "> Kapstadt", "End completing"}));
}

// A refused login ends the run as CompleteSiteNotReached with one error message; the server's file
// is untouched, and the password appears in neither the log nor the message.
TEST_F(FtpExchange, WrongPasswordChangesNothingOnTheSiteAndSaysSo) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_EL.ged", convertedFile(known, ConvertFormat::El));
  const std::string local = write(dir + "tng_places.bak", SitePlaces);
  CompleteSources s;
  s.mode = TngCompleteMode::Ftp;
  s.ftp = access("not-the-password");
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(params(converted, local), s), CompleteSiteNotReached);

  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), SitePlaces);
  EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  const QString log = logLines().join('\n');
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED")) << log.toStdString();
  EXPECT_FALSE(log.contains("not-the-password"));
  EXPECT_FALSE(ui->messages[0].text.contains("not-the-password"));
}

// With the remote file gone, the download throws FtpError, the session ends disconnected, and the
// local file of an earlier run keeps its content rather than being truncated.
TEST_F(FtpExchange, MissingRemoteFileEndsTheRunAndKeepsTheLocalFile) {
  fs::remove(backupDir + "tng_places.bak");
  const std::string local = write(dir + "tng_places.bak", "\"1\",\"t\",\"Old\"\r\n");
  TngFtpSession session;
  QString failure;
  EXPECT_THROW(downloadTngPlacesFile(session, access(), local, true, &status, failure), zel::ftp::FtpError);
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(zel::readFile(local), "\"1\",\"t\",\"Old\"\r\n");
}

// Conversion that takes its places from the site over FTP: no places file is named, so the
// download lands in tngPlacesDefaultFile in the data folder. Kapstadt's -33.92 / 18.42 then appear
// in the 5.5 output as S33.92 and E18.42.
TEST_F(FtpExchange, ConversionTakesThePlacesFromTheSite) {
  zel::writeFileAtomic(backupDir + "tng_places.bak", KnownPlaces);
  const std::string source = write(dir + "family.ged", Family);
  ConvertParameters p = params(std::string(), std::string());
  p.sourceFile = source;
  p.format = ConvertFormat::Gedcom551;
  p.placeSource = PlaceSource::TngPlaces;
  ConvertSources s;
  s.tngTable = &table;
  s.tngMode = TngPlacesMode::Ftp;
  s.tngPlacesDefaultFile = dataFolder + "tng_places.bak";
  s.tngFetch = [this](const ConvertParameters& p, QString& failure) {
    TngFtpSession session;
    return downloadTngPlacesFile(session, access(), p.tngPlacesFile, true, p.statusMemo, failure);
  };
  EXPECT_EQ(convertGedcom(p, s), ConvertDone);
  // No places file named: the download goes to the data folder.
  EXPECT_EQ(zel::readFile(dataFolder + "tng_places.bak"), KnownPlaces);
  const std::string out = zel::readFile(dir + "family_551.ged");
  EXPECT_NE(out.find("2 PLAC Kapstadt\r\n3 MAP\r\n4 LATI S33.92\r\n4 LONG E18.42\r\n"), std::string::npos) << out;
  const QStringList log = logLines();
  EXPECT_TRUE(log.contains("FTP: Server disconnected"));
}

// The FTP client on its own: the upload replaces the file and leaves no other name in the listing.
// A failed changeDir keeps the current directory, and a path with ".." or a name with CRLF is
// refused before anything runs, so the injected DELE never removes the file. After disconnect, any
// transfer throws.
TEST_F(FtpExchange, UploadReplacesTheFileOnlyWhenItIsComplete) {
  zel::ftp::Settings s;
  s.host = "127.0.0.1:" + std::to_string(ftpPort());
  s.user = FtpUser;
  s.password = FtpPassword;
  zel::ftp::Client client(s);
  ASSERT_TRUE(client.connect()) << client.lastError();
  client.changeDir("/backup");
  client.upload("tng_places.bak", "new");
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "new");
  EXPECT_EQ(client.list(), std::vector<std::string>{"tng_places.bak"});
  EXPECT_THROW(client.changeDir("no-such-folder"), zel::ftp::FtpError);
  EXPECT_EQ(client.currentDir(), "/backup");
  EXPECT_THROW(client.upload("../escape", "x"), zel::ftp::FtpError);
  EXPECT_THROW(client.download("x\r\nDELE tng_places.bak"), zel::ftp::FtpError);
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "new");
  client.disconnect();
  EXPECT_THROW(client.download("tng_places.bak"), zel::ftp::FtpError);
}

// ---------------------------------------------------------------------------------------
// SQL

class SqlExchange : public TngFixture {
 protected:
  // Recreates tng_places for each test with the composite key (ID, gedcom), so the same ID may
  // occur once per tree. Coordinates are VARCHAR columns, which keeps their text exactly as
  // written.
  void SetUp() override {
    TngFixture::SetUp();
    ASSERT_NE(mySqlPort(), 0u) << "no MariaDB test server: run the tests through ctest";
    zel::MySqlConfig c{"127.0.0.1", mySqlPort(), "zelvora", "zelvora-pw", "zelvora_test"};
    ASSERT_TRUE(site.connect(c)) << site.lastError();
    exec("DROP TABLE IF EXISTS tng_places");
    exec(
        "CREATE TABLE tng_places (ID INT NOT NULL, gedcom VARCHAR(20) NOT NULL, place VARCHAR(248) NOT NULL,"
        " longitude VARCHAR(22), latitude VARCHAR(22), zoom TINYINT, placelevel TINYINT, notes TEXT,"
        " geoignore TINYINT NOT NULL DEFAULT 0, PRIMARY KEY (ID, gedcom)) CHARACTER SET utf8mb4");
  }
  // Releases the session through sqlFree after each test.
  void TearDown() override { sqlFree(session); }
  TngDatabaseSession session;
  // Runs one statement with bound parameters and stops the helper with a failure, showing the SQL
  // and the server's error, when it was not executed.
  void exec(const std::string& sql, const std::vector<zel::SqlValue>& params = {}) {
    bool executed = false;
    site.query(sql, params, executed);
    ASSERT_TRUE(executed) << sql << ": " << site.lastError();
  }
  // All rows in the fixed order of ID, then tree; NULL columns are compared as std::nullopt. A
  // failed query gives an empty vector.
  std::vector<std::vector<std::optional<std::string>>> rows() {
    bool executed = false;
    auto r = site.query(
        "SELECT ID, gedcom, longitude, latitude, zoom, placelevel, notes FROM tng_places ORDER BY ID, gedcom", {},
        executed);
    std::vector<std::vector<std::optional<std::string>>> rows;
    if (r)
      for (std::size_t i = 0; i < r->rowCount(); ++i) rows.push_back(r->row(i));
    return rows;
  }
  // Connection values for the code under test; the password can be replaced to provoke a refused
  // login.
  SqlParameter parameter(const std::string& password = "zelvora-pw") const {
    return {"127.0.0.1", static_cast<std::int32_t>(mySqlPort()), "zelvora", password, "zelvora_test"};
  }
  zel::MySqlClient site;
};

// Conversion with places from SQL: the negative longitude -8.25 becomes W8.25, NULL zoom and place
// level become empty ZOOM and PLACELEVEL lines, and the CRLF inside the notes becomes two spaces,
// keeping the NOTES value on one GEDCOM line.
TEST_F(SqlExchange, ConversionTakesThePlacesFromTheSiteTable) {
  const zel::SqlValue null = std::monostate{};
  exec("INSERT INTO tng_places VALUES (3, 'tree1', ?, '-8.25', '51.9', NULL, NULL, ?, 0)",
       {OddPlace, std::string("100% \"sure\"\r\nsecond line")});
  exec("INSERT INTO tng_places VALUES (4, 'tree1', 'Kapstadt', '18.42', '-33.92', 12, NULL, NULL, 0)");
  const std::string source = write(dir + "family.ged", Family);
  ConvertParameters p = params(std::string(), dir + "site.bak");
  p.sourceFile = source;
  p.format = ConvertFormat::Tng;
  p.placeSource = PlaceSource::TngPlaces;
  ConvertSources s;
  s.tngTable = &table;
  s.tngMode = TngPlacesMode::Sql;
  s.tngFetch = [this](const ConvertParameters& p, QString& failure) {
    return fetchTngPlacesBySql(parameter(), p.tngPlacesFile, p.statusMemo, failure);
  };
  EXPECT_EQ(convertGedcom(p, s), ConvertDone);
  const std::string out = zel::readFile(dir + "family_TNG.ged");
  EXPECT_NE(out.find("1 PLAC " + OddPlace +
                     "\r\n2 MAP\r\n3 LATI N51.9\r\n3 LONG W8.25\r\n2 _TNG\r\n3 ZOOM \r\n"
                     "3 PLACELEVEL \r\n3 NOTES 100% \"sure\"  second line\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 PLAC Kapstadt\r\n2 MAP\r\n3 LATI S33.92\r\n3 LONG E18.42\r\n2 _TNG\r\n3 ZOOM 12\r\n"),
            std::string::npos);
  EXPECT_TRUE(logLines().contains("SQL: Database disconnected"));
}

TEST_F(SqlExchange, CompletionUpdatesTheRowsOfTheTree) {
  // Berlin exists in tree1 and tree2; every row starts with NULL coordinates, zoom and place level
  // 5, and notes 'old'.
  for (auto [id, tree, place] : {std::tuple{1, "tree1", "Berlin"}, std::tuple{2, "tree2", "Berlin"},
                                 std::tuple{3, "tree1", OddPlace.c_str()}, std::tuple{4, "tree1", "Kapstadt"}})
    exec("INSERT INTO tng_places VALUES (?, ?, ?, NULL, NULL, 5, 5, 'old', 0)",
         {std::int64_t{id}, std::string(tree), std::string(place)});
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  CompleteSources s;
  s.mode = TngCompleteMode::Sql;
  s.treeId = "tree1";
  s.sql = parameter();
  // The expected rows below: only tree1 rows are completed, and the tree2 Berlin row keeps NULL
  // coordinates, 5, 5, 'old'. The empty zoom and place level become NULL, while the empty notes of
  // Kapstadt become an empty string.
  EXPECT_EQ(completeTngPlaces(params(converted, std::string()), s), CompleteDone);
  using R = std::vector<std::optional<std::string>>;
  const std::optional<std::string> null;
  EXPECT_EQ(rows(), (std::vector<R>{{"1", "tree1", "13.4", "52.5167", "10", "3", "capital"},
                                    {"2", "tree2", null, null, "5", "5", "old"},
                                    {"3", "tree1", "-8.25", "51.9", null, null, "a \"quoted\" note"},
                                    {"4", "tree1", "18.42", "-33.92", "12", null, ""}}));
  const QStringList log = logLines();
  EXPECT_FALSE(log.join('\n').contains("Update failed"));
  EXPECT_TRUE(log.contains("SQL: Database disconnected"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!");
}

// A refused database login yields exactly one message, with no closing success box, and Berlin's
// longitude (column 2) is still NULL.
TEST_F(SqlExchange, WrongPasswordIsToldAndChangesNothing) {
  exec("INSERT INTO tng_places VALUES (1, 'tree1', 'Berlin', NULL, NULL, NULL, NULL, NULL, 0)");
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_EL.ged", convertedFile(known, ConvertFormat::El));
  CompleteSources s;
  s.mode = TngCompleteMode::Sql;
  s.sql = parameter("wrong");
  EXPECT_EQ(completeTngPlaces(params(converted, std::string()), s), CompleteSiteNotReached);
  ASSERT_EQ(ui->messages.size(), 1u);  // no closing box that calls it a success
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
  EXPECT_EQ(rows()[0][2], std::nullopt);
}

// ---------------------------------------------------------------------------------------
// A fetch of the site's places that fails

// The run stops with an error that says the site's places could not be fetched and why; the
// copy of an earlier fetch is no stand-in: neither destination nor completed file is written.
TEST_F(TngFixture, FailedFetchOfTheSitesPlacesIsNoSuccess) {
  // Needs all three servers; the FTPS server writes its port to a file in its state directory, and
  // 0 there means it was not started.
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  const int ftpsPort = portIn(std::string(ZELVORA_FTPS_STATE) + "/port");
  ASSERT_NE(ftpsPort, 0) << "no FTPS test server: run the tests through ctest";
  ASSERT_NE(mySqlPort(), 0u) << "no MariaDB test server: run the tests through ctest";
  // Removing the stored trusted certificate makes the FTPS connection ask about the certificate,
  // and the queued "No" refuses it.
  zel::SettingsStore store("Zelvora");  // no certificate trusted
  store.deleteValue(TngFtpSettingsKey, TngFtpTrustedCertificateValue);
  store.commit();
  auto ftp = [&](int port, const char* password) {
    return TngFtpAccess{"127.0.0.1:" + std::to_string(port), "backup", FtpUser, password, dataFolder};
  };
  struct Case {
    const char* name;
    TngFtpAccess ftp;
    std::optional<SqlParameter> sql;
    const char* reason;  // in the conversion's message
  };
  // Port 1 has no server listening; each case names the reason its message must contain.
  const Case cases[] = {
      {"nobody listens", ftp(1, FtpPassword), {}, "could not be connected"},
      {"wrong password", ftp(ftpPort(), "not-the-password"), {}, "could not be connected"},
      {"certificate refused", ftp(ftpsPort, FtpPassword), {}, "You did not trust the certificate"},
      {"database refuses",
       {},
       SqlParameter{"127.0.0.1", static_cast<std::int32_t>(mySqlPort()), "zelvora", "not-the-password", "zelvora_test"},
       "could not be connected"},
  };
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string source = write(dir + "family.ged", Family);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  // A places file from an earlier fetch; the checks below require that it is neither used for the
  // run nor changed by it.
  const std::string stale = write(dir + "earlier.bak", KnownPlaces);  // left by an earlier fetch
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fetch = [&c](const ConvertParameters& p, QString& failure) {
      if (c.sql) return fetchTngPlacesBySql(*c.sql, p.tngPlacesFile, p.statusMemo, failure);
      TngFtpSession session;
      return downloadTngPlacesFile(session, c.ftp, p.tngPlacesFile, true, p.statusMemo, failure);
    };
    // "5.5 To Format"
    ui->messages.clear();
    // The answer consumed by the certificate question in the FTPS case.
    ui->answers = {zel::MsgAnswer::No};  // the certificate's question
    ConvertParameters p = params(std::string(), stale);
    p.sourceFile = source;
    p.format = ConvertFormat::Gedcom551;
    p.placeSource = PlaceSource::TngPlaces;
    ConvertSources s;
    s.tngTable = &table;
    s.tngMode = c.sql ? TngPlacesMode::Sql : TngPlacesMode::Ftp;
    s.tngFetch = fetch;
    // A failed fetch ends the conversion with ConvertTngPlacesNotFetched, and no destination file
    // is written, even though the stale file could have served.
    EXPECT_EQ(convertGedcom(p, s), ConvertTngPlacesNotFetched);
    EXPECT_FALSE(fs::exists(dir + "family_551.ged"));
    ASSERT_FALSE(ui->messages.empty());
    const auto& m = ui->messages.back();
    EXPECT_EQ(m.type, zel::MsgType::Error);
    EXPECT_TRUE(
        m.text.startsWith("The places of the TNG site could not be fetched, so no destination file was written."))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(c.reason)) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains("not-the-password"));
    EXPECT_EQ(zel::readFile(stale), KnownPlaces);

    // "Format To TNG"
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::No};
    CompleteSources cs;
    cs.table = &table;
    cs.mode = c.sql ? TngCompleteMode::Sql : TngCompleteMode::Ftp;
    cs.ftp = c.ftp;
    if (c.sql) cs.sql = *c.sql;
    // The same failure in completion gives CompleteSiteNotReached, writes no completed file next
    // to the stale one, and shows no success message.
    EXPECT_EQ(completeTngPlaces(params(converted, stale), cs), CompleteSiteNotReached);
    EXPECT_FALSE(fs::exists(dir + "earlier_01.bak"));
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().type, zel::MsgType::Error);
    for (const auto& message : ui->messages) EXPECT_FALSE(message.text.contains("Successfully finished!"));
    // Only the FTP cases check the wording of the completion's message.
    if (!c.sql) {
      EXPECT_TRUE(ui->messages.back().text.startsWith(
          "The places of the TNG site could not be fetched, so nothing was completed."));
      EXPECT_TRUE(ui->messages.back().text.contains(c.reason)) << ui->messages.back().text.toStdString();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Local file

TEST_F(TngFixture, LocalFileCompletionWritesTheCompletedFileBesideIt) {
  // Without a mode the completion works on the local file: the completed file is written beside
  // it, and the local file keeps its content.
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  const std::string local = write(dir + "tng_places.bak", SitePlaces);
  CompleteSources s;
  s.treeId = "tree1";
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(params(converted, local), s), CompleteDone);
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_EQ(zel::readFile(local), SitePlaces);
}

// completePlaceRow returns the number of rows it completed: with an empty tree ID, Berlin is
// completed in both trees of SitePlaces (2); with "tree2" only there (1); and with "tree3" nowhere
// (0).
TEST_F(TngFixture, EmptyTreeIDCompletesThePlaceInEveryTree) {
  readTngPlaces(table, SitePlaces);
  TngPlaceUpdate u{"Berlin", "1", "2", "", "", ""};
  EXPECT_EQ(completePlaceRow(table, u, "", false), 2u);
  EXPECT_EQ(completePlaceRow(table, u, "tree2", false), 1u);
  EXPECT_EQ(completePlaceRow(table, u, "tree3", false), 0u);
}

// A GEDCOM file without the marker is refused with CompleteNotZelvoraFile and one message.
TEST_F(TngFixture, FileWithoutMarkerIsRefused) {
  const std::string file = write(dir + "plain.ged", "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n0 TRLR\r\n");
  EXPECT_EQ(completeTngPlaces(params(file, std::string()), CompleteSources{}), CompleteNotZelvoraFile);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "The file is not a Zelvora file! CANCEL!");
  // An empty "Source file" and a file that is not there: the message names the field or the file.
  ui->messages.clear();
  // An empty source field and a missing file give the same result code but different messages: the
  // first names the field, the second the file's path.
  EXPECT_EQ(completeTngPlaces(params(std::string(), std::string()), CompleteSources{}), CompleteDestinationMissing);
  EXPECT_EQ(completeTngPlaces(params(dir + "missing.ged", std::string()), CompleteSources{}),
            CompleteDestinationMissing);
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_TRUE(ui->messages[0].text.startsWith("No source file is chosen: the field \"Source file\" is empty."))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[1].text, QString::fromStdString("The source file \"" + dir + "missing.ged\" does not exist."));
}

}  // namespace
