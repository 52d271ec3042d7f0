#pragma once
// The main window: the two file edits, the destination format, the page controls with
// every feature page, the main menu, the one-shot start timer and the language switch.
// The features fill the pages: each page is a member widget with a QVBoxLayout of its own.
// The pages reach the window through MainWindowAccess; its controls and handlers are its own
// (MainWindow*.cpp). Tests reach a control by its object name, which is also its settings key.
#include <QMainWindow>
#include "platform/Translation.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileNameEdit.h"
#include "app/gui/BrowserWindow.h"
#include "app/gui/MainWindowAccess.h"
#include "app/gui/PlaceTrees.h"
#include "app/gui/ResultColumns.h"
#include "app/core/update/UpdateCheck.h"
#include "app/core/search/PlaceSearch.h"
#include "app/core/data/Records.h"
#include "app/core/gedcom/GedcomConverter.h"

struct AppContext;

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
namespace zel {
class Browser;
class CancellableRun;
class FormPersist;
class SettingsStore;
}  // namespace zel
class QMouseEvent;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QDialog;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

class MainWindow : public QMainWindow, public MainWindowAccess {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Main")
 public:
  // The window works on the context, which must outlive it. Its browsers show their pages
  // with the web engine, or only record the addresses (`engine` Off).
  explicit MainWindow(AppContext& context, zel::BrowserEngine engine = zel::BrowserEngine::On,
                      QWidget* parent = nullptr);
  // The lists and the data module are freed with the context after the event loop has
  // returned: a handler that is still repainting in a nested loop may use them until then.
  // The settings are stored as the window is hidden.
  ~MainWindow() override;

  // The program's file version, four dotted numbers.
  static QString fileVersion();
  // The remembered page of a page control (its "Tag"): the index of its active page.
  static int pageTag(const QWidget* control);
  static void setPageTag(QWidget* control, int tag);
  // True while the program's texts are German.
  static bool germanInUse();

 signals:
  // After Retranslate: the features set their own texts again.
  void retranslated();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // MainWindowAccess.
  QWidget* mainWidget() override { return this; }
  QWidget* page(Page page) const override;
  void whenRetranslated(QObject* receiver, std::function<void()> handler) override;
  AppContext& context() const override { return context_; }
  QString inputFile() const override;
  QString destinationFile() const override;
  ConvertFormat destinationFormat() const override;
  TngPlacesMode convertTngMode() const override;
  TngPlacesMode completeTngMode() const override;
  // The options as the page "Options" shows them now.
  SearchOptions searchOptions() const override;
  TngPlacesFetched fetchTngPlaces(const ConvertParameters& parameters, TngPlacesMode mode) override;

  // Header captions of the three trees of the page "Search", in the current language.
  void translateTreeHeaders();
  // Makes `code` the language of the program and retranslates the window.
  void switchLanguage(const std::string& code);
  // Keeps the headers of the page "Search" whole and in view after their texts changed.
  void keepSearchHeadersInView();
  // Sizes the results' columns (and, where their names need it, their panel) to what arrived.
  void fitResults();
  // Checks the Language menu's item of the language in use.
  void markLanguage();
  // Sets every text of the window in the current language; then emits Retranslated.
  void retranslate();

  // Main menu.
  QMenuBar* mainMenu_;
  QMenu* mainMenuItemFile_;
  QAction* mainMenuItemFileItemExit_;
  QMenu* mainMenuItemLanguage_;
  QActionGroup* mainMenuItemLanguageGroup_;
  QAction* mainMenuItemLanguageItemGerman_;
  QAction* mainMenuItemLanguageItemEnglish_;
  QMenu* mainMenuItemHelp_;
  QAction* mainMenuItemHelpItemManual_;
  QAction* mainMenuItemHelpItemManualOnline_;
  QAction* mainMenuItemHelpItemCheckUpdate_;
  QAction* mainMenuItemHelpItemCheckUpdateOnStart_;
  QAction* mainMenuItemHelpItemAbout_;

  // Files and destination format.
  QLabel* labelInputfile_;
  zel::FileNameEdit* fileNameEdit55File_;
  QLabel* labelDestinationFile_;
  zel::FileNameEdit* fileNameEdit55elFile_;
  QGroupBox* groupBoxDestinationFormat_;
  QRadioButton* radioButtonDestinationFormatEl_;
  QRadioButton* radioButtonDestinationFormat551_;
  QRadioButton* radioButtonDestinationFormatPlacDefn_;
  QRadioButton* radioButtonDestinationFormatTng_;

  // Page controls and their pages.
  QTabWidget* pagesPlaces_;
  QWidget* pagesPlacesPagePlaceSearch_;
  QWidget* pagesPlacesPageTng_;
  QWidget* pagesPlacesPageSpecial_;

