#include "app/gui/LoadDialog.h"
#include "app/core/startup/AppContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/FormPersist.h"
#include "app/core/data/MapList.h"
#include "platform/Repaint.h"
#include "app/gui/PlaceTrees.h"
#include "platform/UiService.h"

namespace {

void letRepaint() { zel::processPendingPaint(true); }

QLineEdit* countEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace

LoadDialog::LoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* readyTree,
                       QTreeWidget* unreadyTree)
    : WorkDialog(parent), gedcomFile_(gedcomFile), readyTree_(readyTree), unreadyTree_(unreadyTree), context_(context) {
  setObjectName(QStringLiteral("F_Load"));
  setModal(true);

  labelStep1_ = stepLabel(this, "ElLabel_Step_1");
  setColour(labelStep1_, StepColourDone);
  checkBoxOnlyLoadPlaces_ = new QCheckBox(this);
  checkBoxOnlyLoadPlaces_->setObjectName(QStringLiteral("ElCheckBox_Only_load_places"));
  checkBoxDisableShowingOccurringIndividuals_ = new QCheckBox(this);
  checkBoxDisableShowingOccurringIndividuals_->setObjectName(
      QStringLiteral("ElCheckBox_Disable_showing_occurring_individuals"));
  buttonStart_ = new QPushButton(this);
  buttonStart_->setObjectName(QStringLiteral("ElPopupButton_Start"));
  buttonStart_->setDefault(true);
  buttonStart_->setAutoDefault(true);
  editStartTime_ = countEdit(this, "ElEdit_Start_time");
  labelStep2_ = stepLabel(this, "ElLabel_Step_2");
  editRows_ = countEdit(this, "ElEdit_rows");
  labelStep3_ = stepLabel(this, "ElLabel_Step_3");
  editProcessedRows_ = countEdit(this, "ElEdit_processed_rows");
  editFoundedIndividuals_ = countEdit(this, "ElEdit_founded_individuals");
  editFoundedPlaces_ = countEdit(this, "ElEdit_founded_places");
  labelStep4_ = stepLabel(this, "ElLabel_Step_4");
  editPlacesWithoutCoordinates_ = countEdit(this, "ElEdit_places_without_coordinates");
  editPlacesWithCoordinates_ = countEdit(this, "ElEdit_places_with_coordinates");
  editEndTime_ = countEdit(this, "ElEdit_End_Time");
  editDuration_ = countEdit(this, "ElEdit_Duration");
  buttonClose_ = new QPushButton(this);
  buttonClose_->setObjectName(QStringLiteral("ElButton_Close"));
  buttonClose_->setAutoDefault(false);
  setRunButtons({buttonStart_, buttonClose_});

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
  layout->addWidget(labelStep1_);
  layout->addWidget(checkBoxOnlyLoadPlaces_);
  layout->addWidget(checkBoxDisableShowingOccurringIndividuals_);
  layout->addWidget(buttonStart_);
  form({editStartTime_});
  layout->addWidget(labelStep2_);
  form({editRows_});
  layout->addWidget(labelStep3_);
  form({editProcessedRows_, editFoundedIndividuals_, editFoundedPlaces_});
  layout->addWidget(labelStep4_);
  form({editPlacesWithoutCoordinates_, editPlacesWithCoordinates_, editEndTime_, editDuration_});
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonClose_);
  layout->addLayout(buttons);
  resize(242, 499);

  connect(buttonStart_, &QPushButton::clicked, this, [this] { run(); });
  connect(buttonClose_, &QPushButton::clicked, this, &LoadDialog::reject);
  setTexts();
  resetSteps();

  auto* table = new zel::FormPersist("F_Load", "Zelvora", this);
  table->checked(checkBoxOnlyLoadPlaces_).checked(checkBoxDisableShowingOccurringIndividuals_);
  table->attach(this);
}

