/*
 * Converts numbers to and from text: floats rounded to a number of significant digits, 64-bit
 * integers, counts grouped with the language's thousands separator, and latitude or longitude
 * values checked against their range. The parsers accept surrounding spaces or tabs and one
 * leading "+", and they take only text that std::from_chars reads to its end. The coordinate
 * functions build on parseFloat and isValidCoordinate. readCoordinate throws with an excerpt of
 * the offending text instead of returning nullopt.
 */
#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/TextCodec.h"

namespace zel {

namespace {
// Only spaces and tabs are removed; a newline or other whitespace stays and makes the parse fail.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string formatFloat(double v, int digits) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  char buf[64];
  // Round to `digits` significant digits, then print the shortest form of that value.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  double rounded = 0;
  std::from_chars(buf, r.ptr, rounded);
  r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  // sci: [-]d[.ddd]e[+-]XX
  bool neg = sci[0] == '-';
  std::size_t e = sci.find('e');
  std::string mant = sci.substr(neg ? 1 : 0, e - (neg ? 1 : 0));
  int exp = std::atoi(sci.c_str() + e + 1);
  std::string ds;
  for (char c : mant)
    if (c != '.') ds += c;
  while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
  std::string out = neg ? "-" : "";
  int n = static_cast<int>(ds.size());
  // Exponent form is used once the exponent reaches `digits` or falls below -5. With `digits` 4,
  // 123500 gives "1.235E05", 0.00001 stays "0.00001", and 0.000001 gives "1E-06". A positive
  // exponent gets no sign.
  if (exp >= digits || exp < -5) {
    out += ds[0];
    if (n > 1) out += "." + ds.substr(1);
    out += "E";
    if (exp < 0) out += "-";
    std::string es = std::to_string(std::abs(exp));
    if (es.size() < 2) es = "0" + es;
    out += es;
  } else if (exp >= 0) {
    // The digits fill the whole part, padded with zeros: ds "15" with exp 2 gives "150", while ds
    // "1235" with exp 1 gives "12.35".
    if (n <= exp + 1) {
      out += ds + std::string(exp + 1 - n, '0');
    } else {
      out += ds.substr(0, exp + 1) + "." + ds.substr(exp + 1);
    }
  } else {
    // Zeros after the point stand for the negative exponent: ds "25" with exp -3 gives "0.0025".
    out += "0." + std::string(-exp - 1, '0') + ds;
  }
  return out;
}

std::string formatInt(std::int64_t v) { return std::to_string(v); }

std::optional<double> parseFloat(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rejects trailing characters, values out of range, and "inf" or "nan", which from_chars would
  // otherwise accept.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string notAFloatMessage(std::string_view text) {
  return fromQString(
      QCoreApplication::translate("Numbers", "'%1' is not a valid floating point value").arg(toQString(text)));
}

bool isValidCoordinate(double value, CoordinateAxis axis) {
  const double limit = axis == CoordinateAxis::Latitude ? 90.0 : 180.0;
  return std::isfinite(value) && value >= -limit && value <= limit;
}

std::optional<double> parseCoordinate(std::string_view text, CoordinateAxis axis) {
  const std::optional<double> v = parseFloat(text);
  if (!v || !isValidCoordinate(*v, axis)) return std::nullopt;
  return v;
}

double readCoordinate(std::string_view text, CoordinateAxis axis) {
  if (const std::optional<double> v = parseCoordinate(text, axis)) return *v;
  // The message quotes at most CoordinateExcerptLength of the text, through excerpt.
  throw std::runtime_error(notAFloatMessage(fromQString(excerpt(text, CoordinateExcerptLength))));
}

std::optional<std::int64_t> parseInt(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // An out-of-range value such as "9999999999999999999" sets an error code and gives nullopt
  // rather than a clamped number.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string formatCount(std::int64_t v) {
  // The separator of the program's language (the default QLocale, which the program's
  // translation sets): "." in German, "," in English; it may be more than one byte. A locale
  // without one (C) keeps ",".
  const QString group = QLocale().groupSeparator();
  const std::string sep = group.isEmpty() ? std::string(",") : group.toStdString();
  const std::string digits = std::to_string(v);
  // The minus sign is copied apart so it is not counted among the digits: -1234567 gives
  // "-1,234,567" in English.
  const std::size_t first = v < 0 ? 1 : 0;
  std::string out = digits.substr(0, first);
  const std::size_t n = digits.size() - first;
  for (std::size_t i = 0; i < n; ++i) {
    // A separator goes before each digit that leaves a multiple of three digits to its right.
    if (i && (n - i) % 3 == 0) out += sep;
    out += digits[first + i];
  }
  return out;
}

char localeDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  // Uses the C library's current locale, not QLocale, and only its first byte; '.' when it has
  // none.
  if (lc && lc->decimal_point && lc->decimal_point[0]) return lc->decimal_point[0];
  return '.';
}

}  // namespace zel
