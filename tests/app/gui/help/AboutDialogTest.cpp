// The About window: its size, version and charity link, opened modally from the menu "?".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "app/gui/AboutDialog.h"
#include "tests/app/gui/help/HelpTestSupport.h"
#include "tests/common/WindowChild.h"

namespace {

class AboutWindow : public helptest::MainWindowFixture {};

}  // namespace

TEST_F(AboutWindow, AboutShowsTheVersionAndOpensTheCharityLink) {
  setting("AboutCharityLink", "https://charity.invalid/give");
  AboutDialog about;
  about.show();
  EXPECT_EQ(about.size(), QSize(437, 495));
  EXPECT_EQ(zeltest::child<QLabel>(about, "ElLabel_Version")->text(), "Version: V" + MainWindow::fileVersion());
  EXPECT_FALSE(zeltest::child<QLabel>(about, "ElURLLabel_Link")->isVisible());
  about.show();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(zeltest::child<QLabel>(about, "Image2"), &press);
  QApplication::sendEvent(zeltest::child<QLabel>(about, "Image2"), &release);
  EXPECT_EQ(ui->opened, QStringList{"https://charity.invalid/give"});
  zeltest::child<QPushButton>(about, "ElButton_OK")->click();
  EXPECT_FALSE(about.isVisible());

  // The menu opens it modally and frees it when it closes.
  window = std::make_unique<MainWindow>(context);
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    if (auto* d = qobject_cast<AboutDialog*>(QApplication::activeModalWidget())) {
      seen = d->isVisible();
      zeltest::child<QPushButton>(*d, "ElButton_OK")->click();
    }
  });
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_About")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(window->findChildren<AboutDialog*>().size(), 0);
}

// Not a check and not part of the suite: shows the About window for a look at it on a display
// (scripts/look.sh update about). Closes by itself after ZELVORA_SHOW_SECONDS (10).
class AboutLook : public ::testing::Test {
  void TestBody() override;
};

void AboutLook::TestBody() {
  zeltest::TempDir dir("zel-help-");
  setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
  const int seconds = std::getenv("ZELVORA_SHOW_SECONDS") ? std::atoi(std::getenv("ZELVORA_SHOW_SECONDS")) : 10;
  QTimer::singleShot(seconds * 1000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
    QApplication::exit(0);
  });
  {
    zel::SettingsStore store("Zelvora");
    store.writeText("Installation", "AboutWebsite", "https://zelvora.invalid/");
    store.writeText("Installation", "AboutEmail", "info@zelvora.invalid");
    store.writeText("Installation", "AboutCharityLink", "https://charity.invalid/");
  }
  AboutDialog about;
  about.exec();
}

// Registered only when ZELVORA_SHOW_ABOUT is set, so that the suite never lists it.
const bool AboutLookRegistered =
    std::getenv("ZELVORA_SHOW_ABOUT") != nullptr &&
    ::testing::RegisterTest("AboutLook", "ShowForALook", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> AboutLook* { return new AboutLook; }) != nullptr;
