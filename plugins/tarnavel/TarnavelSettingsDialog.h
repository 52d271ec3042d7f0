#pragma once
// The settings window "F_Parameters" of the plug-in: scope of the searches, restriction to
// marked continents, marked countries and chosen feature classes, the result limit, names
// required and the trim characters. Its stored controls and its window state are restored
// from the settings store just before the window is shown and written back when it closes
// (by "OK", the close box or Escape alike). The continent and country lists with the user's
// marks live in their list files: loaded at every showing, saved at every closing. The
// country list is rebuilt from the service's country file, which the window downloads in the
// background.
//
// All texts of the window are German and are shown as they stand.
#include <QDialog>
#include <QString>
#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {
class FormPersist;
}

namespace Tarnavel {

class PlaceTables;
class UrlGrabber;

class TarnavelSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The list files lie in `dataFolder`.
  TarnavelSettingsDialog(PlaceTables& dm, const std::string& dataFolder, QWidget* owner);
  ~TarnavelSettingsDialog() override;

  // Writes all stored controls and the window state to the settings store.
  void storeControls();
  // Puts the stored values into the controls (missing ones keep the controls' values) and
  // the stored state into the window before it is shown.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The window's parts, each built with its controls.
  void buildControls();
  QGroupBox* buildScopeGroup();
  QGroupBox* buildContinentGroup();
  QGroupBox* buildCountryGroup();
  QGroupBox* buildClassGroup();
  QGroupBox* buildOtherGroup();
  void connectControls();
  // The stored controls, under "F_Parameters" in the order the window stores them, and the
  // window state.
  void keepSettings();

  // The lists: read from their files when the window is shown, written back when it closes.
  void loadLists();
  void saveLists();
  enum class ListKind { Countries, Continents };
  // Loads a list's file into its table; false (the error shown) when the file is broken.
  bool loadList(ListKind list);
  void fillCountryTree();
  void fillContinentTree();
  // A tick in a list marks its entry in the table.
  void markCountry(QTreeWidgetItem* item, int column);
  void markContinent(QTreeWidgetItem* item, int column);
  void rebuildCountryList();
  void rebuildContinentList();

  // The country file in the background: started, taken when it arrives, or its failure told.
  void downloadCountryFile();
  void takeDownloadedCountryFile(const QByteArray& data);
  void reportFailedDownload(const QString& message);
  void showDownloadProgress();
  void downloadEnded();

  // Each restriction's choices are shown while its "following ..." choice is checked.
  void showChosenRestrictions();
  // The window's size for the groups the choices show, within the screen.
  void fitToChoices();
  void showError(const QString& text);

  PlaceTables& dm_;
  const std::string dataFolder_;
  bool filling_ = false;
  // A list whose file could not be read is not written back, so a broken file is kept
  // until the user rebuilds that list.
  bool keepCountryFile_ = false;
  bool keepContinentFile_ = false;

  QRadioButton* anyPlaceKindButton_ = nullptr;
  QRadioButton* placeNameButton_ = nullptr;
  QRadioButton* exactNameButton_ = nullptr;
  QRadioButton* nameStartButton_ = nullptr;

  QRadioButton* allContinentsButton_ = nullptr;
  QRadioButton* chosenContinentsButton_ = nullptr;
  QGroupBox* continentGroup_ = nullptr;
  QTreeWidget* continentTree_ = nullptr;
  QPushButton* rebuildContinentsButton_ = nullptr;

  QRadioButton* allCountriesButton_ = nullptr;
  QRadioButton* chosenCountriesButton_ = nullptr;
  QGroupBox* countryGroup_ = nullptr;
  QTreeWidget* countryTree_ = nullptr;
  QPushButton* rebuildCountriesButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  QProgressBar* downloadProgress_ = nullptr;  // shown while the country file is downloaded
  QLabel* downloadResultLabel_ = nullptr;     // how the last download ended

  QRadioButton* allClassesButton_ = nullptr;
  QRadioButton* chosenClassesButton_ = nullptr;
  QGroupBox* classGroup_ = nullptr;
  std::array<QCheckBox*, 9> featureClassChecks_{};  // A, H, L, P, R, S, T, U, V

  QCheckBox* trimCheck_ = nullptr;
  QLineEdit* trimCharactersEdit_ = nullptr;
  QCheckBox* resultLimitCheck_ = nullptr;
  QSpinBox* resultLimitEdit_ = nullptr;
  QCheckBox* nameRequiredCheck_ = nullptr;

  QPushButton* okButton_ = nullptr;
  UrlGrabber* countryFileGrabber_ = nullptr;
  QTimer* progressTimer_ = nullptr;
  zel::FormPersist* settingsPersist_ = nullptr;
};

}  // namespace Tarnavel
