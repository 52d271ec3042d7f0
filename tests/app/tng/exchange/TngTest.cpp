// Exchange with a TNG site: reading back what the conversion wrote, the places file, and the
// runs over a real FTP server and a real MariaDB server on 127.0.0.1.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Reading back the converted file

using Record = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

std::vector<Record> Records(std::uint8_t format, const std::string& converted) {
  std::vector<Record> out;
  for (const auto& u : Read_Completion_Records(Split_Lines(converted), format))
    out.emplace_back(u.Place, u.Latitude, u.Longitude, u.Zoom, u.Placelevel, u.Notes);
  return out;
}

TEST(CompletionRecords, EveryFormatReadsBackWhatTheConversionWrote) {
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const Record berlin{"Berlin", "52.5167", "13.4", "", "", ""};
  const Record obrien{Odd_Place, "51.9", "-8.25", "", "", ""};
  const Record kapstadt{"Kapstadt", "-33.92", "18.42", "", "", ""};
  struct Case {
    std::uint8_t format;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {Format_EL, {berlin, obrien, kapstadt}},
      {Format_551, {berlin, kapstadt, obrien}},  // in the order of the place texts
      {Format_PLAC_DEFN, {berlin, obrien, kapstadt}},
      {Format_TNG,
       {{"Berlin", "52.5167", "13.4", "10", "3", "capital"},
        {Odd_Place, "51.9", "-8.25", "", "", "a \"quoted\" note"},
        {"Kapstadt", "-33.92", "18.42", "12", "", ""}}},
  };
  for (const Case& c : cases) {
    const std::string converted = Converted(known, c.format);
    std::uint8_t format = 99;
    ASSERT_TRUE(Completion_Format(Split_Lines(converted), format));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(Records(c.format, converted), c.expected) << "format " << int(c.format);
  }
}

TEST(CompletionRecords, HeaderMarkerDecidesTheFormat) {
  struct Case {
    const char* text;
    bool ours;
    std::uint8_t format;
  };
  const Case cases[] = {
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n", false, 0},
      {"0 HEAD\r\n1 gedc\r\n2 VERS 5.5 ZV_EL ZV_TNG\r\n", true, Format_TNG},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n", true, Format_551},
      {"0 HEAD\r\n1 SOUR X\r\n", true, 0},             // no version line: nothing to complete
      {"0 HEAD\r\n1 GEDC\r\n2 FORM LINEAGE\r\n", true, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t format = 99;
    EXPECT_EQ(Completion_Format(Split_Lines(c.text), format), c.ours) << c.text;
    if (c.ours) {
      EXPECT_EQ(format, c.format) << c.text;
    }
  }
}

TEST(CompletionRecords, PlacesOf551CountOnceWhateverTheirLetterCase) {
  const std::string text =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n1 BIRT\r\n2 PLAC Rom\r\n3 MAP\r\n4 LATI N41.9\r\n4 LONG E12.5\r\n"
      "1 DEAT\r\n2 PLAC ROM\r\n3 MAP\r\n4 LATI S1\r\n4 LONG W2\r\n0 TRLR\r\n";
  EXPECT_EQ(Records(Format_551, text), (std::vector<Record>{{"Rom", "41.9", "12.5", "", "", ""}}));
}

// ---------------------------------------------------------------------------------------
// The places file

TEST(TNGPlacesFile, CompletedFileKeepsEveryValueAsTheSiteWroteIt) {
  zel::MemTable table;
  Read_TNG_Places(table, "\"7\",\"t1\",\"" + std::string("O'Brien \\ \"\"x\"\"") +
                             "\",\"-8.25\",,\"\",\"2\",\"50% of it\",\"ninth column\"\r\n\n\"8\",,\"A\"\r\n");
  EXPECT_EQ(TNG_Places_Text(table),
            "\"7\",\"t1\",\"O'Brien \\ \"\"x\"\"\",\"-8.25\",,,\"2\",\"50% of it\",\"ninth column\"\r\r\n"
            "\"8\",,\"A\",,,,,\r\r\n");
}

TEST(TNGPlacesFile, CompletedFileNameChangesOnlyTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/tng_places.bak", "/d/tng_places_01.bak"},
      {"/d/TNG_PLACES.BAK", "/d/TNG_PLACES_01.bak"},
      {"/my.bak/places", "/my.bak/places_01.bak"},  // never the places file itself
  };
  for (auto [in, out] : cases) EXPECT_EQ(Completed_Places_File_Name(in), out) << in;
}

