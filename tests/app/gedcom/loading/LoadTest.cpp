// Loading the places of GEDCOM files into the place table and the place-individual list.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "tests/app/gedcom/loading/LoadFixture.h"
#include "platform/MemTable.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/data/Records.h"
#include "app/core/startup/Startup.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "tests/common/CoordinateCases.h"

namespace {

using namespace std::string_literals;

struct Coordinates {
  std::string latitude, longitude;
  bool operator==(const Coordinates&) const = default;
};

class LoadTest : public LoadFixture {
 protected:
  // The English catalogue gives the plural forms of the texts with a count.
  void SetUp() override { programTranslation().setLanguage("en"); }
  void TearDown() override { programTranslation().setLanguage("en"); }
  // Place text -> coordinates of every record.
  std::map<std::string, Coordinates> places() {
    std::map<std::string, Coordinates> r;
    const int p = table.field("GEDCOM_PLAC"), la = table.field("latitude"), lo = table.field("longitude");
    for (std::size_t i = 0; i < table.recordCount(); ++i) {
      EXPECT_EQ(r.count(table.asString(i, p)), 0u) << "duplicate record " << table.asString(i, p);
      r[table.asString(i, p)] = {table.asString(i, la), table.asString(i, lo)};
    }
    return r;
  }
  std::vector<std::string> pairTexts() {
    std::vector<std::string> r;
    for (const auto& item : pairs.items()) r.push_back(std::string(item.place) + "=" + std::string(item.person));
    return r;
  }
  // The failed lines of the status log, as "line|data" (lines counted from 1 as an editor shows them), after checking
  // that one summary box (and no other) was shown when there were any.
  std::vector<std::string> failedLines(const TestProgress& p) {
    std::vector<std::string> r;
    const std::string head = "Error in line: ", data = " - Data: ";
    for (const std::string& line : p.log.lines) {
      if (line.find(" could not be processed") != std::string::npos) continue;
      EXPECT_EQ(line.rfind(head, 0), 0u) << line;
      const std::size_t at = line.find(data);
      EXPECT_NE(at, std::string::npos) << line;
      if (at != std::string::npos)
        r.push_back(line.substr(head.size(), at - head.size()) + "|" + line.substr(at + data.size()));
    }
    if (r.empty()) {
      EXPECT_TRUE(ui->messages.empty());
    } else {
      EXPECT_EQ(ui->messages.size(), 1u);
      if (!ui->messages.empty()) {
        const QString summary = r.size() == 1 ? QStringLiteral("1 line could not be processed and was skipped:\n")
                                              : QString::number(r.size()) +
                                                    QStringLiteral(" lines could not be processed and were skipped:\n");
        EXPECT_TRUE(ui->messages[0].text.startsWith(summary)) << ui->messages[0].text.toStdString();
        // The box lists the same lines as the log, up to five.
        for (std::size_t i = 0; i < r.size() && i < 5; ++i)
          EXPECT_TRUE(ui->messages[0].text.contains(QString::fromStdString(p.log.lines[i])))
              << ui->messages[0].text.toStdString();
      }
    }
    return r;
  }
};

TEST_F(LoadTest, SecondFileKeepsFirstFilesPlacesAndCoordinatesUnlessItGivesOwn) {
  ASSERT_EQ(load(fixture("first.ged")), LoadResult::Loaded);
  const auto firstIds = ids();
  ASSERT_EQ(load(fixture("second.ged")), LoadResult::Loaded);
  EXPECT_EQ(places(), (std::map<std::string, Coordinates>{
                          {"Berlin", {"52.5166", "13.4"}}, {"Hamburg", {"-53.55", "-9.99"}}, {"Köln", {"", ""}}}));
  // Records met again keep their numbers.
  EXPECT_EQ(ids().at("Berlin"), firstIds.at("Berlin"));
  EXPECT_EQ(ids().at("Hamburg"), firstIds.at("Hamburg"));
  // The table file holds the result: a fresh table read from it has the same places.
  zel::MemTable reread;
  reread.setFieldDefs(placeFields());
  reread.open();
  zel::loadTableFromFile(reread, tableFile(), format);
  EXPECT_EQ(reread.recordCount(), 3u);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LoadTest, CollectsPlacesByRecordAndParentTag) {
  ASSERT_EQ(load(fixture("records.ged"), &progress), LoadResult::Loaded);
  EXPECT_EQ(places(), (std::map<std::string, Coordinates>{{"Headtown", {}},
                                                          {"Berlin", {}},
                                                          {"berlin", {}},  // letter case makes a record
                                                          {"Deathtown", {}},
                                                          {"A=B", {}},
                                                          {"Deepbirth", {}},
                                                          {"Fifthtown", {}}}));
  EXPECT_EQ(pairTexts(), (std::vector<std::string>{
                             "A=B=John /Smith/",  // family place: its husband's
                             "Berlin=Anna /Meier/",
                             "Berlin=John /Smith/",    // "berlin" with the same name is the same pair
                             "Deathtown=Late /Name/",  // NAME on the third line of the record
                             "Deepbirth=Deep /One/",
                             "Fifthtown=Never /Read/",  // NAME on the fourth line, read all the same
                         }));
  EXPECT_TRUE(pairs.personsOf("Headtown").empty());  // in the header: nobody's
  EXPECT_EQ(progress.rows, 40u);
  EXPECT_EQ(progress.done, (std::vector<std::size_t>{40, 5, 8}));
  EXPECT_TRUE(ui->messages.empty());
}

// A family's places are its spouses', whether their records stand before or after it; the
// places of records that are neither an individual nor a family are nobody's.
TEST_F(LoadTest, FamilyPlacesGoToTheSpousesAndOtherRecordsPlacesToNobody) {
  struct Case {
    const char* what;
    std::string gedcom;
    std::vector<std::string> pairs;  // "place=name" in list order
  };
  const std::string anna = "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 BIRT\n2 PLAC Geburtsort\n";
  const std::string berta = "0 @I2@ INDI\n1 NAME Berta /Letzte/\n";
  const std::string carl = "0 @I3@ INDI\n1 NAME Carl /Neu/\n";
  // Individuals of many letters before their numbers, each the husband of a family.
  std::string series;
  std::vector<std::string> seriesPairs;
  for (char letter = 'A'; letter <= 'T'; ++letter) {
    const std::string l(1, letter);
    series += "0 @" + l + "7@ INDI\n1 NAME " + l + " /Reihe/\n0 @F" + l + "@ FAM\n1 HUSB @" + l +
              "7@\n1 MARR\n2 PLAC Ort" + l + "\n";
    seriesPairs.push_back("Ort" + l + "=" + l + " /Reihe/");
  }
  const Case cases[] = {
      {"wife defined before, another individual read last",
       anna + berta + "0 @F1@ FAM\n1 WIFE @I1@\n1 MARR\n2 PLAC Heiratsort\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Heiratsort=Anna /Alt/"}},
      {"spouses defined after the family, spouse lines below the place",
       "0 HEAD\n0 @F1@ FAM\n1 MARR\n2 PLAC Heiratsort\n1 DIV\n2 PLAC Scheidungsort\n1 HUSB @I3@\n1 WIFE @I1@\n" + anna +
           carl + "0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Heiratsort=Anna /Alt/", "Heiratsort=Carl /Neu/", "Scheidungsort=Anna /Alt/",
        "Scheidungsort=Carl /Neu/"}},
      {"two families at one place, blanks around the reference",
       anna + berta + carl + "0 @F1@ FAM\n1 HUSB   @I3@ \n1 WIFE @I1@\n1 MARR\n2 PLAC Kirche\n" +
           "0 @F2@ FAM\n1 WIFE @I2@\n1 MARR\n2 PLAC Kirche\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Kirche=Anna /Alt/", "Kirche=Berta /Letzte/", "Kirche=Carl /Neu/"}},
      {"children, an age below the event, a spouse without record and a family without spouses",
       anna + berta + "0 @F1@ FAM\n1 CHIL @I2@\n1 MARR\n2 HUSB\n3 AGE 25\n2 PLAC Heiratsort\n1 HUSB @I9@\n" +
           "0 @F2@ FAM\n1 MARR\n2 PLAC Leer\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/"}},
      {"spouse lines outside a family",
       anna + berta + "0 @S1@ SOUR\n1 HUSB @I1@\n1 PLAC Quellort\n" +
           "0 @N1@ NOTE\n1 WIFE @I2@\n1 PLAC Notizort\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/"}},
      {"header, source, repository, object, note and submitter after an individual",
       "0 HEAD\n1 SOUR X\n2 PLAC Kopfort\n" + anna +
           "0 @S1@ SOUR\n1 PLAC Quellort\n0 @R1@ REPO\n1 ADDR\n2 PLAC Archivort\n0 @O1@ OBJE\n1 PLAC Bildort\n"
           "0 @N1@ NOTE Text\n1 PLAC Notizort\n0 @U1@ SUBM\n1 PLAC Einsenderort\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/"}},
      {"the first record of a cross-reference named twice counts",
       anna + "0 @I1@ INDI\n1 NAME Doppelt /Zwei/\n0 @F1@ FAM\n1 WIFE @I1@\n1 MARR\n2 PLAC Heiratsort\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Heiratsort=Anna /Alt/"}},
      // Cross-references are compared as texts: @I01@ is not @I1@.
      {"cross-references of every form, defined after the families",
       "0 @F1@ FAM\n1 HUSB @I01@\n1 WIFE @I900000@\n1 MARR\n2 PLAC Ort\n0 @F2@ FAM\n1 HUSB @X-7@\n1 WIFE @12@\n"s +
           "1 MARR\n2 PLAC Ort\n0 @F3@ FAM\n1 HUSB @i1@\n1 MARR\n2 PLAC Ort\n" + anna +
           "0 @I01@ INDI\n1 NAME Null /Eins/\n0 @I900000@ INDI\n1 NAME Weit /Weg/\n" +
           "0 @I900000@ INDI\n1 NAME Noch /Weiter/\n0 @X-7@ INDI\n1 NAME Text /Form/\n" +
           "0 @X-7@ INDI\n1 NAME Auch /Text/\n0 @12@ INDI\n1 NAME Zahl /Allein/\n0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Ort=Null /Eins/", "Ort=Text /Form/", "Ort=Weit /Weg/", "Ort=Zahl /Allein/"}},
      {"many letters of cross-references", series + "0 TRLR\n", seriesPairs},
      {"one husband and one wife: further spouse lines are not read",
       anna + berta + carl + "0 @F1@ FAM\n1 HUSB @I3@\n1 HUSB @I2@\n1 WIFE @I9@\n1 WIFE @I1@\n1 MARR\n2 PLAC Kirche\n" +
           "0 TRLR\n",
       {"Geburtsort=Anna /Alt/", "Kirche=Carl /Neu/"}},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{5}, DefaultGedcomBlockSize}) {
      SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
      resetTable();
      ASSERT_EQ(load(writeGedcom(c.gedcom), nullptr, block), LoadResult::Loaded);
      EXPECT_EQ(pairTexts(), c.pairs);
      for (const auto& m : ui->messages) ADD_FAILURE() << m.text.toStdString();
      ui->messages.clear();
    }
  }
}

