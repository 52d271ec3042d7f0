// The record writer of the KML library: the KML writer's operations that turn one record
// at a time into lines of its file.
#include "kml/writer/KmlFileWriter.h"

#include <string_view>

#include "shared/KmlTypes.h"

namespace {

// One line: `blanks` blanks, then the text.
void put(KMLOutputFile& f, int blanks, std::string_view text) {
  // Indentation is built into the line before writing, so each writeLine call gets one whole line.
  // With blanks 4 and text "<Icon>" the file gets four blanks, then <Icon>, then the CR LF that
  // writeLine appends.
  std::string line(static_cast<std::size_t>(blanks), ' ');
  line += text;
  f.writeLine(line);
}

std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  // Reserves exactly the result's length: the five markup characters "<", ">", "</" and ">", the
  // tag twice, and the content. For tag "name" and content "A" that is 1 + 8 + 5 = 14, the length
  // of "<name>A</name>". Content is inserted as given, so callers escape it first.
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

// The 1 and 0 forms that folderBegin writes for visibility and open.
std::string flagText(bool b) { return b ? "1" : "0"; }

// The visibility and open lines that are written only when they differ from the default.
void putVisibilityOpen(KMLOutputFile& f, int blanks, bool visibility, bool open) {
  // Visibility defaults to shown and open to closed in KML, so a visible, closed feature gets
  // neither line.
  if (!visibility) put(f, blanks, "<visibility>0</visibility>");
  if (open) put(f, blanks, "<open>1</open>");
}

// Colour line of an icon or label override, chosen by the colour kind.
void putColorByKind(KMLOutputFile& f, int blanks, KmlPercent opacity, const KmlColorStyle& c) {
  // Kinds 1, 2 and 3 each write one colour line. Kind 1 writes an empty element; kinds 2 and 3
  // write color or colorKindColor, with the given opacity as alpha. Any other kind writes nothing.
  switch (c.colorKind) {
    case 1:
      put(f, blanks, "<color />");
      break;
    case 2:
      put(f, blanks, element("color", kmlColor(opacity, c.color)));
      break;
    case 3:
      put(f, blanks, element("color", kmlColor(opacity, c.colorKindColor)));
      break;
    default:
      break;
  }
}

// Writes one complete shared style under styleId, and each sub-style carries its own id behind a
// fixed prefix. The icon colour appears only for kinds 2 and 3, while the label and line colours
// use colorStyle.color whatever the kind. The label scale comes from the caller rather than the
// style, so documentBegin can give the normal state a scale of 0.
void putStyleBlock(KMLOutputFile& f, const KmlStyle& s, const std::string& styleId, double labelScale) {
  const int b = StyleBlockIndent;
  put(f, b, "<Style id=\"" + kmlAttribute(styleId) + "\">");
  put(f, b + 2, "<IconStyle id=\"myIconStyle_" + kmlAttribute(s.iconStyle.id) + "\">");
  const KmlColorStyle& ic = s.iconStyle.colorStyle;
  if (ic.colorKind == 2) put(f, b + 4, element("color", kmlColor(s.iconStyle.opacity, ic.color)));
  if (ic.colorKind == 3) put(f, b + 4, element("color", kmlColor(s.iconStyle.opacity, ic.colorKindColor)));
  put(f, b + 4, element("scale", kmlFloat(s.iconStyle.scale)));
  put(f, b + 4, "<Icon>");
  put(f, b + 6, element("href", kmlText(s.iconStyle.href)));
  put(f, b + 4, "</Icon>");
  // The hot spot's units are fixed to insetPixels; only its x and y come from the style.
  put(f, b + 4,
      "<hotSpot x=\"" + kmlFloat(s.iconStyle.hotSpot.x) + "\" y=\"" + kmlFloat(s.iconStyle.hotSpot.y) +
          "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  put(f, b + 2, "</IconStyle>");
  put(f, b + 2, "<LabelStyle id=\"myLabelStyle_" + kmlAttribute(s.labelStyle.id) + "\">");
  put(f, b + 4, element("color", kmlColor(s.labelStyle.opacity, s.labelStyle.colorStyle.color)));
  put(f, b + 4, element("scale", kmlFloat(labelScale)));
  put(f, b + 2, "</LabelStyle>");
  put(f, b + 2, "<BalloonStyle id=\"myBalloonStyle_" + kmlAttribute(s.balloonStyle.id) + "\">");
  put(f, b + 4, element("bgColor", kmlColor(s.balloonStyle.opacity, s.balloonStyle.bgColor)));
  // The balloon text colour and the list background are written as six hex digits with no alpha
  // byte, unlike the other colours here.
  put(f, b + 4, element("textColor", kmlHex6(s.balloonStyle.textColor)));
  put(f, b + 4, element("text", kmlText(s.balloonStyle.text)));
  put(f, b + 2, "</BalloonStyle>");
  put(f, b + 2, "<ListStyle id=\"myListStyle_" + kmlAttribute(s.listStyle.id) + "\">");
  put(f, b + 4, element("bgColor", kmlHex6(s.listStyle.bgColor)));
  put(f, b + 4, element("listItemType", kmlText(s.listStyle.listItemType)));
  put(f, b + 2, "</ListStyle>");
  put(f, b + 2, "<LineStyle id=\"myLineStyle_" + kmlAttribute(s.lineStyle.id) + "\">");
  put(f, b + 4, element("color", kmlColor(s.lineStyle.opacity, s.lineStyle.colorStyle.color)));
  put(f, b + 4, element("width", std::to_string(s.lineStyle.width)));
  put(f, b + 2, "</LineStyle>");
  put(f, b, "</Style>");
}

// These ids must match the blocks putStyleBlock writes. The style id is escaped once and joined to
// the same prefixes documentBegin uses, so the normal pair points at myStyle_normalState_<id> and
// the highlight pair at myStyle_highlightState_<id>.
void putStyleMap(KMLOutputFile& f, const KmlStyle& s) {
  const int b = StyleMapIndent;
  const std::string id = kmlAttribute(s.id);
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
void putStyleUrl(KMLOutputFile& f, int blanks, const KmlStyle& s) {
  // Picks the map for a style with highlight set and the normal-state block otherwise. This
  // matches what documentBegin writes for that style, with the id escaped the same way as in those
  // blocks.
  put(f, blanks,
      std::string(s.highlight ? "<styleUrl>#myStyleMap_" : "<styleUrl>#myStyle_normalState_") + kmlAttribute(s.id) +
          "</styleUrl>");
}

// The description goes into a CDATA section, so kmlcData only has to split section ends and
// carriage returns rather than escape markup.
void putDescription(KMLOutputFile& f, int b, const std::string& description) {
  put(f, b, "<description>");
  put(f, b + 2, "<![CDATA[");
  put(f, b + 4, kmlcData(description));
  put(f, b + 2, "]]>");
  put(f, b, "</description>");
}

void putTimeSpan(KMLOutputFile& f, int b, const KmlTimeSpan& t) {
  // A time span with an empty id writes nothing, even when begin or end is set. Otherwise each
  // bound appears only when it is not empty, so a span may carry just one.
  if (t.id.empty()) return;
  put(f, b, "<TimeSpan>");
  if (!t.begin.empty()) put(f, b + 2, element("begin", kmlText(t.begin)));
  if (!t.end.empty()) put(f, b + 2, element("end", kmlText(t.end)));
  put(f, b, "</TimeSpan>");
}

// Inline override of a placemark: only the parts of `used` that differ from `declared`.
void putPlacemarkOverride(KMLOutputFile& f, int b, const KmlStyle& declared, const KmlStyle& used) {
  // Each sub-style that compares equal is skipped, but the Style element itself is always written,
  // so placemark calls this only when the whole styles differ.
  put(f, b, "<Style>");
  if (!sameIconStyle(declared.iconStyle, used.iconStyle)) {
    put(f, b + 2, "<IconStyle>");
    const KmlColorStyle& d = declared.iconStyle.colorStyle;
    const KmlColorStyle& u = used.iconStyle.colorStyle;
    // The colour line is written only when the colour kinds differ, not merely the colours.
    if (!sameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(f, b + 4, used.iconStyle.opacity, u);
    if (declared.iconStyle.href != used.iconStyle.href) {
      put(f, b + 4, "<Icon>");
      put(f, b + 6, element("href", kmlText(used.iconStyle.href)));
      put(f, b + 4, "</Icon>");
    }
    put(f, b + 2, "</IconStyle>");
  }
  if (!sameLabelStyle(declared.labelStyle, used.labelStyle)) {
    put(f, b + 2, "<LabelStyle>");
    const KmlColorStyle& d = declared.labelStyle.colorStyle;
    const KmlColorStyle& u = used.labelStyle.colorStyle;
    if (!sameColorStyle(d, u) && d.colorKind != u.colorKind) putColorByKind(f, b + 4, used.labelStyle.opacity, u);
    // Inside a changed label style the scale is always written, whatever else changed.
    put(f, b + 4, element("scale", kmlFloat(used.labelStyle.scale)));
    put(f, b + 2, "</LabelStyle>");
  }
  // Of the balloon and list styles, only the text and the list item type are written when those
  // sub-styles differ.
  if (!sameBalloonStyle(declared.balloonStyle, used.balloonStyle)) {
    put(f, b + 2, "<BalloonStyle>");
    put(f, b + 4, element("text", kmlText(used.balloonStyle.text)));
    put(f, b + 2, "</BalloonStyle>");
  }
  if (!sameListStyle(declared.listStyle, used.listStyle)) {
    put(f, b + 2, "<ListStyle>");
    put(f, b + 4, element("listItemType", kmlText(used.listStyle.listItemType)));
    put(f, b + 2, "</ListStyle>");
  }
  if (!sameLineStyle(declared.lineStyle, used.lineStyle)) {
    put(f, b + 2, "<LineStyle>");
    put(f, b + 2, "</LineStyle>");
  }
  put(f, b, "</Style>");
}

}  // namespace

// Releases the buffered lines and drops a file that was opened but never committed.
KmlWriter::~KmlWriter() { discard(); }

void KmlWriter::discard() noexcept {
  file.discard();
  // Swapping with an empty vector frees the buffer's storage as well as its lines, which clear()
  // would keep.
  std::vector<std::string>().swap(lineBuffer);
}

void KmlWriter::open(const std::string& fileName) { file.open(fileName); }

void KmlWriter::commit() { file.commit(); }

// The declaration and the kml start tag go at column 0; kmlEnd closes the root, and everything
// written between nests inside it.
void KmlWriter::kmlBegin() {
  KMLOutputFile& f = file;
  put(f, 0, KMLDeclaration);
  put(f, 0, KMLRootStart);
}

void KmlWriter::kmlEnd() { put(file, 0, "</kml>"); }

// Unlike documents and features, a folder always writes visibility and open as 1 or 0, and writes
// its name only when it is not empty.
void KmlWriter::folderBegin(const KmlFolder& folder) {
  KMLOutputFile& f = file;
  put(f, 2, "<Folder>");
  if (!folder.name.empty()) put(f, 4, element("name", kmlText(folder.name)));
  put(f, 4, element("visibility", flagText(folder.visibility)));
  put(f, 4, element("open", flagText(folder.open)));
}

void KmlWriter::folderEnd(const KmlFolder& folder) {
  KMLOutputFile& f = file;
  if (!folder.name.empty()) put(f, 4, element("name", kmlText(folder.name)));
  put(f, 2, "</Folder>");
}

void KmlWriter::documentBegin(const KmlDocument& document) {
  KMLOutputFile& f = file;
  put(f, 4, "<Document>");
  put(f, 6, element("name", kmlText(document.name)));
  putVisibilityOpen(f, 6, document.visibility, document.open);
  // All of the document's styles are written before any feature, so every styleUrl that a
  // placemark or line writes later points back to a block already in the file. Styles with an
  // empty id are skipped.
  for (const KmlStyle& s : document.styles) {
    if (s.id.empty()) continue;
    // A style with highlight gets three entries: normal block, highlight block and map. The normal
    // block's label scale is 0 when hideLabel is set, while the highlight block always keeps the
    // style's own scale.
    putStyleBlock(f, s, "myStyle_normalState_" + s.id, s.hideLabel ? 0.0 : s.labelStyle.scale);
    if (s.highlight) {
      putStyleBlock(f, s, "myStyle_highlightState_" + s.id, s.labelStyle.scale);
      putStyleMap(f, s);
    }
  }
}

void KmlWriter::documentEnd() { put(file, 4, "</Document>"); }

// The styleUrl comes from style, the style in use. placemark.style is compared with it, and only
// the differences are written inline after the reference. The id attribute is left out when empty,
// the description is left out when empty, and Snippet is always written empty.
void KmlWriter::placemark(const KmlPlacemark& placemark, const KmlStyle& style) {
  KMLOutputFile& f = file;
  const int b = PlacemarkIndent;
  if (placemark.id.empty())
    put(f, b, "<Placemark>");
  else
    put(f, b, "<Placemark id=\"" + kmlAttribute(placemark.id) + "\">");
  put(f, b + 2, element("name", kmlText(placemark.name)));
  putVisibilityOpen(f, b + 2, placemark.visibility, placemark.open);
  put(f, b + 2, "<Snippet />");
  if (!placemark.description.empty()) putDescription(f, b + 2, placemark.description);
  putStyleUrl(f, b + 2, style);
  if (!sameStyle(placemark.style, style)) putPlacemarkOverride(f, b + 2, placemark.style, style);
  putTimeSpan(f, b + 2, placemark.timeSpan);
  put(f, b + 2, "<Point>");
  // kmlCoordinates always writes the height as 0.
  put(f, b + 4, element("coordinates", kmlCoordinates(placemark.point)));
  put(f, b + 2, "</Point>");
  put(f, b, "</Placemark>");
}

// Unlike placemark, the description is always written and the styleUrl comes from line.style. The
// inline Style element appears when the whole styles differ, but it holds a LineStyle only when
// the line styles differ, so other differences give an empty Style element.
void KmlWriter::line(const KmlLine& line, const KmlStyle& style) {
  KMLOutputFile& f = file;
  const int b = LineIndent;
  put(f, b, "<Placemark>");
  put(f, b + 2, element("name", kmlText(line.name)));
  putVisibilityOpen(f, b + 2, line.visibility, line.open);
  put(f, b + 2, "<Snippet />");
  putDescription(f, b + 2, line.description);
  putStyleUrl(f, b + 2, line.style);
  if (!sameStyle(line.style, style)) {
    put(f, b + 2, "<Style>");
    if (!sameLineStyle(line.style.lineStyle, style.lineStyle)) {
      put(f, b + 4, "<LineStyle>");
      put(f, b + 6, element("color", kmlColor(style.lineStyle.opacity, style.lineStyle.colorStyle.color)));
      put(f, b + 6, element("width", std::to_string(style.lineStyle.width)));
      put(f, b + 4, "</LineStyle>");
    }
    put(f, b + 2, "</Style>");
  }
  putTimeSpan(f, b + 2, line.timeSpan);
  put(f, b + 2, "<LineString>");
  put(f, b + 4, "<coordinates>");
  // A LineString of exactly two points, start then end, each on its own line inside coordinates.
  put(f, b + 6, kmlCoordinates(line.startPoint));
  put(f, b + 6, kmlCoordinates(line.endPoint));
  put(f, b + 4, "</coordinates>");
  put(f, b + 2, "</LineString>");
  put(f, b, "</Placemark>");
}

// A ground overlay takes its colour from its own opacity and color and has no style reference. The
// box edges and rotation go through kmlFloat, so they use a dot and at most 15 significant digits.
void KmlWriter::groundOverlay(const KmlGroundOverlay& overlay) {
  KMLOutputFile& f = file;
  const int b = GroundOverlayIndent;
  put(f, b, "<GroundOverlay>");
  put(f, b + 2, element("name", kmlText(overlay.name)));
  putVisibilityOpen(f, b + 2, overlay.visibility, overlay.open);
  put(f, b + 2, element("color", kmlColor(overlay.opacity, overlay.color)));
  put(f, b + 2, "<Icon>");
  put(f, b + 4, element("href", kmlText(overlay.href)));
  put(f, b + 2, "</Icon>");
  put(f, b + 2, "<LatLonBox>");
  put(f, b + 4, element("north", kmlFloat(overlay.north)));
  put(f, b + 4, element("south", kmlFloat(overlay.south)));
  put(f, b + 4, element("east", kmlFloat(overlay.east)));
  put(f, b + 4, element("west", kmlFloat(overlay.west)));
  put(f, b + 4, element("rotation", kmlFloat(overlay.rotation)));
  put(f, b + 2, "</LatLonBox>");
  put(f, b, "</GroundOverlay>");
}

void KmlWriter::screenOverlay(const KmlScreenOverlay& overlay) {
  KMLOutputFile& f = file;
  const int b = ScreenOverlayIndent;
  // Builds a self-closing element with x and y as numbers and both units escaped as attribute
  // values; it serves both anchor points.
  auto vec2 = [](const char* tag, const KmlVec2Type& v) {
    return std::string("<") + tag + " x=\"" + kmlFloat(v.x) + "\" y=\"" + kmlFloat(v.y) + "\" xunits=\"" +
           kmlAttribute(v.xunits) + "\" yunits=\"" + kmlAttribute(v.yunits) + "\"/>";
  };
  put(f, b, "<ScreenOverlay>");
  put(f, b + 2, element("name", kmlText(overlay.name)));
  putVisibilityOpen(f, b + 2, overlay.visibility, overlay.open);
  put(f, b + 2, "<Icon>");
  put(f, b + 4, element("href", kmlText(overlay.href)));
  put(f, b + 2, "</Icon>");
  put(f, b + 2, vec2("overlayXY", overlay.overlayXY));
  put(f, b + 2, vec2("screenXY", overlay.screenXY));
  put(f, b, "</ScreenOverlay>");
}