// ---------------------------------------------------------------------------------------
// FTP

class FtpExchange : public TngFixture {
 protected:
  void SetUp() override {
    TngFixture::SetUp();
    ASSERT_NE(Ftp_Port(), 0) << "no FTP test server: run the tests through ctest";
    backupDir = Ftp_Home() + "backup/";
    fs::remove_all(backupDir);
    zel::forceDirectories(backupDir);
    zel::writeFileAtomic(backupDir + "tng_places.bak", Site_Places);
  }
  TTNG_FTP_Access Access(const std::string& password = Ftp_Password) const {
    return {"127.0.0.1:" + std::to_string(Ftp_Port()), "backup", Ftp_User, password};
  }
  std::vector<std::string> Server_Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(backupDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string backupDir;
};

TEST_F(FtpExchange, CompletionReplacesTheSiteBackupWithTheCompletedPlaces) {
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_TNG.ged", Converted(known, Format_TNG));
  const std::string local = dir + "tng_places.bak";
  TConvert_Parameters P = Params(converted, local);
  TComplete_Sources S;
  S.Mode = TTNG_Complete_Mode::FTP;
  S.Tree_ID = "tree1";
  S.FTP = Access();
  S.Table = &table;
  EXPECT_EQ(Complete_TNG_Places(P, S), Complete_Done);

  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), Site_Completed_Tree1);
  EXPECT_EQ(Server_Files(), std::vector<std::string>{"tng_places.bak"});  // no temporary file left
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), Site_Completed_Tree1);
  EXPECT_EQ(zel::readFile(local), Site_Places);  // the download, as it came
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!");
  EXPECT_EQ(Log(),
            (QStringList{"File validating ...", "File validated", "FTP: Server connecting ...",
                         "FTP: Server connected", "FTP: Directory changing ...", "FTP: Directory changed",
                         "FTP: File downloading ...", "FTP: File downloaded", "Places loading ...", "Places loaded",
                         "Start completing", "> Berlin", "> " + zel::toQString(Odd_Place), "> Kapstadt",
                         "End completing"}));
}

TEST_F(FtpExchange, WrongPasswordChangesNothingOnTheSiteAndSaysSo) {
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_EL.ged", Converted(known, Format_EL));
  const std::string local = Write(dir + "tng_places.bak", Site_Places);
  TComplete_Sources S;
  S.Mode = TTNG_Complete_Mode::FTP;
  S.FTP = Access("not-the-password");
  S.Table = &table;
  EXPECT_EQ(Complete_TNG_Places(Params(converted, local), S), Complete_Done);

  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), Site_Places);
  EXPECT_EQ(Server_Files(), std::vector<std::string>{"tng_places.bak"});
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
  const QString log = Log().join('\n');
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED")) << log.toStdString();
  EXPECT_FALSE(log.contains("not-the-password"));
  EXPECT_FALSE(ui->messages[0].text.contains("not-the-password"));
}

TEST_F(FtpExchange, MissingRemoteFileEndsTheRunAndKeepsTheLocalFile) {
  fs::remove(backupDir + "tng_places.bak");
  const std::string local = Write(dir + "tng_places.bak", "\"1\",\"t\",\"Old\"\r\n");
  TTNG_FTP_Session session;
  EXPECT_THROW(Download_TNG_Places_File(session, Access(), local, true, &status), zel::ftp::FtpError);
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(zel::readFile(local), "\"1\",\"t\",\"Old\"\r\n");
}

