// The Ostrilen library's frame: start-up and exit, the object-type table and its upgrade, the
// type icons.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>
#include <optional>

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/UiService.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "plugins/ostrilen/OstrilenTables.h"
#include "tests/common/ReadOnlyFolder.h"
#include "tests/plugins/ostrilen/OstrilenPluginFixture.h"

namespace {

using ostrilentest::OldFields;
using ostrilentest::OstrilenPlugin;

TEST_F(OstrilenPlugin, FirstStartCreatesFolderTableAndSettings) {
  setDefaultUrl("http://gazetteer.test/gov/intern");  // without the final "/"
  Ostrilen::PluginStartup(program_);
  ASSERT_TRUE(zel::fileExists(tableFile()));
  // The folder holds the table file alone: its write check leaves nothing behind.
  for (const auto& entry : std::filesystem::directory_iterator(program_ + "data_GOV"))
    EXPECT_EQ(entry.path().filename(), "T_GOV_ObjectTypes.txt");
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

  // Without a stored default the installed one holds.
  {
    zel::SettingsStore s("Ostrilen");
    s.deleteValue("", "DefaultServiceBaseUrl");
  }
  std::string installed = Ostrilen::defaultServiceBaseUrl();
  EXPECT_EQ(installed.rfind("https://", 0), 0u) << installed;
  EXPECT_TRUE(installed.ends_with("/gov/intern/")) << installed;
}

// Every start of earlier versions stored their unencrypted default as the address entered in
// the settings window: the next start uses the encrypted default in its place. An address
// the user entered stays, also an unencrypted one.
TEST_F(OstrilenPlugin, TheEarlierUnencryptedDefaultGivesWayToTheEncryptedOne) {
  {
    zel::SettingsStore s("Ostrilen");
    s.deleteValue("", "DefaultServiceBaseUrl");
  }
  const std::string installed = Ostrilen::defaultServiceBaseUrl();
  const std::pair<std::string, std::string> cases[] = {
      {"http://gov.genealogy.net/gov/intern/", installed},
      {"http://mirror.test/gov/", "http://mirror.test/gov/"},
  };
  for (const auto& [stored, used] : cases) {
    SCOPED_TRACE(stored);
    {
      zel::SettingsStore s("Ostrilen");
      s.writeText("F_Parameters/ElEdit_URL_Ostrilen", "Text", stored);
      s.commit();
    }
    Ostrilen::PluginStartup(program_);
    EXPECT_EQ(library().serviceBaseUrl(), used);
    EXPECT_EQ(storedUrl(), used);
    Ostrilen::PluginShutdown();
  }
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

// A data folder that cannot be made, or not written, stops the library's start with a message
// in its language that names the folder, the cause and what to do.
TEST_F(OstrilenPlugin, ADataFolderThatCannotBeCreatedOrWrittenIsToldInTheLibrarysLanguage) {
  zel::forceDirectories(program_ + "translations");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/translations/Platform_tables_de.qm",
                          QString::fromStdString(program_ + "translations/Platform_tables_de.qm")));
  struct Case {
    const char* what;
    bool readOnly;  // a folder that exists but may not be written; else a file in its place
    const char* language;
    const char* expected;
  } const cases[] = {
      {"file in the way", false, "en",
       "The data folder \"%1data_GOV/\" cannot be created in the folder \"%1\": a file of that name stands "
       "in the way of a folder.\n\nGet write permission for that folder, or create the data folder yourself; "
       "then start the program again."},
      {"file in the way", false, "de",
       "Der Datenordner \"%1data_GOV/\" kann im Ordner \"%1\" nicht angelegt werden: Eine Datei gleichen "
       "Namens steht einem Ordner im Weg.\n\nVerschaffen Sie sich Schreibrechte für diesen Ordner oder legen Sie "
       "den Datenordner selbst an; starten Sie das Programm dann erneut."},
      {"read-only folder", true, "en",
       "The data folder \"%1data_GOV/\" cannot be written: the program may not write in this folder.\n\n"
       "Get write permission for this folder; then start the program again."},
      {"read-only folder", true, "de",
       "In den Datenordner \"%1data_GOV/\" kann nicht geschrieben werden: Das Programm darf in diesem Ordner "
       "nicht schreiben.\n\nVerschaffen Sie sich Schreibrechte für diesen Ordner; starten Sie das Programm dann "
       "erneut."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.language);
    std::filesystem::remove_all(program_ + "data_GOV");
    if (c.readOnly)
      zel::forceDirectories(program_ + "data_GOV");
    else
      zel::writeFileAtomic(program_ + "data_GOV", "a file where the folder belongs");
    std::optional<zeltest::ReadOnlyFolder> readOnly;
    if (c.readOnly) readOnly.emplace(program_ + "data_GOV");
    try {
      Ostrilen::PluginStartup(program_, c.language);
      ADD_FAILURE() << "started without its data folder";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.expected).arg(QString::fromStdString(program_)));
    }
    EXPECT_EQ(Ostrilen::startedLibrary(), nullptr);
  }
}

TEST_F(OstrilenPlugin, ObjectTypeIcons) {
  auto fields = OldFields;
  fields.push_back(zel::fieldDef("iconId", zel::FieldType::Integer));
  writeTableFile(fields, {{std::int64_t{31}, std::string("Stadt"), {}, std::int64_t{-1}},
                          {std::int64_t{51}, std::string("Gemeinde"), {}, std::int64_t{3}},
                          {std::int64_t{52}, std::string("Dorf"), {}, std::int64_t{10}},
                          {std::int64_t{53}, std::string("Weiler"), {}, zel::Value{}},
                          {std::int64_t{54}, std::string("Ort"), {}, std::int64_t{9}}});
  Ostrilen::PluginStartup(program_);
  struct Case {
    int typeId;
    int expectedIndex;
  } cases[] = {{999, -1}, {31, -1}, {51, 3}, {52, -1}, {53, -1}, {54, 9}};  // ten icons, 0 to 9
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
  const std::vector<QImage> icons = Ostrilen::makeIconStrip();
  ASSERT_EQ(icons.size(), 10u);
  QImage strip = icons[3].convertToFormat(QImage::Format_ARGB32);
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
    for (std::size_t b = a + 1; b < 10; ++b) EXPECT_NE(icons[a], icons[b]) << a << b;
}

}  // namespace
