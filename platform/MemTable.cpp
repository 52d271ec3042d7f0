#include "platform/MemTable.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace zel {

// ---------------------------------------------------------------------------------------
// Field types

namespace {

constexpr const char* kTypeNames[] = {
    "Unknown",    "String",   "SmallInt", "Integer",    "Word",       "Boolean",  "Float",
    "Currency",   "BCD",      "Date",     "Time",       "DateTime",   "Bytes",    "VarBytes",
    "AutoInc",    "Blob",     "Memo",     "Graphic",    "FmtMemo",    "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor",  "FixedChar", "WideString", "LargeInt",  "ADT",      "Array",
    "Reference",  "DataSet",  "OraBlob",  "OraClob",    "Variant",    "Interface", "Dispatch",
    "Guid"};
constexpr int kTypeCount = static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0]);
static_assert(kTypeCount == 36);

bool isBinaryType(FieldType t) {
  switch (t) {
    case FieldType::Bytes: case FieldType::VarBytes: case FieldType::Blob: case FieldType::Graphic:
    case FieldType::ParadoxOle: case FieldType::dBaseOle: case FieldType::TypedBinary:
    case FieldType::OraBlob:
      return true;
    default:
      return false;
  }
}

// Types a table cannot hold a value of.
bool isUnusableType(FieldType t) {
  switch (t) {
    case FieldType::Unknown: case FieldType::Cursor: case FieldType::Reference:
    case FieldType::DataSet: case FieldType::Variant: case FieldType::Interface:
    case FieldType::Dispatch:
      return true;
    default:
      return false;
  }
}

// Texts that are stored as they are and escaped in files (the text types, and the
// structured types that no table of the system uses, kept as their text).
bool isEscapedTextType(FieldType t) {
  return isTextType(t) || t == FieldType::ADT || t == FieldType::Array;
}

// ---------------------------------------------------------------------------------------
// Dates: days since 1899-12-30, the fraction is the time of day.

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

const std::int64_t kEpochDays = daysFromCivil(1899, 12, 30);

bool parseUnsigned(std::string_view s, int& out) {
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
  if (m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return std::nullopt;
  static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kMonthDays[m - 1] || (m == 2 && d == 29 && !leap)) return std::nullopt;
  return static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                             kEpochDays);
}

// "hh:nn[:ss[.zzz]]"
std::optional<double> parseTimePart(std::string_view s) {
  int parts[3] = {0, 0, 0};
  int ms = 0;
  std::size_t dot = s.find('.');
  if (dot != std::string_view::npos) {
    std::string_view f = s.substr(dot + 1);
    if (f.empty() || f.size() > 3 || !parseUnsigned(f, ms)) return std::nullopt;
    for (std::size_t i = f.size(); i < 3; ++i) ms *= 10;
    s = s.substr(0, dot);
  }
  int n = 0;
  while (true) {
    std::size_t c = s.find(':');
    if (n >= 3 || !parseUnsigned(s.substr(0, c), parts[n])) return std::nullopt;
    ++n;
    if (c == std::string_view::npos) break;
    s = s.substr(c + 1);
  }
  if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2] + ms / 1000.0) / 86400.0;
}

std::optional<double> parseDateValue(FieldType t, std::string_view s) {
  s = trimBlanks(s);
  if (t == FieldType::Time) return parseTimePart(s);
  if (t == FieldType::Date) return parseDatePart(s);
  std::size_t sp = s.find(' ');
  if (sp == std::string_view::npos) {
    if (s.find('/') != std::string_view::npos) return parseDatePart(s);
    return parseTimePart(s);
  }
  auto d = parseDatePart(s.substr(0, sp));
  auto tm = parseTimePart(trimBlanks(s.substr(sp + 1)));
  if (!d || !tm) return std::nullopt;
  return *d + *tm;
}

void appendTwo(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

std::string formatDateValue(FieldType t, double v) {
  if (!std::isfinite(v)) return formatFloat(v);
  double dayPart = std::floor(v);
  std::int64_t days = static_cast<std::int64_t>(dayPart);
  std::int64_t secs = std::llround((v - dayPart) * 86400.0);
  if (secs >= 86400) {
    ++days;
    secs -= 86400;
  }
  std::string out;
  if (t != FieldType::Time) {
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days + kEpochDays, y, m, d);
    appendTwo(out, static_cast<int>(d));
    out += '/';
    appendTwo(out, static_cast<int>(m));
    out += '/';
    std::string ys = std::to_string(y);
    if (ys.size() < 4) out.append(4 - ys.size(), '0');
    out += ys;
  }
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

TableError invalidValue(std::string_view text, FieldType t, const std::string& field) {
  return TableError("'" + std::string(text) + "' is not a valid " + valueKindName(t) +
                    " value for field '" + field + "'");
}

// Converts a text in the fixed (or, with localFormat, the user's) notation to the
// field's value. An empty text is null for every field that is not a text.
Value valueFromText(const FieldDef& f, std::string_view s, bool localFormat = false,
                    std::string_view trueText = "True") {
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
    if (localFormat && localeDecimalSeparator() != '.') {
      std::string c(ts);
      for (char& ch : c)
        if (ch == localeDecimalSeparator()) ch = '.';
        else if (ch == '.') ch = ',';  // a grouping point makes the text invalid
      d = parseFloat(c);
    } else {
      d = parseFloat(ts);
    }
    if (d) return *d;
    throw invalidValue(s, t, f.name);
  }
  if (isDateType(t)) {
    if (trimBlanks(s).empty()) return Value{};
    if (auto d = parseDateValue(t, s)) return *d;
    throw invalidValue(s, t, f.name);
  }
  if (t == FieldType::Boolean) return s == trueText;  // exactly the Boolean text, letter case counts
  return std::string(s);
}

}  // namespace

