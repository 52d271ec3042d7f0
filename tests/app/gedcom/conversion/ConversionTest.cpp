// Conversion of a GEDCOM file into the four destination formats, checked byte for byte
// against hand-written expected files, plus the destination-name rule and the result codes.
#include "StatusLogView.h"
#include "StatusMemo.h"
#include "PlaceTables.h"
#include "Globals.h"
#include "GedcomConverter.h"
#include "TngPlacesFile.h"

#include <FileUtil.h>
#include <MemTable.h>
#include <TextCodec.h>
#include <UiService.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(ZELVORA_TEST_DATA) + "/data/";

// Lives until the process ends: destroying it from the exit handlers crashes in Qt's
// thread-storage cleanup.
QApplication& App() {
  static int argc = 1;
  static char name[] = "conversion_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

std::string Lines_Of(const TStatus_Log_View& memo) {
  std::string s = zel::fromQString(memo.toPlainText());
  return s.empty() ? s : s + "\n";
}

std::map<std::string, std::string> Folder_Contents(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().string()] = zel::readFile(e.path().string());
  return m;
}

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(tmp.isValid());
    dir = zel::fromQString(tmp.path()) + "/";
    Data_Folder = dir + "data/";
    zel::forceDirectories(Data_Folder);
    fs::copy_file(Data + "T_GEDCOM_Places.txt", Data_Folder + "T_GEDCOM_Places.txt");
    fs::copy_file(Data + "family.ged", dir + "family.ged");
    fs::copy_file(Data + "tng_places.bak", dir + "tng_places.bak");
    DM = &dm;  // the conversion reads the data module's place table
    Prepare_T_Places(tng);
  }
  void TearDown() override { DM = nullptr; }

  TConvert_Parameters Params(std::uint8_t format, std::uint8_t source) {
    TConvert_Parameters P;
    P.SourceFile = dir + "family.ged";
    P.Format = format;
    P.PlaceSource = source;
    P.TNGPlacesFile = dir + "tng_places.bak";
    P.StatusMemo = &status;
    return P;
  }
  TConvert_Sources Sources() {
    TConvert_Sources S;
    S.TNG_Table = &tng;
    return S;
  }

  bool appReady = (App(), true);  // before any widget
  QTemporaryDir tmp;
  std::string dir;
  TDM dm;
  zel::MemTable tng{"T_Places"};
  TStatus_Log_View memo;
  TMemo_Status_Sink status{&memo};
  zel::ScopedScriptedUi ui;
};

