// The plug-in's settings window, driven offscreen: stored settings, list marks, rebuilding
// the lists and downloading the country file from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "plugins/tarnavel/TarnavelTables.h"
#include "plugins/tarnavel/TarnavelSettingsDialog.h"
#include "platform/FileUtil.h"
#include "tests/common/LocalServer.h"
#include "tests/common/ScreenFit.h"
#include "tests/common/WindowChild.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"
#include "plugins/tarnavel/UrlGrabber.h"
#include "shared/TarnavelInterface.h"

namespace fs = std::filesystem;
using Tarnavel::TarnavelSettingsDialog;
using zeltest::LocalServer;

namespace {

// Unset in SetUp so that no proxy set in the environment of the test run applies to requests for
// the server on 127.0.0.1.
const char* const ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// The window's controls, by the object names their settings are stored under.
QRadioButton* radio(const QWidget& w, const char* name) { return zeltest::child<QRadioButton>(w, name); }
QCheckBox* check(const QWidget& w, const char* name) { return zeltest::child<QCheckBox>(w, name); }
QGroupBox* group(const QWidget& w, const char* name) { return zeltest::child<QGroupBox>(w, name); }
QTreeWidget* countryTree(const QWidget& w) { return zeltest::child<QTreeWidget>(w, "ElXTree_Countries"); }
QTreeWidget* continentTree(const QWidget& w) { return zeltest::child<QTreeWidget>(w, "ElXTree_Continents"); }
QLineEdit* trimCharacters(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_Other_Trim_Chars"); }
QSpinBox* resultLimit(const QWidget& w) { return zeltest::child<QSpinBox>(w, "ElSpinEdit_Other_Maximum"); }
QPushButton* okButton(const QWidget& w) { return zeltest::child<QPushButton>(w, "ElGraphicButton_OK"); }
QPushButton* rebuildContinentsButton(const QWidget& w) {
  return zeltest::child<QPushButton>(w, "ElGraphicButton_Continents_Create");
}
QPushButton* rebuildCountriesButton(const QWidget& w) {
  return zeltest::child<QPushButton>(w, "ElGraphicButton_Countries_Create");
}
QPushButton* downloadButton(const QWidget& w) {
  return zeltest::child<QPushButton>(w, "ElGraphicButton_Countries_Download");
}
// The progress bar is shown only while a download runs. The label takes the text of a successful
// download.
QProgressBar* downloadProgress(const QWidget& w) { return zeltest::child<QProgressBar>(w, "ProgressBar_Download"); }
QLabel* downloadResult(const QWidget& w) { return zeltest::child<QLabel>(w, "Label_Download"); }

// Polls condition until it holds or more than ms milliseconds have passed. Between checks it
// processes events for up to 20 ms and sleeps 2 ms, because the window changes state only when the
// GUI thread handles its events. Without that the button would never be enabled again. Returns
// false on timeout so that callers can ASSERT on it.
bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// One string per top-level item, "[x] " or "[ ] " then column 0, in the order shown. This lets a
// single comparison check both the order and the marks.
QStringList itemTexts(const QTreeWidget* tree) {
  QStringList r;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree->topLevelItem(i);
    r << (item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(0);
  }
  return r;
}

// findItems searches column 0 only. The first exact match is returned, or nullptr when nothing
// matches.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
  auto found = tree->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}

// Each test gets its own folder under the temp directory, holding its settings and the program's
// folder. The plug-in is started before the test body and shut down after it.
class TarnavelDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep parallel runs apart. remove_all clears what an aborted
    // earlier run left behind.
    root_ = fs::temp_directory_path() / ("zel-tarnaveldlg-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    // Set before PluginStartup so that the per-user configuration, and with it the "Tarnavel"
    // settings file, lies under the test's folder.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    for (const char* n : ProxyVariables) unsetenv(n);
    // The program folder is passed with a trailing slash. data_ is taken from the started library,
    // so file names can be appended to it directly.
    Tarnavel::PluginStartup((root_ / "program").string() + "/");
    data_ = Tarnavel::startedLibrary()->dataFolder();
  }
  // The plug-in is shut down before its folder is removed.
  void TearDown() override {
    Tarnavel::PluginShutdown();
    fs::remove_all(root_);
  }

  // Each call opens its own store and commits at once, so a window created afterwards reads the
  // value from the file.
  static void store(const char* control, const char* property, int value) {
    zel::SettingsStore s("Tarnavel");
    s.writeNumber(std::string("F_Parameters/") + control, property, value);
    s.commit();
  }
  static std::optional<std::int32_t> stored(const char* control, const char* property) {
    zel::SettingsStore s("Tarnavel");
    return s.readNumber(std::string("F_Parameters/") + control, property);
  }
  static std::string fixture(const char* name) { return zel::readFile(std::string(ZELVORA_TEST_DATA) + "/" + name); }

