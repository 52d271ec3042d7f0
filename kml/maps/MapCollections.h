#pragma once
// The collection builder: one KML document with a folder per selected historic-map
// collection holding the frame of every sheet, a placemark with every sheet's number and
// (for most collections) every map image as a ground overlay, written through the class
// writer into the KML file of the library's writer. The exports Create_Collection and
// Create_Maps are declared in KmlTypes.h.
#include <array>
#include <string>
#include <utility>

#include "kml/writer/KmlClasses.h"
#include "shared/KmlTypes.h"

class KmlWriter;
class KmlTables;
struct QuenloToolSettings;

// A collection build under way: the writer it writes with (its file open), the tables of
// the map lists, the tool settings, the collection table (whose rows give the image
// corrections of each rule), and whether map images are taken from local locations.
struct CollectionBuild {
  KmlWriter& writer;
  KmlTables& tables;
  const QuenloToolSettings& settings;
  const KmlMapCollections& collections;
  bool buildLocal = false;
};

// Label colours of the sheet numbers, entry N - 1 for archive number N.
extern const std::array<KmlColor, 30> ArchiveNumberColors;
// GeoGREIF sheets the archive does not hold, and those it holds but does not show online.
extern const std::array<const char*, 38> MissingSheetNumbers;
extern const std::array<std::pair<const char*, const char*>, 22> OfflineSheets;

// The box of a sheet of the map list in Tables by the collection's rule. Throws
// SheetNumberError when the rule reads the sheet number and it is malformed.
struct SheetBox {
  double north = 0, south = 0, east = 0, west = 0;
};
SheetBox sheetBox(const KmlTables& tables, const KmlMapParameters& collection, std::size_t row);

// Sorts mapsTable of Tables on one text field, ascending, by the text comparison
// of the user's locale (case-sensitive; stable).
void sortMapList(KmlTables& tables, const std::string& fieldName);

// The 453 styles of a collection document, in order, into the document's style slots; the
// icons lie below mapIconBaseUrl. The styles that name no icon of their own keep the icon
// address defaultIconHref.
void fillCollectionStyles(ClassKmlDocument& document, const std::string& mapIconBaseUrl,
                          const std::string& defaultIconHref);

// Parts of a build.
void buildCollectionFolder(const CollectionBuild& build, const KmlMapParameters& collection);
void writeSheetFrames(const CollectionBuild& build, const KmlMapParameters& collection);
void writeSheetNumbers(const CollectionBuild& build, const KmlMapParameters& collection);
// The map-image folder of one collection (the work of Create_Maps).
void writeCollectionMaps(const CollectionBuild& build, const KmlMapParameters& collection, bool buildLocal);
void addMissingSheetFrame(KmlWriter& writer, const std::string& number, ClassKmlGroundOverlay& overlay);
void addOfflineSheetFrame(KmlWriter& writer, const std::string& number, ClassKmlGroundOverlay& overlay,
                          const std::string& caption);
