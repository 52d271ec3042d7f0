#pragma once
// The dialog "Load places from TNG via SQL": loads the place table of a TNG site over MySQL
// into the own place table. Its common part with "Save places to TNG via SQL" is TngSqlDialog.
#include <cstddef>
#include <functional>

#include "app/gui/TngSqlDialog.h"

struct AppContext;
class QLabel;
class QLineEdit;
class QTreeWidget;
namespace zel {
class MemTable;
}

class LoadTngSqlDialog : public TngSqlDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Load_TNG_SQL")
 public:
  LoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* readyTree, QTreeWidget* unreadyTree);

 private:
  void resetLoadSteps();
  // The run of the Start button: the site's places loaded, merged into the own places and
  // the trees filled again.
  void loadPlaces();
  void setTexts();

  QLabel* step2Label_;
  QLabel* step3Label_;
  QLineEdit* placesEdit_;
  QLabel* step4Label_;
  QLabel* step5Label_;
  QLabel* step6Label_;
  QLineEdit* placesWithCoordinatesEdit_;
  QLineEdit* placesWithoutCoordinatesEdit_;
  QTreeWidget* readyTree_;
  QTreeWidget* unreadyTree_;
  AppContext& context_;
};

// Merges the site's rows of `tng` into `places`: a row found under the same TNG place ID
// and tree (exact) takes the site's place text, and its coordinates where the site has
// them; any other row is appended with the site's place text and coordinates. `progress`
// gets the number of rows processed so far.
void mergeTngPlaces(const zel::MemTable& tng, zel::MemTable& places,
                    const std::function<void(std::size_t)>& progress = {});

// Loading the places of a TNG site from the main window: empties the result tree, then
// shows the dialog modally and frees it when it closes.
void showLoadTngSqlDialog(QWidget* parent, AppContext& context, QTreeWidget* resultTree, QTreeWidget* readyTree,
                          QTreeWidget* unreadyTree);