// An individual's places are listed under the record's own first NAME line of level 1,
// wherever it stands in the record; an individual without one under its cross-reference, never
// under another's name or an empty one. Nothing after the trailer is credited.
TEST_F(LoadTest, EachIndividualsPlacesGoUnderItsOwnName) {
  struct Case {
    const char* what;
    std::string gedcom;
    std::vector<std::string> pairs;  // "place=name" in list order
  };
  const std::string anna = "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 BIRT\n2 PLAC Ort\n";
  const Case cases[] = {
      {"records that begin with RIN, _UID and _UPD",
       "0 HEAD\n0 @I1@ INDI\n1 RIN 1\n1 _UID A1\n1 _UPD 1 JAN 2000\n1 NAME Anna /Alt/\n1 BIRT\n2 PLAC Aort\n"
       "0 @I2@ INDI\n1 RIN 2\n1 _UID B2\n1 _UPD 2 JAN 2000\n1 NAME Bert /Neu/\n1 BIRT\n2 PLAC Bort\n0 TRLR\n",
       {"Aort=Anna /Alt/", "Bort=Bert /Neu/"}},
      {"places before the NAME line, which ends the record",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC Vorher\n3 MAP\n4 LATI N1\n1 RESI\n2 PLAC Dort\n1 NAME Anna /Alt/\n"
       "0 @I2@ INDI\n1 NAME Bert /Neu/\n1 DEAT\n2 PLAC Vorher\n0 TRLR\n",
       {"Dort=Anna /Alt/", "Vorher=Anna /Alt/", "Vorher=Bert /Neu/"}},
      {"the first NAME of level 1 that names somebody",
       "0 @I1@ INDI\n1 NOTE his NAME was\n1 NAME\n1 NAME   //\n1 SOUR @S1@\n2 NAME Quelle\n1 BIRT\n2 PLAC Ort\n"
       "1 NAME Anna /Alt/\n1 NAME Anna /Zweit/\n0 @S1@ SOUR\n1 NAME Nicht /Person/\n1 PLAC Quellort\n0 TRLR\n",
       {"Ort=Anna /Alt/"}},
      {"individuals without a name go by their cross-reference, also as spouses",
       anna + "0 @I2@ INDI\n1 BIRT\n2 PLAC Ort\n0 @I3@ INDI\n1 NAME   //\n1 DEAT\n2 PLAC Ort\n" +
           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 PLAC Kirche\n0 TRLR\n",
       {"Kirche=@I2@", "Kirche=Anna /Alt/", "Ort=@I2@", "Ort=@I3@", "Ort=Anna /Alt/"}},
      {"an individual without a name after a named one, at the end of a file without a trailer",
       anna + "0 @I2@ INDI\n1 BIRT\n2 PLAC Ort\n1 SEX M",
       {"Ort=@I2@", "Ort=Anna /Alt/"}},
      {"records after the trailer",
       anna + "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 PLAC Kirche\n0 TRLR\n" +
           "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 DEAT\n2 PLAC Danach\n0 @I2@ INDI\n1 NAME Bert /Neu/\n1 BIRT\n"
           "2 PLAC Danach\n0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 PLAC Danach\n1 NOTE Ende\n",
       {"Kirche=Anna /Alt/", "Ort=Anna /Alt/"}},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{5}, DefaultGedcomBlockSize}) {
      SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
      resetTable();
      TestProgress p;
      ASSERT_EQ(load(writeGedcom(c.gedcom), &p, block), LoadResult::Loaded);
      EXPECT_EQ(pairTexts(), c.pairs);
      EXPECT_EQ(failedLines(p), std::vector<std::string>{});
      ui->messages.clear();
    }
  }
  // The places after the trailer are still the file's places.
  EXPECT_EQ(places().count("Danach"), 1u);
}