const char* fieldTypeName(FieldType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kTypeCount ? kTypeNames[i] : "Unknown";
}

std::optional<FieldType> fieldTypeFromName(std::string_view name) {
  for (int i = 0; i < kTypeCount; ++i)
    if (name == kTypeNames[i]) return static_cast<FieldType>(i);
  return std::nullopt;
}

bool isTextType(FieldType t) {
  switch (t) {
    case FieldType::String: case FieldType::Memo: case FieldType::FmtMemo:
    case FieldType::FixedChar: case FieldType::WideString: case FieldType::OraClob:
    case FieldType::Guid:
      return true;
    default:
      return false;
  }
}

bool isIntegerType(FieldType t) {
  switch (t) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::Word:
    case FieldType::AutoInc: case FieldType::LargeInt:
      return true;
    default:
      return false;
  }
}

bool isFloatType(FieldType t) {
  return t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD;
}

bool isDateType(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// ---------------------------------------------------------------------------------------
// MemTable

namespace {

using Index = std::unordered_multimap<std::string, std::size_t>;

std::string indexKey(const Value& v) {
  std::string k;
  switch (v.index()) {
    case 0:
      k = "N";
      break;
    case 1:
      k.reserve(std::get<std::string>(v).size() + 1);
      k = "S";
      k += std::get<std::string>(v);
      break;
    case 2: {
      std::int64_t i = std::get<std::int64_t>(v);
      k = "I";
      k.append(reinterpret_cast<const char*>(&i), sizeof i);
      break;
    }
    case 3: {
      double d = std::get<double>(v);
      if (d == 0) d = 0;  // -0 and 0 are one key
      k = "D";
      k.append(reinterpret_cast<const char*>(&d), sizeof d);
      break;
    }
    case 4:
      k = std::get<bool>(v) ? "B1" : "B0";
      break;
  }
  return k;
}

// Order for sorting: null first, then by value; texts byte by byte.
int compareValues(const Value& a, const Value& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  switch (a.index()) {
    case 1: {
      int c = std::get<std::string>(a).compare(std::get<std::string>(b));
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case 2: {
      auto x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
      auto x = std::get<double>(a), y = std::get<double>(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 4:
      return static_cast<int>(std::get<bool>(a)) - static_cast<int>(std::get<bool>(b));
    default:
      return 0;
  }
}

// The first field whose name (letter case ignored) an earlier field has already; hashed,
// so files declaring many fields are checked in linear time.
const FieldDef* firstDuplicateName(const std::vector<FieldDef>& defs) {
  std::unordered_set<std::string> seen;
  seen.reserve(defs.size());
  for (const FieldDef& d : defs)
    if (!seen.insert(lowerAscii(d.name)).second) return &d;
  return nullptr;
}

// The first field whose name or header name (its label) an earlier field already has as its
// name or header name, letter case ignored: a header line could not tell the two apart.
const FieldDef* firstAmbiguousHeader(const std::vector<FieldDef>& defs) {
  std::unordered_map<std::string, std::size_t> owner;
  owner.reserve(defs.size() * 2);
  for (std::size_t i = 0; i < defs.size(); ++i)
    for (const std::string& key : {lowerAscii(defs[i].name), lowerAscii(defs[i].displayName())}) {
      const auto [it, added] = owner.emplace(key, i);
      if (!added && it->second != i) return &defs[i];
    }
  return nullptr;
}

void checkFieldDef(const FieldDef& def) {
  if (def.name.empty()) throw TableError("Field name missing");
  int t = static_cast<int>(def.type);
  if (t < 0 || t >= kTypeCount) throw TableError("Invalid field type for field '" + def.name + "'");
}

}  // namespace

MemTable::MemTable(std::string name) : name_(std::move(name)) {}

void MemTable::setFieldDefs(std::vector<FieldDef> defs) {
  for (const FieldDef& d : defs) checkFieldDef(d);
  if (const FieldDef* dup = firstDuplicateName(defs)) throw TableError("Duplicate field name '" + dup->name + "'");
  fields_ = std::move(defs);
  rows_.clear();
  if (fields_.empty()) active_ = false;
  indexes_.clear();
}

void MemTable::addFieldDef(FieldDef def) {
  checkFieldDef(def);
  if (fieldIndex(def.name) >= 0) throw TableError("Duplicate field name '" + def.name + "'");
  fields_.push_back(std::move(def));
  for (auto& r : rows_) r.emplace_back();
  indexes_.clear();
}

void MemTable::clearFieldDefs() {
  fields_.clear();
  rows_.clear();
  active_ = false;
  indexes_.clear();
}

int MemTable::fieldIndex(std::string_view fieldName) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (equalsIgnoreCase(fields_[i].name, fieldName)) return static_cast<int>(i);
  return -1;
}

int MemTable::field(std::string_view fieldName) const {
  int i = fieldIndex(fieldName);
  if (i < 0) throw TableError("Field '" + std::string(fieldName) + "' not found");
  return i;
}

int MemTable::fieldIndexByDisplayName(std::string_view displayName) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (equalsIgnoreCase(fields_[i].displayName(), displayName)) return static_cast<int>(i);
  return -1;
}

void MemTable::open() {
  if (fields_.empty()) throw TableError("Table '" + name_ + "' has no field definitions");
  active_ = true;
}

void MemTable::close() { active_ = false; }

std::size_t MemTable::appendRecord() {
  std::vector<Value> row(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].type == FieldType::AutoInc) row[i] = ++autoInc_;
  rows_.push_back(std::move(row));
  std::size_t r = rows_.size() - 1;
  for (std::size_t i = 0; i < indexes_.size(); ++i)
    if (indexes_[i]) indexes_[i]->emplace(indexKey(rows_[r][i]), r);
  return r;
}

void MemTable::deleteRecord(std::size_t row) {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  invalidateIndexes();
}

void MemTable::emptyTable() {
  rows_.clear();
  invalidateIndexes();
}

const Value& MemTable::get(std::size_t row, int field) const {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  if (field < 0 || field >= fieldCount())
    throw TableError("Field " + std::to_string(field) + " out of range");
  return rows_[row][static_cast<std::size_t>(field)];
}

Value MemTable::convert(int field, Value v) const {
  const FieldDef& f = fields_[static_cast<std::size_t>(field)];
  FieldType t = f.type;
  switch (v.index()) {
    case 0:
      return v;
    case 1: {
      const std::string& s = std::get<std::string>(v);
      if (t == FieldType::Boolean) {
        if (s.empty()) return Value{};
        if (equalsIgnoreCase(s, "True")) return true;
        if (equalsIgnoreCase(s, "False")) return false;
        throw invalidValue(s, t, f.name);
      }
      if (isIntegerType(t) || isFloatType(t) || isDateType(t)) return valueFromText(f, s);
      return v;
    }
    case 2: {
      std::int64_t i = std::get<std::int64_t>(v);
      if (isIntegerType(t)) return v;
      if (isFloatType(t) || isDateType(t)) return static_cast<double>(i);
      if (t == FieldType::Boolean) return i != 0;
      return formatInt(i);
    }
    case 3: {
      double d = std::get<double>(v);
      if (isFloatType(t) || isDateType(t)) return v;
      if (isIntegerType(t)) {
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw invalidValue(formatFloat(d), t, f.name);
        return static_cast<std::int64_t>(std::llround(d));
      }
      if (t == FieldType::Boolean) return d != 0;
      return formatFloat(d);
    }
    case 4: {
      bool b = std::get<bool>(v);
      if (t == FieldType::Boolean) return v;
      if (isIntegerType(t)) return static_cast<std::int64_t>(b);
      if (isFloatType(t) || isDateType(t)) return b ? 1.0 : 0.0;
      return std::string(b ? "True" : "False");
    }
  }
  return v;
}

void MemTable::set(std::size_t row, int field, Value v) {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  if (field < 0 || field >= fieldCount())
    throw TableError("Field " + std::to_string(field) + " out of range");
  Value nv = convert(field, std::move(v));
  auto fi = static_cast<std::size_t>(field);
  if (fields_[fi].type == FieldType::AutoInc && std::holds_alternative<std::int64_t>(nv))
    autoInc_ = std::max(autoInc_, std::get<std::int64_t>(nv));
  Value& slot = rows_[row][fi];
  if (fi < indexes_.size() && indexes_[fi]) {
    Index& idx = *indexes_[fi];
    auto range = idx.equal_range(indexKey(slot));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == row) {
        idx.erase(it);
        break;
      }
    idx.emplace(indexKey(nv), row);
  }
  slot = std::move(nv);
}

