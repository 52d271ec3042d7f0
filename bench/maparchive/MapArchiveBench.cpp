// Loads 100,000 generated map sheets from index files below a temporary data folder, then
// looks up 1,000 positions with the sheet index and with a plain scan of every sheet,
// checks that both agree and prints the time per position.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "app/core/maps/MapArchives.h"
#include "tests/common/MapSheetScan.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
std::string ms(double seconds) { return zel::formatFloat(seconds * 1000.0, 4) + " ms"; }
std::string us(double seconds) { return zel::formatFloat(seconds * 1e6, 4) + " us"; }

// Five archives of 20,000 sheets each, tiled over central Europe, each with its own sheet
// size; neighbouring sheets overlap a little, as scanned sheets with margins do.
void writeIndexFiles(const std::string& folder) {
  // Sheet widths (longitude) and heights (latitude) for each of the five archives.
  const double sheetW[] = {0.1667, 0.25, 0.5, 0.0833, 1.0};
  const double sheetH[] = {0.1, 0.15, 0.25, 0.05, 0.5};
  zel::CsvFormat fmt;
  for (int a = 0; a < 5; ++a) {
    zel::MemTable t("T_Maps_Archives_Index");
    defineMapsArchivesIndexFields(t);
    t.open();
    const int fId = t.field("ArchivID"), fJpg = t.field("FileName_JPG"), fDesc = t.field("Description");
    const int fN = t.field("PTLLati"), fW = t.field("PTLLoni"), fS = t.field("PBRLati"), fE = t.field("PBRLoni");
    const int perRow = 200;
    for (int i = 0; i < 20000; ++i) {
      // There are 200 sheets per row and 100 rows. For archive 0 with i = 201, that is column 1
      // and row 1, giving west 5.1667 and north 55.9.
      double west = 5.0 + (i % perRow) * sheetW[a], north = 56.0 - (i / perRow) * sheetH[a];
      std::size_t r = t.appendRecord();
      // Ids are (archive + 1) × 100000 + i + 1, e.g. 300001 for the first sheet of archive 3. With
      // i below 100000, ids never clash across archives.
      std::int64_t id = std::int64_t(a + 1) * 100000 + i + 1;
      t.set(r, fId, zel::Value{id});
      t.set(r, fJpg, zel::Value{zel::formatInt(id) + ".jpg"});
      t.set(r, fDesc, zel::Value{"Sheet " + zel::formatInt(i + 1)});
      // Every edge is pushed 0.005 outward, so neighbouring sheets share a 0.01 strip.
      t.set(r, fN, zel::Value{north + 0.005});
      t.set(r, fW, zel::Value{west - 0.005});
      t.set(r, fS, zel::Value{north - sheetH[a] - 0.005});
      t.set(r, fE, zel::Value{west + sheetW[a] + 0.005});
    }
    // The second and fourth archives go into subfolders (archive2/, archive4/) and the others into
    // the folder itself. The load has to find both kinds to reach the 100,000 sheets checked
    // below.
    std::string sub = folder + (a % 2 ? "archive" + zel::formatInt(a + 1) + "/" : "");
    zel::forceDirectories(sub);
    zel::saveTableToFile(t, sub + zel::formatInt(a + 1) + ".001", fmt);
  }
}

}  // namespace

int main() {
  // Any earlier contents are removed first, so only the five files written here are loaded.
  fs::path dir = fs::temp_directory_path() / "zelvora-bench-maparchive";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string folder = dir.string() + "/";
  writeIndexFiles(folder);

  zel::MemTable archives("T_Maps_Archives"), index("T_Maps_Archives_Index");
  zel::CsvFormat indexFormat;
  indexFormat.readDefinitions = false;
  auto t0 = Clock::now();
  auto report = loadMapsArchivesFrom(archives, zel::CsvFormat{}, index, indexFormat, folder);
  double loadTime = secondsSince(t0);
  t0 = Clock::now();
  // wc -l, run through the shell on the same files, serves as a reference time for plain reading;
  // a non-zero return is shown as "failed".
  std::string wc = "find '" + folder + "' -name '*.001' -exec wc -l {} + > /dev/null";
  int wcRc = std::system(wc.c_str());
  double wcTime = secondsSince(t0);
  // Any problem, or a sheet count other than 5 × 20,000, ends the run with 1.
  if (!report.problems.empty() || index.recordCount() != 100000) {
    std::cerr << "load failed: " << index.recordCount() << " sheets\n";
    for (auto& p : report.problems) std::cerr << p << "\n";
    return 1;
  }

  t0 = Clock::now();
  MapSheetFinder finder;
  finder.build(index);
  double buildTime = secondsSince(t0);

  // The fixed seed gives the same positions on every run. Positions west of 4.995 or north of
  // 56.005 lie outside every sheet.
  std::mt19937_64 rng(1214);
  std::uniform_real_distribution<double> lon(4.0, 40.0), lat(30.0, 57.0);
  std::vector<std::pair<double, double>> positions(1000);
  for (auto& p : positions) p = {lon(rng), lat(rng)};

  MapList list;
  t0 = Clock::now();
  for (std::size_t i = 0; i < positions.size(); ++i)
    findMapsForPositionIn(index, finder, list, std::int32_t(i), positions[i].first, positions[i].second);
  double indexTime = secondsSince(t0);
  std::size_t found = list.size();

  t0 = Clock::now();
  std::size_t scanned = 0;
  bool same = true;
  for (auto [x, y] : positions) {
    auto rows = zeltest::scanMapsForPosition(index, x, y);
    scanned += rows.size();
    // The scan and the index must return equal row lists, compared element by element, at every
    // position.
    same = same && rows == finder.rowsAt(x, y);
  }
  double scanTime = secondsSince(t0);

  std::cout << "sheets: " << zel::formatCount(std::int64_t(index.recordCount())) << " in " << report.indexFiles.size()
            << " index files; positions: " << positions.size() << "; sheets found: " << found << "\n"
            << "load of the index files:  " << ms(loadTime) << "  (wc -l on the same files: " << ms(wcTime)
            << (wcRc == 0 ? "" : ", failed") << ")\n"
            << "building the sheet index: " << ms(buildTime) << "\n"
            << "lookup with the index:    " << us(indexTime / positions.size()) << " per position\n"
            << "plain scan of all sheets: " << us(scanTime / positions.size()) << " per position\n"
            << "results " << (same && scanned == found ? "agree" : "DIFFER") << "\n";
  fs::remove_all(dir);
  // Exits with 0 only when every position agrees and the totals match.
  return same && scanned == found ? 0 : 1;
}