// A family tree of the British royal family as another program wrote it (UTF-8 with a byte
// order mark): every individual's record begins with RIN, _UID and _UPD, twelve have no NAME.
// It lies in a folder of its own, apart from the fixtures that every conversion is compared on.
TEST_F(LoadTest, EveryIndividualOfARealFileHasItsOwnPlaces) {
  TestProgress p;
  ASSERT_EQ(load(fixture("real/queen.ged"), &p), LoadResult::Loaded);
  EXPECT_TRUE(ui->messages.empty());
  ASSERT_EQ(p.done.size(), 3u);
  EXPECT_EQ(p.done[1], 4683u);
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"Grafton Regis, Northants", {"Edward IV //", "Elizabeth /Woodville/"}},  // a marriage
      {"Meath, Ireland", {"Edmund /STAFFORD/", "Richard /Wellesley/"}},
      // Born there, without a NAME line; the next record's individual has one.
      {"Asgard, Asia Or, Eastern Europe", {"@I5131@"}},
      {"Asgard, Asia Or, East Europe",
       {"Beltsa //", "Finn //", "Flocwald  \t\t //", "Frithuwald (Bor) //", "Frithuwulf //", "Godwulf //",
        "Odin (Woden) //"}},
  };
  for (const auto& [place, persons] : cases) EXPECT_EQ(pairs.personsOf(place), persons) << place;
  // As many pairs as a reading of the records by hand finds, none of them without a person.
  EXPECT_EQ(pairs.count(), 1528u);
  for (const PlacePersonList::Item& item : pairs.items()) EXPECT_FALSE(item.person.empty()) << item.place;
}

