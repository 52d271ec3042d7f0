// The conversion waits for the site's server through the window: its Cancel ends the wait,
// and closing the main window meanwhile asks whether to cancel and close, or to close once
// the operation has ended (or to keep the window open). The servers are stand-ins on
// 127.0.0.1 that answer a byte at a time (MySQL) or never (FTP); their logs show the
// program hung up on them.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>

#include "app/core/startup/AppContext.h"
#include "app/core/startup/Startup.h"
#include "app/gui/MainWindow.h"
#include "platform/FileNameEdit.h"
#include "tests/app/tng/exchange/TngTestUtil.h"
#include "tests/common/TricklingServer.h"
#include "tests/common/WindowChild.h"

namespace {

using namespace std::chrono_literals;

enum Answer { CancelAndClose, CloseWhenEnded, KeepOpen };

struct CloseCase {
  const char* name;
  bool sql;          // the SQL tab, else the FTP tab
  int answer;        // to the close question; -1: the window is not closed
  bool clickCancel;  // the page's Cancel is clicked after the question
  bool closed;       // the window has closed at the end
};

class WaitForSiteTest : public TngFixture {
 protected:
  AppContext context;
};

TEST_F(WaitForSiteTest, CancelAndCloseDuringTheWaitForTheSite) {
  const std::string source = write(dir + "family.ged", Family);
  for (const CloseCase& c : {CloseCase{"FTP: Cancel", false, -1, true, false},
                             CloseCase{"FTP: cancel and close", false, CancelAndClose, false, true},
                             CloseCase{"FTP: close when ended, then Cancel", false, CloseWhenEnded, true, true},
                             CloseCase{"SQL: Cancel", true, -1, true, false},
                             CloseCase{"SQL: keep open, then Cancel", true, KeepOpen, true, false},
                             CloseCase{"SQL: cancel and close", true, CancelAndClose, false, true}}) {
    SCOPED_TRACE(c.name);
    zeltest::TricklingServer server(c.sql ? zeltest::mySqlGreeting() : std::string(), 300ms);
    const std::string port = std::to_string(server.port());
    ui->messages.clear();
    ui->choices.clear();
    if (c.answer >= 0) ui->choices.push_back(c.answer);

    MainWindow main(context, zel::BrowserEngine::Off);
    main.show();
    zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(source));
    zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55EL_File")->setText(zel::toQString(dir + "out.ged"));
    zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_TNG_Places")
        ->setText(zel::toQString(dir + "tng_places.bak"));
    zeltest::child<QTabWidget>(main, "ElPC_Places")->setCurrentIndex(1);
    zeltest::child<QTabWidget>(main, "ElPageControl_TNG")->setCurrentIndex(0);
    zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(c.sql ? 2 : 1);
    if (c.sql) {
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Host")->setText("127.0.0.1");
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Port")->setText(QString::fromStdString(port));
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_User")->setText("site");
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Password")->setText("secret");
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Database")->setText("tng");
    } else {
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_URL")->setText(QString::fromStdString("127.0.0.1:" + port));
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_Username")->setText("site");
      zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->setText("secret");
    }
    QApplication::processEvents();
    auto* convert = zeltest::child<QPushButton>(main, "ElGraphicButton_Convert");
    auto* cancel = zeltest::child<QPushButton>(main, "ElButton_Convert_Cancel");
    EXPECT_FALSE(cancel->isEnabled());

    bool cancelEnabledDuringWait = false;
    QObject thisCase;  // its timers end with the case
    if (c.answer >= 0) QTimer::singleShot(400, &thisCase, [&] { main.close(); });
    if (c.clickCancel)
      QTimer::singleShot(800, &thisCase, [&] {
        cancelEnabledDuringWait = cancel->isEnabled();
        zeltest::click(cancel);
      });
    zeltest::click(convert);  // returns when the run has ended
    for (int i = 0; i < 200 && main.isVisible() == c.closed; ++i) {
      QApplication::processEvents();
      QThread::msleep(5);
    }

    EXPECT_EQ(main.isVisible(), !c.closed);
    if (c.clickCancel) EXPECT_TRUE(cancelEnabledDuringWait);
    EXPECT_FALSE(cancel->isEnabled());
    int questions = 0;
    for (const auto& m : ui->messages) {
      EXPECT_NE(m.type, zel::MsgType::Error) << m.text.toStdString();
      if (m.caption == "Close Zelvora") ++questions;
    }
    EXPECT_EQ(questions, c.answer >= 0 ? 1 : 0);
    EXPECT_TRUE(zeltest::child<StatusLogView>(main, "ElMemo_TNG_To_Format_Status")
                    ->toPlainText()
                    .contains("The operation was cancelled."));
    EXPECT_FALSE(zel::fileExists(dir + "out.ged"));
    // The program hung up before the server had said all it had to say.
    EXPECT_TRUE(server.waitForHangUps(1)) << server.logText();
    if (c.sql) EXPECT_LT(server.sentBeforeFirstHangUp(), server.answerSize()) << server.logText();
  }
}

}  // namespace

