#pragma once
// The library's one notation for KML numbers, colours and inserted texts, used by both KML
// writers.
#include <string>
#include <string_view>

#include "shared/KmlTypes.h"

// The XML declaration and the kml start tag that open every KML file the library writes.
inline constexpr std::string_view KMLDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline constexpr std::string_view KMLRootStart = "<kml xmlns=\"http://earth.google.com/kml/2.0\">";

// A number rounded to 15 significant digits, "." as separator in every locale, no trailing
// zeros, no point for whole values. Plain from 0.0001 to below 1E15 (and zero), else
// scientific: 1E-5, 2.5E-7, 1E15.
std::string KMLFloat(double value);
// Alpha byte of an opacity percent: trunc(percent * 255 / 100) as two upper-case hex
// digits; percents outside 0..100 are taken as 0 or 100.
std::string KMLAlpha(TKML_Percent opacity);
// KML colour aabbggrr: the alpha of `opacity`, then `color` as hex6.
std::string KMLColor(TKML_Percent opacity, TKML_Color color);
// Colour as upper-case hex, at least six digits (a larger value keeps all its digits).
std::string KMLHex6(TKML_Color color);
// "longitude,latitude,0".
std::string KMLCoordinates(const TKML_Point& point);

// A text for element content or an attribute value: converted to UTF-8 (bytes that are not
// UTF-8 read as Windows-1252), control characters XML cannot carry dropped, and & < > "
// escaped.
std::string KMLText(std::string_view text);
// A text for the inside of a CDATA section: converted like KMLText but not escaped; every
// "]]>" is split across two sections so the text cannot end the section early.
std::string KMLCData(std::string_view text);

// Field-by-field equality of the style records, as the writers compare declared and used
// styles.
inline bool SameColorStyle(const TKML_ColorStyle& a, const TKML_ColorStyle& b) { return a == b; }
inline bool SameIconStyle(const TKML_IconStyle& a, const TKML_IconStyle& b) { return a == b; }
inline bool SameLabelStyle(const TKML_LabelStyle& a, const TKML_LabelStyle& b) { return a == b; }
inline bool SameBalloonStyle(const TKML_BalloonStyle& a, const TKML_BalloonStyle& b) { return a == b; }
inline bool SameListStyle(const TKML_ListStyle& a, const TKML_ListStyle& b) { return a == b; }
inline bool SameLineStyle(const TKML_LineStyle& a, const TKML_LineStyle& b) { return a == b; }
inline bool SameStyle(const TKML_Style& a, const TKML_Style& b) { return a == b; }
