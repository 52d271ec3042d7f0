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
std::string kmlFloat(double value);
// Alpha byte of an opacity percent: trunc(percent * 255 / 100) as two upper-case hex
// digits; percents outside 0..100 are taken as 0 or 100.
std::string kmlAlpha(KmlPercent opacity);
// KML colour aabbggrr: the alpha of `opacity`, then `color` as hex6.
std::string kmlColor(KmlPercent opacity, KmlColor color);
// Colour as upper-case hex, at least six digits (a larger value keeps all its digits).
std::string kmlHex6(KmlColor color);
// "longitude,latitude,0".
std::string kmlCoordinates(const KmlPoint& point);

// A text for element content: converted to UTF-8 (bytes that are not UTF-8 read as
// Windows-1252), control characters XML cannot carry dropped, & < > " escaped, and a
// carriage return written as a character reference so that it reads back unchanged.
std::string kmlText(std::string_view text);
// A text for an attribute value: as kmlText, with tab and line feed written as character
// references too. Also for a style id that is both an attribute and part of a styleUrl.
std::string kmlAttribute(std::string_view text);
// A text for the inside of a CDATA section: converted like kmlText but not escaped; every
// "]]>" is split across two sections so the text cannot end the section early, and every
// carriage return is written between two sections as a character reference.
std::string kmlcData(std::string_view text);

// Field-by-field equality of the style records, as the writers compare declared and used
// styles.
inline bool sameColorStyle(const KmlColorStyle& a, const KmlColorStyle& b) { return a == b; }
inline bool sameIconStyle(const KmlIconStyle& a, const KmlIconStyle& b) { return a == b; }
inline bool sameLabelStyle(const KmlLabelStyle& a, const KmlLabelStyle& b) { return a == b; }
inline bool sameBalloonStyle(const KmlBalloonStyle& a, const KmlBalloonStyle& b) { return a == b; }
inline bool sameListStyle(const KmlListStyle& a, const KmlListStyle& b) { return a == b; }
inline bool sameLineStyle(const KmlLineStyle& a, const KmlLineStyle& b) { return a == b; }
inline bool sameStyle(const KmlStyle& a, const KmlStyle& b) { return a == b; }
