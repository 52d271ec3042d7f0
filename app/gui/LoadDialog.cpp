#include "app/gui/LoadDialog.h"
#include "app/core/startup/AppContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "platform/BusyCursor.h"
#include "platform/FormPersist.h"
#include "app/core/data/MapList.h"
#include "platform/Numbers.h"
#include "platform/Repaint.h"
#include "app/gui/PlaceTrees.h"
#include "platform/UiService.h"

namespace {

QString count(std::size_t n) { return QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(n))); }

QString timeText(const QDateTime& t) { return QLocale().toString(t.time(), QStringLiteral("HH:mm:ss")); }

QString durationText(const QDateTime& from, const QDateTime& to) {
  qint64 ms = from.msecsTo(to);
  if (ms < 0) ms = 0;
  return QLocale().toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), QStringLiteral("HH:mm:ss.zzz"));
}

void letRepaint() { zel::processPendingPaint(true); }

QLineEdit* countEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel* stepLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void setColour(QLabel* label, unsigned rgb) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  label->setPalette(p);
}

}  // namespace

LoadDialog::LoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* readyTree,
                       QTreeWidget* unreadyTree)
    : QDialog(parent), gedcomFile_(gedcomFile), readyTree_(readyTree), unreadyTree_(unreadyTree), context_(context) {
  setObjectName(QStringLiteral("F_Load"));
  setModal(true);

  labelStep1 = stepLabel(this, "ElLabel_Step_1");
  setColour(labelStep1, StepColourDone);
  checkBoxOnlyLoadPlaces = new QCheckBox(this);
  checkBoxOnlyLoadPlaces->setObjectName(QStringLiteral("ElCheckBox_Only_load_places"));
  checkBoxDisableShowingOccurringIndividuals = new QCheckBox(this);
  checkBoxDisableShowingOccurringIndividuals->setObjectName(
      QStringLiteral("ElCheckBox_Disable_showing_occurring_individuals"));
  buttonStart = new QPushButton(this);
  buttonStart->setObjectName(QStringLiteral("ElPopupButton_Start"));
  buttonStart->setDefault(true);
  buttonStart->setAutoDefault(true);
  editStartTime = countEdit(this, "ElEdit_Start_time");
  labelStep2 = stepLabel(this, "ElLabel_Step_2");
  editRows = countEdit(this, "ElEdit_rows");
  labelStep3 = stepLabel(this, "ElLabel_Step_3");
  editProcessedRows = countEdit(this, "ElEdit_processed_rows");
  editFoundedIndividuals = countEdit(this, "ElEdit_founded_individuals");
  editFoundedPlaces = countEdit(this, "ElEdit_founded_places");
  labelStep4 = stepLabel(this, "ElLabel_Step_4");
  editPlacesWithoutCoordinates = countEdit(this, "ElEdit_places_without_coordinates");
  editPlacesWithCoordinates = countEdit(this, "ElEdit_places_with_coordinates");
  editEndTime = countEdit(this, "ElEdit_End_Time");
  editDuration = countEdit(this, "ElEdit_Duration");
  buttonClose = new QPushButton(this);
  buttonClose->setObjectName(QStringLiteral("ElButton_Close"));
  buttonClose->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  auto form = [&](std::initializer_list<QLineEdit*> edits) {
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (QLineEdit* e : edits) {
      auto* label = new QLabel(this);
      label->setObjectName(e->objectName() + QStringLiteral("_Label"));
      label->setBuddy(e);
      f->addRow(label, e);
    }
    layout->addLayout(f);
  };
  layout->addWidget(labelStep1);
  layout->addWidget(checkBoxOnlyLoadPlaces);
  layout->addWidget(checkBoxDisableShowingOccurringIndividuals);
  layout->addWidget(buttonStart);
  form({editStartTime});
  layout->addWidget(labelStep2);
  form({editRows});
  layout->addWidget(labelStep3);
  form({editProcessedRows, editFoundedIndividuals, editFoundedPlaces});
  layout->addWidget(labelStep4);
  form({editPlacesWithoutCoordinates, editPlacesWithCoordinates, editEndTime, editDuration});
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonClose);
  layout->addLayout(buttons);
  resize(242, 499);

  connect(buttonStart, &QPushButton::clicked, this, [this] { buttonStartClick(); });
  connect(buttonClose, &QPushButton::clicked, this, &LoadDialog::reject);
  formCreate();
  resetSteps();

  auto* table = new zel::FormPersist("F_Load", "Zelvora", this);
  table->checked(checkBoxOnlyLoadPlaces).checked(checkBoxDisableShowingOccurringIndividuals);
  table->attach(this);
}

