#include "app/gui/TngSqlDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "platform/FormPersist.h"
#include "platform/Repaint.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

TngSqlDialog::TngSqlDialog(QWidget* parent, const char* formName, std::string trustFolder)
    : WorkDialog(parent), trustFolder_(std::move(trustFolder)) {
  setObjectName(QString::fromLatin1(formName));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  labelStep1_ = stepLabel(this, "ElLabel_Step_1");
  setColour(labelStep1_, StepColourDone);
  labelRemoteAccess_ = new QLabel(this);
  labelRemoteAccess_->setObjectName(QStringLiteral("ElLabel_Remote_Access"));
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  editTngSqlHost_ = edit("ElEdit_TNG_SQL_Host");
  editTngSqlDatabase_ = edit("ElEdit_TNG_SQL_Database");
  editTngSqlUser_ = edit("ElEdit_TNG_SQL_User");
  editTngSqlPassword_ = edit("ElEdit_TNG_SQL_Password");
  editTngSqlPassword_->setEchoMode(QLineEdit::Password);
  editTngSqlPort_ = edit("ElEdit_TNG_SQL_Port");
  editTngSqlTree_ = edit("ElEdit_TNG_SQL_Tree");

  buttonStart_ = new QPushButton(this);
  buttonStart_->setObjectName(QStringLiteral("ElPopupButton_Start"));
  buttonStart_->setDefault(true);
  buttonStart_->setAutoDefault(true);
  editStartTime_ = makeCountEdit("ElEdit_Start_time");
  editProcessedPlaces_ = makeCountEdit("ElEdit_processed_places");
  editEndTime_ = makeCountEdit("ElEdit_End_Time");
  editDuration_ = makeCountEdit("ElEdit_Duration");
  buttonClose_ = new QPushButton(this);
  buttonClose_->setObjectName(QStringLiteral("ElButton_Close"));
  buttonClose_->setAutoDefault(false);
  setRunButtons({buttonStart_, buttonClose_});
  connect(buttonClose_, &QPushButton::clicked, this, &TngSqlDialog::reject);

  grid_ = new QGridLayout(this);
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(4);
  grid_->setContentsMargins(12, 12, 12, 12);
  restoreSettings();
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
  addCaption(labelStep1_);
  labelRemoteAccess_->setIndent(14);
  addCaption(labelRemoteAccess_);
  for (QLineEdit* e :
       {editTngSqlHost_, editTngSqlDatabase_, editTngSqlUser_, editTngSqlPassword_, editTngSqlPort_, editTngSqlTree_})
    addRow(e);
  addSpace(6);
  addCaption(buttonStart_);
  addRow(editStartTime_);
  addSpace(4);
}

void TngSqlDialog::finishLayout() {
  addSpace(4);
  addRow(editEndTime_);
  addRow(editDuration_);
  addSpace(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonClose_);
  grid_->addLayout(buttons, row_++, 0, 1, 2);
  grid_->setColumnMinimumWidth(1, 190);
  grid_->setColumnStretch(1, 1);
  grid_->setSizeConstraint(QLayout::SetFixedSize);
}

void TngSqlDialog::translateCommon() {
  labelStep1_->setText(translated("Step 1 - Choose options"));
  labelRemoteAccess_->setText(translated("Remote access required!") + QStringLiteral("\n") +
                              translated("Please ask Internet Service Provider (ISP)!"));
  setRowLabel(editTngSqlHost_, translated("Host:"));
  setRowLabel(editTngSqlDatabase_, translated("Database:"));
  setRowLabel(editTngSqlUser_, translated("User:"));
  setRowLabel(editTngSqlPassword_, translated("Password:"));
  setRowLabel(editTngSqlPort_, translated("Port (default 3306):"));
  setRowLabel(editTngSqlTree_, translated("Tree ID (empty=all):"));
  setRowLabel(editStartTime_, translated("Start-time:"));
  setRowLabel(editProcessedPlaces_, translated("Processed places:"));
  setRowLabel(editEndTime_, translated("End-time:"));
  setRowLabel(editDuration_, translated("Duration:"));
  buttonClose_->setText(translated("Close"));
}

SqlParameter TngSqlDialog::sqlParameter() const {
  SqlParameter p;
  p.host = zel::fromQString(editTngSqlHost_->text().trimmed());
  p.port = portFromText(zel::fromQString(editTngSqlPort_->text().trimmed()));
  p.user = zel::fromQString(editTngSqlUser_->text());
  p.password = zel::fromQString(editTngSqlPassword_->text());
  p.database = zel::fromQString(editTngSqlDatabase_->text());
  p.trustFolder = trustFolder_;
  return p;
}

std::string TngSqlDialog::treeId() const { return zel::fromQString(editTngSqlTree_->text()); }

void TngSqlDialog::stepPending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, StepColourPending);
  letRepaint();
}

void TngSqlDialog::stepDone(QLabel* step, const QString& text, const QDateTime& since) {
  step->setText(text + QStringLiteral(" (") + durationText(since, zel::ui().now()) + QStringLiteral(")"));
  setColour(step, StepColourDone);
  letRepaint();
}

void TngSqlDialog::letRepaint(bool force) { zel::processPendingPaint(force); }

void TngSqlDialog::showStartTime() {
  startTime_ = zel::ui().now();
  editStartTime_->setText(timeText(startTime_));
  letRepaint();
}

void TngSqlDialog::showEndTime() {
  endTime_ = zel::ui().now();
  editEndTime_->setText(timeText(endTime_));
  editDuration_->setText(durationText(startTime_, endTime_));
}

std::optional<TngDatabaseSession> TngSqlDialog::connectStep(QLabel* step, const SqlParameter& parameter) {
  stepPending(step, translated("Step 2 - Connecting database ..."));
  const QDateTime since = zel::ui().now();
  TngDatabaseConnection connection = connectTngDatabase(parameter);
  if (!connection) {
    sqlShowNotConnected(connection.error);
    return std::nullopt;
  }
  stepDone(step, translated("Step 2 - Database connected"), since);
  sqlReleaseResult(*connection.session);
  return std::move(connection.session);
}

void TngSqlDialog::disconnectStep(QLabel* step, TngDatabaseSession& session) {
  stepPending(step, translated("Step 4 - Disconnecting database ..."));
  const QDateTime since = zel::ui().now();
  if (session.disconnect()) stepDone(step, translated("Step 4 - Database disconnected"), since);
}

void TngSqlDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running()) buttonStart_->setFocus();
}

void TngSqlDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);  // the settings table stores the inputs now
}

void TngSqlDialog::restoreSettings() {
  // Each dialog keeps its own access data, under its own name.
  auto* table = new zel::FormPersist(objectName().toStdString(), "Zelvora", this);
  table->text(editTngSqlHost_)
      .text(editTngSqlPort_)
      .text(editTngSqlUser_)
      .text(editTngSqlPassword_, true)
      .text(editTngSqlDatabase_)
      .text(editTngSqlTree_);
  table->attach(this, false);
  table->restore();
}
