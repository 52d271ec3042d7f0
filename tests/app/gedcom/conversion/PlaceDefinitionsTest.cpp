// The source's own place records ("_PLAC_DEFN") in the PLAC_DEFN and TNG formats: kept as the
// only definitions and completed with the first coordinates met of the place in any spelling.
#include "tests/app/gedcom/conversion/ConversionFixture.h"

namespace {

using namespace conversiontest;

TEST(Converter, SourcesOwnPlaceDefinitionsStayTheOnlyOnes) {
  // Hamburg's record of the source lacks coordinates, Berlin's has a MAP of its own.
  const std::string source =
      "1 BIRT\n2 PLAC Hamburg\n1 DEAT\n2 PLAC Berlin\n0 _PLAC_DEFN\n1 PLAC HAMBURG\n2 ABBR HH\n"
      "0 _PLAC_DEFN\n1 PLAC Berlin\n2 MAP\n3 LATI N52\n3 LONG E13\n0 TRLR\n";
  const std::string head = "1 BIRT\r\n2 PLAC Hamburg\r\n1 DEAT\r\n2 PLAC Berlin\r\n0 _PLAC_DEFN\r\n1 PLAC HAMBURG\r\n";
  const std::string middle = "2 ABBR HH\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n";
  const std::string end = "2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n0 TRLR\r\n";
  // HAMBURG is completed with the row of the spelling met before, Berlin keeps its MAP; in
  // TNG both get the "_TNG" block behind their MAP.
  const std::string hamburgMap = "2 MAP\r\n3 LATI N53.55\r\n3 LONG E9.99\r\n";
  EXPECT_EQ(convertBody(ConvertFormat::PlacDefn, source), head + hamburgMap + middle + end);
  EXPECT_EQ(convertBody(ConvertFormat::Tng, source),
            head + hamburgMap + "2 _TNG\r\n3 ZOOM 11\r\n3 PLACELEVEL 2\r\n3 NOTES port\r\n" + middle +
                "2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n2 _TNG\r\n3 ZOOM \r\n"
                "3 PLACELEVEL \r\n3 NOTES \r\n0 TRLR\r\n");
  // The MAP of the source's record at the end of the file, and with more below it.
  const std::string atEnd = "0 _PLAC_DEFN\n1 PLAC Berlin\n2 MAP\n3 LATI N52\n3 LONG E13";
  const std::string tngBlock = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  EXPECT_EQ(convertBody(ConvertFormat::Tng, atEnd),
            "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52\r\n3 LONG E13\r\n" + tngBlock);
  const std::string deeper =
      "0 _PLAC_DEFN\n1 PLAC Berlin\n2 ABBR B\n2 MAP\n\n3 LATI N52\n4 NOTE x\n3 LONG E13\n2 NOTE y\n";
  const std::string deeperOut =
      "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 ABBR B\r\n2 MAP\r\n\r\n3 LATI N52\r\n4 NOTE x\r\n"
      "3 LONG E13\r\n" +
      tngBlock + "2 NOTE y\r\n";
  EXPECT_EQ(convertBody(ConvertFormat::Tng, deeper), deeperOut);
  for (std::size_t block : {1u, 2u, 5u, 64u}) {
    EXPECT_EQ(blocksBody(ConvertFormat::Tng, deeper, block), deeperOut) << block;
    EXPECT_EQ(blocksBody(ConvertFormat::Tng, atEnd, block), convertBody(ConvertFormat::Tng, atEnd)) << block;
  }
  // The source's record before the only spelling that the place source knows: completed in
  // the second pass.
  const std::string before = "0 _PLAC_DEFN\n1 PLAC HAMBURG\n0 @I1@ INDI\n1 BIRT\n2 PLAC Hamburg\n0 TRLR\n";
  const std::string beforeOut =
      "0 _PLAC_DEFN\r\n1 PLAC HAMBURG\r\n" + hamburgMap + "0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Hamburg\r\n0 TRLR\r\n";
  std::vector<QString> log;
  EXPECT_EQ(convertBody(ConvertFormat::PlacDefn, before, &log), beforeOut);
  EXPECT_EQ(log, std::vector<QString>{"> Hamburg"});
  for (std::size_t block : {1u, 7u, 64u})
    EXPECT_EQ(blocksBody(ConvertFormat::PlacDefn, before, block), beforeOut) << block;
  // A record of a place that the source knows, in the letter case of the place source.
  const std::string known = "1 BIRT\n2 PLAC Hamburg\n0 _PLAC_DEFN\n1 PLAC Hamburg\n2 ABBR HH\n0 TRLR\n";
  EXPECT_EQ(convertBody(ConvertFormat::PlacDefn, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n"
            "3 LONG E9.99\r\n2 ABBR HH\r\n0 TRLR\r\n");
  EXPECT_EQ(convertBody(ConvertFormat::Tng, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n"
            "3 LONG E9.99\r\n2 _TNG\r\n3 ZOOM 11\r\n3 PLACELEVEL 2\r\n3 NOTES port\r\n2 ABBR HH\r\n0 TRLR\r\n");
  // 551 and EL add nothing inside the source's records.
  EXPECT_EQ(convertBody(ConvertFormat::Gedcom551, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n3 MAP\r\n4 LATI N53.55\r\n4 LONG E9.99\r\n0 _PLAC_DEFN\r\n"
            "1 PLAC Hamburg\r\n2 ABBR HH\r\n0 TRLR\r\n");
  EXPECT_EQ(convertBody(ConvertFormat::El, known),
            "1 BIRT\r\n2 PLAC Hamburg\r\n3 _LOC @P200@\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 ABBR HH\r\n"
            "0 @P200@ _LOC\r\n1 NAME Hamburg\r\n1 MAP 53.55N 9.99E\r\n2 TYPE DEGREE\r\n0 TRLR\r\n");
  // A source record after the trailer: the second pass leaves the record out from the start.
  const std::string late = "2 PLAC Hamburg\n0 TRLR\n0 _PLAC_DEFN\n1 PLAC Hamburg\n";
  const std::string lateOut =
      "2 PLAC Hamburg\r\n0 TRLR\r\n0 _PLAC_DEFN\r\n1 PLAC Hamburg\r\n2 MAP\r\n3 LATI N53.55\r\n3 LONG E9.99\r\n";
  EXPECT_EQ(convertBody(ConvertFormat::PlacDefn, late), lateOut);
  for (std::size_t block : {1u, 4u, 64u}) {
    EXPECT_EQ(blocksBody(ConvertFormat::PlacDefn, late, block), lateOut) << block;
    EXPECT_EQ(blocksBody(ConvertFormat::Tng, known, block), convertBody(ConvertFormat::Tng, known)) << block;
  }
}

// The source's own record of a place whose spellings it met before takes the first of them
// that has coordinates, whatever came before it.
TEST(Converter, SourcesOwnRecordTakesTheFirstSpellingWithCoordinates) {
  const std::string map = "2 MAP\r\n3 LATI N53.96\r\n3 LONG W1.08\r\n";
  const std::string tng = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  const char* const sources[] = {
      "1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC YORK\n0 _PLAC_DEFN\n1 PLAC York\n0 TRLR\n",
      "1 BIRT\n2 PLAC YORK\n1 DEAT\n2 PLAC york\n0 _PLAC_DEFN\n1 PLAC York\n0 TRLR\n",
      "1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC Unknown\n2 PLAC YORK\n0 TRLR\n0 _PLAC_DEFN\n1 PLAC York\n",
      "0 _PLAC_DEFN\n1 PLAC York\n0 @I1@ INDI\n1 BIRT\n2 PLAC york\n1 DEAT\n2 PLAC YORK\n0 TRLR\n",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    for (const auto& [format, added] : {std::pair{ConvertFormat::PlacDefn, map}, {ConvertFormat::Tng, map + tng}}) {
      const std::string out = convertBody(format, source);
      EXPECT_NE(out.find("0 _PLAC_DEFN\r\n1 PLAC York\r\n" + added), std::string::npos) << out;
      // No record of its own for either spelling.
      EXPECT_EQ(out.find("1 PLAC york"), std::string::npos) << out;
      EXPECT_EQ(out.find("1 PLAC YORK"), std::string::npos) << out;
      for (std::size_t block : {1u, 9u, 64u}) EXPECT_EQ(blocksBody(format, source, block), out) << block;
    }
  }
}

// Records of the source's own for several spellings of one place: each record without a MAP
// gets the first coordinates met of the place in any spelling (a row of the place source, or
// the MAP of another of the source's records, before or after it), whichever spelling the
// events use; a record with a MAP of its own keeps it. EL and 551 leave the records alone.
TEST(Converter, EverySpellingsRecordGetsTheFirstCoordinatesMet) {
  const std::string york = "2 MAP\r\n3 LATI N53.96\r\n3 LONG W1.08\r\n";  // YORK's row
  const std::string leeds = "2 MAP\r\n3 LATI N53.8\r\n3 LONG W1.55\r\n";  // LEEDS' own MAP, no row
  const std::string emptyTng = "2 _TNG\r\n3 ZOOM \r\n3 PLACELEVEL \r\n3 NOTES \r\n";
  const std::string recordYork = "0 _PLAC_DEFN\n1 PLAC york\n",
                    recordYORK = "0 _PLAC_DEFN\n1 PLAC YORK\n" + std::string("2 MAP\n3 LATI N53.96\n3 LONG W1.08\n"),
                    recordYork2 = "0 _PLAC_DEFN\n1 PLAC York\n";
  const std::string recordsLeeds =
      "0 _PLAC_DEFN\n1 PLAC leeds\n0 _PLAC_DEFN\n1 PLAC LEEDS\n2 MAP\n3 LATI N53.8\n"
      "3 LONG W1.55\n0 _PLAC_DEFN\n1 PLAC Leeds\n";
  const std::string events = "0 @I1@ INDI\n1 BIRT\n2 PLAC York\n1 DEAT\n2 PLAC York\n1 RESI\n2 PLAC Leeds\n";
  struct Case {
    const char* what;
    std::string source;
  };
  const Case cases[] = {
      {"events first", events + recordYork + recordYORK + recordYork2 + recordsLeeds + "0 TRLR\n"},
      {"records first", recordYork + recordYORK + recordYork2 + recordsLeeds + events + "0 TRLR\n"},
      {"records around the events", recordYork + recordsLeeds + events + recordYORK + recordYork2 + "0 TRLR\n"},
      {"events in small letters",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC york\n2 PLAC leeds\n" + recordYork2 + recordYork + recordYORK + recordsLeeds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ConvertFormat format : {ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      const bool tng = format == ConvertFormat::Tng;
      const std::string out = convertBody(format, c.source);
      // york has a row without coordinates (its "_TNG" block from it), York none: both take
      // YORK's; the Leeds records take LEEDS' own MAP.
      EXPECT_NE(out.find("1 PLAC york\r\n" + york + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC York\r\n" + york + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC YORK\r\n" + york + (tng ? emptyTng : "") + "0 "), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC leeds\r\n" + leeds + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC Leeds\r\n" + leeds + (tng ? emptyTng : "")), std::string::npos) << out;
      EXPECT_NE(out.find("1 PLAC LEEDS\r\n" + leeds + "0 "), std::string::npos) << out;
      // One record for each spelling, one MAP in each.
      for (const char* spelling : {"york", "YORK", "York", "leeds", "LEEDS", "Leeds"})
        EXPECT_EQ(count(out, "1 PLAC " + std::string(spelling) + "\r\n"), 1) << spelling << "\n" << out;
      EXPECT_EQ(count(out, "2 MAP\r\n"), 6) << out;
      for (std::size_t block : {1u, 7u, 64u}) EXPECT_EQ(blocksBody(format, c.source, block), out) << block;
    }
    // EL and 551 add nothing inside the source's records.
    for (ConvertFormat format : {ConvertFormat::El, ConvertFormat::Gedcom551}) {
      const std::string out = convertBody(format, c.source);
      EXPECT_NE(out.find("1 PLAC york\r\n0 _PLAC_DEFN"), std::string::npos) << out;
      EXPECT_EQ(out.find("1 PLAC York\r\n2 MAP"), std::string::npos) << out;
    }
  }
}

// The same on royal.ged (package libgedcom-perl) and on its 551 conversion, each with three
// records of the source's own for one of its places in three spellings, only the second
// with a MAP.
TEST(Converter, RoyalGedRecordsOfEverySpellingGetTheFirstCoordinatesMet) {
  const std::string royal = "/usr/share/doc/libgedcom-perl/examples/royal.ged";
  if (!fs::exists(royal)) GTEST_SKIP() << royal << " (Debian package libgedcom-perl) is not installed";
  const std::string text = zel::readFile(royal);
  const std::string records =
      "0 _PLAC_DEFN\n1 PLAC sandringham,norfolk,england\n0 _PLAC_DEFN\n1 PLAC SANDRINGHAM,NORFOLK,ENGLAND\n"
      "2 MAP\n3 LATI N52.83\n3 LONG E0.5\n0 _PLAC_DEFN\n1 PLAC Sandringham,Norfolk,England\n";
  const std::size_t trailer = text.rfind("0 TRLR");
  ASSERT_NE(trailer, std::string::npos);
  const std::string withRecords = text.substr(0, trailer) + records + text.substr(trailer);
  const PlaceFinder none = [](const std::string&, ConvertPlace&) { return false; };
  GedcomConverter to551(ConvertFormat::Gedcom551, none, {});
  to551.convert(withRecords);
  const std::string map = "2 MAP\r\n3 LATI N52.83\r\n3 LONG E0.5\r\n";
  for (const std::string& source : {withRecords, to551.output()}) {
    for (ConvertFormat format : {ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      GedcomConverter converter(format, none, {});
      converter.convert(source);
      const std::string& out = converter.output();
      for (const char* spelling : {"sandringham,norfolk,england", "Sandringham,Norfolk,England"})
        EXPECT_NE(out.find(std::string("0 _PLAC_DEFN\r\n1 PLAC ") + spelling + "\r\n" + map), std::string::npos)
            << spelling;
    }
  }
}

}  // namespace
