#pragma once
// The class writer of the KML library: a KML document as a small tree of objects whose
// write operations turn one element at a time into lines. Every operation is handed the KML
// writer (KmlFileWriter.h) it writes with: the lines are collected in the writer's
// lineBuffer and written out by a flush, which indents every line by the writing object's
// Indent (or trims it when the writer's removeBlanks is set), into the writer's File. A
// document's styles can go into a separate styles file instead; every style reference of a
// feature then starts with the writer's styleFilePrefix.
//
// Calling order: KmlWriter::Open, ClassKmlKml::writeBegin, ClassKmlDocument::writeBegin,
// any nesting of folders with placemarks and ground overlays between their starts and ends,
// ClassKmlDocument::writeEnd, ClassKmlKml::writeEnd, KmlWriter::Commit. Every write
// operation except ClassKmlStyle::Write and writeStyleMap ends with its object's Flush.
// An object may be written many times with changed fields in between.
//
// Texts (names, descriptions, addresses, ids) are inserted escaped for their place in the
// XML; descriptions go into a CDATA section that they cannot end early.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/KmlTypes.h"

class KmlWriter;

// List item types of a list style; values outside 0..3 write no type.
enum class KmlListItemType : std::uint8_t { Check = 0, CheckOffOnly = 1, CheckHideChildren = 2, RadioFolder = 3 };
// States of a list item icon; values outside 0..5 write no state.
enum class KmlItemIconState : std::uint8_t { Open = 0, Closed, Error, Fetching0, Fetching1, Fetching2 };

struct RecordKmlIcon {
  std::string href;
};

struct RecordKmlItemIcon {
  KmlItemIconState state = KmlItemIconState::Open;
  std::string href;
};

// Base of the writer's objects.
class ClassKmlObject {
 public:
  std::string id;
  // Blanks put before every line at a flush.
  int indent = 0;

  // Writes every buffered line of the writer into its File (trimmed when removeBlanks is
  // set, else behind Indent blanks) and empties its lineBuffer. When a line cannot be
  // written the error is thrown and the lines not yet written stay in the buffer.
  void flush(KmlWriter& w) const;
};

// The root element.
class ClassKmlKml : public ClassKmlObject {
 public:
  // Drops whatever the buffer held, then writes the XML declaration and the kml start tag.
  void writeBegin(KmlWriter& w);
  void writeEnd(KmlWriter& w);
};

class ClassKmlLatLonBox : public ClassKmlObject {
 public:
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
  double rotation = 0;
};

class ClassKmlColorStyle : public ClassKmlObject {
 public:
  KmlColor color = 0;
  KmlPercent opacity = 0;
  // 1 no colour, 2 the colour `color`, 3 the colour `colorKindColor`.
  std::int32_t colorKind = 0;
  KmlColor colorKindColor = 0;
};

class ClassKmlIconStyle : public ClassKmlColorStyle {
 public:
  ClassKmlIconStyle();
  double scale = 1.0;
  RecordKmlIcon icon;  // initially the white blank paddle icon of the built-in map icon service
  double hotSpotX = 0;
  double hotSpotY = 0;
  // scale, icon address and hot spot; the colour fields are not compared.
  static bool equals(const ClassKmlIconStyle& a, const ClassKmlIconStyle& b);
};

class ClassKmlLabelStyle : public ClassKmlColorStyle {
 public:
  ClassKmlLabelStyle();
  double scale = 1.0;
  static bool equals(const ClassKmlLabelStyle& a, const ClassKmlLabelStyle& b);  // scale only
};

class ClassKmlLineStyle : public ClassKmlColorStyle {
 public:
  std::int32_t width = 1;
  static bool equals(const ClassKmlLineStyle& a, const ClassKmlLineStyle& b);  // width only
};

// Never written; takes part in equality only.
class ClassKmlPolyStyle : public ClassKmlColorStyle {
 public:
  bool fill = true;
  bool outline = true;
  static bool equals(const ClassKmlPolyStyle& a, const ClassKmlPolyStyle& b);
};

class ClassKmlBalloonStyle : public ClassKmlObject {
 public:
  KmlColor bgColor = 0xFFFFFF;
  KmlPercent opacity = 100;  // of bgColor
  KmlColor textColor = 0;
  std::string text;
  static bool equals(const ClassKmlBalloonStyle& a, const ClassKmlBalloonStyle& b);
};

