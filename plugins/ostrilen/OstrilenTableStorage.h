#pragma once
// Routines that load, save and upgrade the plug-in's table files.
#include <string>

#include "platform/MemTable.h"

namespace Ostrilen {

class PlaceTables;

// Each routine works on the tables of the data module `dm`, in its file format and folder.

// The file of a table: `fileName`, or for an empty name the default file of the object-type
// table (the data folder + "govObjectTypes.txt"). Other tables have no default file.
std::string tableFileName(const PlaceTables& dm, const zel::MemTable& table, const std::string& fileName);

// Loads the table from its file (structure included), creating the file when it is missing.
void loadTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName = {});
// Writes the table to its file; a table without fields is not written.
void saveTable(const PlaceTables& dm, zel::MemTable& table, const std::string& fileName = {});
// Gives the table's default file the field when the table (as read from that file) lacks it,
// keeping the records, and reads the table again; a non-empty default is set in every record.
void ensureField(PlaceTables& dm, zel::MemTable& table, const std::string& name, zel::FieldType type,
                 const std::string& defaultValue);
// The object-type table with its four fields.
void ensureObjectTypeFields(PlaceTables& dm);

}  // namespace Ostrilen