TEST_F(Conversion, GoldenFilesInAllFormats) {
  struct Case {
    std::uint8_t format;
    std::uint8_t source;
    const char* expected;
  };
  const Case cases[] = {
      {Format_EL, 0, "expected_own_EL"},
      {Format_551, 0, "expected_own_551"},
      {Format_PLAC_DEFN, 0, "expected_own_PLAC_DEFN"},
      {Format_TNG, 0, "expected_own_TNG"},
      {Format_TNG, 1, "expected_tng_TNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("left from the last run"));
    ASSERT_EQ(Convert_GEDCOM(Params(c.format, c.source), Sources()), Convert_Done);
    const std::string destination = dir + "family_" + Convert_Format_Name(c.format) + ".ged";
    EXPECT_EQ(zel::readFile(destination), zel::readFile(Data + c.expected + ".ged"));
    EXPECT_EQ(Lines_Of(memo), zel::readFile(Data + c.expected + ".log"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
    EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n(" + zel::toQString(destination) + ")");
    fs::remove(destination);
  }
  EXPECT_EQ(zel::readFile(dir + "family.ged"), zel::readFile(Data + "family.ged"));
}

TEST_F(Conversion, TngPlacesFileReadByPosition) {
  Load_T_Places(tng, dir + "tng_places.bak", nullptr);
  ASSERT_EQ(tng.recordCount(), 5u);
  const int ort = tng.field("Ort"), lat = tng.field("LAT"), zoom = tng.field("Zoom"), notes = tng.field("Notiz");
  EXPECT_EQ(tng.asString(0, ort), "Berlin");
  EXPECT_EQ(tng.asString(0, lat), "52.52");
  EXPECT_EQ(tng.asString(2, notes), "say \"hi\"");  // columns after the eighth ignored
  EXPECT_TRUE(tng.isNullAt(2, zoom));
  EXPECT_EQ(tng.asString(4, ort), "Köln");  // last line without line end
  EXPECT_TRUE(tng.isNullAt(4, notes));      // missing columns stay empty

  // A long value is kept whole; a whole-number column without a number is a clear error
  // that leaves the table as it was.
  const std::string longNote(300, 'x');
  Read_TNG_Places(tng, "\"9\",\"t\",\"P\",\"1\",\"2\",\"3\",\"4\",\"" + longNote + "\"\r\n");
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, notes), longNote);
  EXPECT_THROW(Read_TNG_Places(tng, "\"1\",\"t\",\"P\"\r\n\"x\",\"t\",\"Q\"\r\n"), std::runtime_error);
  ASSERT_EQ(tng.recordCount(), 1u);
  EXPECT_EQ(tng.asString(0, tng.field("ID")), "9");
}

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
  for (const Case& c : cases) EXPECT_EQ(Destination_File_Name(c.source, c.destination, c.suffix), c.expected) << c.source;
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
  const Case cases[] = {
      {dir + "family.ged", chosen, chosen},
      {dir + "family.ged", dir + "missing.ged", dir + "family_EL.ged"},
      {dir + "Data.ged/Family.GED", "", dir + "Data.ged/Family_EL.ged"},
      {dir + "family.txt", "", dir + "family.txt_EL.ged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TConvert_Parameters P = Params(Format_EL, 2);
    P.SourceFile = c.source;
    P.DestinationFile = c.destination;
    ASSERT_EQ(Convert_GEDCOM(P, Sources()), Convert_Done);
    const std::string out = zel::readFile(c.written);
    EXPECT_NE(out.find("2 VERS 5.5 ZV_EL\r\n"), std::string::npos);
    EXPECT_EQ(zel::readFile(c.source), zel::readFile(Data + "family.ged"));
  }
  EXPECT_FALSE(fs::exists(dir + "missing.ged"));
  EXPECT_FALSE(fs::exists(dir + "Data_EL.ged"));
}

TEST_F(Conversion, RefusedRunsWriteNothing) {
  // A symbolic link as destination that leads to the source.
  fs::create_symlink(dir + "family.ged", dir + "link.ged");
  struct Case {
    const char* what;
    std::function<void(TConvert_Parameters&)> change;
    int result;
    const char* message;
    bool memoCleared;
  };
  const Case cases[] = {
      {"source missing", [&](TConvert_Parameters& P) { P.SourceFile = dir + "none.ged"; }, Convert_Source_Missing,
       "GEDCOM 5.5 file not exists!", false},
      {"TNG places missing",
       [&](TConvert_Parameters& P) {
         P.PlaceSource = 1;
         P.TNGPlacesFile = dir + "none.bak";
       },
       Convert_TNG_Places_Missing, "Places not exists!", true},
      {"destination is the source", [&](TConvert_Parameters& P) { P.DestinationFile = P.SourceFile; },
       Convert_Destination_Is_Source, "The destination file is the GEDCOM 5.5 file itself!", false},
      {"destination leads to the source", [&](TConvert_Parameters& P) { P.DestinationFile = dir + "link.ged"; },
       Convert_Destination_Is_Source, "The destination file is the GEDCOM 5.5 file itself!", false},
  };
  const auto before = Folder_Contents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    memo.clear();
    memo.appendLines(QStringLiteral("earlier log"));
    TConvert_Parameters P = Params(Format_EL, 0);
    c.change(P);
    EXPECT_EQ(Convert_GEDCOM(P, Sources()), c.result);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_TRUE(ui->messages[0].text.startsWith(c.message)) << zel::fromQString(ui->messages[0].text);
    EXPECT_EQ(memo.toPlainText().isEmpty(), c.memoCleared);
    EXPECT_EQ(Folder_Contents(dir), before);
  }
}