  // A country list in table order Austria (marked), Germany, belgium, France (marked).
  void writeCountryList() {
    // A fresh PlaceTables supplies the column layout and listFormat that the window reads. The
    // name "belgium" in lower case lets tests check that sorting ignores letter case.
    Tarnavel::PlaceTables dm;
    zel::MemTable& t = dm.countryInfo;
    struct C {
      const char* iso;
      int numeric;
      const char* name;
      bool marked;
    } countries[] = {{"AT", 40, "\xC3\x96sterreich", true},
                     {"DE", 276, "Germany", false},
                     {"BE", 56, "belgium", false},
                     {"FR", 250, "France", true}};
    for (const C& c : countries) {
      std::size_t row = t.appendRecord();
      t.set(row, t.field("ISO"), std::string(c.iso));
      t.set(row, t.field("ISO-Numeric"), std::int64_t{c.numeric});
      t.set(row, t.field("Country"), std::string(c.name));
      t.set(row, t.field("markiert"), c.marked);
    }
    // Written in table order. The window shows marked countries first, yet writes them back in
    // this order.
    zel::saveTableToFile(t, data_ + CountryListFileName, dm.listFormat);
  }
  // The continent list in the order SA, OC, NA, EU, AS, AF with EU and AS marked.
  void copyContinentList() {
    // overwrite_existing lets a test call this again, or after the window has already written the
    // file.
    fs::copy_file(fs::path(ZELVORA_TEST_DATA) / ContinentListFileName, data_ + ContinentListFileName,
                  fs::copy_options::overwrite_existing);
  }
  // "code:marked" for each record of a list file, in table order.
  std::vector<std::string> listFile(const char* fileName, const char* codeField) {
    // The country list name selects countryInfo, and every other name selects continentCodes. Both
    // are read with the same listFormat the window writes.
    Tarnavel::PlaceTables dm;
    zel::MemTable& t = std::string(fileName) == CountryListFileName ? dm.countryInfo : dm.continentCodes;
    zel::loadTableFromFile(t, data_ + fileName, dm.listFormat);
    std::vector<std::string> r;
    for (std::size_t row = 0; row < t.recordCount(); ++row)
      r.push_back(t.asString(row, t.field(codeField)) + (t.asBool(row, t.field("markiert")) ? ":x" : ":-"));
    return r;
  }

  fs::path root_;
  std::string data_;
};

}  // namespace

// With no settings file and no list files, the window shows its design state, and closing it
// stores that state. Get_Parameters then gives the same string as a silent reset, and the window
// state and topmost flag are stored as 0.
TEST_F(TarnavelDialogTest, FirstShowingShowsTheDesignStateAndClosingStoresIt) {
  zel::ScopedScriptedUi ui;
  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  EXPECT_EQ(w.objectName(), "F_Parameters");
  EXPECT_EQ(w.windowTitle(), "Parameter");
  EXPECT_EQ(countryTree(w)->headerItem()->text(0), QString::fromUtf8("Länder"));
  EXPECT_TRUE(radio(w, "ElRadioButton_What_q")->isChecked());
  for (QRadioButton* r : {radio(w, "ElRadioButton_All_Continents"), radio(w, "ElRadioButton_All_Countries"),
                          radio(w, "ElRadioButton_All_Featureclasses")})
    EXPECT_TRUE(r->isChecked()) << r->objectName().toStdString();
  for (QGroupBox* g : {group(w, "ElGroupBox_Continents_Options"), group(w, "ElGroupBox_Countries_Options"),
                       group(w, "ElGroupBox_FeatureClasses_Select")})
    EXPECT_TRUE(g->isHidden()) << g->objectName().toStdString();
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 0);
  EXPECT_EQ(continentTree(w)->topLevelItemCount(), 0);
  EXPECT_FALSE(check(w, "ElCheckBox_Other_Maximum")->isChecked());
  EXPECT_EQ(resultLimit(w)->value(), 100);
  EXPECT_TRUE(check(w, "ElCheckBox_Other_isNameRequired")->isChecked());
  EXPECT_FALSE(check(w, "ElCheckBox_Other_Trim")->isChecked());

  w.close();  // the close box stores as "OK" does
  // The maximum box is off, so the stored 100 is not used and maxRows stays at 1000.
  EXPECT_EQ(Tarnavel::Get_Parameters(), "q=%1&maxRows=1000&isNameRequired=True");
  EXPECT_EQ(stored("ElRadioButton_All_Continents", "Checked"), 1);
  EXPECT_EQ(stored("ElSpinEdit_Other_Maximum", "Value"), 100);
  zel::SettingsStore s("Tarnavel");
  EXPECT_EQ(s.readNumber("F_Parameters", "State"), 0);
  EXPECT_EQ(s.readNumber("F_Parameters", "Topmost"), 0);
  // Closing creates both list files with the empty lists.
  EXPECT_TRUE(listFile(CountryListFileName, "ISO").empty());
  EXPECT_TRUE(listFile(ContinentListFileName, "ContinentCode").empty());
  EXPECT_TRUE(ui->messages.empty());
}