std::string MemTable::asString(std::size_t row, int field) const {
  const Value& v = get(row, field);
  FieldType t = fields_[static_cast<std::size_t>(field)].type;
  switch (v.index()) {
    case 1:
      return std::get<std::string>(v);
    case 2:
      return formatInt(std::get<std::int64_t>(v));
    case 3:
      return isDateType(t) ? formatDateValue(t, std::get<double>(v)) : formatFloat(std::get<double>(v));
    case 4:
      return std::get<bool>(v) ? "True" : "False";
    default:
      return {};
  }
}

std::int64_t MemTable::asInt(std::size_t row, int field) const {
  const Value& v = get(row, field);
  switch (v.index()) {
    case 1: {
      std::string_view s = trimBlanks(std::get<std::string>(v));
      if (s.empty()) return 0;
      if (auto i = parseInt(s)) return *i;
      if (auto d = parseFloat(s); d && std::fabs(*d) < 9.2e18) return std::llround(*d);
      throw TableError("'" + std::string(s) + "' is not a valid integer value");
    }
    case 2:
      return std::get<std::int64_t>(v);
    case 3: {
      double d = std::get<double>(v);
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw TableError("'" + formatFloat(d) + "' is not a valid integer value");
      return std::llround(d);
    }
    case 4:
      return std::get<bool>(v) ? 1 : 0;
    default:
      return 0;
  }
}

double MemTable::asFloat(std::size_t row, int field) const {
  const Value& v = get(row, field);
  switch (v.index()) {
    case 1: {
      std::string_view s = trimBlanks(std::get<std::string>(v));
      if (s.empty()) return 0;
      if (auto d = parseFloat(s)) return *d;
      throw TableError("'" + std::string(s) + "' is not a valid floating point value");
    }
    case 2:
      return static_cast<double>(std::get<std::int64_t>(v));
    case 3:
      return std::get<double>(v);
    case 4:
      return std::get<bool>(v) ? 1 : 0;
    default:
      return 0;
  }
}

