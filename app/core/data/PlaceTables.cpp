/*
 * Gives the GEDCOM place table its built-in fields and sort field, sets the CSV read options of
 * two further tables, and stores a search result in one place row. That store writes the place
 * table file at once.
 */
#include "app/core/data/PlaceTables.h"

#include "app/core/data/TableStorage.h"
#include "app/core/data/Records.h"

PlaceTables::PlaceTables() {
  gedcomPlaces.setFieldDefs(
      {makeFieldDef("ID", zel::FieldType::AutoInc, 0), makeFieldDef("GEDCOM_PLAC", zel::FieldType::String, 200),
       makeFieldDef("geonameid", zel::FieldType::Integer, 0), makeFieldDef("latitude", zel::FieldType::String, 30),
       makeFieldDef("longitude", zel::FieldType::String, 30)});
  gedcomPlaces.setSortFields({"GEDCOM_PLAC"});

  csvTTngPlaces.readHeader = false;
  csvMapsArchivesIndex.readDefinitions = false;
}

void PlaceTables::setPlaceCoordinates(std::int64_t id, std::int64_t geonameid, const std::string& latitude,
                                      const std::string& longitude, const std::string& govObjectId) {
  zel::MemTable& t = gedcomPlaces;
  auto row = t.locate(t.field("ID"), id);
  // An ID that is not in the table returns before anything is changed or written.
  if (!row) return;
  t.set(*row, t.field("geonameid"), geonameid);
  t.set(*row, t.field("latitude"), latitude);
  t.set(*row, t.field("longitude"), longitude);
  t.set(*row, t.field("GOVid"), govObjectId);
  // This write uses the place table's own CSV format, not the standard stream format of
  // TableStorage.
  zel::saveTableToFile(t, dataFolder_ + GedcomPlacesFileName, csvTGedcomPlaces);
}
