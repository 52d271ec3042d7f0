#include "kml/writer/KmlClasses.h"

#include <iterator>
#include <string_view>

#include "kml/writer/KmlFileWriter.h"
#include "platform/TextCodec.h"

namespace {

void buffer(KmlWriter& w, std::string line) { w.LineBuffer.push_back(std::move(line)); }

std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

using zel::trimmed;

// A feature's reference to a style, in front of it the styles file's name.
std::string styleReference(const KmlWriter& w, std::string_view kind, const std::string& styleUrl) {
  return element("styleUrl", KMLText(w.StyleFilePrefix) + "#" + std::string(kind) + KMLText(styleUrl));
}

// Colour line of an override, chosen by the colour kind of `own`; only when the kinds differ.
void bufferOverrideColor(KmlWriter& w, const TClass_KML_ColorStyle& own, const TClass_KML_ColorStyle& compare) {
  if (own.colorKind == compare.colorKind) return;
  switch (own.colorKind) {
    case 1: buffer(w, "      <color />"); break;
    case 2: buffer(w, "      " + element("color", KMLColor(own.opacity, own.color))); break;
    case 3: buffer(w, "      " + element("color", KMLColor(own.opacity, own.colorKind_Color))); break;
    default: break;
  }
}

void bufferVisibilityOpen(KmlWriter& w, bool visibility, bool open) {
  if (!visibility) buffer(w, "  <visibility>0</visibility>");
  if (open) buffer(w, "  <open>1</open>");
}

// The lines of a styles file or of the writer's File: trimmed, or behind `indent` blanks.
std::string indented(const KmlWriter& w, std::string_view line, int indent) {
  if (w.RemoveBlanks) return std::string(trimmed(line));
  std::string out(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
  out += line;
  return out;
}

}  // namespace

// ----- TClass_KML_Object

void TClass_KML_Object::Flush(KmlWriter& w) const {
  std::size_t written = 0;
  try {
    for (; written < w.LineBuffer.size(); ++written) w.File.writeLine(indented(w, w.LineBuffer[written], Indent));
  } catch (...) {
    w.LineBuffer.erase(w.LineBuffer.begin(), w.LineBuffer.begin() + static_cast<std::ptrdiff_t>(written));
    throw;
  }
  w.LineBuffer.clear();
}

// ----- TClass_KML_KML

void TClass_KML_KML::WriteBegin(KmlWriter& w) {
  w.LineBuffer.clear();
  buffer(w, std::string(KMLDeclaration));
  buffer(w, std::string(KMLRootStart));
  Flush(w);
}

void TClass_KML_KML::WriteEnd(KmlWriter& w) {
  buffer(w, "</kml>");
  Flush(w);
}

// ----- sub-styles

TClass_KML_IconStyle::TClass_KML_IconStyle() {
  static const std::string builtInHref = makeDefaultStyle().IconStyle.href;
  Icon.href = builtInHref;
}

bool TClass_KML_IconStyle::Equals(const TClass_KML_IconStyle& A, const TClass_KML_IconStyle& B) {
  return A.scale == B.scale && A.Icon.href == B.Icon.href && A.hotSpotX == B.hotSpotX && A.hotSpotY == B.hotSpotY;
}

TClass_KML_LabelStyle::TClass_KML_LabelStyle() { opacity = 100; }

bool TClass_KML_LabelStyle::Equals(const TClass_KML_LabelStyle& A, const TClass_KML_LabelStyle& B) {
  return A.scale == B.scale;
}

bool TClass_KML_LineStyle::Equals(const TClass_KML_LineStyle& A, const TClass_KML_LineStyle& B) {
  return A.width == B.width;
}

bool TClass_KML_PolyStyle::Equals(const TClass_KML_PolyStyle& A, const TClass_KML_PolyStyle& B) {
  return A.fill == B.fill && A.outline == B.outline;
}

bool TClass_KML_BalloonStyle::Equals(const TClass_KML_BalloonStyle& A, const TClass_KML_BalloonStyle& B) {
  return A.bgColor == B.bgColor && A.opacity == B.opacity && A.text == B.text && A.textColor == B.textColor;
}

bool TClass_KML_ListStyle::Equals(const TClass_KML_ListStyle& A, const TClass_KML_ListStyle& B) {
  return A.bgColor == B.bgColor && A.ItemIcon.state == B.ItemIcon.state && A.ItemIcon.href == B.ItemIcon.href &&
         A.listItemType == B.listItemType;
}

void TClass_KML_ListStyle::ItemTypeText(std::string& text) const {
  static const char* const names[] = {"check", "checkOffOnly", "checkHideChildren", "radioFolder"};
  const auto i = static_cast<unsigned>(listItemType);
  if (i < std::size(names)) text = names[i];
}

void TClass_KML_ListStyle::ItemIconStateText(std::string& text) const {
  static const char* const names[] = {"open", "closed", "error", "fetching0", "fetching1", "fetching2"};
  const auto i = static_cast<unsigned>(ItemIcon.state);
  if (i < std::size(names)) text = names[i];
}

// ----- TClass_KML_Style

void TClass_KML_Style::Write(KmlWriter& w, const std::string& Id) const {
  buffer(w, "<Style id=\"Style_" + KMLText(Id) + "\">");
  buffer(w, "  <IconStyle id=\"myIconStyle_" + KMLText(IconStyle.id) + "\">");
  if (IconStyle.colorKind == 2) buffer(w, "    " + element("color", KMLColor(IconStyle.opacity, IconStyle.color)));
  if (IconStyle.colorKind == 3)
    buffer(w, "    " + element("color", KMLColor(IconStyle.opacity, IconStyle.colorKind_Color)));
  buffer(w, "    " + element("scale", KMLFloat(IconStyle.scale)));
  buffer(w, "    <Icon>");
  if (!IconStyle.Icon.href.empty()) buffer(w, "      " + element("href", KMLText(IconStyle.Icon.href)));
  buffer(w, "    </Icon>");
  buffer(w, "    <hotSpot x=\"" + KMLFloat(IconStyle.hotSpotX) + "\" y=\"" + KMLFloat(IconStyle.hotSpotY) +
         "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  buffer(w, "  </IconStyle>");

  buffer(w, "  <LabelStyle id=\"myLabelStyle_" + KMLText(LabelStyle.id) + "\">");
  buffer(w, "    " + element("color", KMLColor(LabelStyle.opacity, LabelStyle.color)));
  buffer(w, "    " + element("scale", KMLFloat(LabelStyle.scale)));
  buffer(w, "  </LabelStyle>");

  buffer(w, "  <BalloonStyle id=\"myBalloonStyle_" + KMLText(BalloonStyle.id) + "\">");
  buffer(w, "    " + element("bgColor", KMLColor(BalloonStyle.opacity, BalloonStyle.bgColor)));
  buffer(w, "    " + element("textColor", KMLHex6(BalloonStyle.textColor)));
  buffer(w, "    " + element("text", KMLText(BalloonStyle.text)));
  buffer(w, "  </BalloonStyle>");

  std::string itemType, state;
  ListStyle.ItemTypeText(itemType);
  ListStyle.ItemIconStateText(state);
  buffer(w, "  <ListStyle>");
  buffer(w, "    " + element("listItemType", itemType));
  buffer(w, "    " + element("bgColor", KMLHex6(ListStyle.bgColor)));
  buffer(w, "    <ItemIcon>");
  buffer(w, "      " + element("state", state));
  buffer(w, "      " + element("href", KMLText(ListStyle.ItemIcon.href)));
  buffer(w, "    </ItemIcon>");
  buffer(w, "  </ListStyle>");

  buffer(w, "  <LineStyle id=\"myLineStyle_" + KMLText(LineStyle.id) + "\">");
  buffer(w, "    " + element("color", KMLColor(LineStyle.opacity, LineStyle.color)));
  buffer(w, "    " + element("width", std::to_string(LineStyle.width)));
  buffer(w, "  </LineStyle>");
  if (!noSnippet) buffer(w, "  <Snippet />");
  buffer(w, "</Style>");
}

void TClass_KML_Style::WriteStyleMap(KmlWriter& w, const std::string& Id) const {
  const std::string id = KMLText(Id);
  buffer(w, "<StyleMap id=\"StyleMap_" + id + "\">");
  buffer(w, "  <Pair>");
  buffer(w, "    <key>normal</key>");
  buffer(w, "    <styleUrl>#Style_" + id + "</styleUrl>");
  buffer(w, "  </Pair>");
  buffer(w, "  <Pair>");
  buffer(w, "    <key>highlight</key>");
  buffer(w, "    <styleUrl>#Style_" + id + "_highlight</styleUrl>");
  buffer(w, "  </Pair>");
  buffer(w, "</StyleMap>");
}

bool TClass_KML_Style::Equals(const TClass_KML_Style& A, const TClass_KML_Style& B) {
  return TClass_KML_IconStyle::Equals(A.IconStyle, B.IconStyle) &&
         TClass_KML_LabelStyle::Equals(A.LabelStyle, B.LabelStyle) &&
         TClass_KML_ListStyle::Equals(A.ListStyle, B.ListStyle) &&
         TClass_KML_LineStyle::Equals(A.LineStyle, B.LineStyle) &&
         TClass_KML_BalloonStyle::Equals(A.BalloonStyle, B.BalloonStyle) &&
         TClass_KML_PolyStyle::Equals(A.PolyStyle, B.PolyStyle);
}

// ----- TClass_KML_Document

TClass_KML_Document::TClass_KML_Document() : Styles(StyleCount) {}

void TClass_KML_Document::WriteBegin(KmlWriter& w) {
  buffer(w, "<Document>");
  buffer(w, "  " + element("name", KMLText(name)));
  bufferVisibilityOpen(w, visibility, open);
  Flush(w);

  for (TClass_KML_Style& s : Styles) {
    if (s.id.empty()) continue;
    if (!s.showLabel) s.LabelStyle.scale = 0;
    s.Write(w, s.id);
    if (s.highlight) {
      s.Write(w, s.id + "_highlight");
      s.WriteStyleMap(w, s.id);
    }
  }
  if (StyleMode == 0) {
    Flush(w);
  } else if (StyleMode == 1) {
    if (WriteStylesFile)
      SaveStylesFile(w);
    else
      w.LineBuffer.clear();
  }
  // Any other mode leaves the styles in the buffer for the flush below.

  buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  Flush(w);
}

void TClass_KML_Document::WriteEnd(KmlWriter& w) {
  buffer(w, "</Document>");
  Flush(w);
}

void TClass_KML_Document::SaveStylesFile(KmlWriter& w) {
  TKMLOutputFile stylesFile;
  try {
    stylesFile.open(StylesFolder + StylesFileName);
    auto put = [&](std::string_view line, int indent) { stylesFile.writeLine(indented(w, line, indent)); };
    put(KMLDeclaration, 0);
    put(KMLRootStart, 0);
    put("  <Document>", 0);
    for (const std::string& line : w.LineBuffer) put(line, 4);
    put("  </Document>", 0);
    put("</kml>", 0);
    stylesFile.commit();
  } catch (...) {
    w.LineBuffer.clear();
    throw;
  }
  w.LineBuffer.clear();
}

// ----- TClass_KML_Folder

TClass_KML_Folder::TClass_KML_Folder() {
  Style.ListStyle.listItemType = TKML_ListItemType::checkOffOnly;
  open = false;
  visibility = false;
}

void TClass_KML_Folder::WriteBegin(KmlWriter& w) {
  buffer(w, "<Folder>");
  if (!name.empty()) buffer(w, "  " + element("name", KMLText(name)));
  buffer(w, std::string("  <open>") + (open ? "1" : "0") + "</open>");
  buffer(w, std::string("  <visibility>") + (visibility ? "1" : "0") + "</visibility>");
  if (!styleUrl.empty())
    buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  else
    Style.Write(w, "");
  Flush(w);
}

void TClass_KML_Folder::WriteEnd(KmlWriter& w) {
  if (!name.empty()) buffer(w, "  " + element("name", KMLText(name)));
  buffer(w, "</Folder>");
  Flush(w);
}

// ----- TClass_KML_GroundOverlay

TClass_KML_GroundOverlay::TClass_KML_GroundOverlay() {
  visibility = true;
  color = 0xFFFFFF;
  opacity = 100;
}

void TClass_KML_GroundOverlay::Write(KmlWriter& w) {
  buffer(w, "<GroundOverlay>");
  buffer(w, "  " + element("name", KMLText(name)));
  bufferVisibilityOpen(w, visibility, open);
  buffer(w, "  " + element("color", KMLColor(opacity, color)));
  buffer(w, "  <Icon>");
  buffer(w, "    " + element("href", KMLText(Icon.href)));
  buffer(w, "  </Icon>");
  buffer(w, "  <LatLonBox>");
  buffer(w, "    " + element("north", KMLFloat(LatLonBox.north)));
  buffer(w, "    " + element("south", KMLFloat(LatLonBox.south)));
  buffer(w, "    " + element("east", KMLFloat(LatLonBox.east)));
  buffer(w, "    " + element("west", KMLFloat(LatLonBox.west)));
  buffer(w, "    " + element("rotation", KMLFloat(LatLonBox.rotation)));
  buffer(w, "  </LatLonBox>");
  if (!styleUrl.empty()) buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  buffer(w, "</GroundOverlay>");
  Flush(w);
}

// ----- TClass_KML_Placemark

TClass_KML_Placemark::TClass_KML_Placemark() { visibility = true; }

void TClass_KML_Placemark::Write(KmlWriter& w) {
  const TClass_KML_Style& S = Style;
  const TClass_KML_Style& C = CompareStyle;
  buffer(w, id.empty() ? std::string("<Placemark>") : "<Placemark id=\"" + KMLText(id) + "\">");
  buffer(w, "  " + element("name", KMLText(name)));
  bufferVisibilityOpen(w, visibility, open);
  if (!snippetMaxLinesSet)
    buffer(w, "  <Snippet />");
  else
    buffer(w, "  <Snippet maxLines=\"" + std::to_string(snippetMaxLines) + "\"></Snippet>");
  if (!description.empty()) {
    buffer(w, "  <description>");
    buffer(w, "    <![CDATA[");
    buffer(w, "      " + KMLCData(description));
    buffer(w, "    ]]>");
    buffer(w, "  </description>");
  }
  buffer(w, "  " + styleReference(w, S.highlight ? "StyleMap_" : "Style_", styleUrl));

  if (!TClass_KML_Style::Equals(S, C)) {
    buffer(w, "  <Style>");
    if (!TClass_KML_IconStyle::Equals(S.IconStyle, C.IconStyle)) {
      buffer(w, "    <IconStyle>");
      bufferOverrideColor(w, S.IconStyle, C.IconStyle);
      if (S.IconStyle.Icon.href != C.IconStyle.Icon.href) {
        buffer(w, "      <Icon>");
        buffer(w, "        " + element("href", KMLText(S.IconStyle.Icon.href)));
        buffer(w, "      </Icon>");
      }
      buffer(w, "    </IconStyle>");
    }
    if (!TClass_KML_LabelStyle::Equals(S.LabelStyle, C.LabelStyle)) {
      buffer(w, "    <LabelStyle>");
      bufferOverrideColor(w, S.LabelStyle, C.LabelStyle);
      buffer(w, "      " + element("scale", KMLFloat(S.LabelStyle.scale)));
      buffer(w, "    </LabelStyle>");
    }
    if (!TClass_KML_BalloonStyle::Equals(S.BalloonStyle, C.BalloonStyle)) {
      buffer(w, "    <BalloonStyle>");
      buffer(w, "      " + element("text", KMLText(S.BalloonStyle.text)));
      buffer(w, "    </BalloonStyle>");
    }
    if (!TClass_KML_ListStyle::Equals(S.ListStyle, C.ListStyle)) {
      std::string itemType, state;
      const bool hasType = static_cast<unsigned>(S.ListStyle.listItemType) <= 3;
      const bool hasState = static_cast<unsigned>(S.ListStyle.ItemIcon.state) <= 5;
      S.ListStyle.ItemTypeText(itemType);
      S.ListStyle.ItemIconStateText(state);
      buffer(w, "    <ListStyle>");
      if (hasType) buffer(w, "      " + element("listItemType", itemType));
      buffer(w, "      " + element("bgColor", KMLHex6(S.ListStyle.bgColor)));
      buffer(w, "      <ItemIcon>");
      if (hasState) buffer(w, "      " + element("state", state));
      buffer(w, "        " + element("href", KMLText(S.ListStyle.ItemIcon.href)));
      buffer(w, "      </ItemIcon>");
      buffer(w, "    </ListStyle>");
    }
    if (!TClass_KML_LineStyle::Equals(S.LineStyle, C.LineStyle)) {
      buffer(w, "    <LineStyle>");
      buffer(w, "    </LineStyle>");
    }
    buffer(w, "  </Style>");
  }

  buffer(w, "  <Point>");
  buffer(w, "    " + element("coordinates", KMLFloat(Geometry.Point.longitude) + "," +
                                             KMLFloat(Geometry.Point.latitude) + ",0"));
  buffer(w, "  </Point>");
  buffer(w, "</Placemark>");
  Flush(w);
}
