// The query template and the trimmed search value, as the stored settings and the marked
// list entries make them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "plugins/tarnavel/TarnavelTables.h"
#include "shared/TarnavelInterface.h"
#include "tests/plugins/tarnavel/TarnavelFixture.h"

namespace fs = std::filesystem;
using tarnaveltest::StoredTest;
using tarnaveltest::TarnavelTest;

// Each case starts from no settings file and no list files, stores only its own settings and
// places the list files it names, so a term can only come from that case. Traced on "example": the
// scope name_equals gives "name_equals=%1", the continent fixture adds EU and AS, class A comes
// before P although P was stored first, the checked maximum gives 50, and the stored name flag
// gives "True". The country file is present there, but with continents chosen no country term
// appears.
TEST_F(TarnavelTest, QueryTemplateFollowsTheStoredSettings) {
  // Which continent list file a case places: none at all, the fixture with EU and AS marked, or a
  // list with no marks.
  enum Continents { NoContinentFile, MarkedEuAs, NoneMarked };
  struct Case {
    const char* what;
    std::vector<StoredTest> settings;
    Continents continents;
    bool countries;
    std::optional<const char*> expected;  // nullopt: nothing stored at all
  };
  // Some cases show that only what is stored counts. "nothing stored" gives "q=%1" with no
  // maxRows, although both list files are present. A value with its check box unchecked gives the
  // default "&maxRows=1000" even with no scope, yet a checked maximum with no value gives "".
  // Ticked classes add nothing unless their radio button is chosen. When two scopes are set, the
  // last one in the list decides. Values stored as text ("1") count as unchecked.
  const std::vector<Case> cases = {
      {"nothing stored", {}, MarkedEuAs, true, "q=%1"},
      {"example",
       {{"ElRadioButton_What_name_equals", "Checked", 1},
        {"ElRadioButton_Following_Continents", "Checked", 1},
        {"ElRadioButton_Following_Countries", "Checked", 0},
        {"ElRadioButton_Following_Featureclasses", "Checked", 1},
        {"ElCheckBox_FC_P", "Checked", 1},
        {"ElCheckBox_FC_A", "Checked", 1},
        {"ElCheckBox_Other_Maximum", "Checked", 1},
        {"ElSpinEdit_Other_Maximum", "Value", 50},
        {"ElCheckBox_Other_isNameRequired", "Checked", 1}},
       MarkedEuAs,
       true,
       "name_equals=%1&continentCode=EU&continentCode=AS&featureClass=A&featureClass=P&maxRows=50&isNameRequired=True"},
      {"marked countries",
       {{"ElRadioButton_What_q", "Checked", 1}, {"ElRadioButton_Following_Countries", "Checked", 1}},
       NoContinentFile,
       true,
       "q=%1&country=DE&country=AT&maxRows=1000"},
      {"continents chosen, none marked",
       {{"ElRadioButton_What_name", "Checked", 1}, {"ElRadioButton_Following_Continents", "Checked", 1}},
       NoneMarked,
       false,
       "name=%1&maxRows=1000"},
      {"continents chosen, no list file",
       {{"ElRadioButton_What_q", "Checked", 1}, {"ElRadioButton_Following_Continents", "Checked", 1}},
       NoContinentFile,
       false,
       "q=%1&maxRows=1000"},
      {"classes checked but not chosen",
       {{"ElRadioButton_What_q", "Checked", 1}, {"ElCheckBox_FC_A", "Checked", 1}},
       NoContinentFile,
       false,
       "q=%1&maxRows=1000"},
      {"last scope set wins",
       {{"ElRadioButton_What_q", "Checked", 1}, {"ElRadioButton_What_name_startsWith", "Checked", 1}},
       NoContinentFile,
       false,
       "name_startsWith=%1&maxRows=1000"},
      {"maximum off with a value",
       {{"ElSpinEdit_Other_Maximum", "Value", 50}},
       NoContinentFile,
       false,
       "&maxRows=1000"},
      {"maximum on without a value", {{"ElCheckBox_Other_Maximum", "Checked", 1}}, NoContinentFile, false, ""},
      {"Booleans stored as text do not count",
       {{"ElRadioButton_What_q", "Checked", 0, "1"},
        {"ElCheckBox_Other_Maximum", "Checked", 0, "1"},
        {"ElCheckBox_Other_isNameRequired", "Checked", 0, "1"}},
       NoContinentFile,
       false,
       "&maxRows=1000"},
      {"name required off",
       {{"ElRadioButton_What_q", "Checked", 1}, {"ElCheckBox_Other_isNameRequired", "Checked", 0}},
       NoContinentFile,
       false,
       "q=%1&maxRows=1000&isNameRequired=False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // fs::remove returns false on a missing file, so the first case and cases that never wrote the
    // lists do not throw.
    fs::remove(zel::SettingsStore::fileFor("Tarnavel"));
    fs::remove(dataFolder() + ContinentListFileName);
    fs::remove(dataFolder() + CountryListFileName);
    store(c.settings);
    // The list files are written after the settings, so each case gets exactly the continent and
    // country files it asks for.
    if (c.continents == MarkedEuAs) copyContinentFixture();
    if (c.continents == NoneMarked) writeUnmarkedContinents();
    if (c.countries) writeCountries();
    // Get_Parameters reads the settings file and the list files anew on each call, as the changing
    // cases between calls show.
    EXPECT_EQ(Tarnavel::Get_Parameters(), *c.expected);
  }
}

// A silent run of the window stores its design defaults over every stored value. Afterwards name
// is unchecked, All_Countries is chosen, the maximum is 100 and the trim characters are empty. The
// maximum box is off by default, so the query falls back to maxRows=1000, not to 100.
TEST_F(TarnavelTest, ResettingTheSettingsStoresTheWindowDefaults) {
  store({{"ElRadioButton_What_q", "Checked", 0},
         {"ElRadioButton_What_name", "Checked", 1},
         {"ElRadioButton_Following_Countries", "Checked", 1},
         {"ElCheckBox_Other_Maximum", "Checked", 1},
         {"ElSpinEdit_Other_Maximum", "Value", 7},
         {"ElEdit_Other_Trim_Chars", "Text", 0, "("}});
  // nullptr and false: no window is shown, yet its defaults are written.
  Tarnavel::Define_Parameters(nullptr, false);
  EXPECT_EQ(Tarnavel::Get_Parameters(), "q=%1&maxRows=1000&isNameRequired=True");
  zel::SettingsStore s("Tarnavel");
  EXPECT_EQ(s.readNumber("F_Parameters/ElRadioButton_What_name", "Checked"), 0);
  EXPECT_EQ(s.readNumber("F_Parameters/ElRadioButton_All_Countries", "Checked"), 1);
  EXPECT_EQ(s.readNumber("F_Parameters/ElSpinEdit_Other_Maximum", "Value"), 100);
  EXPECT_EQ(s.readText("F_Parameters/ElEdit_Other_Trim_Chars", "Text"), "");
}

// A shown and closed window keeps the stored maximum and trim characters, and it adds the settings
// that were missing. Here isNameRequired gets its default 1.
TEST_F(TarnavelTest, ShowingTheSettingsKeepsStoredValuesAndStoresTheRest) {
  store({{"ElSpinEdit_Other_Maximum", "Value", 7}, {"ElEdit_Other_Trim_Chars", "Text", 0, "(,"}});
  // A zero timer fires only once the modal window's own event loop runs, so it closes the window
  // that Define_Parameters opened. Without it the call would block.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Tarnavel::Define_Parameters(nullptr, true);
  zel::SettingsStore s("Tarnavel");
  EXPECT_EQ(s.readNumber("F_Parameters/ElSpinEdit_Other_Maximum", "Value"), 7);
  EXPECT_EQ(s.readText("F_Parameters/ElEdit_Other_Trim_Chars", "Text"), "(,");
  EXPECT_EQ(s.readNumber("F_Parameters/ElCheckBox_Other_isNameRequired", "Checked"), 1);
}

// The search value is cut at the first trim character, and the part before it is kept with its
// trailing blank. For example, "Berlin (Ost)" cut at "(" (index 7) gives "Berlin ". force trims
// even with the trim box stored as 0, but not when the box was never stored. Empty trim characters
// leave the value as it is. A value that starts with a trim character becomes "".
TEST_F(TarnavelTest, TrimmedSearchValue) {
  struct Case {
    const char* what;
    std::vector<StoredTest> settings;
    const char* value;
    bool force;
    const char* expected;
  };
  // Shared by most cases: cut at "(" or at ",".
  const StoredTest chars{"ElEdit_Other_Trim_Chars", "Text", 0, "(,"};
  const std::vector<Case> cases = {
      {"trim on", {{"ElCheckBox_Other_Trim", "Checked", 1}, chars}, "Berlin (Ost)", false, "Berlin "},
      {"trim off", {{"ElCheckBox_Other_Trim", "Checked", 0}, chars}, "Berlin (Ost)", false, "Berlin (Ost)"},
      {"trim off, forced", {{"ElCheckBox_Other_Trim", "Checked", 0}, chars}, "Berlin (Ost)", true, "Berlin "},
      {"trim not stored, forced", {chars}, "Berlin (Ost)", true, "Berlin (Ost)"},
      {"starts with a trim character", {{"ElCheckBox_Other_Trim", "Checked", 1}, chars}, ",Mitte", false, ""},
      {"no trim characters",
       {{"ElCheckBox_Other_Trim", "Checked", 1}, {"ElEdit_Other_Trim_Chars", "Text", 0, ""}},
       "Berlin (Ost)",
       true,
       "Berlin (Ost)"},
      {"nothing stored", {}, "Berlin (Ost)", true, "Berlin (Ost)"},
      // Characters, not bytes: "ä" shares its first byte with "ö", and a cut
      // character beyond ASCII leaves no half letter.
      {"umlaut cuts no other umlaut",
       {{"ElCheckBox_Other_Trim", "Checked", 1}, {"ElEdit_Other_Trim_Chars", "Text", 0, "\xC3\xA4"}},
       "H\xC3\xB6rde",
       false,
       "H\xC3\xB6rde"},
      {"umlaut cut whole",
       {{"ElCheckBox_Other_Trim", "Checked", 1}, {"ElEdit_Other_Trim_Chars", "Text", 0, "\xC3\xB6"}},
       "K\xC3\xB6ln-H\xC3\xB6rde",
       false,
       "K"},
      {"beyond the basic plane",
       {{"ElCheckBox_Other_Trim", "Checked", 1}, {"ElEdit_Other_Trim_Chars", "Text", 0, "\xF0\x9F\x8F\xA0"}},
       "Ulm\xF0\x9F\x8F\xA0x",
       false,
       "Ulm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the settings file matters here: trimming reads no list file.
    fs::remove(zel::SettingsStore::fileFor("Tarnavel"));
    store(c.settings);
    EXPECT_EQ(Tarnavel::Get_Trimmed_SearchValue(c.value, c.force), c.expected);
  }
}
