#pragma once
// The class writer of the KML library: a KML document as a small tree of objects whose
// write operations turn one element at a time into lines. Every operation is handed the KML
// writer (KmlFileWriter.h) it writes with: the lines are collected in the writer's
// LineBuffer and written out by a flush, which indents every line by the writing object's
// Indent (or trims it when the writer's RemoveBlanks is set), into the writer's File. A
// document's styles can go into a separate styles file instead; every style reference of a
// feature then starts with the writer's StyleFilePrefix.
//
// Calling order: KmlWriter::Open, TClass_KML_KML::WriteBegin, TClass_KML_Document::WriteBegin,
// any nesting of folders with placemarks and ground overlays between their starts and ends,
// TClass_KML_Document::WriteEnd, TClass_KML_KML::WriteEnd, KmlWriter::Commit. Every write
// operation except TClass_KML_Style::Write and WriteStyleMap ends with its object's Flush.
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
enum class TKML_ListItemType : std::uint8_t { check = 0, checkOffOnly = 1, checkHideChildren = 2, radioFolder = 3 };
// States of a list item icon; values outside 0..5 write no state.
enum class TKML_ItemIconState : std::uint8_t { open = 0, closed, error, fetching0, fetching1, fetching2 };

struct TRecord_KML_Icon {
  std::string href;
};

struct TRecord_KML_ItemIcon {
  TKML_ItemIconState state = TKML_ItemIconState::open;
  std::string href;
};

// Base of the writer's objects.
class TClass_KML_Object {
 public:
  std::string id;
  // Blanks put before every line at a flush.
  int Indent = 0;

  // Writes every buffered line of the writer into its File (trimmed when RemoveBlanks is
  // set, else behind Indent blanks) and empties its LineBuffer. When a line cannot be
  // written the error is thrown and the lines not yet written stay in the buffer.
  void Flush(KmlWriter& w) const;
};

// The root element.
class TClass_KML_KML : public TClass_KML_Object {
 public:
  // Drops whatever the buffer held, then writes the XML declaration and the kml start tag.
  void WriteBegin(KmlWriter& w);
  void WriteEnd(KmlWriter& w);
};

class TClass_KML_LatLonBox : public TClass_KML_Object {
 public:
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
  double rotation = 0;
};

class TClass_KML_ColorStyle : public TClass_KML_Object {
 public:
  TKML_Color color = 0;
  TKML_Percent opacity = 0;
  // 1 no colour, 2 the colour `color`, 3 the colour `colorKind_Color`.
  std::int32_t colorKind = 0;
  TKML_Color colorKind_Color = 0;
};

class TClass_KML_IconStyle : public TClass_KML_ColorStyle {
 public:
  TClass_KML_IconStyle();
  double scale = 1.0;
  TRecord_KML_Icon Icon;  // initially the white blank paddle icon of the built-in map icon service
  double hotSpotX = 0;
  double hotSpotY = 0;
  // scale, icon address and hot spot; the colour fields are not compared.
  static bool Equals(const TClass_KML_IconStyle& A, const TClass_KML_IconStyle& B);
};

class TClass_KML_LabelStyle : public TClass_KML_ColorStyle {
 public:
  TClass_KML_LabelStyle();
  double scale = 1.0;
  static bool Equals(const TClass_KML_LabelStyle& A, const TClass_KML_LabelStyle& B);  // scale only
};

class TClass_KML_LineStyle : public TClass_KML_ColorStyle {
 public:
  std::int32_t width = 1;
  static bool Equals(const TClass_KML_LineStyle& A, const TClass_KML_LineStyle& B);  // width only
};

// Never written; takes part in equality only.
class TClass_KML_PolyStyle : public TClass_KML_ColorStyle {
 public:
  bool fill = true;
  bool outline = true;
  static bool Equals(const TClass_KML_PolyStyle& A, const TClass_KML_PolyStyle& B);
};

class TClass_KML_BalloonStyle : public TClass_KML_Object {
 public:
  TKML_Color bgColor = 0xFFFFFF;
  TKML_Percent opacity = 100;  // of bgColor
  TKML_Color textColor = 0;
  std::string text;
  static bool Equals(const TClass_KML_BalloonStyle& A, const TClass_KML_BalloonStyle& B);
};

