/*
 * Writes the search results as one KML file through the library's begin/end calls, which nest in
 * this order: file, kml, folder, document, then placemarks and overlays, closed in reverse.
 * exportGoogleEarth parses every coordinate first. It then writes one placemark per result and,
 * for each map-list entry carrying that result's number, calls addMapOverlay. addMapOverlay looks
 * the sheet up in the data module's index and takes its download prefix from a freshly reloaded
 * archive list. geIconNumber supplies the icon address and geAdjust the overlay corners.
 */
#include "app/core/maps/GoogleEarthExport.h"

#include <QCoreApplication>

#include <cmath>
#include <stdexcept>

#include "app/core/data/PlaceTables.h"
#include "app/core/startup/AppContext.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "shared/KmlTypes.h"
#include "platform/Numbers.h"
#include "app/core/maps/MapArchives.h"
#include "platform/TextCodec.h"
#include "app/core/data/Records.h"
#include "platform/UiService.h"

namespace {

// A coordinate as every coordinate from outside is checked: NAN, INF and values out of range
// never reach the file.
double coordinate(const std::string& text, zel::CoordinateAxis axis) {
  // parseCoordinate yields nothing for text that is no number or lies outside the axis's range;
  // the message then quotes the text as given.
  if (auto v = zel::parseCoordinate(text, axis)) return *v;
  throw std::runtime_error(
      QCoreApplication::translate("Routinen_GoogleEarthU", "\"%1\" is not a valid floating point value.")
          .arg(zel::toQString(text))
          .toStdString());
}

}  // namespace

// Two digits for 0 to 99: 7 gives "07" and 42 gives "42"; from 100 on every result shares the icon
// "01".
std::string geIconNumber(std::int64_t n) {
  if (n >= 100) return "01";
  if (n < 10) return "0" + std::to_string(n);
  return std::to_string(n);
}

double geAdjust(double v) {
  // std::trunc keeps the sign, so the fraction shrinks toward the whole degree on both sides: 10.2
  // gives 10 + 0.2 * 0.9965 = 10.1993, and -10.2 gives -10.1993.
  const double whole = std::trunc(v);
  return whole + (v - whole) * 0.9965;
}

void addMapOverlay(AppContext& context, std::int32_t archiveId) {
  zel::MemTable& index = context.placeTables.mapsArchivesIndex;
  const int idField = index.fieldIndex("ArchivID");
  if (idField < 0) return;
  // The sheet is found by its ArchivID value; a table without that field or without the row writes
  // no overlay at all.
  std::optional<std::size_t> row = index.locate(idField, zel::Value{static_cast<std::int64_t>(archiveId)});
  if (!row) return;

  // Every overlay starts from the library defaults and is then drawn white at opacity 80, hidden
  // until the user switches it on.
  KmlGroundOverlay overlay = DefaultGroundOverlay;
  overlay.opacity = 80;
  overlay.color = 0xFFFFFF;
  overlay.visibility = false;
  overlay.name = index.asString(*row, index.field("Description"));
  std::string image = index.asString(*row, index.field("FileName_JPG"));
  if (image == "3537Weissewarthe1906.jpg") image = "Weissewarthe.jpg";
  // The four corners come from the index's PTL/PBR fields ending in "o", each pulled slightly
  // toward its whole degree by geAdjust.
  overlay.north = geAdjust(index.asFloat(*row, index.field("PTLLato")));
  overlay.south = geAdjust(index.asFloat(*row, index.field("PBRLato")));
  overlay.east = geAdjust(index.asFloat(*row, index.field("PBRLono")));
  overlay.west = geAdjust(index.asFloat(*row, index.field("PTLLono")));
  overlay.rotation = 0;

  // The archive list is read again from its file, so an edited list shows at once.
  zel::MemTable& archives = context.placeTables.mapsArchives;
  defineMapsArchivesFields(archives);
  if (!archives.active()) archives.open();
  // Emptying first keeps the rows of an earlier load from doubling when the list is read again.
  archives.emptyTable();
  const std::string listFile = context.folders.data + MapsArchivesFileName;
  std::string prefix;
  if (zel::fileExists(listFile)) {
    zel::loadTableFromFile(archives, listFile, context.placeTables.csvMapsArchives);
    if (auto archive = archiveRowOfSheet(archives, archiveId))
      prefix = archives.asString(*archive, archives.field("Downloadpath"));
  }
  // Without the list file, or when the sheet's archive has no row, the prefix stays empty and the
  // address is the bare image name; a prefix is joined as it is, with no separator added.
  overlay.href = prefix + image;
  GroundOverlay_erstellen(overlay);
}

