#include "app/gui/TngPages.h"
#include "app/core/startup/AppContext.h"

#include "app/gui/MainWindowAccess.h"
#include "app/gui/StatusLogView.h"
#include "platform/WidgetUtil.h"

#include "platform/BusyCursor.h"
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
using DisabledWhile = zel::DisabledWhile;

// A form of label and edit rows on a page, above the page's stretch.
QFormLayout* formOn(QWidget* page) {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addLayout(form);
  return form;
}

QLineEdit* row(QFormLayout* form, QLabel*& label, const char* labelName, const char* editName, bool password = false) {
  QWidget* parent = form->parentWidget();
  label = named(new QLabel(parent), labelName);
  auto* edit = named(new QLineEdit(parent), editName);
  if (password) edit->setEchoMode(QLineEdit::Password);
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

SqlParameter sqlParameter(QLineEdit* host, QLineEdit* port, QLineEdit* user, QLineEdit* password, QLineEdit* database,
                          const std::string& trustFolder) {
  SqlParameter p;
  p.trustFolder = trustFolder;
  p.host = zel::fromQString(host->text());
  p.port = portFromText(zel::fromQString(port->text().trimmed()));
  p.user = zel::fromQString(user->text());
  p.password = zel::fromQString(password->text());
  p.database = zel::fromQString(database->text());
  return p;
}

}  // namespace

