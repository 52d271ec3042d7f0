#include "plugins/ostrilen/OstrilenTableStorage.h"

#include <stdexcept>

#include "plugins/ostrilen/OstrilenTables.h"
#include "platform/FileUtil.h"
#include "plugins/ostrilen/OstrilenLimits.h"

namespace Ostrilen {

std::string tableFileName(const PlaceTables& dm, const zel::MemTable& table, const std::string& fileName) {
  if (!fileName.empty()) return fileName;
  if (table.name() == "T_GOV_ObjectTypes") return dm.dataFolder + OstrilenObjectTypesFileName;
  throw std::runtime_error("The table \"" + table.name() + "\" has no default file.");
}

void saveTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName) {
  if (table.fieldCount() == 0) return;
  if (!table.active()) table.open();
  zel::saveTableToFile(table, tableFileName(dm, table, fileName), dm.tableFormat);
}

void loadTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName) {
  std::string file = tableFileName(dm, table, fileName);
  if (!zel::fileExists(file)) {
    saveTable(dm, table, file);
    if (table.active() || table.fieldCount() == 0) return;
  }
  table.emptyTable();
  zel::loadTableFromFile(table, file, dm.tableFormat);
  if (!table.active() && table.fieldCount() > 0) table.open();
}

void ensureField(PlaceTables& dm, zel::MemTable& table, const std::string& name, zel::FieldType type,
                 const std::string& defaultValue) {
  std::string file = tableFileName(dm, table, {});
  loadTable(dm, table, file);
  if (table.fieldIndex(name) >= 0) return;

  zel::MemTable& update = dm.upgradeScratch;
  update.close();
  update.clearFieldDefs();
  std::vector<zel::FieldDef> defs = table.fieldDefs();
  using zel::FieldType;
  zel::FieldDef def;
  def.name = name;
  def.type = type;
  switch (type) {
    case FieldType::String:
      def.size = 200;
      defs.push_back(def);
      break;
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::Memo:
      defs.push_back(def);
      break;
    default:
      break;
  }
  update.setFieldDefs(defs);
  update.open();

  if (table.fieldCount() > 0) {
    std::vector<std::vector<zel::Value>> rows;
    rows.reserve(table.recordCount());
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
      std::vector<zel::Value> row(defs.size());
      for (int f = 0; f < table.fieldCount(); ++f) row[static_cast<std::size_t>(f)] = table.get(r, f);
      rows.push_back(std::move(row));
    }
    update.appendRows(std::move(rows));
  }
  int added = update.fieldIndex(name);
  if (!defaultValue.empty() && added >= 0)
    for (std::size_t r = 0; r < update.recordCount(); ++r) update.set(r, added, zel::Value{defaultValue});

  saveTable(dm, update, file);
  loadTable(dm, table, file);
}

void ensureObjectTypeFields(PlaceTables& dm) {
  zel::MemTable& t = dm.govObjectTypes;
  ensureField(dm, t, "typeId", zel::FieldType::Integer, "");
  ensureField(dm, t, "locale_name", zel::FieldType::String, "");
  ensureField(dm, t, "names", zel::FieldType::String, "");
  ensureField(dm, t, "iconId", zel::FieldType::Integer, "-1");
}

}  // namespace Ostrilen
