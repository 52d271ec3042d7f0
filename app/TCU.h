#pragma once
// Records and constants of the program.
#include <string>

// A place with its coordinates: signed decimal degrees as text, empty when unknown.
struct TPlace {
  std::string Name;
  std::string Latitude;
  std::string Longitude;
};