// The royal family file that the GEDCOM Perl module installs as its example (package
// libgedcom-perl): all its families follow the individuals, the last of whom has no place.
TEST_F(LoadTest, MarriagePlacesOfARealFileGoToTheSpouses) {
  const char* const royal = "/usr/share/doc/libgedcom-perl/examples/royal.ged";
  if (!QFileInfo::exists(royal)) GTEST_SKIP() << royal << " (Debian package libgedcom-perl) is not installed";
  ASSERT_EQ(load(royal), LoadResult::Loaded);
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"St. George Chap.,Windsor,,England", {"Alexandra of_Denmark \"Alix\"//", "Edward_VII  /Wettin/"}},
      {"Chapel Royal,St. James Palace", {"George_V  /Windsor/", "Mary_of_Teck (May) //"}},
      {"Vienna,Austria", {"Marie-Christine  /von_Reibnitz/", "Michael  /Windsor/"}},
      // A family without spouses beside two individuals' own places.
      {"Chapel Royal,St. James Palace,England", {"Frederick  /Windsor/", "Gabriella Marina Alexandra/Windsor/"}},
      {"St. Margarets,Westminster,England", {}},  // its family names no spouse
      {"The Wardrobe, Narnia", {"resi test"}},
  };
  for (const auto& [place, persons] : cases) EXPECT_EQ(pairs.personsOf(place), persons) << place;
  for (const PlacePersonList::Item& item : pairs.items()) EXPECT_NE(item.person, "_PRIM test") << item.place;
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LoadTest, LineEndsLfCrLfAndCrAlsoAcrossReadBlocks) {
  const std::string lf = zel::readFile(fixture("records.ged"));
  auto convert = [&](const std::string& end) {
    std::string s;
    for (char c : lf) c == '\n' ? s += end : s += c;
    return s;
  };
  const std::size_t blockSize = DefaultGedcomBlockSize;
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, blockSize}) {
      SCOPED_TRACE((end == "\n"   ? "LF"
                    : end == "\r" ? "CR"
                                  : "CRLF") +
                   std::string(", block ") + std::to_string(block));
      resetTable();
      pairs.clear();
      TestProgress p;
      ASSERT_EQ(load(writeGedcom(convert(end)), &p, block), LoadResult::Loaded);
      EXPECT_EQ(p.done, (std::vector<std::size_t>{40, 5, 8}));
      EXPECT_EQ(table.recordCount(), 7u);
      EXPECT_EQ(pairTexts().front(), "A=B=John /Smith/");
      EXPECT_EQ(pairs.count(), 6u);
    }
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LoadTest, MissingFileReturnsOneAndLeavesTableAndListAlone) {
  ASSERT_EQ(load(fixture("first.ged")), LoadResult::Loaded);
  const std::string before = zel::readFile(tableFile());
  ASSERT_EQ(load(dir.filePath("missing.ged").toStdString(), &progress), LoadResult::Refused);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "File not exists! ABORTED!");
  EXPECT_EQ(table.recordCount(), 2u);
  EXPECT_EQ(pairs.count(), 2u);
  EXPECT_EQ(zel::readFile(tableFile()), before);
  EXPECT_EQ(progress.rows, 0u);
}

