/*
 * Gives the country and continent tables their fields and opens them, and sets up the
 * tab-delimited text format, with header and definitions, that their list files are read and
 * written in.
 */
#include "plugins/tarnavel/TarnavelTables.h"

namespace Tarnavel {

using zel::FieldDef;
using zel::FieldType;

PlaceTables::PlaceTables() {
  // The fields must be defined before the tables are opened below; both tables carry a boolean
  // markiert column for the user's marks.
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

  listFormat.quote = '"';
  listFormat.fieldDelimiter = '\t';
  // Boolean values, such as markiert, appear in the list files as True and False.
  listFormat.trueText = "True";
  listFormat.falseText = "False";
  listFormat.writeHeader = true;
  listFormat.readHeader = true;
  listFormat.writeDefinitions = true;
  listFormat.writeIndexDefinitions = true;
  listFormat.readDefinitions = true;
  listFormat.localFormat = false;
}

}  // namespace Tarnavel
