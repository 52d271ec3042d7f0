// The map selection dialog and its export, offscreen with scripted answers; the list's texts
// shown as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "kml/gui/MapSelectionDialog.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/maps/KmlTables.h"
#include "kml/maps/MapListFiles.h"
#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "tests/kml/maps/MapListSheets.h"
#include "platform/UiService.h"
#include "tests/common/ShownText.h"
#include "tests/common/WindowChild.h"

namespace {

using namespace maplisttest;

// The dialog's controls, by the object names their settings are stored under.
QTableView* grid(const MapSelectionDialog& form) { return zeltest::child<QTableView>(form, "DBG"); }
// The object names are the ones the dialog's settings are stored under; a lookup that finds no
// control yields a null pointer the test then dereferences.
QCheckBox* markedOnly(const MapSelectionDialog& form) { return zeltest::child<QCheckBox>(form, "ElCB_nur_markierte"); }
QPushButton* okButton(const MapSelectionDialog& form) { return zeltest::child<QPushButton>(form, "ElPopupButton1"); }

// The grid's rows, bold ones marked with "*".
std::vector<std::string> gridRows(MapSelectionDialog& form) {
  // For each row the dialog's own styleCell fills the first column's view option, so a bold font
  // means the dialog draws that row as marked.
  std::vector<std::string> out;
  QAbstractItemModel* m = grid(form)->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    QStyleOptionViewItem option;
    form.styleCell(option, m->index(r, 0));
    out.push_back((option.font.bold() ? "*" : "") + m->index(r, 0).data().toString().toStdString());
  }
  return out;
}

// The grid is backed by dsMaps, which is enabled before the dialog takes it as the grid's model.
TEST_F(MapListTest, DialogMarksFiltersAndDeletes) {
  // The scripted UI records each message in ui->messages and answers confirmations from
  // ui->answers instead of showing boxes.
  zel::ScopedScriptedUi ui;
  KmlTables dm;
  fill(dm.mapsTable);
  dm.dsMaps.setEnabled(true);
  MapSelectionDialog form(dm);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Kartenauswahl");
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  ASSERT_EQ(grid(form)->model(), &dm.dsMaps);
  EXPECT_EQ(grid(form)->model()->headerData(0, Qt::Horizontal).toString(), "Bezeichnung");
  // Only Stolp is stored as marked; Aachen has no value and Zoppot has false, and both show plain.
  EXPECT_EQ(gridRows(form), (std::vector<std::string>{"*Stolp 1568", "Aachen, \"Alt\" 5202", "Zoppot 1e-5"}));

  // Double click marks an unmarked (empty) sheet and unmarks a marked one.
  grid(form)->setCurrentIndex(grid(form)->model()->index(1, 0));
  // toggleMark acts on the current row. Row 1 (Aachen, unset) becomes marked, then row 0 (Stolp)
  // becomes unmarked.
  form.toggleMark();
  grid(form)->setCurrentIndex(grid(form)->model()->index(0, 0));
  form.toggleMark();
  EXPECT_EQ(gridRows(form), (std::vector<std::string>{"Stolp 1568", "*Aachen, \"Alt\" 5202", "Zoppot 1e-5"}));

  // Only the marked ones; unmarking one makes it disappear.
  markedOnly(form)->click();
  // With the check box on, only Aachen is left; unmarking it removes it from the filtered grid at
  // once. A second click on the box shows all three sheets again.
  EXPECT_EQ(gridRows(form), (std::vector<std::string>{"*Aachen, \"Alt\" 5202"}));
  grid(form)->setCurrentIndex(grid(form)->model()->index(0, 0));
  form.toggleMark();
  EXPECT_TRUE(gridRows(form).empty());
  markedOnly(form)->click();
  EXPECT_EQ(gridRows(form).size(), 3u);

  // Ctrl+Delete asks first; No keeps the sheet, Yes deletes it.
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  // Row 2 is Zoppot. The first Ctrl+Delete is answered No and the second Yes, so two confirmations
  // are recorded and only Zoppot is gone.
  grid(form)->setCurrentIndex(grid(form)->model()->index(2, 0));
  for (int i = 0; i < 2; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(grid(form), &press);
  }
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, QString::fromUtf8("Datensatz löschen?"));
  EXPECT_EQ(gridRows(form), (std::vector<std::string>{"Stolp 1568", "Aachen, \"Alt\" 5202"}));
}

// Runs `step` on the selection dialog once it is shown modally.
void whenDialogShown(std::function<void(MapSelectionDialog&)> step) {
  // A zero-delay timer runs once the modal dialog's event loop is running, so the dialog is then
  // the active modal widget. The ASSERT in the lambda returns only from the lambda.
  QTimer::singleShot(0, [step] {
    auto* form = dynamic_cast<MapSelectionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    step(*form);
  });
}

