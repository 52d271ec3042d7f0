#pragma once
// One place of a search result or of the tree of places with coordinates, as the map views
// (marker file and Google Earth export) take it.
#include <cstdint>
#include <string>

struct ResultPoint {
  std::string latitude, longitude;  // as shown, "." as decimal separator
  std::string fcl;                  // feature class letter of a result; empty for a place
  std::int64_t number = 0;          // number of a result
  std::string label;                // name shown beside the marker
};
