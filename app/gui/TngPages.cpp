/*
 * Builds the TNG controls into page containers the main window supplies. It reads them back as FTP
 * and SQL access data, both for fetching places during a conversion and for the completion run,
 * and keeps them in the window's settings. The constructor lays out every tab, ties the download
 * file edits to the places file edits, and hooks up the buttons and retranslation. The event
 * filter on the main window restores the settings when the window is shown and saves them when it
 * is hidden. Completion goes through runCancellable, so the Complete button is disabled while it
 * runs and the Cancel button is the way to stop it.
 */
#include "app/gui/TngPages.h"
#include "app/core/startup/AppContext.h"

#include "app/gui/MainWindowAccess.h"
#include "app/gui/StatusLogView.h"
#include "app/core/tng/TngExchange.h"
#include "platform/WidgetUtil.h"

#include "platform/FileNameEdit.h"
#include "platform/Guard.h"
#include "platform/FormPersist.h"
#include "platform/TextCodec.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using zel::named;

// A form of label and edit rows on a page, above the page's stretch.
QFormLayout* formOn(QWidget* page) {
  // The page must already carry a QVBoxLayout, because the cast is unchecked and any other layout,
  // or none, is undefined behaviour. Callers add the page's stretch after the rows so that the
  // form stays at the top.
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addLayout(form);
  return form;
}

// Creates a label and a line edit parented to the form's widget and gives both their object names.
// It makes the label the edit's buddy so that its mnemonic focuses the edit, and hands the label
// back through the reference. Password rows mask the typed text.
QLineEdit* row(QFormLayout* form, QLabel*& label, const char* labelName, const char* editName, bool password = false) {
  QWidget* parent = form->parentWidget();
  label = named(new QLabel(parent), labelName);
  auto* edit = named(new QLineEdit(parent), editName);
  if (password) edit->setEchoMode(QLineEdit::Password);
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

// A row that shows the file a download writes, in an edit kept in step with the edit of the
// tab "Places - local file" both ways: it is that file, named and changed on either tab.
zel::FileNameEdit* downloadFileRow(QFormLayout* form, QLabel*& label, const char* labelName, const char* editName,
                                   QLineEdit* placesFile) {
  QWidget* parent = form->parentWidget();
  label = named(new QLabel(parent), labelName);
  auto* edit = named(new zel::FileNameEdit(parent, zel::FileNameEdit::Mode::Save), editName);
  label->setBuddy(edit);
  form->addRow(label, edit);
  // Starts from the linked edit's current text; after that, each edit copies the other on every
  // change.
  edit->setText(placesFile->text());
  QObject::connect(placesFile, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    // The equality check stops the echo: without it, each setText would fire the other edit's
    // textChanged, and the two would keep setting each other without end.
    if (edit->text() != text) edit->setText(text);
  });
  QObject::connect(edit, &QLineEdit::textChanged, placesFile, [placesFile](const QString& text) {
    if (placesFile->text() != text) placesFile->setText(text);
  });
  return edit;
}

SqlParameter sqlParameter(QLineEdit* host, QLineEdit* port, QLineEdit* user, QLineEdit* password, QLineEdit* database,
                          const std::string& trustFolder) {
  SqlParameter p;
  p.trustFolder = trustFolder;
  p.host = zel::fromQString(host->text());
  // Only the port is trimmed before parsing; host, user, password and database are taken as typed.
  p.port = portFromText(zel::fromQString(port->text().trimmed()));
  p.user = zel::fromQString(user->text());
  p.password = zel::fromQString(password->text());
  p.database = zel::fromQString(database->text());
  return p;
}

}  // namespace

