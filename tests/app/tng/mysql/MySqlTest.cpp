// The MySQL layer and the SQL unit against the test server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

#include "platform/MemTable.h"
#include "tests/app/tng/mysql/MySqlFixture.h"
#include "platform/ResponsiveWait.h"
#include "platform/UiService.h"

namespace {

// A port on 127.0.0.1 where nothing listens.
unsigned closedPort() {
  // Binds a TCP socket on loopback with port 0, so the system picks a free port, reads that port
  // back with getsockname and closes the socket, leaving a port where nothing listens.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  // The port comes back in network byte order, so ntohs turns it into a number.
  return ntohs(a.sin_port);
}

using MySqlTest = SiteFixture;

}  // namespace

// Each failing connection must return no session, an error that starts with plain words and then
// the connector's message, and no trace of the password.
TEST_F(MySqlTest, ConnectionThatCannotBeMadeGivesNoSessionAndNamesNoPassword) {
  struct Case {
    const char* what;
    SqlParameter p;
    const char* error;
    // Prefix that the error text must start with; `error` is only a substring found anywhere in
    // it.
    const char* words;  // in front of the connector's message
  };
  SqlParameter wrongPassword = testParameter();
  wrongPassword.password = "not-the-secret";
  SqlParameter noServer = testParameter();
  noServer.port = static_cast<std::int32_t>(closedPort());
  SqlParameter noDatabase = testParameter();
  noDatabase.database = "no_such_db";
  // Counted once before the loop, so every case must leave the test user's connection count where
  // it was, meaning no failed attempt keeps a half-open connection.
  const int before = serverConnections();
  SqlParameter unknownHost = testParameter();
  // The .invalid top-level name is reserved and never resolves, so this case always reaches the
  // "not found" branch.
  unknownHost.host = "nohost.invalid";
  for (const Case& c : {Case{"wrong password", wrongPassword, "Access denied", "the server refused the login ("},
                        Case{"no server", noServer, "127.0.0.1", "no connection to the server could be made ("},
                        Case{"unknown database", noDatabase, "no_such_db", "the server refused access ("},
                        Case{"unknown host", unknownHost, "nohost.invalid", "the server was not found ("}}) {
    SCOPED_TRACE(c.what);
    const TngDatabaseConnection connection = connectTngDatabase(c.p);
    EXPECT_FALSE(connection);
    EXPECT_FALSE(connection.session);
    const std::string error = connection.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // rfind with start 0 only matches at position 0, which makes this a prefix check.
    EXPECT_EQ(error.rfind(c.words, 0), 0u) << error;
    EXPECT_EQ(error.find(c.p.password), std::string::npos) << error;
    EXPECT_EQ(serverConnections(before), before);
  }
}

// A successful connection adds exactly one server connection, which disconnect or the session's
// end takes away.
TEST_F(MySqlTest, ConnectsForOneRunAndDisconnectsOnce) {
  const int before = serverConnections();
  {
    TngDatabaseConnection connection = connectTngDatabase(testParameter());
    ASSERT_TRUE(connection) << connection.error;
    EXPECT_TRUE(connection.error.empty());
    TngDatabaseSession& session = *connection.session;
    EXPECT_TRUE(session.connected());
    // Passing the expected count lets serverConnections poll until the server shows the new
    // connection.
    EXPECT_EQ(serverConnections(before + 1), before + 1);
    EXPECT_TRUE(session.disconnect());
    // A second disconnect reports false, as there is nothing left to close.
    EXPECT_FALSE(session.disconnect());
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(serverConnections(before), before);
    EXPECT_FALSE(session.result);
  }
  // A session that goes while connected closes its connection.
  {
    // No disconnect here: leaving the block destroys the connection, and the count must still drop
    // back.
    TngDatabaseConnection connection = connectTngDatabase(testParameter());
    ASSERT_TRUE(connection) << connection.error;
    EXPECT_EQ(serverConnections(before + 1), before + 1);
  }
  EXPECT_EQ(serverConnections(before), before);
}

