// Every GEDCOM fixture of the tests, the shapes that real files have, and files that other
// programs wrote, converted into each format. A fixture's destinations are compared byte for
// byte with its expected files; a file of another program's with what its destinations must
// keep and how many lines each adds.
#include "tests/app/gedcom/conversion/ConversionFixture.h"
#include "platform/TextLines.h"

namespace {

using namespace conversiontest;

// The expected destination of a fixture in a format: data/converted/<fixture>_<format>.ged.
std::string expectedFile(const std::string& fixture, ConvertFormat format) {
  return Data + "converted/" + fs::path(fixture).stem().string() + "_" + convertFormatName(format) + ".ged";
}

// How many lines a destination adds to its source, after checking that it keeps every line of
// the source, in order and unchanged (the format marker behind the header's VERS line aside).
std::size_t addedLines(const std::string& source, const std::string& destination, ConvertFormat format) {
  std::vector<std::string> out;
  for (std::size_t pos = 0; pos < destination.size();) {
    const std::size_t end = destination.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a destination line without CR LF";
    if (end == std::string::npos) break;
    out.push_back(destination.substr(pos, end - pos));
    pos = end + 2;
  }
  const std::string marker = " ZV_" + convertFormatName(format);
  const std::vector<std::string_view> in = zel::splitLines(source);
  std::size_t j = 0;
  for (std::string_view line : in) {
    while (j < out.size() && out[j] != line && out[j] != std::string(line) + marker) ++j;
    EXPECT_LT(j, out.size()) << "a source line is not kept: " << line;
    if (j == out.size()) return 0;
    ++j;
  }
  return out.size() - in.size();
}

// How a source is converted in the tests below: loaded into an own table whose IDs begin at
// 200 (so that they meet the cross-references a source may define itself), every place
// without coordinates given some, then converted into each format.
struct ConvertedSource {
  bool refused = false;
  QString message;                                   // the load's message when refused
  std::map<ConvertFormat, std::string> destination;  // by format
};

class ShapesConversion : public Conversion {
 protected:
  ConvertedSource convertEveryFormat(const std::string& file) {
    ConvertedSource result;
    const std::string tableFile = dataFolder + "T_GEDCOM_Places.txt";
    const std::string source = dir + "source.ged", destination = dir + "new folder/destination.ged";
    zel::forceDirectories(dir + "new folder");
    fs::copy_file(file, source, fs::copy_options::overwrite_existing);
    // A new table each time: an emptied one would go on counting its IDs.
    auto tables = std::make_unique<PlaceTables>();
    zel::MemTable& table = tables->gedcomPlaces;
    if (!table.active()) table.open();
    ConvertSources s = sources();
    s.ownTable = &table;
    const std::size_t first = table.appendRecord();
    table.set(first, table.field("ID"), zel::Value{std::int64_t{199}});
    table.set(first, table.field("GEDCOM_PLAC"), zel::Value{std::string("(the IDs of the places begin at 200)")});
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    PlacePersonList pairs;
    ui->messages.clear();
    if (loadGedcomPlaces(source, LoadTarget{table, dm.csvTGedcomPlaces, tableFile, pairs}) != LoadResult::Loaded) {
      // What the load refuses, every conversion refuses, with one message of the same reason
      // that says nothing was converted and written.
      result.refused = true;
      EXPECT_EQ(ui->messages.size(), 1u);
      if (!ui->messages.empty()) result.message = ui->messages[0].text;
      for (ConvertFormat format :
           {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
        for (PlaceSource placeSource : {PlaceSource::OwnTable, PlaceSource::TngPlaces, PlaceSource::None}) {
          SCOPED_TRACE(convertFormatName(format) + " from place source " +
                       std::to_string(static_cast<int>(placeSource)));
          ui->messages.clear();
          memo.clear();
          memo.appendLines(QStringLiteral("earlier log"));
          const auto before = folderContents(dir);
          ConvertParameters p = params(format, placeSource);
          p.sourceFile = source;
          p.destinationFile = destination;
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::SourceNotGedcom);
          EXPECT_EQ(folderContents(dir), before);
          EXPECT_EQ(memo.toPlainText(), "earlier log");
          EXPECT_EQ(ui->messages.size(), 1u);
          if (!ui->messages.empty()) {
            EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
            QString converted = result.message;
            converted.replace("cannot be loaded", "cannot be converted")
                .replace("Nothing was loaded.", "Nothing was written.");
            EXPECT_EQ(ui->messages[0].text, converted);
          }
        }
      }
      return result;
    }
    const int fLat = table.field("latitude"), fLng = table.field("longitude");
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
      if (table.asString(r, fLat).empty())
        table.set(r, fLat, zel::Value{r % 2 ? "-1." + std::to_string(r) : "4." + std::to_string(r)});
      if (table.asString(r, fLng).empty())
        table.set(r, fLng, zel::Value{r % 2 ? "2." + std::to_string(r) : "-3." + std::to_string(r)});
    }
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    for (ConvertFormat format :
         {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      ui->messages.clear();
      ConvertParameters p = params(format, PlaceSource::OwnTable);
      p.sourceFile = source;
      p.destinationFile = destination;
      EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
      EXPECT_EQ(ui->messages.size(), 1u);
      const std::string text = zel::readFile(destination);
      fs::remove(destination);
      result.destination[format] = text;
    }
    return result;
  }
};

// Every GEDCOM fixture of the tests, converted into each format and compared with its expected
// files; what the load refuses, every conversion refuses.
TEST_F(ShapesConversion, EveryFixtureKeepsItsLinesAndItsPlacesGetTheirCoordinates) {
  std::vector<std::string> fixtures;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZELVORA_TEST_DATA).parent_path()))
    if (e.path().extension() == ".ged" && e.path().parent_path().filename() == "data")
      fixtures.push_back(e.path().string());
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_GE(fixtures.size(), 20u);
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const ConvertedSource converted = convertEveryFormat(fixture);
    for (const auto& [format, text] : converted.destination) {
      const std::string expected = expectedFile(fixture, format);
      ASSERT_TRUE(zel::fileExists(expected)) << "no expected file " << expected;
      EXPECT_EQ(text, zel::readFile(expected)) << expected;
    }
  }
}

