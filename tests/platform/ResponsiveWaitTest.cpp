// Waiting for the network while the window keeps painting and answering: a stand-in on
// 127.0.0.1 accepts the connection and never answers. During each wait the window is
// resized and painted at its new size, a click on an ordinary button is held back, a click
// on the button let through arrives, and the window does not close; the wait still ends by
// its own time-out, or by the user's cancel where the work can be stopped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Ftp.h"
#include "platform/Http.h"
#include "platform/MySql.h"
#include "platform/ResponsiveWait.h"
#include "tests/common/SilentServer.h"
#include "tests/common/TricklingServer.h"
#include "tests/common/WindowChild.h"

namespace {

// A shown window that notes the size it was last painted at.
class PaintedWindow : public QWidget {
 public:
  QSize painted;

 protected:
  void paintEvent(QPaintEvent*) override { painted = size(); }
};

enum class Ending { Failed, Cancelled };

struct Case {
  const char* name;
  // Runs the blocking call against the port; returns how it ended (throws on anything else).
  std::function<Ending(int port)> run;
  bool cancel;  // the let-through button cancels the run
};

Ending httpGet(int port) {
  zel::http::Client c;
  c.connectTimeoutMs = 2000;
  c.totalTimeoutMs = 2500;
  try {
    c.get("http://127.0.0.1:" + std::to_string(port) + "/");
  } catch (const zel::http::HttpCancelled&) {
    return Ending::Cancelled;
  } catch (const zel::http::HttpError&) {
    return Ending::Failed;
  }
  throw std::runtime_error("the request to a silent server succeeded");
}

Ending ftpLogin(int port) {
  zel::ftp::Settings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.user = "site";
  s.password = "secret";
  s.connectTimeoutMs = 2000;
  s.totalTimeoutMs = 2500;
  zel::ftp::Client c(s);
  if (c.connect()) throw std::runtime_error("the login at a silent server succeeded");
  return Ending::Failed;
}

Ending mysqlConnect(int port) {
  zel::MySqlConfig config;
  config.host = "127.0.0.1";
  config.port = static_cast<unsigned>(port);
  config.user = "site";
  config.password = "secret";
  config.connectTimeout = 2;
  config.readTimeout = 2;
  config.writeTimeout = 2;
  zel::MySqlClient c;
  if (c.connect(config)) throw std::runtime_error("the connection to a silent server stands");
  return Ending::Failed;
}

TEST(ResponsiveWait, TheWindowPaintsAndAnswersOnlyItsLetThroughButtonWhileAServiceIsSilent) {
  for (const Case& c : {Case{"HTTP request", httpGet, false}, Case{"HTTP request cancelled", httpGet, true},
                        Case{"FTP login", ftpLogin, false}, Case{"MySQL connect", mysqlConnect, false}}) {
    SCOPED_TRACE(c.name);
    zeltest::SilentServer server;
    PaintedWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QPushButton("start", &window);
    auto* letThrough = new QPushButton("cancel", &window);
    layout->addWidget(start);
    layout->addWidget(letThrough);
    zel::answerDuringWait(letThrough);
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();

    int started = 0, answered = 0;
    zel::CancellableRun run;
    QObject::connect(start, &QPushButton::clicked, [&] { ++started; });
    QObject::connect(letThrough, &QPushButton::clicked, [&] {
      ++answered;
      if (c.cancel) run.cancel();
    });
    bool waited = false;
    QObject thisCase;  // its timer ends with the case, also when the call did not wait
    QTimer::singleShot(300, &thisCase, [&] {
      waited = zel::waiting();
      window.resize(420, 260);
      zeltest::click(start);
      zeltest::click(letThrough);
      window.close();
    });
    EXPECT_EQ(c.run(server.port()), c.cancel ? Ending::Cancelled : Ending::Failed);
    EXPECT_TRUE(waited) << "the window's events were not handled during the wait";
    EXPECT_EQ(window.painted, QSize(420, 260));
    EXPECT_EQ(started, 0) << "a click started a second run during the wait";
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(zel::waiting());
    // After the wait the input reaches every button again.
    zeltest::click(start);
    EXPECT_EQ(started, 1);
  }
}

// A login with a deadline of one second at a server that answers a byte at a time, well within
// every per-read time-out: the text of its failure.
std::string mySqlLogin(int port) {
  zel::MySqlConfig config;
  config.host = "127.0.0.1";
  config.port = static_cast<unsigned>(port);
  config.user = "site";
  config.password = "secret";
  config.loginDeadlineMs = 1000;
  zel::MySqlClient c;
  if (c.connect(config)) throw std::runtime_error("the connection to a trickling server stands");
  EXPECT_TRUE(c.timedOut());
  EXPECT_FALSE(c.connected());
  return c.lastError();
}

std::string ftpLoginWithDeadline(int port) {
  zel::ftp::Settings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.user = "site";
  s.password = "secret";
  s.loginDeadlineMs = 1000;
  zel::ftp::Client c(s);
  if (c.connect()) throw std::runtime_error("the login at a trickling server succeeded");
  return c.lastError();
}

struct DeadlineCase {
  const char* name;
  std::string answer;  // of the server, a byte every 300 ms; empty: it never answers
  std::function<std::string(int port)> login;
  enum { Deadline, Cancel, DeadlineOffThread } ending;
};

TEST(ResponsiveWait, EveryWaitEndsAtItsDeadlineOrAtTheUsersCancel) {
  using namespace std::chrono_literals;
  const std::string ftpGreeting = "220 A slow FTP server\r\n";
  for (const DeadlineCase& c : {
           DeadlineCase{"MySQL greeting a byte at a time", zeltest::mySqlGreeting(), mySqlLogin,
                        DeadlineCase::Deadline},
           DeadlineCase{"MySQL greeting a byte at a time, cancelled", zeltest::mySqlGreeting(), mySqlLogin,
                        DeadlineCase::Cancel},
           DeadlineCase{"MySQL greeting a byte at a time, off the application's thread", zeltest::mySqlGreeting(),
                        mySqlLogin, DeadlineCase::DeadlineOffThread},
           DeadlineCase{"FTP server that never answers", "", ftpLoginWithDeadline, DeadlineCase::Deadline},
           DeadlineCase{"FTP greeting a byte at a time", ftpGreeting, ftpLoginWithDeadline, DeadlineCase::Deadline},
           DeadlineCase{"FTP server that never answers, cancelled", "", ftpLoginWithDeadline, DeadlineCase::Cancel},
       }) {
    SCOPED_TRACE(c.name);
    zeltest::TricklingServer server(c.answer, 300ms);
    switch (c.ending) {
      case DeadlineCase::Deadline:
        EXPECT_EQ(c.login(server.port()), "the connection and login did not end within 1 s");
        break;
      case DeadlineCase::DeadlineOffThread: {
        std::string text;
        std::thread worker([&] { text = c.login(server.port()); });
        worker.join();
        EXPECT_EQ(text, "the connection and login did not end within 1 s");
        break;
      }
      case DeadlineCase::Cancel: {
        zel::CancellableRun run;
        QObject thisCase;
        QTimer::singleShot(300, &thisCase, [&] { run.cancel(); });
        EXPECT_THROW(c.login(server.port()), zel::OperationCancelled);
        break;
      }
    }
    // The client hung up before the server had said all it had to say.
    ASSERT_TRUE(server.waitForHangUps(1)) << server.logText();
    if (!c.answer.empty()) EXPECT_LT(server.sentBeforeFirstHangUp(), server.answerSize()) << server.logText();
  }
}

TEST(ResponsiveWait, WorkEndsWithItsResultOrItsErrorOnTheCallingThread) {
  int result = 0;
  zel::waitResponsive([&] { result = 42; });
  EXPECT_EQ(result, 42);
  EXPECT_THROW(zel::waitResponsive([] { throw std::invalid_argument("bad"); }), std::invalid_argument);
  // The poll runs on the calling thread; its error leaves once the work has ended.
  bool ended = false;
  EXPECT_THROW(zel::waitResponsive(
                   [&] {
                     ::usleep(100000);
                     ended = true;
                   },
                   [] { throw std::runtime_error("poll"); }),
               std::runtime_error);
  EXPECT_TRUE(ended);
}

}  // namespace
