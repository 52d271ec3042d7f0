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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/Exports.h"

class QWidget;

using KmlColor = std::int32_t;
using KmlPercent = std::int32_t;

// Colour part of an icon, label or line sub-style.
struct KmlColorStyle {
  std::string id;
  KmlColor color = 0;
  std::string colorMode;
  // Icon colouring: 1 no colour, 2 the assigned colour `color`, 3 own colour
  // `colorKindColor`; other values give no colour line for an icon.
  std::int32_t colorKind = 0;
  KmlColor colorKindColor = 0;
  bool operator==(const KmlColorStyle&) const = default;
};

// A KML vec2: point with unit names.
struct KmlVec2Type {
  double x = 0;
  double y = 0;
  std::string xunits;
  std::string yunits;
  bool operator==(const KmlVec2Type&) const = default;
};

struct KmlIconStyle {
  std::string id;
  KmlColorStyle colorStyle;
  double scale = 0;
  double heading = 0;
  std::string href;
  KmlVec2Type hotSpot;
  KmlPercent opacity = 0;
  bool operator==(const KmlIconStyle&) const = default;
};

struct KmlLabelStyle {
  std::string id;
  KmlColorStyle colorStyle;
  double scale = 0;
  KmlPercent opacity = 0;
  bool operator==(const KmlLabelStyle&) const = default;
};

struct KmlBalloonStyle {
  std::string id;
  KmlColor bgColor = 0;
  KmlColor textColor = 0;
  std::string text;
  KmlPercent opacity = 0;
  bool operator==(const KmlBalloonStyle&) const = default;
};

struct KmlListStyle {
  std::string id;
  KmlColor bgColor = 0;
  std::string spareText;
  std::string listItemType;
  bool operator==(const KmlListStyle&) const = default;
};

struct KmlLineStyle {
  std::string id;
  KmlColorStyle colorStyle;
  std::int32_t width = 0;
  KmlPercent opacity = 0;
  bool operator==(const KmlLineStyle&) const = default;
};

// One named style. `id` is the section name in the style files and the stem of the KML
// ids "myStyle_normalState_", "myStyle_highlightState_" and "myStyleMap_"; an empty id
// marks an empty slot of a style table.
struct KmlStyle {
  std::string id;
  KmlIconStyle iconStyle;
  KmlLabelStyle labelStyle;
  KmlBalloonStyle balloonStyle;
  KmlListStyle listStyle;
  KmlLineStyle lineStyle;
  bool highlight = false;  // also a highlight-state style and a style map
  bool hideLabel = false;  // normal state written with label scale 0
  bool operator==(const KmlStyle&) const = default;
};

// Fixed table of 51 styles, indices 0..50.
inline constexpr int KmlStyleCount = 51;
using KmlStyles = std::array<KmlStyle, KmlStyleCount>;

// Written only when `id` (a presence marker, never written itself) is not empty.
struct KmlTimeSpan {
  std::string id;
  std::string begin;
  std::string end;
  bool operator==(const KmlTimeSpan&) const = default;
};

struct KmlPoint {
  std::string id;
  double longitude = 0;
  double latitude = 0;
  double altitude = 0;  // never written: coordinates end in ",0"
  bool operator==(const KmlPoint&) const = default;
};

struct KmlPlacemark {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  // The style as the document declares it; the writer compares it with the style the
  // placemark really uses and writes an inline override for the parts that differ.
  KmlStyle style;
  std::string description;
  KmlTimeSpan timeSpan;
  KmlPoint point;
};

// A straight line of two points, written as a placemark.
struct KmlLine {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  KmlStyle style;
  KmlPoint startPoint;
  KmlPoint endPoint;
  std::string description;
  KmlTimeSpan timeSpan;
};

struct KmlDocument {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  KmlStyles styles;
};

struct KmlFolder {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
};

struct KmlScreenOverlay {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  std::string href;
  KmlVec2Type overlayXY;
  KmlVec2Type screenXY;
  KmlVec2Type size;  // carried, not written
};

struct KmlGroundOverlay {
  std::string id;
  std::string name;
  bool visibility = false;
  bool open = false;
  KmlColor color = 0;
  KmlPercent opacity = 0;
  std::string href;
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
  double rotation = 0;
};

// Default records: read-only; copy one, then change the copy.
extern const KmlFolder DefaultFolder;
extern const KmlDocument DefaultDocument;
extern const KmlPlacemark DefaultPlacemark;  // its style is entirely empty
extern const KmlLine DefaultLine;
extern const KmlGroundOverlay DefaultGroundOverlay;
extern const KmlScreenOverlay DefaultScreenOverlay;

// Endings of the two style files after the caller's styleFileBase: index 0 the user file
// (written by the style dialog), 1 the system file (installed, only read).
inline constexpr std::array<std::string_view, 2> StyleFileSuffixes = {"_User.ini", "_System.ini"};

