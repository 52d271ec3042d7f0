// Exchange with a TNG site over a real MariaDB server on 127.0.0.1: the conversion's fetch
// and the completion.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Each test of this fixture connects to the MariaDB server whose port mySqlPort() reports and
// works on a tng_places table made anew in SetUp.
class SqlExchange : public TngFixture {
 protected:
  void SetUp() override {
    TngFixture::SetUp();
    // A port of zero means no server was started; the fatal failure in SetUp keeps the test body
    // from running at all.
    ASSERT_NE(mySqlPort(), 0u) << "no MariaDB test server: run the tests through ctest";
    zel::MySqlConfig c{"127.0.0.1", mySqlPort(), "zelvora", "zelvora-pw", "zelvora_test"};
    ASSERT_TRUE(site.connect(c)) << site.lastError();
    // Dropping first means every test starts with an empty table, whatever an earlier test left
    // behind.
    exec("DROP TABLE IF EXISTS tng_places");
    // The key spans ID and gedcom, so one ID may stand once in each tree, as rows 1 and 2 of the
    // update test need.
    exec(
        "CREATE TABLE tng_places (ID INT NOT NULL, gedcom VARCHAR(20) NOT NULL, place VARCHAR(248) NOT NULL,"
        " longitude VARCHAR(22), latitude VARCHAR(22), zoom TINYINT, placelevel TINYINT, notes TEXT,"
        " geoignore TINYINT NOT NULL DEFAULT 0, PRIMARY KEY (ID, gedcom)) CHARACTER SET utf8mb4");
  }
  void exec(const std::string& sql, const std::vector<zel::SqlValue>& params = {}) {
    // An ASSERT inside a helper only leaves the helper, so the calling test runs on after the
    // failure is recorded.
    ASSERT_TRUE(site.query(sql, params).executed) << sql << ": " << site.lastError();
  }
  // Reads every row back ordered by ID then tree, without the place column; the tests compare a
  // NULL column as an empty optional, apart from an empty string.
  std::vector<std::vector<std::optional<std::string>>> rows() {
    const std::string sql =
        "SELECT ID, gedcom, longitude, latitude, zoom, placelevel, notes FROM tng_places ORDER BY ID, gedcom";
    auto r = site.query(sql, {}).rows;
    std::vector<std::vector<std::optional<std::string>>> rows;
    // Without a result set the list stays empty, and a test that indexes rows()[0] then reads past
    // its end.
    if (r)
      for (std::size_t i = 0; i < r->rowCount(); ++i) rows.push_back(r->row(i));
    return rows;
  }
  // The default password is the one SetUp logs in with; the wrong-password test passes another to
  // get a refused login.
  SqlParameter parameter(const std::string& password = "zelvora-pw") const {
    return {"127.0.0.1", static_cast<std::int32_t>(mySqlPort()), "zelvora", password, "zelvora_test"};
  }
  // The fixture's own connection, used to set up the table and to read rows and server counters
  // back.
  zel::MySqlClient site;
};

TEST_F(SqlExchange, ConversionTakesThePlacesFromTheSiteTable) {
  const zel::SqlValue null = std::monostate{};
  // The odd place and a note with quotes and a CRLF go as bound values, so they reach the table
  // exactly as written.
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
  // The fetch connects with the fixture's access data and saves the rows into the file the
  // ConvertParameters name as tngPlacesFile.
  s.tngFetch = [this](const ConvertParameters& p) {
    return fetchTngPlacesBySql(parameter(), p.tngPlacesFile, p.statusSink);
  };
  // Row 3's NULL zoom and place level come out as "" and the note's "\r\n" as two blanks, as the
  // expected file text below shows.
  EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
  // The fetched places: every value quoted with quotes doubled, NULL as empty, a line break as a blank.
  EXPECT_EQ(zel::readFile(dir + "site.bak"),
            "\"3\",\"tree1\",\"O'Brien \"\"Hill\"\" \\ Town\",\"-8.25\",\"51.9\",\"\",\"\",\"100% \"\"sure\"\"  second "
            "line\",\"0\"\r\n\"4\",\"tree1\",\"Kapstadt\",\"18.42\",\"-33.92\",\"12\",\"\",\"\",\"0\"\r\n");
  const std::string out = zel::readFile(dir + "family_TNG.ged");
  // Longitude -8.25 turns into LONG W8.25 and latitude 51.9 into LATI N51.9; the NULL zoom and
  // place level give ZOOM and PLACELEVEL lines with nothing after the tag.
  EXPECT_NE(out.find("1 PLAC " + OddPlace +
                     "\r\n2 MAP\r\n3 LATI N51.9\r\n3 LONG W8.25\r\n2 _TNG\r\n3 ZOOM \r\n"
                     "3 PLACELEVEL \r\n3 NOTES 100% \"sure\"  second line\r\n"),
            std::string::npos)
      << out;
  // A negative latitude, -33.92, is written with S and without its sign.
  EXPECT_NE(out.find("1 PLAC Kapstadt\r\n2 MAP\r\n3 LATI S33.92\r\n3 LONG E18.42\r\n2 _TNG\r\n3 ZOOM 12\r\n"),
            std::string::npos);
  EXPECT_TRUE(logLines().contains("SQL: Places saving into \"" + zel::toQString(dir) + "site.bak\" ..."));
  EXPECT_TRUE(logLines().contains("SQL: Database disconnected"));
}