// Parented to the main widget, so Qt deletes the pages with the window. The blocks below must keep
// their order, because the completion's FTP download row links to placeFileEdit_, which exists
// only once the local file tab has been built.
TngPages::TngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile)
    : QObject(main.mainWidget()), main_(main), tngPlacesFileEdit_(conversionPlacesFile) {
  using Page = MainWindowAccess::Page;
  setObjectName("TNG_Pages");

  // "5.5 To Format", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToFormatFtp));
    ftpUrlEdit_ = row(f, ftpUrlLabel_, "ElLabel_TNG_URL", "ElEdit_TNG_URL");
    ftpBackupFolderEdit_ = row(f, ftpBackupFolderLabel_, "ElLabel_TNG_backup_directory", "ElEdit_TNG_backup_directory");
    ftpUserEdit_ = row(f, ftpUserLabel_, "ElLabel_TNG_Username", "ElEdit_TNG_Username");
    ftpPasswordEdit_ = row(f, ftpPasswordLabel_, "ElLabel_TNG_Password", "ElEdit_TNG_Password", true);
    // Both conversion download rows link to the conversion's places file edit, so the FTP tab, the
    // SQL tab and that edit show the same file.
    ftpDownloadFileEdit_ = downloadFileRow(f, ftpDownloadFileLabel_, "ElLabel_TNG_FTP_Download_File",
                                           "ElFileNameEdit_TNG_FTP_Download_File", tngPlacesFileEdit_);
    static_cast<QVBoxLayout*>(main.page(Page::TngToFormatFtp)->layout())->addStretch(1);
  }
  // "5.5 To Format", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToFormatSql);
    QFormLayout* f = formOn(page);
    sqlHostEdit_ = row(f, sqlHostLabel_, "ElLabel_TNG_SQL_Host", "ElEdit_TNG_SQL_Host");
    sqlPortEdit_ = row(f, sqlPortLabel_, "ElLabel_TNG_SQL_Port", "ElEdit_TNG_SQL_Port");
    sqlPortEdit_->setMaximumWidth(100);
    sqlUserEdit_ = row(f, sqlUserLabel_, "ElLabel_TNG_SQL_User", "ElEdit_TNG_SQL_User");
    sqlPasswordEdit_ = row(f, sqlPasswordLabel_, "ElLabel_TNG_SQL_Password", "ElEdit_TNG_SQL_Password", true);
    sqlDatabaseEdit_ = row(f, sqlDatabaseLabel_, "ElLabel_TNG_SQL_Database", "ElEdit_TNG_SQL_Database");
    sqlDownloadFileEdit_ = downloadFileRow(f, sqlDownloadFileLabel_, "ElLabel_TNG_SQL_Download_File",
                                           "ElFileNameEdit_TNG_SQL_Download_File", tngPlacesFileEdit_);
    sqlRemoteAccessLabel_ = named(new QLabel(page), "ElLabel_TNG_SQL_Remote_Access");
    // The note row has an empty label, so it sits under the edits in the field column.
    f->addRow(QString(), sqlRemoteAccessLabel_);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  // "Format To TNG": source file and tree above the mode tabs, button and memo below.
  {
    QWidget* page = main.page(Page::TngToTng);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Inserted at index 0 so that the source and tree rows come before the items the page's layout
    // already holds.
    layout->insertLayout(0, f);
    sourceFileLabel_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Source_File");
    sourceFileEdit_ =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Source_File");
    sourceFileLabel_->setBuddy(sourceFileEdit_);
    f->addRow(sourceFileLabel_, sourceFileEdit_);
    treeIdLabel_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID");
    treeIdEdit_ = named(new QLineEdit(page), "ElEdit_TNG_To_TNG_Tree_ID");
    treeIdEdit_->setMaximumWidth(160);
    treeIdLabel_->setBuddy(treeIdEdit_);
    treeIdNoteLabel_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID_Note");
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(treeIdEdit_);
    treeRow->addWidget(treeIdNoteLabel_, 1);
    f->addRow(treeIdLabel_, treeRow);

    completeButton_ = named(new QPushButton(page), "ElGraphicButton_Complete");
    auto* row = new QHBoxLayout;
    row->addWidget(completeButton_);
    completeCancelButton_ = named(new QPushButton(page), "ElButton_Complete_Cancel");
    // Starts disabled; it is meant to be on only while the completion runs.
    completeCancelButton_->setEnabled(false);
    row->addWidget(completeCancelButton_);
    row->addStretch(1);
    layout->addLayout(row);
    completeStatusLabel_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Status");
    completeLog_ = named(new StatusLogView(page), "ElMemo_TNG_To_TNG_Status");
    // The sink needs the log view, so it is made right after it. The pages own the sink, and
    // runCompletion and startComplete hand out only its raw pointer.
    statusSink_ = std::make_unique<MemoStatusSink>(completeLog_);
    completeStatusLabel_->setBuddy(completeLog_);
    layout->addWidget(completeStatusLabel_);
    layout->addWidget(completeLog_, 1);
  }
  // "Format To TNG", tab "Places - local file".
  {
    QWidget* page = main.page(Page::TngToTngLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    placeFileLabel_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Place_File");
    placeFileEdit_ =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Place_File");
    placeFileLabel_->setBuddy(placeFileEdit_);
    layout->addWidget(placeFileLabel_);
    layout->addWidget(placeFileEdit_);
    layout->addStretch(1);
  }
  // "Format To TNG", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToTngFtp));
    completeFtpHostEdit_ = row(f, completeFtpHostLabel_, "ElLabel_TNG_To_TNG_FTP_Host", "ElEdit_TNG_To_TNG_FTP_Host");
    completeFtpBackupFolderEdit_ = row(f, completeFtpBackupFolderLabel_, "ElLabel_TNG_To_TNG_FTP_Backup_Directory",
                                       "ElEdit_TNG_To_TNG_FTP_Backup_Directory");
    completeFtpUserEdit_ =
        row(f, completeFtpUserLabel_, "ElLabel_TNG_To_TNG_FTP_Username", "ElEdit_TNG_To_TNG_FTP_Username");
    completeFtpPasswordEdit_ =
        row(f, completeFtpPasswordLabel_, "ElLabel_TNG_To_TNG_FTP_Password", "ElEdit_TNG_To_TNG_FTP_Password", true);
    // Linked to the completion's own places file edit, not the conversion's, so this download and
    // the local file tab share one file.
    completeFtpDownloadFileEdit_ =
        downloadFileRow(f, completeFtpDownloadFileLabel_, "ElLabel_TNG_To_TNG_FTP_Download_File",
                        "ElFileNameEdit_TNG_To_TNG_FTP_Download_File", placeFileEdit_);
    static_cast<QVBoxLayout*>(main.page(Page::TngToTngFtp)->layout())->addStretch(1);
  }
  // "Format To TNG", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToTngSql);
    QFormLayout* f = formOn(page);
    completeSqlHostEdit_ = row(f, completeSqlHostLabel_, "ElLabel_TNG_To_TNG_SQL_Host", "ElEdit_TNG_To_TNG_SQL_Host");
    completeSqlUserEdit_ = row(f, completeSqlUserLabel_, "ElLabel_TNG_To_TNG_SQL_User", "ElEdit_TNG_To_TNG_SQL_User");
    completeSqlPortEdit_ = row(f, completeSqlPortLabel_, "ElLabel_TNG_To_TNG_SQL_Port", "ElEdit_TNG_To_TNG_SQL_Port");
    completeSqlPortEdit_->setMaximumWidth(100);
    completeSqlPasswordEdit_ =
        row(f, completeSqlPasswordLabel_, "ElLabel_TNG_To_TNG_SQL_Password", "ElEdit_TNG_To_TNG_SQL_Password", true);
    completeSqlDatabaseEdit_ =
        row(f, completeSqlDatabaseLabel_, "ElLabel_TNG_To_TNG_SQL_Database", "ElEdit_TNG_To_TNG_SQL_Database");
    copySqlAccessButton_ = named(new QPushButton(page), "ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data");
    auto* row = new QHBoxLayout;
    row->addWidget(copySqlAccessButton_);
    row->addStretch(1);
    // The button row takes the field column with an empty label, under the completion's SQL edits.
    f->addRow(QString(), row);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  connect(completeButton_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { runCompletion(); }));
  connect(copySqlAccessButton_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { copyConversionSqlAccess(); }));
  // Retranslation runs on each language change and once here, since the labels and buttons are
  // created without text.
  main.whenRetranslated(this, [this] { retranslate(); });
  // The filter watches the main widget, whose show and hide events drive restoreSettings and
  // saveSettings in eventFilter.
  main.mainWidget()->installEventFilter(this);
  retranslate();
}

