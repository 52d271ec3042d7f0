#include "plugins/tarnavel/TarnavelTables.h"

namespace Tarnavel {

using zel::FieldDef;
using zel::FieldType;

PlaceTables::PlaceTables() {
  auto field = [](const char* name, FieldType type, int size = 0) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    return d;
  };
  countryInfo.setFieldDefs({field("ISO", FieldType::String, 2), field("ISO3", FieldType::String, 3),
                            field("ISO-Numeric", FieldType::Integer), field("fips", FieldType::String, 2),
                            field("Country", FieldType::String, 200), field("Capital", FieldType::String, 200),
                            field("markiert", FieldType::Boolean)});
  continentCodes.setFieldDefs({field("ContinentCode", FieldType::String, 2),
                               field("ContinentName", FieldType::String, 30), field("markiert", FieldType::Boolean)});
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
