#pragma once
// The columns of the search results tree.

// Column indexes of the search-result tree.
enum ResultColumns : int {
  ColSearchresult = 0,
  ColNumber = 1,
  ColFlag = 2,
  ColRegion = 3,
  ColLatitude = 4,
  ColLongitude = 5,
  ColHome = 6,
  ColGeonameid = 7,
  ColFcl = 8,
  ColGovId = 9
};

// Number of columns of the results tree (ColSearchresult .. ColGovId).
constexpr int ResultColumnCount = ColGovId + 1;
