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
class TDM_KML;
struct TQuenloToolSettings;

// A collection build under way: the writer it writes with (its file open), the tables of
// the map lists, the tool settings, the collection table (whose rows give the image
// corrections of each rule), and whether map images are taken from local locations.
struct TCollectionBuild {
  KmlWriter& Writer;
  TDM_KML& Tables;
  const TQuenloToolSettings& Settings;
  const TKML_MapCollections& collections;
  bool Local = false;
};

// Label colours of the sheet numbers, entry N - 1 for archive number N.
extern const std::array<TKML_Color, 30> ArchiveNumberColors;
// GeoGREIF sheets the archive does not hold, and those it holds but does not show online.
extern const std::array<const char*, 38> MissingSheetNumbers;
extern const std::array<std::pair<const char*, const char*>, 22> OfflineSheets;

// The box of a sheet of the map list in Tables by the collection's rule. Throws
// ESheetNumberError when the rule reads the sheet number and it is malformed.
struct TSheetBox {
  double north = 0, south = 0, east = 0, west = 0;
};
TSheetBox SheetBox(const TDM_KML& Tables, const TKML_Karten_Parameter& Collection, std::size_t Row);

// Sorts T_Karten of Tables on one text field, ascending, by the text comparison
// of the user's locale (case-sensitive; stable).
void SortMapList(TDM_KML& Tables, const std::string& FieldName);

// The 453 styles of a collection document, in order, into the document's style slots; the
// icons lie below MapIconBaseUrl. The styles that name no icon of their own keep the icon
// address defaultIconHref.
void FillCollectionStyles(TClass_KML_Document& Document, const std::string& MapIconBaseUrl,
                          const std::string& defaultIconHref);

// Parts of a build.
void BuildCollectionFolder(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection);
void WriteSheetFrames(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection);
void WriteSheetNumbers(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection);
// The map-image folder of one collection (the work of Create_Maps).
void WriteCollectionMaps(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection, bool Local);
void AddMissingSheetFrame(KmlWriter& Writer, const std::string& Number, TClass_KML_GroundOverlay& Overlay);
void AddOfflineSheetFrame(KmlWriter& Writer, const std::string& Number, TClass_KML_GroundOverlay& Overlay,
                          const std::string& Caption);
