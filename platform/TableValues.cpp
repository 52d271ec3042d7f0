/*
 * Converts between field values and their table-file text. Types are sorted into binary, unusable
 * and escaped-text groups. Dates are stored as a double: whole days since 1899-12-30, with the
 * time of day as the fraction. daysFromCivil and civilFromDays convert between Gregorian dates and
 * day counts, and EpochDays moves the base to that epoch. parseDateValue and formatDateValue go
 * between the "dd/mm/yyyy hh:nn:ss" notation and that number. valueFromText picks a parser by
 * field type and throws the TableError from invalidValue on text it cannot read.
 */
#include "platform/TableValues.h"

#include <charconv>
#include <cmath>

#include "platform/Numbers.h"

namespace zel::detail {

bool isBinaryType(FieldType t) {
  switch (t) {
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
    case FieldType::OraBlob:
      return true;
    default:
      return false;
  }
}

// Types a table cannot hold a value of.
bool isUnusableType(FieldType t) {
  switch (t) {
    case FieldType::Unknown:
    case FieldType::Cursor:
    case FieldType::Reference:
    case FieldType::DataSet:
    case FieldType::Variant:
    case FieldType::Interface:
    case FieldType::Dispatch:
      return true;
    default:
      return false;
  }
}

// Texts that are stored as they are and escaped in files (the text types, and the
// structured types that no table of the system uses, kept as their text).
bool isEscapedTextType(FieldType t) { return isTextType(t) || t == FieldType::Adt || t == FieldType::Array; }

// ---------------------------------------------------------------------------------------
// Dates: days since 1899-12-30, the fraction is the time of day.

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls last.
  y -= m <= 2;
  // This is floor division by 400, which also holds for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // This is the day of a March-based year: 1 March gives (153*0+2)/5+0 = 0, and 1 January gives
  // (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Each 400-year era holds 146097 days; the constant fixes the base that EpochDays later cancels.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // This strips the leap days inside the era so the division by 365 yields the year of the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so mp 10 and 11 map to January and February, which the next line
  // moves into the following year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Subtracting this makes 30/12/1899 day 0 and 31/12/1899 day 1.
const std::int64_t EpochDays = daysFromCivil(1899, 12, 30);

bool parseUnsigned(std::string_view s, int& out) {
  // At most nine digits, which always fit an int; a leading minus parses but is then refused by
  // the v < 0 check.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return false;
  out = v;
  return true;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "dd/mm/yyyy"
std::optional<double> parseDatePart(std::string_view s) {
  std::size_t a = s.find('/');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = s.find('/', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  int d = 0, m = 0, y = 0;
  if (!parseUnsigned(s.substr(0, a), d) || !parseUnsigned(s.substr(a + 1, b - a - 1), m) ||
      !parseUnsigned(s.substr(b + 1), y))
    return std::nullopt;
  // The year is limited to 1..9999, matching the four digits the formatter writes.
  if (m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return std::nullopt;
  static const int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February is checked against leap years, so 29/02/1900 fails (divisible by 100, not by 400)
  // while 29/02/2000 passes.
  if (d > MonthDays[m - 1] || (m == 2 && d == 29 && !leap)) return std::nullopt;
  return static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - EpochDays);
}

// "hh:nn[:ss[.zzz]]"
std::optional<double> parseTimePart(std::string_view s) {
  int parts[3] = {0, 0, 0};
  int ms = 0;
  std::size_t dot = s.find('.');
  if (dot != std::string_view::npos) {
    std::string_view f = s.substr(dot + 1);
    if (f.empty() || f.size() > 3 || !parseUnsigned(f, ms)) return std::nullopt;
    // Fractions are scaled to milliseconds: ".5" becomes 500 and ".05" becomes 50.
    for (std::size_t i = f.size(); i < 3; ++i) ms *= 10;
    s = s.substr(0, dot);
  }
  int n = 0;
  while (true) {
    std::size_t c = s.find(':');
    // substr(0, npos) takes the rest of the text; a fourth colon-separated part fails on n >= 3.
    if (n >= 3 || !parseUnsigned(s.substr(0, c), parts[n])) return std::nullopt;
    ++n;
    if (c == std::string_view::npos) break;
    s = s.substr(c + 1);
  }
  // Hours and minutes are required, so "12" alone fails. "12:30" gives (43200+1800)/86400 ≈
  // 0.5208.
  if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2] + ms / 1000.0) / 86400.0;
}

std::optional<double> parseDateValue(FieldType t, std::string_view s) {
  s = trimBlanks(s);
  if (t == FieldType::Time) return parseTimePart(s);
  if (t == FieldType::Date) return parseDatePart(s);
  // For DateTime, a blank separates the date from the time; without one, a slash marks a date and
  // anything else is read as a time.
  std::size_t sp = s.find(' ');
  if (sp == std::string_view::npos) {
    if (s.find('/') != std::string_view::npos) return parseDatePart(s);
    return parseTimePart(s);
  }
  auto d = parseDatePart(s.substr(0, sp));
  auto tm = parseTimePart(trimBlanks(s.substr(sp + 1)));
  if (!d || !tm) return std::nullopt;
  // For example, "31/12/1899 06:00" gives 1 + 0.25 = 1.25.
  return *d + *tm;
}

void appendTwo(std::string& out, int v) {
  // This writes only the last two digits, with a leading zero: 7 becomes "07".
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

std::string formatDateValue(FieldType t, double v) {
  // NaN and infinities have no date, so they are written as floating-point text.
  if (!std::isfinite(v)) return formatFloat(v);
  double dayPart = std::floor(v);
  std::int64_t days = static_cast<std::int64_t>(dayPart);
  // Rounding to whole seconds can give 86400 (for example 0.999999 of a day), which rolls over to
  // the next day with time 0.
  std::int64_t secs = std::llround((v - dayPart) * 86400.0);
  if (secs >= 86400) {
    ++days;
    secs -= 86400;
  }
  std::string out;
  if (t != FieldType::Time) {
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days + EpochDays, y, m, d);
    appendTwo(out, static_cast<int>(d));
    out += '/';
    appendTwo(out, static_cast<int>(m));
    out += '/';
    std::string ys = std::to_string(y);
    // Years below 1000 are zero-padded: 999 becomes "0999".
    if (ys.size() < 4) out.append(4 - ys.size(), '0');
    out += ys;
  }
  // A DateTime at exactly midnight is written as its date alone.
  if (t == FieldType::Time || (t == FieldType::DateTime && secs != 0)) {
    if (!out.empty()) out += ' ';
    appendTwo(out, static_cast<int>(secs / 3600));
    out += ':';
    appendTwo(out, static_cast<int>(secs / 60 % 60));
    out += ':';
    appendTwo(out, static_cast<int>(secs % 60));
  }
  return out;
}

const char* valueKindName(FieldType t) {
  if (isIntegerType(t)) return "integer";
  if (isFloatType(t)) return "floating point";
  if (isDateType(t)) return "date";
  if (t == FieldType::Boolean) return "Boolean";
  return "text";
}

// This yields, for example, "'abc' is not a valid integer value for field 'Count'".
TableError invalidValue(std::string_view text, FieldType t, const std::string& field) {
  return TableError("'" + std::string(text) + "' is not a valid " + valueKindName(t) + " value for field '" + field +
                    "'");
}

// Converts a text in the fixed (or, with localFormat, the user's) notation to the
// field's value. An empty text is null for every field that is not a text.
Value valueFromText(const FieldDef& f, std::string_view s, bool localFormat, std::string_view trueText) {
  FieldType t = f.type;
  if (isIntegerType(t)) {
    std::string_view ts = trimBlanks(s);
    if (ts.empty()) return Value{};
    if (auto i = parseInt(ts)) return *i;
    throw invalidValue(s, t, f.name);
  }
  if (isFloatType(t)) {
    std::string_view ts = trimBlanks(s);
    if (ts.empty()) return Value{};
    std::optional<double> d;
    // With a comma locale, the separators are swapped before parsing: "1,5" becomes "1.5".
    if (localFormat && localeDecimalSeparator() != '.') {
      std::string c(ts);
      for (char& ch : c)
        if (ch == localeDecimalSeparator())
          ch = '.';
        else if (ch == '.')
          ch = ',';  // a grouping point makes the text invalid
      d = parseFloat(c);
    } else {
      d = parseFloat(ts);
    }
    if (d) return *d;
    throw invalidValue(s, t, f.name);
  }
  if (isDateType(t)) {
    // Only the emptiness test trims here; parseDateValue trims again itself.
    if (trimBlanks(s).empty()) return Value{};
    if (auto d = parseDateValue(t, s)) return *d;
    throw invalidValue(s, t, f.name);
  }
  if (t == FieldType::Boolean) return s == trueText;  // exactly the Boolean text, letter case counts
  // Text and every remaining type keep the text as is, so an empty text stays an empty string
  // rather than null.
  return std::string(s);
}

}  // namespace zel::detail
