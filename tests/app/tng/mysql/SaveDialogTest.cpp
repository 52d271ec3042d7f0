// The TNG SQL save dialog, offscreen, against the test server: the own places' coordinates
// sent to the site, and a run without connection.
#include "app/gui/SaveTngSqlDialog.h"
#include "tests/app/tng/mysql/DialogFixture.h"

namespace tngsqltest {

TEST_F(DialogTest, SaveSendsTheCoordinatesOfOwnPlacesWithATngId) {
  const std::string hostile = "5',x='0';-- \\\"Zü";  // fits the site's 22 characters
  struct Case {
    const char* tree;
    std::vector<SiteRow> expected;  // ID, gedcom, place, longitude, latitude
  };
  const Case cases[] = {
      // With a tree ID only that tree's rows, by ID and tree.
      {"tree1",
       {{"1", "tree1", "Berlin", "13.4", hostile},
        {"1", "tree2", "Berlin 2", "3", "3"},
        {"2", "tree1", "Hamburg", "", ""},
        {"2", "tree3", "Hamburg 3", "4", "4"},
        {"5", "tree1", "Not own", "5", "5"}}},
      // Without a tree ID by ID alone, so the same ID in every tree.
      {"",
       {{"1", "tree1", "Berlin", "9", "9"},
        {"1", "tree2", "Berlin 2", "9", "9"},
        {"2", "tree1", "Hamburg", "", ""},
        {"2", "tree3", "Hamburg 3", "", ""},
        {"5", "tree1", "Not own", "5", "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    createSite({{1, "tree1", "Berlin", "1", "1"},
                {1, "tree2", "Berlin 2", "3", "3"},
                {2, "tree1", "Hamburg", "2", "2"},
                {2, "tree3", "Hamburg 3", "4", "4"},
                {5, "tree1", "Not own", "5", "5"}});
    context.placeTables.gedcomPlaces.emptyTable();
    addOwn({{"Berlin", hostile, "13.4", 1, "tree1"},
            {"Hamburg", "", "", 2, "tree1"},
            {"Berlin 2", "9", "9", 1, "tree2"},
            {"No TNG", "7", "7", std::nullopt, ""}});
    SaveTngSqlDialog d(nullptr, context.placeTables.gedcomPlaces, context.folders.data);
    fill(d, c.tree);
    start(d);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(siteRows(), c.expected);
    EXPECT_EQ(edit(d, "ElEdit_Number_of_places")->text(), std::string(c.tree).empty() ? "3" : "2");
    for (QLabel* step : {step(d, 2), step(d, 3), step(d, 4)}) EXPECT_TRUE(isGreen(step));
    EXPECT_TRUE(step(d, 4)->text().startsWith("Step 4 - Database disconnected ("));
    // No row is left hidden by the restriction to the tree.
    EXPECT_EQ(context.placeTables.gedcomPlaces.visibleRows().size(), context.placeTables.gedcomPlaces.recordCount());
  }
}

TEST_F(DialogTest, SaveWithoutConnectionChangesNothing) {
  createSite({{1, "tree1", "Berlin", "1", "1"}});
  addOwn({{"Berlin", "5", "5", 1, "tree1"}});
  SaveTngSqlDialog d(nullptr, context.placeTables.gedcomPlaces, context.folders.data);
  fill(d, "", "wrong");
  edit(d, "ElEdit_Number_of_places")->setText("12");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  // The reason in words, the server's message behind.
  EXPECT_TRUE(
      ui->messages[0].text.startsWith("Database NOT CONNECTED. Please check the connection data.\n\nThe server refused "
                                      "the login (Access denied for user"))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(siteRows().at(0)[3], "1");
  EXPECT_EQ(edit(d, "ElEdit_Number_of_places")->text(), "12");  // kept from the last run
  EXPECT_TRUE(isRed(step(d, 3)));
  EXPECT_FALSE(edit(d, "ElEdit_End_Time")->text().isEmpty());
}

}  // namespace tngsqltest
