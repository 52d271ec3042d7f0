#include "app/gui/TngPages.h"
#include "app/core/startup/AppContext.h"

#include "app/gui/ConvertPages.h"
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

SqlParameter sqlParameter(QLineEdit* host, QLineEdit* port, QLineEdit* user, QLineEdit* password, QLineEdit* database) {
  SqlParameter p;
  p.host = zel::fromQString(host->text());
  p.port = portFromText(zel::fromQString(port->text().trimmed()));
  p.user = zel::fromQString(user->text());
  p.password = zel::fromQString(password->text());
  p.database = zel::fromQString(database->text());
  return p;
}

}  // namespace

TngPages::TngPages(MainWindowAccess& main) : QObject(main.mainWidget()), main_(main) {
  using Page = MainWindowAccess::Page;
  setObjectName("TNG_Pages");

  // "5.5 To Format", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToFormatFtp));
    editTngUrl = row(f, labelTngUrl, "ElLabel_TNG_URL", "ElEdit_TNG_URL");
    editTngBackupDirectory =
        row(f, labelTngBackupDirectory, "ElLabel_TNG_backup_directory", "ElEdit_TNG_backup_directory");
    editTngUsername = row(f, labelTngUsername, "ElLabel_TNG_Username", "ElEdit_TNG_Username");
    editTngPassword = row(f, labelTngPassword, "ElLabel_TNG_Password", "ElEdit_TNG_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToFormatFtp)->layout())->addStretch(1);
  }
  // "5.5 To Format", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToFormatSql);
    QFormLayout* f = formOn(page);
    editTngSqlHost = row(f, labelTngSqlHost, "ElLabel_TNG_SQL_Host", "ElEdit_TNG_SQL_Host");
    editTngSqlPort = row(f, labelTngSqlPort, "ElLabel_TNG_SQL_Port", "ElEdit_TNG_SQL_Port");
    editTngSqlPort->setMaximumWidth(100);
    editTngSqlUser = row(f, labelTngSqlUser, "ElLabel_TNG_SQL_User", "ElEdit_TNG_SQL_User");
    editTngSqlPassword = row(f, labelTngSqlPassword, "ElLabel_TNG_SQL_Password", "ElEdit_TNG_SQL_Password", true);
    editTngSqlDatabase = row(f, labelTngSqlDatabase, "ElLabel_TNG_SQL_Database", "ElEdit_TNG_SQL_Database");
    labelTngSqlRemoteAccess = named(new QLabel(page), "ElLabel_TNG_SQL_Remote_Access");
    f->addRow(QString(), labelTngSqlRemoteAccess);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  // "Format To TNG": source file and tree above the mode tabs, button and memo below.
  {
    QWidget* page = main.page(Page::TngToTng);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->insertLayout(0, f);
    labelTngToTngSourceFile = named(new QLabel(page), "ElLabel_TNG_To_TNG_Source_File");
    fileNameEditTngToTngSourceFile =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Source_File");
    labelTngToTngSourceFile->setBuddy(fileNameEditTngToTngSourceFile);
    f->addRow(labelTngToTngSourceFile, fileNameEditTngToTngSourceFile);
    labelTngToTngTreeId = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID");
    editTngToTngTreeId = named(new QLineEdit(page), "ElEdit_TNG_To_TNG_Tree_ID");
    editTngToTngTreeId->setMaximumWidth(160);
    labelTngToTngTreeId->setBuddy(editTngToTngTreeId);
    labelTngToTngTreeIdNote = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID_Note");
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(editTngToTngTreeId);
    treeRow->addWidget(labelTngToTngTreeIdNote, 1);
    f->addRow(labelTngToTngTreeId, treeRow);

    buttonComplete = named(new QPushButton(page), "ElGraphicButton_Complete");
    auto* row = new QHBoxLayout;
    row->addWidget(buttonComplete);
    row->addStretch(1);
    layout->addLayout(row);
    labelTngToTngStatus = named(new QLabel(page), "ElLabel_TNG_To_TNG_Status");
    memoTngToTngStatus = named(new StatusLogView(page), "ElMemo_TNG_To_TNG_Status");
    statusSink = std::make_unique<MemoStatusSink>(memoTngToTngStatus);
    labelTngToTngStatus->setBuddy(memoTngToTngStatus);
    layout->addWidget(labelTngToTngStatus);
    layout->addWidget(memoTngToTngStatus, 1);
  }
  // "Format To TNG", tab "Places - local file".
  {
    QWidget* page = main.page(Page::TngToTngLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    labelTngToTngPlaceFile = named(new QLabel(page), "ElLabel_TNG_To_TNG_Place_File");
    fileNameEditTngToTngPlaceFile =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_To_TNG_Place_File");
    labelTngToTngPlaceFile->setBuddy(fileNameEditTngToTngPlaceFile);
    layout->addWidget(labelTngToTngPlaceFile);
    layout->addWidget(fileNameEditTngToTngPlaceFile);
    layout->addStretch(1);
  }
  // "Format To TNG", tab "FTP".
  {
    QFormLayout* f = formOn(main.page(Page::TngToTngFtp));
    editTngToTngFtpHost = row(f, labelTngToTngFtpHost, "ElLabel_TNG_To_TNG_FTP_Host", "ElEdit_TNG_To_TNG_FTP_Host");
    editTngToTngFtpBackupDirectory = row(f, labelTngToTngFtpBackupDirectory, "ElLabel_TNG_To_TNG_FTP_Backup_Directory",
                                         "ElEdit_TNG_To_TNG_FTP_Backup_Directory");
    editTngToTngFtpUsername =
        row(f, labelTngToTngFtpUsername, "ElLabel_TNG_To_TNG_FTP_Username", "ElEdit_TNG_To_TNG_FTP_Username");
    editTngToTngFtpPassword =
        row(f, labelTngToTngFtpPassword, "ElLabel_TNG_To_TNG_FTP_Password", "ElEdit_TNG_To_TNG_FTP_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToTngFtp)->layout())->addStretch(1);
  }
  // "Format To TNG", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToTngSql);
    QFormLayout* f = formOn(page);
    editTngToTngSqlHost = row(f, labelTngToTngSqlHost, "ElLabel_TNG_To_TNG_SQL_Host", "ElEdit_TNG_To_TNG_SQL_Host");
    editTngToTngSqlUser = row(f, labelTngToTngSqlUser, "ElLabel_TNG_To_TNG_SQL_User", "ElEdit_TNG_To_TNG_SQL_User");
    editTngToTngSqlPort = row(f, labelTngToTngSqlPort, "ElLabel_TNG_To_TNG_SQL_Port", "ElEdit_TNG_To_TNG_SQL_Port");
    editTngToTngSqlPort->setMaximumWidth(100);
    editTngToTngSqlPassword =
        row(f, labelTngToTngSqlPassword, "ElLabel_TNG_To_TNG_SQL_Password", "ElEdit_TNG_To_TNG_SQL_Password", true);
    editTngToTngSqlDatabase =
        row(f, labelTngToTngSqlDatabase, "ElLabel_TNG_To_TNG_SQL_Database", "ElEdit_TNG_To_TNG_SQL_Database");
    buttonTngToTngSqlTransferData = named(new QPushButton(page), "ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data");
    auto* row = new QHBoxLayout;
    row->addWidget(buttonTngToTngSqlTransferData);
    row->addStretch(1);
    f->addRow(QString(), row);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  connect(buttonComplete, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { buttonCompleteClick(); }));
  connect(buttonTngToTngSqlTransferData, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { buttonTngToTngSqlTransferDataClick(); }));
  main.whenRetranslated(this, [this] { retranslate(); });
  main.mainWidget()->installEventFilter(this);
  retranslate();
}

