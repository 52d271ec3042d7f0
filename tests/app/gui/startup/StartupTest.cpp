#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "app/core/startup/AppContext.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SearchResultsTree.h"
#include "tests/common/WindowChild.h"
#include "app/core/data/MapList.h"
#include "platform/FileUtil.h"
#include "platform/Guard.h"
#include "app/core/startup/Startup.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/tng/TngCompletion.h"
#include "platform/DamagedTable.h"
#include "platform/MemTable.h"
#include "platform/TextCodec.h"
#include "platform/SettingsStore.h"
#include "platform/ScopeExit.h"
#include "tests/common/ReadOnlyFolder.h"
#include "tests/common/TestSupport.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace fs = std::filesystem;

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (config_.path() / "xdg").c_str(), 1);
    programTranslation().setLanguage("en");
  }
  void TearDown() override { programTranslation().setLanguage("en"); }
  // A main window as the program shows it after start.
  std::unique_ptr<MainWindow> showWindow() {
    auto w = std::make_unique<MainWindow>(context_);
    w->show();
    return w;
  }
  static std::vector<QTabWidget*> pageControls(MainWindow& w) {
    return {zeltest::child<QTabWidget>(w, "ElPC_Places"), zeltest::child<QTabWidget>(w, "ElPC_Place_Search"),
            zeltest::child<QTabWidget>(w, "ElPageControl_TNG"),
            zeltest::child<QTabWidget>(w, "ElPageControl_TNG_To_Format_Mode"),
            zeltest::child<QTabWidget>(w, "ElPageControl_TNG_To_TNG_Mode")};
  }
  zeltest::TempDir config_{"zel-startup-"};  // its own settings file
  AppContext context_;
};

}  // namespace

TEST_F(StartupTest, LanguageFromTheCommandLine) {
  struct Case {
    QStringList arguments;
    std::string code;
    QString placeSearch;  // caption of the first page in that language
  } cases[] = {
      {{"zelvora", "EN"}, "en", "Place search"},
      {{"zelvora", "de"}, "de", "Ortssuche"},
      {{"zelvora", "DE_de"}, "de_de", "Ortssuche"},     // a region falls back to its language
      {{"zelvora", "xx"}, "xx", "Place search"},        // unknown code: the English texts
      {{"zelvora", "../de"}, "../de", "Place search"},  // malformed codes select no catalogue
      {{"zelvora", "*"}, "*", "Place search"},
      {{"zelvora", "de", "en"}, "de", "Ortssuche"},  // only the first argument counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setStartLanguage(c.arguments), c.code);
    MainWindow w(context_);
    EXPECT_EQ(zeltest::child<QTabWidget>(w, "ElPC_Places")->tabText(0), c.placeSearch) << c.code;
  }
  // Without an argument the system language stays.
  std::string system = zel::Translation::systemLanguage();
  EXPECT_EQ(setStartLanguage({"zelvora"}), system);
  MainWindow w(context_);
  EXPECT_EQ(zeltest::child<QTabWidget>(w, "ElPC_Places")->tabText(0),
            system.rfind("de", 0) == 0 ? "Ortssuche" : "Place search");
}

TEST_F(StartupTest, FirstRunShowsTheFirstPageOfEveryPageControlAndTheVersion) {
  auto w = showWindow();
  const char* expected[] = {"Place search", "Search", "5.5 To Format", "Places - local file", "Places - local file"};
  auto controls = pageControls(*w);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i]->currentIndex(), 0) << controls[i]->objectName().toStdString();
    EXPECT_EQ(controls[i]->tabText(controls[i]->currentIndex()), expected[i]);
  }
  EXPECT_EQ(w->windowTitle(), "Zelvora - V1.3.0.1");
  EXPECT_TRUE(zeltest::child<QRadioButton>(*w, "ElRadioButton_Destination_Format_EL")->isChecked());
  EXPECT_TRUE(zeltest::child<QAction>(*w, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->isChecked());
  // The start timer runs once, as soon as the event loop is idle.
  EXPECT_TRUE(zeltest::child<QTimer>(*w, "TimerProgramStart")->isActive());
  QTimer::singleShot(20, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_FALSE(zeltest::child<QTimer>(*w, "TimerProgramStart")->isActive());
}

TEST_F(StartupTest, ChosenPagesComeBackInTheNextWindow) {
  const int chosen[] = {1, 2, 1, 2, 1};
  {
    auto w = showWindow();
    auto controls = pageControls(*w);
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->setCurrentIndex(chosen[i]);
    w->close();
  }
  zel::SettingsStore store("Zelvora");
  EXPECT_EQ(store.readNumber("F_Main/ElPageControl_TNG_To_Format_Mode", "Tag"), 2);

  auto w = showWindow();
  auto controls = pageControls(*w);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i]->currentIndex(), chosen[i]) << controls[i]->objectName().toStdString();
    EXPECT_EQ(MainWindow::pageTag(controls[i]), chosen[i]);
  }
}

