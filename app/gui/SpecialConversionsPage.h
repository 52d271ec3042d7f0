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
  // page's inputs ("F_Main"); `narrowLayout` is what a layout preset click (right button
  // with exactly Shift and Ctrl) on the label "RTF-File:" does. Restores the stored inputs.
  SpecialConversionsPage(QWidget* parent, FileNameSource gedcomFile, FileNameSource destinationFile,
                         const QString& settingsForm = QStringLiteral("F_Main"),
                         std::function<void()> narrowLayout = {});

  void retranslate();
  // The quote, both codes, the RTF file and the check box, with the window's settings.
  void restoreSettings();
  void saveSettings();
  void addStored(zel::FormPersist& table);

  // The parameters each button hands to its routine.
  SpecialParameters ordiParameters() const;
  SpecialParameters prepareParameters() const;
  SpecialParameters underliningParameters() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The three buttons.
  void runOrdiToMarr();
  void runCallNamePreparation();
  void runUnderlining();
  // After a double click on "Underlining start code:": both code edits may be changed.
  void enableCodeEdits();
  template <class Fn>
  void run(QPushButton* button, Fn routine);

  FileNameSource gedcomFile_;
  FileNameSource destinationFile_;
  QString settingsForm_;
  std::function<void()> narrowLayout_;
  QWidget* watchedWindow_ = nullptr;

  QGroupBox* ordiToMarrGroup_;
  QLabel* ordiToMarrInfoLabel_;
  QPushButton* ordiToMarrButton_;

  QGroupBox* callNameGroup_;
  QLabel* callNameQuoteLabel_;
  QLineEdit* callNameQuoteEdit_;
  QLabel* underlineStartLabel_;
  QLineEdit* underlineStartEdit_;
  QLabel* underlineEndLabel_;
  QLineEdit* underlineEndEdit_;
  QCheckBox* firstPositionCheck_;
  QLabel* rtfFileLabel_;
  zel::FileNameEdit* rtfFileEdit_;
  QPushButton* prepareUnderliningButton_;
  QPushButton* underlineButton_;

  QLabel* statusLabel_;
  StatusLogView* statusLog_;
  // The memo as the sink of the conversions' status lines.
  std::unique_ptr<MemoStatusSink> statusSink_;
};

// Puts the page into the main window's page "Special conversions"; `narrowLayout` as above.
SpecialConversionsPage* createSpecialConversionsPage(MainWindowAccess& main, std::function<void()> narrowLayout);