// The window fits a screen of 800 x 600 with its texts whole as it opens and after each
// choice that shows or hides a list: it grows within the screen (moved up where it would
// reach past its lower edge) and shrinks back to its first size when the choices are undone.
TEST_F(TarnavelDialogTest, FitsASmallScreenAfterEachChoice) {
  // Choices that show a group let the window grow. Choices that hide the group again must bring it
  // back to its opened size.
  zel::ScopedScriptedUi ui;
  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  QApplication::processEvents();
  // Measured after processEvents, so that the layout run caused by show() is done.
  const QSize opened = w.size();
  std::vector<QAbstractButton*> choices;
  // The three "Following" buttons come first and show their groups. The three "All" buttons then
  // hide them again, so the window must end at its opened size.
  for (const char* r : {"ElRadioButton_Following_Featureclasses", "ElRadioButton_Following_Countries",
                        "ElRadioButton_Following_Continents", "ElRadioButton_All_Continents",
                        "ElRadioButton_All_Countries", "ElRadioButton_All_Featureclasses"})
    choices.push_back(radio(w, r));
  int tallest = 0;
  for (QAbstractButton* choice : choices)
    QObject::connect(choice, &QAbstractButton::clicked, &w, [&] { tallest = std::max(tallest, w.height()); });
  const QStringList faults = zeltest::screenFitFaultsAfterEachChoice(w, choices);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  // At least one choice must have made the window taller, or the check on the final size would
  // prove nothing.
  EXPECT_GT(tallest, opened.height());
  EXPECT_EQ(w.size(), opened);
  w.close();
}

// First showing: choices made and accepted with OK are stored. Continents are chosen, but no
// continent list file exists, so no continentCode term appears. That matches the "no list file"
// case of the query template.
TEST_F(TarnavelDialogTest, SettingsAreStoredWhenHiddenAndRestoredWhenShown) {
  zel::ScopedScriptedUi ui;
  {
    Tarnavel::PlaceTables dm;
    TarnavelSettingsDialog w(dm, data_, nullptr);
    w.show();
    radio(w, "ElRadioButton_What_name_equals")->setChecked(true);
    radio(w, "ElRadioButton_Following_Continents")->setChecked(true);
    EXPECT_FALSE(group(w, "ElGroupBox_Continents_Options")->isHidden());
    radio(w, "ElRadioButton_Following_Featureclasses")->setChecked(true);
    EXPECT_FALSE(group(w, "ElGroupBox_FeatureClasses_Select")->isHidden());
    check(w, "ElCheckBox_FC_P")->setChecked(true);
    check(w, "ElCheckBox_FC_A")->setChecked(true);
    check(w, "ElCheckBox_Other_Maximum")->setChecked(true);
    resultLimit(w)->setValue(50);
    check(w, "ElCheckBox_Other_Trim")->setChecked(true);
    trimCharacters(w)->setText(QString::fromUtf8("(,\xC3\xA4"));
    okButton(w)->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Tarnavel::Get_Parameters(), "name_equals=%1&featureClass=A&featureClass=P&maxRows=50&isNameRequired=True");
  // The stored trim characters "(,ä" cut at "(".
  EXPECT_EQ(Tarnavel::Get_Trimmed_SearchValue("Berlin (Ost)", false), "Berlin ");
  // Choosing one radio button of a group stores the others as 0.
  EXPECT_EQ(stored("ElRadioButton_What_q", "Checked"), 0);
  EXPECT_EQ(stored("ElRadioButton_All_Continents", "Checked"), 0);

  // Shown again through the export, owned by the program's window: everything comes back,
  // the continent and class groups are visible, the country group is not.
  QWidget owner;
  bool seen = false;
  // The timer runs inside the modal loop of Define_Parameters. seen proves it ran, since an ASSERT
  // inside the lambda returns only from the lambda.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TarnavelSettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    seen = true;
    EXPECT_EQ(w->parentWidget(), &owner);
    // appHandle is set to the owner only while the window is up. After Define_Parameters returns
    // it is nullptr again.
    EXPECT_EQ(Tarnavel::startedLibrary()->appHandle(), &owner);
    EXPECT_TRUE(radio(*w, "ElRadioButton_What_name_equals")->isChecked());
    EXPECT_FALSE(radio(*w, "ElRadioButton_What_q")->isChecked());
    EXPECT_TRUE(radio(*w, "ElRadioButton_Following_Continents")->isChecked());
    EXPECT_FALSE(group(*w, "ElGroupBox_Continents_Options")->isHidden());
    EXPECT_TRUE(group(*w, "ElGroupBox_Countries_Options")->isHidden());
    EXPECT_FALSE(group(*w, "ElGroupBox_FeatureClasses_Select")->isHidden());
    EXPECT_TRUE(check(*w, "ElCheckBox_FC_A")->isChecked());
    EXPECT_FALSE(check(*w, "ElCheckBox_FC_H")->isChecked());
    EXPECT_EQ(resultLimit(*w)->value(), 50);
    EXPECT_EQ(trimCharacters(*w)->text(), QString::fromUtf8("(,\xC3\xA4"));
    check(*w, "ElCheckBox_Other_isNameRequired")->setChecked(false);
    // Rejecting stores the settings too, so the unchecked name flag turns into
    // "isNameRequired=False".
    w->reject();  // Escape: stored all the same
  });
  Tarnavel::Define_Parameters(&owner, true);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Tarnavel::startedLibrary()->appHandle(), nullptr);
  EXPECT_EQ(Tarnavel::Get_Parameters(), "name_equals=%1&featureClass=A&featureClass=P&maxRows=50&isNameRequired=False");
  EXPECT_TRUE(ui->messages.empty());
}

