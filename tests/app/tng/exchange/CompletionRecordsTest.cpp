// Reading back what the conversion wrote: the places of each format, and the completion of
// the site's places with them.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

using Record = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

std::vector<Record> records(ConvertFormat format, const std::string& converted) {
  std::vector<Record> out;
  for (const auto& u : readCompletionRecords(zel::splitLines(converted), format))
    out.emplace_back(u.place, u.latitude, u.longitude, u.zoom, u.placelevel, u.notes);
  return out;
}

TEST(CompletionRecords, EveryFormatReadsBackWhatTheConversionWrote) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const Record berlin{"Berlin", "52.5167", "13.4", "", "", ""};
  const Record obrien{OddPlace, "51.9", "-8.25", "", "", ""};
  const Record kapstadt{"Kapstadt", "-33.92", "18.42", "", "", ""};
  struct Case {
    ConvertFormat format;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {ConvertFormat::El, {berlin, obrien, kapstadt}},
      {ConvertFormat::Gedcom551, {berlin, kapstadt, obrien}},  // in the order of the place texts
      {ConvertFormat::PlacDefn, {berlin, obrien, kapstadt}},
      {ConvertFormat::Tng,
       {{"Berlin", "52.5167", "13.4", "10", "3", "capital"},
        {OddPlace, "51.9", "-8.25", "", "", "a \"quoted\" note"},
        {"Kapstadt", "-33.92", "18.42", "12", "", ""}}},
  };
  for (const Case& c : cases) {
    const std::string converted = convertedFile(known, c.format);
    ConvertFormat format = static_cast<ConvertFormat>(99);
    ASSERT_TRUE(completionFormat(zel::splitLines(converted), format));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(records(c.format, converted), c.expected) << "format " << convertFormatName(c.format);
  }
}

// A file converted in each format and completed back into the site's places: each place gets
// its own coordinates, read by level and tag, whatever else its structures hold (a NOTE under
// LATI, an ABBR before the MAP of the source's own place record, a NOTE that quotes a place
// line).
TEST_F(TngFixture, CompletionRoundTripGivesEachPlaceItsOwnCoordinates) {
  const std::string source =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n"
      "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 NOTE once called 2 PLAC Berolina\r\n"
      "3 MAP\r\n4 LATI N52.5\r\n4 LONG E13.4\r\n1 DEAT\r\n2 PLAC Berolina\r\n"
      "0 @I2@ INDI\r\n1 BIRT\r\n2 PLAC Paris\r\n3 MAP\r\n4 LATI N48.85\r\n5 NOTE measured\r\n4 LONG E2.35\r\n"
      "1 RESI\r\n2 PLAC Bonn\r\n"
      "0 _PLAC_DEFN\r\n1 PLAC Bonn\r\n2 ABBR B\r\n2 MAP\r\n3 LATI N50.73\r\n3 LONG E7.1\r\n"
      "0 _PLAC_DEFN\r\n1 PLAC Paris\r\n2 MAP\r\n3 LATI N48.85\r\n4 NOTE measured\r\n3 LONG E2.35\r\n"
      "0 TRLR\r\n";
  // The site's places as the conversion finds them, and as the completion meets them.
  zel::MemTable known;
  readTngPlaces(known,
                "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",\"10\",\"3\",\"capital\"\r\n"
                "\"2\",\"t\",\"Berolina\",,,,,\r\n"
                "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",\"5\",,\r\n"
                "\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,\"2\",\"old capital\"\r\n");
  const std::string local = write(dir + "tng_places.bak",
                                  "\"1\",\"t\",\"Berlin\",,,,,\r\n\"2\",\"t\",\"Berolina\",,,,,\r\n"
                                  "\"3\",\"t\",\"Paris\",,,,,\r\n\"4\",\"t\",\"Bonn\",,,,,\r\n");
  const std::string coordinates =
      "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",,,\r\r\n\"2\",\"t\",\"Berolina\",,,,,\r\r\n"
      "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",,,\r\r\n\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,,\r\r\n";
  const std::string withTng =
      "\"1\",\"t\",\"Berlin\",\"13.4\",\"52.5\",\"10\",\"3\",\"capital\"\r\r\n\"2\",\"t\",\"Berolina\",,,,,\r\r\n"
      "\"3\",\"t\",\"Paris\",\"2.35\",\"48.85\",\"5\",,\r\r\n"
      "\"4\",\"t\",\"Bonn\",\"7.1\",\"50.73\",,\"2\",\"old capital\"\r\r\n";
  const std::pair<ConvertFormat, std::string> cases[] = {{ConvertFormat::El, coordinates},
                                                         {ConvertFormat::Gedcom551, coordinates},
                                                         {ConvertFormat::PlacDefn, coordinates},
                                                         {ConvertFormat::Tng, withTng}};
  for (const auto& [format, expected] : cases) {
    GedcomConverter converter(format, tngTableFinder(known), nullptr);
    converter.convert(source);
    const std::string converted = write(dir + "converted.ged", converter.output());
    fs::remove(dir + "tng_places_01.bak");
    CompleteSources s;
    s.table = &table;
    ASSERT_EQ(completeTngPlaces(params(converted, local), s), CompleteResult::Done) << int(format);
    EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), expected) << "format " << convertFormatName(format) << "\n"
                                                                  << converter.output();
  }
}

