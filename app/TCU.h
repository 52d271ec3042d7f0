#pragma once
// Records and constants of the program.
#include <cstdint>
#include <string>

class QPlainTextEdit;

// A place with its coordinates: signed decimal degrees as text, empty when unknown.
struct TPlace {
  std::string Name;
  std::string Latitude;
  std::string Longitude;
};

// What the main window hands to a conversion, a TNG completion or a special conversion.
// Every caller starts from a cleared record, so unused fields are empty, 0 or false.
struct TConvert_Parameters {
  std::string SourceFile;       // the GEDCOM 5.5 file to read (the RTF file for underlining)
  std::string DestinationFile;  // the destination the user named
  std::uint8_t Format = 0;      // 0 none, 1 EL, 2 551, 3 PLAC_DEFN, 4 TNG
  std::uint8_t PlaceSource = 0; // 0 own place table, 1 TNG places, 2 no place lookup
  std::string TNGPlacesFile;    // local TNG places file
  QPlainTextEdit* StatusMemo = nullptr;  // receives the log lines; not owned
  std::string CallNameQuote;
  std::string StartCode;
  std::string EndCode;
  bool FirstPosition = false;
};
