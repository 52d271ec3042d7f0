/*
 * Adds one field to a table's stored file while keeping its records. It copies the table's field
 * definitions and appends the new one, but only for the types isAddedType accepts. It then copies
 * every record into a scratch MemTable whose rows are sized for the widened definitions, and gives
 * the new column the default. Finally it saves the scratch table to `file` in the caller's format.
 */
#include "platform/TableUpgrade.h"

#include <utility>
#include <vector>

namespace zel {

namespace {

bool isAddedType(FieldType type) {
  switch (type) {
    case FieldType::String:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::Memo:
      return true;
    default:
      return false;
  }
}

bool hasValue(const Value& v) {
  return !isNull(v) && !(std::holds_alternative<std::string>(v) && std::get<std::string>(v).empty());
}

}  // namespace

bool addFieldToTableFile(const MemTable& table, const std::string& file, const CsvFormat& format,
                         const std::string& fieldName, FieldType fieldType, const Value& defaultValue,
                         const FieldUpgradeOptions& options) {
  // A field already present makes this a no-op: false, and the file is not touched.
  if (table.fieldIndex(fieldName) >= 0) return false;

  std::vector<FieldDef> defs = table.fieldDefs();
  if (isAddedType(fieldType)) {
    const int size = fieldType == FieldType::String ? 200 : 0;
    FieldDef def = fieldDef(fieldName, fieldType, size);
    // The width follows the field's size: a String field (size 200) gets width 200 when isTextType
    // holds for it, while a sized-0 Integer gets 10.
    if (options.displayWidth) def.displayWidth = isTextType(fieldType) && size > 0 ? size : 10;
    defs.push_back(std::move(def));
  }
  MemTable scratch("MemTable_Update");
  scratch.setFieldDefs(defs);
  scratch.open();

  // The records field by field; their values, numbers included, stay as they are.
  std::vector<std::vector<Value>> rows;
  if (table.fieldCount() > 0) {
    rows.reserve(table.recordCount());
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
      // Rows are sized to the new definitions, so the slot for the added field exists and starts
      // as a default Value; when nothing was added, the sizes match the old field count.
      std::vector<Value> row(defs.size());
      for (int f = 0; f < table.fieldCount(); ++f) row[static_cast<std::size_t>(f)] = table.get(r, f);
      rows.push_back(std::move(row));
    }
  }
  // This is -1 when the type was not added, which skips the default below.
  const int added = scratch.fieldIndex(fieldName);
  if (hasValue(defaultValue) && added >= 0) {
    // With no records, recordForDefault creates one empty row so the default has somewhere to
    // live.
    if (rows.empty() && options.recordForDefault) rows.emplace_back(defs.size());
    for (auto& row : rows) row[static_cast<std::size_t>(added)] = defaultValue;
  }
  scratch.appendRows(std::move(rows));

  // A table left with no fields at all is not saved, though true is still returned.
  if (scratch.fieldCount() > 0) saveTableToFile(scratch, file, format);
  return true;
}

}  // namespace zel