TngPages::TngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile)
    : QObject(main.mainWidget()), main_(main), conversionPlacesFile_(conversionPlacesFile) {
  using Page = MainWindowAccess::Page;
  setObjectName("TNG_Pages");

  // "5.5 To Format", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToFormatFtp));
    editTngUrl_ = row(f, labelTngUrl_, "ElLabel_TNG_URL", "ElEdit_TNG_URL");
    editTngBackupDirectory_ =
        row(f, labelTngBackupDirectory_, "ElLabel_TNG_backup_directory", "ElEdit_TNG_backup_directory");
    editTngUsername_ = row(f, labelTngUsername_, "ElLabel_TNG_Username", "ElEdit_TNG_Username");
    editTngPassword_ = row(f, labelTngPassword_, "ElLabel_TNG_Password", "ElEdit_TNG_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToFormatFtp)->layout())->addStretch(1);
  }
  // "5.5 To Format", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToFormatSql);
    QFormLayout* f = formOn(page);
    editTngSqlHost_ = row(f, labelTngSqlHost_, "ElLabel_TNG_SQL_Host", "ElEdit_TNG_SQL_Host");
    editTngSqlPort_ = row(f, labelTngSqlPort_, "ElLabel_TNG_SQL_Port", "ElEdit_TNG_SQL_Port");
    editTngSqlPort_->setMaximumWidth(100);
    editTngSqlUser_ = row(f, labelTngSqlUser_, "ElLabel_TNG_SQL_User", "ElEdit_TNG_SQL_User");
    editTngSqlPassword_ = row(f, labelTngSqlPassword_, "ElLabel_TNG_SQL_Password", "ElEdit_TNG_SQL_Password", true);
    editTngSqlDatabase_ = row(f, labelTngSqlDatabase_, "ElLabel_TNG_SQL_Database", "ElEdit_TNG_SQL_Database");
    labelTngSqlRemoteAccess_ = named(new QLabel(page), "ElLabel_TNG_SQL_Remote_Access");
    f->addRow(QString(), labelTngSqlRemoteAccess_);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  // "Format To TNG": source file and tree above the mode tabs, button and memo below.
  {
    QWidget* page = main.page(Page::TngToTng);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->insertLayout(0, f);
    labelTngToTngSourceFile_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Source_File");
    fileNameEditTngToTngSourceFile_ =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Source_File");
    labelTngToTngSourceFile_->setBuddy(fileNameEditTngToTngSourceFile_);
    f->addRow(labelTngToTngSourceFile_, fileNameEditTngToTngSourceFile_);
    labelTngToTngTreeId_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID");
    editTngToTngTreeId_ = named(new QLineEdit(page), "ElEdit_TNG_To_TNG_Tree_ID");
    editTngToTngTreeId_->setMaximumWidth(160);
    labelTngToTngTreeId_->setBuddy(editTngToTngTreeId_);
    labelTngToTngTreeIdNote_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID_Note");
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(editTngToTngTreeId_);
    treeRow->addWidget(labelTngToTngTreeIdNote_, 1);
    f->addRow(labelTngToTngTreeId_, treeRow);

    buttonComplete_ = named(new QPushButton(page), "ElGraphicButton_Complete");
    auto* row = new QHBoxLayout;
    row->addWidget(buttonComplete_);
    row->addStretch(1);
    layout->addLayout(row);
    labelTngToTngStatus_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Status");
    memoTngToTngStatus_ = named(new StatusLogView(page), "ElMemo_TNG_To_TNG_Status");
    statusSink_ = std::make_unique<MemoStatusSink>(memoTngToTngStatus_);
    labelTngToTngStatus_->setBuddy(memoTngToTngStatus_);
    layout->addWidget(labelTngToTngStatus_);
    layout->addWidget(memoTngToTngStatus_, 1);
  }
  // "Format To TNG", tab "Places - local file".
  {
    QWidget* page = main.page(Page::TngToTngLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    labelTngToTngPlaceFile_ = named(new QLabel(page), "ElLabel_TNG_To_TNG_Place_File");
    fileNameEditTngToTngPlaceFile_ =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Place_File");
    labelTngToTngPlaceFile_->setBuddy(fileNameEditTngToTngPlaceFile_);
    layout->addWidget(labelTngToTngPlaceFile_);
    layout->addWidget(fileNameEditTngToTngPlaceFile_);
    layout->addStretch(1);
  }
  // "Format To TNG", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToTngFtp));
    editTngToTngFtpHost_ = row(f, labelTngToTngFtpHost_, "ElLabel_TNG_To_TNG_FTP_Host", "ElEdit_TNG_To_TNG_FTP_Host");
    editTngToTngFtpBackupDirectory_ =
        row(f, labelTngToTngFtpBackupDirectory_, "ElLabel_TNG_To_TNG_FTP_Backup_Directory",
            "ElEdit_TNG_To_TNG_FTP_Backup_Directory");
    editTngToTngFtpUsername_ =
        row(f, labelTngToTngFtpUsername_, "ElLabel_TNG_To_TNG_FTP_Username", "ElEdit_TNG_To_TNG_FTP_Username");
    editTngToTngFtpPassword_ =
        row(f, labelTngToTngFtpPassword_, "ElLabel_TNG_To_TNG_FTP_Password", "ElEdit_TNG_To_TNG_FTP_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToTngFtp)->layout())->addStretch(1);
  }
  // "Format To TNG", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToTngSql);
    QFormLayout* f = formOn(page);
    editTngToTngSqlHost_ = row(f, labelTngToTngSqlHost_, "ElLabel_TNG_To_TNG_SQL_Host", "ElEdit_TNG_To_TNG_SQL_Host");
    editTngToTngSqlUser_ = row(f, labelTngToTngSqlUser_, "ElLabel_TNG_To_TNG_SQL_User", "ElEdit_TNG_To_TNG_SQL_User");
    editTngToTngSqlPort_ = row(f, labelTngToTngSqlPort_, "ElLabel_TNG_To_TNG_SQL_Port", "ElEdit_TNG_To_TNG_SQL_Port");
    editTngToTngSqlPort_->setMaximumWidth(100);
    editTngToTngSqlPassword_ =
        row(f, labelTngToTngSqlPassword_, "ElLabel_TNG_To_TNG_SQL_Password", "ElEdit_TNG_To_TNG_SQL_Password", true);
    editTngToTngSqlDatabase_ =
        row(f, labelTngToTngSqlDatabase_, "ElLabel_TNG_To_TNG_SQL_Database", "ElEdit_TNG_To_TNG_SQL_Database");
    buttonTngToTngSqlTransferData_ = named(new QPushButton(page), "ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data");
    auto* row = new QHBoxLayout;
    row->addWidget(buttonTngToTngSqlTransferData_);
    row->addStretch(1);
    f->addRow(QString(), row);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  connect(buttonComplete_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { runCompletion(); }));
  connect(buttonTngToTngSqlTransferData_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { copyConversionSqlAccess(); }));
  main.whenRetranslated(this, [this] { retranslate(); });
  main.mainWidget()->installEventFilter(this);
  retranslate();
}

