#include "app/gui/LoadTngSqlDialog.h"
#include "app/core/startup/AppContext.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <unordered_map>

#include "platform/BusyCursor.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/data/Globals.h"
#include "platform/Guard.h"
#include "platform/Numbers.h"
#include "platform/FormPersist.h"
#include "platform/Repaint.h"
#include "app/core/data/TableStorage.h"
#include "app/gui/PlaceTrees.h"
#include "app/core/data/Records.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace {

constexpr unsigned Colour_Pending = 0xFF0000;  // RGB: red
constexpr unsigned Colour_Done = 0x008000;     // dark green

void setColour(QLabel* label, unsigned rgb) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  label->setPalette(p);
}

// Removes the restriction of a table when the step ends, also by an error.
struct FilterGuard {
  zel::MemTable& table;
  ~FilterGuard() { table.clearFilter(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Common part

TTNG_SQL_Dialog::TTNG_SQL_Dialog(QWidget* parent, const char* formName) : QDialog(parent) {
  setObjectName(QString::fromLatin1(formName));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  ElLabel_Step_1 = Make_Step_Label("ElLabel_Step_1");
  setColour(ElLabel_Step_1, Colour_Done);
  ElLabel_Remote_Access = new QLabel(this);
  ElLabel_Remote_Access->setObjectName(QStringLiteral("ElLabel_Remote_Access"));
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  ElEdit_TNG_SQL_Host = edit("ElEdit_TNG_SQL_Host");
  ElEdit_TNG_SQL_Database = edit("ElEdit_TNG_SQL_Database");
  ElEdit_TNG_SQL_User = edit("ElEdit_TNG_SQL_User");
  ElEdit_TNG_SQL_Password = edit("ElEdit_TNG_SQL_Password");
  ElEdit_TNG_SQL_Password->setEchoMode(QLineEdit::Password);
  ElEdit_TNG_SQL_Port = edit("ElEdit_TNG_SQL_Port");
  ElEdit_TNG_SQL_Tree = edit("ElEdit_TNG_SQL_Tree");

  ElPopupButton_Start = new QPushButton(this);
  ElPopupButton_Start->setObjectName(QStringLiteral("ElPopupButton_Start"));
  ElPopupButton_Start->setDefault(true);
  ElPopupButton_Start->setAutoDefault(true);
  ElEdit_Start_time = Make_Count_Edit("ElEdit_Start_time");
  ElEdit_processed_places = Make_Count_Edit("ElEdit_processed_places");
  ElEdit_End_Time = Make_Count_Edit("ElEdit_End_Time");
  ElEdit_Duration = Make_Count_Edit("ElEdit_Duration");
  ElButton_Close = new QPushButton(this);
  ElButton_Close->setObjectName(QStringLiteral("ElButton_Close"));
  ElButton_Close->setAutoDefault(false);
  connect(ElButton_Close, &QPushButton::clicked, this, &TTNG_SQL_Dialog::reject);

  grid_ = new QGridLayout(this);
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(4);
  grid_->setContentsMargins(12, 12, 12, 12);
  Restore_Settings();
}

QLabel* TTNG_SQL_Dialog::Make_Step_Label(const char* name) {
  auto* l = new QLabel(this);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLineEdit* TTNG_SQL_Dialog::Make_Count_Edit(const char* name) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setFocusPolicy(Qt::ClickFocus);
  return e;
}

void TTNG_SQL_Dialog::Add_Caption(QWidget* caption) { grid_->addWidget(caption, row_++, 0, 1, 2); }

void TTNG_SQL_Dialog::Add_Row(QLineEdit* edit) {
  auto* label = new QLabel(this);
  label->setObjectName(edit->objectName() + QStringLiteral("_Label"));
  label->setBuddy(edit);
  label->setIndent(14);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(edit, row_++, 1);
}

void TTNG_SQL_Dialog::Add_Space(int pixels) { grid_->setRowMinimumHeight(row_++, pixels); }

void TTNG_SQL_Dialog::Set_Row_Label(QLineEdit* edit, const QString& text) {
  if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label"))) label->setText(text);
}

void TTNG_SQL_Dialog::Build_Options() {
  Add_Caption(ElLabel_Step_1);
  ElLabel_Remote_Access->setIndent(14);
  Add_Caption(ElLabel_Remote_Access);
  for (QLineEdit* e : {ElEdit_TNG_SQL_Host, ElEdit_TNG_SQL_Database, ElEdit_TNG_SQL_User, ElEdit_TNG_SQL_Password,
                       ElEdit_TNG_SQL_Port, ElEdit_TNG_SQL_Tree})
    Add_Row(e);
  Add_Space(6);
  Add_Caption(ElPopupButton_Start);
  Add_Row(ElEdit_Start_time);
  Add_Space(4);
}

void TTNG_SQL_Dialog::Finish_Layout() {
  Add_Space(4);
  Add_Row(ElEdit_End_Time);
  Add_Row(ElEdit_Duration);
  Add_Space(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ElButton_Close);
  grid_->addLayout(buttons, row_++, 0, 1, 2);
  grid_->setColumnMinimumWidth(1, 190);
  grid_->setColumnStretch(1, 1);
  grid_->setSizeConstraint(QLayout::SetFixedSize);
}

void TTNG_SQL_Dialog::Translate_Common() {
  ElLabel_Step_1->setText(tr("Step 1 - Choose options"));
  ElLabel_Remote_Access->setText(tr("Remote access required!") + QStringLiteral("\n") +
                                 tr("Please ask Internet Service Provider (ISP)!"));
  Set_Row_Label(ElEdit_TNG_SQL_Host, tr("Host:"));
  Set_Row_Label(ElEdit_TNG_SQL_Database, tr("Database:"));
  Set_Row_Label(ElEdit_TNG_SQL_User, tr("User:"));
  Set_Row_Label(ElEdit_TNG_SQL_Password, tr("Password:"));
  Set_Row_Label(ElEdit_TNG_SQL_Port, tr("Port (default 3306):"));
  Set_Row_Label(ElEdit_TNG_SQL_Tree, tr("Tree ID (empty=all):"));
  Set_Row_Label(ElEdit_Start_time, tr("Start-time:"));
  Set_Row_Label(ElEdit_processed_places, tr("Processed places:"));
  Set_Row_Label(ElEdit_End_Time, tr("End-time:"));
  Set_Row_Label(ElEdit_Duration, tr("Duration:"));
  ElButton_Close->setText(tr("Close"));
}

TSQL_Parameter TTNG_SQL_Dialog::SQL_Parameter() const {
  TSQL_Parameter p;
  p.Host = zel::fromQString(ElEdit_TNG_SQL_Host->text().trimmed());
  p.Port = Port_From_Text(zel::fromQString(ElEdit_TNG_SQL_Port->text().trimmed()));
  p.User = zel::fromQString(ElEdit_TNG_SQL_User->text());
  p.Password = zel::fromQString(ElEdit_TNG_SQL_Password->text());
  p.Database = zel::fromQString(ElEdit_TNG_SQL_Database->text());
  return p;
}

std::string TTNG_SQL_Dialog::Tree_ID() const { return zel::fromQString(ElEdit_TNG_SQL_Tree->text()); }

void TTNG_SQL_Dialog::Step_Pending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, Colour_Pending);
  Let_Repaint();
}

void TTNG_SQL_Dialog::Step_Done(QLabel* step, const QString& text, const QDateTime& since) {
  step->setText(text + QStringLiteral(" (") + Duration_Text(since, zel::ui().now()) + QStringLiteral(")"));
  setColour(step, Colour_Done);
  Let_Repaint();
}

QString TTNG_SQL_Dialog::Count_Text(std::size_t n) {
  return QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(n)));
}

