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
  // Builds the controls into the main window's page containers; owned by the window.
  // `conversionPlacesFile` is the conversion's TNG places file edit, stored with the page's edits.
  TngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile);
  ~TngPages() override;

  // The access data of the completion's SQL tab.
  SqlParameter completeSqlParameter() const;

  // Fetches the conversion's TNG places by the active tab of "5.5 To Format"; not fetched (and
  // why) when they could not be fetched.
  TngPlacesFetched fetchPlaces(const ConvertParameters& p, TngPlacesMode mode);

  void restoreSettings();
  void saveSettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The access data of the other tabs.
  TngFtpAccess convertFtpAccess() const;
  SqlParameter convertSqlParameter() const;
  TngFtpAccess completeFtpAccess() const;
  // Starts the completion from the page's inputs.
  void startComplete();
  // The completion as the button starts it: the button disabled and the busy cursor while it runs.
  void runCompletion();
  // "Use same data": the conversion's SQL access data into the completion's SQL tab.
  void copyConversionSqlAccess();
  // Adds the stored edits (passwords protected) to a table of the main window's key.
  void addStored(zel::FormPersist& table);
  // The file a download writes when none is named, shown in the empty download file edits.
  void showDefaultDownloadFile();
  void retranslate();

  MainWindowAccess& main_;
  zel::FileNameEdit* tngPlacesFileEdit_;

  // "5.5 To Format", tab "FTP".
  QLabel* ftpUrlLabel_;
  QLineEdit* ftpUrlEdit_;
  QLabel* ftpBackupFolderLabel_;
  QLineEdit* ftpBackupFolderEdit_;
  QLabel* ftpUserLabel_;
  QLineEdit* ftpUserEdit_;
  QLabel* ftpPasswordLabel_;
  QLineEdit* ftpPasswordEdit_;
  // The file the download writes: the edit of the tab "Places - local file", shown here too.
  QLabel* ftpDownloadFileLabel_;
  zel::FileNameEdit* ftpDownloadFileEdit_;
  // "5.5 To Format", tab "SQL".
  QLabel* sqlHostLabel_;
  QLineEdit* sqlHostEdit_;
  QLabel* sqlPortLabel_;
  QLineEdit* sqlPortEdit_;
  QLabel* sqlUserLabel_;
  QLineEdit* sqlUserEdit_;
  QLabel* sqlPasswordLabel_;
  QLineEdit* sqlPasswordEdit_;
  QLabel* sqlDatabaseLabel_;
  QLineEdit* sqlDatabaseEdit_;
  QLabel* sqlRemoteAccessLabel_;
  QLabel* sqlDownloadFileLabel_;
  zel::FileNameEdit* sqlDownloadFileEdit_;

  // "Format To TNG".
  QLabel* sourceFileLabel_;
  zel::FileNameEdit* sourceFileEdit_;
  QLabel* treeIdLabel_;
  QLineEdit* treeIdEdit_;
  QLabel* treeIdNoteLabel_;
  QLabel* placeFileLabel_;
  zel::FileNameEdit* placeFileEdit_;
  QLabel* completeFtpHostLabel_;
  QLineEdit* completeFtpHostEdit_;
  QLabel* completeFtpBackupFolderLabel_;
  QLineEdit* completeFtpBackupFolderEdit_;
  QLabel* completeFtpUserLabel_;
  QLineEdit* completeFtpUserEdit_;
  QLabel* completeFtpPasswordLabel_;
  QLineEdit* completeFtpPasswordEdit_;
  QLabel* completeFtpDownloadFileLabel_;
  zel::FileNameEdit* completeFtpDownloadFileEdit_;
  QLabel* completeSqlHostLabel_;
  QLineEdit* completeSqlHostEdit_;
  QLabel* completeSqlUserLabel_;
  QLineEdit* completeSqlUserEdit_;
  QLabel* completeSqlPortLabel_;
  QLineEdit* completeSqlPortEdit_;
  QLabel* completeSqlPasswordLabel_;
  QLineEdit* completeSqlPasswordEdit_;
  QLabel* completeSqlDatabaseLabel_;
  QLineEdit* completeSqlDatabaseEdit_;
  QPushButton* copySqlAccessButton_;
  QPushButton* completeButton_;
  QPushButton* completeCancelButton_;  // on while the completion runs
  QLabel* completeStatusLabel_;
  StatusLogView* completeLog_;
  // The memo as the sink of the completion's status lines.
  std::unique_ptr<MemoStatusSink> statusSink_;
};

TngPages* createTngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile);
