// The TNG SQL load and save dialogs, offscreen, against the test server.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "app/core/startup/AppContext.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "app/core/data/MapList.h"
#include "tests/app/tng/mysql/MySqlFixture.h"
#include "app/core/data/TableStorage.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"

namespace {

// A step's state is read from its label's text colour, compared exactly. The tests treat green
// (#008000) as a step that finished and red as one that failed or is still running.
bool isGreen(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0x00, 0x80, 0x00); }
bool isRed(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0xFF, 0x00, 0x00); }

// One row of the own place table. Without a tngId the row has no link to the site, and `tree` is
// then not written either.
struct OwnPlace {
  std::string place, latitude, longitude;
  std::optional<std::int64_t> tngId;
  std::string tree;
};

class DialogTest : public SiteFixture {
 protected:
  AppContext context;
  // Points the data module at a temporary folder and brings the table structures up to date before
  // any test adds rows.
  void SetUp() override {
    SiteFixture::SetUp();
    // The trailing slash is needed because file names are appended directly, as in data +
    // "T_GEDCOM_Places.txt".
    context.folders.data = dir.path().toStdString() + "/";
    context.dataModule.setDataFolder(context.folders.data);
    updateTableStructures(context.dataModule);
  }

  void addOwn(const std::vector<OwnPlace>& rows) {
    zel::MemTable& t = context.dataModule.gedcomPlaces;
    for (const OwnPlace& o : rows) {
      const std::size_t r = t.appendRecord();
      t.set(r, t.field("GEDCOM_PLAC"), o.place);
      t.set(r, t.field("latitude"), o.latitude);
      t.set(r, t.field("longitude"), o.longitude);
      if (o.tngId) t.set(r, t.field("TNG_ID"), *o.tngId);
      if (o.tngId) t.set(r, t.field("TNG_gedcom"), o.tree);
    }
  }
  // Own row by place text: latitude, longitude, TNG ID, tree.
  std::vector<std::string> own(const std::string& place) {
    zel::MemTable& t = context.dataModule.gedcomPlaces;
    auto r = t.locate(t.field("GEDCOM_PLAC"), zel::Value(place));
    if (!r) return {};
    return {t.asString(*r, t.field("latitude")), t.asString(*r, t.field("longitude")),
            t.asString(*r, t.field("TNG_ID")), t.asString(*r, t.field("TNG_gedcom"))};
  }
  // A tree ID left empty means no single tree is chosen. The tests below use this to load all
  // trees and to save by ID alone.
  void fill(TngSqlDialog& d, const std::string& tree, const std::string& password = KPassword) {
    d.editTngSqlHost->setText("127.0.0.1");
    d.editTngSqlPort->setText(QString::number(serverPort()));
    d.editTngSqlUser->setText(KUser);
    d.editTngSqlPassword->setText(QString::fromStdString(password));
    d.editTngSqlDatabase->setText(KDatabase);
    d.editTngSqlTree->setText(QString::fromStdString(tree));
  }

  QTemporaryDir dir;
  zel::ScopedScriptedUi ui;
  QTreeWidget ready, unready;
};

