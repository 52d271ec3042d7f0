// The two place trees: which place goes where, header counts, individuals shown and hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include "tests/app/gedcom/loading/LoadFixture.h"
#include "app/gui/PlaceTrees.h"
#include "app/gui/SearchResultsTree.h"

namespace {

class TreesTest : public LoadFixture {
 protected:
  TreesTest() {
    unready.setColumnCount(1);
    ready.setColumnCount(3);
    EXPECT_EQ(load(fixture("records.ged")), LoadResult::Loaded);
    setCoordinates("Deathtown", "51.1", "");  // latitude only: still without coordinates
    setCoordinates("Fifthtown", "48.2", "-9.5");
  }

  void setCoordinates(const std::string& place, const char* lat, const char* lon) {
    auto row = table.locate(table.field("GEDCOM_PLAC"), zel::Value{place});
    ASSERT_TRUE(row);
    table.set(*row, table.field("latitude"), std::string(lat));
    table.set(*row, table.field("longitude"), std::string(lon));
  }
  void fill(bool progress = false, bool hideIndividuals = false) {
    fillPlaceTrees(table, &pairs, &ready, &unready, progress, &unreadyCount, &readyCount, hideIndividuals);
  }
  static QTreeWidgetItem* find(QTreeWidget& tree, const QString& place) {
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      if (tree.topLevelItem(i)->text(0) == place) return tree.topLevelItem(i);
    return nullptr;
  }
  static QStringList children(QTreeWidgetItem* item) {
    ensurePlaceChildren(item);
    QStringList r;
    for (int i = 0; i < item->childCount(); ++i) r << item->child(i)->text(0);
    return r;
  }
  static QStringList places(QTreeWidget& tree) {
    QStringList r;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) r << tree.topLevelItem(i)->text(0);
    return r;
  }

  QTreeWidget unready, ready;
  QLineEdit unreadyCount, readyCount;
};

TEST(FormatIndividualName, SurnameInUpperCaseWithoutSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"John /Smith/", "John SMITH"},
      {"/de la Cruz/ Maria", "DE LA CRUZ Maria"},
      // The surname by Unicode, the given names as they stand.
      {"Peter /Müller/", "Peter MÜLLER"},
      {"Zoë /Brontë-Öberg/", "Zoë BRONTË-ÖBERG"},
      {"/Strauß/ Jörg", "STRAUSS Jörg"},
      {"Émile /Éluard/", "Émile ÉLUARD"},
      {"Νίκος /Παπαδόπουλος/", "Νίκος ΠΑΠΑΔΌΠΟΥΛΟΣ"},
      {"Hans /M\xFCller/", "Hans MÜLLER"},  // 8-bit text: read as Windows-1252, shown as UTF-8
      {"Open /größe", "Open GRÖSSE"},
      {"John /", "John"},
      {"/Smith/ John", "SMITH John"},
      {"Plain Name", "Plain Name"},
      {"Open /surname", "Open SURNAME"},
      {"", ""},
      // One blank between the given names and the surname, whatever the file's spacing.
      {"Marguerite/Bowes-Lyon/", "Marguerite BOWES-LYON"},
      {"Marguerite   /Bowes-Lyon/", "Marguerite BOWES-LYON"},
      {"/Bowes-Lyon/Marguerite", "BOWES-LYON Marguerite"},
      {"John/ Smith /Jr.", "John SMITH Jr."},
      {"John /Smith/, Jr.", "John SMITH, Jr."},
      {"John //", "John"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(formatIndividualName(in), out) << in;
}

TEST_F(TreesTest, PlacesSplitByCoordinatesWithCountsAndIndividuals) {
  fill(true);
  EXPECT_EQ(places(unready), (QStringList{"A=B", "Berlin", "Deathtown", "Deepbirth", "Headtown", "berlin"}));
  EXPECT_EQ(places(ready), QStringList{"Fifthtown"});
  EXPECT_EQ(unready.headerItem()->text(0), "Places without coordinates [6]");
  EXPECT_EQ(ready.headerItem()->text(0), "Places with coordinates [1]");
  EXPECT_EQ(unreadyCount.text(), "6");
  EXPECT_EQ(readyCount.text(), "1");

  QTreeWidgetItem* fifth = ready.topLevelItem(0);
  EXPECT_EQ(fifth->text(1), "48.2");
  EXPECT_EQ(fifth->text(2), "-9.5");
  auto row = table.locate(table.field("GEDCOM_PLAC"), zel::Value{std::string("Fifthtown")});
  EXPECT_EQ(fifth->data(0, PlaceIdRole).toLongLong(), table.asInt(*row, table.field("ID")));

  EXPECT_EQ(children(find(unready, "Berlin")), (QStringList{"Anna MEIER", "John SMITH"}));
  EXPECT_EQ(children(find(unready, "A=B")), QStringList{"John SMITH"});  // the family's husband
  EXPECT_EQ(children(fifth), QStringList{"Never READ"});                 // its own NAME, the fourth line
  EXPECT_TRUE(children(find(unready, "Headtown")).isEmpty());            // credited to no name
  EXPECT_TRUE(children(find(unready, "berlin")).isEmpty());              // its pair equals Berlin's

  // A second fill replaces the items.
  fill();
  EXPECT_EQ(unready.topLevelItemCount(), 6);
  EXPECT_EQ(children(find(unready, "Berlin")).size(), 2);
}

