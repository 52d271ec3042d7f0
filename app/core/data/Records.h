#pragma once
// Records and constants of the program.
#include <cstdint>
#include <string>

class TStatus_Sink;

// Names of the destination formats, indexed by the format code 0 to 4.
extern const std::string Format_Names[5];

// Column indexes of the search-result tree.
enum Result_Columns : int {
  Col_Searchresult = 0,
  Col_Number = 1,
  Col_Flag = 2,
  Col_Region = 3,
  Col_Latitude = 4,
  Col_Longitude = 5,
  Col_Home = 6,
  Col_Geonameid = 7,
  Col_Fcl = 8,
  Col_GOV_id = 9
};

// File names of the two place tables in the data folder.
extern const char* const T_GEDCOM_Places_File_Name;  // "T_GEDCOM_Places.txt"
extern const char* const T_TNG_Places_File_Name;     // "T_TNG_Places.txt"

// What the main window hands to a conversion, a TNG completion or a special conversion.
// Every caller starts from a cleared record, so unused fields are empty, 0 or false.
struct TConvert_Parameters {
  std::string SourceFile;       // the GEDCOM 5.5 file to read (the RTF file for underlining)
  std::string DestinationFile;  // the destination the user named
  std::uint8_t Format = 0;      // 0 none, 1 EL, 2 551, 3 PLAC_DEFN, 4 TNG
  std::uint8_t PlaceSource = 0; // 0 own place table, 1 TNG places, 2 no place lookup
  std::string TNGPlacesFile;    // local TNG places file
  TStatus_Sink* StatusMemo = nullptr;  // receives the status lines; not owned
  std::string CallNameQuote;
  std::string StartCode;
  std::string EndCode;
  bool FirstPosition = false;
};

// A place as read from a GEDCOM file: the place text and the coordinates the file gives
// (signed decimal degrees as text, empty when none).
struct TPlace {
  std::string Name;
  std::string Latitude;
  std::string Longitude;
};
