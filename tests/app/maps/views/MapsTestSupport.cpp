/*
 * Provides the shared setup for the map view tests. A global gtest environment calls
 * Quenlo_Initialize before all tests and Quenlo_Finalize after them. fillResults rebuilds a fixed
 * search-results tree and sets the matching map list that the views export from.
 * MapsFixture::SetUp gives each test its own temporary program folder holding the fixture data
 * files, then initialises the AppContext on it. installOfflineMapPage is available for tests that
 * need a map page that does not load the remote script.
 */
#include "tests/app/maps/views/MapsTestSupport.h"

#include <filesystem>

#include "app/core/maps/MapMarkerFile.h"
#include "app/core/startup/Startup.h"
#include "app/gui/SearchResultsTree.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "shared/KmlTypes.h"

namespace {

// The KML library is started before the tests and ended after them, as the program does.
class QuenloEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Quenlo_Initialize(); }
  void TearDown() override { Quenlo_Finalize(); }
};
::testing::Environment* const RegisteredQuenloEnvironment = ::testing::AddGlobalTestEnvironment(new QuenloEnvironment);

// Adds one result row under an attempt node, filling the caption, number, coordinate and
// feature-class columns.
QTreeWidgetItem* addResult(QTreeWidgetItem* attempt, qlonglong number, const QString& caption, const QString& lat,
                           const QString& lng, const QString& fcl) {
  auto* row = new QTreeWidgetItem(attempt);
  row->setText(ColSearchresult, caption);
  row->setText(ColNumber, QString::number(number));
  row->setText(ColLatitude, lat);
  row->setText(ColLongitude, lng);
  row->setText(ColFcl, fcl);
  // The number is stored twice: as text in ColNumber, and as qlonglong data under ResultTagRole on
  // the caption column.
  row->setData(ColSearchresult, ResultTagRole, number);
  return row;
}

}  // namespace

namespace mapstest {

// ZELVORA_TEST_DATA is fixed at compile time, and the trailing slash lets fixture names be
// appended directly.
const std::string DataFolder = std::string(ZELVORA_TEST_DATA) + "/data/";

// A missing file gives an empty string, so comparing it with a golden file fails by a difference
// in content.
std::string readAll(const std::string& file) { return zel::fileExists(file) ? zel::readFile(file) : std::string(); }

void installOfflineMapPage(const std::string& gmFolder) {
  std::string page = readAll(std::string(ZELVORA_TEST_DATA) + "/../../../../resources/gm/map.htm");
  const std::string from = "https://maps.googleapis.com/maps/api/js";
  // Only the first occurrence of the address is replaced. If the address is absent, find returns
  // npos and std::string::replace throws std::out_of_range.
  page.replace(page.find(from), from.size(), "no-map-service.js");
  zel::writeFileAtomic(gmFolder + GmPageFileName, page);
}

void copyFixture(const std::string& name, const std::string& toFolder) {
  // overwrite_existing keeps a second copy into the same folder from throwing filesystem_error.
  std::filesystem::copy_file(DataFolder + name, toFolder + name, std::filesystem::copy_options::overwrite_existing);
}

// Two services' nodes, four results (one with a detail line) and the map sheets of two.
void fillResults(QTreeWidget* tree, MapList& mapList) {
  // The tree is cleared first, so it holds only these rows no matter what ran before.
  tree->clear();
  QTreeWidgetItem* db = addDatabaseNode(tree, SearchDatabase::Tarnavel, "Tarnavel", "Region");
  QTreeWidgetItem* attempt = addAttemptNode(db, "Köln", 1, false);
  // The caption contains <, >, a quote and &, so every file written from this row has to escape
  // them.
  QTreeWidgetItem* first = addResult(attempt, 7, "Köln <Alt> \"Dom\" & Co", "50.9375", "6.9603", "P");
  // This child row is added directly rather than through addResult, so it carries no ResultTagRole
  // data.
  new QTreeWidgetItem(first, QStringList{"detail line", "", "", "", "1", "2"});
  addResult(attempt, 42, "Berg & Tal", "53.5", "-10.5", "");
  QTreeWidgetItem* gov = addDatabaseNode(tree, SearchDatabase::Gov, "GOV", "Region");
  QTreeWidgetItem* attempt2 = addAttemptNode(gov, "Zoo", 2, false);
  addResult(attempt2, 100, "Zoo", "52.5", "13.25", "S");
  // The apostrophe, the umlauts and the southern latitude test quoting, UTF-8 text and negative
  // values.
  addResult(attempt2, 150, "Ölmühle 'Süd'", "-33.875", "151.25", "H");
  // Result 7 has three sheets and result 42 has one. Results 100 and 150 have none.
  mapList = {{"7", "300001"}, {"7", "300017"}, {"42", "399999"}, {"7", "900001"}};
}

void MapsFixture::SetUp() {
  // ASSERT ends SetUp, and with it the test, if the temporary folder could not be created.
  ASSERT_TRUE(dir_.isValid());
  // Each test starts without stored window settings (a shown window stores them).
  std::filesystem::remove(zel::SettingsStore::fileFor("Zelvora"));
  // The folder string ends in '/', so later code builds paths by plain concatenation.
  program_ = dir_.path().toStdString() + "/";
  zel::forceDirectories(program_ + "data");
  for (const char* f : {"0.001", "3.001", "GE_Styles_User.ini"}) copyFixture(f, program_ + "data/");
  // Runs only after the data files are in place, so initialisation can read them.
  initApplication(context_, program_);
}

}  // namespace mapstest
