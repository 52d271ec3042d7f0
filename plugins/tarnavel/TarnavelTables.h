#pragma once
// The plug-in's data module: the country and continent lists with the user's marks, and
// the table-file format of their list files. Created for one call, or for as long as the
// settings window is open.
#include "platform/MemTable.h"

namespace Tarnavel {

class TDM {
 public:
  TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  zel::MemTable T_countryInfo{"T_countryInfo"};          // ISO, ISO3, ISO-Numeric, fips, Country, Capital, markiert
  zel::MemTable T_Continent_Codes{"T_Continent_Codes"};  // ContinentCode, ContinentName, markiert
  zel::CsvFormat CSV_Tarnavel;                           // TAB delimited, header and definitions
};

}  // namespace Tarnavel