// Settings as stored by earlier versions come back into the window, with its state, and
// closing it unchanged writes the same file again.
TEST_F(TarnavelDialogTest, StoredSettingsFileIsReadAndWrittenBackUnchanged) {
  const std::string file = zel::SettingsStore::fileFor("Tarnavel");
  // One section per control, sorted by name. Each value line is marked N for a number or T for
  // text. The window state and topmost flag sit in the window's own section.
  const std::string stored = R"([F_Parameters]
N State=2
N Topmost=1
[F_Parameters/ElCheckBox_FC_A]
N Checked=0
[F_Parameters/ElCheckBox_FC_H]
N Checked=1
[F_Parameters/ElCheckBox_FC_L]
N Checked=0
[F_Parameters/ElCheckBox_FC_P]
N Checked=0
[F_Parameters/ElCheckBox_FC_R]
N Checked=0
[F_Parameters/ElCheckBox_FC_S]
N Checked=0
[F_Parameters/ElCheckBox_FC_T]
N Checked=1
[F_Parameters/ElCheckBox_FC_U]
N Checked=0
[F_Parameters/ElCheckBox_FC_V]
N Checked=0
[F_Parameters/ElCheckBox_Other_isNameRequired]
N Checked=0
[F_Parameters/ElCheckBox_Other_Maximum]
N Checked=1
[F_Parameters/ElCheckBox_Other_Trim]
N Checked=1
[F_Parameters/ElEdit_Other_Trim_Chars]
T Text=(,
[F_Parameters/ElRadioButton_All_Continents]
N Checked=0
[F_Parameters/ElRadioButton_All_Countries]
N Checked=1
[F_Parameters/ElRadioButton_All_Featureclasses]
N Checked=0
[F_Parameters/ElRadioButton_Following_Continents]
N Checked=1
[F_Parameters/ElRadioButton_Following_Countries]
N Checked=0
[F_Parameters/ElRadioButton_Following_Featureclasses]
N Checked=1
[F_Parameters/ElRadioButton_What_name]
N Checked=0
[F_Parameters/ElRadioButton_What_name_equals]
N Checked=0
[F_Parameters/ElRadioButton_What_name_startsWith]
N Checked=1
[F_Parameters/ElRadioButton_What_q]
N Checked=0
[F_Parameters/ElSpinEdit_Other_Maximum]
N Value=250
)";
  // The folder must exist before the atomic write. SetUp only cleared the test's root.
  fs::create_directories(fs::path(file).parent_path());
  zel::writeFileAtomic(file, stored);
  zel::ScopedScriptedUi ui;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TarnavelSettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    seen = true;
    // The stored State=2 shows the window maximized, and Topmost=1 keeps it on top.
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(radio(*w, "ElRadioButton_What_name_startsWith")->isChecked());
    EXPECT_FALSE(radio(*w, "ElRadioButton_What_q")->isChecked());
    EXPECT_TRUE(radio(*w, "ElRadioButton_Following_Continents")->isChecked());
    EXPECT_TRUE(radio(*w, "ElRadioButton_All_Countries")->isChecked());
    EXPECT_TRUE(radio(*w, "ElRadioButton_Following_Featureclasses")->isChecked());
    EXPECT_FALSE(group(*w, "ElGroupBox_Continents_Options")->isHidden());
    EXPECT_TRUE(group(*w, "ElGroupBox_Countries_Options")->isHidden());
    EXPECT_FALSE(group(*w, "ElGroupBox_FeatureClasses_Select")->isHidden());
    for (const char* c : {"ElCheckBox_FC_H", "ElCheckBox_FC_T", "ElCheckBox_Other_Maximum", "ElCheckBox_Other_Trim"})
      EXPECT_TRUE(check(*w, c)->isChecked()) << c;
    for (const char* c : {"ElCheckBox_FC_A", "ElCheckBox_FC_P", "ElCheckBox_Other_isNameRequired"})
      EXPECT_FALSE(check(*w, c)->isChecked()) << c;
    EXPECT_EQ(trimCharacters(*w)->text(), "(,");
    EXPECT_EQ(resultLimit(*w)->value(), 250);
    okButton(*w)->click();
  });
  Tarnavel::Define_Parameters(nullptr, true);
  EXPECT_TRUE(seen);
  // Compared byte for byte: accepting the window unchanged writes the same sections, order and
  // value types it read.
  EXPECT_EQ(zel::readFile(file), stored);
  EXPECT_TRUE(ui->messages.empty());
}