bool MemTable::asBool(std::size_t row, int field) const {
  const Value& v = get(row, field);
  switch (v.index()) {
    case 1:
      return equalsIgnoreCase(std::get<std::string>(v), "True");
    case 2:
      return std::get<std::int64_t>(v) != 0;
    case 3:
      return std::get<double>(v) != 0;
    case 4:
      return std::get<bool>(v);
    default:
      return false;
  }
}

void MemTable::setSortFields(std::vector<std::string> fieldNames) { sortFields_ = std::move(fieldNames); }

void MemTable::sort() {
  std::vector<int> keys;
  for (const auto& n : sortFields_) keys.push_back(field(n));
  if (keys.empty() || rows_.size() < 2) return;
  auto less = [&](const std::vector<Value>& a, const std::vector<Value>& b) {
    for (int k : keys) {
      int c = compareValues(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]);
      if (c != 0) return c < 0;
    }
    return false;
  };
  if (std::is_sorted(rows_.begin(), rows_.end(), less)) return;
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return less(rows_[a], rows_[b]); });
  std::vector<std::vector<Value>> sorted;
  sorted.reserve(rows_.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
  invalidateIndexes();
}

void MemTable::setFilter(Filter f) { filter_ = std::move(f); }
void MemTable::clearFilter() { filter_ = nullptr; }

std::vector<std::size_t> MemTable::visibleRows() const {
  std::vector<std::size_t> out;
  out.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (visible(r)) out.push_back(r);
  return out;
}

void MemTable::invalidateIndexes() const { indexes_.clear(); }

const std::unordered_multimap<std::string, std::size_t>* MemTable::indexFor(int field) const {
  auto fi = static_cast<std::size_t>(field);
  if (indexes_.size() != fields_.size()) {
    indexes_.clear();
    indexes_.resize(fields_.size());
  }
  if (!indexes_[fi]) {
    auto idx = std::make_unique<Index>();
    idx->reserve(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) idx->emplace(indexKey(rows_[r][fi]), r);
    indexes_[fi] = std::move(idx);
  }
  return indexes_[fi].get();
}