TEST_F(TreesTest, IndividualsAreCreatedWhenThePlaceIsExpanded) {
  fill();
  // Every place offers individuals until it is expanded; one without named individuals then
  // drops the indicator.
  const struct {
    const char* place;
    int individuals;
  } cases[] = {{"Berlin", 2}, {"Deathtown", 1}, {"Headtown", 0}, {"berlin", 0}};
  for (const auto& c : cases) {
    QTreeWidgetItem* item = find(unready, c.place);
    ASSERT_TRUE(item) << c.place;
    EXPECT_EQ(item->childCount(), 0) << c.place;
    EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << c.place;
  }
  for (const auto& c : cases) {
    QTreeWidgetItem* item = find(unready, c.place);
    item->setExpanded(true);
    EXPECT_EQ(item->childCount(), c.individuals) << c.place;
    EXPECT_NE(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << c.place;
    EXPECT_EQ(unready.model()->hasChildren(unready.indexFromItem(item)), c.individuals > 0) << c.place;
    item->setExpanded(false);
  }

  // The user's expansion creates the children, once; the item keeps them when collapsed.
  QTreeWidgetItem* berlin = find(unready, "Berlin");
  berlin->setExpanded(true);
  ASSERT_EQ(berlin->childCount(), 2);
  EXPECT_EQ(berlin->child(1)->text(0), "John SMITH");
  berlin->setExpanded(false);
  berlin->setExpanded(true);
  ensurePlaceChildren(berlin);
  ensurePlaceChildren(berlin->child(0));  // not a place
  EXPECT_EQ(berlin->childCount(), 2);
  EXPECT_EQ(berlin->child(0)->childCount(), 0);

  // The menu's "Show occurring individuals" on a place not yet expanded.
  QTreeWidgetItem* ab = find(unready, "A=B");
  showOccurringIndividuals(ab, pairs);
  EXPECT_TRUE(ab->isExpanded());
  EXPECT_EQ(children(ab), QStringList{"John SMITH"});

  // The markers of the tree with coordinates are its places, not the individuals below.
  ready.topLevelItem(0)->setExpanded(true);
  ASSERT_EQ(ready.topLevelItem(0)->childCount(), 1);
  std::vector<ResultPoint> points = resultPoints(&ready, GmTree::Ready);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].label, "Fifthtown");
  EXPECT_EQ(points[0].latitude, "48.2");
}

TEST_F(TreesTest, HiddenIndividualsAreShownOnDemandOnce) {
  fill(false, true);
  for (QTreeWidget* tree : {&unready, &ready})
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      tree->topLevelItem(i)->setExpanded(true);
      EXPECT_EQ(tree->topLevelItem(i)->childCount(), 0);
      EXPECT_NE(tree->topLevelItem(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    }

  QTreeWidgetItem* berlin = find(unready, "Berlin");
  showOccurringIndividuals(berlin, pairs);
  EXPECT_EQ(children(berlin), (QStringList{"Anna MEIER", "John SMITH"}));
  EXPECT_TRUE(berlin->isExpanded());
  showOccurringIndividuals(berlin, pairs);
  EXPECT_EQ(berlin->childCount(), 2);
  showOccurringIndividuals(berlin->child(0), pairs);  // not a place
  EXPECT_EQ(berlin->child(0)->childCount(), 0);
  EXPECT_EQ(find(unready, "A=B")->childCount(), 0);
}

// The names as the file holds them, UTF-8 or 8-bit text, are shown with the surname in upper
// case; the spouses of a family stand under its place.
TEST_F(TreesTest, SpousesUnderTheMarriagePlaceWithSurnamesInUpperCase) {
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Kirche\n0 @I1@ INDI\n1 NAME Peter /Müller/\n"
       "0 @I2@ INDI\n1 NAME Jörg /Straße/\n0 TRLR\n"},
      {"Windows-1252",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Kirche\n0 @I1@ INDI\n"
       "1 NAME Peter /M\xFCller/\n0 @I2@ INDI\n1 NAME J\xF6rg /Stra\xDF"
       "e/\n0 TRLR\n"},
  };
  for (const auto& [encoding, gedcom] : files) {
    SCOPED_TRACE(encoding);
    resetTable();
    ASSERT_EQ(load(writeGedcom(gedcom)), LoadResult::Loaded);
    fill();
    EXPECT_EQ(children(find(unready, "Kirche")), (QStringList{"Jörg STRASSE", "Peter MÜLLER"}));
  }
}

TEST_F(TreesTest, EmptyOrFilteredTable) {
  table.setFilter(
      [](const zel::MemTable& t, std::size_t row) { return t.asString(row, t.field("GEDCOM_PLAC")) == "Berlin"; });
  fill();
  EXPECT_EQ(places(unready), QStringList{"Berlin"});
  EXPECT_EQ(ready.headerItem()->text(0), "Places with coordinates [0]");
  table.clearFilter();

  table.emptyTable();
  fill(true);
  EXPECT_EQ(unready.topLevelItemCount() + ready.topLevelItemCount(), 0);
  EXPECT_EQ(unready.headerItem()->text(0), "Places without coordinates [0]");
  EXPECT_EQ(ready.headerItem()->text(0), "Places with coordinates [0]");
  EXPECT_EQ(unreadyCount.text(), "0");
}

}  // namespace