TEST_F(Conversion, FailedRunLeavesEarlierDestination) {
  zel::writeFileAtomic(dir + "bad.ged", "0 HEAD\r\n1 BIRT\r\nx PLAC Berlin\r\n0 TRLR\r\n");
  zel::writeFileAtomic(dir + "bad_EL.ged", "earlier destination");
  const auto before = Folder_Contents(dir);
  TConvert_Parameters P = Params(Format_EL, 0);
  P.SourceFile = dir + "bad.ged";
  try {
    Convert_GEDCOM(P, Sources());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Row 2: the place line does not begin with a level number: x PLAC Berlin");
  }
  EXPECT_EQ(Folder_Contents(dir), before);
  EXPECT_TRUE(ui->messages.empty());
}

// ---- the converter on its own, with a one-place source -------------------------------

std::string Convert_Text(std::uint8_t format, const std::string& source, std::size_t* unwritten = nullptr) {
  TGEDCOM_Converter c(format, [](const std::string& text, TConvert_Place& row) {
    if (text != "Berlin") return false;
    row = {"7", "Berlin", "52.5167", "13.4", "", "", ""};
    return true;
  }, {});
  c.Convert(source);
  if (unwritten) *unwritten = c.Unwritten_Records();
  return c.Output();
}

TEST(Converter, LineEndsAndMarkers) {
  // CR, LF, CR LF and a last line without an end all become CR LF; empty lines stay.
  EXPECT_EQ(Convert_Text(Format_551, "0 HEAD\r1 GEDC\n2 VERS 5.5\r\n\r\n0 TRLR"),
            "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n\r\n0 TRLR\r\n");
  // An already marked file gets a second marker; the first line is never marked; any
  // line with VERS after any line with GEDC is marked.
  EXPECT_EQ(Convert_Text(Format_EL, "2 VERS 5.5 ZV_551\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n"),
            "2 VERS 5.5 ZV_551\r\n1 GEDC\r\n2 VERS 5.5 ZV_551 ZV_EL\r\n");
  EXPECT_EQ(Convert_Text(Format_TNG, "1 SOUR GEDCOMPROG\r\n2 VERS 3\r\n"), "1 SOUR GEDCOMPROG\r\n2 VERS 3 ZV_TNG\r\n");
  // Leading blanks before the level are allowed.
  EXPECT_EQ(Convert_Text(Format_551, "  2 PLAC Berlin\n"), "  2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n4 LONG E13.4\r\n");
}

