// The KML library Quenlo: its record writer exports, start-up and exit.
#include "kml/writer/KmlFileWriter.h"

#include <string_view>

#include "shared/KmlTypes.h"
#include "platform/SettingsStore.h"
#include "kml/gui/LibraryTranslation.h"
#include "kml/maps/ToolSettings.h"

TKMLOutputFile KMLFile;
std::vector<std::string> LineBuffer;
bool RemoveBlanks = false;
std::string StyleFilePrefix = "styles.kml";
QWidget* LibraryAppHandle = nullptr;

namespace {

// One line: `blanks` blanks, then the text.
void put(int blanks, std::string_view text) {
  std::string line(static_cast<std::size_t>(blanks), ' ');
  line += text;
  KMLFile.writeLine(line);
}

std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

std::string flagText(bool b) { return b ? "1" : "0"; }

// The visibility and open lines that are written only when they differ from the default.
void putVisibilityOpen(int blanks, bool visibility, bool open) {
  if (!visibility) put(blanks, "<visibility>0</visibility>");
  if (open) put(blanks, "<open>1</open>");
}

// Colour line of an icon or label override, chosen by the colour kind.
void putColorByKind(int blanks, TKML_Percent opacity, const TKML_ColorStyle& c) {
  switch (c.colorKind) {
    case 1: put(blanks, "<color />"); break;
    case 2: put(blanks, element("color", KMLColor(opacity, c.color))); break;
    case 3: put(blanks, element("color", KMLColor(opacity, c.colorKind_Color))); break;
    default: break;
  }
}

void putStyleBlock(const TKML_Style& s, const std::string& styleId, double labelScale) {
  const int b = StyleBlockIndent;
  put(b, "<Style id=\"" + KMLText(styleId) + "\">");
  put(b + 2, "<IconStyle id=\"myIconStyle_" + KMLText(s.IconStyle.id) + "\">");
  const TKML_ColorStyle& ic = s.IconStyle.ColorStyle;
  if (ic.colorKind == 2) put(b + 4, element("color", KMLColor(s.IconStyle.opacity, ic.color)));
  if (ic.colorKind == 3) put(b + 4, element("color", KMLColor(s.IconStyle.opacity, ic.colorKind_Color)));
  put(b + 4, element("scale", KMLFloat(s.IconStyle.scale)));
  put(b + 4, "<Icon>");
  put(b + 6, element("href", KMLText(s.IconStyle.href)));
  put(b + 4, "</Icon>");
  put(b + 4, "<hotSpot x=\"" + KMLFloat(s.IconStyle.hotSpot.x) + "\" y=\"" + KMLFloat(s.IconStyle.hotSpot.y) +
                 "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  put(b + 2, "</IconStyle>");
  put(b + 2, "<LabelStyle id=\"myLabelStyle_" + KMLText(s.LabelStyle.id) + "\">");
  put(b + 4, element("color", KMLColor(s.LabelStyle.opacity, s.LabelStyle.ColorStyle.color)));
  put(b + 4, element("scale", KMLFloat(labelScale)));
  put(b + 2, "</LabelStyle>");
  put(b + 2, "<BalloonStyle id=\"myBalloonStyle_" + KMLText(s.BalloonStyle.id) + "\">");
  put(b + 4, element("bgColor", KMLColor(s.BalloonStyle.opacity, s.BalloonStyle.bgColor)));
  put(b + 4, element("textColor", KMLHex6(s.BalloonStyle.textColor)));
  put(b + 4, element("text", KMLText(s.BalloonStyle.text)));
  put(b + 2, "</BalloonStyle>");
  put(b + 2, "<ListStyle id=\"myListStyle_" + KMLText(s.ListStyle.id) + "\">");
  put(b + 4, element("bgColor", KMLHex6(s.ListStyle.bgColor)));
  put(b + 4, element("listItemType", KMLText(s.ListStyle.listItemType)));
  put(b + 2, "</ListStyle>");
  put(b + 2, "<LineStyle id=\"myLineStyle_" + KMLText(s.LineStyle.id) + "\">");
  put(b + 4, element("color", KMLColor(s.LineStyle.opacity, s.LineStyle.ColorStyle.color)));
  put(b + 4, element("width", std::to_string(s.LineStyle.width)));
  put(b + 2, "</LineStyle>");
  put(b, "</Style>");
}

void putStyleMap(const TKML_Style& s) {
  const int b = StyleMapIndent;
  const std::string id = KMLText(s.id);
  put(b, "<StyleMap id=\"myStyleMap_" + id + "\">");
  put(b + 2, "<Pair>");
  put(b + 4, "<key>normal</key>");
  put(b + 4, "<styleUrl>#myStyle_normalState_" + id + "</styleUrl>");
  put(b + 2, "</Pair>");
  put(b + 2, "<Pair>");
  put(b + 4, "<key>highlight</key>");
  put(b + 4, "<styleUrl>#myStyle_highlightState_" + id + "</styleUrl>");
  put(b + 2, "</Pair>");
  put(b, "</StyleMap>");
}

// The style reference of a feature: the style map when the style has a highlight state.
void putStyleUrl(int blanks, const TKML_Style& s) {
  put(blanks, std::string(s.highlight ? "<styleUrl>#myStyleMap_" : "<styleUrl>#myStyle_normalState_") +
                  KMLText(s.id) + "</styleUrl>");
}

void putDescription(int b, const std::string& description) {
  put(b, "<description>");
  put(b + 2, "<![CDATA[");
  put(b + 4, KMLCData(description));
  put(b + 2, "]]>");
  put(b, "</description>");
}

void putTimeSpan(int b, const TKML_TimeSpan& t) {
  if (t.id.empty()) return;
  put(b, "<TimeSpan>");
  if (!t.begin.empty()) put(b + 2, element("begin", KMLText(t.begin)));
  if (!t.end.empty()) put(b + 2, element("end", KMLText(t.end)));
  put(b, "</TimeSpan>");
}

// Inline override of a placemark: only the parts of `used` that differ from `declared`.
void putPlacemarkOverride(int b, const TKML_Style& declared, const TKML_Style& used) {
  put(b, "<Style>");
  if (!SameIconStyle(declared.IconStyle, used.IconStyle)) {
    put(b + 2, "<IconStyle>");
    const TKML_ColorStyle& d = declared.IconStyle.ColorStyle;
    const TKML_ColorStyle& u = used.IconStyle.ColorStyle;
    if (!SameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(b + 4, used.IconStyle.opacity, u);
    if (declared.IconStyle.href != used.IconStyle.href) {
      put(b + 4, "<Icon>");
      put(b + 6, element("href", KMLText(used.IconStyle.href)));
      put(b + 4, "</Icon>");
    }
    put(b + 2, "</IconStyle>");
  }
  if (!SameLabelStyle(declared.LabelStyle, used.LabelStyle)) {
    put(b + 2, "<LabelStyle>");
    const TKML_ColorStyle& d = declared.LabelStyle.ColorStyle;
    const TKML_ColorStyle& u = used.LabelStyle.ColorStyle;
    if (!SameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(b + 4, used.LabelStyle.opacity, u);
    put(b + 4, element("scale", KMLFloat(used.LabelStyle.scale)));
    put(b + 2, "</LabelStyle>");
  }
  if (!SameBalloonStyle(declared.BalloonStyle, used.BalloonStyle)) {
    put(b + 2, "<BalloonStyle>");
    put(b + 4, element("text", KMLText(used.BalloonStyle.text)));
    put(b + 2, "</BalloonStyle>");
  }
  if (!SameListStyle(declared.ListStyle, used.ListStyle)) {
    put(b + 2, "<ListStyle>");
    put(b + 4, element("listItemType", KMLText(used.ListStyle.listItemType)));
    put(b + 2, "</ListStyle>");
  }
  if (!SameLineStyle(declared.LineStyle, used.LineStyle)) {
    put(b + 2, "<LineStyle>");
    put(b + 2, "</LineStyle>");
  }
  put(b, "</Style>");
}

// The maintainer's folders and the archives' servers of the map collections, from the
// library's settings key "MapCollections".
void LoadMapCollectionSettings(const zel::SettingsStore& settings) {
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
  SetMapCollectionSettings(st);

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

// Start-up and exit run at most once per load, in this order.
bool initialized = false;

}  // namespace

ZELVORA_EXPORT void Quenlo_Initialize() {
  if (initialized) return;
  initialized = true;
  LineBuffer.clear();
  zel::SettingsStore settings("Quenlo");
  std::string iconBase = settings.readText("", IconServiceBaseSetting).value_or("");
  SetDefaultIconServiceBase(iconBase);
  if (iconBase.empty()) iconBase = KML_DefaultIconServiceBase;
  while (!iconBase.empty() && iconBase.back() == '/') iconBase.pop_back();
  ToolSettings.MapServiceBase = iconBase;
  LoadMapCollectionSettings(settings);
}

ZELVORA_EXPORT void Quenlo_Finalize() {
  KMLFile.discard();
  std::vector<std::string>().swap(LineBuffer);
  UnloadQuenloTranslations();
  initialized = false;
}

ZELVORA_EXPORT void Datei_erstellen(const std::string& FileName) { KMLFile.open(FileName); }

ZELVORA_EXPORT void Datei_schliessen() { KMLFile.commit(); }

ZELVORA_EXPORT void kml_begin() {
  put(0, KMLDeclaration);
  put(0, KMLRootStart);
}

ZELVORA_EXPORT void kml_end() { put(0, "</kml>"); }

ZELVORA_EXPORT void Folder_begin(const TKML_Folder& Folder) {
  put(2, "<Folder>");
  if (!Folder.name.empty()) put(4, element("name", KMLText(Folder.name)));
  put(4, element("visibility", flagText(Folder.visibility)));
  put(4, element("open", flagText(Folder.open)));
}

ZELVORA_EXPORT void Folder_end(const TKML_Folder& Folder) {
  if (!Folder.name.empty()) put(4, element("name", KMLText(Folder.name)));
  put(2, "</Folder>");
}

ZELVORA_EXPORT void Document_begin(const TKML_Document& Document) {
  put(4, "<Document>");
  put(6, element("name", KMLText(Document.name)));
  putVisibilityOpen(6, Document.visibility, Document.open);
  for (const TKML_Style& s : Document.Styles) {
    if (s.id.empty()) continue;
    putStyleBlock(s, "myStyle_normalState_" + s.id, s.hideLabel ? 0.0 : s.LabelStyle.scale);
    if (s.highlight) {
      putStyleBlock(s, "myStyle_highlightState_" + s.id, s.LabelStyle.scale);
      putStyleMap(s);
    }
  }
}

ZELVORA_EXPORT void Document_end() { put(4, "</Document>"); }

ZELVORA_EXPORT void Placemark_erstellen(const TKML_Placemark& Placemark, const TKML_Style& Style) {
  const int b = PlacemarkIndent;
  if (Placemark.id.empty())
    put(b, "<Placemark>");
  else
    put(b, "<Placemark id=\"" + KMLText(Placemark.id) + "\">");
  put(b + 2, element("name", KMLText(Placemark.name)));
  putVisibilityOpen(b + 2, Placemark.visibility, Placemark.open);
  put(b + 2, "<Snippet />");
  if (!Placemark.description.empty()) putDescription(b + 2, Placemark.description);
  putStyleUrl(b + 2, Style);
  if (!SameStyle(Placemark.Style, Style)) putPlacemarkOverride(b + 2, Placemark.Style, Style);
  putTimeSpan(b + 2, Placemark.TimeSpan);
  put(b + 2, "<Point>");
  put(b + 4, element("coordinates", KMLCoordinates(Placemark.Point)));
  put(b + 2, "</Point>");
  put(b, "</Placemark>");
}

ZELVORA_EXPORT void Line_erstellen(const TKML_Line& Line, const TKML_Style& Style) {
  const int b = LineIndent;
  put(b, "<Placemark>");
  put(b + 2, element("name", KMLText(Line.name)));
  putVisibilityOpen(b + 2, Line.visibility, Line.open);
  put(b + 2, "<Snippet />");
  putDescription(b + 2, Line.description);
  putStyleUrl(b + 2, Line.Style);
  if (!SameStyle(Line.Style, Style)) {
    put(b + 2, "<Style>");
    if (!SameLineStyle(Line.Style.LineStyle, Style.LineStyle)) {
      put(b + 4, "<LineStyle>");
      put(b + 6, element("color", KMLColor(Style.LineStyle.opacity, Style.LineStyle.ColorStyle.color)));
      put(b + 6, element("width", std::to_string(Style.LineStyle.width)));
      put(b + 4, "</LineStyle>");
    }
    put(b + 2, "</Style>");
  }
  putTimeSpan(b + 2, Line.TimeSpan);
  put(b + 2, "<LineString>");
  put(b + 4, "<coordinates>");
  put(b + 6, KMLCoordinates(Line.StartPoint));
  put(b + 6, KMLCoordinates(Line.EndPoint));
  put(b + 4, "</coordinates>");
  put(b + 2, "</LineString>");
  put(b, "</Placemark>");
}

ZELVORA_EXPORT void GroundOverlay_erstellen(const TKML_GroundOverlay& Overlay) {
  const int b = GroundOverlayIndent;
  put(b, "<GroundOverlay>");
  put(b + 2, element("name", KMLText(Overlay.name)));
  putVisibilityOpen(b + 2, Overlay.visibility, Overlay.open);
  put(b + 2, element("color", KMLColor(Overlay.opacity, Overlay.color)));
  put(b + 2, "<Icon>");
  put(b + 4, element("href", KMLText(Overlay.href)));
  put(b + 2, "</Icon>");
  put(b + 2, "<LatLonBox>");
  put(b + 4, element("north", KMLFloat(Overlay.north)));
  put(b + 4, element("south", KMLFloat(Overlay.south)));
  put(b + 4, element("east", KMLFloat(Overlay.east)));
  put(b + 4, element("west", KMLFloat(Overlay.west)));
  put(b + 4, element("rotation", KMLFloat(Overlay.rotation)));
  put(b + 2, "</LatLonBox>");
  put(b, "</GroundOverlay>");
}

ZELVORA_EXPORT void ScreenOverlay_erstellen(const TKML_ScreenOverlay& Overlay) {
  const int b = ScreenOverlayIndent;
  auto vec2 = [](const char* tag, const TKML_vec2Type& v) {
    return std::string("<") + tag + " x=\"" + KMLFloat(v.x) + "\" y=\"" + KMLFloat(v.y) + "\" xunits=\"" +
           KMLText(v.xunits) + "\" yunits=\"" + KMLText(v.yunits) + "\"/>";
  };
  put(b, "<ScreenOverlay>");
  put(b + 2, element("name", KMLText(Overlay.name)));
  putVisibilityOpen(b + 2, Overlay.visibility, Overlay.open);
  put(b + 2, "<Icon>");
  put(b + 4, element("href", KMLText(Overlay.href)));
  put(b + 2, "</Icon>");
  put(b + 2, vec2("overlayXY", Overlay.overlayXY));
  put(b + 2, vec2("screenXY", Overlay.screenXY));
  put(b, "</ScreenOverlay>");
}
