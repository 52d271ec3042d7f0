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

// The dialogs' controls by their object names.
QLineEdit* edit(const QDialog& d, const char* name) { return zeltest::child<QLineEdit>(d, name); }
QLabel* step(const QDialog& d, int n) {
  return zeltest::child<QLabel>(d, ("ElLabel_Step_" + std::to_string(n)).c_str());
}
// A run as the Start button starts it.
void start(const QDialog& d) { zeltest::child<QPushButton>(d, "ElPopupButton_Start")->click(); }

bool isGreen(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0x00, 0x80, 0x00); }
bool isRed(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0xFF, 0x00, 0x00); }

struct OwnPlace {
  std::string place, latitude, longitude;
  std::optional<std::int64_t> tngId;
  std::string tree;
};

class DialogTest : public SiteFixture {
 protected:
  AppContext context;
  void SetUp() override {
    SiteFixture::SetUp();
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
  void fill(TngSqlDialog& d, const std::string& tree, const std::string& password = TestPassword) {
    edit(d, "ElEdit_TNG_SQL_Host")->setText("127.0.0.1");
    edit(d, "ElEdit_TNG_SQL_Port")->setText(QString::number(serverPort()));
    edit(d, "ElEdit_TNG_SQL_User")->setText(TestUser);
    edit(d, "ElEdit_TNG_SQL_Password")->setText(QString::fromStdString(password));
    edit(d, "ElEdit_TNG_SQL_Database")->setText(TestDatabase);
    edit(d, "ElEdit_TNG_SQL_Tree")->setText(QString::fromStdString(tree));
  }

  QTemporaryDir dir;
  zel::ScopedScriptedUi ui;
  QTreeWidget ready, unready;
};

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
  EXPECT_EQ(context.dataModule.gedcomPlaces.recordCount(), 5u);
  EXPECT_EQ(context.dataModule.tngPlaces.asString(3, context.dataModule.tngPlaces.field("notes")), "a\nnote");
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
  EXPECT_EQ(context.dataModule.gedcomPlaces.recordCount(), 5u);
  EXPECT_EQ(ready.topLevelItemCount(), 1);
  EXPECT_EQ(unready.topLevelItemCount(), 0);
  EXPECT_FALSE(context.dataModule.gedcomPlaces.filtered());
}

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
  const int connectionsBefore = serverConnections();
  fill(d, "", "wrong");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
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
  EXPECT_EQ(context.dataModule.tngPlaces.recordCount(), 1u);

  // A port that is no number ends the run with an error box; the dialog can run again.
  ui->messages.clear();
  edit(d, "ElEdit_TNG_SQL_Port")->setText("33o6");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.contains("33o6"));
  EXPECT_TRUE(zeltest::child<QPushButton>(d, "ElPopupButton_Start")->isEnabled());
}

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
    context.dataModule.gedcomPlaces.emptyTable();
    addOwn({{"Berlin", hostile, "13.4", 1, "tree1"},
            {"Hamburg", "", "", 2, "tree1"},
            {"Berlin 2", "9", "9", 1, "tree2"},
            {"No TNG", "7", "7", std::nullopt, ""}});
    SaveTngSqlDialog d(nullptr, context.dataModule.gedcomPlaces);
    fill(d, c.tree);
    start(d);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(siteRows(), c.expected);
    EXPECT_EQ(edit(d, "ElEdit_Number_of_places")->text(), std::string(c.tree).empty() ? "3" : "2");
    for (QLabel* step : {step(d, 2), step(d, 3), step(d, 4)}) EXPECT_TRUE(isGreen(step));
    EXPECT_TRUE(step(d, 4)->text().startsWith("Step 4 - Database disconnected ("));
    EXPECT_FALSE(context.dataModule.gedcomPlaces.filtered());
  }
}

TEST_F(DialogTest, SaveWithoutConnectionChangesNothing) {
  createSite({{1, "tree1", "Berlin", "1", "1"}});
  addOwn({{"Berlin", "5", "5", 1, "tree1"}});
  SaveTngSqlDialog d(nullptr, context.dataModule.gedcomPlaces);
  fill(d, "", "wrong");
  edit(d, "ElEdit_Number_of_places")->setText("12");
  start(d);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Database NOT CONNECTED. Please verifying data!");
  EXPECT_EQ(siteRows().at(0)[3], "1");
  EXPECT_EQ(edit(d, "ElEdit_Number_of_places")->text(), "12");  // kept from the last run
  EXPECT_TRUE(isRed(step(d, 3)));
  EXPECT_FALSE(edit(d, "ElEdit_End_Time")->text().isEmpty());
}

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
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Password")->text(), "s3cret-pass");
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Password")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Tree")->text(), "tree'7");
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Port")->text(), QString::number(serverPort()));
  SaveTngSqlDialog other(nullptr, context.dataModule.gedcomPlaces);
  EXPECT_TRUE(edit(other, "ElEdit_TNG_SQL_Password")->text().isEmpty());
}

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