TEST_F(FtpExchange, ConversionTakesThePlacesFromTheSite) {
  zel::writeFileAtomic(backupDir + "tng_places.bak", Known_Places);
  const std::string source = Write(dir + "family.ged", Family);
  TConvert_Parameters P = Params(std::string(), std::string());
  P.SourceFile = source;
  P.Format = Format_551;
  P.PlaceSource = 1;
  TConvert_Sources S;
  S.TNG_Table = &table;
  S.TNG_Mode = TTNG_Places_Mode::FTP;
  S.tngPlacesDefaultFile = dataFolder + "tng_places.bak";
  S.TNG_Fetch = [this](const TConvert_Parameters& p) {
    TTNG_FTP_Session session;
    Download_TNG_Places_File(session, Access(), p.TNGPlacesFile, true, p.StatusMemo);
  };
  EXPECT_EQ(Convert_GEDCOM(P, S), Convert_Done);
  // No places file named: the download goes to the data folder.
  EXPECT_EQ(zel::readFile(dataFolder + "tng_places.bak"), Known_Places);
  const std::string out = zel::readFile(dir + "family_551.ged");
  EXPECT_NE(out.find("2 PLAC Kapstadt\r\n3 MAP\r\n4 LATI S33.92\r\n4 LONG E18.42\r\n"), std::string::npos) << out;
  const QStringList log = Log();
  EXPECT_TRUE(log.contains("FTP: Server disconnected"));
}

TEST_F(FtpExchange, UploadReplacesTheFileOnlyWhenItIsComplete) {
  zel::ftp::Settings s;
  s.host = "127.0.0.1:" + std::to_string(Ftp_Port());
  s.user = Ftp_User;
  s.password = Ftp_Password;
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
  void SetUp() override {
    TngFixture::SetUp();
    ASSERT_NE(MySql_Port(), 0u) << "no MariaDB test server: run the tests through ctest";
    zel::MySqlConfig c{"127.0.0.1", MySql_Port(), "zelvora", "zelvora-pw", "zelvora_test"};
    ASSERT_TRUE(site.connect(c)) << site.lastError();
    Exec("DROP TABLE IF EXISTS tng_places");
    Exec("CREATE TABLE tng_places (ID INT NOT NULL, gedcom VARCHAR(20) NOT NULL, place VARCHAR(248) NOT NULL,"
         " longitude VARCHAR(22), latitude VARCHAR(22), zoom TINYINT, placelevel TINYINT, notes TEXT,"
         " geoignore TINYINT NOT NULL DEFAULT 0, PRIMARY KEY (ID, gedcom)) CHARACTER SET utf8mb4");
  }
  void TearDown() override { SQL_Free(session); }
  TngDatabaseSession session;
  void Exec(const std::string& sql, const std::vector<zel::SqlValue>& params = {}) {
    bool executed = false;
    site.query(sql, params, executed);
    ASSERT_TRUE(executed) << sql << ": " << site.lastError();
  }
  std::vector<std::vector<std::optional<std::string>>> Rows() {
    bool executed = false;
    auto r = site.query("SELECT ID, gedcom, longitude, latitude, zoom, placelevel, notes FROM tng_places ORDER BY ID, gedcom",
                        {}, executed);
    std::vector<std::vector<std::optional<std::string>>> rows;
    if (r)
      for (std::size_t i = 0; i < r->rowCount(); ++i) rows.push_back(r->row(i));
    return rows;
  }
  TSQL_Parameter Parameter(const std::string& password = "zelvora-pw") const {
    return {"127.0.0.1", static_cast<std::int32_t>(MySql_Port()), "zelvora", password, "zelvora_test"};
  }
  zel::MySqlClient site;
};

TEST_F(SqlExchange, ConversionTakesThePlacesFromTheSiteTable) {
  const zel::SqlValue null = std::monostate{};
  Exec("INSERT INTO tng_places VALUES (3, 'tree1', ?, '-8.25', '51.9', NULL, NULL, ?, 0)",
       {Odd_Place, std::string("100% \"sure\"\r\nsecond line")});
  Exec("INSERT INTO tng_places VALUES (4, 'tree1', 'Kapstadt', '18.42', '-33.92', 12, NULL, NULL, 0)");
  const std::string source = Write(dir + "family.ged", Family);
  TConvert_Parameters P = Params(std::string(), dir + "site.bak");
  P.SourceFile = source;
  P.Format = Format_TNG;
  P.PlaceSource = 1;
  TConvert_Sources S;
  S.TNG_Table = &table;
  S.TNG_Mode = TTNG_Places_Mode::SQL;
  S.TNG_Fetch = [this](const TConvert_Parameters& p) { Fetch_TNG_Places_By_SQL(Parameter(), p.TNGPlacesFile, p.StatusMemo); };
  EXPECT_EQ(Convert_GEDCOM(P, S), Convert_Done);
  const std::string out = zel::readFile(dir + "family_TNG.ged");
  EXPECT_NE(out.find("1 PLAC " + Odd_Place + "\r\n2 MAP\r\n3 LATI N51.9\r\n3 LONG W8.25\r\n2 _TNG\r\n3 ZOOM \r\n"
                     "3 PLACELEVEL \r\n3 NOTES 100% \"sure\"  second line\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 PLAC Kapstadt\r\n2 MAP\r\n3 LATI S33.92\r\n3 LONG E18.42\r\n2 _TNG\r\n3 ZOOM 12\r\n"),
            std::string::npos);
  EXPECT_TRUE(Log().contains("SQL: Database disconnected"));
}

