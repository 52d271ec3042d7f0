#pragma once
// The library's data module: the object-type table, which also caches the descriptions of
// the object types, the scratch table of the structure upgrade, the table-file format, and
// the data folder that holds the tables' files.
#include <string>

#include "platform/MemTable.h"

namespace Ostrilen {

class PlaceTables {
 public:
  explicit PlaceTables(std::string folder);
  PlaceTables(const PlaceTables&) = delete;
  PlaceTables& operator=(const PlaceTables&) = delete;

  // typeId (Integer), locale_name (String 200, UTF-8 as the service gave it), names
  // (String 200, not written), iconId (Integer: index into the icon list, -1 for none).
  zel::MemTable govObjectTypes{"T_GOV_ObjectTypes"};
  zel::CsvFormat tableFormat;
  const std::string dataFolder;  // ends with "/"
};

}  // namespace Ostrilen
