// Map list files: saved and loaded in both locales, and a malformed list.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "kml/library/QuenloLibrary.h"
#include "kml/maps/KmlTables.h"
#include "kml/maps/MapListFiles.h"
#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "tests/kml/maps/MapListSheets.h"

namespace {

using namespace maplisttest;

TEST_F(MapListTest, SaveAndLoadKeepEveryRecordInBothLocales) {
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    SCOPED_TRACE(locale);
    const std::string file = path("list.txt");
    {
      KmlTables dm;
      fill(dm.mapsTable);
      // A filter that hides records does not keep them out of the file.
      dm.mapsTable.setFilter([](const zel::MemTable&, std::size_t) { return false; });
      saveMapList(dm, file);
    }
    const std::string text = zel::readFile(file);
    EXPECT_NE(text.find("0.3"), std::string::npos);
    EXPECT_EQ(text.find("0,3"), std::string::npos) << "numbers in the user's notation";

    KmlTables dm;
    loadMapList(dm, file);
    const zel::MemTable& t = dm.mapsTable;
    ASSERT_EQ(t.recordCount(), std::size(Sheets));
    for (std::size_t r = 0; r < t.recordCount(); ++r) {
      const Sheet& s = Sheets[r];
      SCOPED_TRACE(s.description);
      EXPECT_EQ(t.asString(r, t.field("Description")), s.description);
      EXPECT_EQ(t.asString(r, t.field("FileName_img")), s.file);
      EXPECT_EQ(t.asFloat(r, t.field("north")), s.north);
      EXPECT_EQ(t.asFloat(r, t.field("south")), s.south);
      EXPECT_NEAR(t.asFloat(r, t.field("east")), s.east, 1e-12);  // 15 digits in the file
      EXPECT_EQ(t.asFloat(r, t.field("west")), s.west);
      EXPECT_EQ(t.asFloat(r, t.field("rotation")), s.rotation);
      EXPECT_EQ(t.asBool(r, t.field("selected")), s.selected.value_or(false));
      EXPECT_EQ(t.asString(r, t.field("Place")), s.place);
      EXPECT_EQ(t.asString(r, t.field("BlattNr")), s.sheetNumber);
    }
    // A table that already holds records is left as it is; so is one for a missing file.
    zel::writeFileAtomic(path("other.txt"), text.substr(0, text.rfind("\n", text.size() - 3) + 1));
    loadMapList(dm, path("other.txt"));
    EXPECT_EQ(t.recordCount(), std::size(Sheets));
    dm.mapsTable.emptyTable();
    loadMapList(dm, path("missing.txt"));
    EXPECT_EQ(t.recordCount(), 0u);
  }
}

TEST_F(MapListTest, MalformedListFailsAndLeavesTheTableEmpty) {
  zel::writeFileAtomic(path("bad.txt"), "@@TABLEDEF START@@\r\nDescription=String,255\r\n");
  KmlTables dm;
  EXPECT_ANY_THROW(loadMapList(dm, path("bad.txt")));
  EXPECT_EQ(dm.mapsTable.recordCount(), 0u);
  EXPECT_GE(dm.mapsTable.fieldIndex("BlattNr"), 0);
}

}  // namespace
