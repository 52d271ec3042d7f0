// The converter's line rules: line ends and the format marker, blocks, where the records go,
// which lines are place lines, the EL format's cross-references, and LDS ordinances.
#include "tests/app/gedcom/conversion/ConversionFixture.h"

namespace {

using namespace conversiontest;

TEST(Converter, LineEndsAndMarkers) {
  // CR, LF, CR LF and a last line without an end all become CR LF; empty lines stay.
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "0 HEAD\r1 GEDC\n2 VERS 5.5\r\n\r\n0 TRLR"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n\r\n0 TRLR\r\n");
  // Only the VERS line of the GEDC structure in the header is marked, a second time when
  // the file already carries a marker; version texts elsewhere stay as they are.
  EXPECT_EQ(convertText(ConvertFormat::El, "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551 ZV_EL\r\n");
  const std::string header =
      "0 HEAD\r\n1 SOUR GEDCOMPROG\r\n2 VERS 3\r\n2 NAME GEDC tools\r\n3 VERS 1\r\n1 GEDC\r\n"
      "2 FORM LINEAGE-LINKED\r\n2 VERS 5.5\r\n3 NOTE VERS\r\n1 NOTE GEDC\r\n2 CONT VERSION 2\r\n"
      "0 @N1@ NOTE\r\n1 GEDC\r\n2 VERS 9\r\n";
  std::string marked = header;
  marked.replace(marked.find("2 VERS 5.5") + 10, 0, " ZV_TNG");
  EXPECT_EQ(convertText(ConvertFormat::Tng, header), marked);
  EXPECT_EQ(convertText(ConvertFormat::Tng, "1 GEDC\r\n2 VERS 3\r\n"),
            addedHeader(ConvertFormat::Tng) + "1 GEDC\r\n2 VERS 3\r\n");
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551,
                        "\xEF\xBB\xBF"
                        "0 HEAD\n1 GEDC\n2 VERS 5.5\n"),
            "\xEF\xBB\xBF"
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n");
  // Leading blanks before the level are allowed.
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "  2 PLAC Berlin\n"),
            addedHeader(ConvertFormat::Gedcom551) + "  2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
}

