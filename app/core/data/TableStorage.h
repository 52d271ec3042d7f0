#pragma once
// Opening, saving and upgrading the persisted place tables.
#include <QString>
#include <string>
#include <vector>

#include "platform/DamagedTable.h"
#include "platform/MemTable.h"

// A field definition as the program's tables use it: display width = size for texts, 10
// for the rest.
zel::FieldDef makeFieldDef(const std::string& name, zel::FieldType type, int size);

class PlaceTables;

// The default file of a table: dataFolder + "T_GEDCOM_Places.txt" or "T_TNG_Places.txt"
// for the two place tables, empty for any other table.
std::string defaultTableFile(const zel::MemTable& table, const std::string& dataFolder);

// Start-up upgrade of both place tables of the data module, in its data folder; afterwards
// both are open and hold their files. A file that cannot be read is kept aside
// (zel::keepDamagedTable) and its table starts empty; the files so kept are returned. Throws
// only when a damaged file cannot be moved aside.
std::vector<zel::DamagedTableFile> updateTableStructures(PlaceTables& dm);

// Ensures that the persisted table has the field, keeping its records and their numbers.
// A string field gets size 200; integer, Boolean, floating-point, date-time and memo
// fields size 0; other types are not added. A default value other than null or the empty
// text is given to every record (or to one new record when there is none). The table's file
// is its default file in the data module's folder; the copy goes through its scratch table.
// A file that cannot be read throws, naming the file; with `damaged` it is kept aside instead,
// listed there, and the table goes on empty.
void addFieldIfMissing(PlaceTables& dm, zel::MemTable& table, const std::string& fieldName, zel::FieldType fieldType,
                       const zel::Value& defaultValue, std::vector<zel::DamagedTableFile>* damaged = nullptr);

// Opens the persisted table from the file (empty: the table's default file in dataFolder); a
// missing file is created from the table's current contents.
void openTable(zel::MemTable& table, const std::string& fileName, const std::string& dataFolder = {});

// Replaces the table's records by the file's; a file that fails to read leaves the table
// as it was. Then opens the table.
void loadTableFromFile(zel::MemTable& table, const std::string& fileName, const std::string& dataFolder = {});

// Sorts the table by its sort fields and writes it to the file (empty: the default file in
// dataFolder). A table without field definitions writes nothing.
void saveTable(zel::MemTable& table, const std::string& fileName, const std::string& dataFolder = {});
