#pragma once
// The conversion's controls on the main window: the page "Convert" of "Place search" (own
// place table), and on the TNG page "5.5 To Format" the "Convert" button with its status
// memo and the local TNG places file of the tab "Places - local file".
#include <QObject>

#include "app/core/gedcom/GedcomConverter.h"

class QLabel;
class QPushButton;
class MainWindowAccess;
class TStatus_Log_View;

namespace zel {
class FileNameEdit;
}

// Where a conversion looks its places up: the own place table, or the TNG site's places
// from the local file, over FTP or over SQL. Each "Convert" button names its own.
enum class ConvertPlaceSource { OwnTable, TngLocalFile, TngFtp, TngSql };

class TConvert_Pages : public QObject {
  Q_OBJECT
 public:
  // Builds the controls into the main window's page containers; owned by the window.
  explicit TConvert_Pages(MainWindowAccess& main);

  // Starts a conversion from the window's inputs with the places of `source`, logging to
  // the memo.
  int Start_Convert(TStatus_Log_View* statusMemo, ConvertPlaceSource source);
  // The window's inputs as Start_Convert reads them, with the places of `source`.
  TConvert_Window_State Window_State(ConvertPlaceSource source) const;
  // The source of the button on "5.5 To Format": the TNG places by the tab chosen there.
  ConvertPlaceSource Tng_Place_Source() const;

  // Page "Convert" of "Place search".
  QPushButton* ElGraphicButton_Place_Search_Convert_Convert;
  QLabel* ElLabel_Place_Search_Convert_Status;
  TStatus_Log_View* ElMemo_Place_Search_Convert_Status;
  // Page "5.5 To Format" and its tab "Places - local file".
  QLabel* ElLabel_TNG_Places;
  zel::FileNameEdit* ElFileNameEdit_TNG_Places;
  QPushButton* ElGraphicButton_Convert;
  QLabel* ElLabel_TNG_To_Format_Status;
  TStatus_Log_View* ElMemo_TNG_To_Format_Status;

 private:
  void ElGraphicButton_Place_Search_Convert_ConvertClick();
  void ElGraphicButton_ConvertClick();
  void Run(QPushButton* button, TStatus_Log_View* memo, ConvertPlaceSource source);
  void Retranslate();

  MainWindowAccess& Main;
};

// Gives the main window its conversion controls; returns the object that holds them.
TConvert_Pages* Create_Convert_Pages(MainWindowAccess& main);
