#pragma once
// Every coordinate that comes from outside: answers of both services, result rows exported
// to Google Earth, the TNG places file, GEDCOM LATI and LONG, and the place table's file that
// a conversion reads. A value that is no finite number within its range is refused with the
// message for an unreadable number (a conversion writes that place without coordinates and
// names it), and no file ever gets NAN or INF. The readers' tests share these cases.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"

namespace zeltest {

struct CoordinateCase {
  std::string text;  // as a service, a table file or the TNG file gives it
  zel::CoordinateAxis axis;
  std::string gedcom;  // as a GEDCOM LATI or LONG value
  bool valid;

  bool latitude() const { return axis == zel::CoordinateAxis::Latitude; }
  // The case's value on its axis, 10 on the other.
  std::string latitudeText() const { return latitude() ? text : "10"; }
  std::string longitudeText() const { return latitude() ? "10" : text; }
};

inline const CoordinateCase CoordinateCases[] = {
    {"nan", zel::CoordinateAxis::Latitude, "Nnan", false},
    {"inf", zel::CoordinateAxis::Longitude, "Einf", false},
    {"-infinity", zel::CoordinateAxis::Latitude, "Sinfinity", false},
    {"INF", zel::CoordinateAxis::Longitude, "WINF", false},
    {"1e5", zel::CoordinateAxis::Latitude, "N1e5", false},
    {"-91", zel::CoordinateAxis::Latitude, "S91", false},
    {"181", zel::CoordinateAxis::Longitude, "E181", false},
    {"1e999", zel::CoordinateAxis::Longitude, "E1e999", false},
    {"90", zel::CoordinateAxis::Latitude, "N90", true},
    {"-180", zel::CoordinateAxis::Longitude, "W180", true},
};

inline void expectNoNonNumber(const std::string& file) {
  const std::string text = zel::readFile(file);
  for (const char* bad : {"NAN", "nan", "INF", "inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << file;
}

// A place name of its own for each case.
inline std::string casePlace(std::size_t index) { return "Haworth " + std::to_string(index + 1); }

// The TNG places file with the case's coordinates for its place.
inline std::string writeTngPlacesFile(const std::string& dir, const CoordinateCase& c, const std::string& place) {
  const std::string tngFile = dir + "tng_places.bak";
  zel::writeFileAtomic(tngFile,
                       "1,\"tree\",\"" + place + "\",\"" + c.longitudeText() + "\",\"" + c.latitudeText() + "\",,,\n");
  return tngFile;
}

}  // namespace zeltest
