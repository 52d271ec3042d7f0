#pragma once
// The dialogs that exchange the own place table with the place table of a TNG site over
// MySQL: "Load places from TNG via SQL" (this unit) and "Save places to TNG via SQL"
// (SaveTngSqlDialog). Both share the option edits, the step captions and the times.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

#include "app/core/tng/TngDatabase.h"

struct AppContext;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace zel {
class MemTable;
}

// Common part of both dialogs: the options of step 1, the start and close buttons, the
// times and the step captions (bold; red until done, then green with the time taken).
class TTNG_SQL_Dialog : public QDialog {
  Q_OBJECT
 public:
  QLabel* ElLabel_Step_1;
  QLabel* ElLabel_Remote_Access;
  QLineEdit* ElEdit_TNG_SQL_Host;
  QLineEdit* ElEdit_TNG_SQL_Database;
  QLineEdit* ElEdit_TNG_SQL_User;
  QLineEdit* ElEdit_TNG_SQL_Password;
  QLineEdit* ElEdit_TNG_SQL_Port;
  QLineEdit* ElEdit_TNG_SQL_Tree;
  QPushButton* ElPopupButton_Start;
  QLineEdit* ElEdit_Start_time;
  QLineEdit* ElEdit_processed_places;
  QLineEdit* ElEdit_End_Time;
  QLineEdit* ElEdit_Duration;
  QPushButton* ElButton_Close;

  bool Running() const { return running_; }
  // The access data of the edits; a port that is no number throws.
  TSQL_Parameter SQL_Parameter() const;
  std::string Tree_ID() const;
  // The database session of the dialog's runs.
  const TngDatabaseSession& sqlSession() const { return sqlSession_; }

 public slots:
  void reject() override;

 protected:
  // `formName` is the object name and the settings key of the window.
  TTNG_SQL_Dialog(QWidget* parent, const char* formName);

  // Builders of the layout, one grid from top to bottom: captions span both columns; each
  // edit stands right of its label, which is its buddy.
  QLabel* Make_Step_Label(const char* name);
  QLineEdit* Make_Count_Edit(const char* name);
  void Add_Caption(QWidget* caption);
  void Add_Row(QLineEdit* edit);
  void Add_Space(int pixels);
  void Set_Row_Label(QLineEdit* edit, const QString& text);
  // The options, the start button and the start time.
  void Build_Options();
  // The end time, the duration and the close button; then fixes the size.
  void Finish_Layout();
  void Translate_Common();

  void Step_Pending(QLabel* step, const QString& text);
  void Step_Done(QLabel* step, const QString& text, const QDateTime& since);
  static QString Count_Text(std::size_t n);
  static QString Time_Text(const QDateTime& t);
  static QString Duration_Text(const QDateTime& from, const QDateTime& to);
  static void Let_Repaint(bool force = true);

  // The start time of a run (FStart_Time) and, at its end, the end time and duration shown.
  void Show_Start_Time();
  void Show_End_Time();
  // The connect step: creates the client and connects with `parameter`; when that fails the
  // user is told, the client is freed and false is returned.
  bool Connect_Step(QLabel* step, const TSQL_Parameter& parameter);
  // The disconnect step: disconnects and frees the client.
  void Disconnect_Step(QLabel* step);

  // Runs `work` as one run: start button and close disabled, hourglass cursor, errors shown
  // in an error box, the end time and duration shown in every case.
  void Run(const std::function<void()>& work);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QDateTime FStart_Time;
  QDateTime FEnd_Time;
  TngDatabaseSession sqlSession_;

 private:
  // Builds the table of stored inputs and restores them; they are stored as the dialog hides.
  void Restore_Settings();
  QGridLayout* grid_;
  int row_ = 0;
  bool running_ = false;
};

class TF_Load_TNG_SQL : public TTNG_SQL_Dialog {
  Q_OBJECT
 public:
  TF_Load_TNG_SQL(QWidget* parent, AppContext& context, QTreeWidget* readyTree, QTreeWidget* unreadyTree);

  void Reset_Load_Steps();
  void ElPopupButton_StartClick();

  QLabel* ElLabel_Step_2;
  QLabel* ElLabel_Step_3;
  QLineEdit* ElEdit_places;
  QLabel* ElLabel_Step_4;
  QLabel* ElLabel_Step_5;
  QLabel* ElLabel_Step_6;
  QLineEdit* ElEdit_places_with_coordinates;
  QLineEdit* ElEdit_places_without_coordinates;

 private:
  void FormCreate();
  QTreeWidget* readyTree_;
  QTreeWidget* unreadyTree_;
  AppContext& context_;
};

// Merges the site's rows of `tng` into `places`: a row found under the same TNG place ID
// and tree (exact) takes the site's place text, and its coordinates where the site has
// them; any other row is appended with the site's place text and coordinates. `progress`
// gets the number of rows processed so far.
void Merge_TNG_Places(const zel::MemTable& tng, zel::MemTable& places,
                      const std::function<void(std::size_t)>& progress = {});

// Loading the places of a TNG site from the main window: empties the result tree, then
// shows the dialog modally and frees it when it closes.
void Show_Load_TNG_SQL_Dialog(QWidget* parent, AppContext& context, QTreeWidget* resultTree, QTreeWidget* readyTree,
                              QTreeWidget* unreadyTree);