QString TTNG_SQL_Dialog::Time_Text(const QDateTime& t) {
  return QLocale().toString(t.time(), QStringLiteral("HH:mm:ss"));
}

QString TTNG_SQL_Dialog::Duration_Text(const QDateTime& from, const QDateTime& to) {
  qint64 ms = from.msecsTo(to);
  if (ms < 0) ms = 0;
  return QLocale().toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), QStringLiteral("HH:mm:ss.zzz"));
}

void TTNG_SQL_Dialog::Let_Repaint(bool force) { zel::processPendingPaint(force); }

void TTNG_SQL_Dialog::Show_Start_Time() {
  FStart_Time = zel::ui().now();
  ElEdit_Start_time->setText(Time_Text(FStart_Time));
  Let_Repaint();
}

void TTNG_SQL_Dialog::Show_End_Time() {
  FEnd_Time = zel::ui().now();
  ElEdit_End_Time->setText(Time_Text(FEnd_Time));
  ElEdit_Duration->setText(Duration_Text(FStart_Time, FEnd_Time));
}

bool TTNG_SQL_Dialog::Connect_Step(QLabel* step, const TSQL_Parameter& parameter) {
  SQL_Create(sqlSession_);
  Step_Pending(step, tr("Step 2 - Connecting database ..."));
  const QDateTime since = zel::ui().now();
  if (SQL_Connect(sqlSession_, parameter) != 0) {
    SQL_Show_Not_Connected();
    SQL_Free(sqlSession_);
    return false;
  }
  Step_Done(step, tr("Step 2 - Database connected"), since);
  SQL_Release_Result(sqlSession_);
  return true;
}