std::vector<std::size_t> MemTable::locateAll(int field, const Value& v) const {
  if (field < 0 || field >= fieldCount())
    throw TableError("Field " + std::to_string(field) + " out of range");
  Value key;
  try {
    key = convert(field, v);
  } catch (const TableError&) {
    return {};  // a value the field cannot hold matches no record
  }
  std::vector<std::size_t> out;
  auto range = indexFor(field)->equal_range(indexKey(key));
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::size_t> MemTable::locate(int field, const Value& v) const {
  if (field < 0 || field >= fieldCount())
    throw TableError("Field " + std::to_string(field) + " out of range");
  Value key;
  try {
    key = convert(field, v);
  } catch (const TableError&) {
    return std::nullopt;
  }
  std::optional<std::size_t> first;
  auto range = indexFor(field)->equal_range(indexKey(key));
  for (auto it = range.first; it != range.second; ++it)
    if (!first || it->second < *first) first = it->second;
  return first;
}

void MemTable::appendRows(std::vector<std::vector<Value>> rows) {
  const std::size_t n = fields_.size();
  std::int64_t maxId = autoInc_;
  for (auto& row : rows) {
    if (row.size() != n) throw TableError("Record has " + std::to_string(row.size()) + " values, table '" +
                                          name_ + "' has " + std::to_string(n) + " fields");
    for (std::size_t i = 0; i < n; ++i) {
      row[i] = convert(static_cast<int>(i), std::move(row[i]));
      if (fields_[i].type == FieldType::AutoInc && std::holds_alternative<std::int64_t>(row[i]))
        maxId = std::max(maxId, std::get<std::int64_t>(row[i]));
    }
  }
  // Records without a number get theirs after the highest number present.
  for (auto& row : rows)
    for (std::size_t i = 0; i < n; ++i)
      if (fields_[i].type == FieldType::AutoInc && isNull(row[i])) row[i] = ++maxId;
  rows_.reserve(rows_.size() + rows.size());
  autoInc_ = maxId;
  for (auto& row : rows) rows_.push_back(std::move(row));
  invalidateIndexes();
}

// ---------------------------------------------------------------------------------------
// Table-file format: writing

namespace {

void appendQuoted(std::string& out, std::string_view s, char quote) {
  out += quote;
  std::size_t start = 0;
  for (;;) {
    std::size_t q = s.find(quote, start);
    if (q == std::string_view::npos) break;
    out.append(s.data() + start, q - start + 1);
    out += quote;
    start = q + 1;
  }
  out.append(s.data() + start, s.size() - start);
  out += quote;
}

std::string fieldDefinitionText(const FieldDef& f) {
  std::string s = f.name;
  s += '=';
  s += fieldTypeName(f.type);
  s += ',';
  s += std::to_string(f.size);
  s += ',';
  appendQuoted(s, f.displayName(), '"');
  s += ',';
  appendQuoted(s, f.editMask, '"');
  s += ',';
  s += std::to_string(f.displayWidth);
  if (f.required) s += ",REQ";
  if (f.readOnly) s += ",RO";
  if (f.invisible) s += ",INV";
  s += ',';
  // The kind is written bare, as the format has it ("Data", "InternalCalc", ...); a kind read
  // from a crafted file with other characters (a delimiter, a quote, a blank) is quoted, so that
  // it reads back as the same one item.
  const std::string kind = f.kind.empty() ? std::string("Data") : f.kind;
  const bool bare = kind != "REQ" && kind != "RO" && kind != "INV" &&
                    std::all_of(kind.begin(), kind.end(), [](char c) {
                      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                    });
  if (!bare)
    appendQuoted(s, kind, '"');
  else
    s += kind;
  s += ',';
  appendQuoted(s, f.defaultExpr, '"');
  return s;
}

void endLine(std::string& out, const CsvFormat& fmt) {
  if (fmt.recordDelimiter != '\0') out += fmt.recordDelimiter;
  out += "\r\n";
}

// Appends the text quoted, with quote characters doubled and, for text fields, NUL, LF, CR
// and "%" escaped, so a record stays on one line. Runs of ordinary characters are copied
// in one piece.
struct SpecialChars {
  bool quoteOnly[256] = {};
  bool withEscapes[256] = {};
};

SpecialChars makeSpecialChars(char quote) {
  SpecialChars t;
  t.quoteOnly[static_cast<unsigned char>(quote)] = t.withEscapes[static_cast<unsigned char>(quote)] = true;
  for (unsigned char c : {'%', '\n', '\r', '\0'}) t.withEscapes[c] = true;
  return t;
}

const SpecialChars& specialChars(char quote) {
  static thread_local char cachedQuote = '"';
  static thread_local SpecialChars table = makeSpecialChars('"');
  if (cachedQuote != quote) {
    table = makeSpecialChars(quote);
    cachedQuote = quote;
  }
  return table;
}

void appendQuotedText(std::string& out, std::string_view s, char quote, bool escape) {
  const bool* special = escape ? specialChars(quote).withEscapes : specialChars(quote).quoteOnly;
  out += quote;
  const char* p = s.data();
  const char* e = p + s.size();
  const char* run = p;
  for (; p < e; ++p) {
    if (!special[static_cast<unsigned char>(*p)]) continue;
    char c = *p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (c == quote) {
      out += quote;
      out += quote;
    } else {
      out += '%';
      out += c == '%' ? '%' : c == '\n' ? 'n' : c == '\r' ? 'c' : '0';
    }
    run = p + 1;
  }
  out.append(run, static_cast<std::size_t>(e - run));
  out += quote;
}

void appendFieldValue(std::string& out, const FieldDef& f, const Value& v, const CsvFormat& fmt,
                      std::string& scratch) {
  FieldType t = f.type;
  switch (v.index()) {
    case 0:
      return;  // null: nothing between the delimiters
    case 1: {
      const std::string& s = std::get<std::string>(v);
      if (isBinaryType(t)) {
        QByteArray b = QByteArray(s.data(), static_cast<qsizetype>(s.size())).toBase64();
        appendQuotedText(out, std::string_view(b.constData(), static_cast<std::size_t>(b.size())), fmt.quote,
                         false);
      } else {
        appendQuotedText(out, s, fmt.quote, isEscapedTextType(t));
      }
      return;
    }
    case 2: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v));
      appendQuotedText(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), fmt.quote, false);
      return;
    }
    case 3: {
      double d = std::get<double>(v);
      if (isDateType(t)) {
        scratch = formatDateValue(t, d);
      } else {
        scratch = formatFloat(d);
        if (fmt.localFormat)
          for (char& c : scratch)
            if (c == '.') c = localeDecimalSeparator();
      }
      appendQuotedText(out, scratch, fmt.quote, false);
      return;
    }
    case 4:
      appendQuotedText(out, std::get<bool>(v) ? fmt.trueText : fmt.falseText, fmt.quote, false);
      return;
  }
}

}  // namespace

