#pragma once
// The KML record family shared by the program and the KML library Quenlo: plain value
// records that describe a KML document before the library's writer turns them into text,
// their default values, and the library's exported writer operations.
//
// Conventions of every record:
// - text: bytes as read (UTF-8 or the Windows-1252 of older files); the writer converts and
//   escapes it for the XML it inserts it into.
// - colour: 32-bit colour code $00BBGGRR (red in the low byte); a negative code names a
//   system colour by its low byte (the style files resolve those).
// - percent: opacity 0..100, written as the alpha byte of a KML colour.
// - coordinates and sizes: double-precision degrees, north and east positive.
// The writer never keeps a record; callers copy a default and change it field by field.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/Exports.h"

class QWidget;

using TKML_Color = std::int32_t;
using TKML_Percent = std::int32_t;

// Colour part of an icon, label or line sub-style.
struct TKML_ColorStyle {
  std::string id;
  TKML_Color color = 0;
  std::string colorMode;
  // Icon colouring: 1 no colour, 2 the assigned colour `color`, 3 own colour
  // `colorKind_Color`; other values give no colour line for an icon.
  std::int32_t colorKind = 0;
  TKML_Color colorKind_Color = 0;
  bool operator==(const TKML_ColorStyle&) const = default;
};

// A KML vec2: point with unit names.
struct TKML_vec2Type {
  double x = 0;
  double y = 0;
  std::string xunits;
  std::string yunits;
  bool operator==(const TKML_vec2Type&) const = default;
};

struct TKML_IconStyle {
  std::string id;
  TKML_ColorStyle ColorStyle;
  double scale = 0;
  double heading = 0;
  std::string href;
  TKML_vec2Type hotSpot;
  TKML_Percent opacity = 0;
  bool operator==(const TKML_IconStyle&) const = default;
};

struct TKML_LabelStyle {
  std::string id;
  TKML_ColorStyle ColorStyle;
  double scale = 0;
  TKML_Percent opacity = 0;
  bool operator==(const TKML_LabelStyle&) const = default;
};

struct TKML_BalloonStyle {
  std::string id;
  TKML_Color bgColor = 0;
  TKML_Color textColor = 0;
  std::string text;
  TKML_Percent opacity = 0;
  bool operator==(const TKML_BalloonStyle&) const = default;
};

struct TKML_ListStyle {
  std::string id;
  TKML_Color bgColor = 0;
  std::string spareText;
  std::string listItemType;
  bool operator==(const TKML_ListStyle&) const = default;
};

struct TKML_LineStyle {
  std::string id;
  TKML_ColorStyle ColorStyle;
  std::int32_t width = 0;
  TKML_Percent opacity = 0;
  bool operator==(const TKML_LineStyle&) const = default;
};

// One named style. `id` is the section name in the style files and the stem of the KML
// ids "myStyle_normalState_", "myStyle_highlightState_" and "myStyleMap_"; an empty id
// marks an empty slot of a style table.
struct TKML_Style {
  std::string id;
  TKML_IconStyle IconStyle;
  TKML_LabelStyle LabelStyle;
  TKML_BalloonStyle BalloonStyle;
  TKML_ListStyle ListStyle;
  TKML_LineStyle LineStyle;
  bool highlight = false;  // also a highlight-state style and a style map
  bool hideLabel = false;  // normal state written with label scale 0
  bool operator==(const TKML_Style&) const = default;
};

// Fixed table of 51 styles, indices 0..50.
inline constexpr int KML_StyleCount = 51;
using TKML_Styles = std::array<TKML_Style, KML_StyleCount>;

// Written only when `id` (a presence marker, never written itself) is not empty.
struct TKML_TimeSpan {
  std::string id;
  std::string begin;
  std::string end;
  bool operator==(const TKML_TimeSpan&) const = default;
};

struct TKML_Point {
  std::string id;
  double longitude = 0;
  double latitude = 0;
  double altitude = 0;  // never written: coordinates end in ",0"
  bool operator==(const TKML_Point&) const = default;
};