void TTNG_SQL_Dialog::Disconnect_Step(QLabel* step) {
  Step_Pending(step, tr("Step 4 - Disconnecting database ..."));
  const QDateTime since = zel::ui().now();
  if (SQL_Disconnect(sqlSession_) == 0) Step_Done(step, tr("Step 4 - Database disconnected"), since);
  SQL_Free(sqlSession_);
}

void TTNG_SQL_Dialog::Run(const std::function<void()>& work) {
  if (running_) return;
  running_ = true;
  ElPopupButton_Start->setEnabled(false);
  ElButton_Close->setEnabled(false);
  struct EndRun {
    TTNG_SQL_Dialog* d;
    ~EndRun() {
      SQL_Free(d->sqlSession_);  // no connection outlives a run, also one ended by an error
      d->running_ = false;
      d->ElPopupButton_Start->setEnabled(true);
      d->ElButton_Close->setEnabled(true);
    }
  } endRun{this};
  try {
    zel::BusyCursor busy;
    work();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void TTNG_SQL_Dialog::reject() {
  if (running_) return;  // the run works inside this dialog
  QDialog::reject();
}

void TTNG_SQL_Dialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TTNG_SQL_Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running_) ElPopupButton_Start->setFocus();
}

void TTNG_SQL_Dialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);  // the settings table stores the inputs now
}

void TTNG_SQL_Dialog::Restore_Settings() {
  // Each dialog keeps its own access data, under its own name.
  auto* table = new zel::FormPersist(objectName().toStdString(), "Zelvora", this);
  table->Text(ElEdit_TNG_SQL_Host)
      .Text(ElEdit_TNG_SQL_Port)
      .Text(ElEdit_TNG_SQL_User)
      .Text(ElEdit_TNG_SQL_Password, true)
      .Text(ElEdit_TNG_SQL_Database)
      .Text(ElEdit_TNG_SQL_Tree);
  table->attach(this, false);
  table->Restore();
}

// ---------------------------------------------------------------------------------------
// Load

