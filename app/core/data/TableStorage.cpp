/*
 * Loads, saves and upgrades the persisted place tables, all through one standard CsvFormat.
 * openTable either reads an existing file or creates it from the table's current contents.
 * addFieldIfMissing first opens the table; when a damaged list is given, it sets an unreadable
 * file aside and starts empty. It then adds the field to the file and reopens the table.
 * updateTableStructures runs it once per field over both tables.
 */
#include "app/core/data/TableStorage.h"

#include <stdexcept>

#include "app/core/data/PlaceTables.h"
#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "app/core/data/Records.h"
#include "platform/TableUpgrade.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

using zel::FieldType;
using zel::MemTable;

namespace {

// The format of the table files (the data module's kbmCSVStreamFormat is this standard one).
const zel::CsvFormat& streamFormat() {
  // One default-constructed format, built on first use and shared by every read and write here.
  static const zel::CsvFormat standard;
  return standard;
}

std::string resolveFile(const MemTable& table, const std::string& fileName, const std::string& dataFolder) {
  // An empty name falls back to the default file; a table without one (neither place table)
  // throws, naming the table.
  std::string file = fileName.empty() ? defaultTableFile(table, dataFolder) : fileName;
  if (file.empty()) throw std::runtime_error("No file name given for table \"" + table.name() + "\"");
  return file;
}

}  // namespace

zel::FieldDef makeFieldDef(const std::string& name, FieldType type, int size) {
  zel::FieldDef f = zel::fieldDef(name, type, size);
  // For example, a String of size 200 is shown 200 wide, while an Integer, or a text of size 0, is
  // shown 10 wide.
  f.displayWidth = zel::isTextType(type) && size > 0 ? size : 10;
  return f;
}

std::string defaultTableFile(const MemTable& table, const std::string& dataFolder) {
  if (table.name() == "T_GEDCOM_Places") return dataFolder + GedcomPlacesFileName;
  if (table.name() == "T_TNG_Places") return dataFolder + TngPlacesFileName;
  return {};
}

std::vector<zel::DamagedTableFile> updateTableStructures(PlaceTables& dm) {
  // The folder must exist before openTable can create missing table files in it.
  zel::forceDirectories(dm.dataFolder());
  std::vector<zel::DamagedTableFile> damaged;
  const zel::Value empty{std::string()};
  MemTable& g = dm.gedcomPlaces;
  addFieldIfMissing(dm, g, "GOVid", FieldType::String, empty, &damaged);
  addFieldIfMissing(dm, g, "TNG_ID", FieldType::Integer, empty, &damaged);
  addFieldIfMissing(dm, g, "TNG_gedcom", FieldType::String, empty, &damaged);
  MemTable& t = dm.tngPlaces;
  addFieldIfMissing(dm, t, "ID", FieldType::Integer, empty, &damaged);
  addFieldIfMissing(dm, t, "gedcom", FieldType::String, empty, &damaged);
  addFieldIfMissing(dm, t, "place", FieldType::String, empty, &damaged);
  addFieldIfMissing(dm, t, "longitude", FieldType::String, empty, &damaged);
  addFieldIfMissing(dm, t, "latitude", FieldType::String, empty, &damaged);
  addFieldIfMissing(dm, t, "zoom", FieldType::Integer, empty, &damaged);
  addFieldIfMissing(dm, t, "placelevel", FieldType::Integer, empty, &damaged);
  addFieldIfMissing(dm, t, "notes", FieldType::String, empty, &damaged);
  return damaged;
}

void addFieldIfMissing(PlaceTables& dm, MemTable& table, const std::string& fieldName, FieldType fieldType,
                       const zel::Value& defaultValue, std::vector<zel::DamagedTableFile>* damaged) {
  // The default file is taken every time, so only the two place tables get a file name here.
  const std::string file = defaultTableFile(table, dm.dataFolder());
  try {
    openTable(table, file);
  } catch (const std::exception& e) {
    // A damaged file at start-up: the user must learn which one to repair or remove.
    if (!damaged) throw std::runtime_error("The table file \"" + file + "\" cannot be read: " + e.what());
    // Kept for the user to repair, and the table starts empty under the file's name.
    zel::DamagedTableFile kept = zel::keepDamagedTable(file, e);
    // Emptying the records read so far lets the next openTable, finding no file under that name,
    // write an empty table file there.
    if (table.fieldCount() > 0) {
      if (!table.active()) table.open();
      table.emptyTable();
    }
    openTable(table, file);
    damaged->push_back(std::move(kept));
  }
  zel::FieldUpgradeOptions options;
  options.displayWidth = true;
  options.recordForDefault = true;
  // The table is reopened only when the file was changed, so it then holds the new field.
  if (zel::addFieldToTableFile(table, file, streamFormat(), fieldName, fieldType, defaultValue, options))
    openTable(table, file);
}

void openTable(MemTable& table, const std::string& fileName, const std::string& dataFolder) {
  const std::string file = fileName.empty() ? defaultTableFile(table, dataFolder) : fileName;
  // An existing file is read; otherwise the table's current contents are saved to create it.
  if (!file.empty() && zel::fileExists(file)) {
    loadTableFromFile(table, file);
    return;
  }
  saveTable(table, file);
  if (!table.active() && table.fieldCount() > 0) {
    table.open();
    zel::loadTableFromFile(table, file, streamFormat(), zel::ReadMode::Replace);
    table.sort();
  }
}

void loadTableFromFile(MemTable& table, const std::string& fileName, const std::string& dataFolder) {
  // An empty name with no default file throws here, before anything is read.
  zel::loadTableFromFile(table, resolveFile(table, fileName, dataFolder), streamFormat(), zel::ReadMode::Replace);
  if (table.fieldCount() > 0) table.open();
}

void saveTable(MemTable& table, const std::string& fileName, const std::string& dataFolder) {
  // A table without field definitions writes nothing, which also keeps resolveFile from throwing
  // for it.
  if (table.fieldCount() == 0) return;
  const std::string file = resolveFile(table, fileName, dataFolder);
  if (!table.active()) table.open();
  // Sorting first writes the file in the order of the sort fields.
  table.sort();
  zel::saveTableToFile(table, file, streamFormat());
}