TEST_F(LoadTest, DamagedTableFileIsNamedInWordsForTheUserAndKept) {
  const std::string damaged = "\"ID\",\"GEDCOM_PLAC\"\r\n\"one\",\"Berlin\"\r\n";  // an ID that is no number
  zel::writeFileAtomic(tableFile(), damaged);
  try {
    load(fixture("first.ged"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"" + tableFile() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("a record holds a value that does not fit its column"), std::string::npos) << message;
    EXPECT_EQ(message.find("not a valid"), std::string::npos) << message;
  }
  EXPECT_EQ(zel::readFile(tableFile()), damaged);
}

TEST_F(LoadTest, FailedLinesAreReportedAndTheLoadGoesOn) {
  struct Case {
    const char* name;
    std::string gedcom;
    std::vector<std::string> failed;  // "line|data", the line as an editor numbers it
    std::vector<std::string> places;
  };
  const std::vector<Case> cases = {
      // An individual's NAME may stand anywhere in its record, or nowhere: no fault of the line.
      {"individual on the last line", "0 HEAD\n2 PLAC Before\n0 TRLR\n0 @I1@ INDI", {}, {"Before"}},
      {"individual before a last line without NAME", "0 HEAD\n0 @I1@ INDI\n1 SEX M\n", {}, {}},
      {"place on the last lines", "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 PLAC Last\n3 MAP", {"4|2 PLAC Last"}, {}},
      {"levels that are no numbers; blank lines are skipped",
       "0 HEAD\nx PLAC Bad\n\n1 BIRT\n\n2 PLAC Good\n \t\n0 TRLR",
       {"2|x PLAC Bad"},
       {"Good"}},
      // A malformed line is reported once, as itself; the place line above it is no fault.
      {"place scan meeting a line without level",
       "1 BIRT\n2 PLAC Scan\n3 MAP\n  foo\n2 PLAC Next\n0 TRLR",
       {"4|foo"},
       {"Next", "Scan"}},
      {"a broken line right below the place",
       "1 BIRT\n2 PLAC Paderborn\nbroken line number 6\n0 TRLR",
       {"3|broken line number 6"},
       {"Paderborn"}},
      {"malformed lines below several places, each once",
       "1 BIRT\n2 PLAC A\nbad 1\n2 PLAC B\n3 MAP\nbad 2\nbad 3\n1 DEAT\n2 PLAC C\n\nbad 4\n0 TRLR",
       {"3|bad 1", "6|bad 2", "7|bad 3", "11|bad 4"},
       {"A", "B", "C"}},
      {"a line with a NUL byte",
       "1 BIRT\n2 PLAC Nul\n3 NOTE a\0b\n2 PLAC Next\n0 TRLR"s,
       {"3|3 NOTE a<NUL>b - the line holds a NUL byte"},
       {"Next", "Nul"}},
      {"a place line with a NUL byte",
       "1 BIRT\n2 PLAC Pa\0ris\n2 PLAC Next\n0 TRLR"s,
       {"2|2 PLAC Pa<NUL>ris - the line holds a NUL byte"},
       {"Next"}},
      {"a line of a NUL byte alone, and one with blanks around it",
       "1 BIRT\n2 PLAC Nul\n\0\n2 PLAC Next\n \0 \n0 TRLR"s,
       {"3|<NUL> - the line holds a NUL byte", "5|<NUL> - the line holds a NUL byte"},
       {"Next", "Nul"}},
      {"a NUL byte at a line's end",
       "1 BIRT\n2 PLAC Paris\0\n2 PLAC Next\0\0\r\n0 TRLR"s,
       {"2|2 PLAC Paris<NUL> - the line holds a NUL byte", "3|2 PLAC Next<NUL><NUL> - the line holds a NUL byte"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetTable();
    ui->messages.clear();
    TestProgress p;
    ASSERT_EQ(load(writeGedcom(c.gedcom), &p), LoadResult::Loaded);
    EXPECT_EQ(failedLines(p), c.failed);
    std::vector<std::string> got;
    for (const auto& [text, coordinates] : places()) got.push_back(text);
    EXPECT_EQ(got, c.places);
  }
}

TEST_F(LoadTest, TheCountOfSkippedLinesTakesItsPluralFormInGerman) {
  programTranslation().setLanguage("de");
  const std::pair<const char*, const char*> cases[] = {
      {"0 HEAD\nx PLAC Bad\n0 TRLR\n", "1 Zeile konnte nicht verarbeitet werden und wurde übersprungen:\n"},
      {"0 HEAD\nx PLAC Bad\ny PLAC Worse\n0 TRLR\n",
       "2 Zeilen konnten nicht verarbeitet werden und wurden übersprungen:\n"},
  };
  for (const auto& [gedcom, summary] : cases) {
    SCOPED_TRACE(summary);
    ui->messages.clear();
    ASSERT_EQ(load(writeGedcom(gedcom)), LoadResult::Loaded);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].text.startsWith(QString::fromUtf8(summary))) << ui->messages[0].text.toStdString();
  }
}

// The coordinates above a malformed line are the place's; the lines after it are no longer
// below the place. The individual keeps the place.
TEST_F(LoadTest, MalformedLineEndsThePlacesScanAndThePlaceKeepsItsIndividual) {
  struct Case {
    const char* what;
    std::string below;  // the lines between the place line and the next individual
    Coordinates coordinates;
    std::vector<std::string> failed;
  };
  const Case cases[] = {
      {"after the place line", "no level\n3 MAP\n4 LATI N51.7\n4 LONG E8.7\n", {}, {"6|no level"}},
      {"inside the map", "3 MAP\n4 LATI N51.7\n  no level\n4 LONG E8.7\n", {"51.7", ""}, {"8|no level"}},
      {"with a NUL byte",
       "3 MAP\n4 LATI N51.7\n4 LONG E8\0.7\n"s,
       {"51.7", ""},
       {"8|4 LONG E8<NUL>.7 - the line holds a NUL byte"}},
      {"a blank line is none", "3 MAP\n\n4 LATI N51.7\n \n4 LONG E8.7\n", {"51.7", "8.7"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetTable();
    ui->messages.clear();
    pairs.clear();
    TestProgress p;
    const std::string gedcom = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Paderborn\n" + c.below +
                               "0 @I2@ INDI\n1 NAME Bob /Lee/\n1 DEAT\n2 PLAC Paderborn\n0 TRLR\n";
    for (std::size_t block : {std::size_t{7}, DefaultGedcomBlockSize}) {
      ASSERT_EQ(load(writeGedcom(gedcom), &p, block), LoadResult::Loaded);
      EXPECT_EQ(failedLines(p), c.failed);
      EXPECT_EQ(places(), (std::map<std::string, Coordinates>{{"Paderborn", c.coordinates}}));
      EXPECT_EQ(pairs.personsOf("Paderborn"), (std::vector<std::string_view>{"Ann /Lee/", "Bob /Lee/"}));
      ASSERT_EQ(p.done.size(), 3u);
      EXPECT_EQ(p.done[2], 2u);  // both place lines count
      resetTable();
      ui->messages.clear();
      p.log.lines.clear();
    }
  }
}

TEST_F(LoadTest, PlaceTextsAreStoredWholeWithoutTrailingBlanks) {
  const std::string longText(250, 'x');
  const std::string gedcom = "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 PLAC " + longText + "\n3 MAP\n4 LATI N1." +
                             std::string(40, '1') + "\n1 DEAT\n2 PLAC Berlin \t\n1 BURI\n2 PLAC Berlin\n0 TRLR\n";
  const std::string file = writeGedcom(gedcom);
  ASSERT_EQ(load(file), LoadResult::Loaded);
  ASSERT_EQ(load(file), LoadResult::Loaded);
  EXPECT_EQ(places(),
            (std::map<std::string, Coordinates>{{longText, {"1." + std::string(28, '1'), ""}}, {"Berlin", {}}}));
  EXPECT_EQ(pairs.personsOf(longText), (std::vector<std::string_view>{"A /B/"}));

  // A table of an earlier version holds the long text cut to the field: its record is used.
  resetTable();
  const std::size_t r = table.appendRecord();
  table.set(r, table.field("GEDCOM_PLAC"), zel::Value{longText.substr(0, 200)});
  zel::saveTableToFile(table, tableFile(), format);
  ASSERT_EQ(load(file), LoadResult::Loaded);
  EXPECT_EQ(table.recordCount(), 2u);
  EXPECT_EQ(places().count(longText.substr(0, 200)), 1u);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LoadTest, IndentedLinesLoadWithoutMessages) {
  const std::string gedcom =
      "0 HEAD\n  1 GEDC\n    2 VERS 5.5\n0 @I1@ INDI\n  1 NAME Ann /Lee/\n  1 BIRT\n    2  PLAC Dorf\n"
      "      3 MAP\n        4 LATI N1.5\n\t\t4 LONG W2\n0 TRLR\n";
  TestProgress p;
  ASSERT_EQ(load(writeGedcom(gedcom), &p), LoadResult::Loaded);
  EXPECT_EQ(places(), (std::map<std::string, Coordinates>{{"Dorf", {"1.5", "-2"}}}));
  EXPECT_EQ(pairs.personsOf("Dorf"), (std::vector<std::string_view>{"Ann /Lee/"}));
  EXPECT_EQ(p.done, (std::vector<std::size_t>{11, 1, 1}));
  EXPECT_TRUE(p.log.lines.empty());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LoadTest, FileThatIsNoGedcomTextGetsOneMessageAndChangesNothing) {
  ASSERT_EQ(load(fixture("first.ged")), LoadResult::Loaded);
  const std::string tableBefore = zel::readFile(tableFile());
  // A few thousand lines, so that a load line by line would be noticed.
  std::string text = "0 HEAD\r\n";
  for (int i = 0; i < 3000; ++i) text += "1 NOTE line " + std::to_string(i) + "\r\n";
  auto utf16 = [&](bool bigEndian, bool bom) {
    std::string r = bom ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) r += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return r;
  };
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) % 256);
  struct Case {
    const char* what;
    std::string content;
    const char* reason;
  };
  const Case cases[] = {
      {"UTF-16 LE with BOM", utf16(false, true), "it is UTF-16 text"},
      {"UTF-16 BE with BOM", utf16(true, true), "it is UTF-16 text"},
      {"UTF-16 LE without BOM", utf16(false, false), "it is UTF-16 text"},
      {"binary", binary, "it holds binary data"},
      {"other text", "Dear Sir,\nplease find the family tree attached.\n",
       "its first line is no GEDCOM line: Dear Sir,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    pairs.clear();
    pairs.add("Keep", "Me");
    const std::string file = writeGedcom(c.content);
    TestProgress p;
    EXPECT_EQ(load(file, &p), LoadResult::Refused);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    const std::string message = ui->messages[0].text.toStdString();
    EXPECT_NE(message.find("\"" + file + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("cannot be loaded"), std::string::npos) << message;
    EXPECT_NE(message.find("Nothing was loaded."), std::string::npos) << message;
    EXPECT_EQ(p.rows, 0u);
    EXPECT_EQ(zel::readFile(tableFile()), tableBefore);
    EXPECT_EQ(pairs.count(), 1u);
  }
  // A UTF-8 byte order mark and blank lines before the header are no reason.
  ui->messages.clear();
  pairs.clear();
  EXPECT_EQ(load(writeGedcom("\xEF\xBB\xBF\r\n\r\n0 HEAD\r\n1 BIRT\r\n2 PLAC Köln\r\n0 TRLR\r\n")), LoadResult::Loaded);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(places().count("Köln"), 1u);
}

// A file is judged by the shape of its bytes: a stray NUL or other control byte is the fault of
// its line alone, wherever in the file it stands.
TEST_F(LoadTest, StrayControlBytesAreMalformedLinesNotBinaryFiles) {
  const std::string big = [] {
    std::string r;
    for (int i = 0; r.size() < 200 * 1024; ++i) r += "1 NOTE line " + std::to_string(i) + "\n";
    return r;
  }();
  const std::string head = "0 HEAD\n1 BIRT\n2 PLAC Vorn\n";
  const std::string tail = "1 DEAT\n2 PLAC Hinten\n0 TRLR\n";
  struct Case {
    const char* what;
    std::string content;
    std::string failedData;  // of the one reported line
  };
  const std::string nulLine = "1 NOTE x\0y\n"s;
  // The note lines up to the line that begins after `at` bytes, and the rest.
  const auto upTo = [&](std::size_t at) { return big.substr(0, big.find('\n', at) + 1); };
  const auto from = [&](std::size_t at) { return big.substr(big.find('\n', at) + 1); };
  const Case cases[] = {
      {"NUL in a short file", head + nulLine + tail, "1 NOTE x<NUL>y - the line holds a NUL byte"},
      {"NUL in the first 64 KB", head + upTo(30 * 1024) + nulLine + from(30 * 1024) + tail,
       "1 NOTE x<NUL>y - the line holds a NUL byte"},
      {"NUL at 100 KB", head + upTo(100 * 1024) + nulLine + from(100 * 1024) + tail,
       "1 NOTE x<NUL>y - the line holds a NUL byte"},
      {"three control bytes", head + "1 NOTE \x01\x02\x03\n" + tail, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetTable();
    ui->messages.clear();
    TestProgress p;
    ASSERT_EQ(load(writeGedcom(c.content), &p), LoadResult::Loaded);
    const std::vector<std::string> failed = failedLines(p);
    if (c.failedData.empty()) {
      EXPECT_TRUE(failed.empty());
    } else {
      ASSERT_EQ(failed.size(), 1u);
      EXPECT_EQ(failed[0].substr(failed[0].find('|') + 1), c.failedData);
    }
    std::vector<std::string> got;
    for (const auto& [text, coordinates] : places()) got.push_back(text);
    EXPECT_EQ(got, (std::vector<std::string>{"Hinten", "Vorn"}));
  }
  // Files of that shape are refused as a whole.
  std::string zeros(4096, '\0'), controls = head;
  for (int i = 0; i < 100; ++i) controls += "1 NOTE \x01\x02\x03\x04\n";
  std::string utf16be;
  for (char ch : head + tail) utf16be += std::string{'\0', ch};
  struct Refused {
    const char* what;
    std::string content;
    const char* reason;
  };
  const Refused refused[] = {
      {"NULs only", head + zeros, "it holds binary data"},
      {"a share of control bytes", controls + tail, "it holds binary data"},
      {"UTF-16 BE without BOM", utf16be, "it is UTF-16 text"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    EXPECT_EQ(load(writeGedcom(c.content)), LoadResult::Refused);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.toStdString().find(c.reason), std::string::npos)
        << ui->messages[0].text.toStdString();
  }
}

// GEDCOM LATI and LONG: a value that is no finite number within its range fails the place
// line with the message for an unreadable number, and no place gets the value.
TEST_F(LoadTest, CoordinatesMustBeFiniteNumbersWithinTheirRange) {
  for (std::size_t i = 0; i < std::size(zeltest::CoordinateCases); ++i) {
    const zeltest::CoordinateCase& c = zeltest::CoordinateCases[i];
    SCOPED_TRACE(c.text);
    const bool lat = c.latitude();
    const std::string place = zeltest::casePlace(i);
    const std::string gedcomFile =
        writeGedcom("0 HEAD\n0 @I1@ INDI\n1 NAME Anne /Bronte/\n1 BIRT\n2 PLAC " + place + "\n3 MAP\n4 LATI " +
                    (lat ? c.gedcom : "N10") + "\n4 LONG " + (lat ? "E10" : c.gedcom) + "\n0 TRLR\n");
    ui->messages.clear();
    load(gedcomFile);
    const auto row = table.locate(table.field("GEDCOM_PLAC"), place);
    if (c.valid) {
      ASSERT_TRUE(row.has_value());
      EXPECT_EQ(table.asString(*row, table.field(lat ? "latitude" : "longitude")), c.text);
    } else {
      EXPECT_FALSE(row.has_value());
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_TRUE(ui->messages[0].text.contains(
          QString::fromStdString("'" + c.gedcom + "' is not a valid floating point value")))
          << ui->messages[0].text.toStdString();
    }
  }
}

TEST(CutToFieldSize, CutsBytesButNotInsideAUtf8Character) {
  const std::string a198(198, 'a'), a199(199, 'a');
  EXPECT_EQ(cutToFieldSize(a198 + "ü", 200), a198 + "ü");
  EXPECT_EQ(cutToFieldSize(a199 + "ü", 200), a199);
  EXPECT_EQ(cutToFieldSize(a199 + "\xFC\xFC", 200), a199 + "\xFC");  // not UTF-8: plain bytes
}

// What the lines below a place line give the place: LATI and LONG (N and E dropped, S and W
// turned into a minus sign, the last of each counts) down to the first line that is not a
// deeper level. A value that is no coordinate, or lines that run past the end of the file,
// fail the place line, and the place is not taken.
TEST_F(LoadTest, CoordinatesBelowThePlaceLine) {
  struct Case {
    std::string below;  // the lines after "0 @I1@ INDI" and "1 BIRT"
    std::map<std::string, Coordinates> places;
    std::vector<std::string> failed;
  };
  const Case cases[] = {
      {"2 PLAC Berlin\n3 MAP\n4 LATI N52.5166\n4 LONG E13.4\n1 DEAT\n0 TRLR\n", {{"Berlin", {"52.5166", "13.4"}}}, {}},
      {"2 PLAC Kapstadt\n3 MAP\n4 LATI S33.95\n4 LONG W18.4\n0 TRLR\n", {{"Kapstadt", {"-33.95", "-18.4"}}}, {}},
      {"2 PLAC X\n3 MAP\n4 LATI N90\n4 LONG -180\n0 TRLR\n", {{"X", {"90", "-180"}}}, {}},
      {"2 PLAC X\n3 MAP\n4 LATI N1\n4 LATI N2\n4 LONG E3\n4 LONG 4\n2 DATE\n0 TRLR\n", {{"X", {"2", "4"}}}, {}},
      {"2 PLAC X\n2 LATI N1\n3 LONG E2\n0 TRLR\n", {{"X", {"", ""}}}, {}},  // the scan ends at the same level
      {"2 PLAC X\n3 MAP\n4 LATI N1\nbroken\n4 LONG E2\n0 TRLR\n",
       {{"X", {"1", ""}}},
       {"6|broken"}},                            // and at a line without one
      {"2 PLAC \n3 LATI N1\n0 TRLR\n", {}, {}},  // no PLAC line once trimmed
      {"1 NOTE text\n2 LATI N1\n0 TRLR\n", {}, {}},
      {"2 PLAC X\n3 MAP", {}, {"3|2 PLAC X"}},  // past the end of the file
      // A value that is no coordinate (a letter the format does not know, NAN, out of range).
      {"2 PLAC X\n3 MAP\n4 LATI n52\n0 TRLR\n", {}, {"3|2 PLAC X - 'n52' is not a valid floating point value"}},
      {"2 PLAC X\n3 MAP\n4 LONG Enan\n0 TRLR\n", {}, {"3|2 PLAC X - 'Enan' is not a valid floating point value"}},
      {"2 PLAC X\n3 MAP\n4 LATI S90.5\n0 TRLR\n", {}, {"3|2 PLAC X - 'S90.5' is not a valid floating point value"}},
      // A place line below a place line: the lines below the inner one lie below the outer one too.
      {"2 PLAC Out\n3 PLAC In\n4 MAP\n5 LATI N1\n5 LONG E2\n3 MAP\n4 LATI N3\n1 DEAT\n0 TRLR\n",
       {{"In", {"1", "2"}}, {"Out", {"3", "2"}}},
       {}},
      {"2 PLAC Out\n3 PLAC In\n4 LATI N1\n3 PLAC Next\n4 LATI x\n3 MAP\n4 LATI N3\n0 TRLR\n",
       {{"In", {"1", ""}}},
       {"6|3 PLAC Next - 'x' is not a valid floating point value",
        "3|2 PLAC Out - 'x' is not a valid floating point value"}},  // told as each is decided
      {"2 PLAC Out\n3 PLAC In\n4 MAP", {}, {"3|2 PLAC Out", "4|3 PLAC In"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    resetTable();
    ui->messages.clear();
    TestProgress p;
    ASSERT_EQ(load(writeGedcom("0 @I1@ INDI\n1 BIRT\n" + c.below), &p), LoadResult::Loaded);
    EXPECT_EQ(places(), c.places);
    EXPECT_EQ(failedLines(p), c.failed);
  }
}

// The number of lines the load reports before it processes them: every line end (LF, CR LF, a
// CR alone) and a last line without one, also where a block of the read ends between CR and LF.
TEST_F(LoadTest, TheLinesCountedBeforeTheLoadAreTheLinesOfTheFile) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"0 A\r\n0 B\n0 C\r0 D", 4}, {"0 A\r\n", 1}, {"0 A\r\r\n0 B\n\n0 C", 5}, {"\r\r", 2}, {"", 0},
  };
  for (const auto& [text, lines] : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, DefaultGedcomBlockSize}) {
      SCOPED_TRACE(std::string(text) + ", block " + std::to_string(block));
      TestProgress p;
      ASSERT_EQ(load(writeGedcom(std::string(text)), &p, block), LoadResult::Loaded);
      EXPECT_EQ(p.rows, lines);
      EXPECT_EQ(p.done.at(0), lines);
    }
  }
}

