/*
 * Keeps a table as a vector of field definitions and a vector of rows, each row holding one Value
 * per field in field order. set and appendRows pass every value through convert, so a stored value
 * matches its field's type, and the typed readers convert back. locate uses per-field hash
 * multimaps from indexKey to row, which indexFor builds on demand. appendRecord and set keep
 * existing indexes current; deleting, sorting and bulk appends drop them all, because row numbers
 * shift. autoInc_ holds the highest AutoInc number handed out or stored.
 */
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

#include "platform/Numbers.h"
#include "platform/TableValues.h"
#include "platform/TextCodec.h"

namespace zel {

// ---------------------------------------------------------------------------------------
// Field types

namespace {

// Listed in the order of the FieldType enumerators, so a type's number is its position here.
constexpr const char* TypeNames[] = {
    "Unknown", "String",     "SmallInt", "Integer",     "Word",     "Boolean",   "Float",      "Currency", "BCD",
    "Date",    "Time",       "DateTime", "Bytes",       "VarBytes", "AutoInc",   "Blob",       "Memo",     "Graphic",
    "FmtMemo", "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor",   "FixedChar", "WideString", "LargeInt", "ADT",
    "Array",   "Reference",  "DataSet",  "OraBlob",     "OraClob",  "Variant",   "Interface",  "Dispatch", "Guid"};
constexpr int TypeCount = static_cast<int>(sizeof TypeNames / sizeof TypeNames[0]);
static_assert(TypeCount == 36);

}  // namespace

using namespace detail;

// A number outside the list, such as a cast from a corrupt file, reads as "Unknown" instead of
// indexing past the array.
const char* fieldTypeName(FieldType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < TypeCount ? TypeNames[i] : "Unknown";
}

// Case-sensitive: "string" finds nothing, only "String" does.
std::optional<FieldType> fieldTypeFromName(std::string_view name) {
  for (int i = 0; i < TypeCount; ++i)
    if (name == TypeNames[i]) return static_cast<FieldType>(i);
  return std::nullopt;
}

bool isTextType(FieldType t) {
  switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::OraClob:
    case FieldType::Guid:
      return true;
    default:
      return false;
  }
}

bool isIntegerType(FieldType t) {
  switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
      return true;
    default:
      return false;
  }
}

bool isFloatType(FieldType t) { return t == FieldType::Float || t == FieldType::Currency || t == FieldType::Bcd; }

bool isDateType(FieldType t) { return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime; }

// ---------------------------------------------------------------------------------------
// MemTable

namespace {

using Index = std::unordered_multimap<std::string, std::size_t>;

// Builds a hash key that tags each alternative with a letter, so integer 1, double 1.0, text "1"
// and true get different keys. Null's "N" also differs from empty text's "S". Numbers append their
// raw bytes, for example int64 5 gives "I" followed by its 8 bytes; only equality matters here.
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
  // Values of different alternatives order by their position in the variant: null, text, integer,
  // double, Boolean. Integer 5 therefore sorts before double 1.0.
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
      // false minus true gives -1, so false sorts first.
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

// Rejects type numbers outside the 36 known ones as well as empty names.
void checkFieldDef(const FieldDef& def) {
  if (def.name.empty()) throw TableError("Field name missing");
  int t = static_cast<int>(def.type);
  if (t < 0 || t >= TypeCount) throw TableError("Invalid field type for field '" + def.name + "'");
}

}  // namespace

MemTable::MemTable(std::string name) : name_(std::move(name)) {}

void MemTable::setFieldDefs(std::vector<FieldDef> defs) {
  // All checks run before anything changes, so a throw leaves fields, rows and indexes as they
  // were.
  for (const FieldDef& d : defs) checkFieldDef(d);
  if (const FieldDef* dup = firstDuplicateName(defs)) throw TableError("Duplicate field name '" + dup->name + "'");
  fields_ = std::move(defs);
  rows_.clear();
  // An open table stays open with the new structure unless the new list is empty, since open()
  // requires fields.
  if (fields_.empty()) active_ = false;
  indexes_.clear();
}

void MemTable::clearFieldDefs() {
  fields_.clear();
  rows_.clear();
  active_ = false;
  indexes_.clear();
}

// Linear scan; the first match wins.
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

void MemTable::open() {
  if (fields_.empty()) throw TableError("Table '" + name_ + "' has no field definitions");
  active_ = true;
}

void MemTable::close() { active_ = false; }

// Pre-increment: with autoInc_ at 0 the first record gets 1, and the counter keeps the number just
// given.
std::size_t MemTable::appendRecord() {
  std::vector<Value> row(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].type == FieldType::AutoInc) row[i] = ++autoInc_;
  rows_.push_back(std::move(row));
  std::size_t r = rows_.size() - 1;
  // indexes_ may be empty or hold null slots. Only indexes already built get the new row, under
  // the key of its null or AutoInc value.
  for (std::size_t i = 0; i < indexes_.size(); ++i)
    if (indexes_[i]) indexes_[i]->emplace(indexKey(rows_[r][i]), r);
  return r;
}