// The window reads the marks from the list files and writes the changed marks back. Get_Parameters
// then reads them in file order.
TEST_F(TarnavelDialogTest, MarksAreWrittenToTheListFilesAndReadByGetParameters) {
  writeCountryList();
  copyContinentList();
  store("ElRadioButton_Following_Countries", "Checked", 1);
  store("ElRadioButton_Following_Continents", "Checked", 1);
  zel::ScopedScriptedUi ui;
  {
    Tarnavel::PlaceTables dm;
    TarnavelSettingsDialog w(dm, data_, nullptr);
    w.show();
    // Marked countries first, each part by name without regard to letter case.
    EXPECT_EQ(itemTexts(countryTree(w)),
              QStringList({"[x] France", QString::fromUtf8("[x] Österreich"), "[ ] belgium", "[ ] Germany"}));
    // The file holds the continents as SA, OC, NA, EU, AS, AF. The tree shows them sorted by code.
    EXPECT_EQ(itemTexts(continentTree(w)),
              QStringList({"[ ] AF-Afrika", "[x] AS-Asien", "[x] EU-Europa", "[ ] NA-Nordamerika", "[ ] OC-Ozeanien",
                           QString::fromUtf8("[ ] SA-Südamerika")}));
    // Germany is now marked, France and EU are not.
    itemNamed(countryTree(w), "Germany")->setCheckState(0, Qt::Checked);
    itemNamed(countryTree(w), "France")->setCheckState(0, Qt::Unchecked);
    itemNamed(continentTree(w), "EU-Europa")->setCheckState(0, Qt::Unchecked);
    // A tick does not move the country; the order changes at the next filling.
    EXPECT_EQ(countryTree(w)->topLevelItem(3)->text(0), "Germany");
    okButton(w)->click();
  }
  // Written in table order, not in the order shown. This is why AT:x stays before DE:x.
  EXPECT_EQ(listFile(CountryListFileName, "ISO"), (std::vector<std::string>{"AT:x", "DE:x", "BE:-", "FR:-"}));
  // Only AS is still marked among the continents. The countries are AT, then DE, in file order.
  EXPECT_EQ(Tarnavel::Get_Parameters(), "q=%1&continentCode=AS&country=AT&country=DE&maxRows=1000&isNameRequired=True");

  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  // Filled anew, marked countries come first, so Germany moves to the top and France drops below
  // belgium.
  EXPECT_EQ(itemTexts(countryTree(w)),
            QStringList({"[x] Germany", QString::fromUtf8("[x] Österreich"), "[ ] belgium", "[ ] France"}));
  w.close();
  EXPECT_TRUE(ui->messages.empty());
}

// A country list whose column description names an unknown type is reported once. Its tree stays
// empty, and the continent list is still filled. Closing leaves the broken file as it was but
// writes the continent file. A search limited to the marked countries then throws.
TEST_F(TarnavelDialogTest, ABrokenListFileIsReportedAndKept) {
  // The column description block names the column ISO with the type NoSuchType, followed by one
  // record.
  const std::string broken = "\"@@TABLEDEF START@@\"\n\"ISO=NoSuchType,2\"\n\"@@TABLEDEF END@@\"\nDE\n";
  zel::writeFileAtomic(data_ + CountryListFileName, broken);
  copyContinentList();
  zel::ScopedScriptedUi ui;
  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.indexOf(CountryListFileName), -1);
  // In words, not the reader's own text.
  EXPECT_NE(ui->messages[0].text.indexOf("the description of its columns"), -1) << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[0].text.indexOf("NoSuchType"), -1);
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 0);
  EXPECT_EQ(continentTree(w)->topLevelItemCount(), 6);
  w.close();
  EXPECT_EQ(zel::readFile(data_ + CountryListFileName), broken);
  EXPECT_EQ(listFile(ContinentListFileName, "ContinentCode").size(), 6u);

  // A search limited to the marked countries fails, naming the file and why in words.
  store("ElRadioButton_Following_Countries", "Checked", 1);
  // ADD_FAILURE marks the test failed when no exception is thrown, since there would be nothing to
  // catch.
  try {
    Tarnavel::Get_Parameters();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    const std::string text = e.what();
    // The exception names the file by its full path, and the dialog message names it by its file
    // name.
    EXPECT_NE(text.find(data_ + CountryListFileName), std::string::npos) << text;
    EXPECT_NE(text.find("the description of its columns"), std::string::npos) << text;
    EXPECT_EQ(text.find("NoSuchType"), std::string::npos) << text;
  }
}