TEST(PlacePersonList, PairsDeduplicatedAndSortedWithoutRegardToCase) {
  PlacePersonList list;
  EXPECT_TRUE(list.add("berlin", "Zoe /X/"));
  EXPECT_TRUE(list.add("Berlin", "anna /Y/"));
  EXPECT_FALSE(list.add("BERLIN", "ANNA /y/"));
  EXPECT_TRUE(list.add("A=B", "Carl"));
  EXPECT_TRUE(list.add("Berlin", ""));
  EXPECT_EQ(list.count(), 4u);
  std::vector<std::string> items;
  for (const auto& i : list.items()) items.push_back(std::string(i.place) + "|" + std::string(i.person));
  EXPECT_EQ(items, (std::vector<std::string>{"A=B|Carl", "Berlin|", "Berlin|anna /Y/", "berlin|Zoe /X/"}));
  // Individuals of a place: the place text exactly as stored.
  EXPECT_EQ(list.personsOf("Berlin"), (std::vector<std::string_view>{"", "anna /Y/"}));
  EXPECT_EQ(list.personsOf("berlin"), (std::vector<std::string_view>{"Zoe /X/"}));
  EXPECT_EQ(list.personsOf("A=B"), (std::vector<std::string_view>{"Carl"}));
  EXPECT_TRUE(list.personsOf("Paris").empty());
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_TRUE(list.add("Berlin", "anna /Y/"));
}

