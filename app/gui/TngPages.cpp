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
using Disabled_While = zel::DisabledWhile;


// A form of label and edit rows on a page, above the page's stretch.
QFormLayout* Form_On(QWidget* page) {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addLayout(form);
  return form;
}

QLineEdit* Row(QFormLayout* form, QLabel*& label, const char* labelName, const char* editName, bool password = false) {
  QWidget* parent = form->parentWidget();
  label = named(new QLabel(parent), labelName);
  auto* edit = named(new QLineEdit(parent), editName);
  if (password) edit->setEchoMode(QLineEdit::Password);
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

TSQL_Parameter SQL_Parameter(QLineEdit* host, QLineEdit* port, QLineEdit* user, QLineEdit* password,
                             QLineEdit* database) {
  TSQL_Parameter p;
  p.Host = zel::fromQString(host->text());
  p.Port = Port_From_Text(zel::fromQString(port->text().trimmed()));
  p.User = zel::fromQString(user->text());
  p.Password = zel::fromQString(password->text());
  p.Database = zel::fromQString(database->text());
  return p;
}

}  // namespace

TTNG_Pages::TTNG_Pages(MainWindowAccess& main) : QObject(main.mainWidget()), Main(main) {
  using Page = MainWindowAccess::Page;
  setObjectName("TNG_Pages");

  // "5.5 To Format", tab "FTP".
  {
    QFormLayout* f = Form_On(main.page(Page::TngToFormatFtp));
    ElEdit_TNG_URL = Row(f, ElLabel_TNG_URL, "ElLabel_TNG_URL", "ElEdit_TNG_URL");
    ElEdit_TNG_backup_directory =
        Row(f, ElLabel_TNG_backup_directory, "ElLabel_TNG_backup_directory", "ElEdit_TNG_backup_directory");
    ElEdit_TNG_Username = Row(f, ElLabel_TNG_Username, "ElLabel_TNG_Username", "ElEdit_TNG_Username");
    ElEdit_TNG_Password = Row(f, ElLabel_TNG_Password, "ElLabel_TNG_Password", "ElEdit_TNG_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToFormatFtp)->layout())->addStretch(1);
  }
  // "5.5 To Format", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToFormatSql);
    QFormLayout* f = Form_On(page);
    ElEdit_TNG_SQL_Host = Row(f, ElLabel_TNG_SQL_Host, "ElLabel_TNG_SQL_Host", "ElEdit_TNG_SQL_Host");
    ElEdit_TNG_SQL_Port = Row(f, ElLabel_TNG_SQL_Port, "ElLabel_TNG_SQL_Port", "ElEdit_TNG_SQL_Port");
    ElEdit_TNG_SQL_Port->setMaximumWidth(100);
    ElEdit_TNG_SQL_User = Row(f, ElLabel_TNG_SQL_User, "ElLabel_TNG_SQL_User", "ElEdit_TNG_SQL_User");
    ElEdit_TNG_SQL_Password =
        Row(f, ElLabel_TNG_SQL_Password, "ElLabel_TNG_SQL_Password", "ElEdit_TNG_SQL_Password", true);
    ElEdit_TNG_SQL_Database = Row(f, ElLabel_TNG_SQL_Database, "ElLabel_TNG_SQL_Database", "ElEdit_TNG_SQL_Database");
    ElLabel_TNG_SQL_Remote_Access = named(new QLabel(page), "ElLabel_TNG_SQL_Remote_Access");
    f->addRow(QString(), ElLabel_TNG_SQL_Remote_Access);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  // "Format To TNG": source file and tree above the mode tabs, button and memo below.
  {
    QWidget* page = main.page(Page::TngToTng);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->insertLayout(0, f);
    ElLabel_TNG_To_TNG_Source_File = named(new QLabel(page), "ElLabel_TNG_To_TNG_Source_File");
    ElFileNameEdit_TNG_To_TNG_Source_File = named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open),
                                                  "ElFileNameEdit_TNG_To_TNG_Source_File");
    ElLabel_TNG_To_TNG_Source_File->setBuddy(ElFileNameEdit_TNG_To_TNG_Source_File);
    f->addRow(ElLabel_TNG_To_TNG_Source_File, ElFileNameEdit_TNG_To_TNG_Source_File);
    ElLabel_TNG_To_TNG_Tree_ID = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID");
    ElEdit_TNG_To_TNG_Tree_ID = named(new QLineEdit(page), "ElEdit_TNG_To_TNG_Tree_ID");
    ElEdit_TNG_To_TNG_Tree_ID->setMaximumWidth(160);
    ElLabel_TNG_To_TNG_Tree_ID->setBuddy(ElEdit_TNG_To_TNG_Tree_ID);
    ElLabel_TNG_To_TNG_Tree_ID_Note = named(new QLabel(page), "ElLabel_TNG_To_TNG_Tree_ID_Note");
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(ElEdit_TNG_To_TNG_Tree_ID);
    treeRow->addWidget(ElLabel_TNG_To_TNG_Tree_ID_Note, 1);
    f->addRow(ElLabel_TNG_To_TNG_Tree_ID, treeRow);

    ElGraphicButton_Complete = named(new QPushButton(page), "ElGraphicButton_Complete");
    auto* row = new QHBoxLayout;
    row->addWidget(ElGraphicButton_Complete);
    row->addStretch(1);
    layout->addLayout(row);
    ElLabel_TNG_To_TNG_Status = named(new QLabel(page), "ElLabel_TNG_To_TNG_Status");
    ElMemo_TNG_To_TNG_Status = named(new TStatus_Log_View(page), "ElMemo_TNG_To_TNG_Status");
    Status_Sink = std::make_unique<TMemo_Status_Sink>(ElMemo_TNG_To_TNG_Status);
    ElLabel_TNG_To_TNG_Status->setBuddy(ElMemo_TNG_To_TNG_Status);
    layout->addWidget(ElLabel_TNG_To_TNG_Status);
    layout->addWidget(ElMemo_TNG_To_TNG_Status, 1);
  }
  // "Format To TNG", tab "Places - local file".
  {
    QWidget* page = main.page(Page::TngToTngLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    ElLabel_TNG_To_TNG_Place_File = named(new QLabel(page), "ElLabel_TNG_To_TNG_Place_File");
    ElFileNameEdit_TNG_To_TNG_Place_File = named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open),
                                                 "ElFileNameEdit_TNG_To_TNG_Place_File");
    ElLabel_TNG_To_TNG_Place_File->setBuddy(ElFileNameEdit_TNG_To_TNG_Place_File);
    layout->addWidget(ElLabel_TNG_To_TNG_Place_File);
    layout->addWidget(ElFileNameEdit_TNG_To_TNG_Place_File);
    layout->addStretch(1);
  }
  // "Format To TNG", tab "FTP".
  {
    QFormLayout* f = Form_On(main.page(Page::TngToTngFtp));
    ElEdit_TNG_To_TNG_FTP_Host =
        Row(f, ElLabel_TNG_To_TNG_FTP_Host, "ElLabel_TNG_To_TNG_FTP_Host", "ElEdit_TNG_To_TNG_FTP_Host");
    ElEdit_TNG_To_TNG_FTP_Backup_Directory =
        Row(f, ElLabel_TNG_To_TNG_FTP_Backup_Directory, "ElLabel_TNG_To_TNG_FTP_Backup_Directory",
            "ElEdit_TNG_To_TNG_FTP_Backup_Directory");
    ElEdit_TNG_To_TNG_FTP_Username = Row(f, ElLabel_TNG_To_TNG_FTP_Username, "ElLabel_TNG_To_TNG_FTP_Username",
                                         "ElEdit_TNG_To_TNG_FTP_Username");
    ElEdit_TNG_To_TNG_FTP_Password = Row(f, ElLabel_TNG_To_TNG_FTP_Password, "ElLabel_TNG_To_TNG_FTP_Password",
                                         "ElEdit_TNG_To_TNG_FTP_Password", true);
    static_cast<QVBoxLayout*>(main.page(Page::TngToTngFtp)->layout())->addStretch(1);
  }
  // "Format To TNG", tab "SQL".
  {
    QWidget* page = main.page(Page::TngToTngSql);
    QFormLayout* f = Form_On(page);
    ElEdit_TNG_To_TNG_SQL_Host =
        Row(f, ElLabel_TNG_To_TNG_SQL_Host, "ElLabel_TNG_To_TNG_SQL_Host", "ElEdit_TNG_To_TNG_SQL_Host");
    ElEdit_TNG_To_TNG_SQL_User =
        Row(f, ElLabel_TNG_To_TNG_SQL_User, "ElLabel_TNG_To_TNG_SQL_User", "ElEdit_TNG_To_TNG_SQL_User");
    ElEdit_TNG_To_TNG_SQL_Port =
        Row(f, ElLabel_TNG_To_TNG_SQL_Port, "ElLabel_TNG_To_TNG_SQL_Port", "ElEdit_TNG_To_TNG_SQL_Port");
    ElEdit_TNG_To_TNG_SQL_Port->setMaximumWidth(100);
    ElEdit_TNG_To_TNG_SQL_Password = Row(f, ElLabel_TNG_To_TNG_SQL_Password, "ElLabel_TNG_To_TNG_SQL_Password",
                                         "ElEdit_TNG_To_TNG_SQL_Password", true);
    ElEdit_TNG_To_TNG_SQL_Database = Row(f, ElLabel_TNG_To_TNG_SQL_Database, "ElLabel_TNG_To_TNG_SQL_Database",
                                         "ElEdit_TNG_To_TNG_SQL_Database");
    ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data =
        named(new QPushButton(page), "ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data");
    auto* row = new QHBoxLayout;
    row->addWidget(ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data);
    row->addStretch(1);
    f->addRow(QString(), row);
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
  }

  connect(ElGraphicButton_Complete, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { ElGraphicButton_CompleteClick(); }));
  connect(ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { ElGraphicButton_TNG_To_TNG_SQL_Transfer_DataClick(); }));
  main.whenRetranslated(this, [this] { Retranslate(); });
  main.mainWidget()->installEventFilter(this);
  Retranslate();
}

