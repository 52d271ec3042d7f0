// The load dialog: steps, counters and captions of a run, and runs that cannot overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QAction>
#include <QTreeWidget>

#include "app/core/startup/AppContext.h"
#include "app/core/startup/Startup.h"
#include "tests/app/gedcom/loading/LoadFixture.h"
#include "tests/common/WindowChild.h"
#include "app/gui/LoadDialog.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/Numbers.h"
#include "app/gui/PlaceTrees.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace {

// Each test builds a LoadDialog on the shared context, a GEDCOM path and the two place trees,
// shows it, calls run(), and then reads the outcome from the dialog's named child widgets, the
// messages collected by the scripted UI, the context's place tables and the trees. Step labels
// report their state through their text colour, compared with Red for pending and Green for done.
// The fixture points the data folder at a temporary directory, so each run writes its place table
// there. The language tests switch the program's translation and set it back to English at the
// end.
const QColor Red = QColor::fromRgb(StepColourPending);
const QColor Green = QColor::fromRgb(StepColourDone);

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    // Each test starts without stored dialog settings (a shown dialog stores them).
    std::filesystem::remove(zel::SettingsStore::fileFor("Zelvora"));
    // The trailing "/" lets tests append file names directly, as in context.folders.data +
    // "T_GEDCOM_Places.txt".
    context.folders.data = dir.path().toStdString() + "/";
    context.placeTables.setDataFolder(context.folders.data);
    // The unready tree's column 0 header is checked later, where it carries the count of places
    // without coordinates.
    unready.setColumnCount(1);
    ready.setColumnCount(3);
  }
  // records fixture padded with note lines to 1234 lines.
  QString gedcom1234() {
    std::string s = zel::readFile(std::string(ZELVORA_TEST_DATA) + "/data/records.ged");
    // This assumes the fixture ends exactly with "0 TRLR\n"; those 7 bytes are cut off so that the
    // trailer can be written again after the filler.
    s.resize(s.size() - std::string("0 TRLR\n").size());
    s += "0 @N1@ NOTE filler\n";
    // records.ged has 40 lines, so 39 stay before the trailer; 39 + 1 NOTE + 1193 CONT + 1 TRLR =
    // 1234.
    for (int i = 0; i < 1193; ++i) s += "1 CONT x\n";
    s += "0 TRLR\n";
    const std::string file = dir.filePath("big.ged").toStdString();
    zel::writeFileAtomic(file, s);
    return QString::fromStdString(file);
  }
  // Step state is read from the WindowText role of the label's palette, not from its text.
  static QColor colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }

  // Members are built in declaration order, so the application exists before the two QTreeWidget
  // members are created, and it is destroyed after them.
  AppHolder app_;
  QTemporaryDir dir;
  AppContext context;
  zel::ScopedScriptedUi ui;
  QTreeWidget unready, ready;
};

// 1234 as counters show it: grouped with the locale's separator ("1,234", "1.234").
QString grouped1234() { return QString::fromStdString(zel::formatCount(1234)); }

