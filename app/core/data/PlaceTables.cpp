#include "app/core/data/PlaceTables.h"

#include "app/core/data/TableStorage.h"
#include "app/core/data/Records.h"

TDM::TDM() {
  T_GEDCOM_Places.setFieldDefs({Make_Field_Def("ID", zel::FieldType::AutoInc, 0),
                                Make_Field_Def("GEDCOM_PLAC", zel::FieldType::String, 200),
                                Make_Field_Def("geonameid", zel::FieldType::Integer, 0),
                                Make_Field_Def("latitude", zel::FieldType::String, 30),
                                Make_Field_Def("longitude", zel::FieldType::String, 30)});
  T_GEDCOM_Places.setSortFields({"GEDCOM_PLAC"});

  CSV_T_TNG_Places.readHeader = false;
  CSV_Maps_Archives_Index.readDefinitions = false;
}

void TDM::Set_Place_Coordinates(std::int64_t ID, std::int64_t geonameid, const std::string& latitude,
                                const std::string& longitude, const std::string& GOVid) {
  zel::MemTable& t = T_GEDCOM_Places;
  auto row = t.locate(t.field("ID"), ID);
  if (!row) return;
  t.set(*row, t.field("geonameid"), geonameid);
  t.set(*row, t.field("latitude"), latitude);
  t.set(*row, t.field("longitude"), longitude);
  t.set(*row, t.field("GOVid"), GOVid);
  zel::saveTableToFile(t, dataFolder_ + T_GEDCOM_Places_File_Name, CSV_T_GEDCOM_Places);
}