std::string writeTable(const MemTable& table, const CsvFormat& fmt) {
  const auto& fields = table.fieldDefs();
  std::string out;
  out.reserve(256 + table.recordCount() * (fields.size() * 12 + 16));
  if (fmt.writeDefinitions) {
    appendQuoted(out, "@@FILE VERSION@@", fmt.quote);
    out += fmt.fieldDelimiter;
    appendQuoted(out, "251", fmt.quote);
    out += "\r\n";
    appendQuoted(out, "@@TABLEDEF START@@", fmt.quote);
    out += "\r\n";
    for (const auto& f : fields) {
      appendQuoted(out, fieldDefinitionText(f), fmt.quote);
      out += "\r\n";
    }
    if (fmt.writeIndexDefinitions) {
      appendQuoted(out, "@@INDEXDEF START@@", fmt.quote);
      out += "\r\n";
      appendQuoted(out, "@@INDEXDEF END@@", fmt.quote);
      out += "\r\n";
    }
    appendQuoted(out, "@@TABLEDEF END@@", fmt.quote);
    out += "\r\n";
  }
  if (fmt.writeHeader) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) out += fmt.fieldDelimiter;
      appendQuoted(out, fields[i].displayName(), fmt.quote);
    }
    endLine(out, fmt);
  }
  std::string scratch;
  const int n = table.fieldCount();
  for (std::size_t r = 0; r < table.recordCount(); ++r) {
    for (int i = 0; i < n; ++i) {
      if (i) out += fmt.fieldDelimiter;
      appendFieldValue(out, fields[static_cast<std::size_t>(i)], table.get(r, i), fmt, scratch);
    }
    endLine(out, fmt);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Table-file format: reading

namespace {

// Splits the data into lines ending at CR, LF or NUL; runs of line ends count as one, so
// empty lines never appear. Finding each line end costs a memchr per terminator kind,
// remembered until passed, so the whole split is linear.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view data) : p_(data.data()), end_(data.data() + data.size()) {}

  bool next(std::string_view& line) {
    while (p_ < end_ && (*p_ == '\r' || *p_ == '\n' || *p_ == '\0')) ++p_;
    if (p_ >= end_) return false;
    const char* e = std::min({find(nextLf_, '\n'), find(nextCr_, '\r'), find(nextNul_, '\0')});
    line = std::string_view(p_, static_cast<std::size_t>(e - p_));
    p_ = e;
    ++lineNo_;
    return true;
  }
  std::size_t lineNumber() const { return lineNo_; }

 private:
  const char* find(const char*& cached, char c) {
    if (!cached || cached < p_) {
      const void* f = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
      cached = f ? static_cast<const char*>(f) : end_;
    }
    return cached;
  }
  const char* p_;
  const char* end_;
  const char* nextLf_ = nullptr;
  const char* nextCr_ = nullptr;
  const char* nextNul_ = nullptr;
  std::size_t lineNo_ = 0;
};

// One value of a line: null, a view into the data, or a text built in the scratch pool
// (a quoted value with doubled quotes).
struct Cell {
  std::string_view text;
  bool null = false;
  int owned = -1;
};

class LineParser {
 public:
  // `recordDelimiter`: the character the writer puts after the last value; where it differs
  // from the field delimiter, standing alone at the end of the line it closes a null last
  // value instead of being a value of its own.
  LineParser(char quote, char delimiter, char recordDelimiter)
      : quote_(quote), delim_(delimiter), recordEnd_(recordDelimiter),
        closesNull_(recordDelimiter != delimiter && recordDelimiter != '\0') {}

  const std::vector<Cell>& parse(std::string_view line) {
    cells_.clear();
    usedPool_ = 0;
    const char* p = line.data();
    const char* e = p + line.size();
    while (p < e) {
      Cell c;
      if (*p == quote_) {
        const char* q = p + 1;
        std::string* buf = nullptr;
        for (;;) {
          const void* f = std::memchr(q, quote_, static_cast<std::size_t>(e - q));
          if (!f) {  // no closing quote: the value runs to the end of the line
            if (buf) buf->append(q, static_cast<std::size_t>(e - q));
            else c.text = std::string_view(q, static_cast<std::size_t>(e - q));
            p = e;
            break;
          }
          const char* fq = static_cast<const char*>(f);
          if (fq + 1 < e && fq[1] == quote_) {  // doubled quote stands for one
            if (!buf) {
              buf = takePool(c);
              buf->assign(q, static_cast<std::size_t>(fq - q + 1));
            } else {
              buf->append(q, static_cast<std::size_t>(fq - q + 1));
            }
            q = fq + 2;
            continue;
          }
          if (buf) buf->append(q, static_cast<std::size_t>(fq - q));
          else c.text = std::string_view(q, static_cast<std::size_t>(fq - q));
          p = fq + 2 <= e ? fq + 2 : e;  // skip the closing quote and the delimiter after it
          break;
        }
      } else if (*p == delim_) {
        c.null = true;
        ++p;
      } else if (closesNull_ && p + 1 == e && *p == recordEnd_) {
        c.null = true;
        p = e;
      } else {
        const void* f = std::memchr(p, delim_, static_cast<std::size_t>(e - p));
        const char* fe = f ? static_cast<const char*>(f) : e;
        c.text = std::string_view(p, static_cast<std::size_t>(fe - p));
        p = f ? fe + 1 : e;
      }
      cells_.push_back(c);
    }
    return cells_;
  }

  std::string_view text(const Cell& c) const {
    return c.owned >= 0 ? std::string_view(pool_[static_cast<std::size_t>(c.owned)]) : c.text;
  }

 private:
  std::string* takePool(Cell& c) {
    if (usedPool_ == pool_.size()) pool_.emplace_back();
    c.owned = static_cast<int>(usedPool_);
    return &pool_[usedPool_++];
  }
  char quote_, delim_, recordEnd_;
  bool closesNull_;
  std::vector<Cell> cells_;
  std::vector<std::string> pool_;
  std::size_t usedPool_ = 0;
};

std::string unescapeText(std::string_view s) {
  if (!std::memchr(s.data(), '%', s.size())) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%' && i + 1 < s.size()) {
      switch (s[i + 1]) {
        case '0': out += '\0'; ++i; continue;
        case 'n': out += '\n'; ++i; continue;
        case 'c': out += '\r'; ++i; continue;
        case '%': out += '%'; ++i; continue;
        default: break;  // any other "%" stays as it is
      }
    }
    out += c;
  }
  return out;
}

// Splits the text after "=" of a field definition into its items: a double-quoted item may
// hold commas, blanks and doubled quotes; any other item ends at a comma or a blank; blanks
// between items are skipped and each comma separates two items.
struct DefItem {
  std::string text;
  bool quoted = false;
};

