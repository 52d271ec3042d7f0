// The special conversions: ORDI to MARR, call-name marking in name lines and the RTF
// underlining step; each run checked byte for byte against a small expected file, plus the
// destination names, the refusals and the page's controls.
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "app/core/startup/AppContext.h"
#include "app/gui/SpecialConversionsPage.h"
#include "app/core/startup/Startup.h"
#include "app/core/gedcom/SpecialConversions.h"

#include "platform/FileNameEdit.h"
#include "platform/FileUtil.h"
#include "platform/Translation.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

// Reads a file name from an edit, as the page reads the main window's.
SpecialConversionsPage::FileNameSource fileName(const zel::FileNameEdit& edit) {
  // The lambda captures the edit by reference and reads its text only when the page calls it, so a
  // later setText on the edit is seen by the next run; the edit must outlive the page that holds
  // the source.
  return [&edit] { return edit.text(); };
}

// Folder of the fixture files; it ends in a slash so a bare file name can be appended directly, as
// in Data + "progen.ged".
const std::string Data = std::string(ZELVORA_TEST_DATA) + "/data/";

// Maps each regular file's bare name to its bytes, subfolders included, so two snapshots compare
// equal only if no file was added, removed or changed; two files of the same name in different
// subfolders share one key, and the last one visited wins.
std::map<std::string, std::string> folderContents(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = zel::readFile(e.path().string());
  return m;
}

// An empty log gives an empty list, not the single empty string that split returns for empty text,
// so a check for exact lines sees no phantom line.
QStringList linesOf(const StatusLogView& memo) {
  return memo.toPlainText().isEmpty() ? QStringList() : memo.toPlainText().split('\n');
}

// ---------------------------------------------------------------------------------------
// Line conversions

