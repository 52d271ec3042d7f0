/*
 * Finds the file a table belongs in, writes the table to it and reads it back in the data module's
 * format and folder, and adds missing fields to the object-type table's file. loadTable creates a
 * missing file through saveTable before it reads anything. ensureField changes the default file
 * and then reads it through loadTable, so it works only on a table that has a default file, which
 * here is the object-type table alone.
 */
#include "plugins/ostrilen/OstrilenTableStorage.h"

#include <stdexcept>

#include "plugins/ostrilen/OstrilenTables.h"
#include "platform/FileUtil.h"
#include "plugins/ostrilen/OstrilenLimits.h"
#include "platform/TableUpgrade.h"

namespace Ostrilen {

std::string tableFileName(const PlaceTables& dm, const zel::MemTable& table, const std::string& fileName) {
  // An explicit name always wins; only a table named "T_GOV_ObjectTypes" falls back to a default
  // file, and any other table with an empty name throws std::runtime_error.
  if (!fileName.empty()) return fileName;
  if (table.name() == "T_GOV_ObjectTypes") return dm.dataFolder + OstrilenObjectTypesFileName;
  throw std::runtime_error("The table \"" + table.name() + "\" has no default file.");
}

void saveTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName) {
  // A table without fields has no structure to write, so nothing is written and the table is not
  // opened.
  if (table.fieldCount() == 0) return;
  if (!table.active()) table.open();
  zel::saveTableToFile(table, tableFileName(dm, table, fileName), dm.tableFormat);
}

void loadTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName) {
  std::string file = tableFileName(dm, table, fileName);
  if (!zel::fileExists(file)) {
    saveTable(dm, table, file);
    // saveTable opens a table that has fields, so in that case the file just created holds what
    // the table already holds and is not read back; a table without fields got no file and is left
    // as it is.
    if (table.active() || table.fieldCount() == 0) return;
  }
  table.emptyTable();
  zel::loadTableFromFile(table, file, dm.tableFormat);
  // A table with fields is left open after reading, so callers can use it at once.
  if (!table.active() && table.fieldCount() > 0) table.open();
}

void ensureField(PlaceTables& dm, zel::MemTable& table, const std::string& name, zel::FieldType type,
                 const std::string& defaultValue) {
  // The name is left empty on purpose so the default file is used; for any table other than the
  // object-type table this throws before the file is touched.
  const std::string file = tableFileName(dm, table, {});
  // The in-memory table is read again only when the file was actually changed, so it picks up the
  // new field together with the kept records.
  if (zel::addFieldToTableFile(table, file, dm.tableFormat, name, type, zel::Value{defaultValue}, {}))
    loadTable(dm, table, file);
}

void ensureObjectTypeFields(PlaceTables& dm) {
  zel::MemTable& t = dm.govObjectTypes;
  ensureField(dm, t, "typeId", zel::FieldType::Integer, "");
  ensureField(dm, t, "locale_name", zel::FieldType::String, "");
  ensureField(dm, t, "names", zel::FieldType::String, "");
  // Existing records get -1 for the icon, which means no icon; the other three fields get an empty
  // default, so existing records get no value set in them.
  ensureField(dm, t, "iconId", zel::FieldType::Integer, "-1");
}

}  // namespace Ostrilen
