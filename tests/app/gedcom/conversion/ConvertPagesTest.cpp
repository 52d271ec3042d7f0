// The conversion controls on the main window: both "Convert" buttons start a run from the
// window's inputs and log into their own status memo.
#include "app/core/startup/AppContext.h"
#include "app/gui/ConvertPages.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "app/core/data/MapList.h"

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QLabel>
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Fixture folder taken from the compile-time ZELVORA_TEST_DATA path; SetUp copies from it into the
// temporary folder, so no test writes into the fixture files themselves.
const std::string Data = std::string(ZELVORA_TEST_DATA) + "/data/";

// The pointer is cast once on the first call and kept in the function-local static; later calls
// return the same object.
QApplication& app() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return *app;
}

// Each test gets a fresh temporary folder, AppContext and MainWindow, so the input fields and the
// status memos start empty every time.
class ConvertPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp stops googletest from running the test body, so no test runs
    // without its temporary folder.
    ASSERT_TRUE(tmp.isValid());
    // The trailing slash lets every path below be built with a plain "+".
    dir = zel::fromQString(tmp.path()) + "/";
    context.folders.data = dir + "data/";
    // The place tables are pointed at the data folder before the place table file is copied there;
    // own-table runs read T_GEDCOM_Places.txt from this folder.
    context.placeTables.setDataFolder(context.folders.data);
    zel::forceDirectories(context.folders.data);
    fs::copy_file(Data + "T_GEDCOM_Places.txt", context.folders.data + "T_GEDCOM_Places.txt");
    fs::copy_file(Data + "family.ged", dir + "family.ged");
    fs::copy_file(Data + "tng_places.bak", dir + "tng_places.bak");
    // The window builds its own ConvertPages child; the tests reach it to call parameters()
    // directly.
    pages = main.findChild<ConvertPages*>();
    ASSERT_NE(pages, nullptr);
    // Every test starts with family.ged as its source, and tests that need another source
    // overwrite this field.
    zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(dir + "family.ged"));
  }

  // Members are built in declaration order, so this comma expression calls app() and yields true
  // before MainWindow below is constructed; it has to stay above main.
  bool appReady = (app(), true);
  // Members are destroyed in reverse order, so the temporary folder is removed only after the
  // window and ui are gone.
  QTemporaryDir tmp;
  std::string dir;
  AppContext context;
  // The window takes the context by reference; context is declared above it, so it is built first
  // and outlives the window.
  MainWindow main{context};
  ConvertPages* pages = nullptr;
  // Tests read ui->messages to see the type and text of each message box a run reports.
  zel::ScopedScriptedUi ui;
};