// All four rows start without coordinates, with zoom and place level 5 and the note 'old'; row 2
// holds Berlin in tree2.
TEST_F(SqlExchange, CompletionUpdatesTheRowsOfTheTree) {
  for (auto [id, tree, place] : {std::tuple{1, "tree1", "Berlin"}, std::tuple{2, "tree2", "Berlin"},
                                 std::tuple{3, "tree1", OddPlace.c_str()}, std::tuple{4, "tree1", "Kapstadt"}})
    exec("INSERT INTO tng_places VALUES (?, ?, ?, NULL, NULL, 5, 5, 'old', 0)",
         {std::int64_t{id}, std::string(tree), std::string(place)});
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  CompleteSources s;
  s.mode = TngPlacesMode::Sql;
  s.treeId = "tree1";
  s.sql = parameter();
  // An empty local file name is passed: in SQL mode the rows are updated on the server and no
  // places file is named.
  EXPECT_EQ(completeTngPlaces(params(converted, std::string()), s), CompleteResult::Done);
  using R = std::vector<std::optional<std::string>>;
  const std::optional<std::string> null;
  // Only rows of tree1 change: tree2's Berlin keeps NULL coordinates, 5, 5 and 'old', while row 3
  // gets NULL zoom and level and row 4 an empty note, as the converted file holds them.
  EXPECT_EQ(rows(), (std::vector<R>{{"1", "tree1", "13.4", "52.5167", "10", "3", "capital"},
                                    {"2", "tree2", null, null, "5", "5", "old"},
                                    {"3", "tree1", "-8.25", "51.9", null, null, "a \"quoted\" note"},
                                    {"4", "tree1", "18.42", "-33.92", "12", null, ""}}));
  const QStringList log = logLines();
  EXPECT_FALSE(log.join('\n').contains("Update failed"));
  EXPECT_TRUE(log.contains("SQL: Database disconnected"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n3 places completed.");
}

// A completion whose places the site's table does not hold sends no update (the server counts
// none), and one without places with coordinates does not connect; both say so.
TEST_F(SqlExchange, CompletionThatMatchesNothingSendsNoUpdate) {
  exec("INSERT INTO tng_places VALUES (1, 'tree1', 'Berlin', NULL, NULL, NULL, NULL, NULL, 0)");
  // Com_update counts the UPDATE statements the whole server has run; "?" stands for a status
  // query that gave no single row, so equal counts before and after show that no update was sent.
  auto updates = [this] {
    auto r = site.query("SHOW GLOBAL STATUS LIKE 'Com_update'", {}).rows;
    return r && r->rowCount() == 1 ? r->row(0)[1].value_or("") : std::string("?");
  };
  const std::string paris = write(dir + "paris_551.ged", ParisConverted);
  const std::string none = write(dir + "none_551.ged", NoCoordinatesConverted);
  for (const std::string& file : {paris, none}) {
    SCOPED_TRACE(file);
    ui->messages.clear();
    const std::string before = updates();
    CompleteSources s;
    s.mode = TngPlacesMode::Sql;
    s.sql = parameter();
    EXPECT_EQ(completeTngPlaces(params(file, std::string()), s), CompleteResult::Done);
    EXPECT_EQ(updates(), before);
    // Column 2 is longitude, and Berlin's stays NULL in both runs.
    EXPECT_EQ(rows()[0][2], std::nullopt);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    EXPECT_TRUE(ui->messages[0].text.endsWith("No update was sent to the TNG site's database."));
    const QStringList log = logLines();
    // Only the Paris file holds a place with coordinates, so only its run connects; the file
    // without coordinates ends before any connection.
    EXPECT_EQ(log.contains("SQL: Database connecting ..."), file == paris);
    EXPECT_EQ(log.contains("No match among the TNG places, not completed: Paris"), file == paris);
  }
}

TEST_F(SqlExchange, WrongPasswordIsToldAndChangesNothing) {
  exec("INSERT INTO tng_places VALUES (1, 'tree1', 'Berlin', NULL, NULL, NULL, NULL, NULL, 0)");
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_EL.ged", convertedFile(known, ConvertFormat::El));
  CompleteSources s;
  s.mode = TngPlacesMode::Sql;
  s.sql = parameter("wrong");
  // The refused login ends the run with SiteNotReached, and the one message checked is the error,
  // not a success box.
  EXPECT_EQ(completeTngPlaces(params(converted, std::string()), s), CompleteResult::SiteNotReached);
  ASSERT_EQ(ui->messages.size(), 1u);  // no closing box that calls it a success
  // The reason in words in the box and in the log, the server's message behind.
  EXPECT_TRUE(
      ui->messages[0].text.startsWith("Database NOT CONNECTED. Please check the connection data.\n\nThe server refused "
                                      "the login (Access denied for user"))
      << ui->messages[0].text.toStdString();
  EXPECT_TRUE(
      logLines().join('\n').contains("SQL: Database NOT CONNECTED: the server refused the login (Access denied"));
  // Berlin's longitude is still NULL: the failed login changed no row.
  EXPECT_EQ(rows()[0][2], std::nullopt);
}

}  // namespace