TEST_F(StartupTest, StoredPageOutsideThePagesShowsTheFirst) {
  {
    zel::SettingsStore store("Zelvora");
    store.writeNumber("F_Main/ElPC_Places", "Tag", 7);
    store.writeNumber("F_Main/ElPC_Place_Search", "Tag", -1);
    store.writeNumber("F_Main/ElPageControl_TNG", "Tag", 1);
    store.commit();
  }
  auto w = showWindow();
  EXPECT_EQ(zeltest::child<QTabWidget>(*w, "ElPC_Places")->currentIndex(), 0);
  EXPECT_EQ(zeltest::child<QTabWidget>(*w, "ElPC_Place_Search")->currentIndex(), 0);
  // The remembered page wins over the page chosen at first show.
  EXPECT_EQ(zeltest::child<QTabWidget>(*w, "ElPageControl_TNG")->currentIndex(), 1);
}

TEST_F(StartupTest, StartCreatesTheDataFoldersBelowTheProgramFolder) {
  zeltest::TempDir program{"zel-startup-"};
  fs::create_directories(program.path() / "images");  // one present already
  initApplication(context_, program.path().string());
  const AppFolders& f = context_.folders;
  EXPECT_EQ(f.program, program.path().string() + "/");
  const std::pair<const std::string*, const char*> folders[] = {
      {&f.data, "data/"},     {&f.kml, "kml/"}, {&f.flags, "images/flags/"},
      {&f.images, "images/"}, {&f.xml, "xml/"}, {&f.gm, "gm/"}};
  for (auto [folder, sub] : folders) {
    EXPECT_EQ(*folder, f.program + sub);
    EXPECT_TRUE(fs::is_directory(*folder)) << *folder;
  }
  // The place tables were upgraded and opened from (new) files in the data folder.
  EXPECT_TRUE(context_.placeTables.gedcomPlaces.fieldIndex("GOVid") >= 0);
  EXPECT_TRUE(fs::exists(f.data + "T_GEDCOM_Places.txt"));
  EXPECT_EQ(context_.placePersons.count(), 0u);
  EXPECT_TRUE(context_.mapList.empty());
}

TEST_F(StartupTest, ADamagedTableFileIsKeptAsideAndTheProgramStartsWithAnEmptyTable) {
  // A place id that is no number, as a hand edit may leave it.
  const std::string badId =
      "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n"
      "\"ID=AutoInc,0,\"\"ID\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
      "\"GEDCOM_PLAC=String,200,\"\"GEDCOM_PLAC\"\",\"\"\"\",200,Data,\"\"\"\"\"\r\n"
      "\"geonameid=Integer,0,\"\"geonameid\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
      "\"@@INDEXDEF START@@\"\r\n\"@@INDEXDEF END@@\"\r\n\"@@TABLEDEF END@@\"\r\n"
      "\"ID\",\"GEDCOM_PLAC\",\"geonameid\",\r\n\"1\",\"Berlin\",\"abc\",\r\n";
  // Records without the description of their columns.
  const std::string noDefinitions = "\"ID\",\"gedcom\"\r\n\"1\",\"x\"\r\n";
  struct Case {
    const char* fileName;
    std::string content;
    const char* reason;
  } const cases[] = {
      {"T_GEDCOM_Places.txt", badId, "a record holds a value that does not fit its column"},
      {"T_TNG_Places.txt", noDefinitions, "the description of its columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    zeltest::TempDir program{"zel-startup-"};
    fs::create_directories(program.path() / "data");
    const std::string file = (program.path() / "data" / c.fileName).string();
    {
      std::ofstream out(file, std::ios::binary);
      out << c.content;
    }
    zel::ScopedScriptedUi ui;
    ui->clock = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1));
    AppContext context;
    initApplication(context, program.path().string());

    const std::string kept = file + ".damaged-20260307-090501";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(zel::readFile(kept), c.content);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    const QString message = ui->messages[0].text;
    EXPECT_TRUE(message.contains(QString::fromStdString(file))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(kept))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Couldnt"))) << message.toStdString();
    // Both tables open, the damaged one empty with all its fields, and its file new.
    EXPECT_EQ(context.placeTables.gedcomPlaces.recordCount(), 0u);
    EXPECT_EQ(context.placeTables.tngPlaces.recordCount(), 0u);
    EXPECT_GE(context.placeTables.gedcomPlaces.fieldIndex("TNG_gedcom"), 0);
    EXPECT_GE(context.placeTables.tngPlaces.fieldIndex("notes"), 0);
    EXPECT_NE(zel::readFile(file), c.content);

    // The next start reads the new file without a message and keeps the damaged one.
    ui->messages.clear();
    AppContext again;
    initApplication(again, program.path().string());
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(zel::readFile(kept), c.content);
  }
}