// Rebuilding the continents needs nothing but the button. Rebuilding the countries needs
// countryInfo.txt with its "#ISO" column line, and the list stays as it was whenever the file is
// missing or has no such line.
TEST_F(TarnavelDialogTest, RebuildingTheLists) {
  copyContinentList();
  writeCountryList();
  zel::ScopedScriptedUi ui;
  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();

  // Continents: all six unmarked, written at once; the country list is not touched.
  const std::string countriesBefore = zel::readFile(data_ + CountryListFileName);
  // Rebuilt in the fixed order SA to AF, all unmarked, and written at once, before OK.
  rebuildContinentsButton(w)->click();
  EXPECT_EQ(listFile(ContinentListFileName, "ContinentCode"),
            (std::vector<std::string>{"SA:-", "OC:-", "NA:-", "EU:-", "AS:-", "AF:-"}));
  EXPECT_EQ(itemTexts(continentTree(w)),
            QStringList({"[ ] AF-Afrika", "[ ] AS-Asien", "[ ] EU-Europa", "[ ] NA-Nordamerika", "[ ] OC-Ozeanien",
                         QString::fromUtf8("[ ] SA-Südamerika")}));
  EXPECT_EQ(zel::readFile(data_ + CountryListFileName), countriesBefore);
  // The rebuild is told, also when the list looks as before; it needs no country file.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
  EXPECT_EQ(ui->messages[0].text, QString::fromUtf8("Die Kontinentenliste wurde neu erstellt: 6 Kontinente, keiner "
                                                    "markiert. Sie ist fest vorgegeben und braucht keine "
                                                    "heruntergeladene Datei."));
  ui->messages.clear();

  // Countries without a downloaded country file: the user is told, the list stays.
  rebuildCountriesButton(w)->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.indexOf("countryInfo.txt"), -1);
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 4);

  // A country file without its column line: the user reads what is wrong with it, the list stays.
  zel::writeFileAtomic(data_ + CountryInfoFileName, "AD\tAND\t020\tAN\tAndorra\n");
  rebuildCountriesButton(w)->click();
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_NE(ui->messages[1].text.indexOf(QString::fromUtf8("keine Spaltenzeile \"#ISO\"")), -1)
      << ui->messages[1].text.toStdString();
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 4);
  fs::remove(data_ + CountryInfoFileName);

  // With the country file: every country unmarked, the list file written at once, the
  // converted file starting with the column names.
  fs::copy_file(fs::path(ZELVORA_TEST_DATA) / CountryInfoFileName, data_ + CountryInfoFileName);
  rebuildCountriesButton(w)->click();
  // A successful country rebuild adds no message, unlike the continent rebuild.
  EXPECT_EQ(ui->messages.size(), 2u);
  // The file order follows countryInfo.txt, with codes as they stand there, such as "be". The tree
  // sorts without regard to case.
  EXPECT_EQ(listFile(CountryListFileName, "ISO"), (std::vector<std::string>{"AD:-", "AT:-", "CW:-", "DE:-", "be:-"}));
  // rfind(prefix, 0) can only match at position 0, so this tests that the converted file starts
  // with the column names.
  EXPECT_EQ(zel::readFile(data_ + CountryInfoConvFileName).rfind("ISO\tISO3\tISO-Numeric\t", 0), 0u);
  EXPECT_EQ(itemTexts(countryTree(w)), QStringList({"[ ] Andorra", "[ ] Austria", "[ ] belgium",
                                                    QString::fromUtf8("[ ] Curaçao"), "[ ] Germany"}));
  w.close();
}

