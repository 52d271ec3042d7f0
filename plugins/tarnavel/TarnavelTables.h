#pragma once
// The plug-in's data module: the country and continent lists with the user's marks, and
// the table-file format of their list files. Created for one call, or for as long as the
// settings window is open.
#include "platform/MemTable.h"

namespace Tarnavel {

class PlaceTables {
 public:
  PlaceTables();
  PlaceTables(const PlaceTables&) = delete;
  PlaceTables& operator=(const PlaceTables&) = delete;

  zel::MemTable countryInfo{"T_countryInfo"};         // ISO, ISO3, ISO-Numeric, fips, Country, Capital, markiert
  zel::MemTable continentCodes{"T_Continent_Codes"};  // ContinentCode, ContinentName, markiert
  zel::CsvFormat listFormat;                          // TAB delimited, header and definitions
};

}  // namespace Tarnavel