TngPages::~TngPages() = default;

void TngPages::retranslate() {
  const QString url = translated("TNG Url:"), dir = translated("TNG backup directory:"),
                user = translated("FTP Username:"), pw = translated("FTP Password:");
  labelTngUrl->setText(url);
  labelTngBackupDirectory->setText(dir);
  labelTngUsername->setText(user);
  labelTngPassword->setText(pw);
  labelTngToTngFtpHost->setText(url);
  labelTngToTngFtpBackupDirectory->setText(dir);
  labelTngToTngFtpUsername->setText(user);
  labelTngToTngFtpPassword->setText(pw);
  for (QLabel* l : {labelTngSqlHost, labelTngToTngSqlHost}) l->setText(translated("Host:"));
  for (QLabel* l : {labelTngSqlPort, labelTngToTngSqlPort}) l->setText(translated("Port (default 3306):"));
  for (QLabel* l : {labelTngSqlUser, labelTngToTngSqlUser}) l->setText(translated("User:"));
  for (QLabel* l : {labelTngSqlPassword, labelTngToTngSqlPassword}) l->setText(translated("Password:"));
  for (QLabel* l : {labelTngSqlDatabase, labelTngToTngSqlDatabase}) l->setText(translated("Database:"));
  labelTngSqlRemoteAccess->setText(translated("Remote access required!") + "\n" +
                                   translated("Please ask Internet Service Provider (ISP)!"));
  labelTngToTngSourceFile->setText(translated("Source file:"));
  fileNameEditTngToTngSourceFile->setFilter(translated("GEDCOM files (*.ged);;All files (*)"));
  fileNameEditTngToTngSourceFile->setDialogCaption(translated("Source file"));
  labelTngToTngTreeId->setText(translated("Tree ID:"));
  labelTngToTngTreeIdNote->setText(translated("(If empty, all places in all trees will be modified)"));
  labelTngToTngPlaceFile->setText(translated("Places - Local file (tng_places.bak):"));
  fileNameEditTngToTngPlaceFile->setFilter(translated("TNG places file (*.bak);;All files (*)"));
  fileNameEditTngToTngPlaceFile->setDialogCaption(translated("Places - Local file (tng_places.bak)"));
  buttonTngToTngSqlTransferData->setText(translated("Use same data"));
  buttonComplete->setText(translated("Complete"));
  labelTngToTngStatus->setText(translated("Status:"));
}