void LoadDialog::setTexts() {
  setWindowTitle(translated("Load GEDCOM"));
  labelStep1_->setText(translated("Step 1 - Choose options"));
  checkBoxOnlyLoadPlaces_->setText(translated("Only load places (Step 4)"));
  checkBoxDisableShowingOccurringIndividuals_->setText(translated("Disable showing of occurring individuals") +
                                                       QStringLiteral("\n") +
                                                       translated("(Use this option with big GEDCOM files)"));
  buttonStart_->setText(translated("Start Loading and Processing"));
  buttonClose_->setText(translated("Close"));
  const std::pair<QLineEdit*, const char*> labels[] = {
      {editStartTime_, QT_TR_NOOP("Start-time:")},
      {editRows_, QT_TR_NOOP("Rows in file:")},
      {editProcessedRows_, QT_TR_NOOP("Processed rows:")},
      // Step 3 counts the file's records and lines; step 4 the distinct places of the trees.
      {editFoundedIndividuals_, QT_TR_NOOP("Individuals (INDI records):")},
      {editFoundedPlaces_, QT_TR_NOOP("Place entries (PLAC lines):")},
      {editPlacesWithoutCoordinates_, QT_TR_NOOP("Places without coordinates:")},
      {editPlacesWithCoordinates_, QT_TR_NOOP("Places with coordinates:")},
      {editEndTime_, QT_TR_NOOP("End-time:")},
      {editDuration_, QT_TR_NOOP("Duration:")},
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
  editStartTime_->clear();
  stepPending(labelStep2_, translated("Step 2 - Load GEDCOM"));
  stepPending(labelStep3_, translated("Step 3 - Process data"));
  stepPending(labelStep4_, translated("Step 4 - Generate lists"));
  for (QLineEdit* e : {editRows_, editProcessedRows_, editFoundedIndividuals_, editFoundedPlaces_,
                       editPlacesWithoutCoordinates_, editPlacesWithCoordinates_, editEndTime_, editDuration_})
    e->clear();
}

void LoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running()) {
    resetSteps();
    buttonStart_->setFocus();
  }
}

void LoadDialog::run() {
  runWork([this] {
    context_.hideIndividuals = checkBoxDisableShowingOccurringIndividuals_->isChecked();
    resetSteps();
    processed_ = individuals_ = places_ = 0;
    startTime_ = zel::ui().now();
    editStartTime_->setText(timeText(startTime_));
    letRepaint();
    if (checkBoxOnlyLoadPlaces_->isChecked()) {
      context_.placePersons.clear();
      const QString skipped = translated("skipped");
      stepDone(labelStep2_, skipped);
      stepDone(labelStep3_, skipped);
      letRepaint();
    } else if (loadGedcomPlaces(context_, gedcomFile_.toStdString(), this) == LoadResult::Refused) {
      return;  // refused: the table, its file, the list and the trees stay as they were
    }
    const QDateTime step4 = zel::ui().now();
    fillPlaceTrees(context_, readyTree_, unreadyTree_, true, editPlacesWithoutCoordinates_, editPlacesWithCoordinates_);
    stepDone(labelStep4_, durationText(step4, zel::ui().now()));
    letRepaint();
    endTime_ = zel::ui().now();
    editEndTime_->setText(timeText(endTime_));
    editDuration_->setText(durationText(startTime_, endTime_));
  });
}

void LoadDialog::showCounters(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastShown_ < std::chrono::milliseconds(50)) return;
  lastShown_ = now;
  if (processed_) editProcessedRows_->setText(countText(processed_));
  if (individuals_) editFoundedIndividuals_->setText(countText(individuals_));
  if (places_) editFoundedPlaces_->setText(countText(places_));
  letRepaint();
}

void LoadDialog::rowsRead(std::size_t rows) {
  editRows_->setText(countText(rows));
  stepDone(labelStep2_, durationText(startTime_, zel::ui().now()));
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
  editProcessedRows_->setText(editRows_->text());
  editFoundedIndividuals_->setText(countText(individuals));
  editFoundedPlaces_->setText(countText(places));
  letRepaint();
  stepDone(labelStep3_, durationText(step3Start_, zel::ui().now()));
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
