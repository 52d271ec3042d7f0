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

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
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

  // The lists: read from their files when the window is shown, written back when it closes.
  void loadLists();
  void saveLists();
  // Loads a list file into its table; false (the error shown) when the file is broken.
  bool loadList(const char* fileName, bool countries);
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
  void showError(const QString& text);

  PlaceTables& dm_;
  const std::string dataFolder_;
  bool filling_ = false;
  // A list whose file could not be read is not written back, so a broken file is kept
  // until the user rebuilds that list.
  bool keepCountryFile_ = false;
  bool keepContinentFile_ = false;

  QRadioButton* chosenContinents_ = nullptr;
  QGroupBox* continentChoice_ = nullptr;
  QTreeWidget* continentTree_ = nullptr;
  QPushButton* rebuildContinentsButton_ = nullptr;

  QRadioButton* chosenCountries_ = nullptr;
  QGroupBox* countryChoice_ = nullptr;
  QTreeWidget* countryTree_ = nullptr;
  QPushButton* rebuildCountriesButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  QProgressBar* downloadProgress_ = nullptr;  // shown while the country file is downloaded
  QLabel* downloadResult_ = nullptr;          // how the last download ended

  QRadioButton* chosenClasses_ = nullptr;
  QGroupBox* classChoice_ = nullptr;

  QPushButton* okButton_ = nullptr;
  UrlGrabber* countryFileGrabber_ = nullptr;
  QTimer* progressTimer_ = nullptr;
};

}  // namespace Tarnavel