TngFtpAccess TngPages::convertFtpAccess() const {
  return {zel::fromQString(editTngUrl->text().trimmed()), zel::fromQString(editTngBackupDirectory->text()),
          zel::fromQString(editTngUsername->text()), zel::fromQString(editTngPassword->text()),
          main_.context().folders.data};
}

SqlParameter TngPages::convertSqlParameter() const {
  return sqlParameter(editTngSqlHost, editTngSqlPort, editTngSqlUser, editTngSqlPassword, editTngSqlDatabase);
}

TngFtpAccess TngPages::completeFtpAccess() const {
  return {zel::fromQString(editTngToTngFtpHost->text().trimmed()),
          zel::fromQString(editTngToTngFtpBackupDirectory->text()), zel::fromQString(editTngToTngFtpUsername->text()),
          zel::fromQString(editTngToTngFtpPassword->text()), main_.context().folders.data};
}

SqlParameter TngPages::completeSqlParameter() const {
  return sqlParameter(editTngToTngSqlHost, editTngToTngSqlPort, editTngToTngSqlUser, editTngToTngSqlPassword,
                      editTngToTngSqlDatabase);
}

bool TngPages::fetchPlaces(const ConvertParameters& p, TngPlacesMode mode, QString& failure) {
  if (mode == TngPlacesMode::Ftp) {
    TngFtpSession session;
    return downloadTngPlacesFile(session, convertFtpAccess(), p.tngPlacesFile, true, p.statusMemo, failure);
  }
  if (mode == TngPlacesMode::Sql)
    return fetchTngPlacesBySql(convertSqlParameter(), p.tngPlacesFile, p.statusMemo, failure);
  return true;
}

int TngPages::startComplete() {
  ConvertParameters p;
  p.sourceFile = zel::fromQString(main_.inputFile());
  p.destinationFile = zel::fromQString(fileNameEditTngToTngSourceFile->text());
  p.placeSource = PlaceSource::TngPlaces;
  p.tngPlacesFile = zel::fromQString(fileNameEditTngToTngPlaceFile->text());
  p.statusMemo = statusSink.get();
  CompleteSources s;
  s.table = &main_.context().tngPlaces;
  s.dataFolder = main_.context().folders.data;
  s.treeId = zel::fromQString(editTngToTngTreeId->text().trimmed());
  s.mode = main_.completeTngMode();
  if (s.mode == TngCompleteMode::Ftp) s.ftp = completeFtpAccess();
  if (s.mode == TngCompleteMode::Sql) s.sql = completeSqlParameter();
  return completeTngPlaces(p, s);
}

void TngPages::buttonCompleteClick() {
  DisabledWhile disabled(buttonComplete);
  zel::BusyCursor busy;
  startComplete();
}

void TngPages::buttonTngToTngSqlTransferDataClick() {
  editTngToTngSqlHost->setText(editTngSqlHost->text());
  editTngToTngSqlPort->setText(editTngSqlPort->text());
  editTngToTngSqlUser->setText(editTngSqlUser->text());
  editTngToTngSqlPassword->setText(editTngSqlPassword->text());
  editTngToTngSqlDatabase->setText(editTngSqlDatabase->text());
}

namespace {

struct Stored {
  QLineEdit* edit;
  bool password;
};

// The stored edits of the TNG page; passwords are stored protected.
std::vector<Stored> storedEdits(const TngPages& p, const ConvertPages* convert) {
  return {{convert ? convert->fileNameEditTngPlaces : nullptr, false},
          {p.editTngUrl, false},
          {p.editTngBackupDirectory, false},
          {p.editTngUsername, false},
          {p.editTngPassword, true},
          {p.editTngSqlHost, false},
          {p.editTngSqlPort, false},
          {p.editTngSqlUser, false},
          {p.editTngSqlPassword, true},
          {p.editTngSqlDatabase, false},
          {p.editTngToTngTreeId, false},
          {p.fileNameEditTngToTngSourceFile, false},
          {p.fileNameEditTngToTngPlaceFile, false},
          {p.editTngToTngFtpHost, false},
          {p.editTngToTngFtpBackupDirectory, false},
          {p.editTngToTngFtpUsername, false},
          {p.editTngToTngFtpPassword, true},
          {p.editTngToTngSqlHost, false},
          {p.editTngToTngSqlPort, false},
          {p.editTngToTngSqlUser, false},
          {p.editTngToTngSqlPassword, true},
          {p.editTngToTngSqlDatabase, false}};
}

}  // namespace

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
  for (const Stored& s : storedEdits(*this, main_.mainWidget()->findChild<ConvertPages*>()))
    if (s.edit) table.text(s.edit, s.password);
}

bool TngPages::eventFilter(QObject* watched, QEvent* event) {
  QWidget* window = main_.mainWidget();
  if (watched == window && !event->spontaneous()) {
    if (event->type() == QEvent::Show) zel::guarded(window, [this] { restoreSettings(); });
    if (event->type() == QEvent::Hide) zel::guarded(window, [this] { saveSettings(); });
  }
  return QObject::eventFilter(watched, event);
}

TngPages* createTngPages(MainWindowAccess& main) { return new TngPages(main); }
