#pragma once
// The conversion's controls on the main window: the page "Convert" of "Place search" (own
// place table), and on the TNG page "5.5 To Format" the "Convert" button with its status
// memo and the local TNG places file of the tab "Places - local file".
#include <QObject>
#include "platform/Translation.h"

#include "app/core/gedcom/GedcomConverter.h"

class QLabel;
class QPushButton;
class MainWindowAccess;
class StatusLogView;

namespace zel {
class FileNameEdit;
}

class ConvertPages : public QObject {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TConvert_Pages")
 public:
  // Builds the controls into the main window's page containers; owned by the window.
  explicit ConvertPages(MainWindowAccess& main);

  // Starts a conversion from the window's inputs with the places of `source` (the TNG places
  // in `tngMode`), logging to the memo.
  ConvertResult startConvert(StatusLogView* statusMemo, PlaceSource source, TngPlacesMode tngMode);
  // The run's parameters as startConvert reads them from the window's inputs, with the places
  // of `source`; the status lines go to `status`.
  ConvertParameters parameters(PlaceSource source, StatusSink* status) const;
  // The edit of the local TNG places file (tab "Places - local file"), which the TNG page
  // stores with its own inputs.
  zel::FileNameEdit* tngPlacesFileEdit() const { return tngPlacesFileEdit_; }

 private:
  // The buttons: with the own place table, and with the TNG places of the tab chosen.
  void convertWithOwnTable();
  void convertWithTngPlaces();
  // `cancelButton` (may be null) ends the run's waits for the site's server.
  void run(QPushButton* button, QPushButton* cancelButton, StatusLogView* memo, PlaceSource source,
           TngPlacesMode tngMode);
  void retranslate();

  MainWindowAccess& main_;

  // Page "Convert" of "Place search".
  QPushButton* searchConvertButton_;
  QLabel* searchConvertStatusLabel_;
  StatusLogView* searchConvertLog_;
  // Page "5.5 To Format" and its tab "Places - local file".
  QLabel* tngPlacesLabel_;
  zel::FileNameEdit* tngPlacesFileEdit_;
  QPushButton* tngConvertButton_;
  QPushButton* tngCancelButton_;  // on while the conversion runs
  QLabel* tngConvertStatusLabel_;
  StatusLogView* tngConvertLog_;
};

// Gives the main window its conversion controls; returns the object that holds them.
ConvertPages* createConvertPages(MainWindowAccess& main);
