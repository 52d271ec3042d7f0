#include "plugins/tarnavel/TarnavelTables.h"

namespace Tarnavel {

using zel::FieldDef;
using zel::FieldType;

PlaceTables::PlaceTables() {
  countryInfo.setFieldDefs(
      {zel::fieldDef("ISO", FieldType::String, 2), zel::fieldDef("ISO3", FieldType::String, 3),
       zel::fieldDef("ISO-Numeric", FieldType::Integer), zel::fieldDef("fips", FieldType::String, 2),
       zel::fieldDef("Country", FieldType::String, 200), zel::fieldDef("Capital", FieldType::String, 200),
       zel::fieldDef("markiert", FieldType::Boolean)});
  continentCodes.setFieldDefs({zel::fieldDef("ContinentCode", FieldType::String, 2),
                               zel::fieldDef("ContinentName", FieldType::String, 30),
                               zel::fieldDef("markiert", FieldType::Boolean)});
  countryInfo.open();
  continentCodes.open();

  csvTarnavel.quote = '"';
  csvTarnavel.fieldDelimiter = '\t';
  csvTarnavel.trueText = "True";
  csvTarnavel.falseText = "False";
  csvTarnavel.writeHeader = true;
  csvTarnavel.readHeader = true;
  csvTarnavel.writeDefinitions = true;
  csvTarnavel.writeIndexDefinitions = true;
  csvTarnavel.readDefinitions = true;
  csvTarnavel.localFormat = false;
}

}  // namespace Tarnavel
