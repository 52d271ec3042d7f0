/*
 * Loads and saves the map list table mapsTable through the table-file helpers and the module's
 * csvMaps format, opening the table first when it is not active.
 */
#include "kml/maps/MapListFiles.h"

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"

void loadMapList(KmlTables& dm, const std::string& fileName) {
  if (!zel::fileExists(fileName)) return;
  if (!dm.mapsTable.active()) dm.mapsTable.open();
  // A table that already holds records is never overwritten by the file.
  if (dm.mapsTable.recordCount() != 0) return;
  zel::loadTableFromFile(dm.mapsTable, fileName, dm.csvMaps);
}

void saveMapList(KmlTables& dm, const std::string& fileName) {
  if (!dm.mapsTable.active()) dm.mapsTable.open();
  zel::saveTableToFile(dm.mapsTable, fileName, dm.csvMaps);
}