class ClassKmlListStyle : public ClassKmlObject {
 public:
  KmlListItemType listItemType = KmlListItemType::Check;
  KmlColor bgColor = 0xFFFFFF;
  RecordKmlItemIcon itemIcon;
  static bool equals(const ClassKmlListStyle& a, const ClassKmlListStyle& b);
  // The KML name of listItemType; a value outside 0..3 leaves `text` unchanged.
  void itemTypeText(std::string& text) const;
  // The KML name of the item icon's state; a value outside 0..5 leaves `text` unchanged.
  void itemIconStateText(std::string& text) const;
};

class ClassKmlStyleSelector : public ClassKmlObject {};

class ClassKmlStyle : public ClassKmlStyleSelector {
 public:
  ClassKmlIconStyle iconStyle;
  ClassKmlLabelStyle labelStyle;
  ClassKmlLineStyle lineStyle;
  ClassKmlPolyStyle polyStyle;
  ClassKmlBalloonStyle balloonStyle;
  ClassKmlListStyle listStyle;
  bool showLabel = true;
  bool highlight = false;
  bool noSnippet = false;

  // Buffers one Style element with the id "Style_" + Id (no flush).
  void write(KmlWriter& w, const std::string& styleId) const;
  // Buffers one StyleMap element "StyleMap_" + Id pairing "#Style_" + Id and its
  // "_highlight" variant (no flush).
  void writeStyleMap(KmlWriter& w, const std::string& styleId) const;
  // All six sub-styles equal by their own Equals.
  static bool equals(const ClassKmlStyle& a, const ClassKmlStyle& b);
};

class ClassKmlFeature : public ClassKmlObject {
 public:
  std::string name;
  bool visibility = false;
  bool open = false;
  bool snippetMaxLinesSet = false;
  std::int32_t snippetMaxLines = 2;
  std::string description;
  std::string styleUrl;        // the style's id without "Style_"
  ClassKmlStyle style;         // the feature's own style
  ClassKmlStyle compareStyle;  // what Style is compared with for an inline override
};

class ClassKmlContainer : public ClassKmlFeature {};

class ClassKmlDocument : public ClassKmlContainer {
 public:
  static constexpr int StyleCount = 501;
  ClassKmlDocument();
  std::vector<ClassKmlStyle> styles;  // indices 0..500; an empty id is an empty slot
  bool writeStylesFile = false;
  // 0: styles in the KML file; 1: styles in the separate styles file.
  std::int32_t styleMode = 0;
  std::string stylesFileName = "styles.kml";
  std::string stylesFolder;  // ends with "/"

  // The document's head, its styles (by styleMode) and its style reference.
  void writeBegin(KmlWriter& w);
  void writeEnd(KmlWriter& w);
  // Writes the buffered lines as the styles file stylesFolder + stylesFileName and empties
  // the buffer. The file is written to a temporary file and put in place at the end, so a
  // failure leaves an earlier styles file as it was; the styles then reach no file.
  void saveStylesFile(KmlWriter& w);
};

class ClassKmlFolder : public ClassKmlContainer {
 public:
  ClassKmlFolder();
  void writeBegin(KmlWriter& w);
  // Writes the (possibly changed) name once more before the end tag.
  void writeEnd(KmlWriter& w);
};

class ClassKmlOverlay : public ClassKmlFeature {
 public:
  KmlColor color = 0;
  KmlPercent opacity = 0;
  RecordKmlIcon icon;
};

class ClassKmlGroundOverlay : public ClassKmlOverlay {
 public:
  ClassKmlGroundOverlay();
  ClassKmlLatLonBox latLonBox;
  void write(KmlWriter& w);
};

class ClassKmlPoint {
 public:
  double longitude = 0;
  double latitude = 0;
};

class ClassKmlGeometry : public ClassKmlObject {
 public:
  ClassKmlPoint point;
};

class ClassKmlPlacemark : public ClassKmlFeature {
 public:
  ClassKmlPlacemark();
  ClassKmlGeometry geometry;
  // One point placemark, with an inline override of the parts in which Style differs
  // from compareStyle.
  void write(KmlWriter& w);
};
