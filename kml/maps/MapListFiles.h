#pragma once
// Map list files: the map list table mapsTable of a table module stored in the table-file
// format (definitions, header line, one line per record).
#include <string>

class KmlTables;

// When the file exists and mapsTable holds no records, loads the file into it. A missing
// file or a table that already holds records leaves the table unchanged. Throws when the
// file cannot be read or is malformed (the table then stays as it was).
void loadMapList(KmlTables& tables, const std::string& fileName);
// Saves every record of mapsTable, also those the filter hides, replacing the file. The
// file is written to a temporary file and renamed into place. Throws when the file cannot
// be written.
void saveMapList(KmlTables& tables, const std::string& fileName);
