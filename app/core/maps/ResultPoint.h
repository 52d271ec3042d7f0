#pragma once
// One place of a search result or of the tree of places with coordinates, as the map views
// (marker file and Google Earth export) take it.
#include <cstdint>
#include <string>

struct TResult_Point {
  std::string Latitude, Longitude;  // as shown, "." as decimal separator
  std::string Fcl;                  // feature class letter of a result; empty for a place
  std::int64_t Number = 0;          // number of a result
  std::string Label;                // name shown beside the marker
};
