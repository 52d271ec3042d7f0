#include "kml/maps/MapListFiles.h"

#include <stdexcept>

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"

namespace {
TDM_KML& module() {
  if (!DM_KML) throw std::logic_error("The map list tables are not available.");
  return *DM_KML;
}
}  // namespace

void LoadMapList(const std::string& FileName) {
  TDM_KML& dm = module();
  if (!zel::fileExists(FileName)) return;
  if (!dm.T_Karten.active()) dm.T_Karten.open();
  if (dm.T_Karten.recordCount() != 0) return;
  zel::loadTableFromFile(dm.T_Karten, FileName, dm.CSV_Karten);
}

void SaveMapList(const std::string& FileName) {
  TDM_KML& dm = module();
  if (!dm.T_Karten.active()) dm.T_Karten.open();
  zel::saveTableToFile(dm.T_Karten, FileName, dm.CSV_Karten);
}
