#include "plugins/ostrilen/OstrilenTableStorage.h"

#include <stdexcept>

#include "plugins/ostrilen/OstrilenTables.h"
#include "platform/FileUtil.h"
#include "plugins/ostrilen/OstrilenLimits.h"
#include "plugins/ostrilen/Ostrilen.h"

namespace Ostrilen {

std::string TableFileName(const zel::MemTable& table, const std::string& fileName) {
  if (!fileName.empty()) return fileName;
  if (table.name() == "T_GOV_ObjectTypes") return DataFolder + cGOV_ObjectTypes_FileName;
  throw std::runtime_error("The table \"" + table.name() + "\" has no default file.");
}

void SaveTable(zel::MemTable& table, const std::string& fileName) {
  if (table.fieldCount() == 0) return;
  if (!table.active()) table.open();
  zel::saveTableToFile(table, TableFileName(table, fileName), DM->kbmCSVStreamFormat);
}

void LoadTable(zel::MemTable& table, const std::string& fileName) {
  std::string file = TableFileName(table, fileName);
  if (!zel::fileExists(file)) {
    SaveTable(table, file);
    if (table.active() || table.fieldCount() == 0) return;
  }
  table.emptyTable();
  zel::loadTableFromFile(table, file, DM->kbmCSVStreamFormat);
  if (!table.active() && table.fieldCount() > 0) table.open();
}

void EnsureField(zel::MemTable& table, const std::string& name, zel::FieldType type,
                 const std::string& defaultValue) {
  std::string file = TableFileName(table, {});
  LoadTable(table, file);
  if (table.fieldIndex(name) >= 0) return;

  zel::MemTable& update = DM->MemTable_Update;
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

  SaveTable(update, file);
  LoadTable(table, file);
}

void EnsureObjectTypeFields() {
  zel::MemTable& t = DM->T_GOV_ObjectTypes;
  EnsureField(t, "typeId", zel::FieldType::Integer, "");
  EnsureField(t, "locale_name", zel::FieldType::String, "");
  EnsureField(t, "names", zel::FieldType::String, "");
  EnsureField(t, "iconId", zel::FieldType::Integer, "-1");
}

}  // namespace Ostrilen