TngPages::~TngPages() = default;

void TngPages::retranslate() {
  // The two FTP tabs share the same four captions, so each is translated once; the loops below do
  // the same for the SQL label pairs.
  const QString url = translated("TNG Url:"), dir = translated("TNG backup directory:"),
                user = translated("FTP Username:"), pw = translated("FTP Password:");
  ftpUrlLabel_->setText(url);
  ftpBackupFolderLabel_->setText(dir);
  ftpUserLabel_->setText(user);
  ftpPasswordLabel_->setText(pw);
  completeFtpHostLabel_->setText(url);
  completeFtpBackupFolderLabel_->setText(dir);
  completeFtpUserLabel_->setText(user);
  completeFtpPasswordLabel_->setText(pw);
  for (QLabel* l : {sqlHostLabel_, completeSqlHostLabel_}) l->setText(translated("Host:"));
  for (QLabel* l : {sqlPortLabel_, completeSqlPortLabel_}) l->setText(translated("Port (default 3306):"));
  for (QLabel* l : {sqlUserLabel_, completeSqlUserLabel_}) l->setText(translated("User:"));
  for (QLabel* l : {sqlPasswordLabel_, completeSqlPasswordLabel_}) l->setText(translated("Password:"));
  for (QLabel* l : {sqlDatabaseLabel_, completeSqlDatabaseLabel_}) l->setText(translated("Database:"));
  sqlRemoteAccessLabel_->setText(translated("Remote access required!") + "\n" +
                                 translated("Please ask Internet Service Provider (ISP)!"));
  sourceFileLabel_->setText(translated("Source file:"));
  sourceFileEdit_->setFilter(translated("GEDCOM files (*.ged);;All files (*)"));
  sourceFileEdit_->setDialogCaption(translated("Source file"));
  treeIdLabel_->setText(translated("Tree ID:"));
  treeIdNoteLabel_->setText(translated("(If empty, all places in all trees will be modified)"));
  placeFileLabel_->setText(translated("Places - Local file (tng_places.bak):"));
  placeFileEdit_->setFilter(translated("TNG places file (*.bak);;All files (*)"));
  placeFileEdit_->setDialogCaption(translated("Places - Local file (tng_places.bak)"));
  // The three download file rows share one caption, one filter and one dialog caption.
  for (QLabel* l : {ftpDownloadFileLabel_, sqlDownloadFileLabel_, completeFtpDownloadFileLabel_})
    l->setText(translated("Places file (the download replaces it):"));
  for (zel::FileNameEdit* e : {ftpDownloadFileEdit_, sqlDownloadFileEdit_, completeFtpDownloadFileEdit_}) {
    e->setFilter(translated("TNG places file (*.bak);;All files (*)"));
    e->setDialogCaption(translated("Places file of the download"));
  }
  copySqlAccessButton_->setText(translated("Use same data"));
  completeButton_->setText(translated("Complete"));
  completeCancelButton_->setText(translated("Cancel"));
  completeStatusLabel_->setText(translated("Status:"));
}