// One small fixture for each shape that real files have and that the conversion once got
// wrong, with what each format must show beyond its expected files.
TEST_F(ShapesConversion, EachRealWorldShapeInAllFormats) {
  struct Expect {
    ConvertFormat format;
    std::string text;
    int times;  // how often the text stands in the destination
  };
  struct Shape {
    const char* fixture;
    const char* shape;
    const char* refusedBecause;  // null: converted
    std::vector<Expect> expect;
  };
  const std::string own = "0 _PLAC_DEFN\r\n1 PLAC ";
  const std::vector<Shape> shapes = {
      {"utf16le_bom.ged", "UTF-16, little endian, with byte order mark", "it is UTF-16 text", {}},
      {"utf16be.ged", "UTF-16, big endian, without byte order mark", "it is UTF-16 text", {}},
      {"trailer_blank.ged",
       "a trailer with a blank after it",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 TRLR \r\n", 1},
        {ConvertFormat::El, "3 _LOC @P200@\r\n", 2},
        {ConvertFormat::PlacDefn, "0 TRLR \r\n", 1},
        {ConvertFormat::PlacDefn, own + "Cardiff, Glamorgan, Wales\r\n", 1},
        {ConvertFormat::Tng, "3 NOTES \r\n0 TRLR \r\n", 1}}},
      {"trailer_lower.ged",
       "the trailer in small letters, LF line ends",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 trlr\r\n", 1}, {ConvertFormat::PlacDefn, "0 trlr\r\n", 1}}},
      {"no_trailer.ged",
       "no trailer, no last line end",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _LOC\r\n1 NAME Utrecht\r\n", 1},
        {ConvertFormat::PlacDefn, "2 PLAC Utrecht\r\n" + own + "Utrecht\r\n", 1},
        {ConvertFormat::Tng, own + "Leiden\r\n", 1}}},
      {"own_references.ged",
       "cross-references of its own: @P200@ after the places, @p201@ before, @P200_1@",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _PLAC Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Uppsala\r\n3 _LOC @P200_2@\r\n", 2},
        {ConvertFormat::El, "0 @P200_2@ _LOC\r\n1 NAME Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Stockholm\r\n3 _LOC @P201_1@\r\n", 1},
        {ConvertFormat::El, "0 @P202@ _LOC\r\n1 NAME Göteborg\r\n", 1},
        {ConvertFormat::El, "@P200@", 1}}},
      {"lds.ged",
       "LDS ordinances with places",
       nullptr,
       {{ConvertFormat::Gedcom551, "1 BAPL\r\n2 DATE 5 JUN 1852\r\n2 PLAC Aalborg, Denmark\r\n1 CONL\r\n", 1},
        {ConvertFormat::Gedcom551,
         "2 TEMP LOGAN\r\n2 PLAC Logan, Utah\r\n1 DEAT\r\n2 PLAC Salt Lake City, Utah\r\n3 MAP\r\n", 1},
        {ConvertFormat::Gedcom551, "2 PLAC Endowment House, Salt Lake City, Utah\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 4},
        {ConvertFormat::El, "_LOC @", 4},
        {ConvertFormat::El, "NAME Logan, Utah", 0},
        {ConvertFormat::PlacDefn, own + "Logan, Utah\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, own + "Endowment House, Salt Lake City, Utah\r\n2 MAP\r\n", 1}}},
      {"note_quote.ged",
       "notes that quote a place line",
       nullptr,
       {{ConvertFormat::Gedcom551,
         "2 CONT 2 PLAC Haworth, Yorks.\r\n2 CONC  and the census as 2 PLAC Haworth, Yorks.\r\n0 @N1@", 1},
        {ConvertFormat::Gedcom551, "1 CONT 2 PLAC Haworth, Yorks.\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 1},
        {ConvertFormat::Tng, own + "Haworth, Yorks.\r\n", 1}}},
      {"own_plac_defn.ged",
       "\"_PLAC_DEFN\" records of its own",
       nullptr,
       {{ConvertFormat::PlacDefn, "1 PLAC Haworth, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC Keighley, Yorkshire, England\r\n2 MAP\r\n3 LATI N53.8674\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC BRADFORD, YORKSHIRE, ENGLAND\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "2 _TNG\r\n", 5},
        {ConvertFormat::Tng, "1 PLAC Leeds, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, "3 ZOOM 9\r\n3 PLACELEVEL 3\r\n3 NOTES City\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 5},
        {ConvertFormat::Gedcom551, "2 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 5}}},
  };
  std::set<std::string> covered;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.fixture) + ": " + shape.shape);
    covered.insert(shape.fixture);
    const ConvertedSource converted = convertEveryFormat(Data + shape.fixture);
    ASSERT_EQ(converted.refused, shape.refusedBecause != nullptr);
    if (converted.refused) {
      EXPECT_TRUE(converted.message.contains(shape.refusedBecause)) << zel::fromQString(converted.message);
      continue;
    }
    for (const Expect& e : shape.expect) {
      const std::string& out = converted.destination.at(e.format);
      EXPECT_EQ(count(out, e.text), e.times) << convertFormatName(e.format) << ": " << e.text << "\n" << out;
    }
  }
  EXPECT_EQ(covered.size(), shapes.size());
}

// Files that other programs wrote, as Debian installs them: the GEDCOM Perl module's example
// (package libgedcom-perl, installed by scripts/install-deps.sh) and Gramps' example (package
// gramps, not installed by the script: it brings a whole desktop program). A file that is not
// installed is skipped with a message.
TEST_F(ShapesConversion, RealFilesOfOtherProgramsInAllFormats) {
  struct RealFile {
    const char* path;
    const char* package;
    std::size_t places;  // place lines at least
    // Lines each destination adds: 551 a MAP of three lines under each place line; EL a
    // pointer under each and a record of four lines per place; PLAC_DEFN a record of five
    // lines per place, TNG of nine. royal.ged: 95 place lines of 63 places; sample.ged: 74 of 23.
    std::map<ConvertFormat, std::size_t> added;
  };
  const RealFile files[] = {
      {"/usr/share/doc/libgedcom-perl/examples/royal.ged",
       "libgedcom-perl",
       90,
       {{ConvertFormat::El, 347},
        {ConvertFormat::Gedcom551, 285},
        {ConvertFormat::PlacDefn, 315},
        {ConvertFormat::Tng, 567}}},
      {"/usr/share/doc/gramps/example/gedcom/sample.ged",
       "gramps",
       70,
       {{ConvertFormat::El, 166},
        {ConvertFormat::Gedcom551, 222},
        {ConvertFormat::PlacDefn, 115},
        {ConvertFormat::Tng, 207}}},
  };
  std::vector<std::string> skipped;
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.path);
    if (!fs::exists(file.path)) {
      // Said without the marker of a skipped test: the other file is still converted.
      skipped.push_back(std::string(file.path) + " (Debian package " + file.package + ") is not installed");
      std::cout << "not converted: " << skipped.back() << "\n";
      continue;
    }
    const std::string source = zel::readFile(file.path);
    std::size_t places = 0;
    for (std::string_view line : zel::splitLines(source)) {
      std::string_view value;
      places += isPlaceLine(splitGedcomLine(zel::trimmed(line)), value);
    }
    EXPECT_GE(places, file.places);
    const ConvertedSource converted = convertEveryFormat(file.path);
    EXPECT_FALSE(converted.refused);
    for (const auto& [format, text] : converted.destination)
      EXPECT_EQ(addedLines(source, text, format), file.added.at(format)) << convertFormatName(format);
  }
  if (skipped.size() == std::size(files)) GTEST_SKIP() << "no file of another program is installed";
}

}  // namespace
