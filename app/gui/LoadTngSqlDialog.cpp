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
#include "app/core/data/MapList.h"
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

constexpr unsigned ColourPending = 0xFF0000;  // RGB: red
constexpr unsigned ColourDone = 0x008000;     // dark green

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

TngSqlDialog::TngSqlDialog(QWidget* parent, const char* formName) : QDialog(parent) {
  setObjectName(QString::fromLatin1(formName));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  labelStep1 = makeStepLabel("ElLabel_Step_1");
  setColour(labelStep1, ColourDone);
  labelRemoteAccess = new QLabel(this);
  labelRemoteAccess->setObjectName(QStringLiteral("ElLabel_Remote_Access"));
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  editTngSqlHost = edit("ElEdit_TNG_SQL_Host");
  editTngSqlDatabase = edit("ElEdit_TNG_SQL_Database");
  editTngSqlUser = edit("ElEdit_TNG_SQL_User");
  editTngSqlPassword = edit("ElEdit_TNG_SQL_Password");
  editTngSqlPassword->setEchoMode(QLineEdit::Password);
  editTngSqlPort = edit("ElEdit_TNG_SQL_Port");
  editTngSqlTree = edit("ElEdit_TNG_SQL_Tree");

  buttonStart = new QPushButton(this);
  buttonStart->setObjectName(QStringLiteral("ElPopupButton_Start"));
  buttonStart->setDefault(true);
  buttonStart->setAutoDefault(true);
  editStartTime = makeCountEdit("ElEdit_Start_time");
  editProcessedPlaces = makeCountEdit("ElEdit_processed_places");
  editEndTime = makeCountEdit("ElEdit_End_Time");
  editDuration = makeCountEdit("ElEdit_Duration");
  buttonClose = new QPushButton(this);
  buttonClose->setObjectName(QStringLiteral("ElButton_Close"));
  buttonClose->setAutoDefault(false);
  connect(buttonClose, &QPushButton::clicked, this, &TngSqlDialog::reject);

  grid_ = new QGridLayout(this);
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(4);
  grid_->setContentsMargins(12, 12, 12, 12);
  restoreSettings();
}

QLabel* TngSqlDialog::makeStepLabel(const char* name) {
  auto* l = new QLabel(this);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLineEdit* TngSqlDialog::makeCountEdit(const char* name) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setFocusPolicy(Qt::ClickFocus);
  return e;
}

void TngSqlDialog::addCaption(QWidget* caption) { grid_->addWidget(caption, row_++, 0, 1, 2); }

void TngSqlDialog::addRow(QLineEdit* edit) {
  auto* label = new QLabel(this);
  label->setObjectName(edit->objectName() + QStringLiteral("_Label"));
  label->setBuddy(edit);
  label->setIndent(14);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(edit, row_++, 1);
}

void TngSqlDialog::addSpace(int pixels) { grid_->setRowMinimumHeight(row_++, pixels); }

void TngSqlDialog::setRowLabel(QLineEdit* edit, const QString& text) {
  if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label"))) label->setText(text);
}

void TngSqlDialog::buildOptions() {
  addCaption(labelStep1);
  labelRemoteAccess->setIndent(14);
  addCaption(labelRemoteAccess);
  for (QLineEdit* e :
       {editTngSqlHost, editTngSqlDatabase, editTngSqlUser, editTngSqlPassword, editTngSqlPort, editTngSqlTree})
    addRow(e);
  addSpace(6);
  addCaption(buttonStart);
  addRow(editStartTime);
  addSpace(4);
}

void TngSqlDialog::finishLayout() {
  addSpace(4);
  addRow(editEndTime);
  addRow(editDuration);
  addSpace(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonClose);
  grid_->addLayout(buttons, row_++, 0, 1, 2);
  grid_->setColumnMinimumWidth(1, 190);
  grid_->setColumnStretch(1, 1);
  grid_->setSizeConstraint(QLayout::SetFixedSize);
}

void TngSqlDialog::translateCommon() {
  labelStep1->setText(translated("Step 1 - Choose options"));
  labelRemoteAccess->setText(translated("Remote access required!") + QStringLiteral("\n") +
                             translated("Please ask Internet Service Provider (ISP)!"));
  setRowLabel(editTngSqlHost, translated("Host:"));
  setRowLabel(editTngSqlDatabase, translated("Database:"));
  setRowLabel(editTngSqlUser, translated("User:"));
  setRowLabel(editTngSqlPassword, translated("Password:"));
  setRowLabel(editTngSqlPort, translated("Port (default 3306):"));
  setRowLabel(editTngSqlTree, translated("Tree ID (empty=all):"));
  setRowLabel(editStartTime, translated("Start-time:"));
  setRowLabel(editProcessedPlaces, translated("Processed places:"));
  setRowLabel(editEndTime, translated("End-time:"));
  setRowLabel(editDuration, translated("Duration:"));
  buttonClose->setText(translated("Close"));
}

