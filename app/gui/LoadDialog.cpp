/*
 * A modal dialog that runs the GEDCOM load and shows its four steps: options, reading the file,
 * processing its rows and building the place trees. run hands the work to runWork.
 * loadGedcomPlaces reports back through rowsRead, processedRows, foundedIndividuals, foundedPlaces
 * and processingDone, which fill read-only fields and mark steps done with their durations. The
 * steps are reset whenever the dialog is shown while idle. The two option boxes are persisted
 * through FormPersist.
 */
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

// Called after each visible change, so progress appears while the long load is still running.
void letRepaint() { zel::processPendingPaint(true); }

// A read-only, right-aligned field for a count or a time.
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

  step1Label_ = stepLabel(this, "ElLabel_Step_1");
  // Step 1 starts in the done colour. Only steps 2 to 4 are reset to pending.
  setColour(step1Label_, StepColourDone);
  onlyPlacesCheck_ = new QCheckBox(this);
  onlyPlacesCheck_->setObjectName(QStringLiteral("ElCheckBox_Only_load_places"));
  noIndividualsCheck_ = new QCheckBox(this);
  noIndividualsCheck_->setObjectName(QStringLiteral("ElCheckBox_Disable_showing_occurring_individuals"));
  startButton_ = new QPushButton(this);
  startButton_->setObjectName(QStringLiteral("ElPopupButton_Start"));
  startButton_->setDefault(true);
  // Start is the default button and Close is not auto-default, so Enter starts the load.
  startButton_->setAutoDefault(true);
  startTimeEdit_ = countEdit(this, "ElEdit_Start_time");
  step2Label_ = stepLabel(this, "ElLabel_Step_2");
  rowsEdit_ = countEdit(this, "ElEdit_rows");
  step3Label_ = stepLabel(this, "ElLabel_Step_3");
  processedRowsEdit_ = countEdit(this, "ElEdit_processed_rows");
  foundIndividualsEdit_ = countEdit(this, "ElEdit_founded_individuals");
  foundPlacesEdit_ = countEdit(this, "ElEdit_founded_places");
  step4Label_ = stepLabel(this, "ElLabel_Step_4");
  placesWithoutCoordinatesEdit_ = countEdit(this, "ElEdit_places_without_coordinates");
  placesWithCoordinatesEdit_ = countEdit(this, "ElEdit_places_with_coordinates");
  endTimeEdit_ = countEdit(this, "ElEdit_End_Time");
  durationEdit_ = countEdit(this, "ElEdit_Duration");
  closeButton_ = new QPushButton(this);
  closeButton_->setObjectName(QStringLiteral("ElButton_Close"));
  closeButton_->setAutoDefault(false);
  setRunButtons({startButton_, closeButton_});

  auto* layout = new QVBoxLayout(this);
  // Each field's label is named after the field plus "_Label". setTexts finds labels by that name,
  // so renaming one side leaves the label without text.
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
  layout->addWidget(step1Label_);
  layout->addWidget(onlyPlacesCheck_);
  layout->addWidget(noIndividualsCheck_);
  layout->addWidget(startButton_);
  form({startTimeEdit_});
  layout->addWidget(step2Label_);
  form({rowsEdit_});
  layout->addWidget(step3Label_);
  form({processedRowsEdit_, foundIndividualsEdit_, foundPlacesEdit_});
  layout->addWidget(step4Label_);
  form({placesWithoutCoordinatesEdit_, placesWithCoordinatesEdit_, endTimeEdit_, durationEdit_});
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(242, 499);

  connect(startButton_, &QPushButton::clicked, this, [this] { run(); });
  connect(closeButton_, &QPushButton::clicked, this, &LoadDialog::reject);
  setTexts();
  // setTexts runs before resetSteps, and resetSteps gives the step labels their pending texts
  // before the first show.
  resetSteps();

  auto* table = new zel::FormPersist("F_Load", "Zelvora", this);
  // Only the two option check boxes are persisted, under "F_Load".
  table->checked(onlyPlacesCheck_).checked(noIndividualsCheck_);
  table->attach(this);
}

void LoadDialog::setTexts() {
  setWindowTitle(translated("Load GEDCOM"));
  step1Label_->setText(translated("Step 1 - Choose options"));
  onlyPlacesCheck_->setText(translated("Only load places (Step 4)"));
  noIndividualsCheck_->setText(translated("Disable showing of occurring individuals") + QStringLiteral("\n") +
                               translated("(Use this option with big GEDCOM files)"));
  startButton_->setText(translated("Start Loading and Processing"));
  closeButton_->setText(translated("Close"));
  // QT_TR_NOOP only marks the source texts for translation. They are translated inside the loop.
  const std::pair<QLineEdit*, const char*> labels[] = {
      {startTimeEdit_, QT_TR_NOOP("Start-time:")},
      {rowsEdit_, QT_TR_NOOP("Rows in file:")},
      {processedRowsEdit_, QT_TR_NOOP("Processed rows:")},
      // Step 3 counts the file's records and lines; step 4 the distinct places of the trees.
      {foundIndividualsEdit_, QT_TR_NOOP("Individuals (INDI records):")},
      {foundPlacesEdit_, QT_TR_NOOP("Place entries (PLAC lines):")},
      {placesWithoutCoordinatesEdit_, QT_TR_NOOP("Places without coordinates:")},
      {placesWithCoordinatesEdit_, QT_TR_NOOP("Places with coordinates:")},
      {endTimeEdit_, QT_TR_NOOP("End-time:")},
      {durationEdit_, QT_TR_NOOP("Duration:")},
  };
  // A field whose label cannot be found is skipped.
  for (const auto& [edit, text] : labels)
    if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label")))
      label->setText(translated(text));
}

