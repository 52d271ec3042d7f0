#pragma once
// The fields of a map-sheet index: one row per sheet image with its archive, its file, and the
// corners of its inner and outer box in pixels and degrees. The program reads such indexes
// beside its map archives; Quenlo's converters write them.
#include <vector>

#include "platform/MemTable.h"

std::vector<zel::FieldDef> mapSheetIndexFieldDefs();