std::string exportGoogleEarth(AppContext& context, const std::string& baseName, const std::vector<ResultPoint>& results,
                              bool openAfter) {
  const std::string& kmlFolder = context.folders.kml;
  if (!zel::forceDirectories(kmlFolder))
    throw std::runtime_error(QCoreApplication::translate("Routinen_GoogleEarthU", "The folder %1 cannot be created.")
                                 .arg(zel::toQString(kmlFolder))
                                 .toStdString());
  // Every coordinate is checked before the file is begun: a refused one ends the export
  // without a file.
  std::vector<KmlPoint> points;
  // The points are kept in result order, so points[i] below belongs to results[i].
  points.reserve(results.size());
  for (const ResultPoint& result : results) {
    KmlPoint point = DefaultPlacemark.point;
    point.latitude = coordinate(result.latitude, zel::CoordinateAxis::Latitude);
    point.longitude = coordinate(result.longitude, zel::CoordinateAxis::Longitude);
    points.push_back(point);
  }
  const std::string fileName = kmlFolder + baseName + ".kml";
  Datei_erstellen(fileName);
  kml_begin();

  KmlFolder folder = DefaultFolder;
  folder.name.clear();
  folder.open = true;
  folder.visibility = true;
  Folder_begin(folder);

  KmlStyle style;
  // The placemark style is read by name from the style file in the data folder; slot 1 of a fresh
  // style set holds it, and every placemark copies that slot.
  GetStyle(style, context.folders.data + GeStyleFileBase, GePlacemarkStyle, 0);
  KmlDocument document = DefaultDocument;
  document.styles = KmlStyles{};
  document.styles[1] = style;
  document.styles[1].iconStyle.colorStyle.colorKind = 1;
  document.styles[1].highlight = true;
  document.styles[1].hideLabel = true;
  // The document's name in the program's language.
  document.name = zel::fromQString(QCoreApplication::translate("Routinen_GoogleEarthU", "Places"));
  document.visibility = true;
  Document_begin(document);

  for (std::size_t i = 0; i < results.size(); ++i) {
    const ResultPoint& result = results[i];
    const std::int64_t n = result.number;
    KmlPlacemark placemark = DefaultPlacemark;
    // The writer escapes the name itself.
    placemark.name = result.label;
    placemark.style = document.styles[1];
    KmlStyle used = placemark.style;
    placemark.point = points[i];
    // Only the copy `used`, which is the style actually written, gets "$number" replaced (any
    // letter case): result 7 gets an icon address with "07" in it, while the template in slot 1
    // stays unchanged.
    if (used.iconStyle.href.find("$number") != std::string::npos)
      used.iconStyle.href = replaceAllIgnoreCase(used.iconStyle.href, "$number", geIconNumber(n));
    Placemark_erstellen(placemark, used);

    const std::string number = std::to_string(n);
    // A result may have several sheets, each overlay written right after its placemark. The match
    // is by text: std::to_string of the number against the item's resultNumber. An archiveId that
    // parses as no integer is skipped.
    for (const MapListItem& sheet : context.mapList) {
      if (sheet.resultNumber != number) continue;
      if (auto id = zel::parseInt(sheet.archiveId)) addMapOverlay(context, static_cast<std::int32_t>(*id));
    }
  }

  Document_end();
  Folder_end(folder);
  kml_end();
  Datei_schliessen();
  // A desktop without a program for KML files may accept the file and then open nothing.
  const QString written = QString::fromStdString(fileName);
  // hasOpener is asked first, so shellOpen is tried only when some handler exists; either failing
  // gives one warning naming the file, and the export still completes.
  if (openAfter && (!zel::ui().hasOpener(written) || !zel::ui().shellOpen(written)))
    zel::ui().message(
        nullptr, zel::MsgType::Warning,
        QCoreApplication::translate("Routinen_GoogleEarthU",
                                    "The Google Earth file was written to:\n%1\n\nNo program was found to open "
                                    "it. Please install a program for KML files (e.g. Google Earth) or open the "
                                    "file yourself.")
            .arg(QString::fromStdString(fileName)));
  // The file name is returned whether or not it could be opened.
  return fileName;
}
