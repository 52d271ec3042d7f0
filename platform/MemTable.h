#pragma once
// In-memory tables with typed, nullable fields. The table-file format that every table file
// of the system uses is declared in TableFile.h, included at the end.
//
// A MemTable holds field definitions and records. Records are addressed by row index in
// the table's current order (after sort()). A filter is a predicate over a row; filtered
// rows stay in the table and are still written to files.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zel {

// The 36 field types, numbered as in the table-file format.
enum class FieldType : int {
  Unknown = 0,
  String,
  SmallInt,
  Integer,
  Word,
  Boolean,
  Float,
  Currency,
  Bcd,
  Date,
  Time,
  DateTime,
  Bytes,
  VarBytes,
  AutoInc,
  Blob,
  Memo,
  Graphic,
  FmtMemo,
  ParadoxOle,
  DBaseOle,
  TypedBinary,
  Cursor,
  FixedChar,
  WideString,
  LargeInt,
  Adt,
  Array,
  Reference,
  DataSet,
  OraBlob,
  OraClob,
  Variant,
  Interface,
  Dispatch,
  Guid
};

const char* fieldTypeName(FieldType t);
// Exact type name as written in files; nullopt for a name not in the list.
std::optional<FieldType> fieldTypeFromName(std::string_view name);
bool isTextType(FieldType t);     // String, Memo, FmtMemo, FixedChar, WideString, OraClob, Guid
bool isIntegerType(FieldType t);  // SmallInt, Integer, Word, AutoInc, LargeInt
bool isFloatType(FieldType t);    // Float, Currency, BCD
bool isDateType(FieldType t);     // Date, Time, DateTime

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;              // string length for text fields, 0 otherwise
  std::string displayLabel;  // empty: the field name is the display name
  std::string editMask;
  int displayWidth = 0;
  bool required = false;
  bool readOnly = false;
  bool invisible = false;
  std::string kind = "Data";
  std::string defaultExpr;

  const std::string& displayName() const { return displayLabel.empty() ? name : displayLabel; }
};

// A field of the name and type; `size` is the length of a text field, 0 for the rest.
inline FieldDef fieldDef(std::string name, FieldType type, int size = 0) {
  FieldDef f;
  f.name = std::move(name);
  f.type = type;
  f.size = size;
  return f;
}

// A field value: null, text, integer, floating point (also dates as days since
// 1899-12-30) or Boolean.
using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool>;
inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MemTable {
 public:
  explicit MemTable(std::string name = {});
  MemTable(const MemTable&) = delete;
  MemTable& operator=(const MemTable&) = delete;

  const std::string& name() const { return name_; }

  // --- structure
  const std::vector<FieldDef>& fieldDefs() const { return fields_; }
  // Replaces the structure; drops all records. Only while the table is closed.
  void setFieldDefs(std::vector<FieldDef> defs);
  void clearFieldDefs();  // removes fields and records
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  // Index of the field with this name (letter case ignored), or -1.
  int fieldIndex(std::string_view fieldName) const;
  // Index of the field, or throws TableError "Field '<name>' not found".
  int field(std::string_view fieldName) const;

  bool active() const { return active_; }
  void open();   // needs field definitions
  void close();  // keeps definitions and records

  // --- records
  std::size_t recordCount() const { return rows_.size(); }
  // Appends a record (all null; an AutoInc field gets the next number) and returns its row.
  std::size_t appendRecord();
  // Appends records given as values in field order (converted to the fields' types). An
  // AutoInc field left null gets a number after the highest one present. Throws TableError
  // and appends nothing when a record does not fit the fields.
  void appendRows(std::vector<std::vector<Value>> rows);
  void deleteRecord(std::size_t row);
  void emptyTable();  // removes all records; the auto-increment counter keeps running

  const Value& get(std::size_t row, int field) const;
  void set(std::size_t row, int field, Value v);  // converted to the field's type
  void setNull(std::size_t row, int field) { set(row, field, Value{}); }

  // Typed reads: null reads as "" / 0 / 0.0 / false. Texts convert with "." as separator.
  std::string asString(std::size_t row, int field) const;
  std::int64_t asInt(std::size_t row, int field) const;
  double asFloat(std::size_t row, int field) const;
  bool asBool(std::size_t row, int field) const;
  bool isNullAt(std::size_t row, int field) const { return isNull(get(row, field)); }

  // --- order
  void setSortFields(std::vector<std::string> fieldNames);  // ascending
  const std::vector<std::string>& sortFields() const { return sortFields_; }
  void sort();  // stable; by the sort fields

  // --- filter: rows for which the predicate is true are visible
  using Filter = std::function<bool(const MemTable&, std::size_t row)>;
  void setFilter(Filter f);
  void clearFilter();
  bool visible(std::size_t row) const { return !filter_ || filter_(*this, row); }
  std::vector<std::size_t> visibleRows() const;

  // --- lookup: first row whose field equals the value (exact; texts compared byte for
  // byte). Uses a hash index per field, rebuilt lazily after changes.
  std::optional<std::size_t> locate(int field, const Value& v) const;

 private:
  void invalidateIndexes() const;
  const std::unordered_multimap<std::string, std::size_t>* indexFor(int field) const;
  Value convert(int field, Value v) const;

  std::string name_;
  std::vector<FieldDef> fields_;
  std::vector<std::vector<Value>> rows_;
  std::vector<std::string> sortFields_;
  Filter filter_;
  bool active_ = false;
  std::int64_t autoInc_ = 0;
  mutable std::vector<std::unique_ptr<std::unordered_multimap<std::string, std::size_t>>> indexes_;
};

}  // namespace zel

#include "platform/TableFile.h"