// Empty text gives 0, the default port, while "-1" and "70000" fall outside 0 to 65535 and throw
// like the non-digit texts.
TEST(PortText, EmptyMeansDefaultAndOtherTextsMustBeNumbers) {
  EXPECT_EQ(portFromText(""), 0);
  EXPECT_EQ(portFromText("3307"), 3307);
  for (const char* bad : {"abc", "33o6", "-1", "70000"}) EXPECT_THROW(portFromText(bad), std::runtime_error) << bad;
}

TEST_F(MySqlTest, ValuesAreBoundAndReachTheServerUnchanged) {
  // ID 1 sits in two trees; siteRows orders by ID then gedcom, so rows[0] is (1, "t'1"), rows[1]
  // is (1, "t2") and rows[2] is (2, "t'1").
  createSite({{1, "t'1", "O'Brien", "1", "1"}, {2, "t'1", "Other", "2", "2"}, {1, "t2", "O'Brien", "3", "3"}});
  // Values that would change the statement if pasted into its text, plus the empty string, must be
  // stored as given.
  const std::string values[] = {"52.5' OR '1'='1", "back\\slash\\", "q\"d';DROP TABLE x;--", "Zürich – 東京 ✓", ""};
  TngDatabaseConnection connection = connectTngDatabase(testParameter());
  ASSERT_TRUE(connection) << connection.error;
  TngDatabaseSession& session = *connection.session;
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    // Column 3 of siteRows is longitude and 4 latitude, so v lands in longitude and v + "x" in
    // latitude of the (1, "t'1") row only.
    sqlUpdateCoordinatesById(session, 1, std::string("t'1"), v, v + "x");
    auto rows = siteRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][3], v);
    EXPECT_EQ(rows[0][4], v + "x");
    EXPECT_EQ(rows[1][3], "3");  // the same ID in another tree
    EXPECT_EQ(rows[2][3], "2");
  }
  // By place text (with the TNG values), then reads by tree: a tree text made to widen the
  // condition matches nothing.
  EXPECT_TRUE(session.client()
                  .query(sqlUpdateByPlaceStatement(true, true),
                         {std::string("4"), std::string("5"), std::string("7"), std::string("2"),
                          std::string("a \"note\""), std::string("O'Brien"), std::string("t2")})
                  .executed)
      << session.client().lastError();
  EXPECT_EQ(siteRows()[1][3], "4");
  ASSERT_TRUE(sqlReadPlaces(session, "t'1"));
  EXPECT_EQ(session.result->rowCount(), 2u);
  // Nine fields: the eight the program uses plus the extra geoignore column that createSite adds.
  EXPECT_EQ(session.result->fieldCount(), 9u);
  // A tree text shaped like a widened condition is bound as a value, so it matches no tree.
  ASSERT_TRUE(sqlReadPlaces(session, "x' OR '1'='1"));
  EXPECT_EQ(session.result->rowCount(), 0u);
  // An empty tree text reads every tree: all three rows.
  ASSERT_TRUE(sqlReadPlaces(session, ""));
  EXPECT_EQ(session.result->rowCount(), 3u);
  session.result->first();
  // Field 7 is notes, left NULL by createSite, and it comes back as nullopt rather than an empty
  // string.
  EXPECT_EQ(session.result->fieldValue(7), std::nullopt);
}

TEST_F(MySqlTest, TableNameOtherThanLettersDigitsAndUnderscoreIsRefused) {
  createSite({{1, "t1", "Berlin", "1", "1"}});
  exec("CREATE TABLE IF NOT EXISTS site2_places LIKE tng_places");
  TngDatabaseConnection connection = connectTngDatabase(testParameter());
  ASSERT_TRUE(connection) << connection.error;
  TngDatabaseSession& session = *connection.session;
  for (const char* table : {"tng_places`; DROP TABLE tng_places; --", "tng_places WHERE 1=1 --",
                            "zelvora_test.tng_places", "tng places", "", "tng_places`"}) {
    SCOPED_TRACE(table);
    EXPECT_THROW(sqlReadPlaces(session, "", table), std::invalid_argument);
    EXPECT_THROW(sqlUpdateCoordinatesById(session, 1, std::nullopt, "9", "9", table), std::invalid_argument);
  }
  // The refused calls threw before running anything, so the drop and the update never reached the
  // server.
  EXPECT_EQ(siteRows().at(0)[3], "1");
  EXPECT_TRUE(sqlReadPlaces(session, "", "site2_places"));
  EXPECT_EQ(zel::quoteIdentifier("tng_places"), "`tng_places`");
}