TF_Load_TNG_SQL::TF_Load_TNG_SQL(QWidget* parent, AppContext& context, QTreeWidget* readyTree,
                                 QTreeWidget* unreadyTree)
    : TTNG_SQL_Dialog(parent, "F_Load_TNG_SQL"), readyTree_(readyTree), unreadyTree_(unreadyTree), context_(context) {
  ElLabel_Step_2 = Make_Step_Label("ElLabel_Step_2");
  ElLabel_Step_3 = Make_Step_Label("ElLabel_Step_3");
  ElEdit_places = Make_Count_Edit("ElEdit_places");
  ElLabel_Step_4 = Make_Step_Label("ElLabel_Step_4");
  ElLabel_Step_5 = Make_Step_Label("ElLabel_Step_5");
  ElLabel_Step_6 = Make_Step_Label("ElLabel_Step_6");
  ElEdit_places_with_coordinates = Make_Count_Edit("ElEdit_places_with_coordinates");
  ElEdit_places_without_coordinates = Make_Count_Edit("ElEdit_places_without_coordinates");

  Build_Options();
  Add_Caption(ElLabel_Step_2);
  Add_Caption(ElLabel_Step_3);
  Add_Row(ElEdit_places);
  Add_Caption(ElLabel_Step_4);
  Add_Caption(ElLabel_Step_5);
  Add_Row(ElEdit_processed_places);
  Add_Caption(ElLabel_Step_6);
  Add_Row(ElEdit_places_with_coordinates);
  Add_Row(ElEdit_places_without_coordinates);
  Finish_Layout();

  connect(ElPopupButton_Start, &QPushButton::clicked, this, [this] { ElPopupButton_StartClick(); });
  FormCreate();
  Reset_Load_Steps();
}

void TF_Load_TNG_SQL::FormCreate() {
  setWindowTitle(tr("Load places from TNG via SQL"));
  Translate_Common();
  ElPopupButton_Start->setText(tr("Start Loading and Processing"));
  Set_Row_Label(ElEdit_places, tr("Number of places:"));
  Set_Row_Label(ElEdit_places_with_coordinates, tr("Places with coordinates:"));
  Set_Row_Label(ElEdit_places_without_coordinates, tr("Places without coordinates:"));
}

void TF_Load_TNG_SQL::Reset_Load_Steps() {
  for (QLineEdit* e : {ElEdit_Start_time, ElEdit_End_Time, ElEdit_Duration, ElEdit_places, ElEdit_processed_places,
                       ElEdit_places_with_coordinates, ElEdit_places_without_coordinates})
    e->clear();
  Step_Pending(ElLabel_Step_2, tr("Step 2 - Connect database"));
  Step_Pending(ElLabel_Step_3, tr("Step 3 - Query places"));
  Step_Pending(ElLabel_Step_4, tr("Step 4 - Disconnect database"));
  Step_Pending(ElLabel_Step_5, tr("Step 5 - Process data"));
  Step_Pending(ElLabel_Step_6, tr("Step 6 - Generate lists"));
}

