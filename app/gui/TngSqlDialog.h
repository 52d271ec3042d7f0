#pragma once
// The common part of the dialogs that exchange the own place table with the place table of a
// TNG site over MySQL: "Load places from TNG via SQL" (LoadTngSqlDialog) and "Save places to
// TNG via SQL" (SaveTngSqlDialog). Both share the option edits, the step captions and the times.
#include <QDateTime>
#include "platform/Translation.h"
#include <QString>
#include <optional>
#include <string>

#include "app/core/tng/TngDatabase.h"
#include "app/gui/WorkDialog.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Common part of both dialogs: the options of step 1, the start and close buttons, the
// times and the step captions (bold; red until done, then green with the time taken).
class TngSqlDialog : public WorkDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TTNG_SQL_Dialog")
 public:
  // The access data of the edits; a port that is no number throws.
  SqlParameter sqlParameter() const;
  std::string treeId() const;

 protected:
  // `formName` is the object name and the settings key of the window; `trustFolder` keeps the
  // certificates the user trusted (the program's data folder).
  TngSqlDialog(QWidget* parent, const char* formName, std::string trustFolder);

  // Builders of the layout, one grid from top to bottom: captions span both columns; each
  // edit stands right of its label, which is its buddy.
  QLineEdit* makeCountEdit(const char* name);
  void addCaption(QWidget* caption);
  void addRow(QLineEdit* edit);
  void addSpace(int pixels);
  void setRowLabel(QLineEdit* edit, const QString& text);
  // The options, the start button and the start time.
  void buildOptions();
  // The end time, the duration and the close button; then fixes the size.
  void finishLayout();
  void translateCommon();

  void stepPending(QLabel* step, const QString& text);
  void stepDone(QLabel* step, const QString& text, const QDateTime& since);
  static void letRepaint(bool force = true);

  // The start time of a run (FStart_Time) and, at its end, the end time and duration shown.
  void showStartTime();
  void showEndTime();
  // The connect step: a session connected with `parameter`; when there is none the user is told.
  std::optional<TngDatabaseSession> connectStep(QLabel* step, const SqlParameter& parameter);
  // The disconnect step: closes the session's connection.
  void disconnectStep(QLabel* step, TngDatabaseSession& session);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  // The options of step 1, the start and close buttons, the times.
  QLabel* step1Label_;
  QLabel* remoteAccessLabel_;
  QLineEdit* hostEdit_;
  QLineEdit* databaseEdit_;
  QLineEdit* userEdit_;
  QLineEdit* passwordEdit_;
  QLineEdit* portEdit_;
  QLineEdit* treeIdEdit_;
  QPushButton* startButton_;
  QLineEdit* startTimeEdit_;
  QLineEdit* processedPlacesEdit_;
  QLineEdit* endTimeEdit_;
  QLineEdit* durationEdit_;
  QPushButton* closeButton_;
  QPushButton* cancelButton_;  // ends the run's wait for the server
  QDateTime startTime_;
  QDateTime endTime_;

 private:
  // Builds the table of stored inputs and restores them; they are stored as the dialog hides.
  void restoreSettings();
  QGridLayout* grid_;
  int row_ = 0;
  std::string trustFolder_;
};