SqlParameter TngSqlDialog::sqlParameter() const {
  SqlParameter p;
  p.host = zel::fromQString(editTngSqlHost->text().trimmed());
  p.port = portFromText(zel::fromQString(editTngSqlPort->text().trimmed()));
  p.user = zel::fromQString(editTngSqlUser->text());
  p.password = zel::fromQString(editTngSqlPassword->text());
  p.database = zel::fromQString(editTngSqlDatabase->text());
  return p;
}

std::string TngSqlDialog::treeId() const { return zel::fromQString(editTngSqlTree->text()); }

void TngSqlDialog::stepPending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, ColourPending);
  letRepaint();
}

void TngSqlDialog::stepDone(QLabel* step, const QString& text, const QDateTime& since) {
  step->setText(text + QStringLiteral(" (") + durationText(since, zel::ui().now()) + QStringLiteral(")"));
  setColour(step, ColourDone);
  letRepaint();
}

QString TngSqlDialog::countText(std::size_t n) {
  return QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(n)));
}

QString TngSqlDialog::timeText(const QDateTime& t) { return QLocale().toString(t.time(), QStringLiteral("HH:mm:ss")); }

QString TngSqlDialog::durationText(const QDateTime& from, const QDateTime& to) {
  qint64 ms = from.msecsTo(to);
  if (ms < 0) ms = 0;
  return QLocale().toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), QStringLiteral("HH:mm:ss.zzz"));
}

void TngSqlDialog::letRepaint(bool force) { zel::processPendingPaint(force); }

void TngSqlDialog::showStartTime() {
  startTime = zel::ui().now();
  editStartTime->setText(timeText(startTime));
  letRepaint();
}

void TngSqlDialog::showEndTime() {
  endTime = zel::ui().now();
  editEndTime->setText(timeText(endTime));
  editDuration->setText(durationText(startTime, endTime));
}

bool TngSqlDialog::connectStep(QLabel* step, const SqlParameter& parameter) {
  sqlCreate(sqlSession_);
  stepPending(step, translated("Step 2 - Connecting database ..."));
  const QDateTime since = zel::ui().now();
  if (sqlConnect(sqlSession_, parameter) != 0) {
    sqlShowNotConnected();
    sqlFree(sqlSession_);
    return false;
  }
  stepDone(step, translated("Step 2 - Database connected"), since);
  sqlReleaseResult(sqlSession_);
  return true;
}

void TngSqlDialog::disconnectStep(QLabel* step) {
  stepPending(step, translated("Step 4 - Disconnecting database ..."));
  const QDateTime since = zel::ui().now();
  if (sqlDisconnect(sqlSession_) == 0) stepDone(step, translated("Step 4 - Database disconnected"), since);
  sqlFree(sqlSession_);
}

void TngSqlDialog::run(const std::function<void()>& work) {
  if (running_) return;
  running_ = true;
  buttonStart->setEnabled(false);
  buttonClose->setEnabled(false);
  struct EndRun {
    TngSqlDialog* d;
    ~EndRun() {
      sqlFree(d->sqlSession_);  // no connection outlives a run, also one ended by an error
      d->running_ = false;
      d->buttonStart->setEnabled(true);
      d->buttonClose->setEnabled(true);
    }
  } endRun{this};
  try {
    zel::BusyCursor busy;
    work();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void TngSqlDialog::reject() {
  if (running_) return;  // the run works inside this dialog
  QDialog::reject();
}

void TngSqlDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TngSqlDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running_) buttonStart->setFocus();
}

void TngSqlDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);  // the settings table stores the inputs now
}

void TngSqlDialog::restoreSettings() {
  // Each dialog keeps its own access data, under its own name.
  auto* table = new zel::FormPersist(objectName().toStdString(), "Zelvora", this);
  table->text(editTngSqlHost)
      .text(editTngSqlPort)
      .text(editTngSqlUser)
      .text(editTngSqlPassword, true)
      .text(editTngSqlDatabase)
      .text(editTngSqlTree);
  table->attach(this, false);
  table->restore();
}

// ---------------------------------------------------------------------------------------
// Load