TTNG_Pages::~TTNG_Pages() = default;

void TTNG_Pages::Retranslate() {
  const QString url = tr("TNG Url:"), dir = tr("TNG backup directory:"), user = tr("FTP Username:"),
                pw = tr("FTP Password:");
  ElLabel_TNG_URL->setText(url);
  ElLabel_TNG_backup_directory->setText(dir);
  ElLabel_TNG_Username->setText(user);
  ElLabel_TNG_Password->setText(pw);
  ElLabel_TNG_To_TNG_FTP_Host->setText(url);
  ElLabel_TNG_To_TNG_FTP_Backup_Directory->setText(dir);
  ElLabel_TNG_To_TNG_FTP_Username->setText(user);
  ElLabel_TNG_To_TNG_FTP_Password->setText(pw);
  for (QLabel* l : {ElLabel_TNG_SQL_Host, ElLabel_TNG_To_TNG_SQL_Host}) l->setText(tr("Host:"));
  for (QLabel* l : {ElLabel_TNG_SQL_Port, ElLabel_TNG_To_TNG_SQL_Port}) l->setText(tr("Port (default 3306):"));
  for (QLabel* l : {ElLabel_TNG_SQL_User, ElLabel_TNG_To_TNG_SQL_User}) l->setText(tr("User:"));
  for (QLabel* l : {ElLabel_TNG_SQL_Password, ElLabel_TNG_To_TNG_SQL_Password}) l->setText(tr("Password:"));
  for (QLabel* l : {ElLabel_TNG_SQL_Database, ElLabel_TNG_To_TNG_SQL_Database}) l->setText(tr("Database:"));
  ElLabel_TNG_SQL_Remote_Access->setText(tr("Remote access required!") + "\n" +
                                         tr("Please ask Internet Service Provider (ISP)!"));
  ElLabel_TNG_To_TNG_Source_File->setText(tr("Source file:"));
  ElFileNameEdit_TNG_To_TNG_Source_File->setFilter(tr("GEDCOM files (*.ged);;All files (*)"));
  ElFileNameEdit_TNG_To_TNG_Source_File->setDialogCaption(tr("Source file"));
  ElLabel_TNG_To_TNG_Tree_ID->setText(tr("Tree ID:"));
  ElLabel_TNG_To_TNG_Tree_ID_Note->setText(tr("(If empty, all places in all trees will be modified)"));
  ElLabel_TNG_To_TNG_Place_File->setText(tr("Places - Local file (tng_places.bak):"));
  ElFileNameEdit_TNG_To_TNG_Place_File->setFilter(tr("TNG places file (*.bak);;All files (*)"));
  ElFileNameEdit_TNG_To_TNG_Place_File->setDialogCaption(tr("Places - Local file (tng_places.bak)"));
  ElGraphicButton_TNG_To_TNG_SQL_Transfer_Data->setText(tr("Use same data"));
  ElGraphicButton_Complete->setText(tr("Complete"));
  ElLabel_TNG_To_TNG_Status->setText(tr("Status:"));
}

