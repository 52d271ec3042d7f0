// The load dialog: steps, counters and captions of a run, and runs that cannot overlap.
#include <gtest/gtest.h>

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
#include "tests/app/gedcom/loading/LoadFixture.h"
#include "app/gui/LoadDialog.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/Numbers.h"
#include "app/gui/PlaceTrees.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace {

const QColor Red = QColor::fromRgb(StepColourPending);
const QColor Green = QColor::fromRgb(StepColourDone);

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
  LoadDialog d(nullptr, context, gedcom1234(), &ready, &unready);
  d.show();
  EXPECT_EQ(colour(d.labelStep1), Green);
  EXPECT_EQ(colour(d.labelStep2), Red);
  EXPECT_TRUE(d.labelStep2->font().bold());
  d.buttonStartClick();

  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(d.editRows->text(), grouped1234());
  EXPECT_EQ(d.editProcessedRows->text(), grouped1234());
  EXPECT_EQ(d.editFoundedIndividuals->text(), "5");
  EXPECT_EQ(d.editFoundedPlaces->text(), "8");
  EXPECT_EQ(d.editPlacesWithoutCoordinates->text(), "7");
  EXPECT_EQ(d.editPlacesWithCoordinates->text(), "0");
  // Each count is named for what it counts: 8 PLAC lines name 7 distinct places.
  const auto label = [&d](QLineEdit* e) {
    return d.findChild<QLabel*>(e->objectName() + QStringLiteral("_Label"))->text();
  };
  EXPECT_EQ(label(d.editFoundedIndividuals), "Individuals (INDI records):");
  EXPECT_EQ(label(d.editFoundedPlaces), "Place entries (PLAC lines):");
  EXPECT_EQ(label(d.editPlacesWithoutCoordinates), "Places without coordinates:");
  EXPECT_TRUE(d.checkBoxDisableShowingOccurringIndividuals->text().endsWith("(Use this option with big GEDCOM files)"));
  for (auto [label, caption] :
       {std::pair{d.labelStep2, "Step 2 - Load GEDCOM ("}, std::pair{d.labelStep3, "Step 3 - Process data ("},
        std::pair{d.labelStep4, "Step 4 - Generate lists ("}}) {
    EXPECT_TRUE(label->text().startsWith(caption)) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(")"));
    EXPECT_EQ(colour(label), Green);
  }
  EXPECT_FALSE(d.editStartTime->text().isEmpty());
  EXPECT_FALSE(d.editEndTime->text().isEmpty());
  EXPECT_FALSE(d.editDuration->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(unready.headerItem()->text(0), "Places without coordinates [7]");
  EXPECT_TRUE(zel::fileExists(context.folders.data + "T_GEDCOM_Places.txt"));

  // Only the trees, from the table as it stands: the list was emptied, so no individuals.
  d.checkBoxOnlyLoadPlaces->setChecked(true);
  d.buttonStartClick();
  EXPECT_EQ(d.labelStep2->text(), "Step 2 - Load GEDCOM (skipped)");
  EXPECT_EQ(d.labelStep3->text(), "Step 3 - Process data (skipped)");
  EXPECT_EQ(colour(d.labelStep3), Green);
  EXPECT_TRUE(d.editRows->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 7);
  EXPECT_EQ(context.placePersons.count(), 0u);
  for (int i = 0; i < unready.topLevelItemCount(); ++i) EXPECT_EQ(unready.topLevelItem(i)->childCount(), 0);
}

TEST_F(DialogTest, MissingFileEndsTheRunWithStepsInRed) {
  unready.addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
  LoadDialog d(nullptr, context, dir.filePath("missing.ged"), &ready, &unready);
  d.show();
  d.checkBoxDisableShowingOccurringIndividuals->setChecked(true);
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "File not exists! ABORTED!");
  EXPECT_TRUE(context.hideIndividuals);
  for (QLabel* l : {d.labelStep2, d.labelStep3, d.labelStep4}) EXPECT_EQ(colour(l), Red);
  EXPECT_TRUE(d.editEndTime->text().isEmpty());
  EXPECT_EQ(unready.topLevelItemCount(), 1);
  EXPECT_TRUE(d.buttonStart->isEnabled());
}

TEST_F(DialogTest, RefusedFileAfterAGoodLoadKeepsTableFileListAndTrees) {
  LoadDialog good(nullptr, context, gedcom1234(), &ready, &unready);
  good.show();
  good.buttonStartClick();
  ASSERT_TRUE(ui->messages.empty());
  const std::string tableFile = context.folders.data + "T_GEDCOM_Places.txt";
  const std::string fileBefore = zel::readFile(tableFile);
  const std::size_t pairsBefore = context.placePersons.count();
  const std::size_t recordsBefore = context.dataModule.gedcomPlaces.recordCount();
  ASSERT_GT(pairsBefore, 0u);
  auto children = [&] {
    std::vector<int> r;
    for (int i = 0; i < unready.topLevelItemCount(); ++i) r.push_back(unready.topLevelItem(i)->childCount());
    return r;
  };
  const std::vector<int> childrenBefore = children();

  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("0 HEAD\r\n1 CHAR UNICODE\r\n0 TRLR\r\n")) utf16 += std::string{c, '\0'};
  std::string binary;
  for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 7919) % 256);
  const std::pair<const char*, std::string> cases[] = {{"utf16.ged", utf16}, {"binary.ged", binary}};
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    ui->messages.clear();
    const std::string file = dir.filePath(name).toStdString();
    zel::writeFileAtomic(file, content);
    LoadDialog d(nullptr, context, QString::fromStdString(file), &ready, &unready);
    d.show();
    d.buttonStartClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_EQ(context.placePersons.count(), pairsBefore);
    EXPECT_EQ(context.dataModule.gedcomPlaces.recordCount(), recordsBefore);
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
    EXPECT_FALSE(d.buttonStart->isEnabled());
    EXPECT_FALSE(d.buttonClose->isEnabled());
    d.buttonStartClick();  // ignored
    EXPECT_TRUE(d.running());
    d.reject();
    d.close();
  });
  d.buttonStartClick();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.running());
  EXPECT_EQ(d.editProcessedRows->text(), grouped1234());
  EXPECT_TRUE(d.buttonClose->isEnabled());
  d.reject();
  EXPECT_FALSE(d.isVisible());
}

}  // namespace

namespace {

TEST_F(DialogTest, GermanTexts) {
  zel::Translation german("Zelvora");
  ASSERT_GT(german.setLanguage("de"), 0);
  LoadDialog d(nullptr, context, QString(), &ready, &unready);
  EXPECT_EQ(d.windowTitle(), "GEDCOM laden");
  EXPECT_EQ(d.labelStep2->text(), "Schritt 2 - GEDCOM laden");
  d.buttonStartClick();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Datei existiert nicht! ABGEBROCHEN!");
  const PlaceTreeMenus menus = setupPlaceTrees(&d, &unready, &ready);
  EXPECT_EQ(menus.itemShowIndividuals->text(), "Vorkommende Personen anzeigen");
}

}  // namespace
