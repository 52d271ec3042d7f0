#include "plugins/tarnavel/TarnavelTables.h"

namespace Tarnavel {

using zel::FieldDef;
using zel::FieldType;

TDM::TDM() {
  auto field = [](const char* name, FieldType type, int size = 0) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    return d;
  };
  T_countryInfo.setFieldDefs({field("ISO", FieldType::String, 2), field("ISO3", FieldType::String, 3),
                              field("ISO-Numeric", FieldType::Integer), field("fips", FieldType::String, 2),
                              field("Country", FieldType::String, 200), field("Capital", FieldType::String, 200),
                              field("markiert", FieldType::Boolean)});
  T_Continent_Codes.setFieldDefs({field("ContinentCode", FieldType::String, 2),
                                  field("ContinentName", FieldType::String, 30), field("markiert", FieldType::Boolean)});
  T_countryInfo.open();
  T_Continent_Codes.open();

  CSV_Tarnavel.quote = '"';
  CSV_Tarnavel.fieldDelimiter = '\t';
  CSV_Tarnavel.trueText = "True";
  CSV_Tarnavel.falseText = "False";
  CSV_Tarnavel.writeHeader = true;
  CSV_Tarnavel.readHeader = true;
  CSV_Tarnavel.writeDefinitions = true;
  CSV_Tarnavel.writeIndexDefinitions = true;
  CSV_Tarnavel.readDefinitions = true;
  CSV_Tarnavel.localFormat = false;
}

}  // namespace Tarnavel