std::vector<DefItem> splitDefinitionItems(std::string_view s) {
  std::vector<DefItem> items;
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto skipBlanks = [&] {
    while (i < n && s[i] == ' ') ++i;
  };
  skipBlanks();
  if (i >= n) return items;
  for (;;) {
    skipBlanks();
    DefItem it;
    if (i < n && s[i] == '"') {
      it.quoted = true;
      ++i;
      while (i < n) {
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            it.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        it.text += s[i++];
      }
    } else {
      std::size_t st = i;
      while (i < n && s[i] != ',' && s[i] != ' ') ++i;
      it.text.assign(s.substr(st, i - st));
    }
    items.push_back(std::move(it));
    skipBlanks();
    if (i >= n) break;
    if (s[i] == ',') {
      ++i;
      continue;  // a comma always separates two items, the second one may be empty
    }
    // Another item after blanks only.
  }
  return items;
}

FieldDef parseFieldDefinition(std::string_view text) {
  std::size_t eq = text.find('=');
  FieldDef f;
  f.name = std::string(trimBlanks(text.substr(0, eq == std::string_view::npos ? text.size() : eq)));
  std::vector<DefItem> items =
      eq == std::string_view::npos ? std::vector<DefItem>{} : splitDefinitionItems(text.substr(eq + 1));
  std::string typeName = items.empty() ? std::string() : items[0].text;
  auto type = fieldTypeFromName(typeName);
  if (!type || isUnusableType(*type))
    throw TableError("Unknown field type (" + typeName + ") in CSV file. (" + std::string(text) + ")");
  if (f.name.empty()) throw TableError("Field name missing in CSV file. (" + std::string(text) + ")");
  // A name that starts like the file's section markers would read back as a marker.
  if (f.name.rfind("@@", 0) == 0)
    throw TableError("Invalid field name in CSV file. (" + std::string(text) + ")");
  f.type = *type;
  if (items.size() > 1) {
    int size = 0;
    std::string_view st = trimBlanks(items[1].text);
    if (!st.empty() && (!parseUnsigned(st, size) || size > (1 << 24)))
      throw TableError("Invalid field size (" + items[1].text + ") in CSV file. (" + std::string(text) + ")");
    f.size = size;
  }
  if (items.size() > 2 && items[2].text != f.name) f.displayLabel = items[2].text;
  // The header line carries the label: one that starts like a section marker would read back
  // as that marker.
  if (f.displayLabel.rfind("@@", 0) == 0)
    throw TableError("Invalid field name in CSV file. (" + std::string(text) + ")");
  if (items.size() > 3) f.editMask = items[3].text;
  if (items.size() > 4) {
    int w = 0;
    if (parseUnsigned(trimBlanks(items[4].text), w)) f.displayWidth = w;
  }
  for (std::size_t i = 5; i < items.size(); ++i) {
    if (items[i].quoted) continue;
    if (items[i].text == "REQ") f.required = true;
    else if (items[i].text == "RO") f.readOnly = true;
    else if (items[i].text == "INV") f.invisible = true;
  }
  if (items.size() > 6) {
    f.defaultExpr = items.back().text;
    items.pop_back();
  }
  f.kind = items.size() >= 6 ? items.back().text : std::string("Data");
  return f;
}

}  // namespace

void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt) {
  readTable(table, data, fmt, ReadMode::Append);
}