// Every destination carries the marker: a header without the version line of its GEDC
// structure gets the smallest structure GEDCOM 5.5 allows, in the header, and a source without a
// header gets one. "%" stands for the marker's format name.
TEST(Converter, EveryHeaderGetsItsMarker) {
  const std::string gedc = "1 GEDC\r\n2 VERS 5.5 ZV_%\r\n2 FORM LINEAGE-LINKED\r\n";
  struct Case {
    const char* shape;
    std::string source, expected;
  };
  const Case cases[] = {
      {"no GEDC (PAF 2.2)", "0 HEAD\n1 SOUR PAF 2.2\n1 CHAR ANSEL\n0 @S1@ SUBM\n1 NAME R\n0 TRLR\n",
       "0 HEAD\r\n1 SOUR PAF 2.2\r\n1 CHAR ANSEL\r\n" + gedc + "0 @S1@ SUBM\r\n1 NAME R\r\n0 TRLR\r\n"},
      {"the only VERS below SOUR", "0 HEAD\n1 SOUR PROG\n2 VERS 3.0\n1 CHAR ANSI\n0 TRLR\n",
       "0 HEAD\r\n1 SOUR PROG\r\n2 VERS 3.0\r\n1 CHAR ANSI\r\n" + gedc + "0 TRLR\r\n"},
      {"GEDC without VERS", "0 HEAD\n1 GEDC\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n0 TRLR\n",
       "0 HEAD\r\n1 GEDC\r\n2 FORM LINEAGE-LINKED\r\n2 VERS 5.5 ZV_%\r\n1 CHAR UTF-8\r\n0 TRLR\r\n"},
      {"empty GEDC", "0 HEAD\n1 GEDC\n0 TRLR\n", "0 HEAD\r\n" + gedc + "0 TRLR\r\n"},
      {"a file that ends in its header", "0 HEAD\n1 SOUR X", "0 HEAD\r\n1 SOUR X\r\n" + gedc},
      {"no header, after a byte order mark", "\xEF\xBB\xBF\n0 @I1@ INDI\n0 TRLR\n",
       "\xEF\xBB\xBF\r\n0 HEAD\r\n" + gedc + "0 @I1@ INDI\r\n0 TRLR\r\n"},
      {"no header, a byte order mark on the first line",
       "\xEF\xBB\xBF"
       "0 @I1@ INDI\n0 TRLR\n",
       "\xEF\xBB\xBF"
       "0 HEAD\r\n" +
           gedc + "0 @I1@ INDI\r\n0 TRLR\r\n"},
      {"empty file", "", "0 HEAD\r\n" + gedc},
      {"only the first header", "0 HEAD\n1 GEDC\n2 VERS 5.5\n0 HEAD\n0 TRLR\n",
       "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_%\r\n0 HEAD\r\n0 TRLR\r\n"},
  };
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(convertFormatName(format) + ": " + c.shape);
      std::string expected = c.expected;
      for (std::size_t at = expected.find('%'); at != std::string::npos; at = expected.find('%', at))
        expected.replace(at, 1, convertFormatName(format));
      EXPECT_EQ(convertText(format, c.source), expected);
      for (std::size_t block : {1u, 2u, 5u}) EXPECT_EQ(convertInBlocks(format, c.source, block), expected) << block;
      // The completion reads the marker back.
      ConvertFormat read = ConvertFormat::None;
      EXPECT_TRUE(completionFormat(zel::splitLines(expected), read));
      EXPECT_EQ(read, format);
    }
  }
  // A place line that closes the GEDC structure and waits in small blocks for the lines below it.
  const std::string source = "0 HEAD\n1 GEDC\n1 PLAC Berlin\n0 TRLR\n";
  const std::string expected =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n2 FORM LINEAGE-LINKED\r\n1 PLAC Berlin\r\n2 MAP\r\n"
      "3 LATI N52.5167\r\n3 LONG E13.4\r\n0 TRLR\r\n";
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, source), expected);
  for (std::size_t block : {1u, 3u, 20u}) EXPECT_EQ(convertInBlocks(ConvertFormat::Gedcom551, source, block), expected);
}

TEST(Converter, BlocksGiveTheSameResultAsTheWholeFile) {
  // Lines, CR LF pairs and place texts cut by block ends; a last line without line end.
  const std::string source = zel::readFile(Data + "family.ged") + "1 NOTE a\rb\n\r\n2 PLAC Berlin";
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    const std::string whole = convertText(format, source);
    for (std::size_t block : {1u, 2u, 3u, 7u, 64u})
      EXPECT_EQ(convertInBlocks(format, source, block), whole) << convertFormatName(format) << ", block " << block;
  }
}

TEST(Converter, RecordsGoBeforeTheTrailerAsTheLoadReadsIt) {
  const std::string record = "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n3 LONG E13.4\r\n";
  struct Case {
    const char* what;
    std::string source, expected;
  };
  const Case cases[] = {
      {"trailer", "2 PLAC Berlin\n0 TRLR\n1 NOTE after\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n1 NOTE after\r\n"},
      {"trailing blank", "2 PLAC Berlin\n0 TRLR \n", "2 PLAC Berlin\r\n" + record + "0 TRLR \r\n"},
      {"lower case", "2 PLAC Berlin\n0 trlr\n", "2 PLAC Berlin\r\n" + record + "0 trlr\r\n"},
      {"indented, tab, end-of-file character", "2 PLAC Berlin\n  0\tTrlr\x1A",
       "2 PLAC Berlin\r\n" + record + "  0\tTrlr\x1A\r\n"},
      {"no trailer", "2 PLAC Berlin\n", "2 PLAC Berlin\r\n" + record},
      {"no trailer, no last line end", "2 PLAC Berlin", "2 PLAC Berlin\r\n" + record},
      {"place after the trailer", "0 TRLR\n2 PLAC Berlin\n", "0 TRLR\r\n2 PLAC Berlin\r\n" + record},
      {"two trailers", "2 PLAC Berlin\n0 TRLR\n0 TRLR\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n0 TRLR\r\n"},
      // No trailer: the tag at level 1, or quoted in a note.
      {"no trailer line", "2 PLAC Berlin\n1 TRLR\n1 NOTE 0 TRLR\n",
       "2 PLAC Berlin\r\n1 TRLR\r\n1 NOTE 0 TRLR\r\n" + record},
  };
  const std::string header = addedHeader(ConvertFormat::PlacDefn);
  for (const Case& c : cases) {
    EXPECT_EQ(convertText(ConvertFormat::PlacDefn, c.source), header + c.expected) << c.what;
    for (std::size_t block : {1u, 3u, 8u})
      EXPECT_EQ(convertInBlocks(ConvertFormat::PlacDefn, c.source, block), header + c.expected)
          << c.what << ", block " << block;
  }
  // EL: the pointers lead to their records.
  EXPECT_EQ(convertText(ConvertFormat::El, "1 BIRT\n2 PLAC Berlin\n0 TRLR \n"),
            addedHeader(ConvertFormat::El) +
                "1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n1 MAP 52.5167N 13.4E\r\n"
                "2 TYPE DEGREE\r\n0 TRLR \r\n");
}