TEST_F(DialogTest, LoadMergesTheSitesPlacesAndRebuildsTheTrees) {
  // Site rows are ID, gedcom, place, longitude, latitude, and optionally more columns. Berlin's
  // 13.40 is therefore its longitude, and own() reports it second: {"52.52", "13.40", ...}.
  createSite({{1, "tree1", "Berlin", "13.40", "52.52"},
              {2, "tree1", "Hamburg", "", ""},
              {1, "tree2", "Berlin (tree 2)", std::nullopt, std::nullopt},
              {3, "it's", "Köln \"Dom\"", "6.95", "50.94", "12", "3", "a\nnote"}});
  // "Hamburg (old text)" has the same ID and tree as the site's Hamburg (2, tree1). Munich has no
  // TNG link and stays as it is.
  addOwn({{"Hamburg (old text)", "53.55", "10.0", 2, "tree1"}, {"Munich", "", "", std::nullopt, ""}});
  LoadTngSqlDialog d(nullptr, context, &ready, &unready);
  fill(d, "");
  d.buttonStartClick();

  EXPECT_TRUE(ui->messages.empty()) << ui->messages.front().text.toStdString();
  for (QLabel* step : {d.labelStep2, d.labelStep3, d.labelStep4, d.labelStep5, d.labelStep6})
    EXPECT_TRUE(isGreen(step)) << step->text().toStdString();
  EXPECT_TRUE(d.labelStep3->text().startsWith("Step 3 - Places queryed ("));
  EXPECT_TRUE(d.labelStep6->text().startsWith("Step 6 - Lists generated ("));
  // Four site rows are queried and four are processed.
  EXPECT_EQ(d.editPlaces->text(), "4");
  EXPECT_EQ(d.editProcessedPlaces->text(), "4");
  EXPECT_FALSE(d.editDuration->text().isEmpty());
  // No client is left in the session once the run has ended.
  EXPECT_FALSE(d.sqlSession().client);

  // A changed place text replaces the own one and keeps its coordinates when the site has
  // none; new places come with the site's coordinates, empty ones included; the same ID in
  // two trees gives two rows.
  EXPECT_TRUE(own("Hamburg (old text)").empty());
  EXPECT_EQ(own("Hamburg"), (std::vector<std::string>{"53.55", "10.0", "2", "tree1"}));
  EXPECT_EQ(own("Berlin"), (std::vector<std::string>{"52.52", "13.40", "1", "tree1"}));
  EXPECT_EQ(own("Berlin (tree 2)"), (std::vector<std::string>{"", "", "1", "tree2"}));
  EXPECT_EQ(own("Köln \"Dom\""), (std::vector<std::string>{"50.94", "6.95", "3", "it's"}));
  // Five rows: Hamburg, Munich, Berlin, Berlin (tree 2) and Köln. The old Hamburg text is
  // replaced, not added to.
  EXPECT_EQ(context.dataModule.gedcomPlaces.recordCount(), 5u);
  // Row index 3 holds the fourth site row's note, whose line break survives the load.
  EXPECT_EQ(context.dataModule.tngPlaces.asString(3, context.dataModule.tngPlaces.field("notes")), "a\nnote");
  // Three rows have coordinates (Hamburg, Berlin, Köln) and two do not (Berlin (tree 2), Munich).
  // The ready tree lists the three.
  EXPECT_EQ(d.editPlacesWithCoordinates->text(), "3");
  EXPECT_EQ(d.editPlacesWithoutCoordinates->text(), "2");
  EXPECT_EQ(ready.topLevelItemCount(), 3);

  // Both files hold the new state.
  zel::MemTable fromFile;
  openTable(fromFile, context.folders.data + "T_GEDCOM_Places.txt");
  EXPECT_EQ(fromFile.recordCount(), 5u);
  EXPECT_TRUE(zel::fileExists(context.folders.data + "T_TNG_Places.txt"));

  // A tree ID with an apostrophe: the query, the merge and the trees see that tree only.
  fill(d, "it's");
  d.buttonStartClick();
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(d.editPlaces->text(), "1");
  EXPECT_EQ(context.dataModule.gedcomPlaces.recordCount(), 5u);
  EXPECT_EQ(ready.topLevelItemCount(), 1);
  EXPECT_EQ(unready.topLevelItemCount(), 0);
  EXPECT_FALSE(context.dataModule.gedcomPlaces.filtered());
}

// A wrong password fails the connection. Steps 2 to 4 stay red, but steps 5 and 6 still run on the
// rows already in tngPlaces: the ID 9 row appears in the own table, and the site-only row does
// not.
TEST_F(DialogTest, LoadWithoutConnectionWorksOnTheLastLoadedRows) {
  createSite({{7, "tree1", "Site only", "1", "2"}});
  zel::MemTable& tng = context.dataModule.tngPlaces;
  const std::size_t r = tng.appendRecord();
  tng.set(r, tng.field("ID"), std::int64_t{9});
  tng.set(r, tng.field("gedcom"), std::string("tree1"));
  tng.set(r, tng.field("place"), std::string("From last load"));
  tng.set(r, tng.field("latitude"), std::string("48.1"));
  tng.set(r, tng.field("longitude"), std::string("11.6"));

  LoadTngSqlDialog d(nullptr, context, &ready, &unready);
  fill(d, "", "wrong");
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
  EXPECT_EQ(d.labelStep2->text(), "Step 2 - Connecting database ...");
  EXPECT_EQ(d.labelStep3->text(), "Step 3 - Query places");
  for (QLabel* step : {d.labelStep2, d.labelStep3, d.labelStep4}) EXPECT_TRUE(isRed(step));
  for (QLabel* step : {d.labelStep5, d.labelStep6}) EXPECT_TRUE(isGreen(step));
  EXPECT_EQ(own("From last load"), (std::vector<std::string>{"48.1", "11.6", "9", "tree1"}));
  EXPECT_TRUE(own("Site only").empty());
  EXPECT_FALSE(d.sqlSession().client);

  // A query that fails is reported with the server's message; step 3 stays running.
  ui->messages.clear();
  // The connection now succeeds, but the query fails because the site's table is gone.
  exec("DROP TABLE IF EXISTS tng_places");
  fill(d, "");
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.startsWith("Query abortive: "));
  EXPECT_EQ(d.labelStep3->text(), "Step 3 - Querying places ...");
  EXPECT_TRUE(isRed(d.labelStep3));
  for (QLabel* step : {d.labelStep2, d.labelStep4, d.labelStep5, d.labelStep6}) EXPECT_TRUE(isGreen(step));
  // The failed query leaves tngPlaces with its single earlier row.
  EXPECT_EQ(context.dataModule.tngPlaces.recordCount(), 1u);

  // A port that is no number ends the run with an error box; the dialog can run again.
  ui->messages.clear();
  // "33o6" holds a letter o, so the port does not parse. The message names the text, and Start is
  // enabled again for another run.
  d.editTngSqlPort->setText("33o6");
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.contains("33o6"));
  EXPECT_TRUE(d.buttonStart->isEnabled());
}