TTNG_FTP_Access TTNG_Pages::Convert_FTP_Access() const {
  return {zel::fromQString(ElEdit_TNG_URL->text().trimmed()), zel::fromQString(ElEdit_TNG_backup_directory->text()),
          zel::fromQString(ElEdit_TNG_Username->text()), zel::fromQString(ElEdit_TNG_Password->text())};
}

TSQL_Parameter TTNG_Pages::Convert_SQL_Parameter() const {
  return SQL_Parameter(ElEdit_TNG_SQL_Host, ElEdit_TNG_SQL_Port, ElEdit_TNG_SQL_User, ElEdit_TNG_SQL_Password,
                       ElEdit_TNG_SQL_Database);
}

TTNG_FTP_Access TTNG_Pages::Complete_FTP_Access() const {
  return {zel::fromQString(ElEdit_TNG_To_TNG_FTP_Host->text().trimmed()),
          zel::fromQString(ElEdit_TNG_To_TNG_FTP_Backup_Directory->text()),
          zel::fromQString(ElEdit_TNG_To_TNG_FTP_Username->text()),
          zel::fromQString(ElEdit_TNG_To_TNG_FTP_Password->text())};
}

TSQL_Parameter TTNG_Pages::Complete_SQL_Parameter() const {
  return SQL_Parameter(ElEdit_TNG_To_TNG_SQL_Host, ElEdit_TNG_To_TNG_SQL_Port, ElEdit_TNG_To_TNG_SQL_User,
                       ElEdit_TNG_To_TNG_SQL_Password, ElEdit_TNG_To_TNG_SQL_Database);
}

