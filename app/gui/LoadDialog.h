#pragma once
// The dialog that loads the places of a GEDCOM file and rebuilds the place trees, showing
// its progress as numbered steps with counters and times.
#include <QDateTime>
#include "platform/Translation.h"
#include <QString>

#include <chrono>
#include <cstddef>

#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/gui/WorkDialog.h"

class QCheckBox;
struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class LoadDialog : public WorkDialog, public LoadProgress {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Load")

 public:
  // `gedcomFile` is the file to load; the trees are rebuilt at the end of every run.
  LoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* readyTree,
             QTreeWidget* unreadyTree);

  // Puts the dialog back into its not-run state.
  void resetSteps();
  // The run: loads the file (unless only the trees are to be rebuilt) and fills the trees.
  void run();

  // LoadProgress
  void rowsRead(std::size_t rows) override;
  void processedRows(std::size_t row) override;
  void foundedIndividuals(std::size_t count) override;
  void foundedPlaces(std::size_t count) override;
  void processingDone(std::size_t rows, std::size_t individuals, std::size_t places) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The window's texts in the current language.
  void setTexts();
  void stepDone(QLabel* step, const QString& suffix);
  void stepPending(QLabel* step, const QString& text);
  // Shows the latest counters and lets the window repaint, at most every 50 ms.
  void showCounters(bool force);

  QString gedcomFile_;
  QTreeWidget* readyTree_;
  QTreeWidget* unreadyTree_;
  QDateTime startTime_;
  QDateTime endTime_;
  QDateTime step3Start_;
  AppContext& context_;
  std::size_t processed_ = 0, individuals_ = 0, places_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};

  QLabel* step1Label_;
  QCheckBox* onlyPlacesCheck_;
  QCheckBox* noIndividualsCheck_;
  QPushButton* startButton_;
  QLineEdit* startTimeEdit_;
  QLabel* step2Label_;
  QLineEdit* rowsEdit_;
  QLabel* step3Label_;
  QLineEdit* processedRowsEdit_;
  QLineEdit* foundIndividualsEdit_;
  QLineEdit* foundPlacesEdit_;
  QLabel* step4Label_;
  QLineEdit* placesWithoutCoordinatesEdit_;
  QLineEdit* placesWithCoordinatesEdit_;
  QLineEdit* endTimeEdit_;
  QLineEdit* durationEdit_;
  QPushButton* closeButton_;
};

// Loading a GEDCOM file from the main window: empties the result tree, then shows the load
// dialog modally and frees it when it closes.
void showLoadDialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* resultTree,
                    QTreeWidget* readyTree, QTreeWidget* unreadyTree);