// Checks where the controls sit in the widget tree, that the memo is read-only, and the label
// buddy and caption texts.
TEST_F(ConvertPagesTest, ControlsSitOnTheirPagesWithLabels) {
  EXPECT_EQ(zeltest::child<StatusLogView>(main, "ElMemo_Place_Search_Convert_Status")->parentWidget(),
            zeltest::child<QWidget>(main, "ElPC_Place_Search_TS_Convert"));
  EXPECT_EQ(zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places")->parentWidget(),
            zeltest::child<QWidget>(main, "ElPageControl_TNG_To_Format_Mode_TS_Local"));
  EXPECT_EQ(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status")->parentWidget(),
            zeltest::child<QWidget>(main, "ElPageControl_TNG_TS_To_Format"));
  EXPECT_TRUE(zeltest::child<StatusLogView>(main, "ElMemo_Place_Search_Convert_Status")->isReadOnly());
  EXPECT_EQ(zeltest::child<QLabel>(main, "ElLabel_TNG_Places")->buddy(),
            zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places"));
  EXPECT_EQ(zeltest::child<QLabel>(main, "ElLabel_TNG_Places")->text(), "Places - Local file (tng_places.bak):");
  EXPECT_EQ(zeltest::child<QPushButton>(main, "ElGraphicButton_Convert")->text(), "Convert");
}

// parameters() collects the source, destination, format and TNG places file from the window's
// fields; the place source and the status sink come from its arguments.
TEST_F(ConvertPagesTest, RunParametersTakeTheWindowsChoice) {
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55EL_File")->setText(zel::toQString(dir + "out.ged"));
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_format_PLAC_DEFN")->setChecked(true);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places")->setText(zel::toQString(dir + "tng_places.bak"));
  // The sink wraps the TNG memo; p.statusSink is checked by address, so parameters() passes the
  // same pointer through.
  MemoStatusSink status(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status"));
  const ConvertParameters p = pages->parameters(PlaceSource::TngPlaces, &status);
  EXPECT_EQ(p.sourceFile, dir + "family.ged");
  EXPECT_EQ(p.destinationFile, dir + "out.ged");
  EXPECT_EQ(p.format, ConvertFormat::PlacDefn);
  EXPECT_EQ(p.placeSource, PlaceSource::TngPlaces);
  EXPECT_EQ(p.tngPlacesFile, dir + "tng_places.bak");
  EXPECT_EQ(p.statusSink, &status);
}

TEST_F(ConvertPagesTest, ConvertButtonsUseTheirPlaceSource) {
  // Each button names its place source: which page the window shows does not matter.
  zeltest::child<QTabWidget>(main, "ElPC_Places")
      ->setCurrentWidget(zeltest::child<QWidget>(main, "ElPC_Places_TS_special"));
  // Own place table from the page "Place search", format 551.
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_Format_551")->setChecked(true);
  // The click finishes the run before it returns, because the output file is checked right after
  // it.
  zeltest::child<QPushButton>(main, "ElGraphicButton_Place_Search_Convert_Convert")->click();
  // No destination is set, so the run derives family_551.ged from the source name and the format
  // suffix.
  EXPECT_EQ(zel::readFile(dir + "family_551.ged"), zel::readFile(Data + "expected_own_551.ged"));
  EXPECT_TRUE(zeltest::child<StatusLogView>(main, "ElMemo_Place_Search_Convert_Status")
                  ->toPlainText()
                  .startsWith("Places loading ...\n"));
  // Each button logs only into its own memo, so the TNG memo stays empty after a Place-search run.
  EXPECT_TRUE(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status")->toPlainText().isEmpty());
  // The button is enabled again once the run has finished.
  EXPECT_TRUE(zeltest::child<QPushButton>(main, "ElGraphicButton_Place_Search_Convert_Convert")->isEnabled());

  // TNG places from the local file, format TNG, into a chosen destination.
  zel::writeFileAtomic(dir + "out.ged", "earlier");
  // out.ged exists with other content, so the expected comparison shows that the run overwrote the
  // chosen destination.
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55EL_File")->setText(zel::toQString(dir + "out.ged"));
  // Selects mode page 0 of the TNG control; the TNG places file field is filled in below.
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(0);
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_format_TNG")->setChecked(true);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places")->setText(zel::toQString(dir + "tng_places.bak"));
  zeltest::child<QPushButton>(main, "ElGraphicButton_Convert")->click();
  EXPECT_EQ(zel::readFile(dir + "out.ged"), zel::readFile(Data + "expected_tng_TNG.ged"));
  // toPlainText() has no trailing newline, while the expected log file ends with one, so one is
  // appended.
  EXPECT_EQ(zel::fromQString(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status")->toPlainText()) + "\n",
            zel::readFile(Data + "expected_tng_TNG.log"));
  // ui->messages is not cleared between the two runs, so the success box of the first run stays at
  // index 0 and this run's box is at index 1.
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, "Successfully finished!\n\n(" + zel::toQString(dir + "out.ged") + ")");
}

// The second line of bad.ged begins with "x" instead of a level number, so the load rejects it.
TEST_F(ConvertPagesTest, ErrorsOfARunAreShownAndTheButtonComesBack) {
  zel::writeFileAtomic(dir + "bad.ged", "0 HEAD\r\nx PLAC Berlin\r\n");
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(dir + "bad.ged"));
  zeltest::child<QTabWidget>(main, "ElPC_Places")
      ->setCurrentWidget(zeltest::child<QWidget>(main, "ElPC_Places_TS_Place_Search"));
  zeltest::child<QPushButton>(main, "ElGraphicButton_Place_Search_Convert_Convert")->click();
  // Called directly, convertGedcom throws on such a file (see FailedRunLeavesEarlierDestination);
  // the button catches the error and shows it as a single error box.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_TRUE(ui->messages[0].text.contains("does not begin with a level number"));
  EXPECT_TRUE(zeltest::child<QPushButton>(main, "ElGraphicButton_Place_Search_Convert_Convert")->isEnabled());
  // The failed run leaves no derived destination file behind.
  EXPECT_FALSE(fs::exists(dir + "bad_EL.ged"));
  // The wait cursor is removed even when the run ends in an error.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConvertPagesTest, BothButtonsRefuseWhatTheLoadRefuses) {
  // A GEDCOM 5.5.5 file in UTF-16: one message that nothing was converted, no file, the button back.
  fs::copy_file(Data + "utf16le_bom.ged", dir + "wide.ged");
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(dir + "wide.ged"));
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(0);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places")->setText(zel::toQString(dir + "tng_places.bak"));
  for (QPushButton* button : {zeltest::child<QPushButton>(main, "ElGraphicButton_Place_Search_Convert_Convert"),
                              zeltest::child<QPushButton>(main, "ElGraphicButton_Convert")}) {
    SCOPED_TRACE(zel::fromQString(button->objectName()));
    // Cleared for each button, so the count of one message belongs to that button's click alone.
    ui->messages.clear();
    button->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_EQ(ui->messages[0].text,
              "The file \"" + zel::toQString(dir + "wide.ged") +
                  "\" cannot be converted: it is UTF-16 text; GEDCOM files are read as 8-bit text "
                  "(ANSI or UTF-8). Nothing was written.");
    // The load refuses the file before anything is written, so no derived destination exists.
    EXPECT_FALSE(fs::exists(dir + "wide_EL.ged"));
    EXPECT_TRUE(button->isEnabled());
  }
}

}  // namespace
