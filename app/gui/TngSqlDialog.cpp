/*
 * Builds the shared part of a modal dialog that connects to a TNG database: the SQL access edits,
 * the read-only time and count fields, and the Start, Cancel and Close buttons. These go into a
 * grid whose next free row is counted by row_, so the layout follows the order of calls.
 * buildOptions fills the top rows and finishLayout closes the grid with the end time, duration and
 * buttons. connectStep and disconnectStep show a step as pending, then as done with its elapsed
 * time. The access data is restored per dialog under its object name.
 */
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
  // The object name is the settings key, so it is set before restoreSettings runs at the end of
  // the constructor.
  setObjectName(QString::fromLatin1(formName));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  step1Label_ = stepLabel(this, "ElLabel_Step_1");
  setColour(step1Label_, StepColourDone);
  remoteAccessLabel_ = new QLabel(this);
  remoteAccessLabel_->setObjectName(QStringLiteral("ElLabel_Remote_Access"));
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  hostEdit_ = edit("ElEdit_TNG_SQL_Host");
  databaseEdit_ = edit("ElEdit_TNG_SQL_Database");
  userEdit_ = edit("ElEdit_TNG_SQL_User");
  passwordEdit_ = edit("ElEdit_TNG_SQL_Password");
  passwordEdit_->setEchoMode(QLineEdit::Password);
  portEdit_ = edit("ElEdit_TNG_SQL_Port");
  treeIdEdit_ = edit("ElEdit_TNG_SQL_Tree");

  startButton_ = new QPushButton(this);
  startButton_->setObjectName(QStringLiteral("ElPopupButton_Start"));
  startButton_->setDefault(true);
  startButton_->setAutoDefault(true);
  // The count edits are created here but are placed in the grid only when addRow is called for
  // them.
  startTimeEdit_ = makeCountEdit("ElEdit_Start_time");
  processedPlacesEdit_ = makeCountEdit("ElEdit_processed_places");
  endTimeEdit_ = makeCountEdit("ElEdit_End_Time");
  durationEdit_ = makeCountEdit("ElEdit_Duration");
  closeButton_ = new QPushButton(this);
  closeButton_->setObjectName(QStringLiteral("ElButton_Close"));
  // Neither Close nor Cancel is auto-default, so Enter triggers Start.
  closeButton_->setAutoDefault(false);
  setRunButtons({startButton_, closeButton_});
  cancelButton_ = new QPushButton(this);
  cancelButton_->setObjectName(QStringLiteral("ElButton_Cancel"));
  cancelButton_->setAutoDefault(false);
  setCancelButton(cancelButton_);
  connect(closeButton_, &QPushButton::clicked, this, &TngSqlDialog::reject);

  grid_ = new QGridLayout(this);
  grid_->setHorizontalSpacing(10);
  // Close enough that the load dialog's steps fit a small screen with the window's frame.
  grid_->setVerticalSpacing(3);
  grid_->setContentsMargins(12, 8, 12, 8);
  // Restores once every edit exists; the edits enter the grid later, through the layout calls.
  restoreSettings();
}

// Read-only, right-aligned and reachable by click only, so Tab skips these result fields.
QLineEdit* TngSqlDialog::makeCountEdit(const char* name) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setFocusPolicy(Qt::ClickFocus);
  return e;
}

// Spans both columns and advances row_, so rows appear in the order of the calls.
void TngSqlDialog::addCaption(QWidget* caption) { grid_->addWidget(caption, row_++, 0, 1, 2); }

void TngSqlDialog::addRow(QLineEdit* edit) {
  auto* label = new QLabel(this);
  // The label takes the edit's object name plus _Label, which is the name setRowLabel looks up to
  // set its text.
  label->setObjectName(edit->objectName() + QStringLiteral("_Label"));
  label->setBuddy(edit);
  label->setIndent(14);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(edit, row_++, 1);
}

// Reserves an empty row of at least this height as spacing between groups.
void TngSqlDialog::addSpace(int pixels) { grid_->setRowMinimumHeight(row_++, pixels); }

void TngSqlDialog::setRowLabel(QLineEdit* edit, const QString& text) {
  // Does nothing if the edit has no row yet, so translating before the layout is built leaves
  // those labels blank.
  if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label"))) label->setText(text);
}

void TngSqlDialog::buildOptions() {
  addCaption(step1Label_);
  remoteAccessLabel_->setIndent(14);
  addCaption(remoteAccessLabel_);
  // The access edits take one row each, in this order.
  for (QLineEdit* e : {hostEdit_, databaseEdit_, userEdit_, passwordEdit_, portEdit_, treeIdEdit_}) addRow(e);
  addSpace(6);
  addCaption(startButton_);
  addRow(startTimeEdit_);
  addSpace(4);
}

