#pragma once
// The Google Maps view: the marker file "gm.xml" that the map page "map.htm" beside it
// reads, and the address of that page for the embedded browser.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "app/core/maps/ResultPoint.h"

inline constexpr const char* GmMarkersFileName = "gm.xml";
inline constexpr const char* GmPageFileName = "map.htm";

// Icon name of a result: the feature-class letter ("W" when there is none) followed by
// the result number below 100, else by "0" (P and 7 -> "P7", S and 120 -> "S0").
std::string gmIconType(std::string_view fcl, long long number);

// Text with "&", "<", ">" and the double quote replaced by their entities, for an
// attribute value in double quotes.
std::string gmEscape(std::string_view text);

// One marker file. open reports false and writes nothing when the folder of `fileName`
// does not exist; the file is put in place at close (written to a temporary file and
// renamed), so a failed write leaves the earlier file as it was. close throws when the file
// cannot be written; markers written while no file is open are dropped.
class MarkerFileWriter {
 public:
  bool open(const std::string& fileName);
  // Writes a marker when both coordinates are finite numbers within the range of their axis
  // (zel::parseCoordinate); otherwise writes nothing and returns false.
  bool writeMarker(std::string_view lat, std::string_view lng, std::string_view icon, std::string_view label);
  void close();

 private:
  bool open_ = false;
  std::string fileName_;
  std::string text_;
};

// Which tree the markers come from.
enum class GmTree { Searchresults, Ready };

// Marker file from the result rows of the results tree (one marker per result, in tree
// order, its icon after feature class and number) or from the places of the tree of places
// with coordinates (one per place with latitude and longitude). A row whose coordinates are
// not valid (no finite number, or out of range) is left out, and one warning names every row
// left out. Returns false when the folder is missing and nothing was written.
bool writeGmMarkersFile(const std::string& fileName, const std::vector<ResultPoint>& points, GmTree kind);

// "file://" + folder + "map.htm?height=" + (browser height - 4), followed by the page's texts
// in the program's language: "&loading=" and "&unavailable=" (percent-encoded).
QString gmPageUrl(const std::string& gmFolder, int browserHeight);
