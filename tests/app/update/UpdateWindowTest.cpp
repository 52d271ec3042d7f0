// The update check from the menu "?" of the main window and at start: its messages and
// progress dialog, the stored "Check update on start", the offered file's download and check.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/core/startup/AppContext.h"
#include "app/gui/MainWindow.h"
#include "tests/common/WindowChild.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/ProtectedPassword.h"
#include "app/core/startup/Startup.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "tests/app/update/UpdateTestUtil.h"

using namespace updtest;

namespace {

// Drives the main window's update check against a local HTTP server and a scripted UI that records
// each message, takes queued answers and notes the files it opens. The fixture points
// XDG_CONFIG_HOME and the download folder into a temporary directory, so every SettingsStore write
// and every download of a test lands there. Each test serves its pages and writes its settings
// before it builds the window. servePages signs the setup channel's file over its own bytes and
// the update channel's over other bytes, so one channel's download can pass its check while the
// other's fails. Request counts on the server show which channels a check asked and whether a
// download happened.
bool spinUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  // Asking done() once more after the loop counts a condition met on the last pass; false means
  // the time ran out first.
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third argument overwrites any value already set, so this fixture's folder is the one the
    // settings store uses.
    setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
    fs::create_directories(dir.path() / "xdg");
    // The dl folder is named as XDG_DOWNLOAD_DIR in user-dirs.dirs below; the tests look for
    // Setup.bin and Update.bin there.
    fs::create_directories(dir.path() / "dl");
    // The user's download folder.
    zel::writeFileAtomic((dir.path() / "xdg/user-dirs.dirs").string(),
                         "XDG_DOWNLOAD_DIR=\"" + (dir.path() / "dl").string() + "\"\n");
    // English, so the messages can be compared with fixed texts.
    programTranslation().setLanguage("en");
    // The body of every good file; the tests compare the downloaded file with it.
    data = std::string(50000, 'u');
    // Serving this as a page's version makes that channel report the program up to date.
    version = MainWindow::fileVersion().toStdString();
  }
  void TearDown() override {
    window.reset();
    server.stop();
  }
  void setting(const char* name, const std::string& value) {
    // The same store name and Installation section that the program reads its update settings
    // from.
    zel::SettingsStore store("Zelvora");
    store.writeText("Installation", name, value);
  }
  // Both channels' pages on the local server, with a signed file.
  void servePages(const std::string& setupVersion, const std::string& updateVersion) {
    // The settings below name these two pages; the setup page offers Setup.bin, the update page
    // Update.bin.
    servePage(server, "/SetupSinceV1.3.htm", page(setupVersion, "files/Setup.bin"));
    servePage(server, "/UpdateSinceV1.3.htm", page(updateVersion, "files/Update.bin"));
    serveFile(server, "/files/Setup.bin", data);
    // Signed over the served bytes, so Setup.bin passes its check.
    serveFile(server, "/files/Setup.bin.sig", publisher.sign(data));
    serveFile(server, "/files/Update.bin", data);
    // Signed over other bytes than the served ones, so any offered Update.bin fails its check.
    serveFile(server, "/files/Update.bin.sig", publisher.sign(data + "tampered"));
    // The cancelling test points the setup page at this slowly served file.
    serveSlowFile(server, "/files/slow.bin", 500);
    serveFile(server, "/files/slow.bin.sig", publisher.sign("x"));
    // Must come before base() is used: the port is only known once the server is bound, and base()
    // would hold port 0 before.
    server.start();
    setting("UpdateSetupPage", server.base() + "SetupSinceV1.3.htm");
    setting("UpdateUpdatePage", server.base() + "UpdateSinceV1.3.htm");
    // The key that the publisher's signatures above are checked with.
    setting("UpdatePublicKey", publisher.publicKey());
  }
  // The window as the program shows it; waits for its start timer.
  void show() {
    window = std::make_unique<MainWindow>(context);
    window->show();
    // The start check runs from this timer, so waiting until it stops lets a test count the start
    // requests. A failed ASSERT here leaves only show(), not the calling test.
    ASSERT_TRUE(spinUntil([this] { return !zeltest::child<QTimer>(*window, "TimerProgramStart")->isActive(); }));
    // One more pass for events the start check posted.
    QApplication::processEvents();
  }
  std::vector<QString> texts() {
    std::vector<QString> t;
    for (const auto& m : ui->messages) t.push_back(m.text);
    return t;
  }

  // Members are destroyed in reverse order: the window first, then the context, the scripted UI,
  // the server and the temporary folder last.
  TempDir dir;
  Publisher publisher;
  zeltest::LocalServer server;
  zel::ScopedScriptedUi ui;
  AppContext context;
  std::unique_ptr<MainWindow> window;
  std::string data, version;
};

// What the menu check says when the setup channel offers the running version.
const QString UpToDate = "The program is up to date!";

}  // namespace

