// The TNG page of the main window: its stored edits, the "Use same data" button, the file a
// download replaces shown on the download pages, and the port checks in the program's language.
#include "app/core/startup/AppContext.h"
#include "platform/FileNameEdit.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "app/gui/TngPages.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/StatusLogView.h"
#include "app/core/startup/Startup.h"

#include <QTreeWidget>
#include <functional>

namespace {

// Every MainWindow in these tests is built from this context, which a test may change first, as
// with the data folder.
class TngPagesTest : public TngFixture {
 protected:
  AppContext context;
};

TEST_F(TngPagesTest, EditsAreStoredWithProtectedPasswordsAndRestored) {
  {
    // The first window lives only in this block, so it is gone before the stored file is read and
    // a second window restores from it.
    MainWindow main(context);
    auto* pages = main.findChild<TngPages*>();
    ASSERT_NE(pages, nullptr);
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_URL")->setText("ftp.example.test");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->setText("ftp-secret-1");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_To_TNG_SQL_Password")->setText("sql-secret-2");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_To_TNG_Tree_ID")->setText("tree1");
    pages->saveSettings();
  }
  // The settings file is searched as raw text: neither password may stand in it as typed, while
  // the URL must.
  const std::string stored = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(stored.find("ftp-secret-1"), std::string::npos);
  EXPECT_EQ(stored.find("sql-secret-2"), std::string::npos);
  EXPECT_NE(stored.find("ftp.example.test"), std::string::npos);

  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  // A window built afresh gets the passwords back as typed, so their stored form must be read
  // back, not only hidden.
  pages->restoreSettings();
  EXPECT_EQ(zeltest::child<QLineEdit>(main, "ElEdit_TNG_URL")->text(), "ftp.example.test");
  EXPECT_EQ(zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->text(), "ftp-secret-1");
  EXPECT_EQ(zeltest::child<QLineEdit>(main, "ElEdit_TNG_To_TNG_SQL_Password")->text(), "sql-secret-2");
  EXPECT_EQ(zeltest::child<QLineEdit>(main, "ElEdit_TNG_To_TNG_Tree_ID")->text(), "tree1");
  EXPECT_EQ(zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->echoMode(), QLineEdit::Password);
}

TEST_F(TngPagesTest, UseSameDataCopiesTheConversionsAccessData) {
  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Host")->setText("db.test");
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Port")->setText("3307");
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_User")->setText("u");
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Password")->setText("p");
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Database")->setText("d");
  // The button copies host, port, user, password and database from the conversion's SQL page to
  // the completion's; the port text "3307" arrives as the number 3307.
  zeltest::child<QPushButton>(main, "ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data")->click();
  const SqlParameter p = pages->completeSqlParameter();
  EXPECT_EQ(p.host, "db.test");
  EXPECT_EQ(p.port, 3307);
  EXPECT_EQ(p.user, "u");
  EXPECT_EQ(p.password, "p");
  EXPECT_EQ(p.database, "d");
}

// The FTP and SQL pages show the file their download replaces: the file of the page "Places -
// local file", changed on either page alike, and the data folder's file when none is named.
TEST_F(TngPagesTest, TheDownloadPagesShowTheFileTheDownloadReplaces) {
  // The data folder is set before the window is built, so the placeholders below name its
  // tng_places.bak.
  context.folders.data = dataFolder;
  MainWindow main(context, zel::BrowserEngine::Off);
  main.show();
  auto* convertFile = zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places");
  auto* completeFile = zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_To_TNG_Place_File");
  // The FTP and SQL download pages of the conversion mirror the conversion's places file edit; the
  // completion's FTP download page mirrors the completion's place file edit.
  const std::pair<const char*, zel::FileNameEdit*> pages[] = {
      {"ElFileNameEdit_TNG_FTP_Download_File", convertFile},
      {"ElFileNameEdit_TNG_SQL_Download_File", convertFile},
      {"ElFileNameEdit_TNG_To_TNG_FTP_Download_File", completeFile}};
  for (const auto& [name, local] : pages) {
    SCOPED_TRACE(name);
    auto* shown = zeltest::child<zel::FileNameEdit>(main, name);
    EXPECT_TRUE(shown->text().isEmpty());
    EXPECT_EQ(shown->placeholderText(), zel::toQString(dataFolder + "tng_places.bak"));
    local->setText("/home/u/own places.bak");
    EXPECT_EQ(shown->text(), "/home/u/own places.bak");
    shown->setText("/home/u/site.bak");
    EXPECT_EQ(local->text(), "/home/u/site.bak");
    // The first two pages share convertFile, so it is cleared before the next pass, which expects
    // an empty edit.
    local->clear();
  }
  main.close();
}