// Path of the white blank paddle icon below the public map icon service.
inline constexpr std::string_view KmlDefaultIconPath = "/mapfiles/kml/paddle/wht-blank.png";
// Built-in base address of the public map icon service (a setting may replace it).
inline constexpr std::string_view KmlDefaultIconServiceBase = "https://maps.google.com";
// The default style: the value of every style field that a style file does not set. Its
// icon address is the white blank paddle icon below the icon service at iconServiceBase; an
// empty base gives the built-in one. A trailing "/" of the base is dropped.
KmlStyle makeDefaultStyle(std::string_view iconServiceBase = {});

// `source` with every occurrence of oldPattern replaced by newPattern, letter case ignored
// (Unicode simple case mapping; bytes that are not UTF-8 are read as Windows-1252). Runs
// left to right; inserted text is not searched again and matches do not overlap. An empty
// oldPattern leaves source unchanged. Bytes outside the matches are kept as they are.
std::string replaceAllIgnoreCase(std::string_view source, std::string_view oldPattern, std::string_view newPattern);

// ---------------------------------------------------------------------------------------
// Historic-map collections.

// One collection of historic map sheets.
struct KmlMapParameters {
  std::string name;      // caption of the collection's folder
  std::string listFile;  // the collection's map list file: a bare name (current folder) or a path
  // The sheet rule 1..10, equal to the row in the collection table: position, box and number rules.
  std::int32_t archiveType = 0;
  std::string kmlFile;           // read by nothing
  std::int32_t archiveNo = 0;    // suffix of the style and icon names, name of the map-index file
  std::string localImagePrefix;  // map images on a local disk, for local builds
  std::string baseUrl;           // address prefix of the map images
  bool groupFrames = false;
  bool groupNumbers = false;
  bool groupMaps = false;
  std::int32_t groupPrefixLength = 0;
  std::string sourceFolder;  // scanned by the converters
  double sheetWidth = 0;     // degrees
  double sheetHeight = 0;    // degrees
  double correctionNorth = 0;
  double correctionSouth = 0;
  double correctionWest = 0;
  double correctionEast = 0;
  bool createMaps = false;
};

inline constexpr int MapCollectionCount = 10;
using KmlMapCollections = std::array<KmlMapParameters, MapCollectionCount>;

// Where the collections' files and images are: the maintainer's folders and the archives'
// servers (each server as scheme and host, without a trailing "/"). Folders end with "/".
struct KmlMapCollectionSettings {
  std::string mapListFolder;                                 // list files of rows 5 to 10
  std::string amzpServer;                                    // row 1
  std::string gK1910Server;                                  // row 2
  std::string geoGREIFServer;                                // rows 3 and 4
  std::string associationFilesServer;                        // row 5
  std::string sourceMapSiteFolder;                           // row 5: folder named after the source map site
  std::string associationMapsServer;                         // row 7
  std::string associationWebServer;                          // row 8 and the list, frame and number icons
  std::string polen300kLocalFolder;                          // row 7
  std::string mE300kLocalFolder;                             // row 10
  std::array<std::string, MapCollectionCount> sourceFolder;  // rows 1 to 10
};

// The ten built-in collections for the given settings, rows 1 to 10 at indices 0 to 9;
// each row's archiveType is its row number.
KmlMapCollections buildMapCollections(const KmlMapCollectionSettings& settings);

// ---------------------------------------------------------------------------------------
// Map-sheet designations and their positions.

// For the rules Amzp to GeoGreif the sheet's grid column and row (a half for double sheets);
// for KwR100k to Me300k the west and north edges in decimal degrees.
struct SheetPosition {
  double x = 0;
  double y = 0;
};

// The sheet rules (position, box and number rules) of the ten collections; the value is the
// collection's row in the collection table and its archiveType.
enum class SheetRule : std::int32_t {
  Amzp = 1,
  Gk1910,
  GeoGreif,
  GeoGreifBy,
  KwR100k,
  Polen25k,
  Polen300k,
  Polen500k,
  Polen100k,
  Me300k,
};
// The rule of an archiveType; none for a number outside 1 to 10.
std::optional<SheetRule> sheetRuleOf(std::int32_t archiveType);

