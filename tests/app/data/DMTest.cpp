/*
 * Tests the place-table data module against real files in a temporary folder. The fixture switches
 * to a German decimal-comma locale and then builds a PlaceTables on a data folder that does not
 * exist yet. restart() swaps in a fresh module on the same folder, so every check after it sees
 * only what the files hold. Each test calls updateTableStructures before it touches the tables,
 * since that call creates or upgrades both place files and loads them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/core/data/PlaceTables.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "app/core/data/TableStorage.h"
#include "app/core/data/Records.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using zel::MemTable;

namespace {

class DataModule : public ::testing::Test {
 protected:
  // The locale is set first so that every table read and write in the test runs under a decimal
  // comma. A missing locale fails the setup instead of letting the tests pass without that
  // condition.
  void SetUp() override {
    // Table files must not follow a locale with a decimal comma.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
    // The trailing slash is needed because placesFile and tngFile append file names directly.
    dataFolder = (root / "data").string() + "/";  // not created: the first start makes it
    restart();
  }
  void TearDown() override {
    // The module goes first; the process-wide locale then returns to "C", so later tests in the
    // same program do not inherit the decimal comma.
    dm.reset();
    std::setlocale(LC_ALL, "C");
  }
  // The old module's in-memory tables are dropped, so whatever the next updateTableStructures
  // finds must come from disk.
  void restart() {
    dm = std::make_unique<PlaceTables>();
    dm->setDataFolder(dataFolder);
  }
  std::string placesFile() const { return dataFolder + "T_GEDCOM_Places.txt"; }
  std::string tngFile() const { return dataFolder + "T_TNG_Places.txt"; }
  // Gives one "name:type:size" text per field, e.g. "GEDCOM_PLAC:String:200", so a whole structure
  // compares in a single EXPECT_EQ.
  static std::vector<std::string> fieldNames(const MemTable& t) {
    std::vector<std::string> out;
    for (const auto& f : t.fieldDefs())
      out.push_back(f.name + ":" + zel::fieldTypeName(f.type) + ":" + std::to_string(f.size));
    return out;
  }
  // temp must be declared before root, because members are initialised in declaration order and
  // root reads temp's path.
  zeltest::TempDir temp{"zel_dm_"};
  const fs::path root = temp.path();
  std::string dataFolder;
  std::unique_ptr<PlaceTables> dm;
};

// The eight-field structure expected of the GEDCOM place table; coordinates are kept as text of up
// to 30 characters.
const std::vector<std::string> PlaceFields = {"ID:AutoInc:0",       "GEDCOM_PLAC:String:200", "geonameid:Integer:0",
                                              "latitude:String:30", "longitude:String:30",    "GOVid:String:200",
                                              "TNG_ID:Integer:0",   "TNG_gedcom:String:200"};

}  // namespace

TEST(TCU, ConstantsOfTheUnit) {
  EXPECT_EQ(FormatNames[0], "");
  EXPECT_EQ(FormatNames[3], "PLAC_DEFN");
  EXPECT_EQ(FormatNames[4], "TNG");
  ConvertParameters p;
  EXPECT_EQ(p.format, ConvertFormat::None);
  EXPECT_EQ(p.statusSink, nullptr);
}

TEST_F(DataModule, FirstStartWritesBothFilesWithEightFieldsAndNoRecords) {
  updateTableStructures(*dm);
  EXPECT_EQ(fieldNames(dm->gedcomPlaces), PlaceFields);
  EXPECT_EQ(
      fieldNames(dm->tngPlaces),
      (std::vector<std::string>{"ID:Integer:0", "gedcom:String:200", "place:String:200", "longitude:String:200",
                                "latitude:String:200", "zoom:Integer:0", "placelevel:Integer:0", "notes:String:200"}));
  EXPECT_TRUE(dm->gedcomPlaces.active());
  EXPECT_TRUE(dm->tngPlaces.active());

  // The exact bytes of the new TNG file: the version line, one quoted definition per field
  // (integers show width 10, strings their size), an empty index section and a header row with a
  // trailing comma, all with CRLF line ends.
  std::string expected =
      "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n"
      R"("ID=Integer,0,""ID"","""",10,Data,""""")"
      "\r\n"
      R"("gedcom=String,200,""gedcom"","""",200,Data,""""")"
      "\r\n"
      R"("place=String,200,""place"","""",200,Data,""""")"
      "\r\n"
      R"("longitude=String,200,""longitude"","""",200,Data,""""")"
      "\r\n"
      R"("latitude=String,200,""latitude"","""",200,Data,""""")"
      "\r\n"
      R"("zoom=Integer,0,""zoom"","""",10,Data,""""")"
      "\r\n"
      R"("placelevel=Integer,0,""placelevel"","""",10,Data,""""")"
      "\r\n"
      R"("notes=String,200,""notes"","""",200,Data,""""")"
      "\r\n"
      "\"@@INDEXDEF START@@\"\r\n\"@@INDEXDEF END@@\"\r\n\"@@TABLEDEF END@@\"\r\n"
      "\"ID\",\"gedcom\",\"place\",\"longitude\",\"latitude\",\"zoom\",\"placelevel\",\"notes\",\r\n";
  EXPECT_EQ(zel::readFile(tngFile()), expected);

  std::string places = zel::readFile(placesFile());
  EXPECT_NE(places.find(R"("TNG_gedcom=String,200,""TNG_gedcom"","""",200,Data,""""")"
                        "\r\n"),
            std::string::npos);
  // The places file ends with its header row, so it holds no records.
  EXPECT_TRUE(places.ends_with(
      "\"@@TABLEDEF END@@\"\r\n"
      "\"ID\",\"GEDCOM_PLAC\",\"geonameid\",\"latitude\",\"longitude\",\"GOVid\",\"TNG_ID\",\"TNG_gedcom\",\r\n"));

  // A second start finds everything in place and leaves both files as they are.
  restart();
  // A second start rewrites nothing: both files stay byte for byte the same.
  updateTableStructures(*dm);
  EXPECT_EQ(fieldNames(dm->gedcomPlaces), PlaceFields);
  EXPECT_EQ(zel::readFile(tngFile()), expected);
  EXPECT_EQ(zel::readFile(placesFile()), places);
}

TEST_F(DataModule, EarlierFiveFieldFileIsUpgradedKeepingRecordsAndIds) {
  fs::create_directories(dataFolder);
  fs::copy_file(fs::path(ZELVORA_TEST_DATA) / "T_GEDCOM_Places_earlier.txt", placesFile());
  updateTableStructures(*dm);

  MemTable& t = dm->gedcomPlaces;
  EXPECT_EQ(fieldNames(t), PlaceFields);
  // The same checks run on the table in memory and on the rewritten file read back, so both must
  // hold the same content.
  auto check = [&](MemTable& tb) {
    ASSERT_EQ(tb.recordCount(), 3u);
    // In file order, with the IDs of the file.
    EXPECT_EQ(tb.asString(0, 1), "Aachen, Nordrhein-Westfalen");
    // Quotes and a percent sign inside a value come through the upgrade unchanged.
    EXPECT_EQ(tb.asString(1, 1), "Zell \"am See\"%");
    EXPECT_EQ(tb.asString(2, 1), "Berlin");
    EXPECT_EQ(tb.asInt(0, 0), 3);
    EXPECT_EQ(tb.asInt(1, 0), 7);
    EXPECT_EQ(tb.asInt(2, 0), 12);
    EXPECT_EQ(tb.asInt(0, 2), 3247449);
    EXPECT_EQ(tb.asString(0, 3), "50.77664");
    EXPECT_FALSE(tb.isNullAt(1, 3));  // a quoted empty text stays an empty text
    EXPECT_TRUE(tb.isNullAt(2, 3));
    // Fields 5 to 7 (GOVid, TNG_ID, TNG_gedcom) did not exist in the earlier file, so they stay
    // null in every upgraded record.
    for (std::size_t r = 0; r < 3; ++r)
      for (int f = 5; f < 8; ++f) EXPECT_TRUE(tb.isNullAt(r, f)) << r << "/" << f;
  };
  check(t);
  // The file's IDs are 3, 7 and 12, so the next appended record gets 13.
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 13);  // numbering goes on after the highest ID

  // The file itself was rewritten with the new structure.
  MemTable fromFile("F");
  zel::loadTableFromFile(fromFile, placesFile(), dm->kbmCSVStreamFormat);
  EXPECT_EQ(fieldNames(fromFile), PlaceFields);
  check(fromFile);
}

TEST_F(DataModule, SetPlaceCoordinatesWritesAtOnceAndUnknownIdsWriteNothing) {
  fs::create_directories(dataFolder);
  fs::copy_file(fs::path(ZELVORA_TEST_DATA) / "T_GEDCOM_Places_earlier.txt", placesFile());
  updateTableStructures(*dm);

  // ID 12 is Berlin in the copied file.
  dm->setPlaceCoordinates(12, 2950159, "52.52437", "13.41053", "BERLINJO62PM");
  restart();  // what a restart finds is what the file holds
  updateTableStructures(*dm);
  MemTable& t = dm->gedcomPlaces;
  auto row = t.locate(t.field("GEDCOM_PLAC"), std::string("Berlin"));
  ASSERT_TRUE(row);
  EXPECT_EQ(t.asInt(*row, t.field("geonameid")), 2950159);
  EXPECT_EQ(t.asString(*row, t.field("latitude")), "52.52437");
  EXPECT_EQ(t.asString(*row, t.field("longitude")), "13.41053");
  EXPECT_EQ(t.asString(*row, t.field("GOVid")), "BERLINJO62PM");

  dm->setPlaceCoordinates(12, 0, "", "", "");  // removes the coordinates and ids
  restart();
  updateTableStructures(*dm);
  // Field 0 is ID; below, fields 3, 2 and 5 are latitude, geonameid and GOVid.
  row = dm->gedcomPlaces.locate(0, std::int64_t{12});
  ASSERT_TRUE(row);
  EXPECT_EQ(dm->gedcomPlaces.asString(*row, 3), "");
  EXPECT_EQ(dm->gedcomPlaces.asInt(*row, 2), 0);
  EXPECT_EQ(dm->gedcomPlaces.asString(*row, 5), "");

  // With the file removed, a call for an ID that is not in the table must not create the file
  // again.
  fs::remove(placesFile());
  dm->setPlaceCoordinates(99, 1, "1", "2", "X");
  EXPECT_FALSE(fs::exists(placesFile()));
}

TEST_F(DataModule, FailedLoadKeepsTableAndFailedSaveKeepsFile) {
  updateTableStructures(*dm);
  MemTable& t = dm->gedcomPlaces;
  auto r = t.appendRecord();
  t.set(r, 1, std::string("Celle"));
  // An empty file name saves to the places file, as the read below shows.
  saveTable(t, "", dataFolder);
  const std::string saved = zel::readFile(placesFile());

  std::string bad = dataFolder + "bad.txt";
  // "Widget" is no field type, so loading this file must throw a TableError.
  zel::writeFileAtomic(bad, "\"@@TABLEDEF START@@\"\r\n\"X=Widget,1\"\r\n\"@@TABLEDEF END@@\"\r\n");
  try {
    loadTableFromFile(t, bad);
    FAIL() << "no error";
  } catch (const zel::TableError& e) {
    EXPECT_STREQ(e.what(), "Unknown field type (Widget) in CSV file. (X=Widget,1)");
  }
  // The failed load leaves the structure and the one record untouched.
  EXPECT_EQ(fieldNames(t), PlaceFields);
  ASSERT_EQ(t.recordCount(), 1u);
  EXPECT_EQ(t.asString(0, 1), "Celle");

  // A folder that does not exist makes the save throw, and the places file keeps its earlier
  // bytes.
  EXPECT_THROW(saveTable(t, dataFolder + "missing/folder/x.txt"), std::runtime_error);
  EXPECT_EQ(zel::readFile(placesFile()), saved);
}

TEST_F(DataModule, FormatsOfTheOtherTables) {
  updateTableStructures(*dm);
  // The SQL result file is read without a header: columns follow the fields by position.
  MemTable& tng = dm->tngPlaces;
  // One headerless row: the empty value between two commas makes placelevel null.
  zel::readTable(tng, std::string("\"5\",\"tree1\",\"Ulm\",\"9.99\",\"48.4\",\"13\",,\"note\",\r\n"),
                 dm->csvTTngPlaces);
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, tng.field("place")), "Ulm");
  EXPECT_EQ(tng.asInt(0, tng.field("zoom")), 13);
  EXPECT_TRUE(tng.isNullAt(0, tng.field("placelevel")));
  EXPECT_NE(zel::writeTable(tng, dm->csvTTngPlaces).find("\"ID\",\"gedcom\""), std::string::npos);

  // Index files keep the table's own fields, so several files read into one table.
  MemTable& idx = dm->mapsArchivesIndex;
  // The index table starts with no fields; the test gives it one below.
  EXPECT_EQ(idx.fieldCount(), 0);
  idx.setFieldDefs({makeFieldDef("Sheet", zel::FieldType::String, 20)});
  MemTable other("O");
  other.setFieldDefs(
      {makeFieldDef("Other", zel::FieldType::Integer, 0), makeFieldDef("Sheet", zel::FieldType::String, 20)});
  other.set(other.appendRecord(), 1, std::string("4711"));
  // Reading twice appends two records. The column "Other" has no field in idx and is dropped,
  // while "Sheet" is matched by name.
  for (int i = 0; i < 2; ++i)
    zel::readTable(idx, zel::writeTable(other, dm->csvMapsArchivesIndex), dm->csvMapsArchivesIndex);
  EXPECT_EQ(idx.fieldCount(), 1);
  ASSERT_EQ(idx.recordCount(), 2u);
  EXPECT_EQ(idx.asString(1, 0), "4711");
}
