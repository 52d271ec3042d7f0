// The Ostrilen library's frame: start-up and exit, the object-type table and its upgrade, the
// type icons, the base address and the settings window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>

#include "plugins/ostrilen/OstrilenTables.h"
#include "plugins/ostrilen/OstrilenSettingsDialog.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "tests/common/WindowChild.h"

namespace {

// The settings window's controls, by the object names their settings are stored under.
QLineEdit* urlEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_URL_Ostrilen"); }
QLineEdit* userNameEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_UserName"); }
QLineEdit* passwordEdit(const QWidget& w) { return zeltest::child<QLineEdit>(w, "ElEdit_Password"); }
QPushButton* closeButton(const QWidget& w) { return zeltest::child<QPushButton>(w, "ElGraphicButton_Close"); }
QLabel* urlLabel(const QWidget& w) { return zeltest::child<QLabel>(w, "ElLabel_ElEdit_URL_Ostrilen"); }
QTreeWidget* iconTree(const QWidget& w) { return zeltest::child<QTreeWidget>(w, "ElXTree_Icons"); }
QListWidget* iconPicker(const QWidget& w) { return zeltest::child<QListWidget>(w, "JvImageListViewer_Icons"); }

void ensureApp() {
  static int argc = 1;
  static char arg0[] = "ostrilen_plugin_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

const std::vector<zel::FieldDef> OldFields = {zel::fieldDef("typeId", zel::FieldType::Integer),
                                              zel::fieldDef("locale_name", zel::FieldType::String, 200),
                                              zel::fieldDef("names", zel::FieldType::String, 200)};

class OstrilenPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    ASSERT_TRUE(dir_.isValid());
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit().constData(), 1);
    program_ = dir_.path().toStdString() + "/prog/";
    setDefaultUrl("http://gazetteer.test/gov/intern/");
  }
  void TearDown() override { Ostrilen::PluginShutdown(); }

  // The library that the last start-up made.
  static Ostrilen::OstrilenLibrary& library() { return *Ostrilen::startedLibrary(); }

  void setDefaultUrl(const std::string& url) {
    zel::SettingsStore s("Ostrilen");
    s.writeText("", "DefaultServiceBaseUrl", url);
  }
  std::string tableFile() const { return program_ + "data_GOV/T_GOV_ObjectTypes.txt"; }
  // Writes a table file with the given fields and rows, as an earlier version left it.
  void writeTableFile(std::vector<zel::FieldDef> fields, std::vector<std::vector<zel::Value>> rows) {
    zel::forceDirectories(program_ + "data_GOV");
    zel::MemTable t("T_GOV_ObjectTypes");
    t.setFieldDefs(std::move(fields));
    t.open();
    t.appendRows(std::move(rows));
    zel::saveTableToFile(t, tableFile(), zel::CsvFormat{});
  }
  static std::string storedUrl() {
    zel::SettingsStore s("Ostrilen");
    return s.readText("F_Parameters/ElEdit_URL_Ostrilen", "Text").value_or("<none>");
  }
  // Runs Define_Parameters with the window shown; `interact` acts on the shown window and
  // the window is closed with its button afterwards.
  static void withDialog(const std::function<void(Ostrilen::OstrilenSettingsDialog&)>& interact) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<Ostrilen::OstrilenSettingsDialog*>(QApplication::activeModalWidget());
      if (!w) return;
      ran = true;
      interact(*w);
      closeButton(*w)->click();
    });
    QWidget host;
    Ostrilen::Define_Parameters(&host, true);
    EXPECT_TRUE(ran) << "the window was not shown modally";
    EXPECT_EQ(library().appHandle(), nullptr) << "window owner not restored";
  }

  QTemporaryDir dir_;
  std::string program_;
};

