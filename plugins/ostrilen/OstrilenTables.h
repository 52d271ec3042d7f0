#pragma once
// The plug-in's data module: the object-type table, which also caches the descriptions of
// the object types, the scratch table of the structure upgrade, and the table-file format.
#include "platform/MemTable.h"

namespace Ostrilen {

class TDM {
 public:
  TDM();
  // typeId (Integer), locale_name (String 200, UTF-8 as the service gave it), names
  // (String 200, not written), iconId (Integer: index into the icon list, -1 for none).
  zel::MemTable T_GOV_ObjectTypes{"T_GOV_ObjectTypes"};
  zel::MemTable MemTable_Update{"MemTable_Update"};
  zel::CsvFormat kbmCSVStreamFormat;
};

// Created by the plug-in's start-up, freed by its exit.
extern TDM* DM;

}  // namespace Ostrilen