// The server holds its answer until release is set, so the test can watch the window while the
// download runs. The address is stored with "dl/", and the request is then expected under
// "/dl/export/dump/countryInfo.txt".
TEST_F(TarnavelDialogTest, DownloadsTheCountryFileInTheBackground) {
  const std::string countryFile = fixture(CountryInfoFileName);
  std::atomic<bool> release{false};
  LocalServer server;
  server.get("/dl/export/dump/countryInfo.txt", [&](const httplib::Request&, httplib::Response& res) {
    // The loop is bounded to 500 × 10 ms, so the handler ends after 5 s even if release is never
    // set.
    for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(countryFile, "text/plain");
  });
  server.start();
  {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesDownloadUrl", server.base() + "dl/");
  }
  writeCountryList();
  zel::ScopedScriptedUi ui;
  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  downloadButton(w)->click();
  // The window goes on while the file is on its way, showing the progress.
  EXPECT_FALSE(downloadButton(w)->isEnabled());
  EXPECT_FALSE(downloadProgress(w)->isHidden());
  // The old list stays in the tree until the download has finished.
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 4);
  release = true;
  ASSERT_TRUE(waitFor([&] { return downloadButton(w)->isEnabled(); }));
  EXPECT_TRUE(downloadProgress(w)->isHidden());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(downloadResult(w)->text(), QString::fromUtf8("countryInfo.txt heruntergeladen: 5 Länder."));
  EXPECT_EQ(zel::readFile(data_ + CountryInfoFileName), countryFile);
  // The converted file is the served text from just after the "#" of "#ISO" onward, so it starts
  // with "ISO".
  EXPECT_EQ(zel::readFile(data_ + CountryInfoConvFileName), countryFile.substr(countryFile.find("#ISO") + 1));
  EXPECT_EQ(countryTree(w)->topLevelItemCount(), 5);
  // Ticked after the download, before "OK".
  itemNamed(countryTree(w), "Germany")->setCheckState(0, Qt::Checked);
  okButton(w)->click();
  // The downloaded list replaces the old one, with its marks dropped. The tick made afterwards is
  // the only mark that OK writes.
  EXPECT_EQ(listFile(CountryListFileName, "ISO"), (std::vector<std::string>{"AD:-", "AT:-", "CW:-", "DE:x", "be:-"}));
  ASSERT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(server.seen()[0].method, "GET");
}

// Each broken answer gives one error message and keeps the list, the tree and the last good
// download. An address with a scheme other than a web one is refused before any request is made.
TEST_F(TarnavelDialogTest, BrokenDownloadsAreReportedAndKeepTheList) {
  const std::string good = fixture(CountryInfoFileName);
  // Everything before the first data row, the row for "AD", is the header with its "#ISO" column
  // line.
  const std::string header = good.substr(0, good.find("AD\t"));
  std::string oversized = header;
  while (oversized.size() < (5u << 20)) oversized += "DE\tDEU\t276\tGM\tGermany\tBerlin\n";
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* shown;  // part of the error message
  };
  const std::vector<Case> cases = {
      {"error status", 404, "<h1>Not Found</h1>", "404"},
      {"no column line", 200, "# comment\nDE\tDEU\t276\tGM\tGermany\tBerlin\n", "#ISO"},
      {"not a number", 200, header + "DE\tDEU\tzwei\tGM\tGermany\tBerlin\n", "zwei"},
      {"code that adds a request term", 200, header + "D&\tDEU\t276\tGM\tGermany\tBerlin\n", "D&"},
      {"no Country column", 200, "#ISO\tISO3\tISO-Numeric\nDE\tDEU\t276\n", "Country"},
      {"no countries", 200, header, "keine L"},
      {"too large", 200, oversized, "larger"},
  };
  std::size_t current = 0;
  LocalServer server;
  // current selects the answer. The main thread changes it only between downloads, after waitFor
  // has seen the button enabled again.
  server.get("/export/dump/countryInfo.txt", [&](const httplib::Request&, httplib::Response& res) {
    res.status = cases[current].status;
    res.set_content(cases[current].body, "text/plain");
  });
  server.start();
  {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesDownloadUrl", server.base());
  }
  writeCountryList();
  zel::writeFileAtomic(data_ + CountryInfoFileName, good);  // the last good download

  Tarnavel::PlaceTables dm;
  TarnavelSettingsDialog w(dm, data_, nullptr);
  w.show();
  for (current = 0; current < cases.size(); ++current) {
    const Case& c = cases[current];
    SCOPED_TRACE(c.what);
    // A fresh scripted UI for each case, so that exactly one message per case is counted.
    zel::ScopedScriptedUi ui;
    downloadButton(w)->click();
    ASSERT_TRUE(waitFor([&] { return downloadButton(w)->isEnabled(); }));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
    EXPECT_NE(ui->messages[0].text.indexOf(QString::fromUtf8(c.shown)), -1) << ui->messages[0].text.toStdString();
    EXPECT_EQ(countryTree(w)->topLevelItemCount(), 4);
    EXPECT_EQ(zel::readFile(data_ + CountryInfoFileName), good);
  }
  w.close();
  // The failed downloads changed no mark, so closing writes the list as writeCountryList made it.
  EXPECT_EQ(listFile(CountryListFileName, "ISO"), (std::vector<std::string>{"AT:x", "DE:-", "BE:-", "FR:x"}));

  // An address that is not a web address is not fetched at all.
  {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesDownloadUrl", "file:///etc");
  }
  zel::ScopedScriptedUi ui;
  w.show();
  downloadButton(w)->click();
  // Refused at once: the button is never disabled and no request is made.
  EXPECT_TRUE(downloadButton(w)->isEnabled());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.indexOf("file:///etc/export/dump/countryInfo.txt"), -1);
  w.close();
  // Only the cases above reached the server. The file address was never fetched.
  EXPECT_EQ(server.seen().size(), cases.size());
}

