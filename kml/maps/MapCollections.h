#pragma once
// The collection builder: one KML document with a folder per selected historic-map
// collection holding the frame of every sheet, a placemark with every sheet's number and
// (for most collections) every map image as a ground overlay, written through the class
// writer into the library's KML file. The exports Create_Collection and Create_Maps are
// declared in KmlTypes.h.
#include <array>
#include <string>
#include <utility>

#include "kml/writer/KmlClasses.h"
#include "shared/KmlTypes.h"

// Label colours of the sheet numbers, entry N - 1 for archive number N.
extern const std::array<TKML_Color, 30> ArchiveNumberColors;
// GeoGREIF sheets the archive does not hold, and those it holds but does not show online.
extern const std::array<const char*, 38> MissingSheetNumbers;
extern const std::array<std::pair<const char*, const char*>, 22> OfflineSheets;

// The box of a sheet of the running map list by the collection's rule. Throws
// ESheetNumberError when the rule reads the sheet number and it is malformed.
struct TSheetBox {
  double north = 0, south = 0, east = 0, west = 0;
};
TSheetBox SheetBox(const TKML_Karten_Parameter& Collection, std::size_t Row);

// Sorts T_Karten of the running DM_KML on one text field, ascending, by the text comparison
// of the user's locale (case-sensitive; stable).
void SortMapList(const std::string& FieldName);

// The 453 styles of a collection document, in order, into the document's style slots.
void FillCollectionStyles(TClass_KML_Document& Document);

// Parts of a build; they need a build under way (DM_KML exists, the KML file is open).
void BuildCollectionFolder(const TKML_Karten_Parameter& Collection);
void WriteSheetFrames(const TKML_Karten_Parameter& Collection);
void WriteSheetNumbers(const TKML_Karten_Parameter& Collection);
void AddMissingSheetFrame(const std::string& Number, TClass_KML_GroundOverlay& Overlay);
void AddOfflineSheetFrame(const std::string& Number, TClass_KML_GroundOverlay& Overlay, const std::string& Caption);