// Only the URL is trimmed. The values follow the order in which TngFtpAccess takes them, ending
// with the data folder.
TngFtpAccess TngPages::convertFtpAccess() const {
  return {zel::fromQString(ftpUrlEdit_->text().trimmed()), zel::fromQString(ftpBackupFolderEdit_->text()),
          zel::fromQString(ftpUserEdit_->text()), zel::fromQString(ftpPasswordEdit_->text()),
          main_.context().folders.data};
}

// Reads the conversion's SQL tab, with the data folder as the trust folder.
SqlParameter TngPages::convertSqlParameter() const {
  return sqlParameter(sqlHostEdit_, sqlPortEdit_, sqlUserEdit_, sqlPasswordEdit_, sqlDatabaseEdit_,
                      main_.context().folders.data);
}

TngFtpAccess TngPages::completeFtpAccess() const {
  return {zel::fromQString(completeFtpHostEdit_->text().trimmed()),
          zel::fromQString(completeFtpBackupFolderEdit_->text()), zel::fromQString(completeFtpUserEdit_->text()),
          zel::fromQString(completeFtpPasswordEdit_->text()), main_.context().folders.data};
}

SqlParameter TngPages::completeSqlParameter() const {
  return sqlParameter(completeSqlHostEdit_, completeSqlPortEdit_, completeSqlUserEdit_, completeSqlPasswordEdit_,
                      completeSqlDatabaseEdit_, main_.context().folders.data);
}

// Downloads by FTP or queries by SQL into the places file named in p. Any other mode returns
// {true, {}} without contacting a server.
TngPlacesFetched TngPages::fetchPlaces(const ConvertParameters& p, TngPlacesMode mode) {
  if (mode == TngPlacesMode::Ftp) {
    // A fresh FTP session serves this single download and is dropped when the method returns.
    TngFtpSession session;
    return downloadTngPlacesFile(session, convertFtpAccess(), p.tngPlacesFile, true, p.statusSink);
  }
  if (mode == TngPlacesMode::Sql) return fetchTngPlacesBySql(convertSqlParameter(), p.tngPlacesFile, p.statusSink);
  return {true, {}};
}

void TngPages::startComplete() {
  // Gathers the run's inputs: the main window's input file as source, the page's file edit as
  // destination, the completion's places file and the page's status sink. Only the access data of
  // the chosen mode is filled in; for any other mode neither ftp nor sql is set.
  ConvertParameters p;
  p.sourceFile = zel::fromQString(main_.inputFile());
  p.destinationFile = zel::fromQString(sourceFileEdit_->text());
  p.placeSource = PlaceSource::TngPlaces;
  p.tngPlacesFile = zel::fromQString(placeFileEdit_->text());
  p.statusSink = statusSink_.get();
  CompleteSources s;
  s.table = &main_.context().tngPlaces;
  s.dataFolder = main_.context().folders.data;
  // Trimmed, so a tree ID of only spaces counts as empty, which the page's note says means all
  // trees.
  s.treeId = zel::fromQString(treeIdEdit_->text().trimmed());
  s.mode = main_.completeTngMode();
  if (s.mode == TngPlacesMode::Ftp) s.ftp = completeFtpAccess();
  if (s.mode == TngPlacesMode::Sql) s.sql = completeSqlParameter();
  // The run reports how it went itself (the memo, its messages).
  completeTngPlaces(p, s);
}

