// The KML library Quenlo: its object, start-up and exit, and the record writer's exports.
#include "kml/library/QuenloLibrary.h"

#include <memory>

#include "platform/SettingsStore.h"
#include "shared/KmlTypes.h"

namespace {

// The library object: the one thing the exports share between calls. Made by
// Quenlo_Initialize (or by the first export called without it), destroyed by
// Quenlo_Finalize.
std::unique_ptr<QuenloLibrary> Library;

}  // namespace

QuenloLibrary& CurrentQuenloLibrary() {
  if (!Library) Library = std::make_unique<QuenloLibrary>();
  return *Library;
}

QuenloLibrary* QuenloLibraryInstance() { return Library.get(); }

void QuenloLibrary::LoadSettings(const zel::SettingsStore& settings) {
  std::string iconBase = settings.readText("", IconServiceBaseSetting).value_or("");
  defaultStyle = makeDefaultStyle(iconBase);
  if (iconBase.empty()) iconBase = KML_DefaultIconServiceBase;
  while (!iconBase.empty() && iconBase.back() == '/') iconBase.pop_back();
  ToolSettings.MapServiceBase = iconBase;

  // The maintainer's folders and the archives' servers of the map collections, from the
  // library's settings key "MapCollections".
  const std::string key = MapCollectionSettingsKey;
  auto text = [&](const char* name) { return settings.readText(key, name).value_or(""); };
  TKML_MapCollectionSettings st;
  st.MapListFolder = text("MapListFolder");
  st.AMZPServer = text("AMZPServer");
  st.GK1910Server = text("GK1910Server");
  st.GeoGREIFServer = text("GeoGREIFServer");
  st.AssociationFilesServer = text("AssociationFilesServer");
  st.SourceMapSiteFolder = text("SourceMapSiteFolder");
  st.AssociationMapsServer = text("AssociationMapsServer");
  st.AssociationWebServer = text("AssociationWebServer");
  st.Polen300kLocalFolder = text("Polen300kLocalFolder");
  st.ME300kLocalFolder = text("ME300kLocalFolder");
  for (int i = 0; i < MapCollectionCount; ++i)
    st.SourceFolder[static_cast<std::size_t>(i)] = text(("SourceFolder" + std::to_string(i + 1)).c_str());
  mapCollections = BuildMapCollections(st);

  ToolSettings.MapListFolder = st.MapListFolder;
  ToolSettings.MapIconBaseUrl = st.AssociationWebServer + "/maps";
  ToolSettings.InfoTemplateFile = text("InfoTemplateFile");
  ToolSettings.CollectionStylesFolder = text("CollectionStylesFolder");
  ToolSettings.GufDefaultFolder = text("GufDefaultFolder");
  ToolSettings.GufRule3Folder = text("GufRule3Folder");
  ToolSettings.KmlDefaultFolder = text("KmlDefaultFolder");
  ToolSettings.IndexFileFolder = text("IndexFileFolder");
  ToolSettings.MapSiteBaseUrl = text("MapSiteBaseUrl");
}

TExportTables::TExportTables(QuenloLibrary& library) : library_(library), previous_(library.Tables) {
  library_.Tables = &tables_;
}

TExportTables::~TExportTables() { library_.Tables = previous_; }

// ---------------------------------------------------------------------------------------
// Exports: start-up and exit run at most once per load, in this order.

ZELVORA_EXPORT void Quenlo_Initialize() {
  QuenloLibrary& library = CurrentQuenloLibrary();
  if (library.Started) return;
  library.Started = true;
  library.LoadSettings(zel::SettingsStore("Quenlo"));
}

ZELVORA_EXPORT void Quenlo_Finalize() { Library.reset(); }

// The record writer on the library's writer.

ZELVORA_EXPORT void Datei_erstellen(const std::string& FileName) { CurrentQuenloLibrary().Writer.Open(FileName); }

ZELVORA_EXPORT void Datei_schliessen() { CurrentQuenloLibrary().Writer.Commit(); }

ZELVORA_EXPORT void kml_begin() { CurrentQuenloLibrary().Writer.KmlBegin(); }

ZELVORA_EXPORT void kml_end() { CurrentQuenloLibrary().Writer.KmlEnd(); }

ZELVORA_EXPORT void Folder_begin(const TKML_Folder& Folder) { CurrentQuenloLibrary().Writer.FolderBegin(Folder); }

ZELVORA_EXPORT void Folder_end(const TKML_Folder& Folder) { CurrentQuenloLibrary().Writer.FolderEnd(Folder); }

ZELVORA_EXPORT void Document_begin(const TKML_Document& Document) {
  CurrentQuenloLibrary().Writer.DocumentBegin(Document);
}

ZELVORA_EXPORT void Document_end() { CurrentQuenloLibrary().Writer.DocumentEnd(); }

ZELVORA_EXPORT void Placemark_erstellen(const TKML_Placemark& Placemark, const TKML_Style& Style) {
  CurrentQuenloLibrary().Writer.Placemark(Placemark, Style);
}

ZELVORA_EXPORT void Line_erstellen(const TKML_Line& Line, const TKML_Style& Style) {
  CurrentQuenloLibrary().Writer.Line(Line, Style);
}

ZELVORA_EXPORT void GroundOverlay_erstellen(const TKML_GroundOverlay& Overlay) {
  CurrentQuenloLibrary().Writer.GroundOverlay(Overlay);
}

ZELVORA_EXPORT void ScreenOverlay_erstellen(const TKML_ScreenOverlay& Overlay) {
  CurrentQuenloLibrary().Writer.ScreenOverlay(Overlay);
}