// Pairs added by number, checked at once or later, follow the same rules, and one added
// later is seen by every reader and by a pair added at once after it.
TEST(PlacePersonList, PairsByNumberAddedLaterAreDeduplicatedBeforeAnyRead) {
  PlacePersonList list;
  const std::uint32_t berlin = list.placeNumber("Berlin"), lower = list.placeNumber("berlin");
  const std::uint32_t anna = list.personNumber("anna /Y/"), upper = list.personNumber("ANNA /y/");
  list.addPairLater(berlin, anna);
  list.addPairLater(lower, upper);  // equal but for letter case
  EXPECT_FALSE(list.addPair(lower, anna));
  for (std::uint32_t i = 0; i < 40; ++i)  // more than are held back at once
    list.addPairLater(list.placeNumber("P" + std::to_string(i % 20)), i % 2 ? anna : upper);
  EXPECT_EQ(list.count(), 21u);
  EXPECT_EQ(list.personsOf("Berlin"), (std::vector<std::string_view>{"anna /Y/"}));
  EXPECT_EQ(list.personsOf("P3"), (std::vector<std::string_view>{"anna /Y/"}));
  list.addPairLater(list.placeNumber("Rom"), anna);
  EXPECT_EQ(list.items().back().place, "Rom");
  list.addPairLater(list.placeNumber("Rom"), anna);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_TRUE(list.add("Rom", "anna /Y/"));
}