// What the client tells of one statement: whether the server ran it, the rows of a reading one
// (a value longer than the first buffer whole), and why it did not run.
TEST_F(MySqlTest, QueryTellsWhetherTheStatementRanAndGivesTheRowsOfAReadingOne) {
  // A value of 300 characters must come back whole.
  const std::string longNote(300, 'n');
  createSite({{1, "t1", "One", std::nullopt, std::nullopt, std::nullopt, std::nullopt, longNote}});
  zel::MySqlOutcome read = site.query("SELECT place, longitude, notes FROM tng_places WHERE ID = ?", {std::int64_t{1}});
  EXPECT_TRUE(read.executed) << site.lastError();
  ASSERT_TRUE(read.rows);
  EXPECT_EQ(read.rows->fieldNames(), (std::vector<std::string>{"place", "longitude", "notes"}));
  ASSERT_EQ(read.rows->rowCount(), 1u);
  // A NULL column reads as nullopt next to ordinary text values.
  EXPECT_EQ(read.rows->row(0), (SiteRow{"One", std::nullopt, longNote}));

  const zel::MySqlOutcome written = site.query("UPDATE tng_places SET longitude = ? WHERE ID = 1", {std::string("9")});
  EXPECT_TRUE(written.executed) << site.lastError();
  // A statement that writes runs but gives no rows.
  EXPECT_FALSE(written.rows);

  const zel::MySqlOutcome wrong = site.query("SELECT nothing FROM tng_places", {});
  EXPECT_FALSE(wrong.executed);
  EXPECT_FALSE(wrong.rows);
  EXPECT_NE(site.lastError().find("nothing"), std::string::npos) << site.lastError();
  EXPECT_NE(site.lastErrorNumber(), 0u);

  // One marker and no values: the client refuses with its own text before asking the server.
  const zel::MySqlOutcome markers = site.query("SELECT ? FROM tng_places", {});
  EXPECT_FALSE(markers.executed);
  EXPECT_EQ(site.lastError(), "The statement's markers and the values given differ in number.");

  site.close();
  const zel::MySqlOutcome closed = site.query("SELECT 1", {});
  EXPECT_FALSE(closed.executed);
  EXPECT_EQ(site.lastError(), "Not connected.");
}

TEST_F(MySqlTest, QueryErrorIsReportedWithTheServersMessage) {
  exec("DROP TABLE IF EXISTS tng_places");
  // Catches the messages the query would show, so the test can read them.
  zel::ScopedScriptedUi ui;
  TngDatabaseConnection connection = connectTngDatabase(testParameter());
  ASSERT_TRUE(connection) << connection.error;
  TngDatabaseSession& session = *connection.session;
  // With the table dropped, reading fails, reports once with the server's text naming the table,
  // and leaves no result.
  EXPECT_FALSE(sqlReadPlaces(session, ""));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.startsWith("Query abortive: "));
  EXPECT_TRUE(ui->messages[0].text.contains("tng_places")) << ui->messages[0].text.toStdString();
  EXPECT_FALSE(session.result);
}

