// The TNG SQL load dialog, offscreen, against the test server: the site's places merged into
// the own place table, and a run without connection or with a failing query.
#include "app/gui/LoadTngSqlDialog.h"
#include "app/core/data/TableStorage.h"
#include "tests/app/tng/mysql/DialogFixture.h"

namespace tngsqltest {

TEST_F(DialogTest, LoadMergesTheSitesPlacesAndRebuildsTheTrees) {
  createSite({{1, "tree1", "Berlin", "13.40", "52.52"},
              {2, "tree1", "Hamburg", "", ""},
              {1, "tree2", "Berlin (tree 2)", std::nullopt, std::nullopt},
              {3, "it's", "Köln \"Dom\"", "6.95", "50.94", "12", "3", "a\nnote"}});
  addOwn({{"Hamburg (old text)", "53.55", "10.0", 2, "tree1"}, {"Munich", "", "", std::nullopt, ""}});
  LoadTngSqlDialog d(nullptr, context, &ready, &unready);
  const int connectionsBefore = serverConnections();
  fill(d, "");
  start(d);

  EXPECT_TRUE(ui->messages.empty()) << ui->messages.front().text.toStdString();
  for (QLabel* step : {step(d, 2), step(d, 3), step(d, 4), step(d, 5), step(d, 6)})
    EXPECT_TRUE(isGreen(step)) << step->text().toStdString();
  EXPECT_TRUE(step(d, 3)->text().startsWith("Step 3 - Places queryed ("));
  EXPECT_TRUE(step(d, 6)->text().startsWith("Step 6 - Lists generated ("));
  EXPECT_EQ(edit(d, "ElEdit_places")->text(), "4");
  EXPECT_EQ(edit(d, "ElEdit_processed_places")->text(), "4");
  EXPECT_FALSE(edit(d, "ElEdit_Duration")->text().isEmpty());
  EXPECT_EQ(serverConnections(connectionsBefore), connectionsBefore);  // no connection outlives a run

  // A changed place text replaces the own one and keeps its coordinates when the site has
  // none; new places come with the site's coordinates, empty ones included; the same ID in
  // two trees gives two rows.
  EXPECT_TRUE(own("Hamburg (old text)").empty());
  EXPECT_EQ(own("Hamburg"), (std::vector<std::string>{"53.55", "10.0", "2", "tree1"}));
  EXPECT_EQ(own("Berlin"), (std::vector<std::string>{"52.52", "13.40", "1", "tree1"}));
  EXPECT_EQ(own("Berlin (tree 2)"), (std::vector<std::string>{"", "", "1", "tree2"}));
  EXPECT_EQ(own("Köln \"Dom\""), (std::vector<std::string>{"50.94", "6.95", "3", "it's"}));
  EXPECT_EQ(context.placeTables.gedcomPlaces.recordCount(), 5u);
  EXPECT_EQ(context.placeTables.tngPlaces.asString(3, context.placeTables.tngPlaces.field("notes")), "a\nnote");
  EXPECT_EQ(edit(d, "ElEdit_places_with_coordinates")->text(), "3");
  EXPECT_EQ(edit(d, "ElEdit_places_without_coordinates")->text(), "2");
  EXPECT_EQ(ready.topLevelItemCount(), 3);

  // Both files hold the new state.
  zel::MemTable fromFile;
  openTable(fromFile, context.folders.data + "T_GEDCOM_Places.txt");
  EXPECT_EQ(fromFile.recordCount(), 5u);
  EXPECT_TRUE(zel::fileExists(context.folders.data + "T_TNG_Places.txt"));

  // A tree ID with an apostrophe: the query, the merge and the trees see that tree only.
  fill(d, "it's");
  start(d);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(edit(d, "ElEdit_places")->text(), "1");
  EXPECT_EQ(context.placeTables.gedcomPlaces.recordCount(), 5u);
  EXPECT_EQ(ready.topLevelItemCount(), 1);
  EXPECT_EQ(unready.topLevelItemCount(), 0);
  // No row is left hidden by the restriction to the tree.
  EXPECT_EQ(context.placeTables.gedcomPlaces.visibleRows().size(), context.placeTables.gedcomPlaces.recordCount());
}

TEST_F(DialogTest, LoadWithoutConnectionWorksOnTheLastLoadedRows) {
  createSite({{7, "tree1", "Site only", "1", "2"}});
  zel::MemTable& tng = context.placeTables.tngPlaces;
  const std::size_t r = tng.appendRecord();
  tng.set(r, tng.field("ID"), std::int64_t{9});
  tng.set(r, tng.field("gedcom"), std::string("tree1"));
  tng.set(r, tng.field("place"), std::string("From last load"));
  tng.set(r, tng.field("latitude"), std::string("48.1"));
  tng.set(r, tng.field("longitude"), std::string("11.6"));

  LoadTngSqlDialog d(nullptr, context, &ready, &unready);
  const int connectionsBefore = serverConnections();
  fill(d, "", "wrong");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  // The reason in words, the server's message behind.
  EXPECT_TRUE(
      ui->messages[0].text.startsWith("Database NOT CONNECTED. Please check the connection data.\n\nThe server refused "
                                      "the login (Access denied for user"))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(step(d, 2)->text(), "Step 2 - Connecting database ...");
  EXPECT_EQ(step(d, 3)->text(), "Step 3 - Query places");
  for (QLabel* step : {step(d, 2), step(d, 3), step(d, 4)}) EXPECT_TRUE(isRed(step));
  for (QLabel* step : {step(d, 5), step(d, 6)}) EXPECT_TRUE(isGreen(step));
  EXPECT_EQ(own("From last load"), (std::vector<std::string>{"48.1", "11.6", "9", "tree1"}));
  EXPECT_TRUE(own("Site only").empty());
  EXPECT_EQ(serverConnections(connectionsBefore), connectionsBefore);  // no connection outlives a run

  // A query that fails is reported with the server's message; step 3 stays running.
  ui->messages.clear();
  exec("DROP TABLE IF EXISTS tng_places");
  fill(d, "");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.startsWith("Query abortive: "));
  EXPECT_EQ(step(d, 3)->text(), "Step 3 - Querying places ...");
  EXPECT_TRUE(isRed(step(d, 3)));
  for (QLabel* step : {step(d, 2), step(d, 4), step(d, 5), step(d, 6)}) EXPECT_TRUE(isGreen(step));
  EXPECT_EQ(context.placeTables.tngPlaces.recordCount(), 1u);

  // A port that is no number ends the run with an error box; the dialog can run again.
  ui->messages.clear();
  edit(d, "ElEdit_TNG_SQL_Port")->setText("33o6");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.contains("33o6"));
  EXPECT_TRUE(zeltest::child<QPushButton>(d, "ElPopupButton_Start")->isEnabled());
}

}  // namespace tngsqltest
