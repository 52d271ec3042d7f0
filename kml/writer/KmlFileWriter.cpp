// The record writer of the KML library: the KML writer's operations that turn one record
// at a time into lines of its file.
#include "kml/writer/KmlFileWriter.h"

#include <string_view>

#include "shared/KmlTypes.h"

namespace {

// One line: `blanks` blanks, then the text.
void put(TKMLOutputFile& f, int blanks, std::string_view text) {
  std::string line(static_cast<std::size_t>(blanks), ' ');
  line += text;
  f.writeLine(line);
}

std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

std::string flagText(bool b) { return b ? "1" : "0"; }

// The visibility and open lines that are written only when they differ from the default.
void putVisibilityOpen(TKMLOutputFile& f, int blanks, bool visibility, bool open) {
  if (!visibility) put(f, blanks, "<visibility>0</visibility>");
  if (open) put(f, blanks, "<open>1</open>");
}

// Colour line of an icon or label override, chosen by the colour kind.
void putColorByKind(TKMLOutputFile& f, int blanks, TKML_Percent opacity, const TKML_ColorStyle& c) {
  switch (c.colorKind) {
    case 1: put(f, blanks, "<color />"); break;
    case 2: put(f, blanks, element("color", KMLColor(opacity, c.color))); break;
    case 3: put(f, blanks, element("color", KMLColor(opacity, c.colorKind_Color))); break;
    default: break;
  }
}

void putStyleBlock(TKMLOutputFile& f, const TKML_Style& s, const std::string& styleId, double labelScale) {
  const int b = StyleBlockIndent;
  put(f, b, "<Style id=\"" + KMLText(styleId) + "\">");
  put(f, b + 2, "<IconStyle id=\"myIconStyle_" + KMLText(s.IconStyle.id) + "\">");
  const TKML_ColorStyle& ic = s.IconStyle.ColorStyle;
  if (ic.colorKind == 2) put(f, b + 4, element("color", KMLColor(s.IconStyle.opacity, ic.color)));
  if (ic.colorKind == 3) put(f, b + 4, element("color", KMLColor(s.IconStyle.opacity, ic.colorKind_Color)));
  put(f, b + 4, element("scale", KMLFloat(s.IconStyle.scale)));
  put(f, b + 4, "<Icon>");
  put(f, b + 6, element("href", KMLText(s.IconStyle.href)));
  put(f, b + 4, "</Icon>");
  put(f, b + 4, "<hotSpot x=\"" + KMLFloat(s.IconStyle.hotSpot.x) + "\" y=\"" + KMLFloat(s.IconStyle.hotSpot.y) +
                 "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  put(f, b + 2, "</IconStyle>");
  put(f, b + 2, "<LabelStyle id=\"myLabelStyle_" + KMLText(s.LabelStyle.id) + "\">");
  put(f, b + 4, element("color", KMLColor(s.LabelStyle.opacity, s.LabelStyle.ColorStyle.color)));
  put(f, b + 4, element("scale", KMLFloat(labelScale)));
  put(f, b + 2, "</LabelStyle>");
  put(f, b + 2, "<BalloonStyle id=\"myBalloonStyle_" + KMLText(s.BalloonStyle.id) + "\">");
  put(f, b + 4, element("bgColor", KMLColor(s.BalloonStyle.opacity, s.BalloonStyle.bgColor)));
  put(f, b + 4, element("textColor", KMLHex6(s.BalloonStyle.textColor)));
  put(f, b + 4, element("text", KMLText(s.BalloonStyle.text)));
  put(f, b + 2, "</BalloonStyle>");
  put(f, b + 2, "<ListStyle id=\"myListStyle_" + KMLText(s.ListStyle.id) + "\">");
  put(f, b + 4, element("bgColor", KMLHex6(s.ListStyle.bgColor)));
  put(f, b + 4, element("listItemType", KMLText(s.ListStyle.listItemType)));
  put(f, b + 2, "</ListStyle>");
  put(f, b + 2, "<LineStyle id=\"myLineStyle_" + KMLText(s.LineStyle.id) + "\">");
  put(f, b + 4, element("color", KMLColor(s.LineStyle.opacity, s.LineStyle.ColorStyle.color)));
  put(f, b + 4, element("width", std::to_string(s.LineStyle.width)));
  put(f, b + 2, "</LineStyle>");
  put(f, b, "</Style>");
}

void putStyleMap(TKMLOutputFile& f, const TKML_Style& s) {
  const int b = StyleMapIndent;
  const std::string id = KMLText(s.id);
  put(f, b, "<StyleMap id=\"myStyleMap_" + id + "\">");
  put(f, b + 2, "<Pair>");
  put(f, b + 4, "<key>normal</key>");
  put(f, b + 4, "<styleUrl>#myStyle_normalState_" + id + "</styleUrl>");
  put(f, b + 2, "</Pair>");
  put(f, b + 2, "<Pair>");
  put(f, b + 4, "<key>highlight</key>");
  put(f, b + 4, "<styleUrl>#myStyle_highlightState_" + id + "</styleUrl>");
  put(f, b + 2, "</Pair>");
  put(f, b, "</StyleMap>");
}

// The style reference of a feature: the style map when the style has a highlight state.
void putStyleUrl(TKMLOutputFile& f, int blanks, const TKML_Style& s) {
  put(f, blanks, std::string(s.highlight ? "<styleUrl>#myStyleMap_" : "<styleUrl>#myStyle_normalState_") +
                  KMLText(s.id) + "</styleUrl>");
}

void putDescription(TKMLOutputFile& f, int b, const std::string& description) {
  put(f, b, "<description>");
  put(f, b + 2, "<![CDATA[");
  put(f, b + 4, KMLCData(description));
  put(f, b + 2, "]]>");
  put(f, b, "</description>");
}

void putTimeSpan(TKMLOutputFile& f, int b, const TKML_TimeSpan& t) {
  if (t.id.empty()) return;
  put(f, b, "<TimeSpan>");
  if (!t.begin.empty()) put(f, b + 2, element("begin", KMLText(t.begin)));
  if (!t.end.empty()) put(f, b + 2, element("end", KMLText(t.end)));
  put(f, b, "</TimeSpan>");
}

// Inline override of a placemark: only the parts of `used` that differ from `declared`.
void putPlacemarkOverride(TKMLOutputFile& f, int b, const TKML_Style& declared, const TKML_Style& used) {
  put(f, b, "<Style>");
  if (!SameIconStyle(declared.IconStyle, used.IconStyle)) {
    put(f, b + 2, "<IconStyle>");
    const TKML_ColorStyle& d = declared.IconStyle.ColorStyle;
    const TKML_ColorStyle& u = used.IconStyle.ColorStyle;
    if (!SameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(f, b + 4, used.IconStyle.opacity, u);
    if (declared.IconStyle.href != used.IconStyle.href) {
      put(f, b + 4, "<Icon>");
      put(f, b + 6, element("href", KMLText(used.IconStyle.href)));
      put(f, b + 4, "</Icon>");
    }
    put(f, b + 2, "</IconStyle>");
  }
  if (!SameLabelStyle(declared.LabelStyle, used.LabelStyle)) {
    put(f, b + 2, "<LabelStyle>");
    const TKML_ColorStyle& d = declared.LabelStyle.ColorStyle;
    const TKML_ColorStyle& u = used.LabelStyle.ColorStyle;
    if (!SameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(f, b + 4, used.LabelStyle.opacity, u);
    put(f, b + 4, element("scale", KMLFloat(used.LabelStyle.scale)));
    put(f, b + 2, "</LabelStyle>");
  }
  if (!SameBalloonStyle(declared.BalloonStyle, used.BalloonStyle)) {
    put(f, b + 2, "<BalloonStyle>");
    put(f, b + 4, element("text", KMLText(used.BalloonStyle.text)));
    put(f, b + 2, "</BalloonStyle>");
  }
  if (!SameListStyle(declared.ListStyle, used.ListStyle)) {
    put(f, b + 2, "<ListStyle>");
    put(f, b + 4, element("listItemType", KMLText(used.ListStyle.listItemType)));
    put(f, b + 2, "</ListStyle>");
  }
  if (!SameLineStyle(declared.LineStyle, used.LineStyle)) {
    put(f, b + 2, "<LineStyle>");
    put(f, b + 2, "</LineStyle>");
  }
  put(f, b, "</Style>");
}

}  // namespace

KmlWriter::~KmlWriter() { Discard(); }

void KmlWriter::Discard() noexcept {
  File.discard();
  std::vector<std::string>().swap(LineBuffer);
}

void KmlWriter::Open(const std::string& FileName) { File.open(FileName); }

void KmlWriter::Commit() { File.commit(); }

void KmlWriter::KmlBegin() {
  TKMLOutputFile& f = File;
  put(f, 0, KMLDeclaration);
  put(f, 0, KMLRootStart);
}

void KmlWriter::KmlEnd() { put(File, 0, "</kml>"); }

void KmlWriter::FolderBegin(const TKML_Folder& Folder) {
  TKMLOutputFile& f = File;
  put(f, 2, "<Folder>");
  if (!Folder.name.empty()) put(f, 4, element("name", KMLText(Folder.name)));
  put(f, 4, element("visibility", flagText(Folder.visibility)));
  put(f, 4, element("open", flagText(Folder.open)));
}

void KmlWriter::FolderEnd(const TKML_Folder& Folder) {
  TKMLOutputFile& f = File;
  if (!Folder.name.empty()) put(f, 4, element("name", KMLText(Folder.name)));
  put(f, 2, "</Folder>");
}

void KmlWriter::DocumentBegin(const TKML_Document& Document) {
  TKMLOutputFile& f = File;
  put(f, 4, "<Document>");
  put(f, 6, element("name", KMLText(Document.name)));
  putVisibilityOpen(f, 6, Document.visibility, Document.open);
  for (const TKML_Style& s : Document.Styles) {
    if (s.id.empty()) continue;
    putStyleBlock(f, s, "myStyle_normalState_" + s.id, s.hideLabel ? 0.0 : s.LabelStyle.scale);
    if (s.highlight) {
      putStyleBlock(f, s, "myStyle_highlightState_" + s.id, s.LabelStyle.scale);
      putStyleMap(f, s);
    }
  }
}

void KmlWriter::DocumentEnd() { put(File, 4, "</Document>"); }

void KmlWriter::Placemark(const TKML_Placemark& Placemark, const TKML_Style& Style) {
  TKMLOutputFile& f = File;
  const int b = PlacemarkIndent;
  if (Placemark.id.empty())
    put(f, b, "<Placemark>");
  else
    put(f, b, "<Placemark id=\"" + KMLText(Placemark.id) + "\">");
  put(f, b + 2, element("name", KMLText(Placemark.name)));
  putVisibilityOpen(f, b + 2, Placemark.visibility, Placemark.open);
  put(f, b + 2, "<Snippet />");
  if (!Placemark.description.empty()) putDescription(f, b + 2, Placemark.description);
  putStyleUrl(f, b + 2, Style);
  if (!SameStyle(Placemark.Style, Style)) putPlacemarkOverride(f, b + 2, Placemark.Style, Style);
  putTimeSpan(f, b + 2, Placemark.TimeSpan);
  put(f, b + 2, "<Point>");
  put(f, b + 4, element("coordinates", KMLCoordinates(Placemark.Point)));
  put(f, b + 2, "</Point>");
  put(f, b, "</Placemark>");
}

void KmlWriter::Line(const TKML_Line& Line, const TKML_Style& Style) {
  TKMLOutputFile& f = File;
  const int b = LineIndent;
  put(f, b, "<Placemark>");
  put(f, b + 2, element("name", KMLText(Line.name)));
  putVisibilityOpen(f, b + 2, Line.visibility, Line.open);
  put(f, b + 2, "<Snippet />");
  putDescription(f, b + 2, Line.description);
  putStyleUrl(f, b + 2, Line.Style);
  if (!SameStyle(Line.Style, Style)) {
    put(f, b + 2, "<Style>");
    if (!SameLineStyle(Line.Style.LineStyle, Style.LineStyle)) {
      put(f, b + 4, "<LineStyle>");
      put(f, b + 6, element("color", KMLColor(Style.LineStyle.opacity, Style.LineStyle.ColorStyle.color)));
      put(f, b + 6, element("width", std::to_string(Style.LineStyle.width)));
      put(f, b + 4, "</LineStyle>");
    }
    put(f, b + 2, "</Style>");
  }
  putTimeSpan(f, b + 2, Line.TimeSpan);
  put(f, b + 2, "<LineString>");
  put(f, b + 4, "<coordinates>");
  put(f, b + 6, KMLCoordinates(Line.StartPoint));
  put(f, b + 6, KMLCoordinates(Line.EndPoint));
  put(f, b + 4, "</coordinates>");
  put(f, b + 2, "</LineString>");
  put(f, b, "</Placemark>");
}

void KmlWriter::GroundOverlay(const TKML_GroundOverlay& Overlay) {
  TKMLOutputFile& f = File;
  const int b = GroundOverlayIndent;
  put(f, b, "<GroundOverlay>");
  put(f, b + 2, element("name", KMLText(Overlay.name)));
  putVisibilityOpen(f, b + 2, Overlay.visibility, Overlay.open);
  put(f, b + 2, element("color", KMLColor(Overlay.opacity, Overlay.color)));
  put(f, b + 2, "<Icon>");
  put(f, b + 4, element("href", KMLText(Overlay.href)));
  put(f, b + 2, "</Icon>");
  put(f, b + 2, "<LatLonBox>");
  put(f, b + 4, element("north", KMLFloat(Overlay.north)));
  put(f, b + 4, element("south", KMLFloat(Overlay.south)));
  put(f, b + 4, element("east", KMLFloat(Overlay.east)));
  put(f, b + 4, element("west", KMLFloat(Overlay.west)));
  put(f, b + 4, element("rotation", KMLFloat(Overlay.rotation)));
  put(f, b + 2, "</LatLonBox>");
  put(f, b, "</GroundOverlay>");
}

void KmlWriter::ScreenOverlay(const TKML_ScreenOverlay& Overlay) {
  TKMLOutputFile& f = File;
  const int b = ScreenOverlayIndent;
  auto vec2 = [](const char* tag, const TKML_vec2Type& v) {
    return std::string("<") + tag + " x=\"" + KMLFloat(v.x) + "\" y=\"" + KMLFloat(v.y) + "\" xunits=\"" +
           KMLText(v.xunits) + "\" yunits=\"" + KMLText(v.yunits) + "\"/>";
  };
  put(f, b, "<ScreenOverlay>");
  put(f, b + 2, element("name", KMLText(Overlay.name)));
  putVisibilityOpen(f, b + 2, Overlay.visibility, Overlay.open);
  put(f, b + 2, "<Icon>");
  put(f, b + 4, element("href", KMLText(Overlay.href)));
  put(f, b + 2, "</Icon>");
  put(f, b + 2, vec2("overlayXY", Overlay.overlayXY));
  put(f, b + 2, vec2("screenXY", Overlay.screenXY));
  put(f, b, "</ScreenOverlay>");
}