// The server sends a line every 10 ms for up to 5 s. sink.write fails once the client has gone,
// and the handler then records it. Closing the window must end the transfer, enable the button
// again at once and save no file.
TEST_F(TarnavelDialogTest, ClosingTheWindowEndsARunningDownload) {
  std::atomic<bool> clientGone{false};
  LocalServer server;
  server.get("/export/dump/countryInfo.txt", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 500; ++i) {
        if (!sink.write("#\n", 2)) {
          clientGone = true;
          return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      sink.done();
      return true;
    });
  });
  server.start();
  {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesDownloadUrl", server.base());
  }
  writeCountryList();
  zel::ScopedScriptedUi ui;
  {
    Tarnavel::PlaceTables dm;
    TarnavelSettingsDialog w(dm, data_, nullptr);
    w.show();
    downloadButton(w)->click();
    // The window is closed only after the request has reached the server, so a running transfer is
    // ended, not one that never started.
    ASSERT_TRUE(waitFor([&] { return !server.seen().empty(); }));
    w.close();
    EXPECT_TRUE(downloadButton(w)->isEnabled());
  }
  // Lets events posted during the window's closing and destruction run before waiting for the
  // server to notice the client has gone.
  QCoreApplication::processEvents();
  EXPECT_TRUE(waitFor([&] { return clientGone.load(); }));
  EXPECT_TRUE(ui->messages.empty());
  // The partial answer was not saved, and the list keeps its four countries.
  EXPECT_FALSE(fs::exists(data_ + CountryInfoFileName));
  EXPECT_EQ(listFile(CountryListFileName, "ISO").size(), 4u);
}

// Not a check and not part of the suite: shows the window with filled lists until it is
// closed, for a look at it on a display (scripts/look.sh tarnavel 1|defaults|download:
// 1 for filled lists and chosen restrictions, defaults for the first showing, download to
// fetch the country file).
class TarnavelDialogLook : public TarnavelDialogTest {
  void TestBody() override;
};

// "defaults" shows the window with nothing prepared. Any other value fills both lists from the
// fixtures and stores chosen restrictions. "download" also presses the download button 300 ms
// after the window is up.
void TarnavelDialogLook::TestBody() {
  if (std::string(std::getenv("ZELVORA_SHOW_DIALOG")) == "defaults") {
    Tarnavel::Define_Parameters(nullptr, true);
    return;
  }
  fs::copy_file(fs::path(ZELVORA_TEST_DATA) / CountryInfoFileName, data_ + CountryInfoFileName);
  copyContinentList();
  writeCountryList();
  for (const char* c : {"ElRadioButton_Following_Countries", "ElRadioButton_Following_Continents",
                        "ElRadioButton_Following_Featureclasses", "ElCheckBox_FC_P", "ElCheckBox_Other_Maximum"})
    store(c, "Checked", 1);
  // =download: the country file comes from a local server once the window is up.
  const std::string countryFile = fixture(CountryInfoFileName);
  LocalServer server;
  server.get("/export/dump/countryInfo.txt",
             [&](const httplib::Request&, httplib::Response& res) { res.set_content(countryFile, "text/plain"); });
  server.start();
  {
    zel::SettingsStore s("Tarnavel");
    s.writeText("", "GeoNamesDownloadUrl", server.base());
  }
  if (std::string(std::getenv("ZELVORA_SHOW_DIALOG")) == "download")
    QTimer::singleShot(300, [] {
      if (auto* w = qobject_cast<TarnavelSettingsDialog*>(QApplication::activeModalWidget()))
        downloadButton(*w)->click();
    });
  // Blocks until the window is closed by hand. The local server stays up until then.
  Tarnavel::Define_Parameters(nullptr, true);
}

// Registered only when ZELVORA_SHOW_DIALOG is set, so that the suite never lists it.
const bool TarnavelDialogLookRegistered =
    std::getenv("ZELVORA_SHOW_DIALOG") != nullptr &&
    ::testing::RegisterTest("TarnavelDialogLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> TarnavelDialogLook* { return new TarnavelDialogLook; }) != nullptr;