TEST_F(UpdateWindow, StartCheckAsksBothChannelsQuietlyAndTheMenuOnlyTheSetupChannel) {
  servePages(version, version);
  show();
  EXPECT_TRUE(zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->isChecked())
      << "checked by default";
  EXPECT_EQ(count(server, "/SetupSinceV1.3.htm"), 1u);
  EXPECT_EQ(count(server, "/UpdateSinceV1.3.htm"), 1u);
  EXPECT_TRUE(ui->messages.empty());

  // The menu check raises the setup page's count from 1 to 2 and leaves the update page at 1.
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
  EXPECT_EQ(texts(), std::vector<QString>{UpToDate});
  EXPECT_EQ(count(server, "/SetupSinceV1.3.htm"), 2u);
  EXPECT_EQ(count(server, "/UpdateSinceV1.3.htm"), 1u);
}

TEST_F(UpdateWindow, CheckOnStartIsStoredAndSwitchesTheStartCheckOff) {
  servePages("99", "99");
  // One No for each channel's offer at start, so neither downloads.
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::No};
  show();
  ASSERT_EQ(ui->messages.size(), 2u) << "both channels offer at start";
  // Triggering the checked action unchecks it.
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->trigger();
  EXPECT_FALSE(zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->isChecked());
  // Closing stores the action's state as Checked 0 under F_Main, which the next window reads.
  window->close();
  {
    zel::SettingsStore store("Zelvora");
    EXPECT_EQ(store.readNumber("F_Main/ElMainMenu_MI_Help_MI_Check_Update_On_Start", "Checked"), 0);
  }
  ui->messages.clear();
  // The second window must add no request to this count.
  const std::size_t asked = server.seen().size();
  show();
  EXPECT_FALSE(zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->isChecked());
  EXPECT_EQ(server.seen().size(), asked);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(UpdateWindow, OfferedSetupIsDownloadedVerifiedAndOpened) {
  servePages("99.0", version);
  // Together with the protected password below, these are sent as Basic credentials with the
  // download.
  setting("UpdateUserName", "u");
  {
    zel::SettingsStore store("Zelvora");
    zel::writeProtectedText(store, "Installation", "UpdatePassword", "pw");
  }
  window = std::make_unique<MainWindow>(context);
  // Unchecked so that only the menu check below asks the server.
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update_On_Start")->setChecked(false);
  // No declines the offer: one message and no request for Setup.bin.
  ui->answers = {zel::MsgAnswer::No};
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
  EXPECT_EQ(ui->messages[0].text, QString("You are using version %1, however version  99.0 is available.\nDo you want "
                                          "to get the new program version now?")
                                      .arg(MainWindow::fileVersion()));
  EXPECT_EQ(count(server, "/files/Setup.bin"), 0u) << "No downloads nothing";

  ui->messages.clear();
  // Yes downloads: the offer is followed by a second message about the saved file.
  ui->answers = {zel::MsgAnswer::Yes};
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
  ASSERT_EQ(ui->messages.size(), 2u);
  const QString file = QString::fromStdString((dir.path() / "dl/Setup.bin").string());
  // The program goes on running: the message names the file and promises no closing.
  EXPECT_TRUE(ui->messages[1].text.startsWith("New program version downloaded:\n" + file + "\n"))
      << ui->messages[1].text.toStdString();
  EXPECT_FALSE(ui->messages[1].text.contains("will be closed"));
  EXPECT_EQ(ui->opened, QStringList{file});
  EXPECT_EQ(zel::readFile(file.toStdString()), data);
  EXPECT_FALSE(zeltest::child<QDialog>(*window, "JvProgressDialogUpdate")->isVisible());
  // The last request is the download itself, and it carries the stored user name and password.
  EXPECT_EQ(server.seen().back().header("Authorization"), "Basic dTpwdw==");
}

TEST_F(UpdateWindow, BadlySignedUpdateIsRefusedWithAClearMessage) {
  servePages(version, "99.0");
  show();  // the update channel offers at start; its file is badly signed
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_TRUE(ui->messages[0].text.endsWith("Do you want to update now?"));
  EXPECT_EQ(ui->messages[1].type, zel::MsgType::Error);
  EXPECT_TRUE(ui->messages[1].text.startsWith("Update can not be downloaded!\n\n"));
  EXPECT_TRUE(ui->messages[1].text.contains("signature")) << ui->messages[1].text.toStdString();
  EXPECT_TRUE(ui->opened.isEmpty());
  // A file that fails its check is not left in the download folder.
  EXPECT_FALSE(fs::exists(dir.path() / "dl/Update.bin"));
}