TEST_F(OstrilenPlugin, FirstStartCreatesFolderTableAndSettings) {
  setDefaultUrl("http://gazetteer.test/gov/intern");  // without the final "/"
  Ostrilen::PluginStartup(program_);
  ASSERT_TRUE(zel::fileExists(tableFile()));
  zel::MemTable t;
  zel::loadTableFromFile(t, tableFile(), zel::CsvFormat{});
  ASSERT_EQ(t.fieldCount(), 4);
  const std::pair<const char*, zel::FieldType> expected[] = {{"typeId", zel::FieldType::Integer},
                                                             {"locale_name", zel::FieldType::String},
                                                             {"names", zel::FieldType::String},
                                                             {"iconId", zel::FieldType::Integer}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.fieldDefs()[i].name, expected[i].first);
    EXPECT_EQ(t.fieldDefs()[i].type, expected[i].second);
  }
  EXPECT_EQ(t.fieldDefs()[1].size, 200);
  EXPECT_EQ(t.recordCount(), 0u);
  // Start-up stores the default address and appends the missing "/".
  EXPECT_EQ(storedUrl(), "http://gazetteer.test/gov/intern");
  EXPECT_EQ(library().serviceBaseUrl(), "http://gazetteer.test/gov/intern/");
  EXPECT_EQ(library().iconList().size(), 10u);

  // Without a stored default the installed one holds.
  {
    zel::SettingsStore s("Ostrilen");
    s.deleteValue("", "DefaultServiceBaseUrl");
  }
  std::string installed = Ostrilen::defaultServiceBaseUrl();
  EXPECT_EQ(installed.rfind("http://", 0), 0u) << installed;
  EXPECT_TRUE(installed.ends_with("/gov/intern/")) << installed;
}

// The stored files of an earlier version and of a first start, written as they always were.
TEST_F(OstrilenPlugin, TableFilesAreWrittenByteForByteAsBefore) {
  const std::string upgradeFiles = std::string(ZELVORA_TEST_DATA) + "/../../platform/tables/upgrade/";
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(zel::readFile(tableFile()), zel::readFile(upgradeFiles + "T_GOV_ObjectTypes_new.txt"));
  Ostrilen::PluginShutdown();
  zel::writeFileAtomic(tableFile(), zel::readFile(upgradeFiles + "T_GOV_ObjectTypes_earlier.txt"));
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(zel::readFile(tableFile()), zel::readFile(upgradeFiles + "T_GOV_ObjectTypes_upgraded.txt"));
}

TEST_F(OstrilenPlugin, TableFileUpgrade) {
  // A file from before the icons: the field is added, -1 in every record, records kept.
  writeTableFile(OldFields, {{std::int64_t{31}, std::string("Stadt"), {}},
                             {std::int64_t{150}, std::string("Kirchspiel \"alt\", Pfarrei"), {}}});
  Ostrilen::PluginStartup(program_);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "upgraded table" : "its file");
    zel::MemTable fromFile;
    const zel::MemTable* t = &library().dm().govObjectTypes;
    if (pass == 1) {
      zel::loadTableFromFile(fromFile, tableFile(), zel::CsvFormat{});
      t = &fromFile;
    }
    ASSERT_EQ(t->fieldCount(), 4);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->asInt(1, t->field("typeId")), 150);
    EXPECT_EQ(t->asString(1, t->field("locale_name")), "Kirchspiel \"alt\", Pfarrei");
    for (std::size_t r = 0; r < 2; ++r) EXPECT_EQ(t->asInt(r, t->field("iconId")), -1);
  }
  // A file with all four fields is only read: its icon choices stay.
  Ostrilen::PluginShutdown();
  auto fields = OldFields;
  fields.push_back(zel::fieldDef("iconId", zel::FieldType::Integer));
  writeTableFile(fields, {{std::int64_t{31}, std::string("Stadt"), {}, std::int64_t{3}}});
  std::string before = zel::readFile(tableFile());
  Ostrilen::PluginStartup(program_);
  EXPECT_EQ(zel::readFile(tableFile()), before);
  EXPECT_EQ(library().dm().govObjectTypes.asInt(0, 3), 3);
}

