// The Ostrilen settings window: the service address and credentials it stores, the icons it
// gives the object types, its texts in the library's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "plugins/ostrilen/OstrilenSettingsDialog.h"
#include "tests/common/ScreenFit.h"
#include "tests/common/WindowChild.h"
#include "tests/plugins/ostrilen/OstrilenPluginFixture.h"

namespace {

using ostrilentest::OldFields;
using ostrilentest::OstrilenPlugin;

// The settings window's controls, by the object names their settings are stored under.
QLineEdit* urlEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_URL_Ostrilen"); }
QLineEdit* userNameEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_UserName"); }
QLineEdit* passwordEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_Password"); }
QPushButton* closeButton(const QWidget& w) { return zeltest::child<QPushButton>(w, "ElGraphicButton_Close"); }
QLabel* urlLabel(const QWidget& w) { return zeltest::child<QLabel>(w, "ElLabel_ElEdit_URL_Ostrilen"); }
QTreeWidget* iconTree(const QWidget& w) { return zeltest::child<QTreeWidget>(w, "ElXTree_Icons"); }
QListWidget* iconPicker(const QWidget& w) { return zeltest::child<QListWidget>(w, "JvImageListViewer_Icons"); }

TEST_F(OstrilenPlugin, AddressEnteredInTheWindowHoldsAcrossRestarts) {
  Ostrilen::PluginStartup(program_);
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) {
    EXPECT_EQ(urlEdit(w)->text(), "http://gazetteer.test/gov/intern/");
    urlEdit(w)->setText("http://mirror.test/gov");
  });
  EXPECT_EQ(storedUrl(), "http://mirror.test/gov");
  EXPECT_EQ(library().serviceBaseUrl(), "http://mirror.test/gov/") << "the missing / is added";
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) { EXPECT_EQ(urlEdit(w)->text(), "http://mirror.test/gov"); });

  // Neither the next start nor the window's silent run puts the default back.
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(storedUrl(), "http://mirror.test/gov");
  EXPECT_EQ(library().serviceBaseUrl(), "http://mirror.test/gov/");
  Ostrilen::Define_Parameters(nullptr, false);
  EXPECT_EQ(library().serviceBaseUrl(), "http://mirror.test/gov/");

  // An address cleared in the window falls back to the default.
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) { urlEdit(w)->clear(); });
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(library().serviceBaseUrl(), "http://gazetteer.test/gov/intern/");
}

TEST_F(OstrilenPlugin, AddressTakesEffectAtOnceWithoutBlanksAndClearedIsTheDefault) {
  Ostrilen::PluginStartup(program_);
  struct Case {
    const char* what;
    QString entered;
    std::string stored, used;
  } const cases[] = {
      {"pasted with blanks and a line end", QStringLiteral("  http://mirror.test/gov/ \t\n"), "http://mirror.test/gov/",
       "http://mirror.test/gov/"},
      {"cleared", QString(), "", "http://gazetteer.test/gov/intern/"},
      {"blanks only", QStringLiteral("   "), "", "http://gazetteer.test/gov/intern/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDialog([&](Ostrilen::OstrilenSettingsDialog& w) { urlEdit(w)->setText(c.entered); });
    EXPECT_EQ(storedUrl(), c.stored);
    // No restart: the next request goes to this address.
    EXPECT_EQ(library().serviceBaseUrl(), c.used);
    withDialog([&](Ostrilen::OstrilenSettingsDialog& w) {
      EXPECT_EQ(urlEdit(w)->text().toStdString(), c.stored.empty() ? c.used : c.stored);
    });
  }
  // An address stored with blanks by hand is read without them.
  {
    zel::SettingsStore s("Ostrilen");
    s.writeText("F_Parameters/ElEdit_URL_Ostrilen", "Text", " http://hand.test/gov ");
    s.commit();
  }
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(library().serviceBaseUrl(), "http://hand.test/gov/");
}

TEST_F(OstrilenPlugin, ServiceCredentials) {
  Ostrilen::PluginStartup(program_);
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) {
    EXPECT_EQ(passwordEdit(w)->echoMode(), QLineEdit::Password);
    userNameEdit(w)->setText(" ahnenforscher ");
    passwordEdit(w)->setText(QString::fromUtf8("gäheim"));
  });
  EXPECT_EQ(Ostrilen::serviceUserName(), "ahnenforscher");
  EXPECT_EQ(Ostrilen::servicePassword(), "g\xC3\xA4heim");
  EXPECT_EQ(zel::readFile(zel::SettingsStore::fileFor("Ostrilen")).find("heim"), std::string::npos);

  // Shown again: the password stays out of its edit; left empty it is kept, also when the
  // window's defaults are stored again and the library is loaded anew.
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) {
    EXPECT_EQ(userNameEdit(w)->text(), "ahnenforscher");
    EXPECT_EQ(passwordEdit(w)->text(), "");
    EXPECT_FALSE(passwordEdit(w)->placeholderText().isEmpty());
  });
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(Ostrilen::servicePassword(), "g\xC3\xA4heim");

  // No user name: no credentials at all.
  withDialog([](Ostrilen::OstrilenSettingsDialog& w) { userNameEdit(w)->clear(); });
  EXPECT_EQ(Ostrilen::serviceUserName(), "");
  EXPECT_EQ(Ostrilen::servicePassword(), "");
}

