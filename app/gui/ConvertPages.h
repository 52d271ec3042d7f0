#pragma once
// The conversion's controls on the main window: the page "Convert" of "Place search" (own
// place table), and on the TNG page "5.5 To Format" the "Convert" button with its status
// memo and the local TNG places file of the tab "Places - local file".
#include <QObject>

#include "app/core/gedcom/GedcomConverter.h"

class QLabel;
class QPushButton;
class TF_Main;
class TStatus_Log_View;

namespace zel {
class FileNameEdit;
}

class TConvert_Pages : public QObject {
  Q_OBJECT
 public:
  // Builds the controls into the main window's page containers; owned by the window.
  explicit TConvert_Pages(TF_Main* main);

  // Starts a conversion from the window's inputs, logging to the memo.
  int Start_Convert(TStatus_Log_View* statusMemo);
  // The window's inputs as Start_Convert reads them.
  TConvert_Window_State Window_State() const;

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
  void Run(QPushButton* button, TStatus_Log_View* memo);
  void Retranslate();

  TF_Main* Main;
};

// Gives the main window its conversion controls; returns the object that holds them.
TConvert_Pages* Create_Convert_Pages(TF_Main* main);
