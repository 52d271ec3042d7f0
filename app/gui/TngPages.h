#pragma once
// The TNG page of the main window: the FTP and SQL tabs of "5.5 To Format" (where the
// conversion takes the site's places from) and the page "Format To TNG" (the completion of
// the site's places by local file, FTP or SQL). The edits are stored with the window's
// settings; passwords only in protected form.
#include <QObject>

#include <memory>

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngCompletion.h"
#include "app/gui/StatusMemo.h"

class QLabel;
class QLineEdit;
class TStatus_Log_View;
class QPushButton;
class MainWindowAccess;

namespace zel {
class FileNameEdit;
class FormPersist;
}

class TTNG_Pages : public QObject {
  Q_OBJECT
 public:
  explicit TTNG_Pages(MainWindowAccess& main);
  ~TTNG_Pages() override;

  // The access data of the tabs.
  TTNG_FTP_Access Convert_FTP_Access() const;
  TSQL_Parameter Convert_SQL_Parameter() const;
  TTNG_FTP_Access Complete_FTP_Access() const;
  TSQL_Parameter Complete_SQL_Parameter() const;

  // Fetches the conversion's TNG places by the active tab of "5.5 To Format".
  void Fetch_Places(const TConvert_Parameters& P, TTNG_Places_Mode mode);
  // Starts the completion from the page's inputs.
  int Start_Complete();

  void Restore_Settings();
  void Save_Settings();
  // Adds the stored edits (passwords protected) to a table of the main window's key.
  void Add_Stored(zel::FormPersist& table);

  // "5.5 To Format", tab "FTP".
  QLabel* ElLabel_TNG_URL;
  QLineEdit* ElEdit_TNG_URL;
  QLabel* ElLabel_TNG_backup_directory;
  QLineEdit* ElEdit_TNG_backup_directory;
  QLabel* ElLabel_TNG_Username;
  QLineEdit* ElEdit_TNG_Username;
  QLabel* ElLabel_TNG_Password;
  QLineEdit* ElEdit_TNG_Password;
  // "5.5 To Format", tab "SQL".
  QLabel* ElLabel_TNG_SQL_Host;
  QLineEdit* ElEdit_TNG_SQL_Host;
  QLabel* ElLabel_TNG_SQL_Port;
  QLineEdit* ElEdit_TNG_SQL_Port;
  QLabel* ElLabel_TNG_SQL_User;
  QLineEdit* ElEdit_TNG_SQL_User;
  QLabel* ElLabel_TNG_SQL_Password;
  QLineEdit* ElEdit_TNG_SQL_Password;
  QLabel* ElLabel_TNG_SQL_Database;
  QLineEdit* ElEdit_TNG_SQL_Database;
  QLabel* ElLabel_TNG_SQL_Remote_Access;

  // "Format To TNG".
  QLabel* ElLabel_TNG_To_TNG_Source_File;
  zel::FileNameEdit* ElFileNameEdit_TNG_To_TNG_Source_File;
  QLabel* ElLabel_TNG_To_TNG_Tree_ID;
  QLineEdit* ElEdit_TNG_To_TNG_Tree_ID;
  QLabel* ElLabel_TNG_To_TNG_Tree_ID_Note;
  QLabel* ElLabel_TNG_To_TNG_Place_File;
  zel::FileNameEdit* ElFileNameEdit_TNG_To_TNG_Place_File;
  QLabel* ElLabel_TNG_To_TNG_FTP_Host;
  QLineEdit* ElEdit_TNG_To_TNG_FTP_Host;
  QLabel* ElLabel_TNG_To_TNG_FTP_Backup_Directory;
  QLineEdit* ElEdit_TNG_To_TNG_FTP_Backup_Directory;
  QLabel* ElLabel_TNG_To_TNG_FTP_Username;
  QLineEdit* ElEdit_TNG_To_TNG_FTP_Username;
  QLabel* ElLabel_TNG_To_TNG_FTP_Password;
  QLineEdit* ElEdit_TNG_To_TNG_FTP_Password;
  QLabel* ElLabel_TNG_To_TNG_SQL_Host;
  QLineEdit* ElEdit_TNG_To_TNG_SQL_Host;
  QLabel* ElLabel_TNG_To_TNG_SQL_User;
  QLineEdit* ElEdit_TNG_To_TNG_SQL_User;
  QLabel* ElLabel_TNG_To_TNG_SQL_Port;
  QLineEdit* ElEdit_TNG_To_TNG_SQL_Port;
  QLabel* ElLabel_TNG_To_TNG_SQL_Password;
  QLineEdit* ElEdit_TNG_To_TNG_SQL_Password;
  QLabel* ElLabel_TNG_To_TNG_SQL_Database;
  QLineEdit* ElEdit_TNG_To_TNG_SQL_Database;
  QPushButton* ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data;
  QPushButton* ElGraphicButton_Complete;
  QLabel* ElLabel_TNG_To_TNG_Status;
  TStatus_Log_View* ElMemo_TNG_To_TNG_Status;
  // The memo as the sink of the completion's status lines.
  std::unique_ptr<TMemo_Status_Sink> Status_Sink;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ElGraphicButton_CompleteClick();
  void ElGraphicButton_TNG_To_TNG_SQL_Transfer_DataClick();
  void Retranslate();

  MainWindowAccess& Main;
};

TTNG_Pages* Create_TNG_Pages(MainWindowAccess& main);
