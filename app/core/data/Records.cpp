#include "app/core/data/Records.h"

const std::string Format_Names[5] = {"", "EL", "551", "PLAC_DEFN", "TNG"};

const char* const T_GEDCOM_Places_File_Name = "T_GEDCOM_Places.txt";
const char* const T_TNG_Places_File_Name = "T_TNG_Places.txt";