// Thousands of texts of every length, more than the list holds at first, are kept whole and
// found by their text; a read between two adds sees the texts added after it.
TEST(PlacePersonList, ManyTextsOfEveryLengthAreKeptWhole) {
  const auto place = [](int i) { return "Place " + std::string(i % 40, 'x') + std::to_string(i); };
  const auto person = [](int i) { return std::string(i % 23, 'n') + " /" + std::to_string(i) + "/"; };
  constexpr int Count = 3000;
  PlacePersonList list;
  for (int i = 0; i < Count; ++i) {
    ASSERT_TRUE(list.add(place(i), person(i)));
    const std::string name = person(i);
    if (i % 1000 == 999) ASSERT_EQ(list.personsOf(place(i)), std::vector<std::string_view>{name}) << i;
  }
  for (int i = 0; i < Count; ++i) {
    const std::string name = person(i);
    EXPECT_EQ(list.personsOf(place(i)), std::vector<std::string_view>{name}) << i;
  }
  const auto digits = [](std::string_view s) { return s.substr(s.find_first_of("0123456789"), 4); };
  ASSERT_EQ(list.items().size(), static_cast<std::size_t>(Count));
  for (const PlacePersonList::Item& item : list.items())
    EXPECT_EQ(digits(item.place), digits(item.person).substr(0, digits(item.person).find('/'))) << item.place;
}

}  // namespace
