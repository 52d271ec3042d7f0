#pragma once
// The columns of the search results tree, in one table: for each column its id, header
// caption, widths, sort and what its cells show of a result of either service. The tree's
// set-up and header captions, the rows of a search, their sort and the window's layout all
// read it. A new column is a new id and a new row here, and its caption's German entry in the
// main window's catalogue; a value the services' results do not hold yet is a new field of
// their records (app/core/search/PlaceSearch.h).
#include <QtGlobal>

#include <cstdint>
#include <iterator>
#include <string>

#include "app/core/search/PlaceSearch.h"

// The column ids: the tree's columns by index, in the order the stored column widths and the
// columns the user sized (one bit per id) name them. A new column takes the next id.
enum ResultColumn : int {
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

// A GOV object with what its row asked the GOV plug-in for its type.
struct GovRow {
  const GovResult& object;
  std::string typeDescription = {};  // UTF-8; empty for an object without a type
  int iconIndex = -1;                // of its type icon
};

// How narrow a column may get where the results are short of room (the designed layout of a
// small window).
enum class LeastWidth : std::uint8_t {
  Kept,     // it keeps its width
  Sample,   // down to what `leastSample` needs
  Picture,  // down to what a picture needs
};

struct ResultColumnSpec {
  ResultColumn id;
  // The header: a source text translated under the main window's context "TF_Main" (marked
  // for the catalogue with QT_TRANSLATE_NOOP), or shown as it is; none leaves it empty.
  const char* caption = nullptr;
  bool translatedCaption = false;
  // The width the window is made with; a stored width replaces it.
  int designedWidth = 0;
  LeastWidth leastWidth = LeastWidth::Kept;
  const char* leastSample = nullptr;
  // The hidden layout presets (1000 x 500): the width each sets, which stays when results
  // arrive as the user's own would (0: the preset leaves the width alone), and whether the
  // narrow one hides the column (the wide one shows it again).
  int narrowPresetWidth = 0;
  int widePresetWidth = 0;
  bool hiddenWhenNarrow = false;
  // Sorted by number, texts that are no number after the numbers; else by text.
  bool numericSort = false;
  // The cell's text is also its tool tip.
  bool toolTip = false;
  // The cell's text (UTF-8) in a row of each service; none leaves the cell empty. The name
  // and the number are the row's own, set as the row is made; the pictures (flag or type
  // icon, home) are set by the rows' code.
  std::string (*tarnavelText)(const GeoNamesResult&) = nullptr;
  std::string (*govText)(const GovRow&) = nullptr;
};

// The columns in their order on screen.
inline constexpr ResultColumnSpec ResultColumns[] = {
    {.id = ColSearchresult,
     .caption = QT_TRANSLATE_NOOP("TF_Main", "Searchresults"),
     .translatedCaption = true,
     .designedWidth = 160,
     .narrowPresetWidth = 180,
     .widePresetWidth = 290,
     .toolTip = true},
    {.id = ColNumber,
     .caption = "#",
     .designedWidth = 28,
     .leastWidth = LeastWidth::Sample,
     .leastSample = "999",
     .narrowPresetWidth = 20,
     .widePresetWidth = 20,
     .numericSort = true},
    {.id = ColFlag,
     .caption = QT_TRANSLATE_NOOP("TF_Main", "Fl."),
     .translatedCaption = true,
     .designedWidth = 28,
     .leastWidth = LeastWidth::Picture},
    // The coordinates right beside "#" and "Fl.": a narrow results tree shows them first.
    {.id = ColLatitude,
     .caption = QT_TRANSLATE_NOOP("TF_Main", "Latitude"),
     .translatedCaption = true,
     .designedWidth = 70,
     .leastWidth = LeastWidth::Sample,
     .leastSample = "-000.00000",
     .widePresetWidth = 50,
     .hiddenWhenNarrow = true,
     .numericSort = true,
     .tarnavelText = [](const GeoNamesResult& r) { return r.lat; },
     .govText = [](const GovRow& g) { return g.object.lat; }},
    {.id = ColLongitude,
     .caption = QT_TRANSLATE_NOOP("TF_Main", "Longitude"),
     .translatedCaption = true,
     .designedWidth = 70,
     .leastWidth = LeastWidth::Sample,
     .leastSample = "-000.00000",
     .widePresetWidth = 50,
     .hiddenWhenNarrow = true,
     .numericSort = true,
     .tarnavelText = [](const GeoNamesResult& r) { return r.lng; },
     .govText = [](const GovRow& g) { return g.object.lon; }},
    // The region, with its tool tip; its heading stands on each database node.
    {.id = ColRegion,
     .designedWidth = 90,
     .toolTip = true,
     .tarnavelText = [](const GeoNamesResult& r) { return r.countryCode + "-" + r.adminName1; },
     .govText = [](const GovRow& g) { return g.typeDescription; }},
    {.id = ColHome, .caption = QT_TRANSLATE_NOOP("TF_Main", "Home"), .translatedCaption = true, .designedWidth = 40},
    {.id = ColGeonameid,
     .caption = "geonameid",
     .designedWidth = 70,
     .numericSort = true,
     .tarnavelText = [](const GeoNamesResult& r) { return r.geonameid; }},
    {.id = ColFcl,
     .caption = "fcl",
     .designedWidth = 32,
     .tarnavelText = [](const GeoNamesResult& r) { return r.fcl.empty() ? std::string("W") : r.fcl; },
     .govText = [](const GovRow& g) { return fclOfIconIndex(g.iconIndex); }},
    {.id = ColGovId, .caption = "GOV_id", .designedWidth = 90, .govText = [](const GovRow& g) { return g.object.id; }},
};

// Number of columns of the results tree.
inline constexpr int ResultColumnCount = static_cast<int>(std::size(ResultColumns));

// The designed layout keeps the results' columns readable up to this one on screen.
inline constexpr ResultColumn LastResultColumnInView = ColLongitude;

// The table's row of a column; none for an index the tree does not have.
constexpr const ResultColumnSpec* resultColumn(int id) {
  for (const ResultColumnSpec& c : ResultColumns)
    if (c.id == id) return &c;
  return nullptr;
}

// Each id from 0 on names one row: the stored widths name the columns by it.
static_assert(
    [] {
      for (int id = 0; id < ResultColumnCount; ++id) {
        int rows = 0;
        for (const ResultColumnSpec& c : ResultColumns) rows += c.id == id;
        if (rows != 1) return false;
      }
      return true;
    }(),
    "each column id from 0 names one row of ResultColumns");