TEST_F(OstrilenPlugin, SettingsWindowAssignsIcons) {
  auto fields = OldFields;
  fields.push_back(zel::fieldDef("iconId", zel::FieldType::Integer));
  writeTableFile(fields, {{std::int64_t{31}, std::string("Stadt"), {}, std::int64_t{-1}},
                          {std::int64_t{150}, std::string("Kirchspiel (Pfarrei) \xC3\xBC"), {}, std::int64_t{2}}});
  // German texts from the plug-in's own catalogue.
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Ostrilen_parameters_de.qm",
                          QString::fromStdString(program_ + "translations/Ostrilen_parameters_de.qm")));
  Ostrilen::PluginStartup(program_, "de");
  // The library's catalogue is its own: the application's lookup does not see it.
  EXPECT_EQ(QCoreApplication::translate("TF_Parameters", "Close"), "Close");
  zel::ScopedScriptedUi ui;

  withDialog([&](Ostrilen::OstrilenSettingsDialog& w) {
    EXPECT_EQ(w.windowTitle(), "Parameter");
    EXPECT_EQ(closeButton(w)->text(), QString::fromUtf8("Schließen"));
    EXPECT_EQ(urlLabel(w)->buddy(), urlEdit(w));
    QTreeWidget* tree = iconTree(w);
    EXPECT_EQ(tree->headerItem()->text(0), "Objekttyp");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* city = tree->topLevelItem(0);
    QTreeWidgetItem* parish = tree->topLevelItem(1);
    EXPECT_EQ(parish->text(0), QString::fromUtf8("Kirchspiel (Pfarrei) ü"));
    EXPECT_EQ(parish->text(2), "150");
    EXPECT_TRUE(city->icon(1).isNull());
    EXPECT_FALSE(parish->icon(1).isNull());

    // No icon picked: a message, nothing changes.
    tree->setCurrentItem(city);
    emit tree->itemDoubleClicked(city, 0);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, QString::fromUtf8("Bitte zuerst ein Symbol auswählen!"));
    EXPECT_TRUE(city->icon(1).isNull());

    iconPicker(w)->setCurrentRow(7);
    emit tree->itemDoubleClicked(city, 0);
    EXPECT_FALSE(city->icon(1).isNull());
    EXPECT_EQ(ui->messages.size(), 1u);
  });
  // The choice is in the file at once.
  zel::MemTable t;
  zel::loadTableFromFile(t, tableFile(), zel::CsvFormat{});
  EXPECT_EQ(t.asInt(0, t.field("iconId")), 7);
  EXPECT_EQ(t.asInt(1, t.field("iconId")), 2);
  int index = -1;
  EXPECT_FALSE(Ostrilen::getObjectType_Icon(31, index).isNull());
  EXPECT_EQ(index, 7);
}

TEST_F(OstrilenPlugin, LanguageCodeOfTheSystemLocaleFindsTheLanguageCatalogue) {
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Ostrilen_parameters_de.qm",
                          QString::fromStdString(program_ + "translations/Ostrilen_parameters_de.qm")));
  // A region's code as the system locale gives it falls back to the language's catalogue.
  const std::pair<const char*, const char*> cases[] = {{"de_DE", "Parameter"}, {"de_de", "Parameter"},
                                                       {"de", "Parameter"},    {"en_US", "Parameters"},
                                                       {"de*", "Parameters"},  {"fr_FR", "Parameters"}};
  for (auto [code, title] : cases) {
    SCOPED_TRACE(code);
    Ostrilen::PluginStartup(program_, code);
    Ostrilen::OstrilenSettingsDialog w(&library(), nullptr);
    EXPECT_EQ(w.windowTitle(), title);
    Ostrilen::PluginShutdown();
  }
}

// The settings window follows the program's language switch, not only its start language.
TEST_F(OstrilenPlugin, SettingsWindowFollowsTheProgramsLanguageSwitch) {
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Ostrilen_parameters_de.qm",
                          QString::fromStdString(program_ + "translations/Ostrilen_parameters_de.qm")));
  zel::Translation programTranslation("Zelvora", true);
  struct Reset {
    zel::Translation& t;
    ~Reset() { t.setLanguage(""); }
  } reset{programTranslation};
  for (const char* start : {"en", "de"}) {
    SCOPED_TRACE(start);
    Ostrilen::PluginStartup(program_, start);
    const std::pair<const char*, const char*> switches[] = {
        {"de", "Parameter"}, {"en", "Parameters"}, {"de", "Parameter"}};
    for (auto [code, title] : switches) {
      programTranslation.setLanguage(code);
      Ostrilen::OstrilenSettingsDialog w(&library(), nullptr);
      EXPECT_EQ(w.windowTitle(), title) << code;
    }
    Ostrilen::PluginShutdown();
    programTranslation.setLanguage("");
  }
  // Without a started library (its start failed) the window speaks the program's language too.
  for (auto [code, title] : {std::pair{"de", "Parameter"}, std::pair{"en", "Parameters"}}) {
    programTranslation.setLanguage(code);
    QString shown;
    QTimer::singleShot(0, [&shown] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        shown = w->windowTitle();
        w->close();
      }
    });
    QWidget host;
    Ostrilen::Define_Parameters(&host, true);
    EXPECT_EQ(shown, title) << code;
  }
}

// The settings window fits a screen of 800 x 600 with its texts whole, in both languages.
TEST_F(OstrilenPlugin, SettingsWindowFitsASmallScreenInBothLanguages) {
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Ostrilen_parameters_de.qm",
                          QString::fromStdString(program_ + "translations/Ostrilen_parameters_de.qm")));
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    Ostrilen::PluginStartup(program_, language);
    {
      Ostrilen::OstrilenSettingsDialog w(&library(), nullptr);
      w.show();
      const QStringList faults = zeltest::screenFitFaultsOfEveryPage(w);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
    Ostrilen::PluginShutdown();
  }
}

}  // namespace