class TClass_KML_ListStyle : public TClass_KML_Object {
 public:
  TKML_ListItemType listItemType = TKML_ListItemType::check;
  TKML_Color bgColor = 0xFFFFFF;
  TRecord_KML_ItemIcon ItemIcon;
  static bool Equals(const TClass_KML_ListStyle& A, const TClass_KML_ListStyle& B);
  // The KML name of listItemType; a value outside 0..3 leaves `text` unchanged.
  void ItemTypeText(std::string& text) const;
  // The KML name of the item icon's state; a value outside 0..5 leaves `text` unchanged.
  void ItemIconStateText(std::string& text) const;
};

class TClass_KML_StyleSelector : public TClass_KML_Object {};

class TClass_KML_Style : public TClass_KML_StyleSelector {
 public:
  TClass_KML_IconStyle IconStyle;
  TClass_KML_LabelStyle LabelStyle;
  TClass_KML_LineStyle LineStyle;
  TClass_KML_PolyStyle PolyStyle;
  TClass_KML_BalloonStyle BalloonStyle;
  TClass_KML_ListStyle ListStyle;
  bool showLabel = true;
  bool highlight = false;
  bool noSnippet = false;

  // Buffers one Style element with the id "Style_" + Id (no flush).
  void Write(KmlWriter& w, const std::string& Id) const;
  // Buffers one StyleMap element "StyleMap_" + Id pairing "#Style_" + Id and its
  // "_highlight" variant (no flush).
  void WriteStyleMap(KmlWriter& w, const std::string& Id) const;
  // All six sub-styles equal by their own Equals.
  static bool Equals(const TClass_KML_Style& A, const TClass_KML_Style& B);
};

class TClass_KML_Feature : public TClass_KML_Object {
 public:
  std::string name;
  bool visibility = false;
  bool open = false;
  bool snippetMaxLinesSet = false;
  std::int32_t snippetMaxLines = 2;
  std::string description;
  std::string styleUrl;  // the style's id without "Style_"
  TClass_KML_Style Style;         // the feature's own style
  TClass_KML_Style CompareStyle;  // what Style is compared with for an inline override
};

class TClass_KML_Container : public TClass_KML_Feature {};

class TClass_KML_Document : public TClass_KML_Container {
 public:
  static constexpr int StyleCount = 501;
  TClass_KML_Document();
  std::vector<TClass_KML_Style> Styles;  // indices 0..500; an empty id is an empty slot
  bool WriteStylesFile = false;
  // 0: styles in the KML file; 1: styles in the separate styles file.
  std::int32_t StyleMode = 0;
  std::string StylesFileName = "styles.kml";
  std::string StylesFolder;  // ends with "/"

  // The document's head, its styles (by StyleMode) and its style reference.
  void WriteBegin(KmlWriter& w);
  void WriteEnd(KmlWriter& w);
  // Writes the buffered lines as the styles file StylesFolder + StylesFileName and empties
  // the buffer. The file is written to a temporary file and put in place at the end, so a
  // failure leaves an earlier styles file as it was; the styles then reach no file.
  void SaveStylesFile(KmlWriter& w);
};

class TClass_KML_Folder : public TClass_KML_Container {
 public:
  TClass_KML_Folder();
  void WriteBegin(KmlWriter& w);
  // Writes the (possibly changed) name once more before the end tag.
  void WriteEnd(KmlWriter& w);
};

class TClass_KML_Overlay : public TClass_KML_Feature {
 public:
  TKML_Color color = 0;
  TKML_Percent opacity = 0;
  TRecord_KML_Icon Icon;
};

class TClass_KML_GroundOverlay : public TClass_KML_Overlay {
 public:
  TClass_KML_GroundOverlay();
  TClass_KML_LatLonBox LatLonBox;
  void Write(KmlWriter& w);
};

class TClass_KML_Point {
 public:
  double longitude = 0;
  double latitude = 0;
};

class TClass_KML_Geometry : public TClass_KML_Object {
 public:
  TClass_KML_Point Point;
};

class TClass_KML_Placemark : public TClass_KML_Feature {
 public:
  TClass_KML_Placemark();
  TClass_KML_Geometry Geometry;
  // One point placemark, with an inline override of the parts in which Style differs
  // from CompareStyle.
  void Write(KmlWriter& w);
};
