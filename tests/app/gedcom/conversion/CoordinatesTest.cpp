// The coordinates a conversion writes: read from the TNG places file and the place table,
// lettered in each format, and left out where the place source holds no coordinate.
#include "tests/app/gedcom/conversion/ConversionFixture.h"

namespace {

using namespace conversiontest;

TEST_F(Conversion, TngPlacesFileReadByPosition) {
  loadTngPlaces(tng, dir + "tng_places.bak", nullptr);
  ASSERT_EQ(tng.recordCount(), 5u);
  const int placeText = tng.field("Ort"), lat = tng.field("LAT"), zoom = tng.field("Zoom"), notes = tng.field("Notiz");
  EXPECT_EQ(tng.asString(0, placeText), "Berlin");
  EXPECT_EQ(tng.asString(0, lat), "52.52");
  EXPECT_EQ(tng.asString(2, notes), "say \"hi\"");  // columns after the eighth ignored
  EXPECT_TRUE(tng.isNullAt(2, zoom));
  EXPECT_EQ(tng.asString(4, placeText), "Köln");  // last line without line end
  EXPECT_TRUE(tng.isNullAt(4, notes));            // missing columns stay empty

  // A long value is kept whole; a whole-number column without a number is a clear error
  // that leaves the table as it was.
  const std::string longNote(300, 'x');
  readTngPlaces(tng, "\"9\",\"t\",\"P\",\"1\",\"2\",\"3\",\"4\",\"" + longNote + "\"\r\n");
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, notes), longNote);
  EXPECT_THROW(readTngPlaces(tng, "\"1\",\"t\",\"P\"\r\n\"x\",\"t\",\"Q\"\r\n"), std::runtime_error);
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, tng.field("ID")), "9");
}