void MemTable::deleteRecord(std::size_t row) {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  // Erasing shifts every later row number down by one, so the index entries would point at the
  // wrong rows.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  invalidateIndexes();
}

// autoInc_ is not reset, so numbers handed out before are not reused.
void MemTable::emptyTable() {
  rows_.clear();
  invalidateIndexes();
}

const Value& MemTable::get(std::size_t row, int field) const {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  if (field < 0 || field >= fieldCount()) throw TableError("Field " + std::to_string(field) + " out of range");
  return rows_[row][static_cast<std::size_t>(field)];
}

// Chooses by the value's alternative and the field's type. For example, text "12" into an Integer
// goes through valueFromText, "" into a Boolean becomes null, 2.6 into an Integer becomes 3, and
// true into a String becomes "True". The caller must have checked the field number.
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
        // 9.2e18 stays just below the int64 limit (about 9.22e18), so llround cannot overflow. NaN
        // and infinities are refused.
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
  // Reached by no alternative: each case above returns or throws.
  return v;
}

void MemTable::set(std::size_t row, int field, Value v) {
  if (row >= rows_.size()) throw TableError("Record " + std::to_string(row) + " out of range");
  if (field < 0 || field >= fieldCount()) throw TableError("Field " + std::to_string(field) + " out of range");
  // Converting first means a throw leaves the slot and any index untouched.
  Value nv = convert(field, std::move(v));
  auto fi = static_cast<std::size_t>(field);
  // A number stored by hand raises the counter. After storing 100, the next appendRecord gives
  // 101.
  if (fields_[fi].type == FieldType::AutoInc && std::holds_alternative<std::int64_t>(nv))
    autoInc_ = std::max(autoInc_, std::get<std::int64_t>(nv));
  Value& slot = rows_[row][fi];
  // Removes only this row's entry under the old key, since other rows may share it, then files the
  // row under the new key.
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
      // Date fields store doubles, which print through formatDateValue instead of as plain
      // numbers.
      return isDateType(t) ? formatDateValue(t, std::get<double>(v)) : formatFloat(std::get<double>(v));
    case 4:
      return std::get<bool>(v) ? "True" : "False";
    default:
      return {};
  }
}

// Text is tried as an integer first, then as a floating-point number rounded half away from zero.
// For example, " 2.5 " gives 3, while "abc" throws.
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
      // Only text equal to "True", ignoring case, reads as true; "1" or "yes" read as false.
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
  // Names are resolved before the early return, so an unknown sort field throws even on an empty
  // table.
  for (const auto& n : sortFields_) keys.push_back(field(n));
  if (keys.empty() || rows_.size() < 2) return;
  auto less = [&](const std::vector<Value>& a, const std::vector<Value>& b) {
    for (int k : keys) {
      int c = compareValues(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]);
      if (c != 0) return c < 0;
    }
    return false;
  };
  // An already ordered table keeps its rows and its indexes untouched.
  if (std::is_sorted(rows_.begin(), rows_.end(), less)) return;
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting row numbers instead of rows compares through rows_ while it is still intact.
  // stable_sort keeps rows with equal keys in their current order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(rows_[a], rows_[b]); });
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

// indexes_ is mutable, so const lookups can build and drop indexes.
void MemTable::invalidateIndexes() const { indexes_.clear(); }

const std::unordered_multimap<std::string, std::size_t>* MemTable::indexFor(int field) const {
  auto fi = static_cast<std::size_t>(field);
  // A size mismatch after invalidation or a structure change resets the vector to one empty slot
  // per field. The caller must pass a field in range.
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

std::optional<std::size_t> MemTable::locate(int field, const Value& v) const {
  if (field < 0 || field >= fieldCount()) throw TableError("Field " + std::to_string(field) + " out of range");
  Value key;
  try {
    // The probe converts to the field's type, so text "5" finds integer 5 in an Integer field. A
    // probe that cannot convert matches no row.
    key = convert(field, v);
  } catch (const TableError&) {
    return std::nullopt;
  }
  std::optional<std::size_t> first;
  auto range = indexFor(field)->equal_range(indexKey(key));
  // The multimap keeps no order among equal keys, so the lowest row number is picked explicitly.
  for (auto it = range.first; it != range.second; ++it)
    if (!first || it->second < *first) first = it->second;
  return first;
}

void MemTable::appendRows(std::vector<std::vector<Value>> rows) {
  const std::size_t n = fields_.size();
  // The rows arrive by value. Every row is checked and converted before any is appended, so a
  // throw leaves the table unchanged.
  std::int64_t maxId = autoInc_;
  for (auto& row : rows) {
    if (row.size() != n)
      throw TableError("Record has " + std::to_string(row.size()) + " values, table '" + name_ + "' has " +
                       std::to_string(n) + " fields");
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
  // The appended rows have no index entries, so all indexes are dropped and rebuilt on the next
  // locate.
  invalidateIndexes();
}

}  // namespace zel