TngPages::~TngPages() = default;

void TngPages::retranslate() {
  const QString url = translated("TNG Url:"), dir = translated("TNG backup directory:"),
                user = translated("FTP Username:"), pw = translated("FTP Password:");
  labelTngUrl_->setText(url);
  labelTngBackupDirectory_->setText(dir);
  labelTngUsername_->setText(user);
  labelTngPassword_->setText(pw);
  labelTngToTngFtpHost_->setText(url);
  labelTngToTngFtpBackupDirectory_->setText(dir);
  labelTngToTngFtpUsername_->setText(user);
  labelTngToTngFtpPassword_->setText(pw);
  for (QLabel* l : {labelTngSqlHost_, labelTngToTngSqlHost_}) l->setText(translated("Host:"));
  for (QLabel* l : {labelTngSqlPort_, labelTngToTngSqlPort_}) l->setText(translated("Port (default 3306):"));
  for (QLabel* l : {labelTngSqlUser_, labelTngToTngSqlUser_}) l->setText(translated("User:"));
  for (QLabel* l : {labelTngSqlPassword_, labelTngToTngSqlPassword_}) l->setText(translated("Password:"));
  for (QLabel* l : {labelTngSqlDatabase_, labelTngToTngSqlDatabase_}) l->setText(translated("Database:"));
  labelTngSqlRemoteAccess_->setText(translated("Remote access required!") + "\n" +
                                    translated("Please ask Internet Service Provider (ISP)!"));
  labelTngToTngSourceFile_->setText(translated("Source file:"));
  fileNameEditTngToTngSourceFile_->setFilter(translated("GEDCOM files (*.ged);;All files (*)"));
  fileNameEditTngToTngSourceFile_->setDialogCaption(translated("Source file"));
  labelTngToTngTreeId_->setText(translated("Tree ID:"));
  labelTngToTngTreeIdNote_->setText(translated("(If empty, all places in all trees will be modified)"));
  labelTngToTngPlaceFile_->setText(translated("Places - Local file (tng_places.bak):"));
  fileNameEditTngToTngPlaceFile_->setFilter(translated("TNG places file (*.bak);;All files (*)"));
  fileNameEditTngToTngPlaceFile_->setDialogCaption(translated("Places - Local file (tng_places.bak)"));
  buttonTngToTngSqlTransferData_->setText(translated("Use same data"));
  buttonComplete_->setText(translated("Complete"));
  labelTngToTngStatus_->setText(translated("Status:"));
}

TngFtpAccess TngPages::convertFtpAccess() const {
  return {zel::fromQString(editTngUrl_->text().trimmed()), zel::fromQString(editTngBackupDirectory_->text()),
          zel::fromQString(editTngUsername_->text()), zel::fromQString(editTngPassword_->text()),
          main_.context().folders.data};
}

SqlParameter TngPages::convertSqlParameter() const {
  return sqlParameter(editTngSqlHost_, editTngSqlPort_, editTngSqlUser_, editTngSqlPassword_, editTngSqlDatabase_,
                      main_.context().folders.data);
}

TngFtpAccess TngPages::completeFtpAccess() const {
  return {zel::fromQString(editTngToTngFtpHost_->text().trimmed()),
          zel::fromQString(editTngToTngFtpBackupDirectory_->text()), zel::fromQString(editTngToTngFtpUsername_->text()),
          zel::fromQString(editTngToTngFtpPassword_->text()), main_.context().folders.data};
}

SqlParameter TngPages::completeSqlParameter() const {
  return sqlParameter(editTngToTngSqlHost_, editTngToTngSqlPort_, editTngToTngSqlUser_, editTngToTngSqlPassword_,
                      editTngToTngSqlDatabase_, main_.context().folders.data);
}