TEST_F(Conversion, WithoutTrailerTheRecordsGoAtTheEnd) {
  zel::writeFileAtomic(dir + "open.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n");
  ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
  p.sourceFile = dir + "open.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
  EXPECT_EQ(zel::readFile(dir + "open_EL.ged"),
            "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n1 GEDC\r\n2 VERS 5.5 ZV_EL\r\n"
            "2 FORM LINEAGE-LINKED\r\n0 @P7@ _LOC\r\n1 NAME Berlin\r\n1 MAP 52.5167N 13.4E\r\n2 TYPE DEGREE\r\n");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
  EXPECT_TRUE(ui->messages[0].text.startsWith("Successfully finished!"));
}

TEST(Converter, PlaceLinesByTheirTag) {
  const std::string map = "3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n";
  struct Case {
    const char* line;
    bool place;
  };
  const Case cases[] = {
      {"2 PLAC Berlin", true},
      {"  2   PLAC Berlin", true},      // indented, several blanks before the tag
      {"2\tPLAC Berlin", true},         // a tab before the tag
      {"2 @L1@ PLAC Berlin", true},     // a cross-reference before the tag
      {"2 PLAC Berlin \x1A", true},     // blanks and control characters at the end
      {"2\tPLAC\tBerlin ", true},       // tabs around the tag
      {"02 PLAC Berlin", true},         // a level with a leading zero
      {"2 PLAC \x01", false},           // no value once the line is trimmed
      {"2 NOTE 2 PLAC Berlin", false},  // a note that quotes a place line
      {"3 CONT 2 PLAC Berlin", false},
      {"3 CONC  PLAC Berlin", false},
      {"2 _PLAC Berlin", false},
      {"2 PLACE Berlin", false},
      {"2 plac Berlin", false},  // the load reads PLAC in capitals only
      {"0 PLAC Berlin", false},  // level 0 is a record
      {"2 PLAC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string source = std::string(c.line) + "\r\n";
    EXPECT_EQ(convertText(ConvertFormat::Gedcom551, source),
              addedHeader(ConvertFormat::Gedcom551) + (c.place ? source + map : source));
    // The load reads the same lines as place lines.
    const GedcomLineParts parts = splitGedcomLine(zel::trimmed(c.line));
    std::string_view value;
    EXPECT_EQ(isPlaceLine(parts, value), c.place);
    if (c.place) {
      EXPECT_EQ(placeTextOf(value), "Berlin");
    }
  }
  // A line without a level whose second word is the tag PLAC stays an error; a continuation
  // without a level that quotes a place line is copied.
  EXPECT_THROW(convertText(ConvertFormat::Gedcom551, "x PLAC Berlin\r\n"), std::runtime_error);
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, "at 2 PLAC Berlin\r\n"),
            "at 2 PLAC Berlin\r\n" + addedHeader(ConvertFormat::Gedcom551));
}

