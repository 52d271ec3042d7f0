#pragma once
// Records and constants of the program.
#include <cstdint>
#include <string>

class StatusSink;

// Names of the destination formats, indexed by the format code 0 to 4.
extern const std::string FormatNames[5];

// Column indexes of the search-result tree.
enum ResultColumns : int {
  ColSearchresult = 0,
  ColNumber = 1,
  ColFlag = 2,
  ColRegion = 3,
  ColLatitude = 4,
  ColLongitude = 5,
  ColHome = 6,
  ColGeonameid = 7,
  ColFcl = 8,
  ColGovId = 9
};

// File names of the two place tables in the data folder.
extern const char* const TGedcomPlacesFileName;  // "T_GEDCOM_Places.txt"
extern const char* const TTngPlacesFileName;     // "T_TNG_Places.txt"

// What the main window hands to a conversion, a TNG completion or a special conversion.
// Every caller starts from a cleared record, so unused fields are empty, 0 or false.
struct ConvertParameters {
  std::string sourceFile;            // the GEDCOM 5.5 file to read (the RTF file for underlining)
  std::string destinationFile;       // the destination the user named
  std::uint8_t format = 0;           // 0 none, 1 EL, 2 551, 3 PLAC_DEFN, 4 TNG
  std::uint8_t placeSource = 0;      // 0 own place table, 1 TNG places, 2 no place lookup
  std::string tngPlacesFile;         // local TNG places file
  StatusSink* statusMemo = nullptr;  // receives the status lines; not owned
  std::string callNameQuote;
  std::string startCode;
  std::string endCode;
  bool firstPosition = false;
};

// A place as read from a GEDCOM file: the place text and the coordinates the file gives
// (signed decimal degrees as text, empty when none).
struct Place {
  std::string name;
  std::string latitude;
  std::string longitude;
};