TEST_F(DialogTest, RunShowsCountersStepsAndFillsTrees) {
  // run() returns only when the run has ended, so every check after it sees the final counters and
  // trees.
  LoadDialog d(nullptr, context, gedcom1234(), &ready, &unready);
  d.show();
  EXPECT_EQ(colour(zeltest::child<QLabel>(d, "ElLabel_Step_1")), Green);
  EXPECT_EQ(colour(zeltest::child<QLabel>(d, "ElLabel_Step_2")), Red);
  EXPECT_TRUE(zeltest::child<QLabel>(d, "ElLabel_Step_2")->font().bold());
  d.run();

  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_rows")->text(), grouped1234());
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_processed_rows")->text(), grouped1234());
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_founded_individuals")->text(), "5");
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_founded_places")->text(), "8");
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_places_without_coordinates")->text(), "7");
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_places_with_coordinates")->text(), "0");
  // Each count is named for what it counts: 8 PLAC lines name 7 distinct places.
  const auto label = [&d](QLineEdit* e) {
    return d.findChild<QLabel*>(e->objectName() + QStringLiteral("_Label"))->text();
  };
  EXPECT_EQ(label(zeltest::child<QLineEdit>(d, "ElEdit_founded_individuals")), "Individuals (INDI records):");
  EXPECT_EQ(label(zeltest::child<QLineEdit>(d, "ElEdit_founded_places")), "Place entries (PLAC lines):");
  EXPECT_EQ(label(zeltest::child<QLineEdit>(d, "ElEdit_places_without_coordinates")), "Places without coordinates:");
  EXPECT_TRUE(zeltest::child<QCheckBox>(d, "ElCheckBox_Disable_showing_occurring_individuals")
                  ->text()
                  .endsWith("(Use this option with big GEDCOM files)"));
  // Each finished step's caption keeps its step name and closes with a bracketed part; only the
  // start and the closing ")" are fixed.
  for (auto [label, caption] : {std::pair{zeltest::child<QLabel>(d, "ElLabel_Step_2"), "Step 2 - Load GEDCOM ("},
                                std::pair{zeltest::child<QLabel>(d, "ElLabel_Step_3"), "Step 3 - Process data ("},
                                std::pair{zeltest::child<QLabel>(d, "ElLabel_Step_4"), "Step 4 - Generate lists ("}}) {
    EXPECT_TRUE(label->text().startsWith(caption)) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(")"));
    EXPECT_EQ(colour(label), Green);
  }
  EXPECT_FALSE(zeltest::child<QLineEdit>(d, "ElEdit_Start_time")->text().isEmpty());
  EXPECT_FALSE(zeltest::child<QLineEdit>(d, "ElEdit_End_Time")->text().isEmpty());
  EXPECT_FALSE(zeltest::child<QLineEdit>(d, "ElEdit_Duration")->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(unready.headerItem()->text(0), "Places without coordinates [7]");
  EXPECT_TRUE(zel::fileExists(context.folders.data + "T_GEDCOM_Places.txt"));

  // Only the trees, from the table as it stands: the list was emptied, so no individuals.
  zeltest::child<QCheckBox>(d, "ElCheckBox_Only_load_places")->setChecked(true);
  d.run();
  // With only places loaded, steps 2 and 3 report "(skipped)" but still turn green. The rows
  // counter stays empty because no file line was read.
  EXPECT_EQ(zeltest::child<QLabel>(d, "ElLabel_Step_2")->text(), "Step 2 - Load GEDCOM (skipped)");
  EXPECT_EQ(zeltest::child<QLabel>(d, "ElLabel_Step_3")->text(), "Step 3 - Process data (skipped)");
  EXPECT_EQ(colour(zeltest::child<QLabel>(d, "ElLabel_Step_3")), Green);
  EXPECT_TRUE(zeltest::child<QLineEdit>(d, "ElEdit_rows")->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(context.placePersons.count(), 0u);
  for (int i = 0; i < unready.topLevelItemCount(); ++i) EXPECT_EQ(unready.topLevelItem(i)->childCount(), 0);
}

TEST_F(DialogTest, MissingFileEndsTheRunWithStepsInRed) {
  // A pre-existing item shows that an aborted run leaves the unready tree as it was.
  unready.addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
  LoadDialog d(nullptr, context, dir.filePath("missing.ged"), &ready, &unready);
  d.show();
  zeltest::child<QCheckBox>(d, "ElCheckBox_Disable_showing_occurring_individuals")->setChecked(true);
  d.run();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "File not exists! ABORTED!");
  // The checkbox's state reaches context.hideIndividuals even though the run aborts on the missing
  // file.
  EXPECT_TRUE(context.hideIndividuals);
  for (QLabel* l : {zeltest::child<QLabel>(d, "ElLabel_Step_2"), zeltest::child<QLabel>(d, "ElLabel_Step_3"),
                    zeltest::child<QLabel>(d, "ElLabel_Step_4")})
    EXPECT_EQ(colour(l), Red);
  // No end time is written, because the run stopped before finishing.
  EXPECT_TRUE(zeltest::child<QLineEdit>(d, "ElEdit_End_Time")->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 1);
  // Start is enabled again, so the user can begin another run after the abort.
  EXPECT_TRUE(zeltest::child<QPushButton>(d, "ElPopupButton_Start")->isEnabled());
}

TEST_F(DialogTest, RefusedFileAfterAGoodLoadKeepsTableFileListAndTrees) {
  LoadDialog good(nullptr, context, gedcom1234(), &ready, &unready);
  good.show();
  // The good load sets the state that the refused files must leave unchanged: pairs, table
  // records, the table file's bytes and each tree item's child count.
  good.run();
  ASSERT_TRUE(ui->messages.empty());
  const std::string tableFile = context.folders.data + "T_GEDCOM_Places.txt";
  const std::string fileBefore = zel::readFile(tableFile);
  const std::size_t pairsBefore = context.placePersons.count();
  const std::size_t recordsBefore = context.placeTables.gedcomPlaces.recordCount();
  ASSERT_GT(pairsBefore, 0u);
  auto children = [&] {
    std::vector<int> r;
    for (int i = 0; i < unready.topLevelItemCount(); ++i) r.push_back(unready.topLevelItem(i)->childCount());
    return r;
  };
  const std::vector<int> childrenBefore = children();

  std::string utf16 = "\xFF\xFE";
  // UTF-16 little endian: the byte order mark FF FE, then each ASCII character followed by a zero
  // byte.
  for (char c : std::string("0 HEAD\r\n1 CHAR UNICODE\r\n0 TRLR\r\n")) utf16 += std::string{c, '\0'};
  std::string binary;
  // 7919 is odd, so i * 7919 % 256 goes through all 256 byte values in every run of 256 (i = 1
  // gives 239), zero and control bytes included.
  for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 7919) % 256);
  const std::pair<const char*, std::string> cases[] = {{"utf16.ged", utf16}, {"binary.ged", binary}};
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    ui->messages.clear();
    const std::string file = dir.filePath(name).toStdString();
    zel::writeFileAtomic(file, content);
    LoadDialog d(nullptr, context, QString::fromStdString(file), &ready, &unready);
    d.show();
    d.run();
    // Each refused file gives exactly one error, and nothing of the earlier load is touched.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_EQ(context.placePersons.count(), pairsBefore);
    EXPECT_EQ(context.placeTables.gedcomPlaces.recordCount(), recordsBefore);
    EXPECT_EQ(zel::readFile(tableFile), fileBefore);
    EXPECT_EQ(children(), childrenBefore);
  }
}

