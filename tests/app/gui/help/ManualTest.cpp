// The manual beside the program and the online manual from the menu "?".
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>

#include "platform/FileUtil.h"
#include "tests/app/gui/help/HelpTestSupport.h"
#include "tests/common/WindowChild.h"

namespace {

// The empty subclass only gives these tests their own suite name.
class Manual : public helptest::MainWindowFixture {};

}  // namespace

TEST_F(Manual, ManualIsOpenedFromTheProgramFolderOrReportedMissing) {
  window = std::make_unique<MainWindow>(context);
  // The program folder is set after the window is built, so the manual action must look it up each
  // time it is triggered.
  context.folders.program = dir.folder();
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual")->trigger();
  // The folder is still empty, so the action reports one message and opens nothing.
  EXPECT_EQ(texts(), std::vector<QString>{"Manual not found in the application folder!"});
  EXPECT_TRUE(ui->opened.isEmpty());

  // Only the name Handbuch.pdf matters for finding the manual; the content is just a minimal PDF
  // header.
  zel::writeFileAtomic(dir.folder() + "Handbuch.pdf", "%PDF-1.4\n");
  // Cleared so the next checks see only what the second trigger produces.
  ui->messages.clear();
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual")->trigger();
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(ui->opened, QStringList{QString::fromStdString(dir.folder() + "Handbuch.pdf")});
  EXPECT_EQ(zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual")->shortcut(), QKeySequence(Qt::Key_F1));

  // The online manual: its address is a setting; only web addresses are opened.
  ui->opened.clear();
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual_online")->trigger();
  // With no address set, the online action gives a message instead of opening anything.
  EXPECT_EQ(ui->messages.size(), 1u);
  // A file address is refused too; the exact list checked at the end shows nothing was opened for
  // it.
  setting("ManualOnline", "file:///etc/passwd");
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual_online")->trigger();
  EXPECT_EQ(ui->messages.size(), 2u);
  setting("ManualOnline", "https://manual.invalid/zelvora/");
  zeltest::child<QAction>(*window, "ElMainMenu_MI_Help_MI_Manual_online")->trigger();
  EXPECT_EQ(ui->opened, QStringList{"https://manual.invalid/zelvora/"});
}
