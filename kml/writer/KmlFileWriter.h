#pragma once
// State the KML library shares between its writers: the one output file, the class
// writer's line buffer and the library-wide settings of the collection builders.
#include <string>
#include <vector>

#include "kml/writer/KmlFormat.h"
#include "kml/writer/KmlOutputFile.h"

// The KML file being written, opened by Datei_erstellen and finished by Datei_schliessen.
extern TKMLOutputFile KMLFile;
// Lines of the class writer waiting for its next flush. Emptied at the library's start-up
// and released at its exit.
extern std::vector<std::string> LineBuffer;
// Set: the class writer trims every line instead of indenting it. Keeps its value between
// calls; initially false.
extern bool RemoveBlanks;
// Put in front of the "#" of the class writer's style references. Keeps its value between
// calls; initially "styles.kml".
extern std::string StyleFilePrefix;

class QWidget;
// The window that owns the library's windows and message boxes; an export that shows a
// window makes the caller's AppHandle this handle for its duration (TAppHandleScope).
extern QWidget* LibraryAppHandle;

// Key (below "SOFTWARE/Quenlo") of the settings of the map collections: "MapListFolder",
// "AMZPServer", "GK1910Server", "GeoGREIFServer", "AssociationFilesServer",
// "SourceMapSiteFolder", "AssociationMapsServer", "AssociationWebServer",
// "Polen300kLocalFolder", "ME300kLocalFolder", "SourceFolder1" to "SourceFolder10"; and of
// the maintainer's tools (ToolSettings.h): "InfoTemplateFile", "CollectionStylesFolder",
// "GufDefaultFolder", "GufRule3Folder", "KmlDefaultFolder", "IndexFileFolder",
// "MapSiteBaseUrl".
inline constexpr const char* MapCollectionSettingsKey = "MapCollections";

// Name of the settings of the library (below "SOFTWARE/Quenlo") holding the base address of
// the public map icon service.
inline constexpr const char* IconServiceBaseSetting = "IconServiceBase";

// Blanks in front of every line of an element of the record writer.
inline constexpr int PlacemarkIndent = 6;
inline constexpr int LineIndent = 6;
inline constexpr int GroundOverlayIndent = 6;
inline constexpr int ScreenOverlayIndent = 6;
inline constexpr int StyleBlockIndent = 8;
inline constexpr int StyleMapIndent = 8;
