#pragma once
// The data module: the program's in-memory tables and the formats of their files.
#include <cstdint>
#include <string>

#include "platform/MemTable.h"

class PlaceTables {
 public:
  PlaceTables();
  PlaceTables(const PlaceTables&) = delete;
  // The folder of the place tables' files (ending with "/"), set at start-up.
  const std::string& dataFolder() const { return dataFolder_; }
  void setDataFolder(const std::string& folder) { dataFolder_ = folder; }

  PlaceTables& operator=(const PlaceTables&) = delete;

  // Places collected from GEDCOM files. Built-in fields "ID", "GEDCOM_PLAC", "geonameid",
  // "latitude", "longitude"; the structure upgrade adds "GOVid", "TNG_ID", "TNG_gedcom".
  // Sorted by "GEDCOM_PLAC".
  zel::MemTable gedcomPlaces{"T_GEDCOM_Places"};
  // The TNG site's place rows of the last SQL load; its fields come from the upgrade.
  zel::MemTable tngPlaces{"T_TNG_Places"};
  // Map-archive list and map-sheet index; their fields are defined by the map-archive unit.
  zel::MemTable mapsArchives{"T_Maps_Archives"};
  zel::MemTable mapsArchivesIndex{"T_Maps_Archives_Index"};

  zel::CsvFormat kbmCSVStreamFormat;  // openTable, loadTableFromFile, saveTable
  zel::CsvFormat csvTGedcomPlaces;    // direct reads and writes of the place table file
  zel::CsvFormat csvTTngPlaces;       // reads without a header line
  zel::CsvFormat csvMapsArchives;
  zel::CsvFormat csvMapsArchivesIndex;  // keeps the table's own fields

  // Stores an assigned search result in the place with this "ID" and writes the place table
  // file (in the data folder) at once. An unknown ID changes and writes nothing. 0 and three empty texts remove
  // the place's coordinates and ids.
  void setPlaceCoordinates(std::int64_t id, std::int64_t geonameid, const std::string& latitude,
                           const std::string& longitude, const std::string& govObjectId);

 private:
  std::string dataFolder_;
};
