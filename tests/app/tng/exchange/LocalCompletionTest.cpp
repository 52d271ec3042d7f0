// Completion of a local TNG places file.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

TEST_F(TngFixture, LocalFileCompletionWritesTheCompletedFileBesideIt) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  const std::string local = write(dir + "tng_places.bak", SitePlaces);
  CompleteSources s;
  s.treeId = "tree1";
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(params(converted, local), s), CompleteResult::Done);
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_EQ(zel::readFile(local), SitePlaces);
}

TEST_F(TngFixture, EmptyTreeIDCompletesThePlaceInEveryTree) {
  readTngPlaces(table, SitePlaces);
  TngPlaceUpdate u{"Berlin", "1", "2", "", "", ""};
  EXPECT_EQ(completePlaceRow(table, u, "", false), 2u);
  EXPECT_EQ(completePlaceRow(table, u, "tree2", false), 1u);
  EXPECT_EQ(completePlaceRow(table, u, "tree3", false), 0u);
}

TEST_F(TngFixture, FileWithoutMarkerIsRefused) {
  const std::string file = write(dir + "plain.ged", "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n0 TRLR\r\n");
  EXPECT_EQ(completeTngPlaces(params(file, std::string()), CompleteSources{}), CompleteResult::NotZelvoraFile);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "The file is not a Zelvora file! CANCEL!");
  // An empty "Source file" and a file that is not there: the message names the field or the file.
  ui->messages.clear();
  EXPECT_EQ(completeTngPlaces(params(std::string(), std::string()), CompleteSources{}),
            CompleteResult::DestinationMissing);
  EXPECT_EQ(completeTngPlaces(params(dir + "missing.ged", std::string()), CompleteSources{}),
            CompleteResult::DestinationMissing);
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_TRUE(ui->messages[0].text.startsWith("No source file is chosen: the field \"Source file\" is empty."))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[1].text, QString::fromStdString("The source file \"" + dir + "missing.ged\" does not exist."));
}

}  // namespace
