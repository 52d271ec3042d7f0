#include <gtest/gtest.h>

#include <QTreeWidget>
#include <cstdint>

#include "app/core/startup/AppContext.h"
#include "app/gui/SearchResultsTree.h"
#include "platform/UiService.h"

// A header click sorts the rows under each attempt node: by number in the columns of numbers
// (where the text order differs), by text, case folded, in the others.
TEST(ResultSort, ColumnsOfNumbersSortByNumberTheOthersByText) {
  zel::ScopedScriptedUi ui;
  AppContext context;
  QTreeWidget tree;
  setupSearchresultsTree(&tree);
  QTreeWidgetItem* attempt =
      addAttemptNode(addDatabaseNode(&tree, SearchDatabase::Tarnavel, "Tarnavel", QString()), "Berlin", -1, false);
  GeoNamesAnswer answer;
  // name, country code, first division, latitude, longitude, geonameid, feature class
  answer.results = {{"b", "DE", "Bayern", "9.5", "10.25", "900", "P", {}},
                    {"A", "AT", "Wien", "10.5", "-3", "1000", "A", {}},
                    {"c", "CH", "Bern", "-20", "9", "80", "L", {}}};
  std::int32_t counter = 7;  // the rows get the numbers 8, 9 and 10
  addTarnavelResults(context, attempt, counter, answer);
  ASSERT_EQ(attempt->childCount(), 3);
  const struct {
    int column;
    const char* names;
  } cases[] = {{ColNumber, "bAc"},    {ColLatitude, "cbA"},     {ColLongitude, "Acb"},
               {ColGeonameid, "cbA"}, {ColSearchresult, "Abc"}, {ColRegion, "Acb"}};
  for (const auto& c : cases) {
    sortAllResults(&tree, c.column, Qt::AscendingOrder);
    QString names;
    for (int i = 0; i < attempt->childCount(); ++i) names += attempt->child(i)->text(ColSearchresult);
    EXPECT_EQ(names.toStdString(), c.names) << c.column;
  }
}