void LoadDialog::formCreate() {
  setWindowTitle(translated("Load GEDCOM"));
  labelStep1->setText(translated("Step 1 - Choose options"));
  checkBoxOnlyLoadPlaces->setText(translated("Only load places (Step 4)"));
  checkBoxDisableShowingOccurringIndividuals->setText(translated("Disable showing of occurring individuals") +
                                                      QStringLiteral("\n") +
                                                      translated("(Use this option with big GEDCOM files)"));
  buttonStart->setText(translated("Start Loading and Processing"));
  buttonClose->setText(translated("Close"));
  const std::pair<QLineEdit*, const char*> labels[] = {
      {editStartTime, QT_TR_NOOP("Start-time:")},
      {editRows, QT_TR_NOOP("Rows in file:")},
      {editProcessedRows, QT_TR_NOOP("Processed rows:")},
      // Step 3 counts the file's records and lines; step 4 the distinct places of the trees.
      {editFoundedIndividuals, QT_TR_NOOP("Individuals (INDI records):")},
      {editFoundedPlaces, QT_TR_NOOP("Place entries (PLAC lines):")},
      {editPlacesWithoutCoordinates, QT_TR_NOOP("Places without coordinates:")},
      {editPlacesWithCoordinates, QT_TR_NOOP("Places with coordinates:")},
      {editEndTime, QT_TR_NOOP("End-time:")},
      {editDuration, QT_TR_NOOP("Duration:")},
  };
  for (const auto& [edit, text] : labels)
    if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label")))
      label->setText(translated(text));
}

void LoadDialog::stepPending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, StepColourPending);
}

void LoadDialog::stepDone(QLabel* step, const QString& suffix) {
  step->setText(step->text() + QStringLiteral(" (") + suffix + QStringLiteral(")"));
  setColour(step, StepColourDone);
}

void LoadDialog::resetSteps() {
  editStartTime->clear();
  stepPending(labelStep2, translated("Step 2 - Load GEDCOM"));
  stepPending(labelStep3, translated("Step 3 - Process data"));
  stepPending(labelStep4, translated("Step 4 - Generate lists"));
  for (QLineEdit* e : {editRows, editProcessedRows, editFoundedIndividuals, editFoundedPlaces,
                       editPlacesWithoutCoordinates, editPlacesWithCoordinates, editEndTime, editDuration})
    e->clear();
}

void LoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running_) {
    resetSteps();
    buttonStart->setFocus();
  }
}

void LoadDialog::reject() {
  // The run works inside this dialog: it cannot be closed under it.
  if (running_) return;
  QDialog::reject();
}

void LoadDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void LoadDialog::buttonStartClick() {
  if (running_) return;
  running_ = true;
  buttonStart->setEnabled(false);
  buttonClose->setEnabled(false);
  struct EndRun {
    LoadDialog* d;
    ~EndRun() {
      d->running_ = false;
      d->buttonStart->setEnabled(true);
      d->buttonClose->setEnabled(true);
    }
  } endRun{this};
  try {
    context_.hideIndividuals = checkBoxDisableShowingOccurringIndividuals->isChecked();
    zel::BusyCursor busy;
    resetSteps();
    processed_ = individuals_ = places_ = 0;
    startTime_ = zel::ui().now();
    editStartTime->setText(timeText(startTime_));
    letRepaint();
    if (checkBoxOnlyLoadPlaces->isChecked()) {
      context_.placePersons.clear();
      const QString skipped = translated("skipped");
      stepDone(labelStep2, skipped);
      stepDone(labelStep3, skipped);
      letRepaint();
    } else if (loadGedcomPlaces(context_, gedcomFile_.toStdString(), this) == 1) {
      return;  // refused: the table, its file, the list and the trees stay as they were
    }
    const QDateTime step4 = zel::ui().now();
    fillPlaceTrees(context_, readyTree_, unreadyTree_, true, editPlacesWithoutCoordinates, editPlacesWithCoordinates);
    stepDone(labelStep4, durationText(step4, zel::ui().now()));
    letRepaint();
    endTime_ = zel::ui().now();
    editEndTime->setText(timeText(endTime_));
    editDuration->setText(durationText(startTime_, endTime_));
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void LoadDialog::showCounters(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastShown_ < std::chrono::milliseconds(50)) return;
  lastShown_ = now;
  if (processed_) editProcessedRows->setText(count(processed_));
  if (individuals_) editFoundedIndividuals->setText(count(individuals_));
  if (places_) editFoundedPlaces->setText(count(places_));
  letRepaint();
}

void LoadDialog::rowsRead(std::size_t rows) {
  editRows->setText(count(rows));
  stepDone(labelStep2, durationText(startTime_, zel::ui().now()));
  letRepaint();
  step3Start_ = zel::ui().now();
}

void LoadDialog::processedRows(std::size_t row) {
  processed_ = row;
  showCounters(false);
}

void LoadDialog::foundedIndividuals(std::size_t n) {
  individuals_ = n;
  showCounters(false);
}

void LoadDialog::foundedPlaces(std::size_t n) {
  places_ = n;
  showCounters(false);
}

void LoadDialog::processingDone(std::size_t, std::size_t individuals, std::size_t places) {
  editProcessedRows->setText(editRows->text());
  editFoundedIndividuals->setText(count(individuals));
  editFoundedPlaces->setText(count(places));
  letRepaint();
  stepDone(labelStep3, durationText(step3Start_, zel::ui().now()));
  letRepaint();
}

void showLoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* resultTree,
                    QTreeWidget* readyTree, QTreeWidget* unreadyTree) {
  if (resultTree) {
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  LoadDialog dialog(parent, context, gedcomFile, readyTree, unreadyTree);
  dialog.exec();
}
