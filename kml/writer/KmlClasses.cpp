#include "kml/writer/KmlClasses.h"

#include <iterator>
#include <string_view>

#include "kml/writer/KmlFileWriter.h"
#include "platform/TextCodec.h"

namespace {

void buffer(std::string line) { LineBuffer.push_back(std::move(line)); }

std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

using zel::trimmed;

// A feature's reference to a style, in front of it the styles file's name.
std::string styleReference(std::string_view kind, const std::string& styleUrl) {
  return element("styleUrl", KMLText(StyleFilePrefix) + "#" + std::string(kind) + KMLText(styleUrl));
}

// Colour line of an override, chosen by the colour kind of `own`; only when the kinds differ.
void bufferOverrideColor(const TClass_KML_ColorStyle& own, const TClass_KML_ColorStyle& compare) {
  if (own.colorKind == compare.colorKind) return;
  switch (own.colorKind) {
    case 1: buffer("      <color />"); break;
    case 2: buffer("      " + element("color", KMLColor(own.opacity, own.color))); break;
    case 3: buffer("      " + element("color", KMLColor(own.opacity, own.colorKind_Color))); break;
    default: break;
  }
}

void bufferVisibilityOpen(bool visibility, bool open) {
  if (!visibility) buffer("  <visibility>0</visibility>");
  if (open) buffer("  <open>1</open>");
}

// The lines of a styles file or of KMLFile: trimmed, or behind `indent` blanks.
std::string indented(std::string_view line, int indent) {
  if (RemoveBlanks) return std::string(trimmed(line));
  std::string out(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
  out += line;
  return out;
}

}  // namespace

// ----- TClass_KML_Object

void TClass_KML_Object::Flush() const {
  std::size_t written = 0;
  try {
    for (; written < LineBuffer.size(); ++written) KMLFile.writeLine(indented(LineBuffer[written], Indent));
  } catch (...) {
    LineBuffer.erase(LineBuffer.begin(), LineBuffer.begin() + static_cast<std::ptrdiff_t>(written));
    throw;
  }
  LineBuffer.clear();
}

// ----- TClass_KML_KML

void TClass_KML_KML::WriteBegin() {
  LineBuffer.clear();
  buffer(std::string(KMLDeclaration));
  buffer(std::string(KMLRootStart));
  Flush();
}

void TClass_KML_KML::WriteEnd() {
  buffer("</kml>");
  Flush();
}

// ----- sub-styles

TClass_KML_IconStyle::TClass_KML_IconStyle() { Icon.href = DefaultStyle.IconStyle.href; }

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

void TClass_KML_Style::Write(const std::string& Id) const {
  buffer("<Style id=\"Style_" + KMLText(Id) + "\">");
  buffer("  <IconStyle id=\"myIconStyle_" + KMLText(IconStyle.id) + "\">");
  if (IconStyle.colorKind == 2) buffer("    " + element("color", KMLColor(IconStyle.opacity, IconStyle.color)));
  if (IconStyle.colorKind == 3)
    buffer("    " + element("color", KMLColor(IconStyle.opacity, IconStyle.colorKind_Color)));
  buffer("    " + element("scale", KMLFloat(IconStyle.scale)));
  buffer("    <Icon>");
  if (!IconStyle.Icon.href.empty()) buffer("      " + element("href", KMLText(IconStyle.Icon.href)));
  buffer("    </Icon>");
  buffer("    <hotSpot x=\"" + KMLFloat(IconStyle.hotSpotX) + "\" y=\"" + KMLFloat(IconStyle.hotSpotY) +
         "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  buffer("  </IconStyle>");

  buffer("  <LabelStyle id=\"myLabelStyle_" + KMLText(LabelStyle.id) + "\">");
  buffer("    " + element("color", KMLColor(LabelStyle.opacity, LabelStyle.color)));
  buffer("    " + element("scale", KMLFloat(LabelStyle.scale)));
  buffer("  </LabelStyle>");

  buffer("  <BalloonStyle id=\"myBalloonStyle_" + KMLText(BalloonStyle.id) + "\">");
  buffer("    " + element("bgColor", KMLColor(BalloonStyle.opacity, BalloonStyle.bgColor)));
  buffer("    " + element("textColor", KMLHex6(BalloonStyle.textColor)));
  buffer("    " + element("text", KMLText(BalloonStyle.text)));
  buffer("  </BalloonStyle>");

  std::string itemType, state;
  ListStyle.ItemTypeText(itemType);
  ListStyle.ItemIconStateText(state);
  buffer("  <ListStyle>");
  buffer("    " + element("listItemType", itemType));
  buffer("    " + element("bgColor", KMLHex6(ListStyle.bgColor)));
  buffer("    <ItemIcon>");
  buffer("      " + element("state", state));
  buffer("      " + element("href", KMLText(ListStyle.ItemIcon.href)));
  buffer("    </ItemIcon>");
  buffer("  </ListStyle>");

  buffer("  <LineStyle id=\"myLineStyle_" + KMLText(LineStyle.id) + "\">");
  buffer("    " + element("color", KMLColor(LineStyle.opacity, LineStyle.color)));
  buffer("    " + element("width", std::to_string(LineStyle.width)));
  buffer("  </LineStyle>");
  if (!noSnippet) buffer("  <Snippet />");
  buffer("</Style>");
}

void TClass_KML_Style::WriteStyleMap(const std::string& Id) const {
  const std::string id = KMLText(Id);
  buffer("<StyleMap id=\"StyleMap_" + id + "\">");
  buffer("  <Pair>");
  buffer("    <key>normal</key>");
  buffer("    <styleUrl>#Style_" + id + "</styleUrl>");
  buffer("  </Pair>");
  buffer("  <Pair>");
  buffer("    <key>highlight</key>");
  buffer("    <styleUrl>#Style_" + id + "_highlight</styleUrl>");
  buffer("  </Pair>");
  buffer("</StyleMap>");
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

void TClass_KML_Document::WriteBegin() {
  buffer("<Document>");
  buffer("  " + element("name", KMLText(name)));
  bufferVisibilityOpen(visibility, open);
  Flush();

  for (TClass_KML_Style& s : Styles) {
    if (s.id.empty()) continue;
    if (!s.showLabel) s.LabelStyle.scale = 0;
    s.Write(s.id);
    if (s.highlight) {
      s.Write(s.id + "_highlight");
      s.WriteStyleMap(s.id);
    }
  }
  if (StyleMode == 0) {
    Flush();
  } else if (StyleMode == 1) {
    if (WriteStylesFile)
      SaveStylesFile();
    else
      LineBuffer.clear();
  }
  // Any other mode leaves the styles in the buffer for the flush below.

  buffer("  " + styleReference("Style_", styleUrl));
  Flush();
}

void TClass_KML_Document::WriteEnd() {
  buffer("</Document>");
  Flush();
}

void TClass_KML_Document::SaveStylesFile() {
  TKMLOutputFile stylesFile;
  try {
    stylesFile.open(StylesFolder + StylesFileName);
    auto put = [&](std::string_view line, int indent) { stylesFile.writeLine(indented(line, indent)); };
    put(KMLDeclaration, 0);
    put(KMLRootStart, 0);
    put("  <Document>", 0);
    for (const std::string& line : LineBuffer) put(line, 4);
    put("  </Document>", 0);
    put("</kml>", 0);
    stylesFile.commit();
  } catch (...) {
    LineBuffer.clear();
    throw;
  }
  LineBuffer.clear();
}

// ----- TClass_KML_Folder

TClass_KML_Folder::TClass_KML_Folder() {
  Style.ListStyle.listItemType = TKML_ListItemType::checkOffOnly;
  open = false;
  visibility = false;
}

void TClass_KML_Folder::WriteBegin() {
  buffer("<Folder>");
  if (!name.empty()) buffer("  " + element("name", KMLText(name)));
  buffer(std::string("  <open>") + (open ? "1" : "0") + "</open>");
  buffer(std::string("  <visibility>") + (visibility ? "1" : "0") + "</visibility>");
  if (!styleUrl.empty())
    buffer("  " + styleReference("Style_", styleUrl));
  else
    Style.Write("");
  Flush();
}

void TClass_KML_Folder::WriteEnd() {
  if (!name.empty()) buffer("  " + element("name", KMLText(name)));
  buffer("</Folder>");
  Flush();
}

// ----- TClass_KML_GroundOverlay

TClass_KML_GroundOverlay::TClass_KML_GroundOverlay() {
  visibility = true;
  color = 0xFFFFFF;
  opacity = 100;
}

void TClass_KML_GroundOverlay::Write() {
  buffer("<GroundOverlay>");
  buffer("  " + element("name", KMLText(name)));
  bufferVisibilityOpen(visibility, open);
  buffer("  " + element("color", KMLColor(opacity, color)));
  buffer("  <Icon>");
  buffer("    " + element("href", KMLText(Icon.href)));
  buffer("  </Icon>");
  buffer("  <LatLonBox>");
  buffer("    " + element("north", KMLFloat(LatLonBox.north)));
  buffer("    " + element("south", KMLFloat(LatLonBox.south)));
  buffer("    " + element("east", KMLFloat(LatLonBox.east)));
  buffer("    " + element("west", KMLFloat(LatLonBox.west)));
  buffer("    " + element("rotation", KMLFloat(LatLonBox.rotation)));
  buffer("  </LatLonBox>");
  if (!styleUrl.empty()) buffer("  " + styleReference("Style_", styleUrl));
  buffer("</GroundOverlay>");
  Flush();
}

// ----- TClass_KML_Placemark

TClass_KML_Placemark::TClass_KML_Placemark() { visibility = true; }

void TClass_KML_Placemark::Write() {
  const TClass_KML_Style& S = Style;
  const TClass_KML_Style& C = CompareStyle;
  buffer(id.empty() ? std::string("<Placemark>") : "<Placemark id=\"" + KMLText(id) + "\">");
  buffer("  " + element("name", KMLText(name)));
  bufferVisibilityOpen(visibility, open);
  if (!snippetMaxLinesSet)
    buffer("  <Snippet />");
  else
    buffer("  <Snippet maxLines=\"" + std::to_string(snippetMaxLines) + "\"></Snippet>");
  if (!description.empty()) {
    buffer("  <description>");
    buffer("    <![CDATA[");
    buffer("      " + KMLCData(description));
    buffer("    ]]>");
    buffer("  </description>");
  }
  buffer("  " + styleReference(S.highlight ? "StyleMap_" : "Style_", styleUrl));

  if (!TClass_KML_Style::Equals(S, C)) {
    buffer("  <Style>");
    if (!TClass_KML_IconStyle::Equals(S.IconStyle, C.IconStyle)) {
      buffer("    <IconStyle>");
      bufferOverrideColor(S.IconStyle, C.IconStyle);
      if (S.IconStyle.Icon.href != C.IconStyle.Icon.href) {
        buffer("      <Icon>");
        buffer("        " + element("href", KMLText(S.IconStyle.Icon.href)));
        buffer("      </Icon>");
      }
      buffer("    </IconStyle>");
    }
    if (!TClass_KML_LabelStyle::Equals(S.LabelStyle, C.LabelStyle)) {
      buffer("    <LabelStyle>");
      bufferOverrideColor(S.LabelStyle, C.LabelStyle);
      buffer("      " + element("scale", KMLFloat(S.LabelStyle.scale)));
      buffer("    </LabelStyle>");
    }
    if (!TClass_KML_BalloonStyle::Equals(S.BalloonStyle, C.BalloonStyle)) {
      buffer("    <BalloonStyle>");
      buffer("      " + element("text", KMLText(S.BalloonStyle.text)));
      buffer("    </BalloonStyle>");
    }
    if (!TClass_KML_ListStyle::Equals(S.ListStyle, C.ListStyle)) {
      std::string itemType, state;
      const bool hasType = static_cast<unsigned>(S.ListStyle.listItemType) <= 3;
      const bool hasState = static_cast<unsigned>(S.ListStyle.ItemIcon.state) <= 5;
      S.ListStyle.ItemTypeText(itemType);
      S.ListStyle.ItemIconStateText(state);
      buffer("    <ListStyle>");
      if (hasType) buffer("      " + element("listItemType", itemType));
      buffer("      " + element("bgColor", KMLHex6(S.ListStyle.bgColor)));
      buffer("      <ItemIcon>");
      if (hasState) buffer("      " + element("state", state));
      buffer("        " + element("href", KMLText(S.ListStyle.ItemIcon.href)));
      buffer("      </ItemIcon>");
      buffer("    </ListStyle>");
    }
    if (!TClass_KML_LineStyle::Equals(S.LineStyle, C.LineStyle)) {
      buffer("    <LineStyle>");
      buffer("    </LineStyle>");
    }
    buffer("  </Style>");
  }

  buffer("  <Point>");
  buffer("    " + element("coordinates", KMLFloat(Geometry.Point.longitude) + "," +
                                             KMLFloat(Geometry.Point.latitude) + ",0"));
  buffer("  </Point>");
  buffer("</Placemark>");
  Flush();
}