TEST_F(SqlExchange, CompletionUpdatesTheRowsOfTheTree) {
  for (auto [id, tree, place] : {std::tuple{1, "tree1", "Berlin"}, std::tuple{2, "tree2", "Berlin"},
                                 std::tuple{3, "tree1", Odd_Place.c_str()}, std::tuple{4, "tree1", "Kapstadt"}})
    Exec("INSERT INTO tng_places VALUES (?, ?, ?, NULL, NULL, 5, 5, 'old', 0)",
         {std::int64_t{id}, std::string(tree), std::string(place)});
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_TNG.ged", Converted(known, Format_TNG));
  TComplete_Sources S;
  S.Mode = TTNG_Complete_Mode::SQL;
  S.Tree_ID = "tree1";
  S.SQL = Parameter();
  EXPECT_EQ(Complete_TNG_Places(Params(converted, std::string()), S), Complete_Done);
  using R = std::vector<std::optional<std::string>>;
  const std::optional<std::string> null;
  EXPECT_EQ(Rows(), (std::vector<R>{{"1", "tree1", "13.4", "52.5167", "10", "3", "capital"},
                                    {"2", "tree2", null, null, "5", "5", "old"},
                                    {"3", "tree1", "-8.25", "51.9", null, null, "a \"quoted\" note"},
                                    {"4", "tree1", "18.42", "-33.92", "12", null, ""}}));
  const QStringList log = Log();
  EXPECT_FALSE(log.join('\n').contains("Update failed"));
  EXPECT_TRUE(log.contains("SQL: Database disconnected"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!");
}

TEST_F(SqlExchange, WrongPasswordIsToldAndChangesNothing) {
  Exec("INSERT INTO tng_places VALUES (1, 'tree1', 'Berlin', NULL, NULL, NULL, NULL, NULL, 0)");
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_EL.ged", Converted(known, Format_EL));
  TComplete_Sources S;
  S.Mode = TTNG_Complete_Mode::SQL;
  S.SQL = Parameter("wrong");
  Complete_TNG_Places(Params(converted, std::string()), S);
  ASSERT_GE(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
  EXPECT_EQ(Rows()[0][2], std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Local file

TEST_F(TngFixture, LocalFileCompletionWritesTheCompletedFileBesideIt) {
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_TNG.ged", Converted(known, Format_TNG));
  const std::string local = Write(dir + "tng_places.bak", Site_Places);
  TComplete_Sources S;
  S.Tree_ID = "tree1";
  S.Table = &table;
  EXPECT_EQ(Complete_TNG_Places(Params(converted, local), S), Complete_Done);
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), Site_Completed_Tree1);
  EXPECT_EQ(zel::readFile(local), Site_Places);
}

TEST_F(TngFixture, EmptyTreeIDCompletesThePlaceInEveryTree) {
  Read_TNG_Places(table, Site_Places);
  TTNG_Place_Update u{"Berlin", "1", "2", "", "", ""};
  EXPECT_EQ(Complete_Place_Row(table, u, "", false), 2u);
  EXPECT_EQ(Complete_Place_Row(table, u, "tree2", false), 1u);
  EXPECT_EQ(Complete_Place_Row(table, u, "tree3", false), 0u);
}

TEST_F(TngFixture, FileWithoutMarkerIsRefused) {
  const std::string file = Write(dir + "plain.ged", "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n0 TRLR\r\n");
  EXPECT_EQ(Complete_TNG_Places(Params(file, std::string()), TComplete_Sources{}), Complete_Not_Zelvora_File);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "The file is not a Zelvora file! CANCEL!");
  EXPECT_EQ(Complete_TNG_Places(Params(dir + "missing.ged", std::string()), TComplete_Sources{}),
            Complete_Destination_Missing);
}

}  // namespace