TEST_F(DialogTest, RepaintDuringARunCannotStartAnotherOrCloseTheDialog) {
  LoadDialog d(nullptr, context, gedcom1234(), &ready, &unready);
  d.show();
  bool checked = false;
  // Runs when the run first lets the window repaint.
  QTimer::singleShot(0, &d, [&] {
    checked = true;
    EXPECT_TRUE(d.running());
    EXPECT_FALSE(zeltest::child<QPushButton>(d, "ElPopupButton_Start")->isEnabled());
    EXPECT_FALSE(zeltest::child<QPushButton>(d, "ElButton_Close")->isEnabled());
    // A nested run() call while running returns without starting a second run, as the next check
    // shows.
    d.run();  // ignored
    EXPECT_TRUE(d.running());
    // Neither reject() nor close() hides the dialog mid-run; after run() returns it is still
    // visible.
    d.reject();
    d.close();
  });
  d.run();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.running());
  EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_processed_rows")->text(), grouped1234());
  EXPECT_TRUE(zeltest::child<QPushButton>(d, "ElButton_Close")->isEnabled());
  // Once the run is over, reject() closes the dialog as usual.
  d.reject();
  EXPECT_FALSE(d.isVisible());
}

}  // namespace

namespace {

TEST_F(DialogTest, GermanTexts) {
  zel::Translation german("Zelvora");
  // The test stops unless setLanguage reports a positive result for German.
  ASSERT_GT(german.setLanguage("de"), 0);
  // An empty path makes the run abort with the translated missing-file message.
  LoadDialog d(nullptr, context, QString(), &ready, &unready);
  EXPECT_EQ(d.windowTitle(), "GEDCOM laden");
  EXPECT_EQ(zeltest::child<QLabel>(d, "ElLabel_Step_2")->text(), "Schritt 2 - GEDCOM laden");
  d.run();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Datei existiert nicht! ABGEBROCHEN!");
  // The place-tree menus are built on this dialog, so their action texts follow the German
  // translation too.
  const PlaceTreeMenus menus = setupPlaceTrees(&d, &unready, &ready);
  EXPECT_EQ(menus.showIndividualsAction->text(), "Vorkommende Personen anzeigen");
}

// The counts of a load follow the language the program was started in, not the system's
// locale: the suite runs this test also under LANG=C.UTF-8 and under LANG=de_DE.UTF-8.
TEST_F(DialogTest, CountsAreGroupedAsTheProgramsLanguageWritesThem) {
  // records fixture and 1500 lines that are no GEDCOM lines: 1540 lines, 1500 skipped.
  std::string s = zel::readFile(std::string(ZELVORA_TEST_DATA) + "/data/records.ged");
  s.resize(s.size() - std::string("0 TRLR\n").size());
  for (int i = 0; i < 1500; ++i) s += "no level\n";
  s += "0 TRLR\n";
  const std::string file = dir.filePath("skipped.ged").toStdString();
  zel::writeFileAtomic(file, s);
  // 40 fixture lines + 1500 filler lines = 1540 newline characters.
  const std::size_t lines = static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
  ASSERT_EQ(lines, 1540u);

  struct Case {
    const char* language;
    const char* rows;
    const char* summary;
  };
  // German groups thousands with ".", English with ","; both counters show 1540 because every
  // line, skipped or not, is counted.
  for (const Case& c : {Case{"de", "1.540", "1.500 Zeilen konnten nicht verarbeitet werden"},
                        Case{"en", "1,540", "1,500 lines could not be processed"}}) {
    SCOPED_TRACE(c.language);
    programTranslation().setLanguage(c.language);
    ui->messages.clear();
    {
      LoadDialog d(nullptr, context, QString::fromStdString(file), &ready, &unready);
      d.show();
      d.run();
      EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_rows")->text(), c.rows);
      EXPECT_EQ(zeltest::child<QLineEdit>(d, "ElEdit_processed_rows")->text(), c.rows);
    }
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].text.startsWith(c.summary)) << ui->messages[0].text.toStdString();
  }
  // English is restored so that later tests in the same process see English texts and grouping.
  programTranslation().setLanguage("en");
}

}  // namespace