TEST_F(MySqlTest, ResultFileQuotesCutsAndReadsBackByPosition) {
  const std::string longNote(300, 'n');
  const std::string longUnicode = std::string(254, 'u') + "äö";
  createSite({{1, "t1", "He said \"Hi\", left", "13.4", "52.5", std::nullopt, "3", "line 1\r\nline 2 100%"},
              {2, "t1", "Long", "", "", "5", std::nullopt, longNote},
              {3, "t1", "Unicode", std::nullopt, std::nullopt, std::nullopt, std::nullopt, longUnicode}});
  TngDatabaseConnection connection = connectTngDatabase(testParameter());
  ASSERT_TRUE(connection) << connection.error;
  TngDatabaseSession& session = *connection.session;
  ASSERT_TRUE(sqlReadPlaces(session, ""));
  QTemporaryDir dir;
  const std::string file = dir.filePath("TNG_SQL_places.txt").toStdString();
  saveResultToCsv(session, file);
  const std::string text = zel::readFile(file);
  // Every field is quoted, the NULL zoom included as ""; inner quotes are doubled; CR and LF in
  // notes become %c and %n, a percent sign %%, and the line ends with CR LF.
  EXPECT_EQ(
      text.substr(0, text.find("\r\n") + 2),
      "\"1\",\"t1\",\"He said \"\"Hi\"\", left\",\"13.4\",\"52.5\",\"\",\"3\",\"line 1%c%nline 2 100%%\",\"0\"\r\n");
  // The 300-character note is cut to 255 characters.
  EXPECT_NE(text.find(",\"" + std::string(255, 'n') + "\","), std::string::npos);
  EXPECT_EQ(text.find(std::string(256, 'n')), std::string::npos);
  // 254 'u' plus "äö" is cut to 255 characters, keeping "ä" and dropping "ö", so the cut counts
  // characters, not bytes.
  EXPECT_NE(text.find("\"" + std::string(254, 'u') + "ä\""), std::string::npos);  // 255 characters

  // Read back by position into a table with the eight fields.
  zel::MemTable t;
  using zel::FieldType;
  // Eight fields without geoignore, matched to the file's columns by position.
  t.setFieldDefs({zel::fieldDef("ID", FieldType::Integer, 0), zel::fieldDef("gedcom", FieldType::String, 200),
                  zel::fieldDef("place", FieldType::String, 200), zel::fieldDef("longitude", FieldType::String, 200),
                  zel::fieldDef("latitude", FieldType::String, 200), zel::fieldDef("zoom", FieldType::Integer, 0),
                  zel::fieldDef("placelevel", FieldType::Integer, 0), zel::fieldDef("notes", FieldType::String, 400)});
  t.open();
  zel::CsvFormat format;
  // The file has no header line, so the first line is data.
  format.readHeader = false;
  zel::loadTableFromFile(t, file, format, zel::ReadMode::Replace);
  ASSERT_EQ(t.recordCount(), 3u);
  // Reading reverses the doubled quotes and the %c, %n and %% escapes.
  EXPECT_EQ(t.asString(0, 2), "He said \"Hi\", left");
  EXPECT_EQ(t.asString(0, 7), "line 1\r\nline 2 100%");
  // The empty quoted zoom reads as NULL in an integer field.
  EXPECT_TRUE(t.isNullAt(0, 5));
  EXPECT_EQ(t.asInt(1, 5), 5);
  EXPECT_EQ(t.asString(1, 7).size(), 255u);
}

// A statement that outlasts its deadline fails with a text that says so, and one that the user
// cancels ends the run; either way the connection is closed, and the server goes on serving.
TEST_F(MySqlTest, AStatementEndsAtItsDeadlineOrAtTheUsersCancel) {
  // A 1000 ms deadline against a 30 s SLEEP makes the statement outlast it.
  zel::MySqlConfig c = testServerConfig();
  c.statementDeadlineMs = 1000;
  zel::MySqlClient slow;
  ASSERT_TRUE(slow.connect(c)) << slow.lastError();
  const zel::MySqlOutcome late = slow.query("SELECT SLEEP(?)", {std::int64_t{30}});
  EXPECT_FALSE(late.executed);
  EXPECT_TRUE(slow.timedOut());
  EXPECT_EQ(slow.lastError(), "the statement did not end within 1 s");
  // Running into the deadline closes the connection.
  EXPECT_FALSE(slow.connected());

  // Connecting again clears the timed-out state.
  ASSERT_TRUE(slow.connect(c)) << slow.lastError();
  EXPECT_FALSE(slow.timedOut());
  {
    zel::CancellableRun run;
    QObject thisCase;
    // The timer can only fire if the query keeps Qt's event loop turning while it waits; thisCase
    // as context drops the timer if the block ends first.
    QTimer::singleShot(300, &thisCase, [&] { run.cancel(); });
    EXPECT_THROW(slow.query("SELECT SLEEP(?)", {std::int64_t{30}}), zel::OperationCancelled);
  }
  EXPECT_FALSE(slow.connected());
  // The fixture's own connection still runs statements, so the server kept serving after both
  // ends.
  EXPECT_TRUE(site.query("SELECT 1", {}).executed) << site.lastError();
}