TEST(ORDIToMARR, OnlyLevelOneORDITagsBecomeMARR) {
  // converted is compared only where ordi is true, so the empty strings in the refused rows are
  // never checked against ordiToMarrLine.
  struct Case {
    const char* line;
    bool ordi;
    const char* converted;
  } cases[] = {
      {"1 ORDI", true, "1 MARR"},
      {"1 ORDI Y", true, "1 MARR Y"},
      {"1 ORDI Ordinariat", true, "1 MARR Ordinariat"},  // only the tag changes
      {"   1 ORDI", true, "   1 MARR"},
      {"2 ORDI", false, ""},
      {"11 ORDI", false, ""},
      {"1 ORDINATION", false, ""},
      {"1 ordi", false, ""},
      {"2 NOTE see 1 ORDI", false, ""},
      {"1 MARR", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // isOrdiLine decides alone whether a line counts; the rows show that it needs level 1 exactly,
    // the upper-case tag as a whole word, and nothing but blanks before the level.
    EXPECT_EQ(isOrdiLine(c.line), c.ordi);
    if (c.ordi) {
      EXPECT_EQ(ordiToMarrLine(c.line), c.converted);
    }
  }
}

// A call-name line needs all three: level 1 or 2 as a whole number, the tag NAME or GIVN as a
// whole word, and the quote somewhere on the line.
TEST(CallNameMarking, NameLinesAreThoseWithTheirTagAndTheQuote) {
  struct Case {
    const char* line;
    bool name;
  } cases[] = {
      {"1 NAME Johann 'Georg' /Meier/", true}, {"2 GIVN Johann 'Georg'", true}, {"  1 NAME 'Georg'", true},
      {"1 NAME Johann Georg /Meier/", false},  // no quote
      {"1 NOTE called 'Georg'", false},        // quote outside a name line
      {"2 NOTE see 1 NAME 'Georg'", false},    {"11 NAME 'Georg'", false},      {"1 NAMEX 'Georg'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(isCallNameLine(c.line, "'"), c.name);
  }
  // An empty quote makes no line a call-name line, even one that holds quotes.
  EXPECT_FALSE(isCallNameLine("1 NAME 'Georg'", ""));
}

// first asks for the marked name to move right behind the tag, ahead of the other given names;
// without it the marked name stays where the quoted name stood.
TEST(CallNameMarking, QuotedCallNameIsEnclosedInTheCodes) {
  struct Case {
    const char* line;
    bool first;
    const char* marked;
  } cases[] = {
      // Call name in the middle, last, first.
      {"1 NAME Johann 'Georg' /Meier/", false, "1 NAME Johann [!Georg!] /Meier/"},
      {"1 NAME Johann 'Georg' /Meier/", true, "1 NAME [!Georg!] Johann /Meier/"},
      {"2 GIVN Johann 'Georg'", false, "2 GIVN Johann [!Georg!]"},
      {"2 GIVN Johann 'Georg'", true, "2 GIVN [!Georg!] Johann"},
      {"1 NAME 'Georg' Johann /Meier/", false, "1 NAME [!Georg!] Johann /Meier/"},
      {"1 NAME 'Georg' Johann /Meier/", true, "1 NAME [!Georg!] Johann /Meier/"},
      {"1 NAME Hans 'Georg' Johann /Meier/", true, "1 NAME [!Georg!] Hans Johann /Meier/"},
      // A quoted repetition of a given name: the repetition goes, the given name is marked.
      {"1 NAME Johann Georg 'Georg' /Meier/", false, "1 NAME Johann [!Georg!] /Meier/"},
      {"1 NAME Johann Georg 'Georg' /Meier/", true, "1 NAME [!Georg!] Johann /Meier/"},
      {"1 NAME Georg Johann 'Georg' /Meier/", false, "1 NAME [!Georg!] Johann /Meier/"},
      // ... and a longer name beginning with the same letters stays as it is.
      {"1 NAME Georgine Georg 'Georg' /Kurz/", false, "1 NAME Georgine [!Georg!] /Kurz/"},
      // Two call names on one line, each handled on its own.
      {"1 NAME Maria 'Lisa' Anna 'Liese' /Roth/", false, "1 NAME Maria [!Lisa!] Anna [!Liese!] /Roth/"},
      // Letters beyond ASCII.
      {"1 NAME Jürgen 'Jörg' /Müller/", true, "1 NAME [!Jörg!] Jürgen /Müller/"},
      {"1 NAME Jörg Hans 'Jörg' /Müller/", false, "1 NAME [!Jörg!] Hans /Müller/"},
      // Indented line: the marked name goes right behind the tag.
      {"  1 NAME Johann 'Georg' /Meier/", true, "  1 NAME [!Georg!] Johann /Meier/"},
      // A quote left open marks nothing (no underlining to the end of the document).
      {"1 NAME Hans /O'Brien/", false, "1 NAME Hans /O'Brien/"},
      {"1 NAME Sean 'Paddy' /O'Brien/", false, "1 NAME Sean [!Paddy!] /O'Brien/"},
      // Two quotes side by side.
      {"1 NAME Johann '' /Meier/", true, "1 NAME Johann [!!] /Meier/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The codes go in as one aggregate in the order quote, start code, end code, first position.
    EXPECT_EQ(markCallName(c.line, {"'", "[!", "!]", c.first}), c.marked);
  }
}

// A quote is matched as one whole character, whatever its byte length, never as a byte string;
// this is what keeps a two-character quote from matching at all.
TEST(CallNameMarking, TheQuoteIsOneCharacter) {
  // One character of several bytes is a quote like any other.
  EXPECT_EQ(markCallName("1 NAME Johann \xC2\xB4Georg\xC2\xB4 /Meier/", {"\xC2\xB4", "[!", "!]", false}),
            "1 NAME Johann [!Georg!] /Meier/");
  // Two characters never match: the line stays as it is.
  EXPECT_EQ(markCallName("1 NAME Johann ''Georg'' /Meier/", {"''", "[!", "!]", true}),
            "1 NAME Johann ''Georg'' /Meier/");
  // A line of a Windows-1252 file gets the quote and codes in that form.
  EXPECT_TRUE(isCallNameLine("1 NAME J\xFCrgen \xB4J\xF6rg\xB4", "\xC2\xB4"));
  EXPECT_EQ(markCallName("1 NAME J\xFCrgen \xB4J\xF6rg\xB4 /M\xFCller/", {"\xC2\xB4", "\xC2\xAB", "\xC2\xBB", true}),
            "1 NAME \xABJ\xF6rg\xBB J\xFCrgen /M\xFCller/");
  // A one-byte quote in an 8-bit line works as well; the bytes of the name between the quotes pass
  // through unchanged.
  EXPECT_EQ(markCallName("1 NAME J\xFCrgen 'J\xF6rg' /M\xFCller/", {"'", "[!", "!]", false}),
            "1 NAME J\xFCrgen [!J\xF6rg!] /M\xFCller/");
  // Other codes.
  EXPECT_EQ(markCallName("1 NAME Johann \"Georg\" /Meier/", {"\"", "<u>", "</u>", true}),
            "1 NAME <u>Georg</u> Johann /Meier/");
}

TEST(RTFUnderlining, CodesBecomeTheUnderliningControlWords) {
  struct Case {
    const char* line;
    const char* start;
    const char* end;
    const char* underlined;
  } cases[] = {
      {"Johann [!Georg!] Meier", "[!", "!]", "Johann \\ul Georg\\ulnone  Meier"},
      {"[!Lisa!] and [!Liese!]", "[!", "!]", "\\ul Lisa\\ulnone  and \\ul Liese\\ulnone "},
      {"Johann <U>Georg</U> Meier", "<u>", "</u>", "Johann \\ul Georg\\ulnone  Meier"},  // letter case ignored
      // Codes with RTF's special characters are found as the RTF writer escaped them; the
      // group braces of the document stay.
      {"{\\b Johann \\{Georg\\}}", "{", "}", "{\\b Johann \\ul Georg\\ulnone }"},
      {"J\\'fcrgen [!J\\'f6rg!]", "[!", "!]", "J\\'fcrgen \\ul J\\'f6rg\\ulnone "},
      {"Anna Maria \\par", "[!", "!]", "Anna Maria \\par"},
      {"[!Georg!]", "", "!]", "[!Georg\\ulnone "},  // an empty code replaces nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // underlineRtfLine works on single lines, so a start code and its end code on different lines
    // are each replaced on their own.
    EXPECT_EQ(underlineRtfLine(c.line, c.start, c.end), c.underlined);
  }
}

// ---------------------------------------------------------------------------------------
// Runs

class SpecialRunTest : public ::testing::Test {
 protected:
  // Each test works on copies in a fresh temporary folder, so the fixtures in Data stay untouched;
  // the log starts with one line so a test can see whether a run cleared it or left it alone.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = zel::fromQString(tmp.path()) + "/";
    for (const char* f : {"progen.ged", "names.ged", "names.rtf"}) fs::copy_file(Data + f, dir + f);
    memo.clear();
    memo.appendLines(QStringLiteral("earlier run"));
  }

  // The default codes and no destinationFile: each run then derives its destination name from the
  // source, as DestinationNames shows.
  SpecialParameters params(const std::string& source) {
    SpecialParameters p;
    p.sourceFile = dir + source;
    p.statusSink = &status;
    p.codes.quote = "'";
    p.codes.startCode = "[!";
    p.codes.endCode = "!]";
    return p;
  }

  // Members are built in this order: status gets the address of memo, so memo must be declared
  // before it, and tmp, destroyed last, outlives every file the test writes.
  QTemporaryDir tmp;
  std::string dir;
  StatusLogView memo;
  MemoStatusSink status{&memo};
  // The scripted UI collects every message box in ui->messages instead of showing it, so tests
  // check their type and text.
  zel::ScopedScriptedUi ui;
};

TEST_F(SpecialRunTest, ORDIToMARRWritesTheEventsAsReligiousMarriages) {
  // Read before the run to prove that the run leaves its source byte for byte as it was.
  const std::string source = zel::readFile(dir + "progen.ged");
  EXPECT_EQ(convertOrdiToMarr(params("progen.ged")), SpecialResult::Done);
  EXPECT_EQ(zel::readFile(dir + "progen_MARR.ged"), zel::readFile(Data + "progen_MARR.expected"));
  EXPECT_EQ(zel::readFile(dir + "progen.ged"), source);
  // The four lines without "earlier run": a successful run clears the log before it writes to it.
  EXPECT_EQ(linesOf(memo), QStringList({"Start converting", "End converting", "Destination file saving ...",
                                        "Destination file saved"}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
  // The success box names the destination path in parentheses after a blank line.
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n(" + zel::toQString(dir + "progen_MARR.ged") + ")");
}

TEST_F(SpecialRunTest, PreparationMarksTheCallNamesAndLogsEachNameLine) {
  // Prints each call-name line before and after; the O'Brien line is logged as well, since its
  // quote makes it a name line even though nothing in it changes.
  EXPECT_EQ(prepareCallNameUnderlining(params("names.ged")), SpecialResult::Done);
  EXPECT_EQ(zel::readFile(dir + "names_PreparedUnderlining.ged"),
            zel::readFile(Data + "names_PreparedUnderlining.expected"));
  EXPECT_EQ(linesOf(memo), QStringList({
                               "Start converting",
                               "origin   : 1 NAME Johann 'Georg' /Meier/",
                               "converted: 1 NAME Johann [!Georg!] /Meier/",
                               "origin   : 2 GIVN Johann 'Georg'",
                               "converted: 2 GIVN Johann [!Georg!]",
                               "origin   : 1 NAME Johann Georg 'Georg' /Meier/",
                               "converted: 1 NAME Johann [!Georg!] /Meier/",
                               "origin   : 1 NAME Jürgen 'Jörg' /Müller/",
                               "converted: 1 NAME Jürgen [!Jörg!] /Müller/",
                               "origin   : 1 NAME Hans /O'Brien/",
                               "converted: 1 NAME Hans /O'Brien/",
                               "End converting",
                               "Destination file saving ...",
                               "Destination file saved",
                           }));
  // One box per run: the per-line log adds no message boxes.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
}

TEST_F(SpecialRunTest, UnderliningTurnsTheCodesIntoRTFControlWords) {
  // Underlining logs no per-line pairs, only the start and end of the run and the save.
  EXPECT_EQ(underlineRtf(params("names.rtf")), SpecialResult::Done);
  EXPECT_EQ(zel::readFile(dir + "names_Underlined.rtf"), zel::readFile(Data + "names_Underlined.expected"));
  EXPECT_EQ(linesOf(memo), QStringList({"Start underlining", "End underlining", "Destination file saving ...",
                                        "Destination file saved"}));
}

TEST_F(SpecialRunTest, DestinationNames) {
  // A folder named Data.ged shows that only the file's own extension is replaced; family has no
  // extension; chosen.ged exists with "old" so a run must overwrite it.
  fs::create_directories(dir + "Data.ged");
  fs::copy_file(Data + "progen.ged", dir + "Data.ged/Family.GED");
  fs::copy_file(Data + "progen.ged", dir + "family");
  fs::copy_file(Data + "names.rtf", dir + "Letter.RTF");
  zel::writeFileAtomic(dir + "chosen.ged", "old");

  struct Case {
    // A function pointer lets one table drive all three conversions with the same parameters.
    SpecialResult (*run)(const SpecialParameters&);
    std::string source;
    std::string destination;  // "Destination file:"
    std::string written;
  } cases[] = {
      // The extension of the file name is replaced, in any letter case; folders stay.
      {convertOrdiToMarr, "Data.ged/Family.GED", "", "Data.ged/Family_MARR.ged"},
      {prepareCallNameUnderlining, "Data.ged/Family.GED", "", "Data.ged/Family_PreparedUnderlining.ged"},
      {underlineRtf, "Letter.RTF", "", "Letter_Underlined.rtf"},
      // A source without the extension never becomes its own destination.
      {convertOrdiToMarr, "family", "", "family_MARR.ged"},
      // Only the preparation takes the destination file, and only an existing one.
      {convertOrdiToMarr, "progen.ged", "chosen.ged", "progen_MARR.ged"},
      {prepareCallNameUnderlining, "names.ged", "missing.ged", "names_PreparedUnderlining.ged"},
      {prepareCallNameUnderlining, "names.ged", "chosen.ged", "chosen.ged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.written);
    // Cleared each time so the check of exactly one box holds per run, not in total.
    ui->messages.clear();
    SpecialParameters p = params(c.source);
    // An empty destination leaves destinationFile unset, so the run derives the name itself.
    if (!c.destination.empty()) p.destinationFile = dir + c.destination;
    EXPECT_EQ(c.run(p), SpecialResult::Done);
    EXPECT_TRUE(fs::exists(dir + c.written));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].text.endsWith("(" + zel::toQString(dir + c.written) + ")"));
  }
  // After all cases chosen.ged holds the preparation of names.ged: the ORDI run ignored it and the
  // preparation replaced "old".
  EXPECT_EQ(zel::readFile(dir + "chosen.ged"), zel::readFile(Data + "names_PreparedUnderlining.expected"));
  // A destination file that does not exist is not created; the derived name is used instead.
  EXPECT_FALSE(fs::exists(dir + "missing.ged"));
}

TEST_F(SpecialRunTest, RefusalsShowTheirMessageAndTouchNothing) {
  // Sources that the load refuses: UTF-16 text (a GEDCOM 5.5.5 file) and a letter.
  {
    // Each byte of progen.ged followed by a zero byte after a leading two-byte mark, the form the
    // load reports as UTF-16 text.
    std::string utf16 = "\xFF\xFE";
    for (char c : zel::readFile(dir + "progen.ged")) utf16 += std::string{c, '\0'};
    zel::writeFileAtomic(dir + "utf16.ged", utf16);
    zel::writeFileAtomic(dir + "letter.ged", "Dear Sir,\nthe tree is attached.\n");
  }
  const QString utf16Refused =
      "The file \"" + zel::toQString(dir + "utf16.ged") +
      "\" cannot be converted: it is UTF-16 text; GEDCOM files are read as 8-bit text (ANSI or "
      "UTF-8). Nothing was written.";
  const QString letterRefused =
      "The file \"" + zel::toQString(dir + "letter.ged") +
      "\" cannot be converted: its first line is no GEDCOM line: Dear Sir,. Nothing was written.";
  // Taken after the two bad files are written, so the snapshot holds them; every refusal must
  // leave the folder equal to it.
  const auto before = folderContents(dir);
  struct Case {
    SpecialResult (*run)(const SpecialParameters&);
    SpecialParameters p;
    QString message;
  };
  // Builds the parameters for a source and applies one change to them; the parameter is generic so
  // each case can pass its own lambda.
  auto with = [this](const std::string& source, auto change) {
    SpecialParameters p = params(source);
    change(p);
    return p;
  };
  auto same = [](SpecialParameters&) {};
  // with("") leaves sourceFile as the temporary folder's path, which the GEDCOM runs report as not
  // existing; only the RTF case clears it to an empty string, which gives its own "No RTF file is
  // chosen" message. "./names.ged" is a different spelling of the source's path and is still found
  // to be the source.
  const Case cases[] = {
      {convertOrdiToMarr, with("absent.ged", same), "GEDCOM 5.5 file not exists!"},
      {prepareCallNameUnderlining, with("absent.ged", same), "GEDCOM 5.5 file not exists!"},
      {underlineRtf, with("absent.rtf", same),
       "The RTF file \"" + zel::toQString(dir + "absent.rtf") + "\" does not exist."},
      {convertOrdiToMarr, with("", same), "GEDCOM 5.5 file not exists!"},
      {underlineRtf, with("", [](SpecialParameters& p) { p.sourceFile.clear(); }),
       "No RTF file is chosen: the field \"RTF-File\" is empty. Choose the RTF file to underline."},
      {prepareCallNameUnderlining, with("names.ged", [](SpecialParameters& p) { p.codes.quote.clear(); }),
       "No call name quote defined! Please define call name quote first!"},
      {prepareCallNameUnderlining, with("names.ged", [](SpecialParameters& p) { p.codes.endCode = "[!"; }),
       "Start code = End code! Please use different codes!"},
      {underlineRtf, with("names.rtf", [](SpecialParameters& p) { p.codes.endCode = "[!"; }),
       "Start code = End code! Please use different codes!"},
      // The load's one message for a source it refuses.
      {convertOrdiToMarr, with("utf16.ged", same), utf16Refused},
      {prepareCallNameUnderlining, with("utf16.ged", same), utf16Refused},
      {convertOrdiToMarr, with("letter.ged", same), letterRefused},
      {prepareCallNameUnderlining, with("letter.ged", same), letterRefused},
      // The named destination is the source itself.
      {prepareCallNameUnderlining,
       with("names.ged", [this](SpecialParameters& p) { p.destinationFile = dir + "./names.ged"; }),
       "The destination file is the source file itself! Please choose another destination file.\n\n(" +
           zel::toQString(dir + "./names.ged") + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    ui->messages.clear();
    // Every refusal returns Refused rather than throwing, with one error box whose text is exactly
    // the expected one.
    EXPECT_EQ(c.run(c.p), SpecialResult::Refused);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_EQ(ui->messages[0].text, c.message);
    // A refused run does not even clear the log: the line from SetUp is still the whole text.
    EXPECT_EQ(memo.toPlainText(), "earlier run");
    EXPECT_EQ(folderContents(dir), before);
  }
}

// A run that finds nothing to change says so in the log and in a warning box; its destination
// is the source's copy (with CR LF), as the next step may expect it. An empty source gives an
// empty destination.
TEST_F(SpecialRunTest, RunsThatFindNothingToChangeSaySo) {
  // An empty source must give an empty destination, with the same warning as a file without ORDI.
  zel::writeFileAtomic(dir + "empty.ged", "");
  // Its output progen_MARR.ged is used below as a source that holds no ORDI line.
  EXPECT_EQ(convertOrdiToMarr(params("progen.ged")), SpecialResult::Done);  // holds no ORDI any more afterwards
  zel::writeFileAtomic(dir + "plain.rtf", "{\\rtf1 Anna Maria Schulz\\par\n}");
  const QString noOrdi = "The GEDCOM file holds no ORDI event (a line \"1 ORDI\"): there was nothing to change.";
  struct Case {
    SpecialResult (*run)(const SpecialParameters&);
    std::string source, destination;
    QString why;
  } cases[] = {
      {convertOrdiToMarr, "progen_MARR.ged", "progen_MARR_MARR.ged", noOrdi},
      {convertOrdiToMarr, "names.ged", "names_MARR.ged", noOrdi},
      {convertOrdiToMarr, "empty.ged", "empty_MARR.ged", noOrdi},
      {prepareCallNameUnderlining, "progen.ged", "progen_PreparedUnderlining.ged",
       "The GEDCOM file holds no name with a call name between call name quotes: there was nothing to change."},
      {underlineRtf, "plain.rtf", "plain_Underlined.rtf",
       "The RTF file holds neither the underlining start code nor the end code: there was nothing to change."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    ui->messages.clear();
    // Done, not Refused: finding nothing to change still writes the destination.
    EXPECT_EQ(c.run(params(c.source)), SpecialResult::Done);
    const std::string source = zel::readFile(dir + c.source);
    std::string copy;
    // The expected copy is the source's lines, each ended with CR LF whatever its own line ends
    // were; an empty source yields no lines and so an empty copy.
    for (std::string_view line : zel::splitLines(source)) copy += std::string(line) + "\r\n";
    EXPECT_EQ(zel::readFile(dir + c.destination), copy);
    // contains, since the reason stands among the run's other log lines.
    EXPECT_TRUE(linesOf(memo).contains(c.why));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    // The warning box joins the fixed heading, the reason, the note on the unchanged copy and the
    // destination path in parentheses, each part separated by a blank line.
    EXPECT_EQ(ui->messages[0].text, "Finished, but nothing was changed!\n\n" + c.why +
                                        "\n\nThe destination file is an unchanged copy of the source file.\n\n(" +
                                        zel::toQString(dir + c.destination) + ")");
  }
}

// A folder on the destination path makes the save throw; the exception reaches the caller and the
// run shows no closing box.
TEST_F(SpecialRunTest, FailedWriteShowsNoClosingBoxAndLeavesNothingBehind) {
  // A folder stands where the destination would go: it cannot be replaced by a file.
  fs::create_directory(dir + "names_PreparedUnderlining.ged");
  const auto before = folderContents(dir);
  EXPECT_THROW(prepareCallNameUnderlining(params("names.ged")), std::exception);
  EXPECT_TRUE(ui->messages.empty());
  // The log stops at the saving line: nothing is logged after the failed write.
  EXPECT_EQ(linesOf(memo).back(), "Destination file saving ...");
  EXPECT_EQ(folderContents(dir), before);  // no temporary file left
  // The temporary file of the atomic write is removed, and the folder in the way stays as it was.
  EXPECT_TRUE(fs::is_directory(dir + "names_PreparedUnderlining.ged"));
}

// ---------------------------------------------------------------------------------------
// The page

class SpecialPage : public ::testing::Test {
 protected:
  // The stored sections are deleted so inputs saved by an earlier test run cannot change the
  // defaults; F_Main is the main window's section, F_Test the one the page tests pass in.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = zel::fromQString(tmp.path()) + "/";
    for (const char* f : {"progen.ged", "names.ged", "names.rtf"}) fs::copy_file(Data + f, dir + f);
    zel::SettingsStore store("Zelvora");
    store.deleteKey("F_Main");
    store.deleteKey("F_Test");
    store.commit();
  }
  QTemporaryDir tmp;
  std::string dir;
  zel::ScopedScriptedUi ui;
};

TEST_F(SpecialPage, MainWindowHoldsThePageWithItsDefaults) {
  AppContext context;
  MainWindow w(context);
  // The page lives inside the tab "ElPC_Places_TS_special" of the tab widget "ElPC_Places".
  auto* page = zeltest::child<QWidget>(w, "ElPC_Places_TS_special")->findChild<SpecialConversionsPage*>();
  ASSERT_NE(page, nullptr);
  auto* places = zeltest::child<QTabWidget>(w, "ElPC_Places");
  EXPECT_EQ(places->tabText(places->indexOf(zeltest::child<QWidget>(w, "ElPC_Places_TS_special"))),
            "Special conversions");
  for (const char* name :
       {"ElEditCallNameQuote", "ElEditCallNameUnderliningStartCode", "ElEditCallNameUnderliningEndCode",
        "ElFileNameEditCallNameUnderliningRTF", "ElMemoSpecialConversionsStatus"}) {
    SCOPED_TRACE(name);
    auto* control = zeltest::child<QWidget>(w, "ElPC_Places_TS_special")->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr);
    bool labelled = false;
    // A control counts as labelled if any label on the page has it as buddy.
    for (QLabel* l : page->findChildren<QLabel*>()) labelled = labelled || l->buddy() == control;
    EXPECT_TRUE(labelled);
  }
  EXPECT_EQ(zeltest::child<QLineEdit>(*page, "ElEditCallNameQuote")->text(), "'");
  EXPECT_EQ(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningStartCode")->text(), "[!");
  EXPECT_EQ(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningEndCode")->text(), "!]");
  // The two code edits start disabled; only the double click on the start-code label enables them.
  EXPECT_FALSE(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningStartCode")->isEnabled());
  EXPECT_FALSE(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningEndCode")->isEnabled());
  EXPECT_FALSE(zeltest::child<QCheckBox>(*page, "ElCheckBoxCallNameUnderliningFirstPosition")->isChecked());
  EXPECT_TRUE(zeltest::child<StatusLogView>(*page, "ElMemoSpecialConversionsStatus")->isReadOnly());

  // A double click on "Underlining start code:" enables both code edits.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  // ElLabel1 is the label "Underlining start code:", as GermanTexts also shows.
  QApplication::sendEvent(zeltest::child<QLabel>(*page, "ElLabel1"), &dbl);
  EXPECT_TRUE(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningStartCode")->isEnabled());
  EXPECT_TRUE(zeltest::child<QLineEdit>(*page, "ElEditCallNameUnderliningEndCode")->isEnabled());

  // Closing the window stores the inputs with its settings.
  w.show();
  // Changed after show, so the value stored on close is the edited one, under
  // F_Main/ElEditCallNameQuote with the key "Text".
  zeltest::child<QLineEdit>(*page, "ElEditCallNameQuote")->setText("\"");
  w.close();
  EXPECT_EQ(zel::SettingsStore("Zelvora").readText("F_Main/ElEditCallNameQuote", "Text"), "\"");
}

TEST_F(SpecialPage, ButtonsRunWithTheWindowsInputs) {
  zel::FileNameEdit gedcom, destination;
  // The page reads the GEDCOM and destination names through the two sources, here the local edits,
  // and stores its inputs in the section "F_Test".
  SpecialConversionsPage page(nullptr, fileName(gedcom), fileName(destination), "F_Test");
  // The empty status log shows no scroll bar.
  page.resize(700, 600);
  page.show();
  // With nothing logged yet the log fits its height, so its vertical scroll bar is hidden.
  EXPECT_FALSE(zeltest::child<StatusLogView>(page, "ElMemoSpecialConversionsStatus")->verticalScrollBar()->isVisible());
  gedcom.setText(zel::toQString(dir + "names.ged"));
  destination.setText(zel::toQString(dir + "progen.ged"));  // existing: the preparation writes there
  zeltest::child<QLineEdit>(page, "ElEditCallNameQuote")->setText("'");
  // First position is checked, so the prepared name line expected below has the marked name ahead
  // of Johann.
  zeltest::child<QCheckBox>(page, "ElCheckBoxCallNameUnderliningFirstPosition")->setChecked(true);

  // "Convert" ignores the destination edit.
  zeltest::child<QPushButton>(page, "ElGraphicButtonSpecialConversionORDIToMARRConvert")->click();
  // Convert reads only the GEDCOM edit: it writes names_MARR.ged beside the source, and progen.ged
  // stays equal to the fixture.
  EXPECT_TRUE(fs::exists(dir + "names_MARR.ged"));
  EXPECT_EQ(zel::readFile(dir + "progen.ged"), zel::readFile(Data + "progen.ged"));

  // The preparation writes into the existing destination progen.ged, with CR LF line ends.
  zeltest::child<QPushButton>(page, "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare")->click();
  const std::string prepared = zel::readFile(dir + "progen.ged");
  EXPECT_NE(prepared.find("1 NAME [!Georg!] Johann /Meier/\r\n"), std::string::npos);
  // The button is enabled again once its run is over.
  EXPECT_TRUE(
      zeltest::child<QPushButton>(page, "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare")->isEnabled());

  zeltest::child<zel::FileNameEdit>(page, "ElFileNameEditCallNameUnderliningRTF")
      ->setText(zel::toQString(dir + "names.rtf"));
  // Underlining takes its source from the page's own RTF edit, not from the window's edits.
  zeltest::child<QPushButton>(page, "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining")->click();
  EXPECT_EQ(zel::readFile(dir + "names_Underlined.rtf"), zel::readFile(Data + "names_Underlined.expected"));
  // Three boxes, one for each click.
  EXPECT_EQ(ui->messages.size(), 3u);
  // The log holds only the latest run, so its first line is the underlining's start.
  EXPECT_EQ(zeltest::child<StatusLogView>(page, "ElMemoSpecialConversionsStatus")->toPlainText().split('\n').first(),
            "Start underlining");
}

// The first page saves its inputs in the inner block and is destroyed; a new page in the same
// section must read them all back.
TEST_F(SpecialPage, InputsAreStoredWithTheWindowSettings) {
  zel::FileNameEdit gedcom, destination;
  {
    SpecialConversionsPage page(nullptr, fileName(gedcom), fileName(destination), "F_Test");
    zeltest::child<QLineEdit>(page, "ElEditCallNameQuote")->setText("\"");
    zeltest::child<QLineEdit>(page, "ElEditCallNameUnderliningStartCode")->setText("<u>");
    zeltest::child<QLineEdit>(page, "ElEditCallNameUnderliningEndCode")->setText("</u>");
    zeltest::child<zel::FileNameEdit>(page, "ElFileNameEditCallNameUnderliningRTF")->setText("/home/user/Briefe.rtf");
    zeltest::child<QCheckBox>(page, "ElCheckBoxCallNameUnderliningFirstPosition")->setChecked(true);
    // Called directly, since this page is never shown or closed.
    page.saveSettings();
  }
  SpecialConversionsPage page(nullptr, fileName(gedcom), fileName(destination), "F_Test");
  EXPECT_EQ(zeltest::child<QLineEdit>(page, "ElEditCallNameQuote")->text(), "\"");
  EXPECT_EQ(zeltest::child<QLineEdit>(page, "ElEditCallNameUnderliningStartCode")->text(), "<u>");
  EXPECT_EQ(zeltest::child<QLineEdit>(page, "ElEditCallNameUnderliningEndCode")->text(), "</u>");
  EXPECT_EQ(zeltest::child<zel::FileNameEdit>(page, "ElFileNameEditCallNameUnderliningRTF")->text(),
            "/home/user/Briefe.rtf");
  EXPECT_TRUE(zeltest::child<QCheckBox>(page, "ElCheckBoxCallNameUnderliningFirstPosition")->isChecked());
  // The enabled state is not stored: a new page starts with the code edits disabled, even after
  // codes were saved.
  EXPECT_FALSE(zeltest::child<QLineEdit>(page, "ElEditCallNameUnderliningStartCode")
                   ->isEnabled());  // enabled only by the double click
}

TEST_F(SpecialPage, GermanTexts) {
  zel::FileNameEdit gedcom, destination;
  SpecialConversionsPage page(nullptr, fileName(gedcom), fileName(destination), "F_Test");
  // The switch must report a positive count, or the German checks below would only test the
  // English texts.
  ASSERT_GT(programTranslation().setLanguage("de"), 0);
  // retranslate updates the texts of a page that already exists.
  page.retranslate();
  EXPECT_EQ(zeltest::child<QGroupBox>(page, "ElGroupBoxSpecialConversionORDIToMARR")->title(),
            "Tag ORDI in MARR konvertieren");
  EXPECT_EQ(zeltest::child<QLabel>(page, "ElLabel1")->text(), "Unterstreichung Startcode:");
  zeltest::child<zel::FileNameEdit>(page, "ElFileNameEditCallNameUnderliningRTF")
      ->setText(zel::toQString(dir + "absent.rtf"));
  zeltest::child<QPushButton>(page, "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining")->click();
  // Reset before the assertions, so a failing check cannot leave later tests running in German.
  programTranslation().setLanguage("en");
  ASSERT_EQ(ui->messages.size(), 1u);
  // The refusal message is translated too, with the path inserted into the German text.
  EXPECT_EQ(ui->messages[0].text, "Die RTF-Datei \"" + zel::toQString(dir + "absent.rtf") + "\" existiert nicht.");
}

}  // namespace