TEST(Converter, BlocksGiveTheSameResultAsTheWholeFile) {
  // Lines, CR LF pairs and place texts cut by block ends; a last line without line end.
  const std::string source = zel::readFile(Data + "family.ged") + "1 NOTE a\rb\n\r\n2 PLAC Berlin";
  const std::string whole = Convert_Text(Format_EL, source);
  for (std::size_t block : {1u, 2u, 3u, 7u, 64u}) {
    TGEDCOM_Converter c(Format_EL, [](const std::string& text, TConvert_Place& row) {
      if (text != "Berlin") return false;
      row = {"7", "Berlin", "52.5167", "13.4", "", "", ""};
      return true;
    }, {});
    c.Begin();
    std::string pending;
    for (std::size_t at = 0; at <= source.size(); at += block) {
      pending += source.substr(at, block);
      const bool last = at + block > source.size();
      pending.erase(0, c.Process(pending, last));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(c.Output(), whole) << "block " << block;
  }
}

TEST(Converter, RecordsGoBeforeTheTrailer) {
  const std::string record = "0 _PLAC_DEFN\r\n1 PLAC Berlin\r\n2 MAP\r\n3 LATI N52.5167\r\n3 LONG E13.4\r\n";
  struct Case {
    const char* what;
    std::string source, expected;
    std::size_t unwritten;
  };
  const Case cases[] = {
      {"trailer", "2 PLAC Berlin\n0 TRLR\n1 NOTE after\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n1 NOTE after\r\n", 0},
      {"trailing blank", "2 PLAC Berlin\n0 TRLR \n", "2 PLAC Berlin\r\n0 TRLR \r\n", 1},
      {"lower case", "2 PLAC Berlin\n0 trlr\n", "2 PLAC Berlin\r\n0 trlr\r\n", 1},
      {"no trailer", "2 PLAC Berlin\n", "2 PLAC Berlin\r\n", 1},
      {"place after the trailer", "0 TRLR\n2 PLAC Berlin\n", "0 TRLR\r\n2 PLAC Berlin\r\n", 1},
      {"two trailers", "2 PLAC Berlin\n0 TRLR\n0 TRLR\n", "2 PLAC Berlin\r\n" + record + "0 TRLR\r\n0 TRLR\r\n", 0},
  };
  for (const Case& c : cases) {
    std::size_t unwritten = 99;
    EXPECT_EQ(Convert_Text(Format_PLAC_DEFN, c.source, &unwritten), c.expected) << c.what;
    EXPECT_EQ(unwritten, c.unwritten) << c.what;
  }
}

TEST_F(Conversion, MissingTrailerIsReportedNotClaimedComplete) {
  zel::writeFileAtomic(dir + "open.ged", "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n");
  TConvert_Parameters P = Params(Format_EL, 0);
  P.SourceFile = dir + "open.ged";
  ASSERT_EQ(Convert_GEDCOM(P, Sources()), Convert_Done);
  EXPECT_EQ(zel::readFile(dir + "open_EL.ged"), "0 HEAD\r\n1 BIRT\r\n2 PLAC Berlin\r\n3 _LOC @P7@\r\n");
  const std::string log = Lines_Of(memo);
  EXPECT_NE(log.find("Destination file saved\n1 place records are missing: no line \"0 TRLR\" follows their places.\n"),
            std::string::npos)
      << log;
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
  EXPECT_FALSE(ui->messages[0].text.contains("Successfully"));
}

TEST(Converter, LetteredCoordinates) {
  EXPECT_EQ(Lettered_Latitude("0", false), "0N");
  EXPECT_EQ(Lettered_Latitude("0", true), "N0");
  EXPECT_EQ(Lettered_Latitude("-33.9", false), "33.9S");
  EXPECT_EQ(Lettered_Latitude("-33.9", true), "S33.9");
  EXPECT_EQ(Lettered_Longitude("-0.5", false), "0.5W");
  EXPECT_EQ(Lettered_Longitude("13.4", true), "E13.4");
  EXPECT_EQ(Lettered_Longitude("", true), "");
}

TEST(Converter, StartParametersTakeTheLastCheckedFormat) {
  TConvert_Window_State s;
  s.GEDCOM_File = "a.ged";
  s.Destination_File = "b.ged";
  s.Format_EL = true;
  s.Format_PLAC_DEFN = true;
  s.Places_Page = 1;
  s.TNG_Places_File = "tng_places.bak";
  TConvert_Parameters P = Convert_Parameters_From(s, nullptr);
  EXPECT_EQ(P.SourceFile, "a.ged");
  EXPECT_EQ(P.DestinationFile, "b.ged");
  EXPECT_EQ(P.Format, Format_PLAC_DEFN);
  EXPECT_EQ(P.PlaceSource, 1);
  EXPECT_EQ(P.TNGPlacesFile, "tng_places.bak");
}

}  // namespace
