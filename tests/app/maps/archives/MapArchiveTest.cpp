/*
 * Tests loading map archive lists and sheet index files from a data folder, and finding the sheets
 * whose boxes contain a position. Loaded runs loadMapsArchivesFrom into two fresh tables and keeps
 * its report. TempData gives each test its own copy of the fixture folder, so that it can add
 * broken files. The lookup tests compare MapSheetFinder::rowsAt with zeltest::scanMapsForPosition,
 * on fixture sheets and on thousands of random ones. The last test loads through the program's
 * AppContext, where problems reach the user as one warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/core/startup/AppContext.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/maps/MapArchives.h"
#include "platform/UiService.h"
#include "tests/common/MapSheetScan.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using zel::MemTable;

namespace {

// Fixture folder: archive list 0.001 and index files 3.001 and sub/7.001, which the tests below
// expect as the only index files found.
const std::string DataFolder = std::string(ZELVORA_TEST_DATA) + "/data/";

// Index files are read without their own table definitions, so the fields already defined on the
// index table are used and header names are matched to them.
zel::CsvFormat indexFormat() {
  zel::CsvFormat f;
  f.readDefinitions = false;
  return f;
}

// Maps row numbers to ArchivID strings in the order given, so that a comparison checks both which
// rows were returned and their order.
std::vector<std::string> ids(const MemTable& t, const std::vector<std::size_t>& rows) {
  std::vector<std::string> r;
  for (std::size_t row : rows) r.push_back(t.asString(row, t.field("ArchivID")));
  return r;
}

// A copy of the fixture folder that a test may change.
class TempData {
 public:
  // The copy goes into the temporary directory itself, so relative paths in write match those of
  // DataFolder.
  TempData() { fs::copy(DataFolder, dir_, fs::copy_options::recursive); }
  std::string folder() const { return temp_.folder(); }
  // Binary mode keeps the "\r\n" endings exactly as the test spells them.
  void write(const std::string& rel, const std::string& content) const {
    std::ofstream(dir_ / rel, std::ios::binary) << content;
  }

 private:
  zeltest::TempDir temp_{"zelvora-maparchive-"};
  // Initialised from temp_, which must stay declared before dir_ because members are initialised
  // in declaration order.
  const fs::path dir_ = temp_.path();
};

struct Loaded {
  MemTable archives{"T_Maps_Archives"};
  MemTable index{"T_Maps_Archives_Index"};
  MapArchivesLoadReport report;
  // report is declared after both tables, so they are already constructed when the loader fills
  // them.
  explicit Loaded(const std::string& folder)
      : report(loadMapsArchivesFrom(archives, zel::CsvFormat{}, index, indexFormat(), folder)) {}
};

TEST(MapArchiveLoad, FixtureFolder) {
  Loaded l(DataFolder);
  EXPECT_TRUE(l.report.archiveListFound);
  EXPECT_TRUE(l.report.problems.empty());
  // The index files in sorted order; the "0.001" in the subfolder is left out.
  EXPECT_EQ(l.report.indexFiles, (std::vector<std::string>{DataFolder + "3.001", DataFolder + "sub/7.001"}));

  // Rows of the second file follow those of the first; the file's own definitions were skipped.
  EXPECT_EQ(l.index.fieldCount(), 21);
  // Every row index from 0 to recordCount()-1, so ids lists the whole table in load order.
  std::vector<std::size_t> all(l.index.recordCount());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(ids(l.index, all), (std::vector<std::string>{"300001", "300017", "300002", "700001"}));

  // Header names in other letter case still reach their fields.
  const std::size_t cadastre = 3;
  // Row 3 is the first row of sub/7.001 (ArchivID 700001), the file whose headers differ in letter
  // case.
  EXPECT_EQ(l.index.asString(cadastre, l.index.field("FileName_JPG")), "c.jpg");
  EXPECT_DOUBLE_EQ(l.index.asFloat(cadastre, l.index.field("PBRLono")), 11.51);
  EXPECT_EQ(l.index.asInt(cadastre, l.index.field("ImgHeight")), 1012);

  // The archive list with its own definitions.
  ASSERT_EQ(l.archives.recordCount(), 2u);
  EXPECT_EQ(l.archives.fieldCount(), 6);
}

TEST(MapArchiveLoad, SheetBelongsToItsArchive) {
  Loaded l(DataFolder);
  // The archive number follows the hundred-thousands digit: 300017 and 399999 give 3, and 400000
  // gives 4.
  EXPECT_EQ(archiveOfSheet(300017), 3);
  EXPECT_EQ(archiveOfSheet(399999), 3);
  EXPECT_EQ(archiveOfSheet(400000), 4);
  auto row = archiveRowOfSheet(l.archives, 300017);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(l.archives.asString(*row, l.archives.field("Downloadpath")), "http://maps.example/3/img/");
  row = archiveRowOfSheet(l.archives, 700001);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(l.archives.asString(*row, l.archives.field("Short_Description")), "CM");
  // Sheet 500001 belongs to archive 5, which has no row in the archive list.
  EXPECT_FALSE(archiveRowOfSheet(l.archives, 500001).has_value());
}

TEST(MapArchiveLoad, MissingArchiveListLeavesItEmpty) {
  TempData d;
  // Without the archive list the load reports no problem; the index files still give their four
  // rows.
  fs::remove(d.folder() + "0.001");
  Loaded l(d.folder());
  EXPECT_FALSE(l.report.archiveListFound);
  EXPECT_TRUE(l.report.problems.empty());
  EXPECT_EQ(l.archives.recordCount(), 0u);
  EXPECT_FALSE(archiveRowOfSheet(l.archives, 300017).has_value());
  EXPECT_EQ(l.index.recordCount(), 4u);
}

TEST(MapArchiveLoad, UnreadableFilesAreNamedAndTheOthersLoad) {
  TempData d;
  // A broken index file between the two good ones, and a broken archive list.
  d.write("5.001", "\"ArchivID\",\"PTLLati\",\r\n\"500001\",\"not a number\",\r\n");
  // An unknown field type breaks the archive list. Its problem is listed before that of index file
  // 5.001.
  d.write("0.001", "\"@@TABLEDEF START@@\"\r\n\"Archive_ID=Bogus,0\"\r\n\"@@TABLEDEF END@@\"\r\n");
  Loaded l(d.folder());
  ASSERT_EQ(l.report.problems.size(), 2u);
  EXPECT_NE(l.report.problems[0].find(d.folder() + "0.001"), std::string::npos) << l.report.problems[0];
  EXPECT_NE(l.report.problems[1].find(d.folder() + "5.001"), std::string::npos) << l.report.problems[1];
  EXPECT_EQ(l.report.indexFiles, (std::vector<std::string>{d.folder() + "3.001", d.folder() + "sub/7.001"}));
  EXPECT_EQ(l.index.recordCount(), 4u);  // nothing of the broken file
  EXPECT_EQ(l.archives.recordCount(), 0u);
  // The failed archive list leaves its table with all six fields and no records.
  EXPECT_EQ(l.archives.fieldCount(), 6);
}

TEST(MapArchiveLoad, ReloadReplacesEarlierContents) {
  Loaded l(DataFolder);
  // Loading again into the same tables replaces their rows, so the counts stay at 4 and 2 instead
  // of doubling.
  auto again = loadMapsArchivesFrom(l.archives, zel::CsvFormat{}, l.index, indexFormat(), DataFolder);
  EXPECT_TRUE(again.problems.empty());
  EXPECT_EQ(l.index.recordCount(), 4u);
  EXPECT_EQ(l.archives.recordCount(), 2u);
}

// Sheet A: lat 50..51, lon 10..11 (archive 3). Sheet Q: lat 51..52, lon 11..12 (archive 3).
// Cadastre 1: lat 50.5..51.5, lon 10.5..11.5 (archive 7). Sheet 300002 has no corners.
TEST(MapArchiveLookup, PositionsAroundTheFixtureSheets) {
  Loaded l(DataFolder);
  MapSheetFinder finder;
  finder.build(l.index);
  // The nearest doubles just outside the sheet edges: edges count as inside, and one step beyond
  // them does not.
  const double below10 = std::nextafter(10.0, 0.0), below50 = std::nextafter(50.0, 0.0);
  const double above51 = std::nextafter(51.0, 90.0), above12 = std::nextafter(12.0, 90.0);
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    double lon, lat;
    V expected;
  } cases[] = {
      {"inside", 10.2, 50.2, {"300001"}},
      {"north edge", 10.2, 51.0, {"300001"}},
      {"south edge", 10.2, 50.0, {"300001"}},
      {"west edge", 10.0, 50.2, {"300001"}},
      {"east edge", 11.0, 50.2, {"300001"}},
      {"north-west corner", 10.0, 51.0, {"300001"}},
      {"south-west corner", 10.0, 50.0, {"300001"}},
      {"south-east corner", 11.0, 50.0, {"300001"}},
      {"north-east corner, shared by three sheets", 11.0, 51.0, {"300001", "300017", "700001"}},
      {"just west", below10, 50.2, {}},
      {"just south", 10.2, below50, {}},
      {"just north", 10.2, above51, {}},
      {"just east of Q", above12, 51.5, {}},
      {"two archives", 10.75, 50.75, {"300001", "700001"}},
      {"far away", 0.0, 0.0, {}},
      {"not a number", NAN, 50.2, {}},
  };
  // The finder and the plain scan must both give the expected ids in the same order.
  for (const auto& c : cases) {
    EXPECT_EQ(ids(l.index, finder.rowsAt(c.lon, c.lat)), c.expected) << c.what;
    EXPECT_EQ(ids(l.index, zeltest::scanMapsForPosition(l.index, c.lon, c.lat)), c.expected) << c.what << " (scan)";
  }
}

TEST(MapArchiveLookup, MapListLines) {
  Loaded l(DataFolder);
  MapSheetFinder finder;
  MapList list;
  // The finder has not been built yet; this call builds it before the lookup. The 4 is the result
  // number stored with each line.
  findMapsForPositionIn(l.index, finder, list, 4, 10.75, 50.75);  // builds the index itself
  findMapsForPositionIn(l.index, finder, list, 12, 10.2, 50.2);
  findMapsForPositionIn(l.index, finder, list, 13, 0, 0);
  findMapsForPositionIn(l.index, finder, list, 4, 10.75, 50.75);  // appended again, duplicates kept
  std::vector<std::string> lines;
  for (const auto& item : list) lines.push_back(item.resultNumber + "=" + item.archiveId);
  EXPECT_EQ(lines, (std::vector<std::string>{"4=300001", "4=700001", "12=300001", "4=300001", "4=700001"}));

  // Sheets added later are seen: the index is rebuilt when the table has grown.
  std::size_t row = l.index.appendRecord();
  l.index.set(row, l.index.field("ArchivID"), zel::Value{std::int64_t{800001}});
  // A box from -1 to 1 in latitude and longitude around (0, 0), the position that found nothing
  // before.
  for (auto [name, v] :
       {std::pair<const char*, double>{"PTLLati", 1.0}, {"PBRLati", -1.0}, {"PTLLoni", -1.0}, {"PBRLoni", 1.0}})
    l.index.set(row, l.index.field(name), zel::Value{v});
  list.clear();
  // The table now has one more row, so the finder is rebuilt and finds the new sheet.
  findMapsForPositionIn(l.index, finder, list, 13, 0, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].archiveId, "800001");
}

// The index must give what the plain scan gives, also for sheets of very different sizes,
// points, inverted and huge boxes, and positions exactly on edges and corners.
TEST(MapArchiveLookup, IndexAgreesWithScan) {
  MemTable index("T_Maps_Archives_Index");
  defineMapsArchivesIndexFields(index);
  index.open();
  // A fixed seed gives the same sheets and positions on every run, so a failure can be repeated.
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> lonD(-20, 40), latD(30, 70), unit(0, 1);
  const double sizes[] = {0.0, 1e-9, 0.01, 0.25, 1.0, 7.5, 300.0, 1e6, INFINITY};
  const int north = index.field("PTLLati"), south = index.field("PBRLati");
  const int west = index.field("PTLLoni"), east = index.field("PBRLoni"), id = index.field("ArchivID");
  for (int i = 0; i < 3000; ++i) {
    double w = sizes[rng() % std::size(sizes)] * unit(rng), h = sizes[rng() % std::size(sizes)] * unit(rng);
    // Infinity times a unit draw of 0 gives NaN. Width then becomes infinite and height zero, so
    // every box has usable numbers.
    if (std::isnan(w)) w = INFINITY;
    if (std::isnan(h)) h = 0;
    double x = lonD(rng), y = latD(rng);
    std::size_t row = index.appendRecord();
    // Ids fall into archives 1 to 5, and adding i keeps them unique; for example i = 7 gives
    // 300007.
    index.set(row, id, zel::Value{std::int64_t(100000 * (1 + i % 5) + i)});
    index.set(row, west, zel::Value{x});
    // About one sheet in 50 has its east edge west of its west edge.
    index.set(row, east, zel::Value{rng() % 50 == 0 ? x - w : x + w});  // some inverted boxes
    index.set(row, south, zel::Value{y});
    // About one sheet in 100 lacks its north corner, so both lookups must treat a missing value
    // alike.
    if (rng() % 100 != 0) index.set(row, north, zel::Value{y + h});  // some without a corner
  }
  MapSheetFinder finder;
  finder.build(index);
  std::vector<std::pair<double, double>> positions;
  for (int i = 0; i < 400; ++i) positions.emplace_back(lonD(rng), latD(rng));
  // Every seventh sheet adds its corners and the points one step beyond its east and north edges,
  // where an off-by-one in the index would show.
  for (std::size_t row = 0; row < index.recordCount(); row += 7) {  // corners and edge points of sheets
    double n = index.asFloat(row, north), s = index.asFloat(row, south);
    double wv = index.asFloat(row, west), e = index.asFloat(row, east);
    positions.emplace_back(wv, n);
    positions.emplace_back(e, s);
    positions.emplace_back(wv, s);
    // Only finite edges get a point beyond them.
    if (std::isfinite(e)) positions.emplace_back(std::nextafter(e, INFINITY), s);
    if (std::isfinite(n)) positions.emplace_back(wv, std::nextafter(n, INFINITY));
  }
  // Infinite coordinates must not make the finder and the scan disagree.
  positions.emplace_back(INFINITY, 40.0);
  positions.emplace_back(-INFINITY, -INFINITY);
  std::size_t hits = 0;
  for (auto [lon, lat] : positions) {
    auto expected = zeltest::scanMapsForPosition(index, lon, lat);
    hits += expected.size();
    ASSERT_EQ(finder.rowsAt(lon, lat), expected) << lon << ", " << lat;
  }
  // Guards against a vacuous pass: on average each position hits more than one sheet.
  EXPECT_GT(hits, positions.size());  // the positions do hit sheets, often several
}

// Start-up on the program's own data module, folder and list.
TEST(MapArchiveProgram, StartUpLoadReportsBrokenFileAndFillsMapList) {
  TempData d;
  // ArchivID "x" is no number, so this extra index file fails to load.
  d.write("sub/4.001", "\"ArchivID\",\"PBRLoni\",\r\n\"x\",\"1\",\r\n");
  zel::ScopedScriptedUi ui;
  AppContext context;
  PlaceTables& dm = context.placeTables;
  const MapList& list = context.mapList;
  context.folders.data = d.folder();
  // Unlike loadMapsArchivesFrom, the problems are also shown to the user, as one warning naming
  // the broken file.
  auto report = loadMapsArchives(context);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
  EXPECT_TRUE(ui->messages[0].text.contains(QString::fromStdString(d.folder() + "sub/4.001")));
  EXPECT_EQ(report.indexFiles.size(), 2u);
  EXPECT_EQ(dm.mapsArchives.recordCount(), 2u);
  EXPECT_EQ(dm.mapsArchivesIndex.recordCount(), 4u);

  // (11, 51) is the corner shared by the three sheets, so result 1 gets three lines.
  findMapsForPosition(context, 1, 11.0, 51.0);
  findMapsForPosition(context, 2, 10.2, 50.2);
  std::vector<std::string> lines;
  for (const auto& item : list) lines.push_back(item.resultNumber + "=" + item.archiveId);
  EXPECT_EQ(lines, (std::vector<std::string>{"1=300001", "1=300017", "1=700001", "2=300001"}));

  // A clean data folder shows nothing.
  fs::remove(d.folder() + "sub/4.001");
  // After the broken file is removed, loading again adds no message, and the index still has four
  // rows because the load replaces them.
  loadMapsArchives(context);
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(dm.mapsArchivesIndex.recordCount(), 4u);
}

}  // namespace