void TF_Load_TNG_SQL::ElPopupButton_StartClick() {
  Run([this] {
    Reset_Load_Steps();
    Show_Start_Time();
    const TSQL_Parameter parameter = SQL_Parameter();
    const std::string tree = Tree_ID();
    TDM& dm = context_.dataModule;
    zel::MemTable& tng = dm.T_TNG_Places;
    zel::MemTable& places = dm.T_GEDCOM_Places;

    QDateTime since;
    if (Connect_Step(ElLabel_Step_2, parameter)) {
      Step_Pending(ElLabel_Step_3, tr("Step 3 - Querying places ..."));
      since = zel::ui().now();
      if (SQL_Read_Places(sqlSession_, tree)) {
        const std::string resultFile = context_.folders.data + "TNG_SQL_places.txt";
        Save_Result_To_CSV(sqlSession_, resultFile);
        if (!tng.active()) tng.open();
        zel::loadTableFromFile(tng, resultFile, dm.CSV_T_TNG_Places, zel::ReadMode::Replace);
        ElEdit_places->setText(Count_Text(tng.recordCount()));
        Let_Repaint();
        Save_Table(tng, "", dm.dataFolder());
        Step_Done(ElLabel_Step_3, tr("Step 3 - Places queryed"), since);
      }
      sqlSession_.result.reset();
      Disconnect_Step(ElLabel_Step_4);
    }

    Step_Pending(ElLabel_Step_5, tr("Step 5 - Processing data ..."));
    since = zel::ui().now();
    Merge_TNG_Places(tng, places, [this](std::size_t n) {
      ElEdit_processed_places->setText(Count_Text(n));
      Let_Repaint(false);
    });
    ElEdit_processed_places->setText(Count_Text(tng.recordCount()));
    zel::saveTableToFile(places, dm.dataFolder() + T_GEDCOM_Places_File_Name, dm.CSV_T_GEDCOM_Places);
    Step_Done(ElLabel_Step_5, tr("Step 5 - Data processed"), since);

    Step_Pending(ElLabel_Step_6, tr("Step 6 - Generating lists ..."));
    since = zel::ui().now();
    {
      FilterGuard restriction{places};
      if (!tree.empty()) {
        const int gedcom = places.field("TNG_gedcom");
        places.setFilter([gedcom, tree](const zel::MemTable& t, std::size_t row) {
          const zel::Value& v = t.get(row, gedcom);
          const auto* s = std::get_if<std::string>(&v);
          return s && *s == tree;
        });
      }
      Fill_Place_Trees(context_, readyTree_, unreadyTree_, true, ElEdit_places_without_coordinates,
                       ElEdit_places_with_coordinates);
    }
    Step_Done(ElLabel_Step_6, tr("Step 6 - Lists generated"), since);

    Show_End_Time();
  });
}

void Merge_TNG_Places(const zel::MemTable& tng, zel::MemTable& places,
                      const std::function<void(std::size_t)>& progress) {
  const int tID = tng.field("ID"), tGedcom = tng.field("gedcom"), tPlace = tng.field("place"),
            tLongitude = tng.field("longitude"), tLatitude = tng.field("latitude");
  const int pPlace = places.field("GEDCOM_PLAC"), pLatitude = places.field("latitude"),
            pLongitude = places.field("longitude"), pID = places.field("TNG_ID"), pGedcom = places.field("TNG_gedcom");
  // Own rows by TNG place ID and tree; the first row of a pair is the one found.
  auto key = [](const zel::MemTable& t, std::size_t row, int id, int gedcom) {
    std::string k = t.isNullAt(row, id) ? std::string("-") : "#" + t.asString(row, id);
    return k + '\x1f' + (t.isNullAt(row, gedcom) ? std::string("-") : "#" + t.asString(row, gedcom));
  };
  std::unordered_map<std::string, std::size_t> own;
  for (std::size_t row = 0; row < places.recordCount(); ++row) own.emplace(key(places, row, pID, pGedcom), row);

  for (std::size_t row = 0; row < tng.recordCount(); ++row) {
    if (progress) progress(row + 1);
    const std::string latitude = tng.asString(row, tLatitude), longitude = tng.asString(row, tLongitude);
    const std::string k = key(tng, row, tID, tGedcom);
    if (auto found = own.find(k); found != own.end()) {
      const std::size_t r = found->second;
      places.set(r, pPlace, tng.asString(row, tPlace));
      if (!latitude.empty()) places.set(r, pLatitude, latitude);
      if (!longitude.empty()) places.set(r, pLongitude, longitude);
    } else {
      const std::size_t r = places.appendRecord();
      places.set(r, pPlace, tng.asString(row, tPlace));
      places.set(r, pLatitude, latitude);
      places.set(r, pLongitude, longitude);
      places.set(r, pID, tng.get(row, tID));
      places.set(r, pGedcom, tng.get(row, tGedcom));
      own.emplace(k, r);
    }
  }
}

void Show_Load_TNG_SQL_Dialog(QWidget* parent, AppContext& context, QTreeWidget* resultTree, QTreeWidget* readyTree,
                              QTreeWidget* unreadyTree) {
  if (resultTree) {
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  TF_Load_TNG_SQL dialog(parent, context, readyTree, unreadyTree);
  dialog.exec();
}