TEST(Converter, LetteredCoordinates) {
  struct Case {
    const char* value;
    bool latitude;
    const char* prefix;  // 551, PLAC_DEFN, TNG
    const char* suffix;  // EL
  };
  const Case cases[] = {
      {"0", true, "N0", "0N"},
      {"-33.9", true, "S33.9", "33.9S"},
      {"-0.5", false, "W0.5", "0.5W"},
      // Zero lies on the positive side whatever its sign.
      {"-0.0", true, "N0.0", "0.0N"},
      {"-0", false, "E0", "0E"},
      {"-0e5", true, "N0", "0N"},
      {"13.40", false, "E13.40", "13.40E"},  // plain decimal keeps its digits
      {"", false, "", ""},
      // Other forms of a number are written in plain decimal first: never a letter beside a
      // sign or a blank.
      {"+42.36", true, "N42.36", "42.36N"},
      {"4.236e1", true, "N42.36", "42.36N"},
      {" -2.5", false, "W2.5", "2.5W"},
      {"52.5166 ", true, "N52.5166", "52.5166N"},
      {"-1E-2", false, "W0.01", "0.01W"},
      {".5", true, "N0.5", "0.5N"},
      // No coordinate of its axis: no lettering at all.
      {"nan", true, "", ""},
      {"91", true, "", ""},
      {"1e999", false, "", ""},
      {"12abc", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    const auto lettered = c.latitude ? letteredLatitude : letteredLongitude;
    EXPECT_EQ(lettered(c.value, true), c.prefix);
    EXPECT_EQ(lettered(c.value, false), c.suffix);
  }
}

// A coordinate that a source gives in another form than plain decimal (a plus sign, an
// exponent, a blank before its sign) is lettered right in every format, from the load on.
TEST_F(Conversion, CoordinatesInOtherFormsOfANumberAreLetteredRight) {
  PlacePersonList pairs;
  zel::writeFileAtomic(dir + "forms.ged",
                       "0 HEAD\r\n1 BIRT\r\n2 PLAC Signhausen\r\n3 MAP\r\n4 LATI +42.36\r\n4 LONG  -2.5\r\n"
                       "1 DEAT\r\n2 PLAC Exponentdorf\r\n3 MAP\r\n4 LATI 4.236e1\r\n4 LONG E+1.5\r\n0 TRLR\r\n");
  ASSERT_EQ(loadGedcomPlaces(dir + "forms.ged", LoadTarget{dm.gedcomPlaces, dm.csvTGedcomPlaces,
                                                           dataFolder + "T_GEDCOM_Places.txt", pairs}),
            LoadResult::Loaded);
  // Converted: a file that names the places without coordinates of its own.
  zel::writeFileAtomic(dir + "places.ged",
                       "0 HEAD\r\n1 BIRT\r\n2 PLAC Signhausen\r\n1 DEAT\r\n2 PLAC Exponentdorf\r\n0 TRLR\r\n");
  struct Case {
    ConvertFormat format;
    std::vector<std::string> lines;  // in the destination
  };
  const Case cases[] = {
      {ConvertFormat::El, {"1 MAP 42.36N 2.5W", "1 MAP 42.36N 1.5E"}},
      {ConvertFormat::Gedcom551, {"4 LATI N42.36\r\n4 LONG W2.5", "4 LATI N42.36\r\n4 LONG E1.5"}},
      {ConvertFormat::PlacDefn, {"3 LATI N42.36\r\n3 LONG W2.5", "3 LATI N42.36\r\n3 LONG E1.5"}},
      {ConvertFormat::Tng, {"3 LATI N42.36\r\n3 LONG W2.5", "3 LATI N42.36\r\n3 LONG E1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(convertFormatName(c.format));
    ConvertParameters p = params(c.format, PlaceSource::OwnTable);
    p.sourceFile = dir + "places.ged";
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string out = zel::readFile(dir + "places_" + convertFormatName(c.format) + ".ged");
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(line + "\r\n"), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find('+'), std::string::npos) << out;
  }
}

// A row of the place table whose latitude or longitude is no coordinate, or that holds only
// one of the two, stops no conversion: the place is written without coordinates, and the memo
// and the closing box name the place, the table and the value.
TEST_F(Conversion, PlacesWhoseRowHoldsNoCoordinateAreWrittenWithoutOne) {
  {
    std::string table = zel::readFile(dataFolder + "T_GEDCOM_Places.txt");
    table +=
        "\"20\",\"Nanhausen\",,\"nan\",\"13.4\",,,,\r\n\"21\",\"Polheim\",,\"91\",\"1\",,,,\r\n"
        "\"22\",\"Fernstadt\",,\"50\",\"1e999\",,,,\r\n\"23\",\"Halbdorf\",,\"50.25\",,,,,\r\n"
        "\"24\",\"Langweg\",,,\"7.75\",,,,\r\n";
    zel::writeFileAtomic(dataFolder + "T_GEDCOM_Places.txt", table);
  }
  zel::writeFileAtomic(dir + "bad.ged",
                       "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Nanhausen\r\n1 DEAT\r\n2 "
                       "PLAC Polheim\r\n1 BURI\r\n"
                       "2 PLAC Fernstadt\r\n1 RESI\r\n2 PLAC Berlin\r\n1 EMIG\r\n2 PLAC Halbdorf\r\n"
                       "1 IMMI\r\n2 PLAC Langweg\r\n0 TRLR\r\n");
  const std::string places = "2 PLAC Nanhausen\r\n1 DEAT\r\n2 PLAC Polheim\r\n1 BURI\r\n2 PLAC Fernstadt\r\n";
  struct Case {
    ConvertFormat format;
    std::string part;  // of the destination: the three places without coordinates, Berlin with
  };
  const Case cases[] = {
      {ConvertFormat::El,
       "0 @P20@ _LOC\r\n1 NAME Nanhausen\r\n0 @P21@ _LOC\r\n1 NAME Polheim\r\n0 @P22@ _LOC\r\n"
       "1 NAME Fernstadt\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n1 MAP 52.5167N 13.4E\r\n"},
      {ConvertFormat::Gedcom551, places +
                                     "1 RESI\r\n2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n1 EMIG\r\n"
                                     "2 PLAC Halbdorf\r\n1 IMMI\r\n2 PLAC Langweg\r\n0 TRLR\r\n"},
      {ConvertFormat::PlacDefn,
       "0 _PLAC_DEFN\r\n1 PLAC Nanhausen\r\n0 _PLAC_DEFN\r\n1 PLAC Polheim\r\n0 _PLAC_DEFN\r\n"
       "1 PLAC Fernstadt\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n"},
      {ConvertFormat::Tng, "0 _PLAC_DEFN\r\n1 PLAC Nanhausen\r\n2 _TNG\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(convertFormatName(c.format));
    ui->messages.clear();
    ConvertParameters p = params(c.format, PlaceSource::OwnTable);
    p.sourceFile = dir + "bad.ged";
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string destination = dir + "bad_" + convertFormatName(c.format) + ".ged";
    const std::string out = zel::readFile(destination);
    EXPECT_NE(out.find(c.part), std::string::npos) << out;
    for (const char* value : {"nan", "91", "1e999", "inf", "50.25", "7.75"})
      EXPECT_EQ(out.find(value), std::string::npos) << value;
    // Named in the memo and in the closing box, which is a warning.
    const std::string log = linesOf(memo);
    const std::string table = dataFolder + "T_GEDCOM_Places.txt";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    const std::string box = zel::fromQString(ui->messages[0].text);
    EXPECT_NE(box.find("\"" + table + "\""), std::string::npos) << box;
    EXPECT_NE(box.find("(" + destination + ")"), std::string::npos) << box;
    for (const auto& [place, value] : {std::pair{"Nanhausen", "nan"}, {"Polheim", "91"}, {"Fernstadt", "1e999"}}) {
      EXPECT_NE(
          log.find("The place \"" + std::string(place) + "\" was written without coordinates: the place table \"" +
                   table + "\" holds \"" + value + "\", which is no coordinate."),
          std::string::npos)
          << log;
      EXPECT_NE(box.find("\"" + std::string(place) + "\": \"" + value + "\""), std::string::npos) << box;
    }
    // A row with only one of its two coordinates.
    for (const auto& [place, held, value, missing] :
         {std::tuple{"Halbdorf", "latitude", "50.25", "longitude"}, {"Langweg", "longitude", "7.75", "latitude"}}) {
      EXPECT_NE(
          log.find("The place \"" + std::string(place) + "\" was written without coordinates: the place table \"" +
                   table + "\" holds its " + held + " \"" + value + "\" but no " + missing + "."),
          std::string::npos)
          << log;
      EXPECT_NE(box.find("\"" + std::string(place) + "\": " + held + " \"" + value + "\" without a " + missing),
                std::string::npos)
          << box;
    }
    EXPECT_EQ(box.find("Berlin"), std::string::npos) << box;
  }
}

// Coordinates that are no finite numbers within their range, from the place table's file and
// from the TNG places file, in every format: a table row's value leaves that place without
// coordinates and named in the closing box; the TNG places file is refused and the
// destination is not written. No destination ever gets NAN or INF.
TEST_F(Conversion, CoordinatesMustBeFiniteNumbersWithinTheirRange) {
  const std::string folder = dir + "coordinates/";
  zel::forceDirectories(folder);
  for (std::size_t i = 0; i < std::size(zeltest::CoordinateCases); ++i) {
    const zeltest::CoordinateCase& c = zeltest::CoordinateCases[i];
    SCOPED_TRACE(c.text);
    const bool lat = c.latitude();
    const std::string place = zeltest::casePlace(i);
    const std::string tngFile = zeltest::writeTngPlacesFile(folder, c, place);
    const std::string plainFile = folder + "plain.ged";
    zel::writeFileAtomic(plainFile,
                         "0 HEAD\n0 @I1@ INDI\n1 NAME Anne /Bronte/\n1 BIRT\n2 PLAC " + place + "\n0 TRLR\n");
    PlaceTables tables;
    const std::string tableFile = folder + "T_GEDCOM_Places.txt";
    const std::size_t r = tables.gedcomPlaces.appendRecord();
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("ID"), std::int64_t{7});
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("GEDCOM_PLAC"), place);
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("latitude"), c.latitudeText());
    tables.gedcomPlaces.set(r, tables.gedcomPlaces.field("longitude"), c.longitudeText());
    zel::saveTableToFile(tables.gedcomPlaces, tableFile, tables.csvTGedcomPlaces);
    tables.gedcomPlaces.emptyTable();
    zel::MemTable tngTable("T_Places");
    for (PlaceSource source : {PlaceSource::OwnTable, PlaceSource::TngPlaces}) {
      for (ConvertFormat format :
           {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
        if (source == PlaceSource::TngPlaces && format != ConvertFormat::Tng) continue;
        SCOPED_TRACE(convertFormatName(format) + " from " + std::to_string(static_cast<int>(source)));
        ConvertParameters p;
        p.sourceFile = plainFile;
        p.destinationFile = folder + "destination.ged";
        p.format = format;
        p.placeSource = source;
        p.tngPlacesFile = tngFile;
        ConvertSources s;
        s.ownTable = &tables.gedcomPlaces;
        s.ownTableFile = tableFile;
        s.ownTableFormat = tables.csvTGedcomPlaces;
        s.tngTable = &tngTable;
        std::filesystem::remove(p.destinationFile);
        if (c.valid) {
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
          zeltest::expectNoNonNumber(p.destinationFile);
          EXPECT_NE(zel::readFile(p.destinationFile).find(lat ? "90" : "180"), std::string::npos);
        } else if (source == PlaceSource::OwnTable) {
          // A row of the place table: the place goes without coordinates, named in the closing box.
          ui->messages.clear();
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
          zeltest::expectNoNonNumber(p.destinationFile);
          EXPECT_EQ(zel::readFile(p.destinationFile).find("MAP"), std::string::npos);
          ASSERT_EQ(ui->messages.size(), 1u);
          EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
          EXPECT_TRUE(ui->messages[0].text.contains(QString::fromStdString("\"" + place + "\": \"" + c.text + "\"")))
              << ui->messages[0].text.toStdString();
        } else {
          EXPECT_THROW(convertGedcom(p, s), std::runtime_error);
          EXPECT_FALSE(zel::fileExists(p.destinationFile));
        }
      }
    }
  }
}

}  // namespace