namespace {

// A look at a wait through the window (scripts/look.sh wait [ftp|sql] [en|de]): the conversion
// waits for a stand-in that answers a byte at a time (SQL) or never (FTP); the page with its
// Cancel, and then the close question, are taken as screenshots of the display into
// $ZELVORA_SHOW_SHOTS (default /tmp), and the question answered "Cancel and close".
class WaitLook : public ::testing::Test {
  void TestBody() override;
};

void WaitLook::TestBody() {
  const std::string mode = std::getenv("ZELVORA_SHOW_WAIT");
  const std::string language = std::getenv("ZELVORA_SHOW_LANGUAGE") ? std::getenv("ZELVORA_SHOW_LANGUAGE") : "en";
  const std::string shots = std::getenv("ZELVORA_SHOW_SHOTS") ? std::getenv("ZELVORA_SHOW_SHOTS") : "/tmp";
  const bool sql = mode == "sql";
  QTemporaryDir tmp;
  const std::string dir = zel::fromQString(tmp.path()) + "/";
  setenv("XDG_CONFIG_HOME", (dir + "xdg").c_str(), 1);
  zel::writeFileAtomic(dir + "family.ged", Family);
  programTranslation().setLanguage(language);
  zeltest::TricklingServer server(sql ? zeltest::mySqlGreeting() : std::string(), 300ms);
  const QString port = QString::number(server.port());

  AppContext context;
  context.folders.data = dir;
  MainWindow main(context, zel::BrowserEngine::Off);
  main.resize(800, 600);
  main.show();
  QApplication::processEvents();
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55_File")->setText(zel::toQString(dir + "family.ged"));
  zeltest::child<zel::FileNameEdit>(main, "ElFileNameEdit_55EL_File")->setText(zel::toQString(dir + "out.ged"));
  zeltest::child<QTabWidget>(main, "ElPC_Places")->setCurrentIndex(1);
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG")->setCurrentIndex(0);
  zeltest::child<QTabWidget>(main, "ElPageControl_TNG_To_Format_Mode")->setCurrentIndex(sql ? 2 : 1);
  if (sql) {
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Host")->setText("127.0.0.1");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Port")->setText(port);
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_User")->setText("site");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Password")->setText("secret");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_SQL_Database")->setText("tng");
  } else {
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_URL")->setText("127.0.0.1:" + port);
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_backup_directory")->setText("backup");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_Username")->setText("site");
    zeltest::child<QLineEdit>(main, "ElEdit_TNG_Password")->setText("secret");
  }
  auto shot = [&](const char* what) {
    const QString file = zel::toQString(shots + "/" + mode + "-" + language + "-" + what + ".png");
    QProcess::execute("import", {"-window", "root", file});
  };
  QTimer::singleShot(0, [&] { zeltest::child<QPushButton>(main, "ElGraphicButton_Convert")->click(); });
  QTimer::singleShot(1500, [&] { shot("wait"); });
  QTimer::singleShot(2000, [&] { main.close(); });
  QTimer::singleShot(3000, [&] {
    shot("close");
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->defaultButton()->click();
  });
  QTimer::singleShot(4500, [&] { QApplication::exit(0); });
  QApplication::exec();
}

// Registered only when ZELVORA_SHOW_WAIT is set, so that the suite never lists it.
const bool WaitLookRegistered =
    std::getenv("ZELVORA_SHOW_WAIT") != nullptr &&
    ::testing::RegisterTest("WaitLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> WaitLook* { return new WaitLook; }) != nullptr;

}  // namespace