LoadTngSqlDialog::LoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* readyTree,
                                   QTreeWidget* unreadyTree)
    : TngSqlDialog(parent, "F_Load_TNG_SQL"), readyTree_(readyTree), unreadyTree_(unreadyTree), context_(context) {
  labelStep2 = makeStepLabel("ElLabel_Step_2");
  labelStep3 = makeStepLabel("ElLabel_Step_3");
  editPlaces = makeCountEdit("ElEdit_places");
  labelStep4 = makeStepLabel("ElLabel_Step_4");
  labelStep5 = makeStepLabel("ElLabel_Step_5");
  labelStep6 = makeStepLabel("ElLabel_Step_6");
  editPlacesWithCoordinates = makeCountEdit("ElEdit_places_with_coordinates");
  editPlacesWithoutCoordinates = makeCountEdit("ElEdit_places_without_coordinates");

  buildOptions();
  addCaption(labelStep2);
  addCaption(labelStep3);
  addRow(editPlaces);
  addCaption(labelStep4);
  addCaption(labelStep5);
  addRow(editProcessedPlaces);
  addCaption(labelStep6);
  addRow(editPlacesWithCoordinates);
  addRow(editPlacesWithoutCoordinates);
  finishLayout();

  connect(buttonStart, &QPushButton::clicked, this, [this] { buttonStartClick(); });
  formCreate();
  resetLoadSteps();
}

void LoadTngSqlDialog::formCreate() {
  setWindowTitle(translated("Load places from TNG via SQL"));
  translateCommon();
  buttonStart->setText(translated("Start Loading and Processing"));
  setRowLabel(editPlaces, translated("Number of places:"));
  setRowLabel(editPlacesWithCoordinates, translated("Places with coordinates:"));
  setRowLabel(editPlacesWithoutCoordinates, translated("Places without coordinates:"));
}

void LoadTngSqlDialog::resetLoadSteps() {
  for (QLineEdit* e : {editStartTime, editEndTime, editDuration, editPlaces, editProcessedPlaces,
                       editPlacesWithCoordinates, editPlacesWithoutCoordinates})
    e->clear();
  stepPending(labelStep2, translated("Step 2 - Connect database"));
  stepPending(labelStep3, translated("Step 3 - Query places"));
  stepPending(labelStep4, translated("Step 4 - Disconnect database"));
  stepPending(labelStep5, translated("Step 5 - Process data"));
  stepPending(labelStep6, translated("Step 6 - Generate lists"));
}

void LoadTngSqlDialog::buttonStartClick() {
  run([this] {
    resetLoadSteps();
    showStartTime();
    const SqlParameter parameter = sqlParameter();
    const std::string tree = treeId();
    PlaceTables& dm = context_.dataModule;
    zel::MemTable& tng = dm.tngPlaces;
    zel::MemTable& places = dm.gedcomPlaces;

    QDateTime since;
    if (connectStep(labelStep2, parameter)) {
      stepPending(labelStep3, translated("Step 3 - Querying places ..."));
      since = zel::ui().now();
      if (sqlReadPlaces(sqlSession_, tree)) {
        const std::string resultFile = context_.folders.data + "TNG_SQL_places.txt";
        saveResultToCsv(sqlSession_, resultFile);
        if (!tng.active()) tng.open();
        zel::loadTableFromFile(tng, resultFile, dm.csvTTngPlaces, zel::ReadMode::Replace);
        editPlaces->setText(countText(tng.recordCount()));
        letRepaint();
        saveTable(tng, "", dm.dataFolder());
        stepDone(labelStep3, translated("Step 3 - Places queryed"), since);
      }
      sqlSession_.result.reset();
      disconnectStep(labelStep4);
    }

    stepPending(labelStep5, translated("Step 5 - Processing data ..."));
    since = zel::ui().now();
    mergeTngPlaces(tng, places, [this](std::size_t n) {
      editProcessedPlaces->setText(countText(n));
      letRepaint(false);
    });
    editProcessedPlaces->setText(countText(tng.recordCount()));
    zel::saveTableToFile(places, dm.dataFolder() + TGedcomPlacesFileName, dm.csvTGedcomPlaces);
    stepDone(labelStep5, translated("Step 5 - Data processed"), since);

    stepPending(labelStep6, translated("Step 6 - Generating lists ..."));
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
      fillPlaceTrees(context_, readyTree_, unreadyTree_, true, editPlacesWithoutCoordinates, editPlacesWithCoordinates);
    }
    stepDone(labelStep6, translated("Step 6 - Lists generated"), since);

    showEndTime();
  });
}

void mergeTngPlaces(const zel::MemTable& tng, zel::MemTable& places, const std::function<void(std::size_t)>& progress) {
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

void showLoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* resultTree, QTreeWidget* readyTree,
                          QTreeWidget* unreadyTree) {
  if (resultTree) {
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  LoadTngSqlDialog dialog(parent, context, readyTree, unreadyTree);
  dialog.exec();
}
