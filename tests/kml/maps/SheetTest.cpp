// Sheet designations from image file names and the ten sheet rules.
#include <gtest/gtest.h>

#include "shared/KmlTypes.h"

namespace {

constexpr double Third = 1.0 / 3;

TEST(SheetNumbers, FromImageFileNames) {
  struct Case {
    const char* file;
    int rule;
    const char* designation;
  } cases[] = {
      {"2649NechlinKopie.jpg", 3, "2549"},  // fixed correction of this one file
      {"2649Nechlin.jpg", 3, "2649"},
      {"6620-21Kolbatz.jpg", 3, "6621"},
      {"7414-15Foo.jpg", 3, "7415"},
      {"2506-07Doppel.jpg", 3, "2506-07"},
      {"Karte.jpg", 3, ""},
      {"C47_Minsk.jpg", 5, "C47"},
      {"p31s28-A_Danzig.jpg", 6, "p31s28-A"},
      {"34_Posen.jpg", 7, "34"},
      {"05_Thorn.jpg", 8, "05"},
      {"P25-S21_Lodz.jpg", 9, "P25-S21"},
      {"O50.png", 10, "O50"},
      {"P2", 9, "P2"},  // shorter than the count: the whole name
      {"1949.jpg", 1, ""},
      {"45_19.jpg", 2, ""},
      {"1234.jpg", 4, ""},
      {"1234.jpg", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(extractSheetNumber(c.file, c.rule), c.designation) << c.file << " rule " << c.rule;
}

TEST(SheetNumbers, PositionsOfEveryRule) {
  struct Case {
    const char* designation;
    int rule;
    double x, y;
  } cases[] = {
      // Rule 1: row then column.
      {"1949", 1, 49, 19},
      // Rule 2: two numbers around a separator.
      {"45_19", 2, 45, 19},
      // Rule 3: grid numbers, double sheets, fixed sheets, suffixes.
      {"2649", 3, 49, 26},
      {"2649/50", 3, 49, 26},
      {"26490", 3, 490, 26},
      {"2406-07", 3, 5.92, 23.5},
      {"6620-21", 3, 21, 66},
      {"5919-20", 3, 19, 59},
      {"6204-05", 3, 5, 62},
      {"7414-15", 3, 15, 74},
      {"2506-07", 3, 6.5, 25},
      {"25-2606", 3, 6, 25.5},
      {"264", 3, 0, 0},
      {"ab", 3, 0, 0},
      // Rule 4: the box comes from the map list.
      {"2649", 4, 0, 0},
      // Rule 5: "H" and "I" share a column.
      {"C47", 5, 18 + Third, 48.75},
      {"H47", 5, 20 + 5.0 / 6, 48.75},
      {"I47", 5, 20 + 5.0 / 6, 48.75},
      {"J47", 5, 21 + Third, 48.75},
      // Rule 6: nine sub-sheets of a block; one sheet shifted.
      {"p31s28-A", 6, 18 + 5.0 / 6, 54.5},
      {"p31s28-E", 6, 19, 54 + 5.0 / 12},
      {"p31s28-I", 6, 19 + 1.0 / 6, 54 + 1.0 / 3},
      {"p31s28-D", 6, 18 + 5.0 / 6, 54 + 17.0 / 48},
      // Rule 7: row then column; sheet 10 is fixed.
      {"34", 7, 18 + Third, 55},
      {"10", 7, 24 + Third, 48},
      // Rule 8: four sheets side by side per row of sheets.
      {"1", 8, 13.5, 55},
      {"4", 8, 22.5, 55},
      {"5", 8, 13.5, 53},
      {"12", 8, 22.5, 51},
      // Rule 9: row at 2-3, column at 6-7.
      {"P25-S21", 9, 15 + Third, 56},
      {"P27-S24", 9, 16 + 5.0 / 6, 55.5},
      // Rule 10: column letter from "O".
      {"O50", 10, 14 + Third, 50},
      {"N51", 10, 12 + Third, 51},
      // Characters the rule reads directly are missing: nothing is set.
      {"", 5, 0, 0},
      {"p31s28-", 6, 0, 0},
      {"", 10, 0, 0},
      // Unknown rules.
      {"1949", 0, 0, 0},
      {"1949", -1, 0, 0},
      {"1949", 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.designation) + " rule " + std::to_string(c.rule));
    SheetPosition p{99, 99};
    sheetNumberToPosition(c.designation, c.rule, p);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
  }
}

TEST(SheetNumbers, PartsThatAreNoNumbersFailAndKeepWhatWasSet) {
  struct Case {
    const char* designation;
    int rule;
    double x;  // what Position holds after the failure
  } cases[] = {
      {"12a4", 1, 0},    // the column is read first
      {"12", 1, 0},      // empty part
      {"19-ab", 2, 19},  // the first number was set
      {"2a-07", 3, 0},  {"x", 8, 0}, {"Cx7", 5, 18 + Third}, {"3", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.designation) + " rule " + std::to_string(c.rule));
    SheetPosition p{99, 99};
    EXPECT_THROW(sheetNumberToPosition(c.designation, c.rule, p), SheetNumberError);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_EQ(p.y, 0);
  }
}

TEST(SheetNumbers, IntegerTexts) {
  for (const char* yes : {"0", "12", "-5", "+7", "2147483647", "-2147483648", "0007"})
    EXPECT_TRUE(isInteger(yes)) << yes;
  for (const char* no : {"", "-", "1a", " 1", "1 ", "1.0", "2147483648", "-2147483649", "99999999999999999999"})
    EXPECT_FALSE(isInteger(no)) << no;
}

}  // namespace
