#include "app/core/data/TableStorage.h"

#include <stdexcept>

#include "app/core/data/PlaceTables.h"
#include "platform/FileUtil.h"
#include "app/core/data/Records.h"

using zel::FieldType;
using zel::MemTable;

namespace {

// The format of the table files (the data module's kbmCSVStreamFormat is this standard one).
const zel::CsvFormat& Stream_Format() {
  static const zel::CsvFormat standard;
  return standard;
}

std::string Resolve_File(const MemTable& Table, const std::string& File_Name, const std::string& dataFolder) {
  std::string file = File_Name.empty() ? Default_Table_File(Table, dataFolder) : File_Name;
  if (file.empty()) throw std::runtime_error("No file name given for table \"" + Table.name() + "\"");
  return file;
}

}  // namespace

zel::FieldDef Make_Field_Def(const std::string& name, FieldType type, int size) {
  zel::FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.displayWidth = zel::isTextType(type) && size > 0 ? size : 10;
  return f;
}

std::string Default_Table_File(const MemTable& Table, const std::string& dataFolder) {
  if (Table.name() == "T_GEDCOM_Places") return dataFolder + T_GEDCOM_Places_File_Name;
  if (Table.name() == "T_TNG_Places") return dataFolder + T_TNG_Places_File_Name;
  return {};
}

void Update_Table_Structures(TDM& dm) {
  zel::forceDirectories(dm.dataFolder());
  const zel::Value empty{std::string()};
  MemTable& g = dm.T_GEDCOM_Places;
  Add_Field_If_Missing(dm, g, "GOVid", FieldType::String, empty);
  Add_Field_If_Missing(dm, g, "TNG_ID", FieldType::Integer, empty);
  Add_Field_If_Missing(dm, g, "TNG_gedcom", FieldType::String, empty);
  MemTable& t = dm.T_TNG_Places;
  Add_Field_If_Missing(dm, t, "ID", FieldType::Integer, empty);
  Add_Field_If_Missing(dm, t, "gedcom", FieldType::String, empty);
  Add_Field_If_Missing(dm, t, "place", FieldType::String, empty);
  Add_Field_If_Missing(dm, t, "longitude", FieldType::String, empty);
  Add_Field_If_Missing(dm, t, "latitude", FieldType::String, empty);
  Add_Field_If_Missing(dm, t, "zoom", FieldType::Integer, empty);
  Add_Field_If_Missing(dm, t, "placelevel", FieldType::Integer, empty);
  Add_Field_If_Missing(dm, t, "notes", FieldType::String, empty);
}

void Add_Field_If_Missing(TDM& dm, MemTable& Table, const std::string& Field_Name, FieldType Field_Type,
                          const zel::Value& Default_Value) {
  const std::string file = Default_Table_File(Table, dm.dataFolder());
  try {
    Open_Table(Table, file);
  } catch (const std::exception& e) {
    // A damaged file at start-up: the user must learn which one to repair or remove.
    throw std::runtime_error("The table file \"" + file + "\" cannot be read: " + e.what());
  }
  if (Table.fieldIndex(Field_Name) >= 0) return;

  MemTable& upd = dm.MemTable_Update;
  upd.close();
  std::vector<zel::FieldDef> defs = Table.fieldDefs();
  switch (Field_Type) {
    case FieldType::String:
      defs.push_back(Make_Field_Def(Field_Name, Field_Type, 200));
      break;
    case FieldType::Integer: case FieldType::Boolean: case FieldType::Float: case FieldType::DateTime:
    case FieldType::Memo:
      defs.push_back(Make_Field_Def(Field_Name, Field_Type, 0));
      break;
    default:
      break;  // no other type is added
  }
  upd.setFieldDefs(defs);
  upd.open();

  // Copy the records field by field; their values, "ID" included, stay as they are.
  std::vector<std::vector<zel::Value>> rows;
  if (Table.fieldCount() > 0) {
    rows.reserve(Table.recordCount());
    for (std::size_t r = 0; r < Table.recordCount(); ++r) {
      std::vector<zel::Value> row(defs.size());
      for (int f = 0; f < Table.fieldCount(); ++f) row[static_cast<std::size_t>(f)] = Table.get(r, f);
      rows.push_back(std::move(row));
    }
  }
  const int newField = upd.fieldIndex(Field_Name);
  const bool hasDefault =
      !zel::isNull(Default_Value) &&
      !(std::holds_alternative<std::string>(Default_Value) && std::get<std::string>(Default_Value).empty());
  if (hasDefault && newField >= 0) {
    if (rows.empty()) rows.emplace_back(defs.size());
    for (auto& row : rows) row[static_cast<std::size_t>(newField)] = Default_Value;
  }
  upd.appendRows(std::move(rows));

  Save_Table(upd, file);
  upd.emptyTable();
  Open_Table(Table, file);
}

void Open_Table(MemTable& Table, const std::string& File_Name, const std::string& dataFolder) {
  const std::string file = File_Name.empty() ? Default_Table_File(Table, dataFolder) : File_Name;
  if (!file.empty() && zel::fileExists(file)) {
    Load_Table_From_File(Table, file);
    return;
  }
  Save_Table(Table, file);
  if (!Table.active() && Table.fieldCount() > 0) {
    Table.open();
    zel::loadTableFromFile(Table, file, Stream_Format(), zel::ReadMode::Replace);
    Table.sort();
  }
}

void Load_Table_From_File(MemTable& Table, const std::string& File_Name, const std::string& dataFolder) {
  zel::loadTableFromFile(Table, Resolve_File(Table, File_Name, dataFolder), Stream_Format(), zel::ReadMode::Replace);
  if (Table.fieldCount() > 0) Table.open();
}

void Save_Table(MemTable& Table, const std::string& File_Name, const std::string& dataFolder) {
  if (Table.fieldCount() == 0) return;
  const std::string file = Resolve_File(Table, File_Name, dataFolder);
  if (!Table.active()) Table.open();
  Table.sort();
  zel::saveTableToFile(Table, file, Stream_Format());
}
