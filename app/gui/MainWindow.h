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
  // While an operation runs (waiting for a server), closing asks whether to cancel it and
  // close, or to close once it has ended.
  void closeEvent(QCloseEvent* event) override;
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
  // The browser beside the results where the page is wide enough for both with their
  // headers and the browser's tabs whole, else below them; true when it was moved.
  bool placeBrowser();
  // Checks the Language menu's item of the language in use.
  void markLanguage();
  // Sets every text of the window in the current language; then emits Retranslated.
  void retranslate();

  // Main menu.
  QMenuBar* menuBar_;
  QMenu* fileMenu_;
  QAction* exitAction_;
  QMenu* languageMenu_;
  QActionGroup* languageActions_;
  QAction* germanAction_;
  QAction* englishAction_;
  QMenu* helpMenu_;
  QAction* manualAction_;
  QAction* onlineManualAction_;
  QAction* checkUpdateAction_;
  QAction* checkUpdateOnStartAction_;
  QAction* aboutAction_;

  // Files and destination format.
  QLabel* inputFileLabel_;
  zel::FileNameEdit* inputFileEdit_;
  QLabel* destinationFileLabel_;
  zel::FileNameEdit* destinationFileEdit_;
  QGroupBox* formatGroup_;
  QRadioButton* elFormatButton_;
  QRadioButton* gedcom551FormatButton_;
  QRadioButton* placDefnFormatButton_;
  QRadioButton* tngFormatButton_;

  // Page controls and their pages.
  QTabWidget* placesTabs_;
  QWidget* placeSearchPage_;
  QWidget* tngPage_;
  QWidget* specialPage_;

  QTabWidget* placeSearchTabs_;
  QWidget* searchPage_;
  QWidget* convertPage_;
  QWidget* optionsPage_;

  QTabWidget* tngTabs_;
  QWidget* toFormatPage_;
  QWidget* toTngPage_;

  QTabWidget* toFormatTabs_;
  QWidget* toFormatLocalPage_;
  QWidget* toFormatFtpPage_;
  QWidget* toFormatSqlPage_;

  QTabWidget* toTngTabs_;
  QWidget* toTngLocalPage_;
  QWidget* toTngFtpPage_;
  QWidget* toTngSqlPage_;

  // Page "Search". The top bar holds the load button; the search controls and view
  // switches are added to its layout after it.
  QWidget* searchTopPanel_;
  QToolButton* loadButton_;
  QMenu* loadMenu_;
  QAction* loadGedcomAction_;
  QAction* loadTngSqlAction_;
  QSplitter* searchSplitter_;
  QWidget* placeTreesPanel_;
  QSplitter* placeTreesSplitter_;
  QLabel* unreadyLabel_;
  QTreeWidget* unreadyTree_;
  QLabel* readyLabel_;
  QTreeWidget* readyTree_;
  // Pop-up menus of the two place trees.
  PlaceTreeMenus placeTreeMenus_;
  // The results' column: the results, and on a narrow window the browser below them.
  QSplitter* resultsSplitter_;
  QWidget* resultsPanel_;
  QLabel* resultsLabel_;
  QTreeWidget* resultsTree_;
  QTabWidget* browserTabs_;
  QWidget* browserPage_;
  QWidget* googleMapsPage_;

  QTimer* startTasksTimer_;

  // Update check: the setup channel and the update channel, and the download progress.
  std::unique_ptr<WebUpdate> setupChannel_;
  std::unique_ptr<WebUpdate> updateChannel_;
  QDialog* downloadDialog_;
  QProgressBar* downloadProgress_;
  QPushButton* downloadCancelButton_;
  // Where downloads of the update check are kept: the user's download folder, else the
  // temporary folder.
  static std::string updateDownloadFolder();
  // --- Place search (page "Search" and page "Options").
  QLabel* singleSearchLabel_;
  QLineEdit* singleSearchEdit_;
  QPushButton* singleSearchButton_;
  // Stops the running search; enabled only while one runs.
  QPushButton* cancelSearchButton_;
  // What the search does now, and how the last one ended when it was cancelled.
  QLabel* searchStatusLabel_;
  // The running search (null when none runs).
  zel::CancellableRun* searchRun_ = nullptr;
  QPushButton* searchTarnavelOptionsButton_;
  QPushButton* searchGovOptionsButton_;
  QMenu* resultsMenu_;
  QAction* assignResultAction_;
  zel::Browser* resultPageBrowser_;

  QGroupBox* databasesGroup_;
  QCheckBox* useTarnavelCheck_;
  QPushButton* tarnavelOptionsButton_;
  QCheckBox* useGovCheck_;
  QPushButton* govOptionsButton_;
  QGroupBox* proxyGroup_;
  QLabel* proxyServerLabel_;
  QLineEdit* proxyServerEdit_;
  QLabel* proxyPortLabel_;
  QLineEdit* proxyPortEdit_;
  QLabel* proxyUserLabel_;
  QLineEdit* proxyUserEdit_;
  QLabel* proxyPasswordLabel_;
  QLineEdit* proxyPasswordEdit_;
  QGroupBox* trimGroup_;
  QCheckBox* trimSearchValueCheck_;
  QLabel* trimCharsLabel_;
  QLineEdit* trimCharsEdit_;
  QCheckBox* trimLeadingCommasCheck_;
  QGroupBox* replaceGroup_;
  QLabel* replaceHintLabel_;
  QPlainTextEdit* replaceValuesEdit_;
  QGroupBox* googleEarthGroup_;
  QPushButton* styleAdministrationButton_;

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
  QToolButton* googleMapsButton_;    // stays down: the map view is on
  QToolButton* googleEarthButton_;   // stays down: every search opens KML
  zel::Browser* googleMapsBrowser_;  // the map page, tab "Google Maps View"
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
  bool closeAsked_ = false;          // the close question was asked and answered by a close to come
  bool translatingHeaders_ = false;  // the headers change together; one fit follows
  AppContext& context_;
  zel::BrowserEngine browserEngine_;
  class TngPages* tngPages_ = nullptr;
};