  QTabWidget* pagesPlaceSearch_;
  QWidget* pagesPlaceSearchPageSearch_;
  QWidget* pagesPlaceSearchPageConvert_;
  QWidget* pagesPlaceSearchPageOptions_;

  QTabWidget* pagesTng_;
  QWidget* pagesTngPageToFormat_;
  QWidget* pagesTngPageToTng_;

  QTabWidget* pagesTngToFormatMode_;
  QWidget* pagesTngToFormatModePageLocal_;
  QWidget* pagesTngToFormatModePageFtp_;
  QWidget* pagesTngToFormatModePageSql_;

  QTabWidget* pagesTngToTngMode_;
  QWidget* pagesTngToTngModePageLocal_;
  QWidget* pagesTngToTngModePageFtp_;
  QWidget* pagesTngToTngModePageSql_;

  // Page "Search". The top bar holds the load button; the search controls and view
  // switches are added to its layout after it.
  QWidget* panelPlaceSearchSearchTop_;
  QToolButton* buttonPlaceSearchLoad_;
  QMenu* popupMenuPlaceSearchLoad_;
  QAction* popupMenuPlaceSearchLoadItemGedcom_;
  QAction* popupMenuPlaceSearchLoadItemTngSql_;
  QSplitter* splitterPlaceSearchSearch_;
  QWidget* panelPlaceSearchSearchTreeviews_;
  QSplitter* splitterPlaceSearchTreeviews_;
  QLabel* labelPlaceSearchUnready_;
  QTreeWidget* treePlaceSearchUnready_;
  QLabel* labelPlaceSearchReady_;
  QTreeWidget* treePlaceSearchReady_;
  // Pop-up menus of the two place trees.
  PlaceTreeMenus placeTreeMenus_;
  QWidget* panelPlaceSearchSearchresults_;
  QLabel* labelPlaceSearchSearchresults_;
  QTreeWidget* treePlaceSearchSearchresults_;
  QTabWidget* pagesPlaceSearchBrowsers_;
  QWidget* pagesPlaceSearchBrowsersPageBrowser_;
  QWidget* pagesPlaceSearchBrowsersPageGoogleMaps_;

  QTimer* timerProgramStart_;

  // Update check: the setup channel and the update channel, and the download progress.
  std::unique_ptr<WebUpdate> webUpdateSetup_;
  std::unique_ptr<WebUpdate> webUpdateUpdate_;
  QDialog* progressDialogUpdate_;
  QProgressBar* progressDialogUpdateBar_;
  QPushButton* progressDialogUpdateCancel_;
  // Where downloads of the update check are kept: the user's download folder, else the
  // temporary folder.
  static std::string updateDownloadFolder();
  // --- Place search (page "Search" and page "Options").
  QLabel* labelPlaceSearchSingleSearch_;
  QLineEdit* editPlaceSearchSingleSearch_;
  QPushButton* editPlaceSearchSingleSearchButton_;
  // Stops the running search; enabled only while one runs.
  QPushButton* buttonPlaceSearchCancel_;
  // What the search does now, and how the last one ended when it was cancelled.
  QLabel* labelPlaceSearchStatus_;
  // The running search (null when none runs).
  zel::CancellableRun* searchRun_ = nullptr;
  QPushButton* buttonPlaceSearchSearchTarnavelOptions_;
  QPushButton* buttonPlaceSearchSearchGovOptions_;
  QMenu* popupMenuTreePlaceSearchSearchresults_;
  QAction* popupMenuTreePlaceSearchSearchresultsItemAssign_;
  zel::Browser* webBrowserPlaceSearchBrowser_;

  QGroupBox* groupBoxPlaceSearchOptionsDatabases_;
  QCheckBox* checkBoxPlaceSearchOptionsDatabasesTarnavel_;
  QPushButton* buttonPlaceSearchOptionsDatabasesTarnavelOptions_;
  QCheckBox* checkBoxPlaceSearchOptionsDatabasesGov_;
  QPushButton* buttonPlaceSearchOptionsDatabasesGovOptions_;
  QGroupBox* groupBoxPlaceSearchOptionsProxyAuthentication_;
  QLabel* labelPlaceSearchOptionsProxyServer_;
  QLineEdit* editPlaceSearchOptionsProxyServer_;
  QLabel* labelPlaceSearchOptionsProxyPort_;
  QLineEdit* editPlaceSearchOptionsProxyPort_;
  QLabel* labelPlaceSearchOptionsProxyUsername_;
  QLineEdit* editPlaceSearchOptionsProxyUsername_;
  QLabel* labelPlaceSearchOptionsProxyPassword_;
  QLineEdit* editPlaceSearchOptionsProxyPassword_;
  QGroupBox* groupBoxPlaceSearchOptionsTrim_;
  QCheckBox* checkBoxPlaceSearchOptionsTrimSearchValue_;
  QLabel* labelPlaceSearchOptionsTrimChars_;
  QLineEdit* editPlaceSearchOptionsTrimChars_;
  QCheckBox* checkBoxPlaceSearchOptionsTrimLeadingCommas_;
  QGroupBox* groupBoxPlaceSearchOptionsReplace_;
  QLabel* labelPlaceSearchOptionsReplaceHint_;
  QPlainTextEdit* memoPlaceSearchOptionsReplaceValues_;
  QGroupBox* groupBoxPlaceSearchOptionsGe_;
  QPushButton* buttonPlaceSearchOptionsGeStyleAdministration_;

