#pragma once
// The dialog "Save places to TNG via SQL": writes the coordinates of every own place that
// carries a TNG place ID back to the site's place table.
#include <cstddef>
#include <functional>
#include <string>

#include "app/gui/LoadTngSqlDialog.h"

class TF_Save_TNG_SQL : public TTNG_SQL_Dialog {
  Q_OBJECT
 public:
  // Sends the coordinates of `places` (the own place table).
  TF_Save_TNG_SQL(QWidget* parent, zel::MemTable& places);

  void Reset_Save_Steps();
  void ElPopupButton_StartClick();

  QLabel* ElLabel_Step_2;
  QLabel* ElLabel_Step_3;
  QLineEdit* ElEdit_Number_of_places;
  QLabel* ElLabel_Step_4;

 private:
  void FormCreate();
  zel::MemTable& places_;
};

// Sends the coordinates of the own places with a TNG place ID (and, with a tree ID, of that
// tree) to the site over the session's connected client: longitude and latitude, also when empty,
// for the site's row with that ID (and tree, when a tree ID is given). `count` gets the
// number of such places first, `progress` the number sent so far.
void Save_TNG_Coordinates(TngDatabaseSession& session, zel::MemTable& places, const std::string& Tree_ID,
                          const std::function<void(std::size_t)>& count = {},
                          const std::function<void(std::size_t)>& progress = {},
                          const std::string& Table = TNG_Places_Table);

// Shows the dialog modally and frees it when it closes.
void Show_Save_TNG_SQL_Dialog(QWidget* parent, zel::MemTable& places);