void LoadDialog::stepPending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, StepColourPending);
}

void LoadDialog::stepDone(QLabel* step, const QString& suffix) {
  // The suffix is appended to the label's current text, e.g. "Step 3 - Process data (skipped)".
  // Each stepDone therefore needs a stepPending before it, or the suffixes pile up; resetSteps
  // provides that.
  step->setText(step->text() + QStringLiteral(" (") + suffix + QStringLiteral(")"));
  setColour(step, StepColourDone);
}

void LoadDialog::resetSteps() {
  startTimeEdit_->clear();
  stepPending(step2Label_, translated("Step 2 - Load GEDCOM"));
  stepPending(step3Label_, translated("Step 3 - Process data"));
  stepPending(step4Label_, translated("Step 4 - Generate lists"));
  for (QLineEdit* e : {rowsEdit_, processedRowsEdit_, foundIndividualsEdit_, foundPlacesEdit_,
                       placesWithoutCoordinatesEdit_, placesWithCoordinatesEdit_, endTimeEdit_, durationEdit_})
    e->clear();
}

void LoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // While a run is going, a new show leaves the progress as it is.
  if (!running()) {
    resetSteps();
    startButton_->setFocus();
  }
}

void LoadDialog::run() {
  runWork([this] {
    // The option is stored in the context before loading.
    context_.hideIndividuals = noIndividualsCheck_->isChecked();
    resetSteps();
    // The counters are zeroed so showCounters cannot display values from an earlier run.
    processed_ = individuals_ = places_ = 0;
    startTime_ = zel::ui().now();
    startTimeEdit_->setText(timeText(startTime_));
    letRepaint();
    // With "only places", the place-person list is cleared and steps 2 and 3 are marked skipped.
    // Step 4 then builds the trees from the tables already in the context.
    if (onlyPlacesCheck_->isChecked()) {
      context_.placePersons.clear();
      const QString skipped = translated("skipped");
      stepDone(step2Label_, skipped);
      stepDone(step3Label_, skipped);
      letRepaint();
    } else if (loadGedcomPlaces(context_, gedcomFile_.toStdString(), this) == LoadResult::Refused) {
      return;  // refused: the table, its file, the list and the trees stay as they were
    }
    const QDateTime step4 = zel::ui().now();
    // The last two fields receive the counts of places with and without coordinates.
    fillPlaceTrees(context_, readyTree_, unreadyTree_, true, placesWithoutCoordinatesEdit_, placesWithCoordinatesEdit_);
    stepDone(step4Label_, durationText(step4, zel::ui().now()));
    letRepaint();
    endTime_ = zel::ui().now();
    endTimeEdit_->setText(timeText(endTime_));
    durationEdit_->setText(durationText(startTime_, endTime_));
  });
}

void LoadDialog::showCounters(bool force) {
  const auto now = std::chrono::steady_clock::now();
  // Updates are limited to one every 50 ms unless forced. For example, rows reported over one
  // second update the fields about 20 times.
  if (!force && now - lastShown_ < std::chrono::milliseconds(50)) return;
  lastShown_ = now;
  // Zero counters are not written, so a field stays empty until its first non-zero value.
  if (processed_) processedRowsEdit_->setText(countText(processed_));
  if (individuals_) foundIndividualsEdit_->setText(countText(individuals_));
  if (places_) foundPlacesEdit_->setText(countText(places_));
  letRepaint();
}

void LoadDialog::rowsRead(std::size_t rows) {
  rowsEdit_->setText(countText(rows));
  stepDone(step2Label_, durationText(startTime_, zel::ui().now()));
  letRepaint();
  // Step 3's start time is taken after the repaint, so step 3's duration does not include it.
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

// The processed-rows field is set to the file's row count, and the first argument is ignored. The
// final counts are written without the 50 ms limit.
void LoadDialog::processingDone(std::size_t, std::size_t individuals, std::size_t places) {
  processedRowsEdit_->setText(rowsEdit_->text());
  foundIndividualsEdit_->setText(countText(individuals));
  foundPlacesEdit_->setText(countText(places));
  letRepaint();
  stepDone(step3Label_, durationText(step3Start_, zel::ui().now()));
  letRepaint();
}

void showLoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* resultTree,
                    QTreeWidget* readyTree, QTreeWidget* unreadyTree) {
  if (resultTree) {
    // Updates are turned off while the result tree is cleared, so it is repainted once and not for
    // each removed item.
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  LoadDialog dialog(parent, context, gedcomFile, readyTree, unreadyTree);
  // exec blocks until the dialog closes; the dialog is destroyed when this function returns.
  dialog.exec();
}