TngPlacesFetched TngPages::fetchPlaces(const ConvertParameters& p, TngPlacesMode mode) {
  if (mode == TngPlacesMode::Ftp) {
    TngFtpSession session;
    return downloadTngPlacesFile(session, convertFtpAccess(), p.tngPlacesFile, true, p.statusMemo);
  }
  if (mode == TngPlacesMode::Sql) return fetchTngPlacesBySql(convertSqlParameter(), p.tngPlacesFile, p.statusMemo);
  return {true, {}};
}

void TngPages::startComplete() {
  ConvertParameters p;
  p.sourceFile = zel::fromQString(main_.inputFile());
  p.destinationFile = zel::fromQString(fileNameEditTngToTngSourceFile_->text());
  p.placeSource = PlaceSource::TngPlaces;
  p.tngPlacesFile = zel::fromQString(fileNameEditTngToTngPlaceFile_->text());
  p.statusMemo = statusSink_.get();
  CompleteSources s;
  s.table = &main_.context().tngPlaces;
  s.dataFolder = main_.context().folders.data;
  s.treeId = zel::fromQString(editTngToTngTreeId_->text().trimmed());
  s.mode = main_.completeTngMode();
  if (s.mode == TngPlacesMode::Ftp) s.ftp = completeFtpAccess();
  if (s.mode == TngPlacesMode::Sql) s.sql = completeSqlParameter();
  // The run reports how it went itself (the memo, its messages).
  completeTngPlaces(p, s);
}

void TngPages::runCompletion() {
  DisabledWhile disabled(buttonComplete_);
  zel::BusyCursor busy;
  startComplete();
}

void TngPages::copyConversionSqlAccess() {
  editTngToTngSqlHost_->setText(editTngSqlHost_->text());
  editTngToTngSqlPort_->setText(editTngSqlPort_->text());
  editTngToTngSqlUser_->setText(editTngSqlUser_->text());
  editTngToTngSqlPassword_->setText(editTngSqlPassword_->text());
  editTngToTngSqlDatabase_->setText(editTngSqlDatabase_->text());
}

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

void TngPages::addStored(zel::FormPersist& table) {
  struct Stored {
    QLineEdit* edit;
    bool password;
  };
  // The stored edits of the TNG page; passwords are stored protected.
  const Stored stored[] = {{conversionPlacesFile_, false},
                           {editTngUrl_, false},
                           {editTngBackupDirectory_, false},
                           {editTngUsername_, false},
                           {editTngPassword_, true},
                           {editTngSqlHost_, false},
                           {editTngSqlPort_, false},
                           {editTngSqlUser_, false},
                           {editTngSqlPassword_, true},
                           {editTngSqlDatabase_, false},
                           {editTngToTngTreeId_, false},
                           {fileNameEditTngToTngSourceFile_, false},
                           {fileNameEditTngToTngPlaceFile_, false},
                           {editTngToTngFtpHost_, false},
                           {editTngToTngFtpBackupDirectory_, false},
                           {editTngToTngFtpUsername_, false},
                           {editTngToTngFtpPassword_, true},
                           {editTngToTngSqlHost_, false},
                           {editTngToTngSqlPort_, false},
                           {editTngToTngSqlUser_, false},
                           {editTngToTngSqlPassword_, true},
                           {editTngToTngSqlDatabase_, false}};
  for (const Stored& s : stored) table.text(s.edit, s.password);
}

bool TngPages::eventFilter(QObject* watched, QEvent* event) {
  QWidget* window = main_.mainWidget();
  if (watched == window && !event->spontaneous()) {
    if (event->type() == QEvent::Show) zel::guarded(window, [this] { restoreSettings(); });
    if (event->type() == QEvent::Hide) zel::guarded(window, [this] { saveSettings(); });
  }
  return QObject::eventFilter(watched, event);
}

TngPages* createTngPages(MainWindowAccess& main, zel::FileNameEdit* conversionPlacesFile) {
  return new TngPages(main, conversionPlacesFile);
}
