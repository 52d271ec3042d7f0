#pragma once
// The TNG page of the main window: the FTP and SQL tabs of "5.5 To Format" (where the
// conversion takes the site's places from) and the page "Format To TNG" (the completion of
// the site's places by local file, FTP or SQL). The edits are stored with the window's
// settings; passwords only in protected form.
#include <QObject>
#include "platform/Translation.h"

#include <memory>

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngCompletion.h"
#include "app/gui/StatusMemo.h"

class QLabel;
class QLineEdit;
class StatusLogView;
class QPushButton;
class MainWindowAccess;

namespace zel {
class FileNameEdit;
class FormPersist;
}  // namespace zel

class TngPages : public QObject {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TTNG_Pages")
 public:
  explicit TngPages(MainWindowAccess& main);
  ~TngPages() override;

  // The access data of the tabs.
  TngFtpAccess convertFtpAccess() const;
  SqlParameter convertSqlParameter() const;
  TngFtpAccess completeFtpAccess() const;
  SqlParameter completeSqlParameter() const;

  // Fetches the conversion's TNG places by the active tab of "5.5 To Format"; false (and why)
  // when they could not be fetched.
  bool fetchPlaces(const ConvertParameters& p, TngPlacesMode mode, QString& failure);
  // Starts the completion from the page's inputs.
  int startComplete();

  void restoreSettings();
  void saveSettings();
  // Adds the stored edits (passwords protected) to a table of the main window's key.
  void addStored(zel::FormPersist& table);

  // "5.5 To Format", tab "FTP".
  QLabel* labelTngUrl;
  QLineEdit* editTngUrl;
  QLabel* labelTngBackupDirectory;
  QLineEdit* editTngBackupDirectory;
  QLabel* labelTngUsername;
  QLineEdit* editTngUsername;
  QLabel* labelTngPassword;
  QLineEdit* editTngPassword;
  // "5.5 To Format", tab "SQL".
  QLabel* labelTngSqlHost;
  QLineEdit* editTngSqlHost;
  QLabel* labelTngSqlPort;
  QLineEdit* editTngSqlPort;
  QLabel* labelTngSqlUser;
  QLineEdit* editTngSqlUser;
  QLabel* labelTngSqlPassword;
  QLineEdit* editTngSqlPassword;
  QLabel* labelTngSqlDatabase;
  QLineEdit* editTngSqlDatabase;
  QLabel* labelTngSqlRemoteAccess;

  // "Format To TNG".
  QLabel* labelTngToTngSourceFile;
  zel::FileNameEdit* fileNameEditTngToTngSourceFile;
  QLabel* labelTngToTngTreeId;
  QLineEdit* editTngToTngTreeId;
  QLabel* labelTngToTngTreeIdNote;
  QLabel* labelTngToTngPlaceFile;
  zel::FileNameEdit* fileNameEditTngToTngPlaceFile;
  QLabel* labelTngToTngFtpHost;
  QLineEdit* editTngToTngFtpHost;
  QLabel* labelTngToTngFtpBackupDirectory;
  QLineEdit* editTngToTngFtpBackupDirectory;
  QLabel* labelTngToTngFtpUsername;
  QLineEdit* editTngToTngFtpUsername;
  QLabel* labelTngToTngFtpPassword;
  QLineEdit* editTngToTngFtpPassword;
  QLabel* labelTngToTngSqlHost;
  QLineEdit* editTngToTngSqlHost;
  QLabel* labelTngToTngSqlUser;
  QLineEdit* editTngToTngSqlUser;
  QLabel* labelTngToTngSqlPort;
  QLineEdit* editTngToTngSqlPort;
  QLabel* labelTngToTngSqlPassword;
  QLineEdit* editTngToTngSqlPassword;
  QLabel* labelTngToTngSqlDatabase;
  QLineEdit* editTngToTngSqlDatabase;
  QPushButton* buttonTngToTngSqlTransferData;
  QPushButton* buttonComplete;
  QLabel* labelTngToTngStatus;
  StatusLogView* memoTngToTngStatus;
  // The memo as the sink of the completion's status lines.
  std::unique_ptr<MemoStatusSink> statusSink;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buttonCompleteClick();
  void buttonTngToTngSqlTransferDataClick();
  void retranslate();

  MainWindowAccess& main_;
};

TngPages* createTngPages(MainWindowAccess& main);
