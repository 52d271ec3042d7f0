// Sheet designations from image file names, the ten sheet rules and the archive types that name them.
#include <gtest/gtest.h>

#include "shared/KmlTypes.h"

namespace {

constexpr double Third = 1.0 / 3;
using R = SheetRule;

TEST(SheetNumbers, ArchiveTypesOutsideOneToTenHaveNoRule) {
  for (std::int32_t type : {0, -1, 11, 2147483647}) EXPECT_EQ(sheetRuleOf(type), std::nullopt) << type;
  EXPECT_EQ(sheetRuleOf(1), R::Amzp);
  EXPECT_EQ(sheetRuleOf(3), R::GeoGreif);
  EXPECT_EQ(sheetRuleOf(4), R::GeoGreifBy);
  EXPECT_EQ(sheetRuleOf(10), R::Me300k);
}

TEST(SheetNumbers, FromImageFileNames) {
  struct Case {
    const char* file;
    SheetRule rule;
    const char* designation;
  } cases[] = {
      {"2649NechlinKopie.jpg", R::GeoGreif, "2549"},  // fixed correction of this one file
      {"2649Nechlin.jpg", R::GeoGreif, "2649"},
      {"6620-21Kolbatz.jpg", R::GeoGreif, "6621"},
      {"7414-15Foo.jpg", R::GeoGreif, "7415"},
      {"2506-07Doppel.jpg", R::GeoGreif, "2506-07"},
      {"Karte.jpg", R::GeoGreif, ""},
      {"C47_Minsk.jpg", R::KwR100k, "C47"},
      {"p31s28-A_Danzig.jpg", R::Polen25k, "p31s28-A"},
      {"34_Posen.jpg", R::Polen300k, "34"},
      {"05_Thorn.jpg", R::Polen500k, "05"},
      {"P25-S21_Lodz.jpg", R::Polen100k, "P25-S21"},
      {"O50.png", R::Me300k, "O50"},
      {"P2", R::Polen100k, "P2"},  // shorter than the count: the whole name
      {"1949.jpg", R::Amzp, ""},
      {"45_19.jpg", R::Gk1910, ""},
      {"1234.jpg", R::GeoGreifBy, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(extractSheetNumber(c.file, c.rule), c.designation) << c.file << " rule " << static_cast<int>(c.rule);
}

TEST(SheetNumbers, PositionsOfEveryRule) {
  struct Case {
    const char* designation;
    SheetRule rule;
    double x, y;
  } cases[] = {
      // Rule 1: row then column.
      {"1949", R::Amzp, 49, 19},
      // Rule 2: two numbers around a separator.
      {"45_19", R::Gk1910, 45, 19},
      // Rule 3: grid numbers, double sheets, fixed sheets, suffixes.
      {"2649", R::GeoGreif, 49, 26},
      {"2649/50", R::GeoGreif, 49, 26},
      {"26490", R::GeoGreif, 490, 26},
      {"2406-07", R::GeoGreif, 5.92, 23.5},
      {"6620-21", R::GeoGreif, 21, 66},
      {"5919-20", R::GeoGreif, 19, 59},
      {"6204-05", R::GeoGreif, 5, 62},
      {"7414-15", R::GeoGreif, 15, 74},
      {"2506-07", R::GeoGreif, 6.5, 25},
      {"25-2606", R::GeoGreif, 6, 25.5},
      {"264", R::GeoGreif, 0, 0},
      {"ab", R::GeoGreif, 0, 0},
      // Rule 4: the box comes from the map list.
      {"2649", R::GeoGreifBy, 0, 0},
      // Rule 5: "H" and "I" share a column.
      {"C47", R::KwR100k, 18 + Third, 48.75},
      {"H47", R::KwR100k, 20 + 5.0 / 6, 48.75},
      {"I47", R::KwR100k, 20 + 5.0 / 6, 48.75},
      {"J47", R::KwR100k, 21 + Third, 48.75},
      // Rule 6: nine sub-sheets of a block; one sheet shifted.
      {"p31s28-A", R::Polen25k, 18 + 5.0 / 6, 54.5},
      {"p31s28-E", R::Polen25k, 19, 54 + 5.0 / 12},
      {"p31s28-I", R::Polen25k, 19 + 1.0 / 6, 54 + 1.0 / 3},
      {"p31s28-D", R::Polen25k, 18 + 5.0 / 6, 54 + 17.0 / 48},
      // Rule 7: row then column; sheet 10 is fixed.
      {"34", R::Polen300k, 18 + Third, 55},
      {"10", R::Polen300k, 24 + Third, 48},
      // Rule 8: four sheets side by side per row of sheets.
      {"1", R::Polen500k, 13.5, 55},
      {"4", R::Polen500k, 22.5, 55},
      {"5", R::Polen500k, 13.5, 53},
      {"12", R::Polen500k, 22.5, 51},
      // Rule 9: row at 2-3, column at 6-7.
      {"P25-S21", R::Polen100k, 15 + Third, 56},
      {"P27-S24", R::Polen100k, 16 + 5.0 / 6, 55.5},
      // Rule 10: column letter from "O".
      {"O50", R::Me300k, 14 + Third, 50},
      {"N51", R::Me300k, 12 + Third, 51},
      // Characters the rule reads directly are missing: nothing is set.
      {"", R::KwR100k, 0, 0},
      {"p31s28-", R::Polen25k, 0, 0},
      {"", R::Me300k, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.designation) + " rule " + std::to_string(static_cast<int>(c.rule)));
    SheetPosition p{99, 99};
    sheetNumberToPosition(c.designation, c.rule, p);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
  }
}

TEST(SheetNumbers, PartsThatAreNoNumbersFailAndKeepWhatWasSet) {
  struct Case {
    const char* designation;
    SheetRule rule;
    double x;  // what Position holds after the failure
  } cases[] = {
      {"12a4", R::Amzp, 0},      // the column is read first
      {"12", R::Amzp, 0},        // empty part
      {"19-ab", R::Gk1910, 19},  // the first number was set
      {"2a-07", R::GeoGreif, 0}, {"x", R::Polen500k, 0}, {"Cx7", R::KwR100k, 18 + Third}, {"3", R::Polen300k, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.designation) + " rule " + std::to_string(static_cast<int>(c.rule)));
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
