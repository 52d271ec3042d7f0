#include "app/core/maps/GoogleEarthExport.h"

#include <QCoreApplication>

#include <cmath>
#include <stdexcept>

#include "app/core/data/PlaceTables.h"
#include "app/core/startup/AppContext.h"
#include "platform/FileUtil.h"
#include "app/core/data/Globals.h"
#include "shared/KmlTypes.h"
#include "platform/Numbers.h"
#include "app/core/maps/MapArchives.h"
#include "platform/TextCodec.h"
#include "app/core/data/Records.h"
#include "platform/UiService.h"

namespace {

double coordinate(const std::string& text) {
  if (auto v = zel::parseFloat(text)) return *v;
  throw std::runtime_error(QCoreApplication::translate("Routinen_GoogleEarthU", "\"%1\" is not a valid floating point value.")
                               .arg(zel::toQString(text))
                               .toStdString());
}

}  // namespace

std::string GE_Icon_Number(std::int64_t n) {
  if (n >= 100) return "01";
  if (n < 10) return "0" + std::to_string(n);
  return std::to_string(n);
}

double GE_Adjust(double v) {
  const double whole = std::trunc(v);
  return whole + (v - whole) * 0.9965;
}

void Add_Map_Overlay(AppContext& context, std::int32_t ArchivID) {
  zel::MemTable& index = context.dataModule.T_Maps_Archives_Index;
  const int idField = index.fieldIndex("ArchivID");
  if (idField < 0) return;
  std::optional<std::size_t> row = index.locate(idField, zel::Value{static_cast<std::int64_t>(ArchivID)});
  if (!row) return;

  TKML_GroundOverlay overlay = DefaultGroundOverlay;
  overlay.opacity = 80;
  overlay.color = 0xFFFFFF;
  overlay.visibility = false;
  overlay.name = index.asString(*row, index.field("Description"));
  std::string image = index.asString(*row, index.field("FileName_JPG"));
  if (image == "3537Weissewarthe1906.jpg") image = "Weissewarthe.jpg";
  overlay.north = GE_Adjust(index.asFloat(*row, index.field("PTLLato")));
  overlay.south = GE_Adjust(index.asFloat(*row, index.field("PBRLato")));
  overlay.east = GE_Adjust(index.asFloat(*row, index.field("PBRLono")));
  overlay.west = GE_Adjust(index.asFloat(*row, index.field("PTLLono")));
  overlay.rotation = 0;

  // The archive list is read again from its file, so an edited list shows at once.
  zel::MemTable& archives = context.dataModule.T_Maps_Archives;
  Define_Maps_Archives_Fields(archives);
  if (!archives.active()) archives.open();
  archives.emptyTable();
  const std::string listFile = context.folders.data + Maps_Archives_File_Name;
  std::string prefix;
  if (zel::fileExists(listFile)) {
    zel::loadTableFromFile(archives, listFile, context.dataModule.CSV_Maps_Archives);
    if (auto archive = Archive_Row_Of_Sheet(archives, ArchivID))
      prefix = archives.asString(*archive, archives.field("Downloadpath"));
  }
  overlay.href = prefix + image;
  GroundOverlay_erstellen(overlay);
}

std::string Export_Google_Earth(AppContext& context, const std::string& BaseName, const std::vector<TResult_Point>& Results,
                                bool OpenAfter) {
  const std::string& kmlFolder = context.folders.kml;
  if (!zel::forceDirectories(kmlFolder))
    throw std::runtime_error(QCoreApplication::translate("Routinen_GoogleEarthU", "The folder %1 cannot be created.")
                                 .arg(zel::toQString(kmlFolder))
                                 .toStdString());
  const std::string fileName = kmlFolder + BaseName + ".kml";
  Datei_erstellen(fileName);
  kml_begin();

  TKML_Folder folder = DefaultFolder;
  folder.name.clear();
  folder.open = true;
  folder.visibility = true;
  Folder_begin(folder);

  TKML_Style style;
  GetStyle(style, context.folders.data + GE_Style_File_Base, GE_Placemark_Style, 0);
  TKML_Document document = DefaultDocument;
  document.Styles = TKML_Styles{};
  document.Styles[1] = style;
  document.Styles[1].IconStyle.ColorStyle.colorKind = 1;
  document.Styles[1].highlight = true;
  document.Styles[1].hideLabel = true;
  document.name = "Orte";
  document.visibility = true;
  Document_begin(document);

  for (const TResult_Point& result : Results) {
    const std::int64_t n = result.Number;
    TKML_Placemark placemark = DefaultPlacemark;
    // The writer escapes the name itself.
    placemark.name = result.Label;
    placemark.Style = document.Styles[1];
    TKML_Style used = placemark.Style;
    placemark.Point.latitude = coordinate(result.Latitude);
    placemark.Point.longitude = coordinate(result.Longitude);
    if (used.IconStyle.href.find("$number") != std::string::npos)
      used.IconStyle.href = ReplaceAllIgnoreCase(used.IconStyle.href, "$number", GE_Icon_Number(n));
    Placemark_erstellen(placemark, used);

    const std::string number = std::to_string(n);
    for (const TMap_List_Item& sheet : context.mapList) {
      if (sheet.resultNumber != number) continue;
      if (auto id = zel::parseInt(sheet.archivId)) Add_Map_Overlay(context, static_cast<std::int32_t>(*id));
    }
  }

  Document_end();
  Folder_end(folder);
  kml_end();
  Datei_schliessen();
  if (OpenAfter && !zel::ui().shellOpen(QString::fromStdString(fileName)))
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      QCoreApplication::translate("Routinen_GoogleEarthU",
                                                  "No program opened the Google Earth file:\n%1\n\nPlease install a "
                                                  "program for KML files (e.g. Google Earth) or open the file yourself.")
                          .arg(QString::fromStdString(fileName)));
  return fileName;
}