TEST(CompletionRecords, HeaderMarkerDecidesTheFormat) {
  struct Case {
    const char* text;
    bool ours;
    ConvertFormat format;
  };
  const Case cases[] = {
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n", false, ConvertFormat::None},
      {"0 HEAD\r\n1 gedc\r\n2 VERS 5.5 ZV_EL ZV_TNG\r\n", true, ConvertFormat::Tng},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_TNG ZV_EL\r\n", true, ConvertFormat::Tng},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n", true, ConvertFormat::Gedcom551},
      // Read by level and tag: any spacing, the version anywhere in the GEDC structure, a
      // byte order mark, blanks after the marker, line ends of any kind.
      {"0 HEAD\r\n1   GEDC\r\n2     VERS 5.5 ZV_551\r\n", true, ConvertFormat::Gedcom551},
      {"0 HEAD\n1 GEDC\n2 FORM LINEAGE-LINKED\n2 VERS 5.5 ZV_PLAC_DEFN\n", true, ConvertFormat::PlacDefn},
      {"\xEF\xBB\xBF"
       "0 HEAD\r1 SOUR X\r2 VERS 2.2\r1 GEDC\r2 VERS 5.5  ZV_EL  \r0 TRLR\r",
       true, ConvertFormat::El},
      // No marker: refused as a file this program did not write.
      {"0 HEAD\r\n1 SOUR X\r\n", false, ConvertFormat::None},
      {"0 HEAD\r\n1 GEDC\r\n2 FORM LINEAGE\r\n", false, ConvertFormat::None},
      {"Dear cousin,\r\nhere are the places.\r\n", false, ConvertFormat::None},
      {"", false, ConvertFormat::None},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_ELX ZV_\r\n", false, ConvertFormat::None},
      // A marker outside the header's GEDC structure is none.
      {"0 HEAD\r\n1 SOUR X\r\n2 VERS 1 ZV_TNG\r\n1 GEDC\r\n2 VERS 5.5\r\n", false, ConvertFormat::None},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n0 @N1@ NOTE\r\n1 GEDC\r\n2 VERS 5.5 ZV_TNG\r\n", false, ConvertFormat::None},
      {"0 @I1@ INDI\r\n1 GEDC\r\n2 VERS 5.5 ZV_TNG\r\n", false, ConvertFormat::None},
      {"0 HEAD\r\n1 GEDC\r\n3 VERS 5.5 ZV_TNG\r\n", false, ConvertFormat::None},
  };
  for (const Case& c : cases) {
    ConvertFormat format = static_cast<ConvertFormat>(99);
    EXPECT_EQ(completionFormat(zel::splitLines(c.text), format), c.ours) << c.text;
    EXPECT_EQ(format, c.format) << c.text;
  }
}

TEST(CompletionRecords, PlacesOf551CountOnceWhateverTheirLetterCase) {
  const std::string text =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n1 BIRT\r\n2 PLAC Rom\r\n3 MAP\r\n4 LATI N41.9\r\n4 LONG E12.5\r\n"
      "1 DEAT\r\n2 PLAC ROM\r\n3 MAP\r\n4 LATI S1\r\n4 LONG W2\r\n0 TRLR\r\n";
  EXPECT_EQ(records(ConvertFormat::Gedcom551, text), (std::vector<Record>{{"Rom", "41.9", "12.5", "", "", ""}}));
}

// A coordinate that is only its letter is none: the place is not completed with an empty or
// bare "-" value, and in 551 a later spelling with both values counts instead. A place line
// whose text is empty completes nothing either.
TEST(CompletionRecords, ACoordinateOfOnlyItsLetterCompletesNothing) {
  struct Case {
    ConvertFormat format;
    const char* text;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {ConvertFormat::El,
       "0 @L1@ _LOC\r\n1 NAME Bonn\r\n1 MAP 50.73N E\r\n0 @L2@ _LOC\r\n1 NAME Rom\r\n1 MAP S 12.5E\r\n",
       {}},
      {ConvertFormat::Gedcom551,
       "1 BIRT\r\n2 PLAC Bonn\r\n3 MAP\r\n4 LATI N50.73\r\n4 LONG E\r\n1 DEAT\r\n2 PLAC BONN\r\n3 MAP\r\n"
       "4 LATI N50.7\r\n4 LONG E7.1\r\n1 BURI\r\n2 PLAC Rom\r\n3 MAP\r\n4 LATI W\r\n4 LONG E12.5\r\n"
       "1 CREM\r\n2 PLAC \x01\r\n3 MAP\r\n4 LATI N1\r\n4 LONG E1\r\n",
       {{"BONN", "50.7", "7.1", "", "", ""}}},
      {ConvertFormat::PlacDefn, "0 _PLAC_DEFN\r\n1 PLAC Bonn\r\n2 MAP\r\n3 LATI N50.73\r\n3 LONG W\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(records(c.format, c.text), c.expected) << c.text;
}

}  // namespace