// runCancellable catches a cancellation and reports it to the completion's status sink. The
// Complete button and the cursor are restored when the run ends either way.
void TngPages::runCompletion() {
  // The site's server may be cancelled while it is waited for.
  runCancellable(completeButton_, completeCancelButton_, statusSink_.get(), [this] { startComplete(); });
}

// Overwrites all five completion SQL edits with the conversion's values, including the password
// and any empty field, without asking.
void TngPages::copyConversionSqlAccess() {
  completeSqlHostEdit_->setText(sqlHostEdit_->text());
  completeSqlPortEdit_->setText(sqlPortEdit_->text());
  completeSqlUserEdit_->setText(sqlUserEdit_->text());
  completeSqlPasswordEdit_->setText(sqlPasswordEdit_->text());
  completeSqlDatabaseEdit_->setText(sqlDatabaseEdit_->text());
}

// Restore and save both build their table through addStored under the key F_Main, so both touch
// exactly the same edits. A fresh table is made on each call, so none is kept between them.
void TngPages::restoreSettings() {
  zel::FormPersist table("F_Main");
  addStored(table);
  table.restore();
}

void TngPages::saveSettings() {
  zel::FormPersist table("F_Main");
  addStored(table);
  table.save();
}

// The list includes the conversion's places file edit passed to the constructor, so it is kept
// with these edits. The download file edits are not listed, since they mirror the places file
// edits they are tied to.
void TngPages::addStored(zel::FormPersist& table) {
  struct Stored {
    QLineEdit* edit;
    bool password;
  };
  // The stored edits of the TNG page; passwords are stored protected.
  const Stored stored[] = {{tngPlacesFileEdit_, false},
                           {ftpUrlEdit_, false},
                           {ftpBackupFolderEdit_, false},
                           {ftpUserEdit_, false},
                           {ftpPasswordEdit_, true},
                           {sqlHostEdit_, false},
                           {sqlPortEdit_, false},
                           {sqlUserEdit_, false},
                           {sqlPasswordEdit_, true},
                           {sqlDatabaseEdit_, false},
                           {treeIdEdit_, false},
                           {sourceFileEdit_, false},
                           {placeFileEdit_, false},
                           {completeFtpHostEdit_, false},
                           {completeFtpBackupFolderEdit_, false},
                           {completeFtpUserEdit_, false},
                           {completeFtpPasswordEdit_, true},
                           {completeSqlHostEdit_, false},
                           {completeSqlPortEdit_, false},
                           {completeSqlUserEdit_, false},
                           {completeSqlPasswordEdit_, true},
                           {completeSqlDatabaseEdit_, false}};
  // Registers each edit with the table; the flag marks the four password edits for protected
  // storage.
  for (const Stored& s : stored) table.text(s.edit, s.password);
}

// Reacts only to show and hide events of the main widget that do not come from the window system,
// such as minimising. It never consumes an event and always defers to QObject::eventFilter.
bool TngPages::eventFilter(QObject* watched, QEvent* event) {
  QWidget* window = main_.mainWidget();
  if (watched == window && !event->spontaneous()) {
    if (event->type() == QEvent::Show)
      zel::guarded(window, [this] {
        // Restoring runs first; the placeholders show only in the download edits that the restore
        // left empty.
        restoreSettings();
        showDefaultDownloadFile();
      });
    if (event->type() == QEvent::Hide) zel::guarded(window, [this] { saveSettings(); });
  }
  return QObject::eventFilter(watched, event);
}

void TngPages::showDefaultDownloadFile() {
  // With no file named, tngPlacesFileOrDefault gives the file a download falls back to. Showing it
  // as placeholder text leaves the edits themselves empty, so nothing extra gets stored.
  const QString file = zel::toQString(tngPlacesFileOrDefault(std::string(), main_.context().folders.data));
  for (zel::FileNameEdit* e : {ftpDownloadFileEdit_, sqlDownloadFileEdit_, completeFtpDownloadFileEdit_})
    e->setPlaceholderText(file);
}

// The pages parent themselves to the main widget, so the caller need not delete the returned
// pointer.
TngPages* createTngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile) {
  return new TngPages(main, conversionPlacesFile);
}
