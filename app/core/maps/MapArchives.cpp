/*
 * Loads the map-archive list and every map-index file from the data folder into two tables.
 * Unreadable files are reported rather than stopping the load. The code also answers which sheets
 * cover a position. MapSheetFinder turns the first corner boxes of the index table into a grid
 * with several levels. findMapsForPositionIn rebuilds it whenever the table's address or record
 * count has changed, then appends one map-list item per covering sheet. loadMapsArchives runs the
 * load on the program's own tables and builds the finder right away.
 */
#include "app/core/maps/MapArchives.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include <QCoreApplication>
#include <QString>

#include "app/core/data/PlaceTables.h"
#include "app/core/startup/AppContext.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/MapSheetIndex.h"

using zel::FieldDef;
using zel::FieldType;
using zel::MemTable;

namespace {

// Field indexes of the four corner values of the first box.
struct BoxFields {
  // Field indexes as the table reports them; build reads each of them once per row.
  int north, south, west, east;  // PTLLati, PBRLati, PTLLoni, PBRLoni
  explicit BoxFields(const MemTable& t)
      : north(t.field("PTLLati")), south(t.field("PBRLati")), west(t.field("PTLLoni")), east(t.field("PBRLoni")) {}
};

struct Box {
  double north, south, west, east;
  std::uint32_t row;
  // All four bounds are inclusive; a NaN position fails every comparison and so lies in no box.
  bool contains(double lon, double lat) const { return north >= lat && south <= lat && west <= lon && east >= lon; }
};

std::string describeFailure(const std::string& fileName, const std::exception& e) {
  // Each problem message is the file name in quotes followed by the exception's own text.
  return "Cannot read \"" + fileName + "\": " + e.what();
}

}  // namespace

void defineMapsArchivesFields(MemTable& table) {
  // A table that already has fields keeps them, so calling this before every load does no harm.
  if (table.fieldCount() > 0) return;
  table.setFieldDefs({
      zel::fieldDef("Archive_ID", FieldType::Integer),
      zel::fieldDef("Description", FieldType::String, 100),
      zel::fieldDef("URL", FieldType::String, 200),
      zel::fieldDef("Downloadpath", FieldType::String, 200),
      zel::fieldDef("Proj4", FieldType::String, 200),
      zel::fieldDef("Short_Description", FieldType::String, 100),
  });
}

void defineMapsArchivesIndexFields(MemTable& table) {
  if (table.fieldCount() > 0) return;
  table.setFieldDefs(mapSheetIndexFieldDefs());
}

// Integer division drops the running number: 1200005 gives archive 12.
std::int64_t archiveOfSheet(std::int64_t archiveId) { return archiveId / 100000; }

std::optional<std::size_t> archiveRowOfSheet(const MemTable& archives, std::int64_t archiveId) {
  // Without an Archive_ID field no row can be found.
  int f = archives.fieldIndex("Archive_ID");
  if (f < 0) return std::nullopt;
  return archives.locate(f, zel::Value{archiveOfSheet(archiveId)});
}

void loadMapIndexFile(MemTable& index, const zel::CsvFormat& indexFormat, const std::string& fileName) {
  zel::loadTableFromFile(index, fileName, indexFormat);
}

MapArchivesLoadReport loadMapsArchivesFrom(MemTable& archives, const zel::CsvFormat& archivesFormat, MemTable& index,
                                           const zel::CsvFormat& indexFormat, const std::string& dataFolder) {
  MapArchivesLoadReport report;
  std::string folder = dataFolder;
  // The trailing separator lets the list name be appended directly; an empty folder stays empty,
  // so the list is then looked for under its bare name.
  if (!folder.empty() && folder.back() != '/') folder += '/';

  defineMapsArchivesFields(archives);
  if (!archives.active()) archives.open();
  // Both tables are emptied before loading, so a reload replaces the earlier records instead of
  // adding to them.
  archives.emptyTable();
  std::string listFile = folder + MapsArchivesFileName;
  if (zel::fileExists(listFile)) {
    report.archiveListFound = true;
    // A list that fails to read is reported and the index files still load; a list that does not
    // exist is no problem at all, and only archiveListFound stays false.
    try {
      zel::loadTableFromFile(archives, listFile, archivesFormat);
    } catch (const std::exception& e) {
      report.problems.push_back(describeFailure(listFile, e));
    }
  }

  defineMapsArchivesIndexFields(index);
  if (!index.active()) index.open();
  index.emptyTable();
  std::vector<std::string> folderProblems =
      zel::searchFiles(folder, MapsArchivesIndexMask, true, [&](const zel::FoundFile& found) {
        // The archive list matches the index pattern too, so it is skipped by name wherever the
        // search finds it.
        if (found.name == MapsArchivesFileName) return;
        std::string fileName = found.path();
        try {
          loadMapIndexFile(index, indexFormat, fileName);
          // Only a file that loaded is listed; each file adds its records after those of the files
          // before it.
          report.indexFiles.push_back(fileName);
        } catch (const std::exception& e) {
          report.problems.push_back(describeFailure(fileName, e));
        }
      });
  // Problems the search itself met come after those of the single files.
  report.problems.insert(report.problems.end(), folderProblems.begin(), folderProblems.end());
  return report;
}