// A GOV data folder the program may not write in leaves out the search in GOV alone: the
// user is told so in the program's language, with the folder and what to do, and the program
// starts.
TEST_F(StartupTest, AGovDataFolderThatCannotBeWrittenLeavesOutOnlyTheGovSearch) {
  const std::pair<const char*, const char*> languages[] = {
      {"en",
       "The program starts without the search in GOV:\n\nThe data folder \"%1data_GOV/\" cannot be written: the "
       "program may not write in this folder.\n\nGet write permission for this folder; then start the program "
       "again."},
      {"de",
       "Das Programm startet ohne die Suche im GOV:\n\nIn den Datenordner \"%1data_GOV/\" kann nicht geschrieben "
       "werden: Das Programm darf in diesem Ordner nicht schreiben.\n\nVerschaffen Sie sich Schreibrechte für "
       "diesen Ordner; starten Sie das Programm dann erneut."},
  };
  for (const auto& [language, expected] : languages) {
    SCOPED_TRACE(language);
    zeltest::TempDir program{"zel-startup-"};
    const std::string folder = program.folder();
    fs::create_directories(program.path() / "data_GOV");
    // The libraries' catalogues, where they look for them: beside the program.
    fs::create_directories(program.path() / "translations");
    fs::copy_file(QCoreApplication::applicationDirPath().toStdString() + "/translations/Platform_tables_de.qm",
                  program.path() / "translations" / "Platform_tables_de.qm");
    programTranslation().setLanguage(language);
    zel::ScopedScriptedUi ui;
    QString reason;
    {
      const zeltest::ReadOnlyFolder readOnly(folder + "data_GOV");
      reason = startLibraries(folder, language);
    }
    const zel::ScopeExit stop([] { stopLibraries(); });
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    EXPECT_EQ(ui->messages[0].text, QString::fromUtf8(expected).arg(QString::fromStdString(folder)));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(ui->messages[0].text.endsWith(reason));
    // The rest starts as always.
    EXPECT_TRUE(fs::is_directory(program.path() / "data_Tarnavel"));
    AppContext context;
    initApplication(context, folder);
    EXPECT_TRUE(context.placeTables.gedcomPlaces.active());
    EXPECT_EQ(ui->messages.size(), 1u);
  }
}

