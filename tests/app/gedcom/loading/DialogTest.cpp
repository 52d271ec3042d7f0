// The load dialog: steps, counters and captions of a run, and runs that cannot overlap.
#include <gtest/gtest.h>

#include <filesystem>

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
#include "tests/app/gedcom/loading/LoadFixture.h"
#include "app/gui/LoadDialog.h"
#include "platform/FileUtil.h"
#include "app/core/data/Globals.h"
#include "platform/Numbers.h"
#include "app/gui/PlaceTrees.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace {

const QColor kRed = QColor::fromRgb(Step_Colour_Pending);
const QColor kGreen = QColor::fromRgb(Step_Colour_Done);

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    // Each test starts without stored dialog settings (a shown dialog stores them).
    std::filesystem::remove(zel::SettingsStore::fileFor("Zelvora"));
    context.folders.data = dir.path().toStdString() + "/";
    context.dataModule.setDataFolder(context.folders.data);
    unready.setColumnCount(1);
    ready.setColumnCount(3);
  }
  // records fixture padded with note lines to 1234 lines.
  QString gedcom1234() {
    std::string s = zel::readFile(std::string(ZELVORA_TEST_DATA) + "/data/records.ged");
    s.resize(s.size() - std::string("0 TRLR\n").size());
    s += "0 @N1@ NOTE filler\n";
    for (int i = 0; i < 1193; ++i) s += "1 CONT x\n";
    s += "0 TRLR\n";
    const std::string file = dir.filePath("big.ged").toStdString();
    zel::writeFileAtomic(file, s);
    return QString::fromStdString(file);
  }
  static QColor colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }

  AppHolder app_;
  QTemporaryDir dir;
  AppContext context;
  zel::ScopedScriptedUi ui;
  QTreeWidget unready, ready;
};

// 1234 as counters show it: grouped with the locale's separator ("1,234", "1.234").
QString grouped1234() { return QString::fromStdString(zel::formatCount(1234)); }

TEST_F(DialogTest, RunShowsCountersStepsAndFillsTrees) {
  TF_Load d(nullptr, context, gedcom1234(), &ready, &unready);
  d.show();
  EXPECT_EQ(colour(d.ElLabel_Step_1), kGreen);
  EXPECT_EQ(colour(d.ElLabel_Step_2), kRed);
  EXPECT_TRUE(d.ElLabel_Step_2->font().bold());
  d.ElPopupButton_StartClick();

  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(d.ElEdit_rows->text(), grouped1234());
  EXPECT_EQ(d.ElEdit_processed_rows->text(), grouped1234());
  EXPECT_EQ(d.ElEdit_founded_individuals->text(), "5");
  EXPECT_EQ(d.ElEdit_founded_places->text(), "8");
  EXPECT_EQ(d.ElEdit_places_without_coordinates->text(), "7");
  EXPECT_EQ(d.ElEdit_places_with_coordinates->text(), "0");
  for (auto [label, caption] : {std::pair{d.ElLabel_Step_2, "Step 2 - Load GEDCOM ("},
                                std::pair{d.ElLabel_Step_3, "Step 3 - Process data ("},
                                std::pair{d.ElLabel_Step_4, "Step 4 - Generate lists ("}}) {
    EXPECT_TRUE(label->text().startsWith(caption)) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(")"));
    EXPECT_EQ(colour(label), kGreen);
  }
  EXPECT_FALSE(d.ElEdit_Start_time->text().isEmpty());
  EXPECT_FALSE(d.ElEdit_End_Time->text().isEmpty());
  EXPECT_FALSE(d.ElEdit_Duration->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(unready.headerItem()->text(0), "Places without coordinates [7]");
  EXPECT_TRUE(zel::fileExists(context.folders.data + "T_GEDCOM_Places.txt"));

  // Only the trees, from the table as it stands: the list was emptied, so no individuals.
  d.ElCheckBox_Only_load_places->setChecked(true);
  d.ElPopupButton_StartClick();
  EXPECT_EQ(d.ElLabel_Step_2->text(), "Step 2 - Load GEDCOM (skipped)");
  EXPECT_EQ(d.ElLabel_Step_3->text(), "Step 3 - Process data (skipped)");
  EXPECT_EQ(colour(d.ElLabel_Step_3), kGreen);
  EXPECT_TRUE(d.ElEdit_rows->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(context.placePersons.Count(), 0u);
  for (int i = 0; i < unready.topLevelItemCount(); ++i) EXPECT_EQ(unready.topLevelItem(i)->childCount(), 0);
}

TEST_F(DialogTest, MissingFileEndsTheRunWithStepsInRed) {
  unready.addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
  TF_Load d(nullptr, context, dir.filePath("missing.ged"), &ready, &unready);
  d.show();
  d.ElCheckBox_Disable_showing_occurring_individuals->setChecked(true);
  d.ElPopupButton_StartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "File not exists! ABORTED!");
  EXPECT_TRUE(context.hideIndividuals);
  for (QLabel* l : {d.ElLabel_Step_2, d.ElLabel_Step_3, d.ElLabel_Step_4}) EXPECT_EQ(colour(l), kRed);
  EXPECT_TRUE(d.ElEdit_End_Time->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 1);
  EXPECT_TRUE(d.ElPopupButton_Start->isEnabled());
}

TEST_F(DialogTest, RepaintDuringARunCannotStartAnotherOrCloseTheDialog) {
  TF_Load d(nullptr, context, gedcom1234(), &ready, &unready);
  d.show();
  bool checked = false;
  // Runs when the run first lets the window repaint.
  QTimer::singleShot(0, &d, [&] {
    checked = true;
    EXPECT_TRUE(d.Running());
    EXPECT_FALSE(d.ElPopupButton_Start->isEnabled());
    EXPECT_FALSE(d.ElButton_Close->isEnabled());
    d.ElPopupButton_StartClick();  // ignored
    EXPECT_TRUE(d.Running());
    d.reject();
    d.close();
  });
  d.ElPopupButton_StartClick();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Running());
  EXPECT_EQ(d.ElEdit_processed_rows->text(), grouped1234());
  EXPECT_TRUE(d.ElButton_Close->isEnabled());
  d.reject();
  EXPECT_FALSE(d.isVisible());
}

}  // namespace

namespace {

TEST_F(DialogTest, GermanTexts) {
  zel::Translation german("Zelvora");
  ASSERT_GT(german.setLanguage("de"), 0);
  TF_Load d(nullptr, context, QString(), &ready, &unready);
  EXPECT_EQ(d.windowTitle(), "GEDCOM laden");
  EXPECT_EQ(d.ElLabel_Step_2->text(), "Schritt 2 - GEDCOM laden");
  d.ElPopupButton_StartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Datei existiert nicht! ABGEBROCHEN!");
  const TPlace_Tree_Menus menus = Setup_Place_Trees(&d, &unready, &ready);
  EXPECT_EQ(menus.MI_Show_individuals->text(), "Vorkommende Personen anzeigen");
}

}  // namespace