// ---------------------------------------------------------------------------------------
// Sheet index: a grid per size level. A box of size s (its larger side) lives on the level
// whose cell side is the power of two just above s, so it overlaps at most 2 x 2 cells
// there; a lookup checks one cell per level in use. Boxes too large for the coarsest level
// (or with infinite sides) are kept in one list that every lookup checks. Cells are
// computed with floor(x * 2^-level), which never decreases as x grows, so a position inside
// a box always falls into one of the box's cells: the index finds exactly what a scan of
// every sheet finds.

namespace {
// A level is the exponent of the cell side in degrees: level -20 gives cells of 2^-20, level 9
// cells of 512, so there are 30 levels in all.
constexpr int MinLevel = -20;                        // cells of about 1e-6 degrees
constexpr int MaxLevel = 9;                          // cells of 512 degrees
// Clamping keeps the conversion to int64 defined for huge or infinite values; a position beyond
// the clamp lands in the same clamped cell as the box edge.
constexpr double CellClamp = 4611686018427387904.0;  // 2^62

std::int64_t cellOf(double x, int level) {
  // ldexp(x, -level) divides by the cell side exactly: at level -1 (side 0.5), longitude 10.2
  // gives floor(20.4) = cell 20.
  double c = std::floor(std::ldexp(x, -level));
  return static_cast<std::int64_t>(std::clamp(c, -CellClamp, CellClamp));
}

struct CellKey {
  std::int64_t x, y;
  int level;
  bool operator==(const CellKey&) const = default;
};
struct CellKeyHash {
  std::size_t operator()(const CellKey& k) const {
    // Mixes x, y and level into one value; equal keys always give equal hashes, which is all the
    // map needs.
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.level) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};
}  // namespace

// boxes holds only the usable boxes, in row order, so a smaller box index means an earlier row.
// The vectors in cells and large stay ascending because boxes are appended in that order.
struct MapSheetFinder::Impl {
  const MemTable* table = nullptr;
  std::size_t recordCount = 0;
  std::vector<Box> boxes;                                                      // in row order
  std::unordered_map<CellKey, std::vector<std::uint32_t>, CellKeyHash> cells;  // box indexes, ascending
  std::vector<int> levels;                                                     // levels in use, ascending
  std::vector<std::uint32_t> large;                                            // box indexes, ascending
};

MapSheetFinder::MapSheetFinder() : impl_(std::make_unique<Impl>()) {}
MapSheetFinder::~MapSheetFinder() = default;
MapSheetFinder::MapSheetFinder(MapSheetFinder&&) noexcept = default;
MapSheetFinder& MapSheetFinder::operator=(MapSheetFinder&&) noexcept = default;

// A fresh Impl drops the table pointer, so builtFor is false for every table afterwards.
void MapSheetFinder::clear() { *impl_ = Impl{}; }

bool MapSheetFinder::builtFor(const MemTable& index) const {
  // The check rests on the table's address and record count alone.
  return impl_->table == &index && impl_->recordCount == index.recordCount();
}

