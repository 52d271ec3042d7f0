/*
 * Defines the format names indexed by ConvertFormat and both place-table file names.
 */
#include "app/core/data/Records.h"

const std::string FormatNames[5] = {"", "EL", "551", "PLAC_DEFN", "TNG"};

const char* const GedcomPlacesFileName = "T_GEDCOM_Places.txt";
const char* const TngPlacesFileName = "T_TNG_Places.txt";
