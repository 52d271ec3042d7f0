#pragma once
// The page "Special conversions" of the main window: ORDI to MARR, and the two steps of the
// call-name underlining, with the page's status memo. The GEDCOM file and the destination
// are the main window's two file edits.
#include <QWidget>
#include "platform/Translation.h"

#include <functional>

#include <memory>

#include "app/core/gedcom/SpecialConversions.h"
#include "app/gui/StatusMemo.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class StatusLogView;
class QPushButton;
class MainWindowAccess;

namespace zel {
class FileNameEdit;
class FormPersist;
}  // namespace zel

class SpecialConversionsPage : public QWidget {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_SpecialConversions")
 public:
  // Reads a file name as the window shows it now.
  using FileNameSource = std::function<QString()>;
  // `gedcomFile` and `destinationFile` read the edits "GEDCOM 5.5 file:" and
  // "Destination file:"; `settingsForm` is the settings key of the window that stores the
  // page's inputs ("F_Main"). Restores the stored inputs.
  SpecialConversionsPage(QWidget* parent, FileNameSource gedcomFile, FileNameSource destinationFile,
                         const QString& settingsForm = QStringLiteral("F_Main"));

  void retranslate();
  // The quote, both codes, the RTF file and the check box, with the window's settings.
  void restoreSettings();
  void saveSettings();
  void addStored(zel::FormPersist& table);

  // The parameters each button hands to its routine.
  SpecialParameters ordiParameters() const;
  SpecialParameters prepareParameters() const;
  SpecialParameters underliningParameters() const;

  QGroupBox* groupBoxSpecialConversionORDIToMARR;
  QLabel* labelSpecialConversionORDIToMARRInfo;
  QPushButton* graphicButtonSpecialConversionORDIToMARRConvert;

  QGroupBox* groupBoxSpecialConversionCallNameUnderlining;
  QLabel* labelCallNameQuote;
  QLineEdit* editCallNameQuote;
  QLabel* label1;  // "Underlining start code:"; a double click enables both code edits
  QLineEdit* editCallNameUnderliningStartCode;
  QLabel* labelCallNameUnderliningEndCode;
  QLineEdit* editCallNameUnderliningEndCode;
  QCheckBox* checkBoxCallNameUnderliningFirstPosition;
  QLabel* labelCallNameUnderliningRTF;
  zel::FileNameEdit* fileNameEditCallNameUnderliningRTF;
  QPushButton* graphicButtonSpecialConversionCallNameUnderliningPrepare;
  QPushButton* graphicButtonSpecialConversionCallNameUnderliningUnderlining;

  QLabel* labelSpecialConversionsStatus;
  StatusLogView* memoSpecialConversionsStatus;
  // The memo as the sink of the conversions' status lines.
  std::unique_ptr<MemoStatusSink> statusSink;

  void graphicButtonSpecialConversionORDIToMARRConvertClick();
  void graphicButtonSpecialConversionCallNameUnderliningPrepareClick();
  void graphicButtonSpecialConversionCallNameUnderliningUnderliningClick();
  void label1DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class Fn>
  void run(QPushButton* button, Fn routine);

  FileNameSource gedcomFile_;
  FileNameSource destinationFile_;
  QString settingsForm_;
  QWidget* watchedWindow_ = nullptr;
};

// Puts the page into the main window's page "Special conversions".
SpecialConversionsPage* createSpecialConversionsPage(MainWindowAccess& main);