TEST_F(DialogTest, SaveSendsTheCoordinatesOfOwnPlacesWithATngId) {
  // A latitude value with an apostrophe, a comment marker, a backslash, a double quote and a
  // non-ASCII letter. The site must store it exactly as written.
  const std::string hostile = "5',x='0';-- \\\"Zü";  // fits the site's 22 characters
  struct Case {
    const char* tree;
    std::vector<SiteRow> expected;  // ID, gedcom, place, longitude, latitude
  };
  // With tree1, only own rows whose ID and tree both match are sent: 2 rows. Without a tree, every
  // own row with a TNG ID is sent by ID alone: 3 rows. Berlin 2 comes after Berlin in the own
  // table, and its 9/9 is what both ID 1 site rows end with. The own row "No TNG" is never sent,
  // and the site's "Not own" keeps 5/5.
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
    // addOwn appends rows, so the own table is emptied for each case.
    context.dataModule.gedcomPlaces.emptyTable();
    addOwn({{"Berlin", hostile, "13.4", 1, "tree1"},
            {"Hamburg", "", "", 2, "tree1"},
            {"Berlin 2", "9", "9", 1, "tree2"},
            {"No TNG", "7", "7", std::nullopt, ""}});
    SaveTngSqlDialog d(nullptr, context.dataModule.gedcomPlaces);
    fill(d, c.tree);
    d.buttonStartClick();
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(siteRows(), c.expected);
    EXPECT_EQ(d.editNumberOfPlaces->text(), std::string(c.tree).empty() ? "3" : "2");
    for (QLabel* step : {d.labelStep2, d.labelStep3, d.labelStep4}) EXPECT_TRUE(isGreen(step));
    EXPECT_TRUE(d.labelStep4->text().startsWith("Step 4 - Database disconnected ("));
    EXPECT_FALSE(context.dataModule.gedcomPlaces.filtered());
  }
}

// A failed connection must leave the site unchanged: index 3 of the first site row is its
// longitude, still "1". The place count keeps its earlier text, and the end time is still filled
// in.
TEST_F(DialogTest, SaveWithoutConnectionChangesNothing) {
  createSite({{1, "tree1", "Berlin", "1", "1"}});
  addOwn({{"Berlin", "5", "5", 1, "tree1"}});
  SaveTngSqlDialog d(nullptr, context.dataModule.gedcomPlaces);
  fill(d, "", "wrong");
  d.editNumberOfPlaces->setText("12");
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
  EXPECT_EQ(siteRows().at(0)[3], "1");
  EXPECT_EQ(d.editNumberOfPlaces->text(), "12");  // kept from the last run
  EXPECT_TRUE(isRed(d.labelStep3));
  EXPECT_FALSE(d.editEndTime->text().isEmpty());
}

// The same check of stored options, here through the dialogs' edit members: the password comes
// back in a masked field without being in the settings text, and the save dialog has its own,
// empty password.
TEST_F(DialogTest, OptionsAreStoredPerDialogWithTheirPasswordProtected) {
  {
    LoadTngSqlDialog d(nullptr, context, &ready, &unready);
    fill(d, "tree'7", "s3cret-pass");
    d.show();
    d.reject();
  }
  const std::string settings = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(settings.find("s3cret-pass"), std::string::npos);
  EXPECT_NE(settings.find("tree'7"), std::string::npos);

  LoadTngSqlDialog again(nullptr, context, &ready, &unready);
  EXPECT_EQ(again.editTngSqlPassword->text(), "s3cret-pass");
  EXPECT_EQ(again.editTngSqlPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(again.editTngSqlTree->text(), "tree'7");
  EXPECT_EQ(again.editTngSqlPort->text(), QString::number(serverPort()));
  SaveTngSqlDialog other(nullptr, context.dataModule.gedcomPlaces);
  EXPECT_TRUE(other.editTngSqlPassword->text().isEmpty());
}

// The same check as above: each menu action opens its dialog, a 10 ms poll rejects it after noting
// its name, and the old search result is cleared.
TEST_F(DialogTest, MainWindowMenusOpenTheDialogs) {
  MainWindow w(context);
  zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Searchresults")
      ->addTopLevelItem(new QTreeWidgetItem(QStringList{"old result"}));
  QStringList opened;
  // Closes the next dialog shown, noting its name.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
        poll.stop();
        opened << dialog->objectName();
        dialog->reject();
        return;
      }
  });
  auto closeNext = [&] { poll.start(); };
  closeNext();
  zeltest::child<QAction>(w, "ElPM_Place_Search_Load_MI_TNG_SQL")->trigger();
  closeNext();
  zeltest::child<QAction>(w, "ElPM_ElXTree_Place_Search_Ready_MI_Save_places_to_TNG_via_SQL")->trigger();
  EXPECT_EQ(opened, (QStringList{"F_Load_TNG_SQL", "F_Save_TNG_SQL"}));
  EXPECT_EQ(zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Searchresults")->topLevelItemCount(), 0);
}

}  // namespace