// A damaged table does not stop the host program: the file is kept aside under a name that
// says so, the user is told in the library's language, and the table starts empty.
TEST_F(OstrilenPlugin, ADamagedTableIsKeptAsideAndTheTableStartsEmpty) {
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Platform_tables_de.qm",
                          QString::fromStdString(program_ + "translations/Platform_tables_de.qm")));
  const std::string damaged = "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n\"typeId=Bogus,0\"\r\n";
  const std::pair<const char*, const char*> languages[] = {
      {"en", "the description of its columns at the beginning of the file is missing or damaged"},
      {"de", "Die Beschreibung ihrer Spalten am Anfang der Datei fehlt oder ist beschädigt"}};
  for (auto [language, reason] : languages) {
    SCOPED_TRACE(language);
    zel::forceDirectories(program_ + "data_GOV");
    zel::writeFileAtomic(tableFile(), damaged);
    std::vector<zel::ScriptedUi::Shown> shown;
    {
      zel::ScopedScriptedUi ui;
      Ostrilen::PluginStartup(program_, language);
      shown = ui->messages;
    }

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, zel::MsgType::Warning);
    const QString text = shown[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(tableFile()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(reason))) << text.toStdString();
    EXPECT_FALSE(text.contains("Bogus")) << text.toStdString();
    // The damaged file, unchanged, is where the message says.
    const QString kept = text.section('"', 3, 3);
    EXPECT_TRUE(kept.startsWith(QString::fromStdString(tableFile() + ".damaged-"))) << text.toStdString();
    EXPECT_EQ(zel::readFile(kept.toStdString()), damaged);
    // The table starts empty with its four fields, and its file is sound again.
    const zel::MemTable& t = library().dm().govObjectTypes;
    EXPECT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.recordCount(), 0u);
    zel::MemTable fromFile;
    zel::loadTableFromFile(fromFile, tableFile(), zel::CsvFormat{});
    EXPECT_EQ(fromFile.fieldCount(), 4);
    Ostrilen::PluginShutdown();
  }
}

TEST_F(OstrilenPlugin, ObjectTypeIcons) {
  auto fields = OldFields;
  fields.push_back(zel::fieldDef("iconId", zel::FieldType::Integer));
  writeTableFile(fields, {{std::int64_t{31}, std::string("Stadt"), {}, std::int64_t{-1}},
                          {std::int64_t{51}, std::string("Gemeinde"), {}, std::int64_t{3}},
                          {std::int64_t{52}, std::string("Dorf"), {}, std::int64_t{10}},
                          {std::int64_t{53}, std::string("Weiler"), {}, zel::Value{}}});
  Ostrilen::PluginStartup(program_);
  struct Case {
    int typeId;
    int expectedIndex;
  } cases[] = {{999, -1}, {31, -1}, {51, 3}, {52, -1}, {53, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeId);
    int index = 77;
    QPixmap icon = Ostrilen::getObjectType_Icon(c.typeId, index);
    EXPECT_EQ(index, c.expectedIndex);
    EXPECT_EQ(icon.isNull(), c.expectedIndex < 0);
  }
  int index = -1;
  QImage icon = Ostrilen::getObjectType_Icon(51, index).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(16, 16));
  QImage strip = library().iconList()[3].convertToFormat(QImage::Format_ARGB32);
  int transparent = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if ((strip.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << "," << y;
        ++transparent;
      } else {
        EXPECT_EQ(icon.pixel(x, y), strip.pixel(x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 16 * 16);
  // The ten icons differ from one another.
  for (std::size_t a = 0; a < 10; ++a)
    for (std::size_t b = a + 1; b < 10; ++b) EXPECT_NE(library().iconList()[a], library().iconList()[b]) << a << b;
}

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

}  // namespace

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
}