TEST(Converter, ElCrossReferencesNeverCollideWithTheSourcesOwn) {
  struct Case {
    const char* what;
    std::string source;
    const char* reference;  // of the record of Hamburg (ID 200)
  };
  const Case cases[] = {
      {"free", "0 @P7@ NOTE x\n2 PLAC Hamburg\n0 TRLR\n", "P200"},
      {"defined before", "0 @P200@ NOTE x\n2 PLAC Hamburg\n0 TRLR\n", "P200_1"},
      {"defined after, other letter case", "2 PLAC Hamburg\n0 @p200@ _PLAC Hamburg\n0 TRLR\n", "P200_1"},
      {"defined after the trailer", "2 PLAC Hamburg\n0 TRLR\n0 @P200@ NOTE x\n", "P200_1"},
      {"the next one taken too", "2 PLAC Hamburg\n0 @P200_1@ NOTE y\n0 @P200@ NOTE x\n0 TRLR\n", "P200_2"},
      {"pointers are no definitions", "2 PLAC Hamburg\n1 NOTE @P200@\n0 TRLR\n", "P200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = convertText(ConvertFormat::El, c.source);
    const std::string ref = std::string("@") + c.reference + "@";
    EXPECT_NE(out.find("2 PLAC Hamburg\r\n3 _LOC " + ref + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("0 " + ref + " _LOC\r\n1 NAME Hamburg\r\n"), std::string::npos) << out;
    for (std::size_t block : {1u, 5u, 64u})
      EXPECT_EQ(convertInBlocks(ConvertFormat::El, c.source, block), out) << block;
  }
  // The log names each place once, also when the source is converted twice.
  std::vector<QString> log;
  convertText(ConvertFormat::El, "2 PLAC Hamburg\n2 PLAC Berlin\n0 @P200@ NOTE x\n0 TRLR\n", &log);
  EXPECT_EQ(log, (std::vector<QString>{"> Hamburg", "> Berlin"}));
}

TEST(Converter, NothingInsideAnLdsOrdinanceForElAnd551) {
  const std::string source =
      "0 @I1@ INDI\n1 BAPL\n2 DATE 1852\n2 PLAC Berlin\n1 ENDL\n2 TEMP SLAKE\n2 PLAC Hamburg\n"
      "1 BIRT\n2 PLAC Berlin\n0 @F1@ FAM\n1 SLGS\n2 PLAC Berlin\n1 MARR\n2 PLAC Hamburg\n0 TRLR\n";
  std::string crlf;
  for (char ch : source) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  // 551: a MAP only under the places of the birth and the marriage.
  std::string expected = addedHeader(ConvertFormat::Gedcom551) + crlf;
  const std::string birth = "1 BIRT\r\n2 PLAC Berlin\r\n", marriage = "1 MARR\r\n2 PLAC Hamburg\r\n";
  expected.insert(expected.find(birth) + birth.size(), "3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
  expected.insert(expected.find(marriage) + marriage.size(), "3 MAP\r\n4 LATI N53.55\r\n4 LONG E9.99\r\n");
  EXPECT_EQ(convertText(ConvertFormat::Gedcom551, source), expected);
  // EL: pointers only there, each with its record.
  const std::string el = convertText(ConvertFormat::El, source);
  EXPECT_NE(el.find("2 DATE 1852\r\n2 PLAC Berlin\r\n1 ENDL\r\n2 TEMP SLAKE\r\n2 PLAC Hamburg\r\n1 BIRT\r\n"
                    "2 PLAC Berlin\r\n3 _LOC @P7@\r\n0 @F1@ FAM\r\n1 SLGS\r\n2 PLAC Berlin\r\n1 MARR\r\n"
                    "2 PLAC Hamburg\r\n3 _LOC @P200@\r\n0 @P7@ _LOC\r\n"),
            std::string::npos)
      << el;
  // PLAC_DEFN and TNG define the places of ordinances like any other.
  EXPECT_EQ(convertText(ConvertFormat::PlacDefn, "1 BAPL\n2 PLAC Berlin\n0 TRLR\n"),
            addedHeader(ConvertFormat::PlacDefn) +
                "1 BAPL\r\n2 PLAC Berlin\r\n0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n"
                "3 LONG E13.4\r\n0 TRLR\r\n");
}

}  // namespace