void TTNG_Pages::Fetch_Places(const TConvert_Parameters& P, TTNG_Places_Mode mode) {
  if (mode == TTNG_Places_Mode::FTP) {
    TTNG_FTP_Session session;
    Download_TNG_Places_File(session, Convert_FTP_Access(), P.TNGPlacesFile, true, P.StatusMemo);
  } else if (mode == TTNG_Places_Mode::SQL) {
    Fetch_TNG_Places_By_SQL(Convert_SQL_Parameter(), P.TNGPlacesFile, P.StatusMemo);
  }
}

int TTNG_Pages::Start_Complete() {
  TConvert_Parameters P;
  P.SourceFile = zel::fromQString(Main.inputFile());
  P.DestinationFile = zel::fromQString(ElFileNameEdit_TNG_To_TNG_Source_File->text());
  P.Format = 0;
  P.PlaceSource = 1;  // the TNG site's places
  P.TNGPlacesFile = zel::fromQString(ElFileNameEdit_TNG_To_TNG_Place_File->text());
  P.StatusMemo = Status_Sink.get();
  TComplete_Sources S;
  S.Table = &Main.context().tngPlaces;
  S.dataFolder = Main.context().folders.data;
  S.Tree_ID = zel::fromQString(ElEdit_TNG_To_TNG_Tree_ID->text().trimmed());
  S.Mode = Main.completeTngMode();
  if (S.Mode == TTNG_Complete_Mode::FTP) S.FTP = Complete_FTP_Access();
  if (S.Mode == TTNG_Complete_Mode::SQL) S.SQL = Complete_SQL_Parameter();
  return Complete_TNG_Places(P, S);
}