// Thrown where a rule reads a part of a designation as a number and it is none.
class SheetNumberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The designation in an image file name (without folder) by the collection's rule; empty
// for the rules without a file-name form (Amzp, Gk1910, GeoGreifBy). Never fails.
std::string extractSheetNumber(std::string_view fileName, SheetRule rule);
// Sets position to (0, 0), then fills it as far as the rule gives values (GeoGreifBy gives
// none). Throws SheetNumberError when a part the rule reads as a number is none (position
// then holds what was set before). Characters missing at the end count as absent.
void sheetNumberToPosition(std::string_view designation, SheetRule rule, SheetPosition& position);
// The whole text is a 32-bit integer: optional sign, then digits.
bool isInteger(std::string_view text);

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
// fileName only at Datei_schliessen, so an unfinished or failed document never replaces an
// earlier file. An unfinished document still open is dropped. Throws when the file cannot
// be created.
ZELVORA_EXPORT void Datei_erstellen(const std::string& fileName);
ZELVORA_EXPORT void kml_begin();
ZELVORA_EXPORT void Folder_begin(const KmlFolder& folder);
ZELVORA_EXPORT void Document_begin(const KmlDocument& document);
// `style` is the style the placemark really uses; differences to placemark.style are
// written as an inline override.
ZELVORA_EXPORT void Placemark_erstellen(const KmlPlacemark& placemark, const KmlStyle& style);
ZELVORA_EXPORT void Line_erstellen(const KmlLine& line, const KmlStyle& style);
ZELVORA_EXPORT void GroundOverlay_erstellen(const KmlGroundOverlay& overlay);
ZELVORA_EXPORT void ScreenOverlay_erstellen(const KmlScreenOverlay& overlay);
ZELVORA_EXPORT void Document_end();
ZELVORA_EXPORT void Folder_end(const KmlFolder& folder);
ZELVORA_EXPORT void kml_end();
// Finishes the file and puts it in place. Throws when no file is open or it cannot be
// written; after a failure no file is open and the earlier file stays as it was.
ZELVORA_EXPORT void Datei_schliessen();

// The map selection dialog over the map list file listFile, owned by appHandle: the user
// marks sheets by double click; the list (every record, whatever the dialog shows) is
// written back when the dialog closes. A missing file gives an empty list and is created
// empty. Throws when the file cannot be read or written; an unreadable file is left as it
// was.
ZELVORA_EXPORT void Kartenauswahl(QWidget* appHandle, const std::string& listFile);

// ---------------------------------------------------------------------------------------
// Styles of the KML library. A style lives in styleFileBase + "_User.ini", or, when its name
// starts with "_", in styleFileBase + "_System.ini"; "$name" variables of the file's section
// "_Variables" are replaced in its icon address. Reals in the files use the user's decimal
// separator.

// `style` := the library's default style named styleName, then every value the style's section holds. With an
// icon colour kind of 2 the icon colour is assignedColor (a system colour as its RGB value).
// A missing file or section leaves the defaults; no file is created. Throws
// std::runtime_error when the file exists but cannot be read.
ZELVORA_EXPORT void GetStyle(KmlStyle& style, const std::string& styleFileBase, const std::string& styleName,
                             KmlColor assignedColor);
// `text` with the variables of the user (index 0) or system file (1) replaced; `text` unchanged
// when the file does not exist. Throws std::invalid_argument for another index.
ZELVORA_EXPORT std::string VarReplace(const std::string& styleFileBase, std::int32_t index, const std::string& text);
// Does nothing.
ZELVORA_EXPORT void GetStylesList(const std::string& text);
// Shows the style administration dialog modally, owned by appHandle for the call. Creates
// either style file empty when it is missing and writes the user file only.
ZELVORA_EXPORT void Style_Administration(QWidget* appHandle, const std::string& styleFileBase);

// ---------------------------------------------------------------------------------------
// Tools of the collection maintainer: the collection builder and the map-index converters.
// Their questions and texts are German. Every failure throws std::runtime_error (or a
// subclass) with a message for the user.

// Writes the KML file fileName with a folder for each collection whose bit is set in
// collectionMask (bit 0 = row 1 ... bit 9 = row 10): frames, sheet numbers and map images.
// `local` selects local image locations; styleMode 0 keeps the styles in the file, 1 puts
// them into the separate styles file (written when writeStylesFile is set). Asks whether to
// remove blanks and, at the end, whether to open the file. Every selected collection's
// list file is written back. A failed build leaves an earlier file of that name as it was.
ZELVORA_EXPORT void Create_Collection(const std::string& fileName, std::int32_t spare, bool local,
                                      std::int32_t styleMode, bool writeStylesFile, std::int32_t collectionMask);
// Writes the map-image folder of one collection into the KML file of the build under way
// (inside Create_Collection); throws when no build is under way.
ZELVORA_EXPORT void Create_Maps(KmlMapParameters collection, bool local);

// Converter dialogs, owned by appHandle. GUF: packages of single map images -> map list and
// map-index file. KML: ground-overlay files -> map list. I2G: georeference files of six
// collections -> map list and map-index file.
ZELVORA_EXPORT void Convert_GUF_To_MemTable(QWidget* appHandle, KmlMapParameters params);
ZELVORA_EXPORT void Convert_KML_To_MemTable(QWidget* appHandle, KmlMapParameters params);
ZELVORA_EXPORT void Convert_I2G_To_MemTable(QWidget* appHandle);
