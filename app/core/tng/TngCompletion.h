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
struct TngPlaceUpdate {
  std::string place;
  std::string latitude;
  std::string longitude;
  std::string zoom;
  std::string placelevel;
  std::string notes;
};

// Result codes of completeTngPlaces.
enum class CompleteResult {
  Done,
  DestinationMissing,
  NotZelvoraFile,
  PlacesFileMissing,  // the TNG places file (local or downloaded) is missing or has no records
  SiteNotReached      // the FTP server or the database could not be connected: nothing completed
};

// The converted file is read as its lines (zel::splitLines).
// The format the header marks, read by level and tag as the conversion writes it: the words
// "ZV_EL", "ZV_551", "ZV_PLAC_DEFN", "ZV_TNG" in a VERS line of the GEDC structure of the
// header record (tags in any letter case, any spacing); of several, the one of the later
// format in this order wins (a file converted twice carries two). False, and the format
// None, when the header holds no such marker (not a file of this program, or no header).
bool completionFormat(const std::vector<std::string_view>& lines, ConvertFormat& format);

// The places with coordinates that the conversion wrote in the format.
std::vector<TngPlaceUpdate> readCompletionRecords(const std::vector<std::string_view>& lines, ConvertFormat format);

// Sets the coordinates (in the TNG format also zoom, place level and notes) of the table's
// rows of the place: with a tree ID the first row of that tree, without one every row of
// the place in all trees. Returns the number of rows changed.
std::size_t completePlaceRow(zel::MemTable& table, const TngPlaceUpdate& update, const std::string& treeID,
                             bool tngFormat);

struct CompleteSources {
  TngPlacesMode mode = TngPlacesMode::LocalFile;
  std::string treeId;  // empty: all trees
  TngFtpAccess ftp;
  SqlParameter sql;
  zel::MemTable* table = nullptr;  // the TNG places' table the run fills and completes; null: one of the run's own
  std::string dataFolder;          // over FTP, where the backup goes when P names no file
};

// The completion run: reads P.destinationFile, finds its format, and completes the site by
// the mode: Ftp downloads the backup into P.tngPlacesFile, changes the rows and uploads
// the completed file; Sql sends one update per place that the site's table holds (looked up
// first); LocalFile completes the local places file and writes the completed places file next
// to it. Logs to P.statusSink: "> " and the place for each place completed, a line that says
// so for each place without a match; the closing box gives the number of places completed.
// A run that completes no place writes nothing: no completed places file, no upload, no
// update (a file without places with coordinates reaches no site at all), and it says so
// in the log and a warning box. A missing or empty places file (local file or FTP) ends the
// run with an error message and CompleteResult::PlacesFileMissing; nothing is uploaded then.
// An FTP server or a database that cannot be connected (or a certificate the user refuses)
// ends it with an error message that says why and CompleteResult::SiteNotReached: no
// completed file is written from a copy of an earlier download.
// Errors of files, tables and the FTP server propagate as exceptions.
CompleteResult completeTngPlaces(const ConvertParameters& p, const CompleteSources& s);
