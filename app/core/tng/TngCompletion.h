#pragma once
// The completion: the coordinates of a converted GEDCOM file go back to the places of a
// TNG site, by its place backup over FTP or by SQL updates of its place table.
#include "app/core/tng/TngExchange.h"
#include "app/core/data/Records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One place of the converted file: signed decimal coordinates; zoom, place level and notes
// only in the TNG format.
struct TTNG_Place_Update {
  std::string Place;
  std::string Latitude;
  std::string Longitude;
  std::string Zoom;
  std::string Placelevel;
  std::string Notes;
};

// Result codes of Complete_TNG_Places.
enum TComplete_Result : int {
  Complete_Done = 0,
  Complete_Destination_Missing = 1,
  Complete_Not_Zelvora_File = 2,
  Complete_Places_File_Missing = 3  // the TNG places file (local or downloaded) is missing or has no records
};

// The format the header marks: the line after the first line "1 GEDC" (letter case
// ignored). Gives false when that line holds "2 VERS" without "ZV_" (not a file of this
// program); otherwise the format code (0 when there is no such marker), the last one of
// "ZV_EL", "ZV_551", "ZV_PLAC_DEFN", "ZV_TNG" found winning.
bool Completion_Format(const std::vector<std::string>& lines, std::uint8_t& format);

// The places with coordinates that the conversion wrote in the format.
std::vector<TTNG_Place_Update> Read_Completion_Records(const std::vector<std::string>& lines, std::uint8_t format);

// Lines of a text: ending at CR, LF or CR LF.
std::vector<std::string> Split_Lines(std::string_view text);

// Sets the coordinates (in the TNG format also zoom, place level and notes) of the table's
// rows of the place: with a tree ID the first row of that tree, without one every row of
// the place in all trees. Returns the number of rows changed.
std::size_t Complete_Place_Row(zel::MemTable& table, const TTNG_Place_Update& update, const std::string& treeID,
                               bool tngFormat);

enum class TTNG_Complete_Mode { Local_File = 0, FTP = 1, SQL = 2 };

struct TComplete_Sources {
  TTNG_Complete_Mode Mode = TTNG_Complete_Mode::Local_File;
  std::string Tree_ID;  // empty: all trees
  TTNG_FTP_Access FTP;
  TSQL_Parameter SQL;
  zel::MemTable* Table = nullptr;  // the TNG places' table the run fills and completes; null: one of the run's own
  std::string dataFolder;          // over FTP, where the backup goes when P names no file
};

// The completion run: reads P.DestinationFile, finds its format, and completes the site by
// the mode: "FTP" downloads the backup into P.TNGPlacesFile, changes the rows and uploads
// the completed file; "SQL" sends one update per place; "Places - local file" completes
// the local places file and writes the completed places file next to it. Logs to
// P.StatusMemo. A missing or empty places file (local file or FTP) ends the run with an
// error message and Complete_Places_File_Missing; nothing is uploaded then.
// Errors of files, tables and the FTP server propagate as exceptions.
int Complete_TNG_Places(const TConvert_Parameters& P, const TComplete_Sources& S);
