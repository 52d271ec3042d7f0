#pragma once
// The dialog that loads the places of a GEDCOM file and rebuilds the place trees, showing
// its progress as numbered steps with counters and times.
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <chrono>
#include <cstddef>

#include "app/core/gedcom/GedcomPlaceLoader.h"

class QCheckBox;
struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TF_Load : public QDialog, public TLoad_Progress {
  Q_OBJECT

 public:
  // `gedcomFile` is the file to load; the trees are rebuilt at the end of every run.
  TF_Load(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* readyTree,
          QTreeWidget* unreadyTree);

  // Puts the dialog back into its not-run state.
  void Reset_Steps();
  // The run: loads the file (unless only the trees are to be rebuilt) and fills the trees.
  void ElPopupButton_StartClick();
  bool Running() const { return running_; }

  QLabel* ElLabel_Step_1;
  QCheckBox* ElCheckBox_Only_load_places;
  QCheckBox* ElCheckBox_Disable_showing_occurring_individuals;
  QPushButton* ElPopupButton_Start;
  QLineEdit* ElEdit_Start_time;
  QLabel* ElLabel_Step_2;
  QLineEdit* ElEdit_rows;
  QLabel* ElLabel_Step_3;
  QLineEdit* ElEdit_processed_rows;
  QLineEdit* ElEdit_founded_individuals;
  QLineEdit* ElEdit_founded_places;
  QLabel* ElLabel_Step_4;
  QLineEdit* ElEdit_places_without_coordinates;
  QLineEdit* ElEdit_places_with_coordinates;
  QLineEdit* ElEdit_End_Time;
  QLineEdit* ElEdit_Duration;
  QPushButton* ElButton_Close;

  // TLoad_Progress
  void Rows_Read(std::size_t rows) override;
  void Processed_Rows(std::size_t row) override;
  void Founded_Individuals(std::size_t count) override;
  void Founded_Places(std::size_t count) override;
  void Processing_Done(std::size_t rows, std::size_t individuals, std::size_t places) override;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void Step_Done(QLabel* step, const QString& suffix);
  void Step_Pending(QLabel* step, const QString& text);
  // Shows the latest counters and lets the window repaint, at most every 50 ms.
  void Show_Counters(bool force);

  QString gedcomFile_;
  QTreeWidget* readyTree_;
  QTreeWidget* unreadyTree_;
  QDateTime FStart_Time;
  QDateTime FEnd_Time;
  QDateTime step3Start_;
  AppContext& context_;
  bool running_ = false;
  std::size_t processed_ = 0, individuals_ = 0, places_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
};

// Loading a GEDCOM file from the main window: empties the result tree, then shows the load
// dialog modally and frees it when it closes.
void Show_Load_Dialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* resultTree, QTreeWidget* readyTree,
                      QTreeWidget* unreadyTree);

// Step caption colours: red until the step is done, then dark green.
inline constexpr unsigned Step_Colour_Pending = 0xFF0000;  // RGB
inline constexpr unsigned Step_Colour_Done = 0x008000;
