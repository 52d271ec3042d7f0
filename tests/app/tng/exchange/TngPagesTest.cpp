// The TNG page of the main window: its stored edits and the "Use same data" button.
#include "app/core/startup/AppContext.h"
#include "app/gui/ConvertPages.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "app/gui/TngPages.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include "app/gui/StatusLogView.h"

namespace {

class TngPagesTest : public TngFixture {
 protected:
  AppContext context;
};

TEST_F(TngPagesTest, EditsAreStoredWithProtectedPasswordsAndRestored) {
  {
    MainWindow main(context);
    auto* pages = main.findChild<TngPages*>();
    ASSERT_NE(pages, nullptr);
    pages->editTngUrl->setText("ftp.example.test");
    pages->editTngPassword->setText("ftp-secret-1");
    pages->editTngToTngSqlPassword->setText("sql-secret-2");
    pages->editTngToTngTreeId->setText("tree1");
    pages->saveSettings();
  }
  const std::string stored = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(stored.find("ftp-secret-1"), std::string::npos);
  EXPECT_EQ(stored.find("sql-secret-2"), std::string::npos);
  EXPECT_NE(stored.find("ftp.example.test"), std::string::npos);

  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  pages->restoreSettings();
  EXPECT_EQ(pages->editTngUrl->text(), "ftp.example.test");
  EXPECT_EQ(pages->editTngPassword->text(), "ftp-secret-1");
  EXPECT_EQ(pages->editTngToTngSqlPassword->text(), "sql-secret-2");
  EXPECT_EQ(pages->editTngToTngTreeId->text(), "tree1");
  EXPECT_EQ(pages->editTngPassword->echoMode(), QLineEdit::Password);
}

TEST_F(TngPagesTest, UseSameDataCopiesTheConversionsAccessData) {
  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  pages->editTngSqlHost->setText("db.test");
  pages->editTngSqlPort->setText("3307");
  pages->editTngSqlUser->setText("u");
  pages->editTngSqlPassword->setText("p");
  pages->editTngSqlDatabase->setText("d");
  pages->buttonTngToTngSqlTransferData->click();
  const SqlParameter p = pages->completeSqlParameter();
  EXPECT_EQ(p.host, "db.test");
  EXPECT_EQ(p.port, 3307);
  EXPECT_EQ(p.user, "u");
  EXPECT_EQ(p.password, "p");
  EXPECT_EQ(p.database, "d");
}

TEST_F(TngPagesTest, CompleteButtonRunsTheActiveModeAndLogsToItsMemo) {
  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  pages->fileNameEditTngToTngSourceFile->setText(
      zel::toQString(write(dir + "f_TNG.ged", convertedFile(known, ConvertFormat::Tng))));
  pages->fileNameEditTngToTngPlaceFile->setText(zel::toQString(write(dir + "tng_places.bak", SitePlaces)));
  pages->editTngToTngTreeId->setText("tree1");
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_TNG_Mode")->setCurrentIndex(0);
  pages->buttonComplete->click();
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_TRUE(pages->memoTngToTngStatus->toPlainText().contains("> Kapstadt"));
  EXPECT_TRUE(pages->buttonComplete->isEnabled());
}

TEST_F(TngPagesTest, ConvertButtonTakesThePlacesOverTheFtpTab) {
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  zel::forceDirectories(ftpHome() + "site/");
  zel::writeFileAtomic(ftpHome() + "site/tng_places.bak", KnownPlaces);
  MainWindow main(context);
  auto* pages = main.findChild<TngPages*>();
  auto* convert = main.findChild<ConvertPages*>();
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")
      ->setText(zel::toQString(write(dir + "family.ged", Family)));
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_Format_551")->setChecked(true);
  zeltest::child<QTabWidget>(main, "ElPC_Places")
      ->setCurrentWidget(zeltest::child<QWidget>(main, "ElPC_Places_TS_TNG"));
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(1);
  pages->editTngUrl->setText(QString("127.0.0.1:%1").arg(ftpPort()));
  pages->editTngBackupDirectory->setText("site");
  pages->editTngUsername->setText(FtpUser);
  pages->editTngPassword->setText(FtpPassword);
  convert->buttonConvert->click();
  EXPECT_NE(zel::readFile(dir + "family_551.ged").find("2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n"),
            std::string::npos);
  EXPECT_TRUE(convert->memoTngToFormatStatus->toPlainText().contains("FTP: File downloaded"));
}

}  // namespace
