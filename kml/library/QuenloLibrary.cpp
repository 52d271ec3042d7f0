// The KML library Quenlo: its object, start-up and exit, and the record writer's exports.
#include "kml/library/QuenloLibrary.h"

#include <memory>

#include "platform/SettingsStore.h"
#include "shared/KmlTypes.h"

namespace {

// The library object: the one thing the exports share between calls. Made by
// Quenlo_Initialize (or by the first export called without it), destroyed by
// Quenlo_Finalize.
std::unique_ptr<QuenloLibrary> library;

}  // namespace

// The object made here does not read the settings and leaves started false, so a later
// Quenlo_Initialize still reads them.
QuenloLibrary& currentQuenloLibrary() {
  if (!library) library = std::make_unique<QuenloLibrary>();
  return *library;
}

void QuenloLibrary::loadSettings(const zel::SettingsStore& settings) {
  std::string iconBase = settings.readText("", IconServiceBaseSetting).value_or("");
  // The default style gets the icon base as read, which is empty when the setting is missing,
  // before the fallback below is applied.
  defaultStyle = makeDefaultStyle(iconBase);
  if (iconBase.empty()) iconBase = KmlDefaultIconServiceBase;
  while (!iconBase.empty() && iconBase.back() == '/') iconBase.pop_back();
  toolSettings.mapServiceBase = iconBase;

  // The maintainer's folders and the archives' servers of the map collections, from the
  // library's settings key "MapCollections".
  const std::string key = MapCollectionSettingsKey;
  // Each value missing from the settings reads as an empty string.
  auto text = [&](const char* name) { return settings.readText(key, name).value_or(""); };
  KmlMapCollectionSettings st;
  st.mapListFolder = text("MapListFolder");
  st.amzpServer = text("AMZPServer");
  st.gK1910Server = text("GK1910Server");
  st.geoGREIFServer = text("GeoGREIFServer");
  st.associationFilesServer = text("AssociationFilesServer");
  st.sourceMapSiteFolder = text("SourceMapSiteFolder");
  st.associationMapsServer = text("AssociationMapsServer");
  st.associationWebServer = text("AssociationWebServer");
  st.polen300kLocalFolder = text("Polen300kLocalFolder");
  st.mE300kLocalFolder = text("ME300kLocalFolder");
  // Array slot i is read from "SourceFolder" + (i + 1), so sourceFolder[0] comes from
  // "SourceFolder1".
  for (int i = 0; i < MapCollectionCount; ++i)
    st.sourceFolder[static_cast<std::size_t>(i)] = text(("SourceFolder" + std::to_string(i + 1)).c_str());
  // The collections are built only after every location in st is filled.
  mapCollections = buildMapCollections(st);

  toolSettings.mapListFolder = st.mapListFolder;
  // The suffix is appended even when the server is empty, which gives "/maps".
  toolSettings.mapIconBaseUrl = st.associationWebServer + "/maps";
  toolSettings.infoTemplateFile = text("InfoTemplateFile");
  toolSettings.collectionStylesFolder = text("CollectionStylesFolder");
  toolSettings.gufDefaultFolder = text("GufDefaultFolder");
  toolSettings.gufRule3Folder = text("GufRule3Folder");
  toolSettings.kmlDefaultFolder = text("KmlDefaultFolder");
  toolSettings.indexFileFolder = text("IndexFileFolder");
  toolSettings.mapSiteBaseUrl = text("MapSiteBaseUrl");
}

ExportTables::ExportTables(QuenloLibrary& library) : library_(library), previous_(library.tables) {
  library_.tables = &tables_;
}

// The destructor puts the earlier tables back, also while an exception unwinds.
ExportTables::~ExportTables() { library_.tables = previous_; }

// ---------------------------------------------------------------------------------------
// Exports: start-up and exit run at most once per load, in this order.

ZELVORA_EXPORT void Quenlo_Initialize() {
  QuenloLibrary& library = currentQuenloLibrary();
  // A repeated call does nothing. After Quenlo_Finalize a new object is made here, so the settings
  // are read again.
  if (library.started) return;
  library.started = true;
  library.loadSettings(zel::SettingsStore("Quenlo"));
}

// Destroys the writer, the style files and the tables pointer with the object. The next export
// makes a fresh object without settings.
ZELVORA_EXPORT void Quenlo_Finalize() { library.reset(); }

// The record writer on the library's writer.

ZELVORA_EXPORT void Datei_erstellen(const std::string& fileName) { currentQuenloLibrary().writer.open(fileName); }

ZELVORA_EXPORT void Datei_schliessen() { currentQuenloLibrary().writer.commit(); }

ZELVORA_EXPORT void kml_begin() { currentQuenloLibrary().writer.kmlBegin(); }

ZELVORA_EXPORT void kml_end() { currentQuenloLibrary().writer.kmlEnd(); }

ZELVORA_EXPORT void Folder_begin(const KmlFolder& folder) { currentQuenloLibrary().writer.folderBegin(folder); }

ZELVORA_EXPORT void Folder_end(const KmlFolder& folder) { currentQuenloLibrary().writer.folderEnd(folder); }

ZELVORA_EXPORT void Document_begin(const KmlDocument& document) {
  currentQuenloLibrary().writer.documentBegin(document);
}

ZELVORA_EXPORT void Document_end() { currentQuenloLibrary().writer.documentEnd(); }

ZELVORA_EXPORT void Placemark_erstellen(const KmlPlacemark& placemark, const KmlStyle& style) {
  currentQuenloLibrary().writer.placemark(placemark, style);
}

ZELVORA_EXPORT void Line_erstellen(const KmlLine& line, const KmlStyle& style) {
  currentQuenloLibrary().writer.line(line, style);
}

ZELVORA_EXPORT void GroundOverlay_erstellen(const KmlGroundOverlay& overlay) {
  currentQuenloLibrary().writer.groundOverlay(overlay);
}

ZELVORA_EXPORT void ScreenOverlay_erstellen(const KmlScreenOverlay& overlay) {
  currentQuenloLibrary().writer.screenOverlay(overlay);
}
