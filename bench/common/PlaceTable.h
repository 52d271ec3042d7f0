#pragma once
// The own place table as a search leaves it, for the conversion benchmarks: the fields a
// search adds, and every place text of the file, every second one with coordinates.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/MemTable.h"
#include "app/core/data/PlaceTables.h"

namespace bench {

inline void fillPlaceTable(PlaceTables& dm, const std::string& data) {
  zel::MemTable& table = dm.gedcomPlaces;
  std::vector<zel::FieldDef> fields = table.fieldDefs();
  for (const char* f : {"GOVid", "TNG_gedcom"}) fields.push_back(zel::fieldDef(f, zel::FieldType::String, 200));
  table.setFieldDefs(std::move(fields));
  table.open();
  std::unordered_set<std::string> seen;
  const int fPlace = table.field("GEDCOM_PLAC"), fLat = table.field("latitude"), fLng = table.field("longitude");
  std::size_t pos = 0, n = 0;
  while ((pos = data.find(" PLAC ", pos)) != std::string::npos) {
    const std::size_t start = pos + 6;
    const std::size_t end = data.find_first_of("\r\n", start);
    std::string place = data.substr(start, end - start);
    pos = end;
    if (!seen.insert(place).second) continue;
    const std::size_t r = table.appendRecord();
    table.set(r, fPlace, place);
    if (++n % 2 == 0) {
      table.set(r, fLat, std::string(n % 4 == 0 ? "-" : "") + "51.2" + std::to_string(n % 97));
      table.set(r, fLng, std::string("7.1") + std::to_string(n % 89));
    }
  }
}

}  // namespace bench