TEST_F(UpdateWindow, CancellingTheProgressDialogStopsTheDownload) {
  // httplib answers with the first route that matches, so this page, offering slow.bin, wins over
  // the one servePages adds.
  servePage(server, "/SetupSinceV1.3.htm", page("99", "files/slow.bin"));
  servePages(version, version);
  window = std::make_unique<MainWindow>(context);
  // The cancel button, or closing the dialog (Escape, the window system), once the download runs.
  for (bool button : {true, false}) {
    ui->messages.clear();
    QTimer press;
    // Every 50 ms the timer looks, and presses only once the dialog shows and the bar is above 0,
    // so the cancel always meets a running download.
    press.setInterval(50);
    QObject::connect(&press, &QTimer::timeout, [this, button] {
      if (zeltest::child<QDialog>(*window, "JvProgressDialogUpdate")->isVisible() &&
          zeltest::child<QProgressBar>(*window, "JvProgressDialogUpdate_Bar")->value() > 0) {
        if (button)
          zeltest::child<QPushButton>(*window, "JvProgressDialogUpdate_Cancel")->click();
        else
          zeltest::child<QDialog>(*window, "JvProgressDialogUpdate")->close();
      }
    });
    press.start();
    // The timer fires while this call is still running; it returns after the cancel message.
    zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
    ASSERT_EQ(ui->messages.size(), 2u) << button;
    EXPECT_EQ(ui->messages[1].text, "Download canceled!") << button;
    EXPECT_FALSE(zeltest::child<QDialog>(*window, "JvProgressDialogUpdate")->isVisible());
  }
  EXPECT_TRUE(ui->opened.isEmpty());
  // A cancelled download leaves no file behind.
  EXPECT_FALSE(fs::exists(dir.path() / "dl/slow.bin"));
}

TEST_F(UpdateWindow, PageErrorsShowTheChannelsErrorMessage) {
  // Registered before servePages, so the setup page answers 500 and the check shows the setup
  // channel's error.
  server.get("/SetupSinceV1.3.htm", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  servePages(version, version);
  window = std::make_unique<MainWindow>(context);
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_TRUE(ui->messages[0].text.startsWith("New program version can not be downloaded!\n\n"));
}

TEST_F(UpdateWindow, ACheckWithoutUpdateAddressSaysSoAndAsksNoServer) {
  // The installed defaults set no address; a blank stored one is none either.
  for (const char* address : {"", "  "}) {
    SCOPED_TRACE(std::string("address \"") + address + "\"");
    // An empty address and one of spaces only must both count as none.
    setting("UpdateSetupPage", address);
    ui->messages.clear();
    // Each pass builds a new window; reset destroys the one before.
    window = std::make_unique<MainWindow>(context);
    zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Information);
    EXPECT_EQ(ui->messages[0].text,
              "This installation has no update address, so it cannot look for a new program version.");
  }
}

// Not a check and not part of the suite: shows the windows for a look at them on a display
// (scripts/look.sh update offer|progress): =offer for the offer of a new version, =progress
// for the download progress. Closes by itself after ZELVORA_SHOW_SECONDS (10).
class UpdateLook : public ::testing::Test {
  void TestBody() override;
};

void UpdateLook::TestBody() {
  // Never null here, since the body is only registered when the variable is set.
  const std::string mode = std::getenv("ZELVORA_SHOW_UPDATE");
  TempDir dir;
  setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
  // Without ZELVORA_SHOW_SECONDS the windows stay 10 seconds.
  const int seconds = std::getenv("ZELVORA_SHOW_SECONDS") ? std::atoi(std::getenv("ZELVORA_SHOW_SECONDS")) : 10;
  // Closes the dialog that is open then and ends the event loop, so the look ends by itself.
  QTimer::singleShot(seconds * 1000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
    QApplication::exit(0);
  });
  zeltest::LocalServer server;
  servePage(server, "/p.htm", page("1.4.0.12", "files/slow.bin"));
  serveSlowFile(server, "/files/slow.bin", 500);
  serveFile(server, "/files/slow.bin.sig", "x");
  server.start();
  {
    zel::SettingsStore store("Zelvora");
    store.writeText("Installation", "UpdateSetupPage", server.base() + "p.htm");
  }
  std::optional<zel::ScopedScriptedUi> scripted;
  // In progress mode the messages go to the scripted UI and not to the display, which leaves the
  // progress dialog to be seen.
  if (mode == "progress") scripted.emplace();
  AppContext context;
  MainWindow window(context);
  window.show();
  // Blocks in the check's own dialogs until the single shot closes them.
  zeltest::child<QAction>(window, "ElMainMenu_MI_Help_MI_Check_Update")->trigger();
}

// Registered only when ZELVORA_SHOW_UPDATE is set, so that the suite never lists it.
const bool UpdateLookRegistered =
    std::getenv("ZELVORA_SHOW_UPDATE") != nullptr &&
    ::testing::RegisterTest("UpdateLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> UpdateLook* { return new UpdateLook; }) != nullptr;
