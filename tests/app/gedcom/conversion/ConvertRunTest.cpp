// A conversion run of a GEDCOM file into the four destination formats, checked byte for byte
// against hand-written expected files; the destination-name rule, the status log and the
// result codes of refused and failed runs.
#include "tests/app/gedcom/conversion/ConversionFixture.h"

namespace {

using namespace conversiontest;

// Each case converts family.ged with an empty destination, so the output name is derived as
// family_ plus the format name plus .ged.
TEST_F(Conversion, GoldenFilesInAllFormats) {
  struct Case {
    ConvertFormat format;
    PlaceSource source;
    const char* expected;
  };
  const Case cases[] = {
      {ConvertFormat::El, PlaceSource::OwnTable, "expected_own_EL"},
      {ConvertFormat::Gedcom551, PlaceSource::OwnTable, "expected_own_551"},
      {ConvertFormat::PlacDefn, PlaceSource::OwnTable, "expected_own_PLAC_DEFN"},
      {ConvertFormat::Tng, PlaceSource::OwnTable, "expected_own_TNG"},
      {ConvertFormat::Tng, PlaceSource::TngPlaces, "expected_tng_TNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ui->messages.clear();
    memo.clear();
    // The expected .log files hold no such line, so a run must clear the memo before it logs.
    memo.appendLines(QStringLiteral("left from the last run"));
    ASSERT_EQ(convertGedcom(params(c.format, c.source), sources()), ConvertResult::Done);
    const std::string destination = dir + "family_" + convertFormatName(c.format) + ".ged";
    EXPECT_EQ(zel::readFile(destination), zel::readFile(Data + c.expected + ".ged"));
    EXPECT_EQ(linesOf(memo), zel::readFile(Data + c.expected + ".log"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
    EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n(" + zel::toQString(destination) + ")");
    // Two Tng cases share the name family_TNG.ged; removing each output makes the next case write
    // a new file and not compare a leftover.
    fs::remove(destination);
  }
  // No run, in any format, changes the source file.
  EXPECT_EQ(zel::readFile(dir + "family.ged"), zel::readFile(Data + "family.ged"));
}

// Real files whose header has no version line below GEDC (royal92.ged of PAF 2.2 has no GEDC
// at all), converted in each format with the places of a TNG site, are completed back into the
// site's places: the completion knows every destination by its marker.
TEST_F(Conversion, RealFilesConvertedInEachFormatAreCompleted) {
  programTranslation().setLanguage("en");  // the plural forms of the closing box
  // known.bak carries coordinates for both places, and the site copy below has the same places
  // with empty fields; completing must fill in the coordinates from the converted file.
  zel::writeFileAtomic(
      dir + "known.bak",
      "\"1\",\"t\",\"Westminster,Abbey,London,England\",\"-0.1275\",\"51.4994\",\"15\",\"1\",\"abbey\"\r\n"
      "\"2\",\"t\",\"Paris,France\",\"2.35\",\"48.85\",,,\r\n");
  const std::string site =
      "\"1\",\"t\",\"Westminster,Abbey,London,England\",,,,,\r\n\"2\",\"t\",\"Paris,France\",,,,,\r\n";
  std::vector<std::string> files;
  // Every file in data/real is converted in all four formats; the folder must not be empty, so the
  // loop cannot pass by doing nothing.
  for (const auto& e : fs::directory_iterator(Data + "real")) files.push_back(e.path().filename().string());
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    // overwrite_existing lets the copy succeed even when the target name already exists in the
    // temporary folder.
    fs::copy_file(Data + "real/" + file, dir + file, fs::copy_options::overwrite_existing);
    for (ConvertFormat format :
         {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(file + " " + convertFormatName(format));
      ui->messages.clear();
      ConvertParameters p = params(format, PlaceSource::TngPlaces);
      p.sourceFile = dir + file;
      p.tngPlacesFile = dir + "known.bak";
      ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
      // With an empty destination, this gives the derived name the run wrote to.
      const std::string converted = conversionDestination(p.sourceFile, {}, format);
      ConvertFormat marked = ConvertFormat::None;
      const std::string text = zel::readFile(converted);
      // completionFormat finds the format marker in the converted lines and reports it in marked,
      // which must match the format the run used.
      EXPECT_TRUE(completionFormat(zel::splitLines(text), marked));
      EXPECT_EQ(marked, format);
      ui->messages.clear();
      zel::writeFileAtomic(dir + "site.bak", site);
      // Completion writes site_01.bak; it is removed before each round so the checks below read
      // only this round's output.
      fs::remove(dir + "site_01.bak");
      ConvertParameters c;
      c.destinationFile = converted;
      c.tngPlacesFile = dir + "site.bak";
      c.statusSink = &status;
      EXPECT_EQ(completeTngPlaces(c, CompleteSources{}), CompleteResult::Done);
      ASSERT_EQ(ui->messages.size(), 1u);
      // Both site places got their coordinates, so the box reports 2.
      EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n2 places completed.");
      const std::string completed = zel::readFile(dir + "site_01.bak");
      EXPECT_NE(completed.find("\"Westminster,Abbey,London,England\",\"-0.1275\",\"51.4994\""), std::string::npos)
          << completed;
      EXPECT_NE(completed.find("\"Paris,France\",\"2.35\",\"48.85\""), std::string::npos) << completed;
    }
  }
}

// From the cases: an existing chosen destination is kept and a missing one falls back to the
// derived name; a .ged extension in any case is replaced by the suffix plus a lowercase .ged,
// other extensions are kept with the suffix and .ged appended; folder names and relative paths
// stay as they are.
TEST_F(Conversion, DestinationNameRule) {
  struct Case {
    std::string source, destination;
    std::string suffix;
    std::string expected;
  };
  const std::string existing = dir + "chosen.ged";
  zel::writeFileAtomic(existing, "old");
  const Case cases[] = {
      {dir + "family.ged", existing, "_EL", existing},
      {dir + "family.ged", dir + "missing.ged", "_EL", dir + "family_EL.ged"},
      {dir + "family.ged", "", "_551", dir + "family_551.ged"},
      {dir + "Family.GED", "", "_EL", dir + "Family_EL.ged"},
      {dir + "Data.ged/tree.ged", "", "_551", dir + "Data.ged/tree_551.ged"},
      {dir + "Data.ged/tree", "", "_551", dir + "Data.ged/tree_551.ged"},
      {dir + "family.txt", "", "_TNG", dir + "family.txt_TNG.ged"},
      {dir + "my.gedcom", "", "_EL", dir + "my.gedcom_EL.ged"},
      {"family.ged", "", "_EL", "family_EL.ged"},
  };
  for (const Case& c : cases) EXPECT_EQ(destinationFileName(c.source, c.destination, c.suffix), c.expected) << c.source;
}

TEST_F(Conversion, WritesToTheChosenOrDerivedDestinationAndNeverTheSource) {
  // Sources under awkward names, converted without place lookup.
  zel::forceDirectories(dir + "Data.ged");
  fs::copy_file(Data + "family.ged", dir + "Data.ged/Family.GED");
  fs::copy_file(Data + "family.ged", dir + "family.txt");
  const std::string chosen = dir + "chosen.ged";
  zel::writeFileAtomic(chosen, "earlier destination");
  struct Case {
    std::string source, destination, written;
  };
  // Unlike destinationFileName's missing-file case, the run writes to a new name whose folder
  // exists; only a missing folder makes it fall back to the derived name.
  const Case cases[] = {
      {dir + "family.ged", chosen, chosen},
      {dir + "family.ged", dir + "new.ged", dir + "new.ged"},  // a new name in an existing folder
      {dir + "family.ged", dir + "no folder/new.ged", dir + "family_EL.ged"},
      {dir + "Data.ged/Family.GED", "", dir + "Data.ged/Family_EL.ged"},
      {dir + "family.txt", "", dir + "family.txt_EL.ged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ConvertParameters p = params(ConvertFormat::El, PlaceSource::None);
    p.sourceFile = c.source;
    p.destinationFile = c.destination;
    ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
    const std::string out = zel::readFile(c.written);
    // The EL marker in the header shows that the output was written in EL format.
    EXPECT_NE(out.find("2 VERS 5.5 ZV_EL\r\n"), std::string::npos);
    EXPECT_EQ(zel::readFile(c.source), zel::readFile(Data + "family.ged"));
  }
  // The fallback does not create the missing folder.
  EXPECT_FALSE(fs::exists(dir + "no folder"));
  // The folder named Data.ged is not treated as the source, so no Data_EL.ged appears next to it.
  EXPECT_FALSE(fs::exists(dir + "Data_EL.ged"));
}

TEST_F(Conversion, RefusedRunsWriteNothing) {
  // A symbolic link as destination that leads to the source.
  fs::create_symlink(dir + "family.ged", dir + "link.ged");
  struct Case {
    const char* what;
    std::function<void(ConvertParameters&)> change;
    ConvertResult result;
    QString message;
    // The expected values show that source and destination refusals keep the earlier log, while
    // TNG places refusals clear it.
    bool memoCleared;
  };
  const Case cases[] = {
      {"source missing", [&](ConvertParameters& p) { p.sourceFile = dir + "none.ged"; }, ConvertResult::SourceMissing,
       "GEDCOM 5.5 file not exists!", false},
      {"TNG places missing",
       [&](ConvertParameters& p) {
         p.placeSource = PlaceSource::TngPlaces;
         p.tngPlacesFile = dir + "none.bak";
       },
       ConvertResult::TngPlacesMissing, "The TNG places file \"" + zel::toQString(dir) + "none.bak\" does not exist.",
       true},
      {"TNG places file not named",
       [&](ConvertParameters& p) {
         p.placeSource = PlaceSource::TngPlaces;
         p.tngPlacesFile.clear();
       },
       ConvertResult::TngPlacesMissing, "No TNG places file is chosen: the field", true},
      {"destination is the source", [&](ConvertParameters& p) { p.destinationFile = p.sourceFile; },
       ConvertResult::DestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
      {"destination leads to the source", [&](ConvertParameters& p) { p.destinationFile = dir + "link.ged"; },
       ConvertResult::DestinationIsSource, "The destination file is the GEDCOM 5.5 file itself!", false},
  };
  // The folder snapshot is taken once; every refused case must leave it unchanged, including the
  // link and the source.
  const auto before = folderContents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("earlier log"));
    ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
    c.change(p);
    EXPECT_EQ(convertGedcom(p, sources()), c.result);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    // Only the start of the message is checked; the text after it, such as the field name, is not
    // compared.
    EXPECT_TRUE(ui->messages[0].text.startsWith(c.message)) << zel::fromQString(ui->messages[0].text);
    EXPECT_EQ(memo.toPlainText().isEmpty(), c.memoCleared);
    EXPECT_EQ(folderContents(dir), before);
  }
}

TEST_F(Conversion, FailedRunLeavesEarlierDestination) {
  zel::writeFileAtomic(dir + "bad.ged", "0 HEAD\r\n1 BIRT\r\nx PLAC Berlin\r\n0 TRLR\r\n");
  zel::writeFileAtomic(dir + "bad_EL.ged", "earlier destination");
  const auto before = folderContents(dir);
  ConvertParameters p = params(ConvertFormat::El, PlaceSource::OwnTable);
  p.sourceFile = dir + "bad.ged";
  try {
    convertGedcom(p, sources());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The load error surfaces as an exception from convertGedcom, not as a message box.
    EXPECT_STREQ(e.what(), "Row 2: the place line does not begin with a level number: x PLAC Berlin");
  }
  // The earlier bad_EL.ged and every other file keep their contents, so a failed run replaces
  // nothing.
  EXPECT_EQ(folderContents(dir), before);
  EXPECT_TRUE(ui->messages.empty());
}

// The place lines of the log show UTF-8 place texts as they are and other bytes as
// Windows-1252, just as the text of the file is shown elsewhere.
TEST_F(Conversion, LogShowsPlaceTextsInEitherEncoding) {
  {
    // Adds a table row whose place text is "München" in Windows-1252 bytes, so the own table
    // matches the non-UTF-8 place line below.
    std::string table = zel::readFile(dataFolder + "T_GEDCOM_Places.txt");
    table += "\"90\",\"M\xFCnchen\",\"1\",\"48.14\",\"11.58\",,,,\r\n";
    zel::writeFileAtomic(dataFolder + "T_GEDCOM_Places.txt", table);
  }
  // One place line is in Windows-1252 bytes (0xFC) and the other in UTF-8 (0xC3 0xB6), so both
  // encodings reach the log.
  zel::writeFileAtomic(dir + "enc.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC M\xFCnchen\r\n2 PLAC K\xC3\xB6ln\r\n0 TRLR\r\n");
  ConvertParameters p = params(ConvertFormat::Gedcom551, PlaceSource::OwnTable);
  p.sourceFile = dir + "enc.ged";
  ASSERT_EQ(convertGedcom(p, sources()), ConvertResult::Done);
  const std::string log = linesOf(memo);
  // Both places appear in the log as UTF-8 text.
  EXPECT_NE(log.find("Start converting\n> M\xC3\xBCnchen\n> K\xC3\xB6ln\nEnd converting\n"), std::string::npos) << log;
}

}  // namespace