  // Searches the place of an item of the tree of places without coordinates (Edit: the
  // value may be edited first), or the single-search text (Single).
  void searchPlace(QTreeWidgetItem* item, bool edit, bool single);
  // The requests of searchPlace and the results tree, without the map views.
  void searchPlaceRequests(QTreeWidgetItem* item, bool edit, bool single);
  // Assigns the selected result to the place that was searched.
  void assignSearchresult();

  // The selected place without coordinates: searched as it is, or edited first.
  void searchSelectedPlace();
  void editAndSearchSelectedPlace();
  // The pop-up menus' items offered for what is selected.
  void enableUnreadyMenuItems();
  void enableReadyMenuItems();
  void enableAssignMenuItem();
  // The single search of the text in its edit.
  void searchSingleValue();
  // The plug-ins' settings windows.
  void showTarnavelOptions();
  void showGovOptions();
  // A double click on the proxy password's label shows or hides the Google Earth options.
  void toggleGoogleEarthOptions();
  // A click on a column header sorts the results by it, again on the same one the other way.
  void sortResultsByColumn(int section);
  // A click in the column Home shows the result's page in the browser.
  void showResultPage(QTreeWidgetItem* item, int column);
  void deleteCoordinatesOfPlace();

  // --- Google Maps and Google Earth views of the search results.
  QToolButton* buttonPlaceSearchGoogleMaps_;   // stays down: the map view is on
  QToolButton* buttonPlaceSearchGoogleEarth_;  // stays down: every search opens KML
  zel::Browser* webBrowserPlaceSearchSearch_;  // the map page, tab "Google Maps View"
  // Switch down: marker file from the results tree and the map page; up: a blank page.
  void refreshGoogleMapsView();
  // Switch down: the results as KML, opened with the desktop's handler; up: nothing.
  void refreshGoogleEarthView();
  // The browser loads the map page for its present height.
  void navigateGoogleMapsPage();
  void showAllPlacesInGoogleMaps();
  void openStyleAdministration();

  // The window's stored settings; stored as the window is hidden.
  zel::FormPersist* settings_ = nullptr;
  // After the settings are stored: the column widths of the three trees of the page "Search".
  void saveTreeColumnWidths();
  // The hidden layout presets (right button with Shift and Ctrl on the labels of the two
  // files): narrow, or wide.
  void setLayoutPreset(bool wide);

  void buildWindow();
  // The first show: the TNG page, the version in the title, the headers; starts the timer
  // of the start tasks (the update check on start, the designed layout of the page "Search").
  void prepareFirstShow();
  void runStartTasks();
  // Each page control shows its remembered page.
  void showRememberedPages();
  // Loading a GEDCOM file and the place trees.
  void loadGedcom();
  void showIndividualsOfPlace();

  // Menu "?" and the update check (MainWindowHelp.cpp).
  void createHelp();
  void retranslateHelp();
  void openManual();
  void openOnlineManual();
  void checkForUpdate();
  void showAbout();
  // Sets the channel's page, access data, key, download folder and product version.
  void prepareUpdateChannel(WebUpdate& channel, bool setup);
  bool askToGetNewVersion(const std::string& current, const std::string& newer);
  void showDownloadProgress();
  void advanceDownloadProgress(std::uint64_t total, std::uint64_t received);
  void reportNewVersionDownloaded();
  void reportNewVersionDownloadError(const std::string& reason);
  void reportUpToDate();
  bool askToUpdate(const std::string& current, const std::string& newer);
  void reportUpdateDownloaded();
  void reportUpdateDownloadError(const std::string& reason);
  void cancelDownload();
  bool manualUpdateCheck_ = false;
  bool downloadCanceled_ = false;

  // The table of stored controls.
  void createPersistTable();
  void restoreSettings();

  void createMenu();
  void createFrame();
  void createSearchPage();
  // Place search: the controls of the page "Search", the page "Options", their texts and
  // their stored settings (MainWindowSearch.cpp).
  void createSearchControls();
  void createSearchOptionsPage();
  void retranslateSearch();
  Qt::SortOrder searchresultsSortOrder_ = Qt::AscendingOrder;
  QWidget* addPage(QTabWidget* control, const char* name);

  bool shown_ = false;
  bool translatingHeaders_ = false;  // the headers change together; one fit follows
  AppContext& context_;
  zel::BrowserEngine browserEngine_;
  class TngPages* tngPages_ = nullptr;
};