void MapSheetFinder::build(const MemTable& index) {
  // Everything is built in a local Impl and moved in at the end, so the finder keeps its old state
  // until the new one is complete.
  Impl next;
  next.table = &index;
  next.recordCount = index.recordCount();
  BoxFields f(index);
  std::vector<bool> levelUsed(MaxLevel - MinLevel + 1, false);
  for (std::size_t row = 0; row < index.recordCount(); ++row) {
    if (index.isNullAt(row, f.north) || index.isNullAt(row, f.south) || index.isNullAt(row, f.west) ||
        index.isNullAt(row, f.east))
      continue;
    Box b{index.asFloat(row, f.north), index.asFloat(row, f.south), index.asFloat(row, f.west),
          index.asFloat(row, f.east), static_cast<std::uint32_t>(row)};
    // An inverted box or one with a NaN corner contains no position at all.
    if (!(b.north >= b.south) || !(b.east >= b.west)) continue;
    auto boxIndex = static_cast<std::uint32_t>(next.boxes.size());
    next.boxes.push_back(b);

    // An infinite side makes the size infinite, which fails the test below and sends the box to
    // the large list.
    double size = std::max(b.north - b.south, b.east - b.west);
    if (!(size <= std::ldexp(1.0, MaxLevel))) {
      next.large.push_back(boxIndex);
      continue;
    }
    int level = MinLevel;
    // A box no larger than 2^-20 stays on the finest level, where its side is still no larger than
    // a cell.
    if (size > std::ldexp(1.0, MinLevel)) {
      int exp = 0;
      // frexp gives size = m * 2^exp with 0.5 <= m < 1, so the cell side 2^exp is at least the
      // size. Example: a box 0.3 wide gives exp -1 and cells 0.5 wide, and west 10.2 and east 10.5
      // fall in cells 20 and 21.
      std::frexp(size, &exp);  // size <= 2^exp
      level = std::clamp(exp, MinLevel, MaxLevel);
    }
    std::int64_t x0 = cellOf(b.west, level), x1 = cellOf(b.east, level);
    std::int64_t y0 = cellOf(b.south, level), y1 = cellOf(b.north, level);
    if (x1 > x0 + 3 || y1 > y0 + 3) {  // cannot happen for finite sides; kept as a guard
      next.large.push_back(boxIndex);
      continue;
    }
    levelUsed[level - MinLevel] = true;
    for (std::int64_t x = x0; x <= x1; ++x)
      for (std::int64_t y = y0; y <= y1; ++y) next.cells[CellKey{x, y, level}].push_back(boxIndex);
  }
  // Only levels that hold a box are kept, so rowsAt probes no empty level.
  for (int l = MinLevel; l <= MaxLevel; ++l)
    if (levelUsed[l - MinLevel]) next.levels.push_back(l);
  *impl_ = std::move(next);
}

std::vector<std::size_t> MapSheetFinder::rowsAt(double longitude, double latitude) const {
  std::vector<std::size_t> rows;
  // A NaN position lies in no box, so the lookup ends at once; infinite positions go on to the
  // clamped cells and the contains test.
  if (std::isnan(longitude) || std::isnan(latitude)) return rows;
  const Impl& d = *impl_;
  for (int level : d.levels) {
    // A position falls in exactly one cell per level, each box sits on one level only, and large
    // boxes are in no cell, so no row is found twice.
    auto it = d.cells.find(CellKey{cellOf(longitude, level), cellOf(latitude, level), level});
    if (it == d.cells.end()) continue;
    for (std::uint32_t i : it->second)
      if (d.boxes[i].contains(longitude, latitude)) rows.push_back(d.boxes[i].row);
  }
  for (std::uint32_t i : d.large)
    if (d.boxes[i].contains(longitude, latitude)) rows.push_back(d.boxes[i].row);
  // Each level and the large list give rows in their own order; sorting restores table order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void findMapsForPositionIn(const MemTable& index, MapSheetFinder& finder, MapList& list, std::int32_t resultNumber,
                           double longitude, double latitude) {
  // Rebuilding before the lookup means a table loaded or grown since the last build is indexed
  // afresh.
  if (!finder.builtFor(index)) finder.build(index);
  int idField = index.field("ArchivID");
  std::string number = zel::formatInt(resultNumber);
  for (std::size_t row : finder.rowsAt(longitude, latitude)) {
    // A sheet without an ArchivID value still gets an item, with an empty id.
    std::string id = index.isNullAt(row, idField) ? std::string() : zel::formatInt(index.asInt(row, idField));
    list.push_back(MapListItem{number, std::move(id)});
  }
}

// ---------------------------------------------------------------------------------------
// The program's tables.

MapArchivesLoadReport loadMapsArchives(AppContext& context) {
  PlaceTables& dm = context.placeTables;
  MapArchivesLoadReport report = loadMapsArchivesFrom(dm.mapsArchives, dm.csvMapsArchives, dm.mapsArchivesIndex,
                                                      dm.csvMapsArchivesIndex, context.folders.data);
  // Building right after the load means the first lookup finds the finder current for the freshly
  // loaded index.
  context.mapSheetFinder.build(dm.mapsArchivesIndex);
  // All problems of one load go into a single warning, one line per file, and the report is
  // returned either way.
  if (!report.problems.empty()) {
    QString text = QCoreApplication::translate("Routinen_Maps_ArchivesU",
                                               "These map-archive files could not be read and were left out:");
    for (const std::string& p : report.problems) text += "\n" + zel::toQString(p);
    zel::ui().message(nullptr, zel::MsgType::Warning, text);
  }
  return report;
}

void findMapsForPosition(AppContext& context, std::int32_t resultNumber, double longitude, double latitude) {
  findMapsForPositionIn(context.placeTables.mapsArchivesIndex, context.mapSheetFinder, context.mapList, resultNumber,
                        longitude, latitude);
}
