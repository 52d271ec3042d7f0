/*
 * Turns the class writer's objects into KML lines. Each write operation formats its element into
 * the writer's lineBuffer through small helpers, then a flush moves the buffered lines into the
 * writer's file, indented by the object's indent or trimmed. The buffer is shared by all objects,
 * so whatever an earlier call left unflushed goes out with the next flush. The document's
 * writeBegin sends its styles to the KML file, to a separate styles file, or nowhere, depending on
 * styleMode and writeStylesFile. A placemark writes a reference to its style, then an inline Style
 * holding only the sub-styles that differ from compareStyle, as judged by their equals functions.
 */
#include "kml/writer/KmlClasses.h"

#include <iterator>
#include <string_view>

#include "kml/writer/KmlFileWriter.h"
#include "platform/TextCodec.h"

namespace {

// Only queues the line; nothing reaches the file until a flush.
void buffer(KmlWriter& w, std::string line) { w.lineBuffer.push_back(std::move(line)); }

// Content is inserted as given, so callers escape it first (kmlText, kmlColor and so on). The
// reserve covers the five fixed characters "<", ">", "</" and ">": tag "name" with content "A"
// gives "<name>A</name>", 1 + 8 + 5 = 14 characters.
std::string element(std::string_view tag, std::string_view content) {
  std::string s;
  s.reserve(content.size() + 2 * tag.size() + 5);
  s.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
  return s;
}

using zel::trimmed;

// A feature's reference to a style, in front of it the styles file's name.
std::string styleReference(const KmlWriter& w, std::string_view kind, const std::string& styleUrl) {
  // The prefix and the url are escaped separately and joined by "#" and the kind. With the prefix
  // "styles.kml", kind "Style_" and url "red", this gives
  // "<styleUrl>styles.kml#Style_red</styleUrl>".
  return element("styleUrl", kmlText(w.styleFilePrefix) + "#" + std::string(kind) + kmlAttribute(styleUrl));
}

// Colour line of an override, chosen by the colour kind of `own`; only when the kinds differ.
void bufferOverrideColor(KmlWriter& w, const ClassKmlColorStyle& own, const ClassKmlColorStyle& compare) {
  // Equal kinds write no colour line, even when the colour values differ.
  if (own.colorKind == compare.colorKind) return;
  switch (own.colorKind) {
    // Kind 1 writes an empty color element; kind 0 or any kind above 3 writes nothing.
    case 1:
      buffer(w, "      <color />");
      break;
    case 2:
      buffer(w, "      " + element("color", kmlColor(own.opacity, own.color)));
      break;
    case 3:
      buffer(w, "      " + element("color", kmlColor(own.opacity, own.colorKindColor)));
      break;
    default:
      break;
  }
}

// Only departures from the KML defaults are written: hidden gives visibility 0, open gives open 1.
void bufferVisibilityOpen(KmlWriter& w, bool visibility, bool open) {
  if (!visibility) buffer(w, "  <visibility>0</visibility>");
  if (open) buffer(w, "  <open>1</open>");
}

// The lines of a styles file or of the writer's File: trimmed, or behind `indent` blanks.
std::string indented(const KmlWriter& w, std::string_view line, int indent) {
  // When trimming, indent is ignored; a negative indent counts as zero blanks.
  if (w.removeBlanks) return std::string(trimmed(line));
  std::string out(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
  out += line;
  return out;
}

}  // namespace

// ----- ClassKmlObject

void ClassKmlObject::flush(KmlWriter& w) const {
  // Counts the lines already written, so a failure erases only those. The failing line and the
  // lines after it stay buffered for a later flush.
  std::size_t written = 0;
  try {
    for (; written < w.lineBuffer.size(); ++written) w.file.writeLine(indented(w, w.lineBuffer[written], indent));
  } catch (...) {
    w.lineBuffer.erase(w.lineBuffer.begin(), w.lineBuffer.begin() + static_cast<std::ptrdiff_t>(written));
    throw;
  }
  w.lineBuffer.clear();
}

// ----- ClassKmlKml

void ClassKmlKml::writeBegin(KmlWriter& w) {
  // Clears anything left in the buffer, so no stray lines can come before the XML declaration.
  w.lineBuffer.clear();
  buffer(w, std::string(KMLDeclaration));
  buffer(w, std::string(KMLRootStart));
  flush(w);
}

void ClassKmlKml::writeEnd(KmlWriter& w) {
  buffer(w, "</kml>");
  flush(w);
}

// ----- sub-styles

ClassKmlIconStyle::ClassKmlIconStyle() {
  // Computed once, on the first construction; every later icon style copies that address.
  static const std::string builtInHref = makeDefaultStyle().iconStyle.href;
  icon.href = builtInHref;
}

bool ClassKmlIconStyle::equals(const ClassKmlIconStyle& a, const ClassKmlIconStyle& b) {
  return a.scale == b.scale && a.icon.href == b.icon.href && a.hotSpotX == b.hotSpotX && a.hotSpotY == b.hotSpotY;
}

// Labels start fully opaque, while the colour-style base starts its opacity at 0.
ClassKmlLabelStyle::ClassKmlLabelStyle() { opacity = 100; }

bool ClassKmlLabelStyle::equals(const ClassKmlLabelStyle& a, const ClassKmlLabelStyle& b) { return a.scale == b.scale; }

bool ClassKmlLineStyle::equals(const ClassKmlLineStyle& a, const ClassKmlLineStyle& b) { return a.width == b.width; }

bool ClassKmlPolyStyle::equals(const ClassKmlPolyStyle& a, const ClassKmlPolyStyle& b) {
  return a.fill == b.fill && a.outline == b.outline;
}

bool ClassKmlBalloonStyle::equals(const ClassKmlBalloonStyle& a, const ClassKmlBalloonStyle& b) {
  return a.bgColor == b.bgColor && a.opacity == b.opacity && a.text == b.text && a.textColor == b.textColor;
}

bool ClassKmlListStyle::equals(const ClassKmlListStyle& a, const ClassKmlListStyle& b) {
  return a.bgColor == b.bgColor && a.itemIcon.state == b.itemIcon.state && a.itemIcon.href == b.itemIcon.href &&
         a.listItemType == b.listItemType;
}

// The caller's string is left as it was for an out-of-range value. ClassKmlStyle::write passes an
// empty string, so it then writes an empty element.
void ClassKmlListStyle::itemTypeText(std::string& text) const {
  static const char* const names[] = {"check", "checkOffOnly", "checkHideChildren", "radioFolder"};
  const auto i = static_cast<unsigned>(listItemType);
  if (i < std::size(names)) text = names[i];
}

void ClassKmlListStyle::itemIconStateText(std::string& text) const {
  static const char* const names[] = {"open", "closed", "error", "fetching0", "fetching1", "fetching2"};
  const auto i = static_cast<unsigned>(itemIcon.state);
  if (i < std::size(names)) text = names[i];
}

// ----- ClassKmlStyle

void ClassKmlStyle::write(KmlWriter& w, const std::string& styleId) const {
  // The style and its sub-styles get ids with fixed prefixes ("Style_", "myIconStyle_" and so on).
  // An icon colour line is written only for colour kinds 2 and 3.
  buffer(w, "<Style id=\"Style_" + kmlAttribute(styleId) + "\">");
  buffer(w, "  <IconStyle id=\"myIconStyle_" + kmlAttribute(iconStyle.id) + "\">");
  if (iconStyle.colorKind == 2) buffer(w, "    " + element("color", kmlColor(iconStyle.opacity, iconStyle.color)));
  if (iconStyle.colorKind == 3)
    buffer(w, "    " + element("color", kmlColor(iconStyle.opacity, iconStyle.colorKindColor)));
  buffer(w, "    " + element("scale", kmlFloat(iconStyle.scale)));
  buffer(w, "    <Icon>");
  if (!iconStyle.icon.href.empty()) buffer(w, "      " + element("href", kmlText(iconStyle.icon.href)));
  buffer(w, "    </Icon>");
  buffer(w, "    <hotSpot x=\"" + kmlFloat(iconStyle.hotSpotX) + "\" y=\"" + kmlFloat(iconStyle.hotSpotY) +
                "\" xunits=\"insetPixels\" yUnits=\"insetPixels\"></hotSpot>");
  buffer(w, "  </IconStyle>");

  buffer(w, "  <LabelStyle id=\"myLabelStyle_" + kmlAttribute(labelStyle.id) + "\">");
  buffer(w, "    " + element("color", kmlColor(labelStyle.opacity, labelStyle.color)));
  buffer(w, "    " + element("scale", kmlFloat(labelStyle.scale)));
  buffer(w, "  </LabelStyle>");

  buffer(w, "  <BalloonStyle id=\"myBalloonStyle_" + kmlAttribute(balloonStyle.id) + "\">");
  buffer(w, "    " + element("bgColor", kmlColor(balloonStyle.opacity, balloonStyle.bgColor)));
  // textColor goes through kmlHex6 with no opacity, unlike bgColor, which is combined with the
  // balloon's opacity.
  buffer(w, "    " + element("textColor", kmlHex6(balloonStyle.textColor)));
  buffer(w, "    " + element("text", kmlText(balloonStyle.text)));
  buffer(w, "  </BalloonStyle>");

  // Both texts start empty, so an out-of-range type or state writes an empty element here. The
  // placemark override omits such an element instead.
  std::string itemType, state;
  listStyle.itemTypeText(itemType);
  listStyle.itemIconStateText(state);
  buffer(w, "  <ListStyle>");
  buffer(w, "    " + element("listItemType", itemType));
  buffer(w, "    " + element("bgColor", kmlHex6(listStyle.bgColor)));
  buffer(w, "    <ItemIcon>");
  buffer(w, "      " + element("state", state));
  buffer(w, "      " + element("href", kmlText(listStyle.itemIcon.href)));
  buffer(w, "    </ItemIcon>");
  buffer(w, "  </ListStyle>");

  buffer(w, "  <LineStyle id=\"myLineStyle_" + kmlAttribute(lineStyle.id) + "\">");
  buffer(w, "    " + element("color", kmlColor(lineStyle.opacity, lineStyle.color)));
  // Width is an integer and is written with std::to_string, not kmlFloat.
  buffer(w, "    " + element("width", std::to_string(lineStyle.width)));
  buffer(w, "  </LineStyle>");
  // The empty Snippet is written when noSnippet is false.
  if (!noSnippet) buffer(w, "  <Snippet />");
  buffer(w, "</Style>");
}

void ClassKmlStyle::writeStyleMap(KmlWriter& w, const std::string& styleId) const {
  // The id is escaped once and reused in all three places. The highlight reference matches the
  // "_highlight" style that ClassKmlDocument::writeBegin writes next to it.
  const std::string id = kmlAttribute(styleId);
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

// polyStyle takes part here even though no write operation outputs it.
bool ClassKmlStyle::equals(const ClassKmlStyle& a, const ClassKmlStyle& b) {
  return ClassKmlIconStyle::equals(a.iconStyle, b.iconStyle) &&
         ClassKmlLabelStyle::equals(a.labelStyle, b.labelStyle) &&
         ClassKmlListStyle::equals(a.listStyle, b.listStyle) && ClassKmlLineStyle::equals(a.lineStyle, b.lineStyle) &&
         ClassKmlBalloonStyle::equals(a.balloonStyle, b.balloonStyle) &&
         ClassKmlPolyStyle::equals(a.polyStyle, b.polyStyle);
}

// ----- ClassKmlDocument

ClassKmlDocument::ClassKmlDocument() : styles(StyleCount) {}

// The head is flushed first, so the buffer holds only styles when saveStylesFile copies all of it
// into the styles file.
void ClassKmlDocument::writeBegin(KmlWriter& w) {
  buffer(w, "<Document>");
  buffer(w, "  " + element("name", kmlText(name)));
  bufferVisibilityOpen(w, visibility, open);
  flush(w);

  // The slot is taken by non-const reference: with showLabel false, the label scale is set to 0 in
  // the stored style and stays 0 for later writes. A highlighted style is written twice with the
  // same content, as id and id + "_highlight", followed by its StyleMap.
  for (ClassKmlStyle& s : styles) {
    if (s.id.empty()) continue;
    if (!s.showLabel) s.labelStyle.scale = 0;
    s.write(w, s.id);
    if (s.highlight) {
      s.write(w, s.id + "_highlight");
      s.writeStyleMap(w, s.id);
    }
  }
  // In mode 1 with writeStylesFile false, the buffered styles are discarded without being written
  // anywhere.
  if (styleMode == 0) {
    flush(w);
  } else if (styleMode == 1) {
    if (writeStylesFile)
      saveStylesFile(w);
    else
      w.lineBuffer.clear();
  }
  // Any other mode leaves the styles in the buffer for the flush below.

  buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  flush(w);
}

void ClassKmlDocument::writeEnd(KmlWriter& w) {
  buffer(w, "</Document>");
  flush(w);
}

// Every buffered line goes between the fixed head and tail lines, indented 4 (or trimmed). The
// buffer is emptied on failure as well, so the styles never leak into the KML file at the next
// flush.
void ClassKmlDocument::saveStylesFile(KmlWriter& w) {
  KMLOutputFile stylesFile;
  try {
    stylesFile.open(stylesFolder + stylesFileName);
    auto put = [&](std::string_view line, int indent) { stylesFile.writeLine(indented(w, line, indent)); };
    put(KMLDeclaration, 0);
    put(KMLRootStart, 0);
    put("  <Document>", 0);
    for (const std::string& line : w.lineBuffer) put(line, 4);
    put("  </Document>", 0);
    put("</kml>", 0);
    stylesFile.commit();
  } catch (...) {
    w.lineBuffer.clear();
    throw;
  }
  w.lineBuffer.clear();
}

// ----- ClassKmlFolder

ClassKmlFolder::ClassKmlFolder() {
  // A new folder starts closed, hidden and with the CheckOffOnly item type.
  style.listStyle.listItemType = KmlListItemType::CheckOffOnly;
  open = false;
  visibility = false;
}

void ClassKmlFolder::writeBegin(KmlWriter& w) {
  buffer(w, "<Folder>");
  if (!name.empty()) buffer(w, "  " + element("name", kmlText(name)));
  // Unlike documents and placemarks, a folder always writes open and visibility explicitly, as 0
  // or 1.
  buffer(w, std::string("  <open>") + (open ? "1" : "0") + "</open>");
  buffer(w, std::string("  <visibility>") + (visibility ? "1" : "0") + "</visibility>");
  // Without a styleUrl, the folder's own style is written inline with the bare id "Style_".
  if (!styleUrl.empty())
    buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  else
    style.write(w, "");
  flush(w);
}

void ClassKmlFolder::writeEnd(KmlWriter& w) {
  // The name is written again here, so a name changed after writeBegin also appears before the end
  // tag.
  if (!name.empty()) buffer(w, "  " + element("name", kmlText(name)));
  buffer(w, "</Folder>");
  flush(w);
}

// ----- ClassKmlGroundOverlay

ClassKmlGroundOverlay::ClassKmlGroundOverlay() {
  visibility = true;
  // The overlay starts white and fully opaque; kmlColor combines the two into one colour element.
  color = 0xFFFFFF;
  opacity = 100;
}

void ClassKmlGroundOverlay::write(KmlWriter& w) {
  buffer(w, "<GroundOverlay>");
  buffer(w, "  " + element("name", kmlText(name)));
  bufferVisibilityOpen(w, visibility, open);
  buffer(w, "  " + element("color", kmlColor(opacity, color)));
  buffer(w, "  <Icon>");
  buffer(w, "    " + element("href", kmlText(icon.href)));
  buffer(w, "  </Icon>");
  buffer(w, "  <LatLonBox>");
  buffer(w, "    " + element("north", kmlFloat(latLonBox.north)));
  buffer(w, "    " + element("south", kmlFloat(latLonBox.south)));
  buffer(w, "    " + element("east", kmlFloat(latLonBox.east)));
  buffer(w, "    " + element("west", kmlFloat(latLonBox.west)));
  buffer(w, "    " + element("rotation", kmlFloat(latLonBox.rotation)));
  buffer(w, "  </LatLonBox>");
  if (!styleUrl.empty()) buffer(w, "  " + styleReference(w, "Style_", styleUrl));
  buffer(w, "</GroundOverlay>");
  flush(w);
}

// ----- ClassKmlPlacemark

ClassKmlPlacemark::ClassKmlPlacemark() { visibility = true; }

// A placemark with a non-empty id carries it as an escaped attribute; without one the start tag is
// bare.
void ClassKmlPlacemark::write(KmlWriter& w) {
  const ClassKmlStyle& s = style;
  const ClassKmlStyle& c = compareStyle;
  buffer(w, id.empty() ? std::string("<Placemark>") : "<Placemark id=\"" + kmlAttribute(id) + "\">");
  buffer(w, "  " + element("name", kmlText(name)));
  bufferVisibilityOpen(w, visibility, open);
  // Without snippetMaxLinesSet, an empty Snippet is written; otherwise the maxLines attribute is
  // written.
  if (!snippetMaxLinesSet)
    buffer(w, "  <Snippet />");
  else
    buffer(w, "  <Snippet maxLines=\"" + std::to_string(snippetMaxLines) + "\"></Snippet>");
  if (!description.empty()) {
    buffer(w, "  <description>");
    buffer(w, "    <![CDATA[");
    buffer(w, "      " + kmlcData(description));
    buffer(w, "    ]]>");
    buffer(w, "  </description>");
  }
  // A highlighted style is referenced through its StyleMap, so the "_highlight" variant applies
  // when the placemark is highlighted.
  buffer(w, "  " + styleReference(w, s.highlight ? "StyleMap_" : "Style_", styleUrl));

  // The override appears only when some sub-style differs. Each block is written only when its own
  // equals fails, so a change in colour alone, which icon and label equals ignore, writes no
  // override.
  if (!ClassKmlStyle::equals(s, c)) {
    buffer(w, "  <Style>");
    if (!ClassKmlIconStyle::equals(s.iconStyle, c.iconStyle)) {
      buffer(w, "    <IconStyle>");
      bufferOverrideColor(w, s.iconStyle, c.iconStyle);
      // Inside the icon block, the address is repeated only when it differs.
      if (s.iconStyle.icon.href != c.iconStyle.icon.href) {
        buffer(w, "      <Icon>");
        buffer(w, "        " + element("href", kmlText(s.iconStyle.icon.href)));
        buffer(w, "      </Icon>");
      }
      buffer(w, "    </IconStyle>");
    }
    if (!ClassKmlLabelStyle::equals(s.labelStyle, c.labelStyle)) {
      buffer(w, "    <LabelStyle>");
      bufferOverrideColor(w, s.labelStyle, c.labelStyle);
      // Scale is the only field label equals compares, so it is always written in this block.
      buffer(w, "      " + element("scale", kmlFloat(s.labelStyle.scale)));
      buffer(w, "    </LabelStyle>");
    }
    if (!ClassKmlBalloonStyle::equals(s.balloonStyle, c.balloonStyle)) {
      buffer(w, "    <BalloonStyle>");
      // Only the text is written, even though a change in bgColor, opacity or textColor also opens
      // this block.
      buffer(w, "      " + element("text", kmlText(s.balloonStyle.text)));
      buffer(w, "    </BalloonStyle>");
    }
    if (!ClassKmlListStyle::equals(s.listStyle, c.listStyle)) {
      std::string itemType, state;
      // These ranges match the name tables of itemTypeText and itemIconStateText; out-of-range
      // values omit the element.
      const bool hasType = static_cast<unsigned>(s.listStyle.listItemType) <= 3;
      const bool hasState = static_cast<unsigned>(s.listStyle.itemIcon.state) <= 5;
      s.listStyle.itemTypeText(itemType);
      s.listStyle.itemIconStateText(state);
      buffer(w, "    <ListStyle>");
      if (hasType) buffer(w, "      " + element("listItemType", itemType));
      buffer(w, "      " + element("bgColor", kmlHex6(s.listStyle.bgColor)));
      buffer(w, "      <ItemIcon>");
      if (hasState) buffer(w, "      " + element("state", state));
      buffer(w, "        " + element("href", kmlText(s.listStyle.itemIcon.href)));
      buffer(w, "      </ItemIcon>");
      buffer(w, "    </ListStyle>");
    }
    if (!ClassKmlLineStyle::equals(s.lineStyle, c.lineStyle)) {
      buffer(w, "    <LineStyle>");
      buffer(w, "    </LineStyle>");
    }
    buffer(w, "  </Style>");
  }

  buffer(w, "  <Point>");
  // Coordinates are written longitude first, then latitude, with the altitude fixed at 0.
  buffer(w, "    " + element("coordinates",
                             kmlFloat(geometry.point.longitude) + "," + kmlFloat(geometry.point.latitude) + ",0"));
  buffer(w, "  </Point>");
  buffer(w, "</Placemark>");
  flush(w);
}
