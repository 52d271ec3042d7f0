#pragma once
// The settings window "F_Parameters" of the plug-in: scope of the searches, restriction to
// marked continents, marked countries and chosen feature classes, the result limit, names
// required and the trim characters. Its stored controls are restored from the settings
// store when the window is shown and written back when it is hidden (by "OK", the close
// box or Escape alike). The continent and country lists with the user's marks live in
// their list files: loaded at every showing, saved at every closing. The country list is
// rebuilt from the service's country file, which the window downloads in the background.
//
// All texts of the window are German and are shown as they stand.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tarnavel {

class PlaceTables;
class UrlGrabber;

// A stored control: its name (the subkey below "F_Parameters") and the stored property
// ("Checked", "Value" or "Text").
struct StoredControl {
  const char* name;
  const char* property;
};

// The stored controls in the order the window stores them.
const std::vector<StoredControl>& storedControls();

class TarnavelSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The list files lie in `dataFolder`.
  TarnavelSettingsDialog(PlaceTables& dm, const std::string& dataFolder, QWidget* owner);
  ~TarnavelSettingsDialog() override;

  // Shows the window modally, centred on the screen.
  void showModal();
  // Writes all stored controls and the window state to the settings store.
  void storeControls();
  // Puts the stored values into the controls (missing ones keep the controls' values).
  void restoreControls();

  QGroupBox* groupBoxWhat;
  QRadioButton* radioButtonWhatQ;
  QRadioButton* radioButtonWhatName;
  QRadioButton* radioButtonWhatNameEquals;
  QRadioButton* radioButtonWhatNameStartsWith;

  QGroupBox* groupBoxContinents;
  QRadioButton* radioButtonAllContinents;
  QRadioButton* radioButtonFollowingContinents;
  QGroupBox* groupBoxContinentsOptions;
  QTreeWidget* treeContinents;
  QPushButton* buttonContinentsCreate;

  QGroupBox* groupBoxCountries;
  QRadioButton* radioButtonAllCountries;
  QRadioButton* radioButtonFollowingCountries;
  QGroupBox* groupBoxCountriesOptions;
  QTreeWidget* treeCountries;
  QPushButton* buttonCountriesCreate;
  QPushButton* buttonCountriesDownload;
  QProgressBar* progressBarDownload;  // shown while the country file is downloaded
  QLabel* labelDownload;              // how the last download ended

  QGroupBox* groupBoxFeatureclasses;
  QRadioButton* radioButtonAllFeatureclasses;
  QRadioButton* radioButtonFollowingFeatureclasses;
  QGroupBox* groupBoxFeatureClassesSelect;
  QCheckBox* checkBoxFcA;
  QCheckBox* checkBoxFcH;
  QCheckBox* checkBoxFcLabel;
  QCheckBox* checkBoxFcP;
  QCheckBox* checkBoxFcR;
  QCheckBox* checkBoxFcS;
  QCheckBox* checkBoxFcT;
  QCheckBox* checkBoxFcU;
  QCheckBox* checkBoxFcV;

  QGroupBox* groupBoxOther;
  QCheckBox* checkBoxOtherTrim;
  QLineEdit* editOtherTrimChars;
  QCheckBox* checkBoxOtherMaximum;
  QSpinBox* spinEditOtherMaximum;
  QCheckBox* checkBoxOtherIsNameRequired;

  QPushButton* buttonOk;

  UrlGrabber* httpUrlGrabberCountryInfo;

  // Handlers.
  void formShow();
  void formClose();
  void formPersist1Restore();
  void radioButtonContinentsClick();
  void radioButtonCountriesClick();
  void radioButtonFeatureclassesClick();
  void treeCountriesItemChange(QTreeWidgetItem* item, int column);
  void treeContinentsItemChange(QTreeWidgetItem* item, int column);
  void buttonCountriesCreateClick();
  void buttonCountriesDownloadClick();
  void httpUrlGrabberCountryInfoDoneFile(const QByteArray& data);
  void httpUrlGrabberCountryInfoError(const QString& message, int status);
  void buttonContinentsCreateClick();

  void fillCountryTree();
  void fillContinentTree();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildControls();
  // Loads a list file into its table; false (the error shown) when the file is broken.
  bool loadList(const char* fileName, bool countries);
  void showError(const QString& text);
  void downloadEnded();

  PlaceTables& dm_;
  const std::string dataFolder_;
  bool filling_ = false;
  // A list whose file could not be read is not written back, so a broken file is kept
  // until the user rebuilds that list.
  bool keepCountryFile_ = false;
  bool keepContinentFile_ = false;
  QTimer* progressTimer_;
};

}  // namespace Tarnavel