void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt, ReadMode mode) {
  if (data.size() > fmt.maxFileSize)
    throw TableError("Table file too large (" + std::to_string(data.size()) + " bytes, at most " +
                     std::to_string(fmt.maxFileSize) + " allowed).");

  // Everything is read into a staging area first and committed at the end, so a file that
  // fails part-way leaves the table as it was.
  std::vector<FieldDef> fields = table.fieldDefs();
  bool replaceStructure = false;
  std::vector<FieldDef> newDefs;
  std::vector<std::vector<Value>> rows;
  {
    std::size_t lf = 0;
    for (const char* q = data.data(); (q = static_cast<const char*>(std::memchr(
                                           q, '\n', static_cast<std::size_t>(data.data() + data.size() - q))));
         ++q)
      ++lf;
    rows.reserve(lf + 1);
  }
  std::vector<int> columns;  // column -> field index or -1
  std::size_t valueCount = 0;

  enum class State { Definitions, TableDef, IndexDef, Header, Records } state = State::Definitions;
  bool structureDone = false;
  LineSplitter lines(data);
  LineParser parser(fmt.quote, fmt.fieldDelimiter, fmt.recordDelimiter);
  std::string_view line;

  auto lineTooLong = [&] {
    return TableError("Line " + std::to_string(lines.lineNumber()) + " of the table file is longer than " +
                      std::to_string(fmt.maxLineLength) + " bytes.");
  };
  auto beginData = [&] {
    if (fields.empty()) throw TableError("Couldnt determine field count for load.");
    structureDone = true;
  };
  auto firstValue = [&](const std::vector<Cell>& cells) -> std::string_view {
    if (cells.empty() || cells[0].null) return {};
    return parser.text(cells[0]);
  };

  while (lines.next(line)) {
    if (line.size() > fmt.maxLineLength) throw lineTooLong();
    const auto& cells = parser.parse(line);
    if (state == State::Definitions || state == State::TableDef || state == State::IndexDef) {
      std::string_view first = firstValue(cells);
      if (state == State::Definitions) {
        if (first == "@@FILE VERSION@@") continue;
        if (first == "@@TABLEDEF START@@") {
          state = State::TableDef;
          if (fmt.readDefinitions) newDefs.clear();
          continue;
        }
        beginData();
        state = fmt.readHeader ? State::Header : State::Records;
        // falls through to the header or record handling below
      } else {
        if (first == "@@TABLEDEF END@@") {
          if (fmt.readDefinitions) {
            if (const FieldDef* dup = firstAmbiguousHeader(newDefs))
              throw TableError("Duplicate field name (" + dup->name + ") in CSV file.");
            fields = newDefs;
            replaceStructure = true;
            rows.clear();
          }
          state = State::Definitions;
          continue;
        }
        if (first == "@@INDEXDEF START@@") {
          state = State::IndexDef;
          continue;
        }
        if (first == "@@INDEXDEF END@@") {
          state = State::TableDef;
          continue;
        }
        if (state == State::TableDef && fmt.readDefinitions) {
          if (newDefs.size() >= fmt.maxFields)
            throw TableError("The table file declares more than " + std::to_string(fmt.maxFields) + " fields.");
          newDefs.push_back(parseFieldDefinition(first));
        }
        continue;  // index definitions are not kept: no table of the system declares one
      }
    }
    if (state == State::Header) {
      // Display names (letter case ignored) to the first field that has each.
      std::unordered_map<std::string, int> byName;
      byName.reserve(fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i)
        byName.emplace(lowerAscii(fields[i].displayName()), static_cast<int>(i));
      columns.clear();
      columns.reserve(cells.size());
      std::string key;
      for (const Cell& c : cells) {
        int fi = -1;
        if (!c.null) {
          std::string_view name = parser.text(c);
          key.assign(name);
          for (char& ch : key)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
          if (auto it = byName.find(key); it != byName.end()) fi = it->second;
        }
        columns.push_back(fi);
      }
      state = State::Records;
      continue;
    }
    // A record.
    if (!fmt.readHeader && columns.empty()) {
      for (std::size_t i = 0; i < fields.size(); ++i) columns.push_back(static_cast<int>(i));
    }
    // Every record holds a value per field, however short its line: a file whose lines are
    // far shorter than its field count would need memory out of all proportion to its size.
    valueCount += fields.size();
    if (valueCount > data.size() + fmt.maxValuesBeyondSize)
      throw TableError("The records of the table file are too short for its " + std::to_string(fields.size()) +
                       " fields (line " + std::to_string(lines.lineNumber()) + ").");
    std::vector<Value> row(fields.size());
    const std::size_t n = std::min(cells.size(), columns.size());
    for (std::size_t ci = 0; ci < n; ++ci) {
      int fi = columns[ci];
      const Cell& c = cells[ci];
      if (fi < 0 || c.null) continue;
      const FieldDef& f = fields[static_cast<std::size_t>(fi)];
      std::string_view s = parser.text(c);
      Value& v = row[static_cast<std::size_t>(fi)];
      if (isEscapedTextType(f.type)) {
        v = unescapeText(s);
      } else if (isBinaryType(f.type)) {
        QByteArray b = QByteArray::fromBase64(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
        v = std::string(b.constData(), static_cast<std::size_t>(b.size()));
      } else {
        v = valueFromText(f, s, fmt.localFormat, fmt.trueText);
      }
    }
    rows.push_back(std::move(row));
  }
  if (!structureDone) {
    if (state == State::TableDef || state == State::IndexDef)
      throw TableError("Table definition in CSV file is not complete.");
    beginData();
  }

  // Commit.
  if (replaceStructure) {
    table.close();
    table.setFieldDefs(fields);
  } else if (mode == ReadMode::Replace) {
    table.emptyTable();
  }
  table.appendRows(std::move(rows));
  if (replaceStructure) table.open();
}

void saveTableToFile(const MemTable& table, const std::string& fileName, const CsvFormat& fmt) {
  writeFileAtomic(fileName, writeTable(table, fmt));
}

namespace {

std::runtime_error tableFileError(const char* what, const std::string& fileName, int err) {
  return std::runtime_error(std::string(what) + " \"" + fileName + "\": " + std::strerror(err));
}

// The whole file in one buffer of its size, read in one pass; a file over the format's size
// bound is refused before anything is read.
std::string readTableFile(const std::string& fileName, const CsvFormat& fmt) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw tableFileError("Cannot open file", fileName, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw tableFileError("Cannot read file", fileName, errno);
  const auto size = static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);
  if (size > fmt.maxFileSize)
    throw TableError("Table file \"" + fileName + "\" is too large (" + std::to_string(size) + " bytes).");
  std::string data;
  data.resize(static_cast<std::size_t>(size));
  std::size_t used = 0;
  char more[1 << 12];
  for (;;) {
    // Into the buffer while it has room; then in pieces, for a file that grows while read.
    const bool room = used < data.size();
    const ssize_t n = room ? ::read(fd, data.data() + used, data.size() - used) : ::read(fd, more, sizeof more);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw tableFileError("Cannot read file", fileName, errno);
    }
    if (n == 0) break;
    if (room) {
      used += static_cast<std::size_t>(n);
      continue;
    }
    if (data.size() + static_cast<std::size_t>(n) > fmt.maxFileSize)
      throw TableError("Table file \"" + fileName + "\" is too large (more than " +
                       std::to_string(fmt.maxFileSize) + " bytes).");
    data.append(more, static_cast<std::size_t>(n));
    used = data.size();
  }
  data.resize(used);
  return data;
}

}  // namespace

void loadTableFromFile(MemTable& table, const std::string& fileName, const CsvFormat& fmt, ReadMode mode) {
  const std::string data = readTableFile(fileName, fmt);
  readTable(table, data, fmt, mode);
}

}  // namespace zel