void TTNG_Pages::ElGraphicButton_CompleteClick() {
  Disabled_While disabled(ElGraphicButton_Complete);
  zel::BusyCursor busy;
  Start_Complete();
}

void TTNG_Pages::ElGraphicButton_TNG_To_TNG_SQL_Transfer_DataClick() {
  ElEdit_TNG_To_TNG_SQL_Host->setText(ElEdit_TNG_SQL_Host->text());
  ElEdit_TNG_To_TNG_SQL_Port->setText(ElEdit_TNG_SQL_Port->text());
  ElEdit_TNG_To_TNG_SQL_User->setText(ElEdit_TNG_SQL_User->text());
  ElEdit_TNG_To_TNG_SQL_Password->setText(ElEdit_TNG_SQL_Password->text());
  ElEdit_TNG_To_TNG_SQL_Database->setText(ElEdit_TNG_SQL_Database->text());
}

namespace {

struct TStored {
  QLineEdit* edit;
  bool password;
};

// The stored edits of the TNG page; passwords are stored protected.
std::vector<TStored> Stored_Edits(const TTNG_Pages& p, const TConvert_Pages* convert) {
  return {
      {convert ? convert->ElFileNameEdit_TNG_Places : nullptr, false},
      {p.ElEdit_TNG_URL, false},
      {p.ElEdit_TNG_backup_directory, false},
      {p.ElEdit_TNG_Username, false},
      {p.ElEdit_TNG_Password, true},
      {p.ElEdit_TNG_SQL_Host, false},
      {p.ElEdit_TNG_SQL_Port, false},
      {p.ElEdit_TNG_SQL_User, false},
      {p.ElEdit_TNG_SQL_Password, true},
      {p.ElEdit_TNG_SQL_Database, false},
      {p.ElEdit_TNG_To_TNG_Tree_ID, false},
      {p.ElFileNameEdit_TNG_To_TNG_Source_File, false},
      {p.ElFileNameEdit_TNG_To_TNG_Place_File, false},
      {p.ElEdit_TNG_To_TNG_FTP_Host, false},
      {p.ElEdit_TNG_To_TNG_FTP_Backup_Directory, false},
      {p.ElEdit_TNG_To_TNG_FTP_Username, false},
      {p.ElEdit_TNG_To_TNG_FTP_Password, true},
      {p.ElEdit_TNG_To_TNG_SQL_Host, false},
      {p.ElEdit_TNG_To_TNG_SQL_Port, false},
      {p.ElEdit_TNG_To_TNG_SQL_User, false},
      {p.ElEdit_TNG_To_TNG_SQL_Password, true},
      {p.ElEdit_TNG_To_TNG_SQL_Database, false}};
}

}  // namespace

void TTNG_Pages::Restore_Settings() {
  zel::FormPersist table("F_Main");
  Add_Stored(table);
  table.Restore();
}

void TTNG_Pages::Save_Settings() {
  zel::FormPersist table("F_Main");
  Add_Stored(table);
  table.Save();
}

void TTNG_Pages::Add_Stored(zel::FormPersist& table) {
  for (const TStored& s : Stored_Edits(*this, Main.mainWidget()->findChild<TConvert_Pages*>()))
    if (s.edit) table.Text(s.edit, s.password);
}

bool TTNG_Pages::eventFilter(QObject* watched, QEvent* event) {
  QWidget* window = Main.mainWidget();
  if (watched == window && !event->spontaneous()) {
    if (event->type() == QEvent::Show) zel::guarded(window, [this] { Restore_Settings(); });
    if (event->type() == QEvent::Hide) zel::guarded(window, [this] { Save_Settings(); });
  }
  return QObject::eventFilter(watched, event);
}

TTNG_Pages* Create_TNG_Pages(MainWindowAccess& main) { return new TTNG_Pages(main); }