void TngSqlDialog::finishLayout() {
  addSpace(4);
  addRow(endTimeEdit_);
  addRow(durationEdit_);
  addSpace(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(closeButton_);
  grid_->addLayout(buttons, row_++, 0, 1, 2);
  grid_->setColumnMinimumWidth(1, 190);
  grid_->setColumnStretch(1, 1);
  // The fixed size constraint makes the dialog take its layout's size hint and stops the user from
  // resizing it.
  grid_->setSizeConstraint(QLayout::SetFixedSize);
}

void TngSqlDialog::translateCommon() {
  step1Label_->setText(translated("Step 1 - Choose options"));
  remoteAccessLabel_->setText(translated("Remote access required!") + QStringLiteral("\n") +
                              translated("Please ask Internet Service Provider (ISP)!"));
  setRowLabel(hostEdit_, translated("Host:"));
  setRowLabel(databaseEdit_, translated("Database:"));
  setRowLabel(userEdit_, translated("User:"));
  setRowLabel(passwordEdit_, translated("Password:"));
  setRowLabel(portEdit_, translated("Port (default 3306):"));
  setRowLabel(treeIdEdit_, translated("Tree ID (empty=all):"));
  setRowLabel(startTimeEdit_, translated("Start-time:"));
  setRowLabel(processedPlacesEdit_, translated("Processed places:"));
  setRowLabel(endTimeEdit_, translated("End-time:"));
  setRowLabel(durationEdit_, translated("Duration:"));
  closeButton_->setText(translated("Close"));
  cancelButton_->setText(translated("Cancel"));
}

// Host and port are trimmed; user, password and database keep any spaces typed.
SqlParameter TngSqlDialog::sqlParameter() const {
  SqlParameter p;
  p.host = zel::fromQString(hostEdit_->text().trimmed());
  p.port = portFromText(zel::fromQString(portEdit_->text().trimmed()));
  p.user = zel::fromQString(userEdit_->text());
  p.password = zel::fromQString(passwordEdit_->text());
  p.database = zel::fromQString(databaseEdit_->text());
  p.trustFolder = trustFolder_;
  return p;
}

// Unlike the host, the tree ID is passed on untrimmed.
std::string TngSqlDialog::treeId() const { return zel::fromQString(treeIdEdit_->text()); }

// Shows the step's running text in the pending colour and lets the window paint it before the slow
// work starts.
void TngSqlDialog::stepPending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, StepColourPending);
  letRepaint();
}

void TngSqlDialog::stepDone(QLabel* step, const QString& text, const QDateTime& since) {
  // The done text gains the time elapsed since `since`, in parentheses.
  step->setText(text + QStringLiteral(" (") + durationText(since, zel::ui().now()) + QStringLiteral(")"));
  setColour(step, StepColourDone);
  letRepaint();
}

void TngSqlDialog::letRepaint(bool force) { zel::processPendingPaint(force); }

void TngSqlDialog::showStartTime() {
  startTime_ = zel::ui().now();
  startTimeEdit_->setText(timeText(startTime_));
  letRepaint();
}

// showStartTime must have run first, as the duration is measured from startTime_.
void TngSqlDialog::showEndTime() {
  endTime_ = zel::ui().now();
  endTimeEdit_->setText(timeText(endTime_));
  durationEdit_->setText(durationText(startTime_, endTime_));
}

// On failure, sqlShowNotConnected shows the error, the step keeps its pending text and nullopt
// comes back. On success, the step turns done and the session moves out to the caller.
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
  // A failed disconnect leaves the step in its pending state.
  if (session.disconnect()) stepDone(step, translated("Step 4 - Database disconnected"), since);
}

void TngSqlDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focuses Start only when no run is going, so showing the dialog mid-run does not move the
  // focus.
  if (!running()) startButton_->setFocus();
}

void TngSqlDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);  // the settings table stores the inputs now
}

void TngSqlDialog::restoreSettings() {
  // Each dialog keeps its own access data, under its own name.
  auto* table = new zel::FormPersist(objectName().toStdString(), "Zelvora", this);
  table->text(hostEdit_)
      .text(portEdit_)
      .text(userEdit_)
      .text(passwordEdit_, true)
      .text(databaseEdit_)
      .text(treeIdEdit_);
  table->attach(this, false);
  table->restore();
}
