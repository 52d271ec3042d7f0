#pragma once
// The dialog "Save places to TNG via SQL": writes the coordinates of every own place that
// carries a TNG place ID back to the site's place table.
#include <cstddef>
#include "platform/Translation.h"
#include <functional>
#include <string>

#include "app/gui/TngSqlDialog.h"

namespace zel {
class MemTable;
}

class SaveTngSqlDialog : public TngSqlDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Save_TNG_SQL")
 public:
  // Sends the coordinates of `places` (the own place table); `trustFolder` keeps the
  // certificates the user trusted.
  SaveTngSqlDialog(QWidget* parent, zel::MemTable& places, std::string trustFolder);

 private:
  void resetSaveSteps();
  // The run of the Start button: the coordinates sent to the site.
  void savePlaces();
  void setTexts();

  QLabel* step2Label_;
  QLabel* step3Label_;
  QLineEdit* placeCountEdit_;
  QLabel* step4Label_;
  zel::MemTable& places_;
};

// Sends the coordinates of the own places with a TNG place ID (and, with a tree ID, of that
// tree) to the site over the session's connected client: longitude and latitude, also when empty,
// for the site's row with that ID (and tree, when a tree ID is given). `count` gets the
// number of such places first, `progress` the number sent so far.
void saveTngCoordinates(TngDatabaseSession& session, zel::MemTable& places, const std::string& treeId,
                        const std::function<void(std::size_t)>& count = {},
                        const std::function<void(std::size_t)>& progress = {},
                        const std::string& table = TngPlacesTable);

// Shows the dialog modally and frees it when it closes.
void showSaveTngSqlDialog(QWidget* parent, zel::MemTable& places, const std::string& trustFolder);
