#pragma once
// Map-archive lookup: the archive list "0.001" and the map-index files ("<archive>.001")
// below the data folder are loaded into two tables at start-up; for a position the sheets
// whose first corner box contains it are listed in the map list.
//
// A sheet's archiveId is archive number * 100000 + its running number within the archive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSearch.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"

// Name of the archive list in the data folder; also never loaded as an index file.
inline constexpr const char* MapsArchivesFileName = "0.001";
// Pattern of the map-index files.
inline constexpr const char* MapsArchivesIndexMask = "*.001";

// Gives an empty table the fields of the archive list (Archive_ID, Description, URL,
// Downloadpath, Proj4, Short_Description). A table that already has fields is left alone.
void defineMapsArchivesFields(zel::MemTable& table);
// Gives an empty table the 21 fields of a map-index file (archiveId ... ImgHeight).
// A table that already has fields is left alone.
void defineMapsArchivesIndexFields(zel::MemTable& table);

// Archive number of a sheet: archiveId divided by 100000, remainder dropped (300017 -> 3).
std::int64_t archiveOfSheet(std::int64_t archiveId);
// Row of the archive list that holds the sheet's archive, if any.
std::optional<std::size_t> archiveRowOfSheet(const zel::MemTable& archives, std::int64_t archiveId);

// What a load did; `problems` holds one message per data file or folder that could not be
// read, each naming the file.
struct MapArchivesLoadReport {
  bool archiveListFound = false;
  std::vector<std::string> indexFiles;  // loaded, in loading order
  std::vector<std::string> problems;
};

// Loads one map-index file into `index`, adding its records to those already there. The
// file's own field definitions are skipped (the format says so); its columns go into the
// table's fields by the header's names. On error throws and leaves the table as it was.
void loadMapIndexFile(zel::MemTable& index, const zel::CsvFormat& indexFormat, const std::string& fileName);

// Empties both tables, loads `dataFolder` + "0.001" into `archives` (definitions included)
// when it exists, and every "*.001" file below `dataFolder` except those named "0.001" into
// `index`, in the search's sorted order. A file that cannot be read is skipped and named
// in the report; the others still load.
MapArchivesLoadReport loadMapsArchivesFrom(zel::MemTable& archives, const zel::CsvFormat& archivesFormat,
                                           zel::MemTable& index, const zel::CsvFormat& indexFormat,
                                           const std::string& dataFolder);

// Index over the first corner boxes of the sheets in a map-index table, so that a lookup
// touches only the sheets near the position. A sheet covers a position when
// PBRLati <= latitude <= PTLLati and PTLLoni <= longitude <= PBRLoni (bounds inclusive);
// a sheet with a null corner value covers nothing.
class MapSheetFinder {
 public:
  MapSheetFinder();
  ~MapSheetFinder();
  MapSheetFinder(MapSheetFinder&&) noexcept;
  MapSheetFinder& operator=(MapSheetFinder&&) noexcept;

  void build(const zel::MemTable& index);
  void clear();
  // True when built from this table while it had its present number of records.
  bool builtFor(const zel::MemTable& index) const;
  // Rows of the covering sheets, in table order.
  std::vector<std::size_t> rowsAt(double longitude, double latitude) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Appends Number "=" archiveId to `list` for every sheet of `index` whose first box contains
// the position, in table order. Rebuilds `finder` when it was not built for the table.
void findMapsForPositionIn(const zel::MemTable& index, MapSheetFinder& finder, MapList& list, std::int32_t number,
                           double longitude, double latitude);

// --- The same on the program's own tables, data folder and map list (AppContext).
struct AppContext;

// Start-up: loads the archive list and every map-index file below the data folder into the
// data module's mapsArchives and mapsArchivesIndex and builds the sheet index. Files
// that cannot be read are named in one warning message; the others still load.
MapArchivesLoadReport loadMapsArchives(AppContext& context);
// Appends Number "=" archiveId to the context's map list for every sheet whose first box
// contains the position, in table order.
void findMapsForPosition(AppContext& context, std::int32_t number, double longitude, double latitude);
