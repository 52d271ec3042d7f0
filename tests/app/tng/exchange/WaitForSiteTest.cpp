// The conversion waits for the site's server through the window: its Cancel ends the wait,
// and closing the main window meanwhile asks whether to cancel and close, or to close once
// the operation has ended (or to keep the window open). The servers are stand-ins on
// 127.0.0.1 that answer a byte at a time (MySQL) or never (FTP); their logs show the
// program hung up on them.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <chrono>

#include "app/core/startup/AppContext.h"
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
