/*
 * Checks that the main window and the load and SQL dialogs store their control values, frame and
 * tree column widths when closed, and restore them at the next start, with the designed values on
 * a first run. SetUp gives each test a new temporary folder, uses its data subfolder as the
 * program's data folder and points XDG_CONFIG_HOME at its xdg subfolder. The helper start builds
 * and shows a main window and waits for its start timer, so restoring is done before any control
 * is read. storedProperties pairs each stored control with a text getter and setter, so one loop
 * can set values, restart and compare them all. Further tests cover the column width files, the
 * layout presets set by Shift+Ctrl right clicks on labels, and that passwords are not found as
 * plain text in the settings file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/core/startup/AppContext.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/LoadDialog.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PlaceTrees.h"
#include "app/gui/SearchResultsTree.h"
#include "tests/common/WindowChild.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "app/gui/TngPages.h"
#include "platform/FileUtil.h"
#include "platform/FormPersist.h"
#include "app/core/data/MapList.h"
#include "platform/ProtectedPassword.h"
#include "app/gui/WindowLayout.h"
#include "app/core/startup/Startup.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "app/core/data/Records.h"

namespace fs = std::filesystem;

namespace {

// Each test runs against a temporary data folder and temporary configuration folder, so the first
// start in a test is a first run.
class WindowSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time apart; remove_all
    // clears what an earlier run with the same id left.
    dir_ = fs::temp_directory_path() / ("zel-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    // The last argument 1 replaces any existing value, so a real configuration folder is never
    // used.
    setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
    // The trailing slash is needed because file paths are built by plain concatenation, as in the
    // check for the .dat files.
    context_.folders.data = (dir_ / "data").string() + "/";
    context_.placeTables.setDataFolder(context_.folders.data);
  }
  // Only the folder is removed; XDG_CONFIG_HOME stays pointed at it until the next SetUp sets it
  // again.
  void TearDown() override { fs::remove_all(dir_); }
  // A main window as after start, its start timer run.
  std::unique_ptr<MainWindow> start(QSize size = {1300, 800}) {
    auto w = std::make_unique<MainWindow>(context_);
    w->resize(size);  // room for the designed extents; a stored frame replaces it
    w->show();
    QElapsedTimer t;
    t.start();
    // Waits at most 2000 ms; if the timer is still active then, the window is returned anyway and
    // the later checks fail instead of hanging.
    while (zeltest::child<QTimer>(*w, "TimerProgramStart")->isActive() && t.elapsed() < 2000)
      QApplication::processEvents();
    return w;
  }
  static void press(QWidget* label, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // A single press with no release, at (2, 2) in the label; the global position is computed so
    // that handlers reading it get a matching point.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), button, button, mods);
    // sendEvent delivers the event at once, so its effect can be checked on the next line.
    QApplication::sendEvent(label, &e);
  }
  fs::path dir_;
  AppContext context_;
};

// A control of the main window by its object name.
template <class t>
struct Named {
  const char* name;
  // Looks up the control by object name each time, so a Named stays valid across windows and
  // restarts.
  t* in(MainWindow& w) const { return zeltest::child<t>(w, name); }
};

// One stored property of the main window: its designed value ("?" where the window's size
// decides it), a changed one, and how to set and read it as text.
struct StoredTest {
  const char* name;
  // Reads the control's current value as text.
  std::function<QString(MainWindow&)> get;
  // Writes a value given as text into the control.
  std::function<void(MainWindow&, const QString&)> set;
  // designed is the first-run value, or "?" where the window's size decides it; changed is what
  // the restart test stores and expects back.
  QString designed, changed;
};

// Builds the table of stored main window controls; each row gets its getter and setter from one of
// the helpers below.
std::vector<StoredTest> storedProperties() {
  // The lambdas capture the Named by value; it holds only a pointer to a string literal, so the
  // copies stay valid.
  auto text = [](auto member) {
    return std::pair{std::function<QString(MainWindow&)>([member](MainWindow& w) { return member.in(w)->text(); }),
                     std::function<void(MainWindow&, const QString&)>(
                         [member](MainWindow& w, const QString& v) { member.in(w)->setText(v); })};
  };
  auto flag = [](auto member) {
    // Checked reads as "1" and unchecked as "0"; the setter checks only on exactly "1", so any
    // other text unchecks.
    return std::pair{std::function<QString(MainWindow&)>(
                         [member](MainWindow& w) { return QString(member.in(w)->isChecked() ? "1" : "0"); }),
                     std::function<void(MainWindow&, const QString&)>(
                         [member](MainWindow& w, const QString& v) { member.in(w)->setChecked(v == "1"); })};
  };
  auto page = [](auto member) {
    // The current tab index as decimal text; toInt gives 0 for text that is not a number, which
    // selects the first page.
    return std::pair{std::function<QString(MainWindow&)>(
                         [member](MainWindow& w) { return QString::number(member.in(w)->currentIndex()); }),
                     std::function<void(MainWindow&, const QString&)>(
                         [member](MainWindow& w, const QString& v) { member.in(w)->setCurrentIndex(v.toInt()); })};
  };
  auto extent = [](auto member, bool width) {
    // The width flag picks width (true) or height (false) for both reading and setting the extent.
    return std::pair{std::function<QString(MainWindow&)>(
                         [member, width](MainWindow& w) { return QString::number(zel::extent(member.in(w), width)); }),
                     std::function<void(MainWindow&, const QString&)>([member, width](MainWindow& w, const QString& v) {
                       zel::setExtent(member.in(w), v.toInt(), width);
                     })};
  };
  auto row = [](const char* name, auto access, QString designed, QString changed) {
    // Splits the getter and setter pair into the fields of the row.
    return StoredTest{name, access.first, access.second, designed, changed};
  };
  // The two format rows are radio buttons of one choice, so their changed values, 0 for EL and 1
  // for TNG, must agree.
  return {
      row("source file", text(Named<zel::FileNameEdit>{"ElFileNameEdit_55_File"}), "", "/home/u/a.ged"),
      row("destination file", text(Named<zel::FileNameEdit>{"ElFileNameEdit_55EL_File"}), "", "/home/u/b.ged"),
      row("format EL", flag(Named<QRadioButton>{"ElRadioButton_Destination_Format_EL"}), "1", "0"),
      row("format TNG", flag(Named<QRadioButton>{"ElRadioButton_Destination_format_TNG"}), "0", "1"),
      row("page Places", page(Named<QTabWidget>{"ElPC_Places"}), "0", "2"),
      row("page Search", page(Named<QTabWidget>{"ElPC_Place_Search"}), "0", "1"),
      row("single search", text(Named<QLineEdit>{"ElButtonEdit_Place_Search_Single_Search"}), "", "Berlin"),
      row("Google Maps", flag(Named<QToolButton>{"ElGraphicButton_Place_Search_Google_Maps"}), "0", "1"),
      row("Google Earth", flag(Named<QToolButton>{"ElGraphicButton_Place_Search_Google_Earth"}), "0", "1"),
      row("tree panel width", extent(Named<QWidget>{"ElPanel_Place_Search_Search_Treeviews"}, true), "?", "240"),
      row("unready height", extent(Named<QTreeWidget>{"ElXTree_Place_Search_Unready"}, false), "?", "170"),
      row("results width", extent(Named<QTreeWidget>{"ElXTree_Place_Search_Searchresults"}, true), "?", "330"),
      row("Tarnavel", flag(Named<QCheckBox>{"ElCheckBox_Place_Search_Options_Databases_Tarnavel"}), "1", "0"),
      row("GOV", flag(Named<QCheckBox>{"ElCheckBox_Place_Search_Options_Databases_GOV"}), "1", "0"),
      row("proxy", flag(Named<QGroupBox>{"ElGroupBox_Place_Search_Options_Proxy_Authentication"}), "0", "1"),
      row("proxy server", text(Named<QLineEdit>{"ElEdit_Place_Search_Options_Proxy_Server"}), "", "proxy.test"),
      row("proxy password", text(Named<QLineEdit>{"ElEdit_Place_Search_Options_Proxy_Password"}), "", "pr0xy-pw"),
      row("leading commas", flag(Named<QCheckBox>{"ElCheckBox_Place_Search_Options_Trim_leading_commas"}), "1", "0"),
      row("trim value", flag(Named<QCheckBox>{"ElCheckBox_Place_Search_Options_Trim_Search_Value"}), "0", "1"),
      row("trim chars", text(Named<QLineEdit>{"ElEdit_Place_Search_Options_Trim_Chars"}), ",", ";"),
      row("replace", flag(Named<QGroupBox>{"ElGroupBox_Place_Search_Options_Replace"}), "0", "1"),
      row("replace values",
          std::pair{
              std::function<QString(MainWindow&)>([](MainWindow& w) {
                // The replace values field is a plain text edit, so it needs its own getter and
                // setter instead of the text helper.
                return zeltest::child<QPlainTextEdit>(w, "ElMemo_Place_Search_Options_Replace_Values")->toPlainText();
              }),
              std::function<void(MainWindow&, const QString&)>([](MainWindow& w, const QString& v) {
                zeltest::child<QPlainTextEdit>(w, "ElMemo_Place_Search_Options_Replace_Values")->setPlainText(v);
              })},
          ";=,", "a=b\nc=d"),
      row("update on start", flag(Named<QAction>{"ElMainMenu_MI_Help_MI_Check_Update_On_Start"}), "1", "0"),
  };
}

// The columns' headers whole (at least their size hint) and within the tree's viewport.
void expectHeadersInView(QTreeWidget* tree, std::initializer_list<int> columns) {
  // A section at least as wide as its size hint shows its whole text; its start at 0 or beyond and
  // its end within the viewport width mean it is neither scrolled out on the left nor cut off on
  // the right.
  QHeaderView* h = tree->header();
  for (int c : columns) {
    SCOPED_TRACE(tree->headerItem()->text(c).toStdString());
    EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c));
    EXPECT_GE(h->sectionViewportPosition(c), 0);
    EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), tree->viewport()->width());
  }
}

TEST_F(WindowSettings, FirstRunShowsTheDesignedValues) {
  auto w = start();
  for (const StoredTest& s : storedProperties())
    if (s.designed != "?") {
      // Rows marked "?" are skipped because their first-run value depends on the window's size.
      EXPECT_EQ(s.get(*w), s.designed) << s.name;
    }
  // These call name fields are checked here only for their first-run values; they are not in the
  // table.
  EXPECT_EQ(zeltest::child<QLineEdit>(*w, "ElEditCallNameQuote")->text(), "'");
  EXPECT_EQ(zeltest::child<QLineEdit>(*w, "ElEditCallNameUnderliningStartCode")->text(), "[!");
  EXPECT_EQ(zeltest::child<QLineEdit>(*w, "ElEditCallNameUnderliningEndCode")->text(), "!]");
  EXPECT_FALSE(zeltest::child<QCheckBox>(*w, "ElCheckBoxCallNameUnderliningFirstPosition")->isChecked());
}

// At the first-run size and a larger one, in English and German: the headers of the place
// tree with coordinates and of the results up to their longitude are whole and in view.
TEST_F(WindowSettings, FirstRunLayoutShowsWholeHeadersAndTheCoordinates) {
  for (const char* language : {"en", "de"})
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
      zel::Translation translation("Zelvora");
      if (std::string(language) == "de") {
        // For German the translation must report a positive result, otherwise every German round
        // would be checking English texts.
        ASSERT_GT(translation.setLanguage("de"), 0);
      }
      // Since the previous round removed the data and configuration folders, every round is a
      // first run at the given size.
      auto w = start(size);
      expectHeadersInView(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready"), {0, 1, 2});
      expectHeadersInView(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults"),
                          {ColSearchresult, ColNumber, ColFlag, ColLatitude, ColLongitude});
      w->close();
      // Closing wrote settings and width files; removing both folders makes the next round a first
      // run again.
      fs::remove_all(dir_ / "data");
      fs::create_directories(dir_ / "data");
      fs::remove_all(dir_ / "xdg");
    }
}

// At both sizes, starting in either language, with the counts a fill puts into the place
// trees' headers and after switching the language both ways: every header of the place trees
// and of the results up to their longitude is whole and in view.
TEST_F(WindowSettings, HeadersStayWholeAndInViewAfterAFillAndLanguageSwitches) {
  for (const std::string first : {"en", "de"})
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
      const std::string second = first == "en" ? "de" : "en";
      // Set before the window is built, so it starts in the first language.
      programTranslation().setLanguage(first);
      auto w = start(size);
      auto* unready = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready");
      auto* ready = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready");
      auto* results = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
      // The data folder is empty, so the fill leaves no places; the ready tree header then ends in
      // " [0]".
      fillPlaceTrees(context_, ready, unready, false, nullptr, nullptr);
      // Switches through the language menu action, the same path the user takes.
      auto language = [&](const std::string& code) {
        zeltest::child<QAction>(*w,
                                code == "de" ? "ElMainMenu_MI_Language_MI_German" : "ElMainMenu_MI_Language_MI_English")
            ->trigger();
      };
      // Checks after the fill alone, then after switching to the other language, then after
      // switching back.
      for (const std::string& step : {std::string("filled"), second, first}) {
        SCOPED_TRACE(first + " " + std::to_string(size.width()) + ", " + step);
        if (step != "filled") language(step);
        // The count the fill added to the header must survive each language switch.
        EXPECT_TRUE(ready->headerItem()->text(0).endsWith(" [0]"));
        expectHeadersInView(ready, {0, 1, 2});
        expectHeadersInView(unready, {0});
        expectHeadersInView(results, {ColSearchresult, ColNumber, ColFlag, ColLatitude, ColLongitude});
      }
      w->close();
      fs::remove_all(dir_ / "data");
      fs::create_directories(dir_ / "data");
      fs::remove_all(dir_ / "xdg");
    }
  // The translation is shared by all tests, so English is set again at the end.
  programTranslation().setLanguage("en");
}

// A column the user sized by hand keeps its width when results arrive, also after a restart;
// the other columns are sized to their contents.
TEST_F(WindowSettings, ResultColumnsSizedByHandStayWhenResultsArrive) {
  // Builds one database node with one attempt holding two results, expands both so the rows are
  // visible, then sizes the columns.
  auto fill = [](QTreeWidget* r) {
    r->clear();
    QTreeWidgetItem* db = addDatabaseNode(r, SearchDatabase::Tarnavel, "www.geonames.org", "CC-First adm. division");
    QTreeWidgetItem* attempt = addAttemptNode(db, "Hörde [2]", 1, false);
    for (const char* name : {"Hörde", "Hörde Zwei"})
      new QTreeWidgetItem(attempt, {QString::fromUtf8(name), "1", "", "DE-Nordrhein-Westfalen", "51.48", "7.5"});
    db->setExpanded(true);
    attempt->setExpanded(true);
    // Columns the user has not sized by hand are fitted to their contents here.
    fitResultColumns(r);
  };
  {
    auto w = start();
    QTreeWidget* r = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
    fill(r);
    // The cast reaches sizeHintForColumn through the base class, where it is public, while still
    // calling the tree's override.
    EXPECT_GE(r->columnWidth(ColSearchresult), static_cast<QAbstractItemView*>(r)->sizeHintForColumn(ColSearchresult));
    EXPECT_GE(r->columnWidth(ColRegion), static_cast<QAbstractItemView*>(r)->sizeHintForColumn(ColRegion));
    // The divider between the names and "#" dragged 30 px to the left, as the user would.
    QWidget* header = r->header()->viewport();
    // One pixel left of the "#" section is the right edge of the names section, where the header's
    // resize handle is.
    const int x = r->header()->sectionViewportPosition(ColNumber) - 1;
    const int before = r->columnWidth(ColSearchresult);
    auto mouse = [&](QEvent::Type type, int at, Qt::MouseButtons buttons) {
      // The event's button is always the left button; buttons gives the held buttons, which is
      // none on release.
      QMouseEvent e(type, QPointF(at, 5), header->mapToGlobal(QPointF(at, 5)), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(header, &e);
    };
    mouse(QEvent::MouseButtonPress, x, Qt::LeftButton);
    mouse(QEvent::MouseMove, x - 30, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, x - 30, Qt::NoButton);
    // ASSERT stops the test here if the drag did not register, since the checks after it would
    // mean nothing.
    ASSERT_EQ(r->columnWidth(ColSearchresult), before - 30);
    // Setting a width from code does not count as sizing by hand, so the next fill must fit this
    // column again from 33.
    r->setColumnWidth(ColRegion, 33);  // not by hand: fitted again
    fill(r);
    EXPECT_EQ(r->columnWidth(ColSearchresult), before - 30);
    EXPECT_GE(r->columnWidth(ColRegion), static_cast<QAbstractItemView*>(r)->sizeHintForColumn(ColRegion));
    w->close();
  }
  auto w = start();
  QTreeWidget* r = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
  // The width read after the restart is what the fill must keep, which shows that the column stays
  // marked as sized by hand after a restart.
  const int stored = r->columnWidth(ColSearchresult);
  fill(r);
  EXPECT_EQ(r->columnWidth(ColSearchresult), stored);
}

TEST_F(WindowSettings, MainWindowValuesComeBackAfterARestart) {
  {
    auto w = start();
    // Every row gets its changed value before the window is closed and its values are stored.
    for (const StoredTest& s : storedProperties()) s.set(*w, s.changed);
    // The TNG SQL password is not in the table; it is set and checked on its own.
    zeltest::child<QLineEdit>(*w, "ElEdit_TNG_SQL_Password")->setText("tng-sql-pw");
    w->setGeometry(30, 40, 900, 650);
    w->close();
  }
  // The settings file is read as raw text; neither password may appear in it as plain text.
  const std::string file = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(file.find("pr0xy-pw"), std::string::npos);
  EXPECT_EQ(file.find("tng-sql-pw"), std::string::npos);
  {
    zel::SettingsStore store("Zelvora");
    // The keys are named F_Main/ plus the control's object name; the passwords have keys too, so
    // they are stored, only not as plain text.
    for (const char* control : {"ElFileNameEdit_55_File", "ElPC_Places", "ElEdit_Place_Search_Options_Proxy_Password",
                                "ElXTree_Place_Search_Searchresults", "ElEditCallNameQuote", "ElEdit_TNG_SQL_Password"})
      EXPECT_TRUE(store.keyExists(std::string("F_Main/") + control)) << control;
    // 900 is the width given to setGeometry above.
    EXPECT_EQ(store.readNumber("F_Main", "Width"), 900);
  }

  auto w = start();
  for (const StoredTest& s : storedProperties()) EXPECT_EQ(s.get(*w), s.changed) << s.name;
  EXPECT_EQ(zeltest::child<QLineEdit>(*w, "ElEdit_TNG_SQL_Password")->text(), "tng-sql-pw");
  // The position must come back as well as the size.
  EXPECT_EQ(w->geometry(), QRect(30, 40, 900, 650));
}

TEST_F(WindowSettings, ClosingAWindowThatWasNeverShownStoresNothing) {
  {
    zel::SettingsStore store("Zelvora");
    // Stores a value in advance that closing an unshown window must not overwrite.
    store.writeText("F_Main/ElFileNameEdit_55_File", "Text", "/kept.ged");
    store.commit();
  }
  {
    // Built and closed without ever being shown.
    MainWindow w(context_);
    w.close();
  }
  EXPECT_EQ(zel::SettingsStore("Zelvora").readText("F_Main/ElFileNameEdit_55_File", "Text"), "/kept.ged");
}

TEST_F(WindowSettings, ColumnWidthsAreWrittenOnCloseAndRestoredAtStart) {
  {
    auto w = start();
    zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready")->setColumnWidth(1, 77);
    zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->setColumnWidth(ColRegion, 111);
    w->close();
  }
  for (const char* tree :
       {"ElXTree_Place_Search_Unready", "ElXTree_Place_Search_Ready", "ElXTree_Place_Search_Searchresults"})
    EXPECT_TRUE(fs::exists(context_.folders.data + tree + ".dat")) << tree;
  const std::string ready = zel::readFile(context_.folders.data + "ElXTree_Place_Search_Ready.dat");
  // Lines have the form section=width and end in CRLF; the 6 characters from "1=" are exactly
  // "1=77\r\n".
  EXPECT_EQ(ready.substr(ready.find("1=")).substr(0, 6), "1=77\r\n");

  auto w = start();
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready")->columnWidth(1), 77);
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->columnWidth(ColRegion), 111);
}

TEST_F(WindowSettings, WidthFilesThatAreShortOrDamaged) {
  struct Case {
    const char* name;
    std::string results;  // file of the results tree
    int searchresult, latitude;
  };
  // Designed: ColSearchresult 160, ColLatitude 70.
  const Case cases[] = {
      {"names only some sections", "4=55\r\n99=10\r\n", 160, 55},
      {"not a number", "0=200\r\n4=abc\r\n", 160, 70},
      {"no equals sign", "garbage\r\n", 160, 70},
      {"empty file", "", 160, 70},
  };
  for (const Case& c : cases) {
    zel::writeFileAtomic(context_.folders.data + "ElXTree_Place_Search_Searchresults.dat", c.results);
    // Written again in every case to show that a bad results file does not stop the following
    // trees from being restored.
    zel::writeFileAtomic(context_.folders.data + "ElXTree_Place_Search_Ready.dat", "1=66\r\n");
    auto w = start();
    EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->columnWidth(ColSearchresult),
              c.searchresult)
        << c.name;
    EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->columnWidth(ColLatitude),
              c.latitude)
        << c.name;
    EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready")->columnWidth(1), 66)
        << c.name;  // later trees still restored
    w->hide();
    // The window is destroyed before the next case writes its files and starts a new one.
    w.reset();
  }
}

TEST_F(WindowSettings, ALayoutPresetNeedsTheRightButtonWithExactlyShiftAndCtrl) {
  auto w = start();
  QTreeWidget* r = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
  const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
  };
  // Left button, an extra Alt, Shift alone and no modifier are all refused, leaving width 160 and
  // latitude shown.
  for (Case c : {Case{Qt::LeftButton, shiftCtrl}, Case{Qt::RightButton, shiftCtrl | Qt::AltModifier},
                 Case{Qt::RightButton, Qt::ShiftModifier}, Case{Qt::RightButton, Qt::NoModifier}}) {
    press(zeltest::child<QLabel>(*w, "ElL_Inputfile"), c.button, c.mods);
    EXPECT_EQ(r->columnWidth(ColSearchresult), 160);
    EXPECT_FALSE(r->isColumnHidden(ColLatitude));
  }

  // The narrow preset: names 180, "#" 20, latitude and longitude hidden, tree 400 wide and window
  // 1000 wide.
  press(zeltest::child<QLabel>(*w, "ElL_Inputfile"), Qt::RightButton, shiftCtrl);
  EXPECT_EQ(r->columnWidth(ColSearchresult), 180);
  EXPECT_EQ(r->columnWidth(ColNumber), 20);
  EXPECT_TRUE(r->isColumnHidden(ColLatitude));
  EXPECT_TRUE(r->isColumnHidden(ColLongitude));
  EXPECT_EQ(zel::extent(r, true), 400);
  EXPECT_EQ(w->width(), 1000);

  // The wide preset shows latitude again: names 290, latitude and longitude 50 each, tree 600
  // wide.
  press(zeltest::child<QLabel>(*w, "ElL_Destination_file"), Qt::RightButton, shiftCtrl);
  EXPECT_EQ(r->columnWidth(ColSearchresult), 290);
  EXPECT_FALSE(r->isColumnHidden(ColLatitude));
  EXPECT_EQ(r->columnWidth(ColLatitude), 50);
  EXPECT_EQ(r->columnWidth(ColLongitude), 50);
  EXPECT_EQ(zel::extent(r, true), 600);

  // The label of the page "Special conversions" carries the narrow preset too.
  press(zeltest::child<QLabel>(*w, "ElLabelCallNameUnderliningRTF"), Qt::RightButton, shiftCtrl);
  EXPECT_EQ(r->columnWidth(ColSearchresult), 180);
}

TEST_F(WindowSettings, ColumnsHiddenByTheNarrowPresetStayHiddenAfterARestart) {
  const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  {
    auto w = start();
    // The narrow preset is applied and then stored by closing.
    press(zeltest::child<QLabel>(*w, "ElL_Inputfile"), Qt::RightButton, shiftCtrl);  // narrow
    w->close();
  }
  {
    auto w = start();
    QTreeWidget* r = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
    EXPECT_TRUE(r->isColumnHidden(ColLatitude));
    EXPECT_TRUE(r->isColumnHidden(ColLongitude));
    EXPECT_FALSE(r->isColumnHidden(ColRegion));
    EXPECT_EQ(r->columnWidth(ColSearchresult), 180);
    // The wide preset must also be stored on close, so the hidden columns are shown again after
    // the next start.
    press(zeltest::child<QLabel>(*w, "ElL_Destination_file"), Qt::RightButton, shiftCtrl);  // wide
    w->close();
  }
  auto w = start();
  QTreeWidget* r = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
  EXPECT_FALSE(r->isColumnHidden(ColLatitude));
  EXPECT_EQ(r->columnWidth(ColLatitude), 50);
}

TEST_F(WindowSettings, DialogsKeepTheirOwnValues) {
  // These trees outlive the dialogs below, so the dialogs always have trees to fill.
  QTreeWidget ready, unready;
  {
    LoadDialog load(nullptr, context_, QString(), &ready, &unready);
    load.show();
    // Unchecked on a first run, then checked so the next dialog can show that the value was kept.
    EXPECT_FALSE(zeltest::child<QCheckBox>(load, "ElCheckBox_Only_load_places")->isChecked());
    zeltest::child<QCheckBox>(load, "ElCheckBox_Only_load_places")->setChecked(true);
    load.hide();
    LoadTngSqlDialog l(nullptr, context_, &ready, &unready);
    l.show();
    zeltest::child<QLineEdit>(l, "ElEdit_TNG_SQL_Host")->setText("load-host");
    zeltest::child<QLineEdit>(l, "ElEdit_TNG_SQL_Password")->setText("load-pw");
    l.hide();
    SaveTngSqlDialog s(nullptr, context_.placeTables.gedcomPlaces, context_.folders.data);
    s.show();
    zeltest::child<QLineEdit>(s, "ElEdit_TNG_SQL_Host")->setText("save-host");
    zeltest::child<QLineEdit>(s, "ElEdit_TNG_SQL_Tree")->setText("tree2");
    s.hide();
  }
  // The load dialog's password is not found as plain text in the settings file.
  EXPECT_EQ(zel::readFile(zel::SettingsStore::fileFor("Zelvora")).find("load-pw"), std::string::npos);
  LoadDialog load(nullptr, context_, QString(), &ready, &unready);
  load.show();
  EXPECT_TRUE(zeltest::child<QCheckBox>(load, "ElCheckBox_Only_load_places")->isChecked());
  // Only the control that was changed carries a stored value; the other checkbox keeps its
  // first-run value.
  EXPECT_FALSE(zeltest::child<QCheckBox>(load, "ElCheckBox_Disable_showing_occurring_individuals")->isChecked());
  LoadTngSqlDialog l(nullptr, context_, &ready, &unready);
  EXPECT_EQ(zeltest::child<QLineEdit>(l, "ElEdit_TNG_SQL_Host")->text(), "load-host");
  EXPECT_EQ(zeltest::child<QLineEdit>(l, "ElEdit_TNG_SQL_Password")->text(), "load-pw");
  // The load dialog's tree field stays empty although the save dialog stored tree2 under the same
  // object name, so each dialog has its own values.
  EXPECT_EQ(zeltest::child<QLineEdit>(l, "ElEdit_TNG_SQL_Tree")->text(), "");
  SaveTngSqlDialog s(nullptr, context_.placeTables.gedcomPlaces, context_.folders.data);
  EXPECT_EQ(zeltest::child<QLineEdit>(s, "ElEdit_TNG_SQL_Host")->text(), "save-host");
  // The save dialog does not take the password that the load dialog stored.
  EXPECT_EQ(zeltest::child<QLineEdit>(s, "ElEdit_TNG_SQL_Password")->text(), "");
  EXPECT_EQ(zeltest::child<QLineEdit>(s, "ElEdit_TNG_SQL_Tree")->text(), "tree2");
}

}  // namespace