TEST_F(StartupTest, LanguageSwitchChangesTreeHeadersAndKeepsTheItems) {
  auto w = showWindow();
  new QTreeWidgetItem(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready"), QStringList{"Berlin"});
  new QTreeWidgetItem(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready"),
                      QStringList{"Köln", "50.93", "6.95"});
  auto* db =
      new QTreeWidgetItem(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults"), QStringList{"GOV"});
  new QTreeWidgetItem(db, QStringList{"Hamburg"});
  QTreeWidgetItem* results = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->headerItem();
  EXPECT_EQ(results->text(ColSearchresult), "Searchresults");

  zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_German")->trigger();
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready")->headerItem()->text(0),
            "Orte ohne Koordinaten");
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready")->headerItem()->text(0),
            "Orte mit Koordinaten");
  EXPECT_EQ(results->text(ColSearchresult), "Suchergebnisse");
  EXPECT_EQ(results->text(ColLongitude), "Länge");
  EXPECT_EQ(results->text(ColHome), "Seite");
  EXPECT_EQ(results->text(ColGovId), "GOV_id");
  EXPECT_EQ(zeltest::child<QTabWidget>(*w, "ElPC_Places")->tabText(0), "Ortssuche");
  EXPECT_EQ(zeltest::child<QAction>(*w, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->text(),
            "Beim Start auf Update prüfen");
  EXPECT_TRUE(zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_German")->isChecked());
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready")->topLevelItem(0)->text(0), "Berlin");
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Ready")->topLevelItem(0)->text(1), "50.93");
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->topLevelItem(0)->child(0)->text(0),
            "Hamburg");

  zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_English")->trigger();
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready")->headerItem()->text(0),
            "Places without coordinates");
  EXPECT_EQ(results->text(ColLatitude), "Latitude");
  EXPECT_EQ(results->text(ColHome), "Home");
  EXPECT_TRUE(zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_English")->isChecked());
  EXPECT_FALSE(zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_German")->isChecked());
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Unready")->topLevelItemCount(), 1);
  EXPECT_EQ(zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults")->topLevelItem(0)->childCount(), 1);
}

// The results' header as it is shown, in both languages: the columns in their order on screen,
// each with its caption at its index in the tree (the index its stored width is kept under); a
// column added later follows them.
TEST_F(StartupTest, ResultsHeaderShowsEveryColumnInItsPlaceInBothLanguages) {
  EXPECT_EQ(ColSearchresult, 0);
  EXPECT_EQ(ColGovId, 9);
  struct Shown {
    int index;
    const char *english, *german;
  };
  const Shown onScreen[] = {{0, "Searchresults", "Suchergebnisse"},
                            {1, "#", "#"},
                            {2, "Fl.", "Fl."},
                            {4, "Latitude", "Breite"},
                            {5, "Longitude", "Länge"},
                            {3, "", ""},
                            {6, "Home", "Seite"},
                            {7, "geonameid", "geonameid"},
                            {8, "fcl", "fcl"},
                            {9, "GOV_id", "GOV_id"}};
  auto w = showWindow();
  QTreeWidget* results = zeltest::child<QTreeWidget>(*w, "ElXTree_Place_Search_Searchresults");
  ASSERT_GE(results->columnCount(), static_cast<int>(std::size(onScreen)));
  for (bool german : {false, true}) {
    if (german) zeltest::child<QAction>(*w, "ElMainMenu_MI_Language_MI_German")->trigger();
    for (int position = 0; position < static_cast<int>(std::size(onScreen)); ++position) {
      const Shown& c = onScreen[position];
      EXPECT_EQ(results->header()->logicalIndex(position), c.index) << position;
      EXPECT_EQ(results->headerItem()->text(c.index), QString::fromUtf8(german ? c.german : c.english)) << c.index;
      EXPECT_FALSE(results->isColumnHidden(c.index)) << c.index;
    }
  }
}

TEST_F(StartupTest, WindowFrameHasItsNamedControlsWithLabelsAsBuddies) {
  MainWindow w(context_);
  EXPECT_EQ(zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Searchresults")->columnCount(), ResultColumnCount);
  EXPECT_EQ(zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Unready")->columnCount(), 1);
  ASSERT_EQ(zeltest::child<QToolButton>(w, "ElGraphicButton_Place_Search_Load")->menu(),
            zeltest::child<QMenu>(w, "ElPM_Place_Search_Load"));
  EXPECT_EQ(zeltest::child<QMenu>(w, "ElPM_Place_Search_Load")->actions().size(), 2);
  EXPECT_EQ(w.findChild<QTreeWidget*>("ElXTree_Place_Search_Ready"),
            zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Ready"));
  // Every named edit and tree carries its label, so that it has the label's accessible name.
  auto labels = w.findChildren<QLabel*>();
  auto hasBuddy = [&](QWidget* c) {
    for (QLabel* l : labels)
      if (l->buddy() == c && !l->text().isEmpty()) return true;
    return false;
  };
  std::vector<QWidget*> controls;
  for (auto* e : w.findChildren<QLineEdit*>()) controls.push_back(e);
  for (auto* t : w.findChildren<QTreeWidget*>()) controls.push_back(t);
  for (QWidget* c : controls) {
    if (c->objectName().startsWith("El")) {
      EXPECT_TRUE(hasBuddy(c)) << c->objectName().toStdString();
    }
  }
}

TEST_F(StartupTest, ExitClosesTheWindowAndStoresItsPages) {
  auto w = showWindow();
  zeltest::child<QTabWidget>(*w, "ElPC_Places")->setCurrentIndex(2);
  zeltest::child<QAction>(*w, "ElMainMenu_MI_File_MI_Exit")->trigger();
  EXPECT_FALSE(w->isVisible());
  zel::SettingsStore store("Zelvora");
  EXPECT_EQ(store.readNumber("F_Main/ElPC_Places", "Tag"), 2);
}

// Not a check and not part of the suite: shows one of the program's messages in its real box
// over the main window, for a look at it on a display (scripts/look.sh messages <which>
// [de|en]): =source for "Complete" without a source file, =update for the update check of an
// installation without an update address, =utf16 for a conversion refusing a UTF-16 source,
// =damaged for a damaged table that cannot be kept aside, =earth for a Google Earth file that
// no program opens, =faulty for a search answer of 5,001 faulty results. Closes by itself
// after ZELVORA_SHOW_SECONDS (10).
namespace {

class MessagesLook : public ::testing::Test {
  void TestBody() override;
};

void MessagesLook::TestBody() {
  const std::string which = std::getenv("ZELVORA_SHOW_MESSAGES");
  const char* language = std::getenv("ZELVORA_SHOW_LANGUAGE");
  zeltest::TempDir dir("zel-look-");
  setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
  programTranslation().setLanguage(language ? language : "en");
  const int seconds = std::getenv("ZELVORA_SHOW_SECONDS") ? std::atoi(std::getenv("ZELVORA_SHOW_SECONDS")) : 10;
  QTimer::singleShot(seconds * 1000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
    QApplication::exit(0);
  });
  AppContext context;
  context.folders.kml = dir.folder() + "kml/";
  context.folders.data = dir.folder() + "data/";
  MainWindow window(context, zel::BrowserEngine::Off);
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  // Shown once the event loop runs, so that the closing timer ends the look.
  QTimer::singleShot(0, [&] {
    if (which == "source") {
      completeTngPlaces(ConvertParameters{}, CompleteSources{});
    } else if (which == "update") {
      zeltest::child<QAction>(window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
    } else if (which == "utf16") {
      const std::string file = dir.folder() + "family-utf16.ged";
      zel::writeFileAtomic(file, std::string("\xFF\xFE\x30\x00\x20\x00H\x00E\x00A\x00D\x00", 12));
      acceptGedcomText(file, GedcomUse::Convert);
    } else if (which == "damaged") {
      // As the start shows it when the data folder may not be written.
      zel::showError(&window, std::make_exception_ptr(std::runtime_error(zel::fromQString(zel::damagedTableNotKeptError(
                                  "/opt/zelvora/data/T_GEDCOM_Places.txt",
                                  zel::tableReadProblem(zel::TableError("Record has 3")), EACCES)))));
    } else if (which == "earth") {
      exportGoogleEarth(context, GeBaseName, {ResultPoint{"52.52", "13.40", "P", 1, "Berlin"}}, true);
    } else if (which == "faulty") {
      // The first with a latitude of a million characters and a feature class with control
      // characters, then 5,000 of latitude "x".
      std::string answer = "<geonames><totalResultsCount>5001</totalResultsCount><geoname><name>A</name><lat>" +
                           std::string(1000000, '9') + "</lat><lng>1</lng><fcl>P\x1B[2J\xE2\x80\xAE</fcl></geoname>";
      for (int i = 0; i < 5000; ++i) answer += "<geoname><name>B</name><lat>x</lat><lng>1</lng><fcl>P</fcl></geoname>";
      answer += "</geonames>";
      auto* tree = zeltest::child<QTreeWidget>(window, "ElXTree_Place_Search_Searchresults");
      const DatabaseCaptions captions = databaseCaptions(SearchDatabase::Tarnavel);
      QTreeWidgetItem* attempt =
          addAttemptNode(addDatabaseNode(tree, SearchDatabase::Tarnavel, captions.caption, captions.regionHeading),
                         "Faulty", -1, false);
      std::int32_t counter = 0;
      addTarnavelResults(context, attempt, counter, readGeoNamesAnswer(answer));
    }
  });
  QApplication::exec();
}

// Registered only when ZELVORA_SHOW_MESSAGES is set, so that the suite never lists it.
const bool MessagesLookRegistered =
    std::getenv("ZELVORA_SHOW_MESSAGES") != nullptr &&
    ::testing::RegisterTest("MessagesLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> MessagesLook* { return new MessagesLook; }) != nullptr;

}  // namespace
