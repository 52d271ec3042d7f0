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

class TDM;
class TUrl_Grabber;

// A stored control: its name (the subkey below "F_Parameters") and the stored property
// ("Checked", "Value" or "Text").
struct TStored_Control {
  const char* Name;
  const char* Property;
};

// The stored controls in the order the window stores them.
const std::vector<TStored_Control>& Stored_Controls();

class TF_Parameters : public QDialog {
  Q_OBJECT
 public:
  // The list files lie in `dataFolder`.
  TF_Parameters(TDM& dm, const std::string& dataFolder, QWidget* owner);
  ~TF_Parameters() override;

  // Shows the window modally, centred on the screen.
  void ShowModal();
  // Writes all stored controls and the window state to the settings store.
  void Store_Controls();
  // Puts the stored values into the controls (missing ones keep the controls' values).
  void Restore_Controls();

  QGroupBox* ElGroupBox_What;
  QRadioButton* ElRadioButton_What_q;
  QRadioButton* ElRadioButton_What_name;
  QRadioButton* ElRadioButton_What_name_equals;
  QRadioButton* ElRadioButton_What_name_startsWith;

  QGroupBox* ElGroupBox_Continents;
  QRadioButton* ElRadioButton_All_Continents;
  QRadioButton* ElRadioButton_Following_Continents;
  QGroupBox* ElGroupBox_Continents_Options;
  QTreeWidget* ElXTree_Continents;
  QPushButton* ElGraphicButton_Continents_Create;

  QGroupBox* ElGroupBox_Countries;
  QRadioButton* ElRadioButton_All_Countries;
  QRadioButton* ElRadioButton_Following_Countries;
  QGroupBox* ElGroupBox_Countries_Options;
  QTreeWidget* ElXTree_Countries;
  QPushButton* ElGraphicButton_Countries_Create;
  QPushButton* ElGraphicButton_Countries_Download;
  QProgressBar* ProgressBar_Download;  // shown while the country file is downloaded
  QLabel* Label_Download;              // how the last download ended

  QGroupBox* ElGroupBox_Featureclasses;
  QRadioButton* ElRadioButton_All_Featureclasses;
  QRadioButton* ElRadioButton_Following_Featureclasses;
  QGroupBox* ElGroupBox_FeatureClasses_Select;
  QCheckBox* ElCheckBox_FC_A;
  QCheckBox* ElCheckBox_FC_H;
  QCheckBox* ElCheckBox_FC_L;
  QCheckBox* ElCheckBox_FC_P;
  QCheckBox* ElCheckBox_FC_R;
  QCheckBox* ElCheckBox_FC_S;
  QCheckBox* ElCheckBox_FC_T;
  QCheckBox* ElCheckBox_FC_U;
  QCheckBox* ElCheckBox_FC_V;

  QGroupBox* ElGroupBox_Other;
  QCheckBox* ElCheckBox_Other_Trim;
  QLineEdit* ElEdit_Other_Trim_Chars;
  QCheckBox* ElCheckBox_Other_Maximum;
  QSpinBox* ElSpinEdit_Other_Maximum;
  QCheckBox* ElCheckBox_Other_isNameRequired;

  QPushButton* ElGraphicButton_OK;

  TUrl_Grabber* JvHttpUrlGrabber_countryInfo;

  // Handlers.
  void FormShow();
  void FormClose();
  void ElFormPersist1Restore();
  void ElRadioButton_ContinentsClick();
  void ElRadioButton_CountriesClick();
  void ElRadioButton_FeatureclassesClick();
  void ElXTree_CountriesItemChange(QTreeWidgetItem* item, int column);
  void ElXTree_ContinentsItemChange(QTreeWidgetItem* item, int column);
  void ElGraphicButton_Countries_CreateClick();
  void ElGraphicButton_Countries_DownloadClick();
  void JvHttpUrlGrabber_countryInfoDoneFile(const QByteArray& data);
  void JvHttpUrlGrabber_countryInfoError(const QString& message, int status);
  void ElGraphicButton_Continents_CreateClick();

  void FillCountryTree();
  void FillContinentTree();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildControls();
  // Loads a list file into its table; false (the error shown) when the file is broken.
  bool loadList(const char* fileName, bool countries);
  void showError(const QString& text);
  void downloadEnded();

  TDM& dm_;
  const std::string dataFolder_;
  bool filling_ = false;
  // A list whose file could not be read is not written back, so a broken file is kept
  // until the user rebuilds that list.
  bool keepCountryFile_ = false;
  bool keepContinentFile_ = false;
  QTimer* progressTimer_;
};

}  // namespace Tarnavel