// The export writes the marks of every row back to the file, although the filter leaves only one
// row visible when OK is pressed.
TEST_F(MapListTest, ExportWritesTheMarksBackWithTheFilterOn) {
  zel::ScopedScriptedUi ui;
  const std::string file = path("list.txt");
  {
    KmlTables dm;
    fill(dm.mapsTable);
    saveMapList(dm, file);
  }
  QWidget app;
  bool ran = false;
  whenDialogShown([&](MapSelectionDialog& form) {
    ran = true;
    EXPECT_EQ(form.parentWidget(), &app);
    EXPECT_EQ(currentQuenloLibrary().appHandle, &app);
    EXPECT_EQ(grid(form)->model()->rowCount(), 3);
    // Row 0 (Stolp, marked) is unmarked and row 2 (Zoppot, false) is marked; Aachen stays unset,
    // so the filter leaves one row.
    grid(form)->setCurrentIndex(grid(form)->model()->index(0, 0));
    form.toggleMark();
    grid(form)->setCurrentIndex(grid(form)->model()->index(2, 0));
    form.toggleMark();
    markedOnly(form)->click();
    EXPECT_EQ(grid(form)->model()->rowCount(), 1);
    // A pause to look at the dialog on a real display.
    const char* pause = std::getenv("ZELVORA_DIALOG_PAUSE_MS");
    // The OK click goes through a further timer with the form as its context, so it runs only
    // while the form exists. The delay comes from the environment; an unset or non-numeric value
    // gives 0.
    QTimer::singleShot(pause ? std::atoi(pause) : 0, &form, [&form] { okButton(form)->click(); });
  });
  // During the call the library's appHandle is the given widget; afterwards appHandle and tables
  // are null again.
  Kartenauswahl(&app, file);
  EXPECT_TRUE(ran);
  EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr);
  EXPECT_EQ(currentQuenloLibrary().tables, nullptr);

  KmlTables dm;
  loadMapList(dm, file);
  const zel::MemTable& t = dm.mapsTable;
  ASSERT_EQ(t.recordCount(), 3u);
  const int selected = t.field("selected");
  EXPECT_FALSE(t.asBool(0, selected));
  EXPECT_FALSE(t.asBool(1, selected));
  EXPECT_TRUE(t.asBool(2, selected));
  // The saved line shows the file format: quoted fields, periods as decimal points, east written
  // as 17.1666666666667 (15 significant digits) and False for the now unmarked sheet.
  EXPECT_NE(zel::readFile(file).find("\"1568Stolp.jpg\",\"54.5\",\"54.4\",\"17.1666666666667\",\"17\",\"0\",\"False\""),
            std::string::npos)
      << zel::readFile(file);
}

// A missing list file opens an empty grid; OK then writes a list with all ten field definitions
// and no records.
TEST_F(MapListTest, ExportWithAMissingListCreatesAnEmptyOne) {
  zel::ScopedScriptedUi ui;
  whenDialogShown([](MapSelectionDialog& form) {
    EXPECT_EQ(grid(form)->model()->rowCount(), 0);
    okButton(form)->click();
  });
  Kartenauswahl(nullptr, path("new.txt"));
  KmlTables dm;
  loadMapList(dm, path("new.txt"));
  EXPECT_EQ(dm.mapsTable.recordCount(), 0u);
  EXPECT_EQ(dm.mapsTable.fieldCount(), 10);
}

// An unreadable list throws before any dialog appears, resets both library handles and leaves the
// file's bytes unchanged.
TEST_F(MapListTest, ExportWithAnUnreadableListShowsNoDialogAndKeepsTheFile) {
  zel::ScopedScriptedUi ui;
  const std::string bad = "@@TABLEDEF START@@\r\nDescription=String,255\r\n";
  zel::writeFileAtomic(path("bad.txt"), bad);
  QWidget app;
  EXPECT_ANY_THROW(Kartenauswahl(&app, path("bad.txt")));
  EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr);
  EXPECT_EQ(currentQuenloLibrary().tables, nullptr);
  EXPECT_EQ(zel::readFile(path("bad.txt")), bad);
}

}  // namespace

// Sheets whose descriptions, places and numbers from a map list look like markup: the grid's
// cells and their tooltips show them as they are and load nothing.
TEST_F(MapListTest, DialogShowsTheListsTextsAsTheyAre) {
  zel::ScopedScriptedUi ui;
  KmlTables dm;
  for (const QString& name : zeltest::hostileNames()) {
    // Each hostile name fills Description, Place and BlattNr. BlattNr, picked by its first letter,
    // gets the first 10 bytes; the others get up to 255.
    const std::size_t r = dm.mapsTable.appendRecord();
    for (const char* field : {"Description", "Place", "BlattNr"})
      dm.mapsTable.set(r, dm.mapsTable.field(field), name.toStdString().substr(0, field[0] == 'B' ? 10 : 255));
  }
  dm.dsMaps.setEnabled(true);
  MapSelectionDialog form(dm);
  form.resize(900, 400);
  form.show();
  QTableView* view = grid(form);
  QAbstractItemModel* m = view->model();
  // There is one grid row per name.
  ASSERT_EQ(m->rowCount(), zeltest::hostileNames().size());
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex index = m->index(r, c);
      const QString text = index.data().toString();
      SCOPED_TRACE(text.toStdString());
      // The tip must show exactly the cell's plain text, and showing it must request nothing to be
      // loaded.
      const zeltest::ShownText tip(index.data(Qt::ToolTipRole).toString());  // what hovering shows
      EXPECT_EQ(tip.text().toStdString(), text.toStdString());
      EXPECT_TRUE(tip.requested().isEmpty()) << tip.requested().join(' ').toStdString();
    }
}
