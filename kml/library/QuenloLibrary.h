#pragma once
// The KML library Quenlo as one object: what its exports share between calls (the KML file
// being written, the tool settings, the default style, the map-collection table, the
// caller's window handed over for a call, the style files of the style dialog, the tables
// of the export that is running). Quenlo_Initialize makes it and reads the library's
// settings into it; Quenlo_Finalize destroys it.
#include <string>

#include "kml/maps/KmlTables.h"
#include "kml/maps/ToolSettings.h"
#include "kml/styles/StyleFiles.h"
#include "kml/writer/KmlFileWriter.h"
#include "shared/KmlTypes.h"

class QWidget;
namespace zel {
class SettingsStore;
}

// Key (below "SOFTWARE/Quenlo") of the settings of the map collections: "mapListFolder",
// "AMZPServer", "GK1910Server", "geoGREIFServer", "associationFilesServer",
// "sourceMapSiteFolder", "associationMapsServer", "associationWebServer",
// "polen300kLocalFolder", "mE300kLocalFolder", "SourceFolder1" to "SourceFolder10"; and of
// the maintainer's tools (toolSettings.h): "infoTemplateFile", "collectionStylesFolder",
// "gufDefaultFolder", "gufRule3Folder", "kmlDefaultFolder", "indexFileFolder",
// "mapSiteBaseUrl".
inline constexpr const char* MapCollectionSettingsKey = "MapCollections";

// Name of the settings of the library (below "SOFTWARE/Quenlo") holding the base address of
// the public map icon service.
inline constexpr const char* IconServiceBaseSetting = "IconServiceBase";

class QuenloLibrary {
 public:
  QuenloLibrary() = default;
  QuenloLibrary(const QuenloLibrary&) = delete;
  QuenloLibrary& operator=(const QuenloLibrary&) = delete;

  // Reads the library's settings: the icon service base (into defaultStyle and
  // toolSettings.mapServiceBase), the map collections' locations (into mapCollections) and
  // the maintainer's tool settings.
  void loadSettings(const zel::SettingsStore& settings);

  // The KML file the record writer's exports write between Datei_erstellen and
  // Datei_schliessen, and the class writer's buffer and switches.
  KmlWriter writer;
  // Settings of the collection maintainer's tools, read by loadSettings.
  QuenloToolSettings toolSettings;
  // The value of every style field that a style file does not set; its icon address
  // follows the icon service base read by loadSettings (the built-in one until then).
  KmlStyle defaultStyle = makeDefaultStyle();
  // The ten historic-map collections, built from the locations read by loadSettings (empty
  // locations until then).
  KmlMapCollections mapCollections = buildMapCollections({});
  // The window that owns the library's windows and message boxes; an export that shows a
  // window makes the caller's appHandle this handle for its duration (AppHandleScope).
  QWidget* appHandle = nullptr;
  // The two style files the style dialog keeps open while Style_Administration shows it.
  StyleFiles styleFiles;
  // The tables of the export that is running (ExportTables), or null.
  KmlTables* tables = nullptr;
  // Set by Quenlo_Initialize once the settings are read.
  bool started = false;
};

// The library object the exports share: the one Quenlo_Initialize made; an export called
// before Quenlo_Initialize (or after Quenlo_Finalize) makes one without reading settings,
// so it runs with empty tool settings and the built-in defaults.
QuenloLibrary& currentQuenloLibrary();

// The tables of one export: made for the duration of the call and registered as the
// library's Tables meanwhile; the earlier ones are put back when it ends, also by an
// exception.
class ExportTables {
 public:
  explicit ExportTables(QuenloLibrary& library);
  ~ExportTables();
  ExportTables(const ExportTables&) = delete;
  ExportTables& operator=(const ExportTables&) = delete;
  KmlTables& operator*() { return tables_; }
  KmlTables* operator->() { return &tables_; }

 private:
  QuenloLibrary& library_;
  KmlTables tables_;
  KmlTables* previous_;
};
