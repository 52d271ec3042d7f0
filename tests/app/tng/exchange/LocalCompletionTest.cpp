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

// The marker is read from the header by level and tag, as the conversion writes it: royal.ged
// as the program converts it (its own spacing kept) and a version after the form are
// completed; a file without the marker, also one without any header, is refused; a run that
// completes no place says so and writes nothing.
TEST_F(TngFixture, LocalCompletionReadsTheMarkerByLevelAndTag) {
  const std::string site = "\"1\",\"t\",\"Berlin\",,,,,\r\n";
  const std::string body = "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5\r\n4 LONG E13.4\r\n";
  const std::string head551 = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n";
  const QString refused = "The file is not a Zelvora file! CANCEL!";
  const QString done = "Successfully finished!\n\n1 place completed.";
  const QString nothing = "Finished, but no place was completed!\n\n";
  const QString unchanged = "\n\nThe completed places file was not written; an earlier one stays as it was.\n\n(" +
                            zel::toQString(dir + "site_01.bak") + ")";
  struct Case {
    std::string text;
    CompleteResult result;
    QString box;
  };
  const Case cases[] = {
      {"0 HEAD\r\n1   GEDC\r\n2     VERS 5.5 ZV_551\r\n2     FORM LINEAGE-LINKED\r\n" + body + "0 TRLR\r\n",
       CompleteResult::Done, done},
      {"0 HEAD\n1 GEDC\n2 FORM LINEAGE-LINKED\n2 VERS 5.5 ZV_551\n" + body, CompleteResult::Done, done},
      {"Dear cousin,\r\nBerlin lies at 52.5 N, 13.4 E.\r\n2 PLAC Berlin\r\n", CompleteResult::NotZelvoraFile, refused},
      {"0 HEAD\r\n1 GEDC\r\n2 FORM LINEAGE-LINKED\r\n" + body, CompleteResult::NotZelvoraFile, refused},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n1 NOTE 2 VERS 5.5 ZV_551\r\n" + body, CompleteResult::NotZelvoraFile,
       refused},
      {head551 + "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Paris\r\n3 MAP\r\n4 LATI N48.85\r\n4 LONG E2.35\r\n",
       CompleteResult::Done,
       nothing + "None of the file's places with coordinates is among the TNG places." + unchanged},
      {head551 + "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Berlin\r\n0 TRLR\r\n", CompleteResult::Done,
       nothing + "The file holds no place with coordinates." + unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui->messages.clear();
    std::filesystem::remove(dir + "site_01.bak");
    const std::string converted = write(dir + "converted.ged", c.text);
    const std::string local = write(dir + "site.bak", site);
    EXPECT_EQ(completeTngPlaces(params(converted, local), CompleteSources{}), c.result);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.box);
    // Only a run that completed a place writes the completed places file.
    EXPECT_EQ(zel::fileExists(dir + "site_01.bak"), c.box == done);
    if (c.box == done) {
      EXPECT_NE(zel::readFile(dir + "site_01.bak").find("\"13.4\",\"52.5\""), std::string::npos);
    }
    if (c.box.startsWith(nothing)) {
      const QString why = c.box.mid(nothing.size()).section('\n', 0, 0);
      EXPECT_TRUE(logLines().contains("No place was completed: " + why)) << zel::fromQString(logLines().join('\n'));
    }
  }
}

// A completion that completes nothing, run twice after a good one, leaves the completed places
// file of the good run as it was and says so; the log tells the places completed from those
// without a match.
TEST_F(TngFixture, CompletionThatCompletesNothingKeepsTheEarlierCompletedFile) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string local = write(dir + "tng_places.bak", SitePlaces);
  const std::string good = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  CompleteSources s;
  s.treeId = "tree1";
  EXPECT_EQ(completeTngPlaces(params(good, local), s), CompleteResult::Done);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n3 places completed.");
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  // The places of tree1 that the file holds, and one that the site does not know.
  EXPECT_EQ(logLines().mid(logLines().indexOf("Start completing")),
            (QStringList{"Start completing", "> Berlin", "> " + zel::toQString(OddPlace), "> Kapstadt",
                         "End completing", "Completed places file saved: " + zel::toQString(dir + "tng_places_01.bak"),
                         "3 places completed."}));

  // Converted without places that have coordinates (the site knows none), and a site without
  // the file's place: twice each.
  zel::MemTable empty;
  readTngPlaces(empty, "\"1\",\"tree1\",\"Berlin\",,,,,\r\n");
  const std::string without = write(dir + "family_551.ged", convertedFile(empty, ConvertFormat::Gedcom551));
  const std::string other = write(dir + "other_551.ged", ParisConverted);
  for (const std::string& file : {without, without, other, other}) {
    SCOPED_TRACE(file);
    ui->messages.clear();
    EXPECT_EQ(completeTngPlaces(params(file, local), s), CompleteResult::Done);
    EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    EXPECT_TRUE(ui->messages[0].text.startsWith("Finished, but no place was completed!"))
        << ui->messages[0].text.toStdString();
    EXPECT_TRUE(
        ui->messages[0].text.contains("The completed places file was not written; an earlier one stays as it was."));
    const QStringList log = logLines();
    EXPECT_FALSE(log.join('\n').contains("Completed places file saved"));
    EXPECT_EQ(log.back(), "Completed places file not written: " + zel::toQString(dir + "tng_places_01.bak"));
    EXPECT_EQ(log.contains("No match among the TNG places, not completed: Paris"), file == other);
  }
}

// royal.ged (package libgedcom-perl), converted into each format with a site that knows two of
// its places, is completed back into the site's places.
TEST_F(TngFixture, RoyalGedConvertedInEachFormatIsCompleted) {
  const std::string royal = "/usr/share/doc/libgedcom-perl/examples/royal.ged";
  if (!zel::fileExists(royal)) GTEST_SKIP() << royal << " (Debian package libgedcom-perl) is not installed";
  zel::MemTable known;
  readTngPlaces(known,
                "\"1\",\"t\",\"Sandringham,Norfolk,England\",\"0.5\",\"52.83\",\"9\",\"1\",\"house\"\r\n"
                "\"2\",\"t\",\"Westminster,Abbey,London,England\",\"-0.1275\",\"51.4994\",,,\r\n");
  const std::string site =
      "\"1\",\"t\",\"Sandringham,Norfolk,England\",,,,,\r\n"
      "\"2\",\"t\",\"Westminster,Abbey,London,England\",,,,,\r\n";
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    SCOPED_TRACE(convertFormatName(format));
    ui->messages.clear();
    GedcomConverter converter(format, tngTableFinder(known), nullptr);
    converter.convert(zel::readFile(royal));
    // The header as royal.ged spaces it, with the marker.
    EXPECT_NE(converter.output().find("1   GEDC\r\n2     VERS 5.5 ZV_" + convertFormatName(format) + "\r\n"),
              std::string::npos);
    const std::string converted = write(dir + "royal_converted.ged", converter.output());
    const std::string local = write(dir + "royal_site.bak", site);
    EXPECT_EQ(completeTngPlaces(params(converted, local), CompleteSources{}), CompleteResult::Done);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n2 places completed.");
    const std::string completed = zel::readFile(dir + "royal_site_01.bak");
    EXPECT_NE(completed.find("\"Sandringham,Norfolk,England\",\"0.5\",\"52.83\""), std::string::npos) << completed;
    EXPECT_NE(completed.find("\"Westminster,Abbey,London,England\",\"-0.1275\",\"51.4994\""), std::string::npos)
        << completed;
  }
}
