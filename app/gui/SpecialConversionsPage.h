#pragma once
// The page "Special conversions" of the main window: ORDI to MARR, and the two steps of the
// call-name underlining, with the page's status memo. The GEDCOM file and the destination
// are the main window's two file edits.
#include <QWidget>

#include <functional>

#include <memory>

#include "app/core/data/Records.h"
#include "app/gui/StatusMemo.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TStatus_Log_View;
class QPushButton;
class MainWindowAccess;

namespace zel {
class FileNameEdit;
class FormPersist;
}

class TF_SpecialConversions : public QWidget {
  Q_OBJECT
 public:
  // Reads a file name as the window shows it now.
  using FileNameSource = std::function<QString()>;
  // `gedcomFile` and `destinationFile` read the edits "GEDCOM 5.5 file:" and
  // "Destination file:"; `settingsForm` is the settings key of the window that stores the
  // page's inputs ("F_Main"). Restores the stored inputs.
  TF_SpecialConversions(QWidget* parent, FileNameSource gedcomFile, FileNameSource destinationFile,
                        const QString& settingsForm = QStringLiteral("F_Main"));

  void Retranslate();
  // The quote, both codes, the RTF file and the check box, with the window's settings.
  void Restore_Settings();
  void Save_Settings();
  void Add_Stored(zel::FormPersist& table);

  // The parameters each button hands to its routine.
  TConvert_Parameters ORDI_Parameters() const;
  TConvert_Parameters Prepare_Parameters() const;
  TConvert_Parameters Underlining_Parameters() const;

  QGroupBox* ElGroupBoxSpecialConversionORDIToMARR;
  QLabel* ElLabelSpecialConversionORDIToMARRInfo;
  QPushButton* ElGraphicButtonSpecialConversionORDIToMARRConvert;

  QGroupBox* ElGroupBoxSpecialConversionCallNameUnderlining;
  QLabel* ElLabelCallNameQuote;
  QLineEdit* ElEditCallNameQuote;
  QLabel* ElLabel1;  // "Underlining start code:"; a double click enables both code edits
  QLineEdit* ElEditCallNameUnderliningStartCode;
  QLabel* ElLabelCallNameUnderliningEndCode;
  QLineEdit* ElEditCallNameUnderliningEndCode;
  QCheckBox* ElCheckBoxCallNameUnderliningFirstPosition;
  QLabel* ElLabelCallNameUnderliningRTF;
  zel::FileNameEdit* ElFileNameEditCallNameUnderliningRTF;
  QPushButton* ElGraphicButtonSpecialConversionCallNameUnderliningPrepare;
  QPushButton* ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining;

  QLabel* ElLabelSpecialConversionsStatus;
  TStatus_Log_View* ElMemoSpecialConversionsStatus;
  // The memo as the sink of the conversions' status lines.
  std::unique_ptr<TMemo_Status_Sink> Status_Sink;

  void ElGraphicButtonSpecialConversionORDIToMARRConvertClick();
  void ElGraphicButtonSpecialConversionCallNameUnderliningPrepareClick();
  void ElGraphicButtonSpecialConversionCallNameUnderliningUnderliningClick();
  void ElLabel1DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class Fn>
  void Run(QPushButton* button, Fn routine);

  FileNameSource GEDCOM_File;
  FileNameSource Destination_File;
  QString Settings_Form;
  QWidget* Watched_Window = nullptr;
};

// Puts the page into the main window's page "Special conversions".
TF_SpecialConversions* Create_Special_Conversions_Page(MainWindowAccess& main);