struct TKML_Placemark {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  // The style as the document declares it; the writer compares it with the style the
  // placemark really uses and writes an inline override for the parts that differ.
  TKML_Style Style;
  std::string description;
  TKML_TimeSpan TimeSpan;
  TKML_Point Point;
};

// A straight line of two points, written as a placemark.
struct TKML_Line {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  TKML_Style Style;
  TKML_Point StartPoint;
  TKML_Point EndPoint;
  std::string description;
  TKML_TimeSpan TimeSpan;
};

struct TKML_Document {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  TKML_Styles Styles;
};

struct TKML_Folder {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
};

struct TKML_ScreenOverlay {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  std::string href;
  TKML_vec2Type overlayXY;
  TKML_vec2Type screenXY;
  TKML_vec2Type size;  // carried, not written
};

struct TKML_GroundOverlay {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  TKML_Color color = 0;
  TKML_Percent opacity = 0;
  std::string href;
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
  double rotation = 0;
};

// Default records: read-only; copy one, then change the copy.
extern const TKML_Folder DefaultFolder;
extern const TKML_Document DefaultDocument;
extern const TKML_Placemark DefaultPlacemark;  // its Style is entirely empty
extern const TKML_Line DefaultLine;
extern const TKML_GroundOverlay DefaultGroundOverlay;
extern const TKML_ScreenOverlay DefaultScreenOverlay;

// Endings of the two style files after the caller's StyleFileBase: index 0 the user file
// (written by the style dialog), 1 the system file (installed, only read).
inline constexpr std::array<std::string_view, 2> StyleFileSuffixes = {"_User.ini", "_System.ini"};

// Path of the white blank paddle icon below the public map icon service.
inline constexpr std::string_view KML_DefaultIconPath = "/mapfiles/kml/paddle/wht-blank.png";
// Built-in base address of the public map icon service (a setting may replace it).
inline constexpr std::string_view KML_DefaultIconServiceBase = "https://maps.google.com";
// The default style: the value of every style field that a style file does not set. Its
// icon address is the white blank paddle icon below the icon service at iconServiceBase; an
// empty base gives the built-in one. A trailing "/" of the base is dropped.
TKML_Style makeDefaultStyle(std::string_view iconServiceBase = {});

// Source with every occurrence of OldPattern replaced by NewPattern, letter case ignored
// (Unicode simple case mapping; bytes that are not UTF-8 are read as Windows-1252). Runs
// left to right; inserted text is not searched again and matches do not overlap. An empty
// OldPattern leaves Source unchanged. Bytes outside the matches are kept as they are.
std::string ReplaceAllIgnoreCase(std::string_view Source, std::string_view OldPattern,
                                 std::string_view NewPattern);

// ---------------------------------------------------------------------------------------
// Historic-map collections.

// One collection of historic map sheets.
struct TKML_Karten_Parameter {
  std::string Name;      // caption of the collection's folder
  std::string ListFile;  // the collection's map list file: a bare name (current folder) or a path
  // The sheet rule 1..10, equal to the row in the collection table: position, box and number rules.
  std::int32_t ArchiveType = 0;
  std::string KmlFile;         // read by nothing
  std::int32_t ArchiveNo = 0;  // suffix of the style and icon names, name of the map-index file
  std::string LocalImagePrefix;  // map images on a local disk, for local builds
  std::string BaseUrl;           // address prefix of the map images
  bool GroupFrames = false;
  bool GroupNumbers = false;
  bool GroupMaps = false;
  std::int32_t GroupPrefixLength = 0;
  std::string SourceFolder;  // scanned by the converters
  double SheetWidth = 0;     // degrees
  double SheetHeight = 0;    // degrees
  double CorrectionNorth = 0;
  double CorrectionSouth = 0;
  double CorrectionWest = 0;
  double CorrectionEast = 0;
  bool CreateMaps = false;
};

