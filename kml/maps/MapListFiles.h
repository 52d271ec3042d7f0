#pragma once
// Map list files: the map list table T_Karten of a table module stored in the table-file
// format (definitions, header line, one line per record).
#include <string>

class TDM_KML;

// When the file exists and T_Karten holds no records, loads the file into it. A missing
// file or a table that already holds records leaves the table unchanged. Throws when the
// file cannot be read or is malformed (the table then stays as it was).
void LoadMapList(TDM_KML& Tables, const std::string& FileName);
// Saves every record of T_Karten, also those the filter hides, replacing the file. The
// file is written to a temporary file and renamed into place. Throws when the file cannot
// be written.
void SaveMapList(TDM_KML& Tables, const std::string& FileName);
