#pragma once
// The structure upgrade of a stored table: a field that an earlier version did not know is
// added to the table's file, the records kept. The program's place tables and the Ostrilen
// library's object-type table are upgraded by it, each with its own choices.
#include <string>

#include "platform/MemTable.h"
#include "platform/TableFile.h"

namespace zel {

// What differs between the tables that are upgraded.
struct FieldUpgradeOptions {
  // The added field's display width as the program's tables keep it: its size for a text
  // field with one, 10 for the rest. Without, the width is 0.
  bool displayWidth = false;
  // A table without records gets one record carrying the default (when there is one).
  bool recordForDefault = false;
};

// When `table` (as read from `file`) lacks the field `fieldName`, writes `file` anew with the
// field appended and every record kept with its values, numbers included; a default other
// than null or the empty text is given to every record. A text field gets size 200;
// integer, Boolean, floating-point, date-time and memo fields size 0; a field of another type
// is not added (the file is written all the same). Returns false, writing nothing, when the table has the field; after
// true the caller reads the table from the file again.
bool addFieldToTableFile(const MemTable& table, const std::string& file, const CsvFormat& format,
                         const std::string& fieldName, FieldType fieldType, const Value& defaultValue,
                         const FieldUpgradeOptions& options);

}  // namespace zel
