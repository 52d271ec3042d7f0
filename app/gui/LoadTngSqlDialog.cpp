/*
 * Builds the dialog that loads a TNG site's places over SQL and runs its steps in order inside
 * runWork: connect, query the places into a CSV file and load it into the tngPlaces table,
 * disconnect, merge those rows into gedcomPlaces, and refill the ready and unready trees. Both
 * tables come from the shared PlaceTables in AppContext, so the merged places are the ones the
 * rest of the program sees. mergeTngPlaces matches rows by a text key built from the TNG ID and
 * tree. showLoadTngSqlDialog empties the results tree first and runs the dialog modally on the
 * stack.
 */
#include "app/gui/LoadTngSqlDialog.h"
#include "app/core/startup/AppContext.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>

#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "platform/Guard.h"
#include "platform/ScopeExit.h"
#include "app/core/data/TableStorage.h"
#include "app/gui/PlaceTrees.h"
#include "app/core/data/Records.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

LoadTngSqlDialog::LoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* readyTree,
                                   QTreeWidget* unreadyTree)
    : TngSqlDialog(parent, "F_Load_TNG_SQL", context.folders.data),
      readyTree_(readyTree),
      unreadyTree_(unreadyTree),
      context_(context) {
  // The step labels and count fields are created first; the add calls below then lay them out in
  // step order, captions followed by their counter rows.
  step2Label_ = stepLabel(this, "ElLabel_Step_2");
  step3Label_ = stepLabel(this, "ElLabel_Step_3");
  placesEdit_ = makeCountEdit("ElEdit_places");
  step4Label_ = stepLabel(this, "ElLabel_Step_4");
  step5Label_ = stepLabel(this, "ElLabel_Step_5");
  step6Label_ = stepLabel(this, "ElLabel_Step_6");
  placesWithCoordinatesEdit_ = makeCountEdit("ElEdit_places_with_coordinates");
  placesWithoutCoordinatesEdit_ = makeCountEdit("ElEdit_places_without_coordinates");

  buildOptions();
  addCaption(step2Label_);
  addCaption(step3Label_);
  addRow(placesEdit_);
  addCaption(step4Label_);
  addCaption(step5Label_);
  addRow(processedPlacesEdit_);
  addCaption(step6Label_);
  addRow(placesWithCoordinatesEdit_);
  addRow(placesWithoutCoordinatesEdit_);
  finishLayout();

  connect(startButton_, &QPushButton::clicked, this, [this] { loadPlaces(); });
  setTexts();
  // The dialog opens in its not-run state: empty fields and every step caption pending.
  resetLoadSteps();
}

void LoadTngSqlDialog::setTexts() {
  setWindowTitle(translated("Load places from TNG via SQL"));
  translateCommon();
  startButton_->setText(translated("Start Loading and Processing"));
  setRowLabel(placesEdit_, translated("Number of places:"));
  setRowLabel(placesWithCoordinatesEdit_, translated("Places with coordinates:"));
  setRowLabel(placesWithoutCoordinatesEdit_, translated("Places without coordinates:"));
}

void LoadTngSqlDialog::resetLoadSteps() {
  // Clearing the times and counters of an earlier run lets Start be pressed again in the same
  // dialog without stale numbers.
  for (QLineEdit* e : {startTimeEdit_, endTimeEdit_, durationEdit_, placesEdit_, processedPlacesEdit_,
                       placesWithCoordinatesEdit_, placesWithoutCoordinatesEdit_})
    e->clear();
  stepPending(step2Label_, translated("Step 2 - Connect database"));
  stepPending(step3Label_, translated("Step 3 - Query places"));
  stepPending(step4Label_, translated("Step 4 - Disconnect database"));
  stepPending(step5Label_, translated("Step 5 - Process data"));
  stepPending(step6Label_, translated("Step 6 - Generate lists"));
}

