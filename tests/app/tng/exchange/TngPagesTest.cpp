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

class TngPages : public TngFixture {
 protected:
  AppContext context;
};

TEST_F(TngPages, EditsAreStoredWithProtectedPasswordsAndRestored) {
  {
    TF_Main main(context);
    auto* pages = main.findChild<TTNG_Pages*>();
    ASSERT_NE(pages, nullptr);
    pages->ElEdit_TNG_URL->setText("ftp.example.test");
    pages->ElEdit_TNG_Password->setText("ftp-secret-1");
    pages->ElEdit_TNG_To_TNG_SQL_Password->setText("sql-secret-2");
    pages->ElEdit_TNG_To_TNG_Tree_ID->setText("tree1");
    pages->Save_Settings();
  }
  const std::string stored = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(stored.find("ftp-secret-1"), std::string::npos);
  EXPECT_EQ(stored.find("sql-secret-2"), std::string::npos);
  EXPECT_NE(stored.find("ftp.example.test"), std::string::npos);

  TF_Main main(context);
  auto* pages = main.findChild<TTNG_Pages*>();
  pages->Restore_Settings();
  EXPECT_EQ(pages->ElEdit_TNG_URL->text(), "ftp.example.test");
  EXPECT_EQ(pages->ElEdit_TNG_Password->text(), "ftp-secret-1");
  EXPECT_EQ(pages->ElEdit_TNG_To_TNG_SQL_Password->text(), "sql-secret-2");
  EXPECT_EQ(pages->ElEdit_TNG_To_TNG_Tree_ID->text(), "tree1");
  EXPECT_EQ(pages->ElEdit_TNG_Password->echoMode(), QLineEdit::Password);
}

TEST_F(TngPages, UseSameDataCopiesTheConversionsAccessData) {
  TF_Main main(context);
  auto* pages = main.findChild<TTNG_Pages*>();
  pages->ElEdit_TNG_SQL_Host->setText("db.test");
  pages->ElEdit_TNG_SQL_Port->setText("3307");
  pages->ElEdit_TNG_SQL_User->setText("u");
  pages->ElEdit_TNG_SQL_Password->setText("p");
  pages->ElEdit_TNG_SQL_Database->setText("d");
  pages->ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data->click();
  const TSQL_Parameter p = pages->Complete_SQL_Parameter();
  EXPECT_EQ(p.Host, "db.test");
  EXPECT_EQ(p.Port, 3307);
  EXPECT_EQ(p.User, "u");
  EXPECT_EQ(p.Password, "p");
  EXPECT_EQ(p.Database, "d");
}

TEST_F(TngPages, CompleteButtonRunsTheActiveModeAndLogsToItsMemo) {
  TF_Main main(context);
  auto* pages = main.findChild<TTNG_Pages*>();
  zel::MemTable known;
  Read_TNG_Places(known, Known_Places);
  pages->ElFileNameEdit_TNG_To_TNG_Source_File->setText(zel::toQString(Write(dir + "f_TNG.ged", Converted(known, Format_TNG))));
  pages->ElFileNameEdit_TNG_To_TNG_Place_File->setText(zel::toQString(Write(dir + "tng_places.bak", Site_Places)));
  pages->ElEdit_TNG_To_TNG_Tree_ID->setText("tree1");
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_TNG_Mode")->setCurrentIndex(0);
  pages->ElGraphicButton_Complete->click();
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), Site_Completed_Tree1);
  EXPECT_TRUE(pages->ElMemo_TNG_To_TNG_Status->toPlainText().contains("> Kapstadt"));
  EXPECT_TRUE(pages->ElGraphicButton_Complete->isEnabled());
}

TEST_F(TngPages, ConvertButtonTakesThePlacesOverTheFtpTab) {
  ASSERT_NE(Ftp_Port(), 0) << "no FTP test server: run the tests through ctest";
  zel::forceDirectories(Ftp_Home() + "site/");
  zel::writeFileAtomic(Ftp_Home() + "site/tng_places.bak", Known_Places);
  TF_Main main(context);
  auto* pages = main.findChild<TTNG_Pages*>();
  auto* convert = main.findChild<TConvert_Pages*>();
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(Write(dir + "family.ged", Family)));
  zeltest::child<QRadioButton>(main, "ElRadioButton_Destination_Format_551")->setChecked(true);
  zeltest::child<QTabWidget>(main, "ElPC_Places")->setCurrentWidget(zeltest::child<QWidget>(main, "ElPC_Places_TS_TNG"));
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(1);
  pages->ElEdit_TNG_URL->setText(QString("127.0.0.1:%1").arg(Ftp_Port()));
  pages->ElEdit_TNG_backup_directory->setText("site");
  pages->ElEdit_TNG_Username->setText(Ftp_User);
  pages->ElEdit_TNG_Password->setText(Ftp_Password);
  convert->ElGraphicButton_Convert->click();
  EXPECT_NE(zel::readFile(dir + "family_551.ged").find("2 PLAC Berlin\r\n3 MAP\r\n4 LATI N52.5167\r\n"), std::string::npos);
  EXPECT_TRUE(convert->ElMemo_TNG_To_Format_Status->toPlainText().contains("FTP: File downloaded"));
}

}  // namespace
