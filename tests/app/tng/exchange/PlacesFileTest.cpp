// The completed TNG places file: its text and its name.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The input holds a ninth column, an empty quoted sixth value, a blank line and a record of only
// three values; the expected text keeps the ninth column, writes the empty quoted value back as a
// bare empty one, drops the blank line, pads the short record to eight columns and ends each
// record with "\r\r\n".
TEST(tngPlacesFile, CompletedFileKeepsEveryValueAsTheSiteWroteIt) {
  zel::MemTable table;
  readTngPlaces(table, "\"7\",\"t1\",\"" + std::string("O'Brien \\ \"\"x\"\"") +
                           "\",\"-8.25\",,\"\",\"2\",\"50% of it\",\"ninth column\"\r\n\n\"8\",,\"A\"\r\n");
  EXPECT_EQ(tngPlacesText(table),
            "\"7\",\"t1\",\"O'Brien \\ \"\"x\"\"\",\"-8.25\",,,\"2\",\"50% of it\",\"ninth column\"\r\r\n"
            "\"8\",,\"A\",,,,,\r\r\n");
}

// In the third case ".bak" sits in a folder name, and only the last path part gets "_01" plus
// ".bak"; in the second, the upper-case name keeps its case while the added ending is lower case
// ".bak".
TEST(tngPlacesFile, CompletedFileNameChangesOnlyTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/tng_places.bak", "/d/tng_places_01.bak"},
      {"/d/TNG_PLACES.BAK", "/d/TNG_PLACES_01.bak"},
      {"/my.bak/places", "/my.bak/places_01.bak"},  // never the places file itself
  };
  for (auto [in, out] : cases) EXPECT_EQ(completedPlacesFileName(in), out) << in;
}

}  // namespace
