// The TNG places file read and written back faithfully and within bounds, and a completion
// that has no places to work on.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include <filesystem>
#include <fstream>

#include "app/core/tng/TngExchange.h"

namespace fs = std::filesystem;

namespace {

TEST(TNGPlacesFaithful, FurtherColumnsAndNumberTextsGoBackAsTheyStand) {
  // A newer site with more columns, zoom and place level with leading zeros, a trailing
  // comma after the eighth value, a short line.
  const std::string site =
      "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",\"05\",\"007\",\"n\",\"0\",17,\"a,\"\"b\"\"\",,\r\r\n"
      "\"2\",\"t\",\"Rom\",,,,,,\r\r\n"
      "\"3\",\"t\",\"Ohne\",,,,,\r\r\n";
  zel::MemTable table;
  Read_TNG_Places(table, site);
  EXPECT_EQ(TNG_Places_Text(table), site);
  EXPECT_EQ(table.asString(0, table.field("Zoom")), "05");
  EXPECT_EQ(table.asString(0, table.field("Ortsebene")), "007");

  // The completion keeps the texts it brings, and still refuses a zoom that is no number.
  EXPECT_EQ(Complete_Place_Row(table, {"Rom", "41.9", "12.5", "08", "02", "x"}, "t", true), 1u);
  EXPECT_EQ(TNG_Places_Text(table).substr(TNG_Places_Text(table).find("\"2\"")),
            "\"2\",\"t\",\"Rom\",\"12.5\",\"41.9\",\"08\",\"02\",\"x\",\r\r\n\"3\",\"t\",\"Ohne\",,,,,\r\r\n");
  EXPECT_THROW(Complete_Place_Row(table, {"Rom", "1", "2", "zehn", "", ""}, "t", true), zel::TableError);

  // Zoom or place level that is no whole number stops the read, the table keeps its rows.
  try {
    Read_TNG_Places(table, "\"9\",\"t\",\"P\",,,\"hoch\"\r\n");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "TNG places file, record 1: \"hoch\" in the column Zoom is not a whole number.");
  }
  EXPECT_EQ(table.recordCount(), 3u);
}

TEST(TNGPlacesBounds, ShortLinesAndOversizedFilesAreRefused) {
  zel::MemTable table;
  Read_TNG_Places(table, "\"1\",\"t\",\"Kept\"\r\n");

  // Many lines far shorter than any the site writes: refused before memory runs away.
  std::string shortLines;
  for (int i = 0; i < 200000; ++i) shortLines += "1\n";
  try {
    Read_TNG_Places(table, shortLines);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("holds more records than its size of 400000 bytes allows"),
              std::string::npos)
        << e.what();
  }
  ASSERT_EQ(table.recordCount(), 1u);
  EXPECT_EQ(table.asString(0, table.field("Ort")), "Kept");

  // A file over the size bound is refused before it is read (a sparse file takes no room).
  QTemporaryDir tmp;
  const std::string big = zel::fromQString(tmp.path()) + "/tng_places.bak";
  {
    std::ofstream f(big);
  }
  fs::resize_file(big, Max_TNG_Places_File_Size + 1);
  try {
    Load_T_Places(table, big, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is too large"), std::string::npos) << e.what();
  }
}

TEST_F(TngFixture, CompletionWithoutPlacesEndsWithAnError) {
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_TNG.ged", Converted(known, Format_TNG));
  const std::pair<const char*, const char*> cases[] = {
      {"missing", nullptr}, {"empty", ""}, {"line ends only", "\r\n\r\n"}};
  for (auto [name, content] : cases) {
    const std::string local = dir + "tng_places.bak";
    fs::remove(local);
    fs::remove(dir + "tng_places_01.bak");
    if (content) Write(local, content);
    ui->messages.clear();
    TComplete_Sources S;
    S.Table = &table;
    EXPECT_EQ(Complete_TNG_Places(Params(converted, local), S), Complete_Places_File_Missing) << name;
    ASSERT_EQ(ui->messages.size(), 1u) << name;
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error) << name;
    EXPECT_TRUE(ui->messages[0].text.startsWith("The TNG places file is missing or empty")) << name;
    EXPECT_FALSE(fs::exists(dir + "tng_places_01.bak")) << name;
  }
}

TEST_F(TngFixture, EmptySiteBackupIsNeverReplacedByAnEmptyCompletedFile) {
  ASSERT_NE(Ftp_Port(), 0) << "no FTP test server: run the tests through ctest";
  const std::string backupDir = Ftp_Home() + "backup/";
  fs::remove_all(backupDir);
  zel::forceDirectories(backupDir);
  Write(backupDir + "tng_places.bak", "\r\n");
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  const std::string converted = Write(dir + "family_EL.ged", Converted(known, Format_EL));
  TComplete_Sources S;
  S.Mode = TTNG_Complete_Mode::FTP;
  S.FTP = {"127.0.0.1:" + std::to_string(Ftp_Port()), "backup", Ftp_User, Ftp_Password};
  S.Table = &table;
  EXPECT_EQ(Complete_TNG_Places(Params(converted, dir + "tng_places.bak"), S), Complete_Places_File_Missing);
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "\r\n");
  EXPECT_FALSE(fs::exists(dir + "tng_places_01.bak"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
}

}  // namespace
