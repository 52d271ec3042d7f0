#pragma once
// Records and constants of the program.
#include <cstdint>
#include <string>

class StatusSink;

// Names of the destination formats, indexed by ConvertFormat.
extern const std::string FormatNames[5];

// File names of the two place tables in the data folder.
extern const char* const GedcomPlacesFileName;  // "T_GEDCOM_Places.txt"
extern const char* const TngPlacesFileName;     // "T_TNG_Places.txt"

// The destination formats of a conversion, in the order of FormatNames.
enum class ConvertFormat : std::uint8_t { None, El, Gedcom551, PlacDefn, Tng };

// Where a conversion finds the places' coordinates.
enum class PlaceSource : std::uint8_t {
  OwnTable,   // the own place table
  TngPlaces,  // the TNG site's places
  None,       // no place lookup: the source is copied with its format marker
};

// How the places of a TNG site are reached, in a conversion and in a completion: a local
// places file, the site's backup file over FTP, or SQL against the site's database.
enum class TngPlacesMode { LocalFile, Ftp, Sql };

// What a conversion or a TNG completion takes: the window fills it, the run checks it and
// derives what it leaves open. Every caller starts from a cleared record, so unused fields
// are empty.
struct ConvertParameters {
  std::string sourceFile;                           // the GEDCOM 5.5 file to read
  std::string destinationFile;                      // the destination the user named; may be empty
  ConvertFormat format = ConvertFormat::None;       // the format to write
  PlaceSource placeSource = PlaceSource::OwnTable;  // where the places' coordinates come from
  std::string tngPlacesFile;                        // local TNG places file
  StatusSink* statusSink = nullptr;                 // receives the status lines; not owned
};

// A place as read from a GEDCOM file: the place text and the coordinates the file gives
// (signed decimal degrees as text, empty when none).
struct Place {
  std::string name;
  std::string latitude;
  std::string longitude;
};
