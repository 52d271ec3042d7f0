/*
 * A dialog that writes the coordinates of place records to a TNG database over SQL, showing its
 * steps as labels with start, end and duration times. The constructor builds the step labels and
 * count edits, lays them out with the base dialog's helpers and connects the start button to
 * savePlaces. savePlaces runs the connect, process and disconnect steps inside runWork, and the
 * callbacks it passes write the place total and progress into the edits. saveTngCoordinates does
 * the database work on its own: it filters the table to rows with a TNG id (and the given tree),
 * copies their row numbers, clears the filter and sends one coordinate update per row.
 */
#include "app/gui/SaveTngSqlDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/data/PlaceTables.h"
#include "platform/MemTable.h"
#include "platform/ScopeExit.h"
#include "platform/UiService.h"

SaveTngSqlDialog::SaveTngSqlDialog(QWidget* parent, zel::MemTable& places, std::string trustFolder)
    : TngSqlDialog(parent, "F_Save_TNG_SQL", std::move(trustFolder)), places_(places) {
  // The widgets must exist before the layout calls below place them in order.
  step2Label_ = stepLabel(this, "ElLabel_Step_2");
  step3Label_ = stepLabel(this, "ElLabel_Step_3");
  placeCountEdit_ = makeCountEdit("ElEdit_Number_of_places");
  step4Label_ = stepLabel(this, "ElLabel_Step_4");

  buildOptions();
  addCaption(step2Label_);
  addCaption(step3Label_);
  addRow(placeCountEdit_);
  addRow(processedPlacesEdit_);
  addCaption(step4Label_);
  finishLayout();

  connect(startButton_, &QPushButton::clicked, this, [this] { savePlaces(); });
  setTexts();
  // Sets the pending step texts the dialog first shows.
  resetSaveSteps();
}

void SaveTngSqlDialog::setTexts() {
  setWindowTitle(translated("Save places to TNG via SQL"));
  translateCommon();
  startButton_->setText(translated("Start Saving"));
  setRowLabel(placeCountEdit_, translated("Number of places:"));
}

void SaveTngSqlDialog::resetSaveSteps() {
  // The number of places stays from the last run.
  for (QLineEdit* e : {startTimeEdit_, endTimeEdit_, durationEdit_, processedPlacesEdit_}) e->clear();
  stepPending(step2Label_, translated("Step 2 - Connect database"));
  stepPending(step3Label_, translated("Step 3 - Process data"));
  stepPending(step4Label_, translated("Step 4 - Disconnect database"));
}

void SaveTngSqlDialog::savePlaces() {
  runWork([this] {
    resetSaveSteps();
    showStartTime();
    const SqlParameter parameter = sqlParameter();
    const std::string tree = treeId();

    // Without a session, steps 3 and 4 are skipped, but the end time is still shown.
    if (std::optional<TngDatabaseSession> session = connectStep(step2Label_, parameter)) {
      stepPending(step3Label_, translated("Step 3 - Processing data ..."));
      // The start of step 3, used by stepDone to report how long processing took.
      const QDateTime since = zel::ui().now();
      saveTngCoordinates(
          *session, places_, tree,
          [this](std::size_t n) {
            placeCountEdit_->setText(countText(n));
            letRepaint();
          },
          [this](std::size_t n) {
            processedPlacesEdit_->setText(countText(n));
            letRepaint(false);
          });
      stepDone(step3Label_, translated("Step 3 - Data processed"), since);
      disconnectStep(step4Label_, *session);
    }

    showEndTime();
  });
}

void saveTngCoordinates(TngDatabaseSession& session, zel::MemTable& places, const std::string& treeId,
                        const std::function<void(std::size_t)>& count, const std::function<void(std::size_t)>& progress,
                        const std::string& table) {
  const int id = places.field("TNG_ID"), gedcom = places.field("TNG_gedcom"), latitude = places.field("latitude"),
            longitude = places.field("longitude");
  std::vector<std::size_t> rows;
  {
    // Clears the filter on leaving the block, even on an exception; any filter set before the call
    // is gone afterwards as well.
    const zel::ScopeExit unrestricted([&places] { places.clearFilter(); });
    places.setFilter([&](const zel::MemTable& t, std::size_t row) {
      // Rows without a TNG_ID are left out; with an empty treeId every other row qualifies.
      if (t.isNullAt(row, id)) return false;
      if (treeId.empty()) return true;
      // A cell that holds no string, or a different one, does not match the tree.
      const auto* s = std::get_if<std::string>(&t.get(row, gedcom));
      return s && *s == treeId;
    });
    // The row numbers are copied while the filter is still active, before the scope exit clears
    // it.
    rows = places.visibleRows();
  }
  if (count) count(rows.size());
  std::size_t done = 0;
  for (std::size_t row : rows) {
    if (progress) progress(++done);
    std::optional<std::string> tree;
    // The tree is passed only when one was asked for; otherwise it stays empty.
    if (!treeId.empty()) tree = places.asString(row, gedcom);
    sqlUpdateCoordinatesById(session, places.asInt(row, id), tree, places.asString(row, longitude),
                             places.asString(row, latitude), table);
  }
}

void showSaveTngSqlDialog(QWidget* parent, zel::MemTable& places, const std::string& trustFolder) {
  // Shown modally; the dialog lives on the stack until exec returns.
  SaveTngSqlDialog dialog(parent, places, trustFolder);
  dialog.exec();
}