inline constexpr int MapCollectionCount = 10;
using TKML_MapCollections = std::array<TKML_Karten_Parameter, MapCollectionCount>;

// Where the collections' files and images are: the maintainer's folders and the archives'
// servers (each server as scheme and host, without a trailing "/"). Folders end with "/".
struct TKML_MapCollectionSettings {
  std::string MapListFolder;        // list files of rows 5 to 10
  std::string AMZPServer;           // row 1
  std::string GK1910Server;         // row 2
  std::string GeoGREIFServer;       // rows 3 and 4
  std::string AssociationFilesServer;  // row 5
  std::string SourceMapSiteFolder;     // row 5: folder named after the source map site
  std::string AssociationMapsServer;   // row 7
  std::string AssociationWebServer;    // row 8 and the list, frame and number icons
  std::string Polen300kLocalFolder;    // row 7
  std::string ME300kLocalFolder;       // row 10
  std::array<std::string, MapCollectionCount> SourceFolder;  // rows 1 to 10
};

// The ten built-in collections for the given settings, rows 1 to 10 at indices 0 to 9;
// each row's ArchiveType is its row number.
TKML_MapCollections BuildMapCollections(const TKML_MapCollectionSettings& settings);

// ---------------------------------------------------------------------------------------
// Map-sheet designations and their positions.

// For rules 1 to 3 the sheet's grid column and row (a half for double sheets); for rules 5
// to 10 the west and north edges in decimal degrees.
struct TSheetPosition {
  double X = 0;
  double Y = 0;
};

// Thrown where a rule reads a part of a designation as a number and it is none.
class ESheetNumberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The designation in an image file name (without folder) by the collection's rule; empty
// for rules without a file-name form. Never fails.
std::string ExtractSheetNumber(std::string_view FileName, std::int32_t Rule);
// Sets Position to (0, 0), then fills it as far as the rule gives values. Throws
// ESheetNumberError when a part the rule reads as a number is none (Position then holds
// what was set before). Characters missing at the end count as absent.
void SheetNumberToPosition(std::string_view Designation, std::int32_t Rule, TSheetPosition& Position);
// The whole text is a 32-bit integer: optional sign, then digits.
bool IsInteger(std::string_view Text);

// ---------------------------------------------------------------------------------------
// Exports of the KML library Quenlo. One KML file is written at a time, element by element:
// Datei_erstellen, kml_begin, [Folder_begin], Document_begin, any placemarks, lines and
// overlays, Document_end, [Folder_end], kml_end, Datei_schliessen. The operations check no
// nesting. Every failure throws std::runtime_error with a message for the user.

// Start-up and exit of the library; the program calls them once, after its QApplication
// exists and before it unloads. Quenlo_Finalize drops an unfinished document.
ZELVORA_EXPORT void Quenlo_Initialize();
ZELVORA_EXPORT void Quenlo_Finalize();

// Starts a new KML file. The text goes to a temporary file in the same folder and replaces
// FileName only at Datei_schliessen, so an unfinished or failed document never replaces an
// earlier file. An unfinished document still open is dropped. Throws when the file cannot
// be created.
ZELVORA_EXPORT void Datei_erstellen(const std::string& FileName);
ZELVORA_EXPORT void kml_begin();
ZELVORA_EXPORT void Folder_begin(const TKML_Folder& Folder);
ZELVORA_EXPORT void Document_begin(const TKML_Document& Document);
// `Style` is the style the placemark really uses; differences to Placemark.Style are
// written as an inline override.
ZELVORA_EXPORT void Placemark_erstellen(const TKML_Placemark& Placemark, const TKML_Style& Style);
ZELVORA_EXPORT void Line_erstellen(const TKML_Line& Line, const TKML_Style& Style);
ZELVORA_EXPORT void GroundOverlay_erstellen(const TKML_GroundOverlay& Overlay);
ZELVORA_EXPORT void ScreenOverlay_erstellen(const TKML_ScreenOverlay& Overlay);
ZELVORA_EXPORT void Document_end();
ZELVORA_EXPORT void Folder_end(const TKML_Folder& Folder);
ZELVORA_EXPORT void kml_end();
// Finishes the file and puts it in place. Throws when no file is open or it cannot be
// written; after a failure no file is open and the earlier file stays as it was.
ZELVORA_EXPORT void Datei_schliessen();

