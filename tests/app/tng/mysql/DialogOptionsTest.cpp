// The TNG SQL dialogs' stored options and the main window's menus that open the dialogs.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "platform/SettingsStore.h"
#include "tests/app/tng/mysql/DialogFixture.h"

namespace tngsqltest {

// Closes a load dialog once so that it stores its options, then reads the settings file and opens
// new dialogs. The password is not in the settings text, yet it comes back in the new load
// dialog's masked field. The tree ID keeps its apostrophe. The save dialog's empty password field
// shows that each dialog keeps its own options.
TEST_F(DialogTest, OptionsAreStoredPerDialogWithTheirPasswordProtected) {
  {
    LoadTngSqlDialog d(nullptr, context, &ready, &unready);
    fill(d, "tree'7", "s3cret-pass");
    d.show();
    d.reject();
  }
  // The inner block has closed and destroyed the first dialog by this point, so whatever it stored
  // is in the file before it is read.
  const std::string settings = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  EXPECT_EQ(settings.find("s3cret-pass"), std::string::npos);
  EXPECT_NE(settings.find("tree'7"), std::string::npos);

  LoadTngSqlDialog again(nullptr, context, &ready, &unready);
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Password")->text(), "s3cret-pass");
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Password")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Tree")->text(), "tree'7");
  EXPECT_EQ(edit(again, "ElEdit_TNG_SQL_Port")->text(), QString::number(serverPort()));
  SaveTngSqlDialog other(nullptr, context.placeTables.gedcomPlaces, context.folders.data);
  EXPECT_TRUE(edit(other, "ElEdit_TNG_SQL_Password")->text().isEmpty());
}

// Each menu action must show its dialog. Opening them must also clear the search results, which
// get one old item first so that the clearing can be seen.
TEST_F(DialogTest, MainWindowMenusOpenTheDialogs) {
  MainWindow w(context);
  zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Searchresults")
      ->addTopLevelItem(new QTreeWidgetItem(QStringList{"old result"}));
  QStringList opened;
  // Closes the next dialog shown, noting its name.
  QTimer poll;
  poll.setInterval(10);
  // Every 10 ms this checks the top-level widgets for a visible dialog, notes its object name and
  // rejects it. It then stops, so each start catches exactly one dialog.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
        poll.stop();
        opened << dialog->objectName();
        dialog->reject();
        return;
      }
  });
  auto closeNext = [&] { poll.start(); };
  // The poll is started before each trigger so that it can catch the dialog that action shows.
  closeNext();
  zeltest::child<QAction>(w, "ElPM_Place_Search_Load_MI_TNG_SQL")->trigger();
  closeNext();
  zeltest::child<QAction>(w, "ElPM_ElXTree_Place_Search_Ready_MI_Save_places_to_TNG_via_SQL")->trigger();
  EXPECT_EQ(opened, (QStringList{"F_Load_TNG_SQL", "F_Save_TNG_SQL"}));
  EXPECT_EQ(zeltest::child<QTreeWidget>(w, "ElXTree_Place_Search_Searchresults")->topLevelItemCount(), 0);
}

}  // namespace tngsqltest
