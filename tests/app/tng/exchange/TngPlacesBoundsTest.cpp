// The TNG places file read and written back faithfully and within bounds, and a completion
// that has no places to work on.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include <filesystem>
#include <fstream>
#include <new>

#include "app/core/tng/TngExchange.h"
#include "platform/Numbers.h"
#include "tests/common/AddressSpace.h"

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
  readTngPlaces(table, site);
  EXPECT_EQ(tngPlacesText(table), site);
  EXPECT_EQ(table.asString(0, table.field("Zoom")), "05");
  EXPECT_EQ(table.asString(0, table.field("Ortsebene")), "007");

  // The completion keeps the texts it brings, and still refuses a zoom that is no number.
  EXPECT_EQ(completePlaceRow(table, {"Rom", "41.9", "12.5", "08", "02", "x"}, "t", true), 1u);
  EXPECT_EQ(tngPlacesText(table).substr(tngPlacesText(table).find("\"2\"")),
            "\"2\",\"t\",\"Rom\",\"12.5\",\"41.9\",\"08\",\"02\",\"x\",\r\r\n\"3\",\"t\",\"Ohne\",,,,,\r\r\n");
  EXPECT_THROW(completePlaceRow(table, {"Rom", "1", "2", "zehn", "", ""}, "t", true), zel::TableError);

  // Zoom or place level that is no whole number stops the read, the table keeps its rows.
  try {
    readTngPlaces(table, "\"9\",\"t\",\"P\",,,\"hoch\"\r\n");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "TNG places file, record 1: \"hoch\" in the column Zoom is not a whole number.");
  }
  EXPECT_EQ(table.recordCount(), 3u);
}

TEST(TNGPlacesBounds, ShortLinesAndOversizedFilesAreRefused) {
  zel::MemTable table;
  readTngPlaces(table, "\"1\",\"t\",\"Kept\"\r\n");

  // Many lines far shorter than any the site writes: refused before memory runs away.
  std::string shortLines;
  for (int i = 0; i < 200000; ++i) shortLines += "1\n";
  try {
    readTngPlaces(table, shortLines);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The size as the program's language groups it in a message.
    const std::string size = zel::formatCount(400000);
    EXPECT_NE(std::string(e.what()).find("holds more records than its size of " + size + " bytes allows"),
              std::string::npos)
        << e.what();
  }
  ASSERT_EQ(table.recordCount(), 1u);
  EXPECT_EQ(table.asString(0, table.field("Ort")), "Kept");

  // A file over the size bound is refused before it is read (a sparse file takes no room).
  QTemporaryDir tmp;
  const std::string big = zel::fromQString(tmp.path()) + "/tng_places.bak";
  { std::ofstream f(big); }
  fs::resize_file(big, MaxTngPlacesFileSize + 1);
  try {
    loadTngPlaces(table, big, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is too large"), std::string::npos) << e.what();
  }
}

// Reads the file in a process whose address space has room for twice the file beyond what
// it holds; exits 0 when the read refuses it for its short records, 2 when memory ran out.
[[noreturn]] void readWithinTwiceTheFile(const std::string& data) {
  zeltest::limitAddressSpace(2 * data.size() + (64u << 20));
  int code = 3;
  try {
    zel::MemTable table;
    readTngPlaces(table, data);
  } catch (const std::bad_alloc&) {
    code = 2;
  } catch (const std::runtime_error& e) {
    code = std::string(e.what()).find("holds more records than its size") != std::string::npos ? 0 : 1;
  }
  std::_Exit(code);
}

// A file of lines far shorter than any the site writes is refused after one count of its
// lines, before any record is made: the read stays within a small multiple of the file where
// records made first took a hundred times its size.
TEST(TNGPlacesBounds, ShortLinesAreRefusedBeforeMemoryGrows) {
  if (zeltest::UnderSanitizers) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  std::string shortLines;
  for (int i = 0; i < (8 << 20); ++i) shortLines += "1\n";
  EXPECT_EXIT(readWithinTwiceTheFile(shortLines), ::testing::ExitedWithCode(0), "");
}

// A message about a value quotes an excerpt of it, however long the value is.
TEST(TNGPlacesBounds, MessagesQuoteAnExcerptOfAHugeValue) {
  const std::string huge(4u << 20, '7');
  const std::string cases[] = {
      "\"x" + huge + "\",\"t\",\"P\"\r\n",       // an ID that is no number
      "\"1\",\"t\",\"P\",\"" + huge + "\"\r\n",  // a longitude out of its range
  };
  for (const std::string& content : cases) {
    zel::MemTable table;
    try {
      readTngPlaces(table, content);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_LT(what.size(), 400u);
      EXPECT_NE(what.find("7\xE2\x80\xA6\" in the column"), std::string::npos) << what;
    }
  }
}

// A NUL byte anywhere in a record: the file, the record and the reason named, the message
// whole (not cut at the NUL).
TEST_F(TngFixture, NulByteIsNamedWithFileRecordAndReason) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "\"1\",\"t\",\"Kept\"\r\n\"garbage\0\",\"t\",\"P\"\r\n"s,  // where a number belongs
      "\"1\",\"t\",\"Kept\"\r\n\"2\",\"t\",\"Ber\0lin\"\r\n"s,   // inside a place text
      "\"1\",\"t\",\"Kept\"\r\n\"2\",\"t\",\"P\",,,,,,\0\r\n"s,  // in the columns after the eighth
  };
  const std::string file = dir + "tng_places.bak";
  for (const std::string& content : cases) {
    write(file, content);
    try {
      loadTngPlaces(table, file, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "TNG places file \"" + file +
                    "\", record 2: the record holds a NUL byte, which a TNG places file never holds (the file is "
                    "binary data, not the site's text).");
    }
  }
  // Without a file name the record and the reason still stand.
  try {
    readTngPlaces(table, cases[0]);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("TNG places file, record 2: the record holds a NUL byte", 0), 0u) << e.what();
  }
}