void LoadTngSqlDialog::loadPlaces() {
  runWork([this] {
    // The reset happens inside the run, so every press of Start begins from empty fields.
    resetLoadSteps();
    showStartTime();
    const SqlParameter parameter = sqlParameter();
    const std::string tree = treeId();
    PlaceTables& dm = context_.placeTables;
    zel::MemTable& tng = dm.tngPlaces;
    zel::MemTable& places = dm.gedcomPlaces;

    // Holds the start of the current step; each stepDone gets it together with the step's done
    // caption.
    QDateTime since;
    // The session is the run's: its connection ends with it, also when the run ends by an error.
    if (std::optional<TngDatabaseSession> session = connectStep(step2Label_, parameter)) {
      stepPending(step3Label_, translated("Step 3 - Querying places ..."));
      since = zel::ui().now();
      // A failed query leaves the CSV file, the tng table and step 3 untouched; the result is
      // still released and the session still disconnected below.
      if (sqlReadPlaces(*session, tree)) {
        // The query's rows pass through a CSV file in the data folder; ReadMode::Replace then
        // makes tng hold only this query's rows.
        const std::string resultFile = context_.folders.data + "TNG_SQL_places.txt";
        saveResultToCsv(*session, resultFile);
        // The table is opened only when it is not yet active, before the file is loaded into it.
        if (!tng.active()) tng.open();
        zel::loadTableFromFile(tng, resultFile, dm.csvTTngPlaces, zel::ReadMode::Replace);
        placesEdit_->setText(countText(tng.recordCount()));
        // Lets the place count show before the table is saved to disk.
        letRepaint();
        saveTable(tng, "", dm.dataFolder());
        stepDone(step3Label_, translated("Step 3 - Places queryed"), since);
      }
      // The query's result is released before its session is disconnected.
      session->result.reset();
      disconnectStep(step4Label_, *session);
    }

    // Steps 5 and 6 also run when the connection failed; they then work on whatever tng already
    // holds.
    stepPending(step5Label_, translated("Step 5 - Processing data ..."));
    since = zel::ui().now();
    // The callback gets the 1-based row number, so the field counts up row by row while the window
    // can repaint.
    mergeTngPlaces(tng, places, [this](std::size_t n) {
      processedPlacesEdit_->setText(countText(n));
      letRepaint(false);
    });
    // After the merge the processed count equals tng's row count.
    processedPlacesEdit_->setText(countText(tng.recordCount()));
    zel::saveTableToFile(places, dm.dataFolder() + GedcomPlacesFileName, dm.csvTGedcomPlaces);
    stepDone(step5Label_, translated("Step 5 - Data processed"), since);

    stepPending(step6Label_, translated("Step 6 - Generating lists ..."));
    since = zel::ui().now();
    {
      // The restriction ends with the step, also by an error.
      const zel::ScopeExit unrestricted([&places] { places.clearFilter(); });
      // With an empty tree ID every place fills the trees; otherwise only rows whose TNG_gedcom is
      // a string equal to it, so a null or non-string value hides the row.
      if (!tree.empty()) {
        const int gedcom = places.field("TNG_gedcom");
        places.setFilter([gedcom, tree](const zel::MemTable& t, std::size_t row) {
          const zel::Value& v = t.get(row, gedcom);
          const auto* s = std::get_if<std::string>(&v);
          return s && *s == tree;
        });
      }
      // Fills both trees from the shared places and writes the two counts into their fields.
      fillPlaceTrees(context_, readyTree_, unreadyTree_, true, placesWithoutCoordinatesEdit_,
                     placesWithCoordinatesEdit_);
    }
    stepDone(step6Label_, translated("Step 6 - Lists generated"), since);

    showEndTime();
  });
}

// Works in two passes: an index of the existing places by key, then one walk over tng that either
// updates the indexed row or appends a new one.
void mergeTngPlaces(const zel::MemTable& tng, zel::MemTable& places, const std::function<void(std::size_t)>& progress) {
  const int tID = tng.field("ID"), tGedcom = tng.field("gedcom"), tPlace = tng.field("place"),
            tLongitude = tng.field("longitude"), tLatitude = tng.field("latitude");
  const int pPlace = places.field("GEDCOM_PLAC"), pLatitude = places.field("latitude"),
            pLongitude = places.field("longitude"), pID = places.field("TNG_ID"), pGedcom = places.field("TNG_gedcom");
  // Own rows by TNG place ID and tree; the first row of a pair is the one found.
  auto key = [](const zel::MemTable& t, std::size_t row, int id, int gedcom) {
    // Example: ID 12 and tree "main" give "#12", a separator, then "#main"; a null gives "-". The
    // "#" prefix keeps a real value "-" (key "#-") apart from a null, and an empty value gives
    // "#".
    std::string k = t.isNullAt(row, id) ? std::string("-") : "#" + t.asString(row, id);
    return k + '\x1f' + (t.isNullAt(row, gedcom) ? std::string("-") : "#" + t.asString(row, gedcom));
  };
  std::unordered_map<std::string, std::size_t> own;
  // emplace never overwrites, so a duplicate key keeps the row seen first.
  for (std::size_t row = 0; row < places.recordCount(); ++row) own.emplace(key(places, row, pID, pGedcom), row);

  for (std::size_t row = 0; row < tng.recordCount(); ++row) {
    // Called before each row with row + 1, so the last call gets the full row count.
    if (progress) progress(row + 1);
    // Empty coordinates never overwrite stored ones in a matched row; an appended row takes them
    // as they are, empty or not.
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
      // ID and tree are copied as values, not as text, so the appended row's key matches the key
      // built from tng.
      places.set(r, pID, tng.get(row, tID));
      places.set(r, pGedcom, tng.get(row, tGedcom));
      // Indexing the new row makes a later tng row with the same key update it instead of
      // appending another.
      own.emplace(k, r);
    }
  }
}

void showLoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* resultTree, QTreeWidget* readyTree,
                          QTreeWidget* unreadyTree) {
  // A null results tree is skipped; otherwise it is cleared with updates off and repaints once
  // when they are turned back on.
  if (resultTree) {
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  // The dialog lives on the stack: exec blocks until it closes and it is destroyed on return.
  LoadTngSqlDialog dialog(parent, context, readyTree, unreadyTree);
  dialog.exec();
}
