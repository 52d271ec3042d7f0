// The coordinates of the TNG places file: each is a finite number within its range, or the
// file is refused as a whole, naming the record and the column.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/common/CoordinateCases.h"

namespace {

using TngPlacesCoordinates = TngFixture;

TEST_F(TngPlacesCoordinates, MustBeFiniteNumbersWithinTheirRange) {
  for (std::size_t i = 0; i < std::size(zeltest::CoordinateCases); ++i) {
    const zeltest::CoordinateCase& c = zeltest::CoordinateCases[i];
    SCOPED_TRACE(c.text);
    const bool lat = c.latitude();
    const std::string tngFile = zeltest::writeTngPlacesFile(dir, c, zeltest::casePlace(i));
    zel::MemTable tng("T_Places");
    if (c.valid) {
      readTngPlaces(tng, zel::readFile(tngFile));
      EXPECT_EQ(tng.asString(0, tng.field(lat ? "LAT" : "LNG")), c.text);
    } else {
      try {
        readTngPlaces(tng, zel::readFile(tngFile));
        ADD_FAILURE() << "not refused";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + c.text + "\" in the column " + (lat ? "LAT" : "LNG") +
                                             " is not a valid floating point value"),
                  std::string::npos)
            << e.what();
      }
    }
  }
}

}  // namespace
