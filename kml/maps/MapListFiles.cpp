#include "kml/maps/MapListFiles.h"

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"

void LoadMapList(TDM_KML& dm, const std::string& FileName) {
  if (!zel::fileExists(FileName)) return;
  if (!dm.T_Karten.active()) dm.T_Karten.open();
  if (dm.T_Karten.recordCount() != 0) return;
  zel::loadTableFromFile(dm.T_Karten, FileName, dm.CSV_Karten);
}

void SaveMapList(TDM_KML& dm, const std::string& FileName) {
  if (!dm.T_Karten.active()) dm.T_Karten.open();
  zel::saveTableToFile(dm.T_Karten, FileName, dm.CSV_Karten);
}