// The map selection dialog over the map list file ListFile, owned by AppHandle: the user
// marks sheets by double click; the list (every record, whatever the dialog shows) is
// written back when the dialog closes. A missing file gives an empty list and is created
// empty. Throws when the file cannot be read or written; an unreadable file is left as it
// was.
ZELVORA_EXPORT void Kartenauswahl(QWidget* AppHandle, const std::string& ListFile);

// ---------------------------------------------------------------------------------------
// Styles of the KML library. A style lives in StyleFileBase + "_User.ini", or, when its name
// starts with "_", in StyleFileBase + "_System.ini"; "$name" variables of the file's section
// "_Variables" are replaced in its icon address. Reals in the files use the user's decimal
// separator.

// Style := the library's default style named StyleName, then every value the style's section holds. With an
// icon colour kind of 2 the icon colour is AssignedColor (a system colour as its RGB value).
// A missing file or section leaves the defaults; no file is created. Throws
// std::runtime_error when the file exists but cannot be read.
ZELVORA_EXPORT void GetStyle(TKML_Style& Style, const std::string& StyleFileBase, const std::string& StyleName,
                             TKML_Color AssignedColor);
// Text with the variables of the user (Index 0) or system file (1) replaced; Text unchanged
// when the file does not exist. Throws std::invalid_argument for another Index.
ZELVORA_EXPORT std::string VarReplace(const std::string& StyleFileBase, std::int32_t Index, const std::string& Text);
// Does nothing.
ZELVORA_EXPORT void GetStylesList(const std::string& Text);
// Shows the style administration dialog modally, owned by AppHandle for the call. Creates
// either style file empty when it is missing and writes the user file only.
ZELVORA_EXPORT void Style_Administration(QWidget* AppHandle, const std::string& StyleFileBase);

// ---------------------------------------------------------------------------------------
// Tools of the collection maintainer: the collection builder and the map-index converters.
// Their questions and texts are German. Every failure throws std::runtime_error (or a
// subclass) with a message for the user.

// Writes the KML file FileName with a folder for each collection whose bit is set in
// CollectionMask (bit 0 = row 1 ... bit 9 = row 10): frames, sheet numbers and map images.
// Local selects local image locations; StyleMode 0 keeps the styles in the file, 1 puts
// them into the separate styles file (written when WriteStylesFile is set). Asks whether to
// remove blanks and, at the end, whether to open the file. Every selected collection's
// list file is written back. A failed build leaves an earlier file of that name as it was.
ZELVORA_EXPORT void Create_Collection(const std::string& FileName, std::int32_t Spare, bool Local,
                                      std::int32_t StyleMode, bool WriteStylesFile, std::int32_t CollectionMask);
// Writes the map-image folder of one collection into the KML file of the build under way
// (inside Create_Collection); throws when no build is under way.
ZELVORA_EXPORT void Create_Maps(TKML_Karten_Parameter Collection, bool Local);

// Converter dialogs, owned by AppHandle. GUF: packages of single map images -> map list and
// map-index file. KML: ground-overlay files -> map list. I2G: georeference files of six
// collections -> map list and map-index file.
ZELVORA_EXPORT void Convert_GUF_To_MemTable(QWidget* AppHandle, TKML_Karten_Parameter Params);
ZELVORA_EXPORT void Convert_KML_To_MemTable(QWidget* AppHandle, TKML_Karten_Parameter Params);
ZELVORA_EXPORT void Convert_I2G_To_MemTable(QWidget* AppHandle);
