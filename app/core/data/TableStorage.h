#pragma once
// Opening, saving and upgrading the persisted place tables.
#include <string>

#include "platform/MemTable.h"

// A field definition as the program's tables use it: display width = size for texts, 10
// for the rest.
zel::FieldDef Make_Field_Def(const std::string& name, zel::FieldType type, int size);

class TDM;

// The default file of a table: dataFolder + "T_GEDCOM_Places.txt" or "T_TNG_Places.txt"
// for the two place tables, empty for any other table.
std::string Default_Table_File(const zel::MemTable& Table, const std::string& dataFolder);

// Start-up upgrade of both place tables of the data module, in its data folder; afterwards
// both are open and hold their files.
void Update_Table_Structures(TDM& dm);

// Ensures that the persisted table has the field, keeping its records and their numbers.
// A string field gets size 200; integer, Boolean, floating-point, date-time and memo
// fields size 0; other types are not added. A default value other than null or the empty
// text is given to every record (or to one new record when there is none). The table's file
// is its default file in the data module's folder; the copy goes through its scratch table.
void Add_Field_If_Missing(TDM& dm, zel::MemTable& Table, const std::string& Field_Name, zel::FieldType Field_Type,
                          const zel::Value& Default_Value);

// Opens the persisted table from the file (empty: the table's default file in dataFolder); a
// missing file is created from the table's current contents.
void Open_Table(zel::MemTable& Table, const std::string& File_Name, const std::string& dataFolder = {});

// Replaces the table's records by the file's; a file that fails to read leaves the table
// as it was. Then opens the table.
void Load_Table_From_File(zel::MemTable& Table, const std::string& File_Name, const std::string& dataFolder = {});

// Sorts the table by its sort fields and writes it to the file (empty: the default file in
// dataFolder). A table without field definitions writes nothing.
void Save_Table(zel::MemTable& Table, const std::string& File_Name, const std::string& dataFolder = {});
