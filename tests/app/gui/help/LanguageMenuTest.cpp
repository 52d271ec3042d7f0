// The language in use: the menu's check marks, the switch, the About window's texts, and the
// German texts taken from the program's catalogue.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "app/gui/AboutDialog.h"
#include "tests/app/gui/help/HelpTestSupport.h"
#include "tests/common/WindowChild.h"

namespace {

// Each test gets the shared fixture, with its own settings folder and a scripted UI that records
// messages instead of showing them.
class LanguageMenu : public helptest::MainWindowFixture {};

}  // namespace

TEST_F(LanguageMenu, LanguageMenuAndDonationTextFollowTheLanguageInUse) {
  // The start language, from the argument or the system locale; then a switch in the menu.
  struct Case {
    const char* start;
    bool german;
  } cases[] = {{"de", true}, {"de_DE", true}, {"en", false}, {"en_US", false}, {"fr", false}};
  // For "fr", English is expected, so any start language that is not German checks English in the
  // menu.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    programTranslation().setLanguage(c.start);
    // The window is built after the start language is set, so its menu check marks show that
    // language.
    window = std::make_unique<MainWindow>(context);
    EXPECT_EQ(zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_German")->isChecked(), c.german);
    EXPECT_EQ(zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_English")->isChecked(), !c.german);
    {
      // The inner scope destroys this dialog before the second one is built after the switch.
      AboutDialog about;
      about.show();
      EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Donate_german")->isVisible(), c.german);
      EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Donate_english")->isVisible(), !c.german);
      EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Copyright")->text(),
                c.german ? QString::fromUtf8("Copyright © 2026 die Entwickler von Zelvora")
                         : QString::fromUtf8("Copyright © 2026 the Zelvora developers"));
    }
    (c.german ? zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_English")
              : zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_German"))
        ->trigger();
    // Triggering the other language swaps both check marks on the same window.
    EXPECT_EQ(zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_German")->isChecked(), !c.german);
    EXPECT_EQ(zeltest::child<QAction>(*window, "ElMainMenu_MI_Language_MI_English")->isChecked(), c.german);
    // This second dialog, built after the switch, must show the other donation label.
    AboutDialog about;
    about.show();
    EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Donate_german")->isVisible(), !c.german);
    EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Donate_english")->isVisible(), c.german);
    EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Copyright")->text().contains("Entwickler"), !c.german);
  }
  // An installation without a German copyright line shows its one line in both languages.
  setting("AboutCopyright", "Copyright 2026 Example Ltd.");
  setting("AboutCopyrightGerman", "");
  programTranslation().setLanguage("de");
  {
    AboutDialog about;
    about.show();
    EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Copyright")->text(), "Copyright 2026 Example Ltd.");
  }
  // Restores English so that later tests do not start in German.
  programTranslation().setLanguage("en");
}

TEST_F(LanguageMenu, GermanTextsComeFromTheCatalogue) {
  programTranslation().setLanguage("de");
  window = std::make_unique<MainWindow>(context);
  // The program folder points at the empty temporary folder, so the manual cannot be found there.
  context.folders.program = dir.folder();
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual")->trigger();
  // English is restored before the assertions, so a failing ASSERT does not leave German in use.
  programTranslation().setLanguage("en");
  // ASSERT stops the test here, so messages[0] is never read from an empty list.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, QString::fromUtf8("Handbuch nicht im Programmordner gefunden!"));
}
