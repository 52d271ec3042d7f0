/*
 * Formats numbers, colours, coordinates and texts the way the KML writers put them into the file.
 * kmlFloat rewrites the scientific output of std::to_chars into plain or E notation. The colour
 * helpers build upper-case hex from to_chars. The text helpers hand conversion to the zel codec,
 * and kmlcData then splits the CDATA payload.
 */
#include "kml/writer/KmlFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/TextCodec.h"

std::string kmlFloat(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also for -0
  // Fifteen significant digits, correctly rounded: d.dddddddddddddde[+-]x
  char buf[64];
  // Precision 14 after the point gives 15 significant digits. 123.45 becomes 1.23450000000000e+02,
  // whose digits shrink to 12345 with exponent 2, and the last branch cuts them after exponent + 1
  // digits into 123.45.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view es = sci.substr(e + 1);
  if (es.front() == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exponent);

  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Exponents below -4 or from 15 up use E notation: 2.5e-7 has digits 25 and exponent -7 and
  // gives 2.5E-7.
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (n > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // For 0.1 the digits are 1 and the exponent is -1, so no zeros go between "0." and the digits.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (n <= exponent + 1) {
    // Whole values are padded with zeros: 1500 has digits 15 and exponent 3, giving 15 followed by
    // two zeros.
    out += digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

namespace {
std::string upperHex(std::uint32_t v, int minDigits) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<std::size_t>(minDigits) - s.size(), '0');
  return s;
}
}  // namespace

std::string kmlAlpha(KmlPercent opacity) {
  if (opacity < 0) opacity = 0;
  if (opacity > 100) opacity = 100;
  // Opacity 50 gives 50 * 255 / 100 = 127.5, truncated to 127 and written 7F.
  const double alpha = static_cast<double>(opacity * 255) / 100.0;
  return upperHex(static_cast<std::uint32_t>(std::trunc(alpha)), 2);
}

std::string kmlHex6(KmlColor color) { return upperHex(static_cast<std::uint32_t>(color), 6); }

std::string kmlColor(KmlPercent opacity, KmlColor color) { return kmlAlpha(opacity) + kmlHex6(color); }

std::string kmlCoordinates(const KmlPoint& point) {
  return kmlFloat(point.longitude) + "," + kmlFloat(point.latitude) + ",0";
}

std::string kmlText(std::string_view text) { return zel::xmlEscape(text); }

std::string kmlAttribute(std::string_view text) { return zel::xmlAttribute(text); }

std::string kmlcData(std::string_view text) {
  const std::string u = zel::xmlCharacters(text);
  std::string out;
  out.reserve(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    if (u[i] == '\r') {
      out += "]]>&#13;<![CDATA[";
    } else if (u.compare(i, 3, "]]>") == 0) {
      // i += 2 plus the loop step skips the whole "]]>". So a]]>b becomes a]]]]><![CDATA[>b: the
      // first section ends after a]] and the next starts with >b.
      out += "]]]]><![CDATA[>";
      i += 2;
    } else {
      out += u[i];
    }
  }
  return out;
}