// A port that is no number from 0 to 65535 is told in the program's language on each of the
// three SQL pages: the conversion's, the completion's and the SQL dialogs'.
TEST_F(TngPagesTest, AWrongPortIsToldInTheProgramsLanguage) {
  // German is set for the checks and English is set back at the end, so tests after this one get
  // English messages.
  programTranslation().setLanguage("de");
  MainWindow main(context, zel::BrowserEngine::Off);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")
      ->setText(zel::toQString(write(dir + "family.ged", Family)));
  // Index 2 turns both mode page controls to their SQL page, where the port edit is read when the
  // button is clicked.
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(2);
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_TNG_Mode")->setCurrentIndex(2);
  QTreeWidget ready, unready;
  LoadTngSqlDialog dialog(nullptr, context, &ready, &unready);
  // Each entry names the window that holds the port edit and the button whose click checks it.
  struct Page {
    const char* name;
    QWidget& window;
    const char* portEdit;
    const char* button;
  } const pages[] = {{"conversion", main, "ElEdit_TNG_SQL_Port", "ElGraphicButton_Convert"},
                     {"completion", main, "ElEdit_TNG_To_TNG_SQL_Port", "ElGraphicButton_Complete"},
                     {"load dialog", dialog, "ElEdit_TNG_SQL_Port", "ElPopupButton_Start"}};
  for (const Page& page : pages)
    for (const char* port : {"99999", "abc"}) {
      SCOPED_TRACE(std::string(page.name) + " " + port);
      ui->messages.clear();
      zeltest::child<QLineEdit>(page.window, page.portEdit)->setText(port);
      zeltest::child<QPushButton>(page.window, page.button)->click();
      // Only the last message is compared, and at least one must exist before back() is read.
      ASSERT_FALSE(ui->messages.empty());
      EXPECT_EQ(ui->messages.back().text,
                QString::fromUtf8("\"%1\" ist keine gültige Portnummer. Bitte eine Zahl bis 65535 eingeben oder den "
                                  "Port für 3306 leer lassen.")
                    .arg(port));
    }
  programTranslation().setLanguage("en");
}

TEST_F(TngPagesTest, CompleteButtonRunsTheActiveModeAndLogsToItsMemo) {
  MainWindow main(context);
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_To_TNG_Source_File")
      ->setText(zel::toQString(write(dir + "f_TNG.ged", convertedFile(known, ConvertFormat::Tng))));
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_To_TNG_Place_File")
      ->setText(zel::toQString(write(dir + "tng_places.bak", SitePlaces)));
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_To_TNG_Tree_ID")->setText("tree1");
  // Index 0 is the local file mode; the completed file is written beside the named places file as
  // tng_places_01.bak.
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_TNG_Mode")->setCurrentIndex(0);
  zeltest::child<QPushButton>(main, "ElGraphicButton_Complete")->click();
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_TRUE(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_TNG_Status")->toPlainText().contains("> Kapstadt"));
  // The button is enabled again once the run has finished.
  EXPECT_TRUE(zeltest::child<QPushButton>(main, "ElGraphicButton_Complete")->isEnabled());
}

TEST_F(TngPagesTest, ConvertButtonTakesThePlacesOverTheFtpTab) {
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  zel::forceDirectories(ftpHome() + "site/");
  // The server's home gets site/tng_places.bak, which the backup directory "site" below points to.
  zel::writeFileAtomic(ftpHome() + "site/tng_places.bak", KnownPlaces);
  context.folders.data = dataFolder;  // where the agreement to use the plain server is kept
  MainWindow main(context);
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")
      ->setText(zel::toQString(write(dir + "family.ged", Family)));
  // The 5.5.1 format gives the output the name family_551.ged, which is read further down.
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_Format_551")->setChecked(true);
  zeltest::child<QTabWidget>(main, "ElPC_Places")
      ->setCurrentWidget(zeltest::child<QWidget>(main, "ElPC_Places_TS_TNG"));
  // The TNG places page with its FTP mode tab (index 1) makes the conversion take its places over
  // FTP.
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(1);
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_URL")->setText(QString("127.0.0.1:%1").arg(ftpPort()));
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_backup_directory")->setText("site");
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_Username")->setText(FtpUser);
  zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->setText(FtpPassword);
  zeltest::child<QPushButton>(main, "ElGraphicButton_Convert")->click();
  // Berlin's latitude 52.5167 can only come from the downloaded places file, as the family file is
  // written without it.
  EXPECT_NE(zel::readFile(dir + "family_551.ged").find("2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n"),
            std::string::npos);
  // The download's log line names the file it replaces: the data folder's, as none is named.
  const QString log = zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status")->toPlainText();
  EXPECT_TRUE(log.contains("FTP: File downloading into \"" + zel::toQString(dataFolder) + "tng_places.bak\" ..."))
      << log.toStdString();
  EXPECT_TRUE(log.contains("FTP: File downloaded"));
}

}  // namespace