TEST_F(TngFixture, CompletionWithoutPlacesEndsWithAnError) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  const std::pair<const char*, const char*> cases[] = {
      {"missing", nullptr}, {"empty", ""}, {"line ends only", "\r\n\r\n"}};
  for (auto [name, content] : cases) {
    const std::string local = dir + "tng_places.bak";
    fs::remove(local);
    fs::remove(dir + "tng_places_01.bak");
    if (content) write(local, content);
    ui->messages.clear();
    CompleteSources s;
    s.table = &table;
    EXPECT_EQ(completeTngPlaces(params(converted, local), s), CompleteResult::PlacesFileMissing) << name;
    ASSERT_EQ(ui->messages.size(), 1u) << name;
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error) << name;
    EXPECT_TRUE(ui->messages[0].text.startsWith("The TNG places file is missing or empty")) << name;
    EXPECT_FALSE(fs::exists(dir + "tng_places_01.bak")) << name;
  }
  // No name at all: said so, with no empty brackets.
  ui->messages.clear();
  CompleteSources s;
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(params(converted, ""), s), CompleteResult::PlacesFileMissing);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "No TNG places file is named: nothing was completed.");
}

TEST_F(TngFixture, EmptySiteBackupIsNeverReplacedByAnEmptyCompletedFile) {
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  const std::string backupDir = ftpHome() + "backup/";
  fs::remove_all(backupDir);
  zel::forceDirectories(backupDir);
  write(backupDir + "tng_places.bak", "\r\n");
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_EL.ged", convertedFile(known, ConvertFormat::El));
  CompleteSources s;
  s.mode = TngPlacesMode::Ftp;
  s.ftp = {"127.0.0.1:" + std::to_string(ftpPort()), "backup", FtpUser, FtpPassword, ""};
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(params(converted, dir + "tng_places.bak"), s), CompleteResult::PlacesFileMissing);
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "\r\n");
  EXPECT_FALSE(fs::exists(dir + "tng_places_01.bak"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
}

}  // namespace
