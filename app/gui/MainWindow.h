#pragma once
// The main window: the two file edits, the destination format, the page controls with
// every feature page, the main menu, the one-shot start timer and the language switch.
// The features fill the pages: each page is a member widget with a QVBoxLayout of its own.
// The pages reach the window through MainWindowAccess; its controls and handlers are its own
// (MainWindow*.cpp). Tests reach a control by its object name, which is also its settings key.
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileNameEdit.h"
#include "app/gui/BrowserWindow.h"
#include "app/gui/MainWindowAccess.h"
#include "app/gui/PlaceTrees.h"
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
class FormPersist;
class SettingsStore;
}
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

// Number of columns of the results tree (Col_Searchresult .. Col_GOV_id).
constexpr int Result_Column_Count = Col_GOV_id + 1;

class TF_Main : public QMainWindow, public MainWindowAccess {
  Q_OBJECT
 public:
  // The window works on the context, which must outlive it. Its browsers show their pages
  // with the web engine, or only record the addresses (`engine` Off).
  explicit TF_Main(AppContext& context, zel::BrowserEngine engine = zel::BrowserEngine::On, QWidget* parent = nullptr);
  ~TF_Main() override;

  // The program's file version, four dotted numbers.
  static QString File_Version();
  // The remembered page of a page control (its "Tag"): the index of its active page.
  static int Tag(const QWidget* control);
  static void Set_Tag(QWidget* control, int tag);
  // True while the program's texts are German.
  static bool German_In_Use();

 signals:
  // After Retranslate: the features set their own texts again.
  void Retranslated();

 protected:
  void showEvent(QShowEvent* event) override;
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
  DestinationFormat destinationFormat() const override;
  TTNG_Places_Mode convertTngMode() const override;
  TTNG_Complete_Mode completeTngMode() const override;
  TSearch_Options searchOptions() const override { return Search_Options(); }
  void fetchTngPlaces(const TConvert_Parameters& parameters, TTNG_Places_Mode mode) override;

  // Header captions of the three trees of the page "Search", in the current language.
  void Translate_Tree_Headers();
  // Makes `code` the language of the program and retranslates the window.
  void Switch_Language(const std::string& code);
  // Checks the Language menu's item of the language in use.
  void Mark_Language();
  // Sets every text of the window in the current language; then emits Retranslated.
  void Retranslate();

  // Main menu.
  QMenuBar* ElMainMenu;
  QMenu* ElMainMenu_MI_File;
  QAction* ElMainMenu_MI_File_MI_Exit;
  QMenu* ElMainMenu_MI_Language;
  QActionGroup* ElMainMenu_MI_Language_Group;
  QAction* ElMainMenu_MI_Language_MI_German;
  QAction* ElMainMenu_MI_Language_MI_English;
  QMenu* ElMainMenu_MI_Help;
  QAction* ElMainMenu_MI_Help_MI_Manual;
  QAction* ElMainMenu_MI_Help_MI_Manual_online;
  QAction* ElMainMenu_MI_Help_MI_Check_Update;
  QAction* ElMainMenu_MI_Help_MI_Check_Update_On_Start;
  QAction* ElMainMenu_MI_Help_MI_About;

  // Files and destination format.
  QLabel* ElL_Inputfile;
  zel::FileNameEdit* ElFileNameEdit_55_File;
  QLabel* ElL_Destination_file;
  zel::FileNameEdit* ElFileNameEdit_55EL_File;
  QGroupBox* ElGroupBox_Destination_Format;
  QRadioButton* ElRadioButton_Destination_Format_EL;
  QRadioButton* ElRadioButton_Destination_Format_551;
  QRadioButton* ElRadioButton_Destination_format_PLAC_DEFN;
  QRadioButton* ElRadioButton_Destination_format_TNG;

  // Page controls and their pages.
  QTabWidget* ElPC_Places;
  QWidget* ElPC_Places_TS_Place_Search;
  QWidget* ElPC_Places_TS_TNG;
  QWidget* ElPC_Places_TS_special;

  QTabWidget* ElPC_Place_Search;
  QWidget* ElPC_Place_Search_TS_Search;
  QWidget* ElPC_Place_Search_TS_Convert;
  QWidget* ElPC_Place_Search_TS_Options;

  QTabWidget* ElPageControl_TNG;
  QWidget* ElPageControl_TNG_TS_To_Format;
  QWidget* ElPageControl_TNG_TS_To_TNG;

  QTabWidget* ElPageControl_TNG_To_Format_Mode;
  QWidget* ElPageControl_TNG_To_Format_Mode_TS_Local;
  QWidget* ElPageControl_TNG_To_Format_Mode_TS_FTP;
  QWidget* ElPageControl_TNG_To_Format_Mode_TS_SQL;

  QTabWidget* ElPageControl_TNG_To_TNG_Mode;
  QWidget* ElPageControl_TNG_To_TNG_Mode_TS_Local;
  QWidget* ElPageControl_TNG_To_TNG_Mode_TS_FTP;
  QWidget* ElPageControl_TNG_To_TNG_Mode_TS_SQL;

  // Page "Search". The top bar holds the load button; the search controls and view
  // switches are added to its layout after it.
  QWidget* ElPanel_Place_Search_Search_Top;
  QToolButton* ElGraphicButton_Place_Search_Load;
  QMenu* ElPM_Place_Search_Load;
  QAction* ElPM_Place_Search_Load_MI_GEDCOM;
  QAction* ElPM_Place_Search_Load_MI_TNG_SQL;
  QSplitter* ElSplitter_Place_Search_Search;
  QWidget* ElPanel_Place_Search_Search_Treeviews;
  QSplitter* ElSplitter_Place_Search_Treeviews;
  QLabel* ElLabel_Place_Search_Unready;
  QTreeWidget* ElXTree_Place_Search_Unready;
  QLabel* ElLabel_Place_Search_Ready;
  QTreeWidget* ElXTree_Place_Search_Ready;
  // Pop-up menus of the two place trees.
  TPlace_Tree_Menus Place_Tree_Menus;
  QWidget* ElPanel_Place_Search_Searchresults;
  QLabel* ElLabel_Place_Search_Searchresults;
  QTreeWidget* ElXTree_Place_Search_Searchresults;
  QTabWidget* ElPC_Place_Search_Browsers;
  QWidget* ElPC_Place_Search_Browsers_TS_Browser;
  QWidget* ElPC_Place_Search_Browsers_TS_Google_Maps;

  QTimer* TimerProgramStart;

  // Update check: the setup channel and the update channel, and the download progress.
  std::unique_ptr<TWebUpdate> mxWebUpdateSetup;
  std::unique_ptr<TWebUpdate> mxWebUpdateUpdate;
  QDialog* JvProgressDialogUpdate;
  QProgressBar* JvProgressDialogUpdate_Bar;
  QPushButton* JvProgressDialogUpdate_Cancel;
  // Where downloads of the update check are kept: the user's download folder, else the
  // temporary folder.
  static std::string Update_Download_Folder();
  // --- Place search (page "Search" and page "Options").
  QLabel* ElLabel_Place_Search_Single_Search;
  QLineEdit* ElButtonEdit_Place_Search_Single_Search;
  QPushButton* ElButtonEdit_Place_Search_Single_Search_Button;
  QPushButton* ElGraphicButton_Place_Search_Search_Tarnavel_Options;
  QPushButton* ElGraphicButton_Place_Search_Search_GOV_Options;
  QMenu* ElPM_ElXTree_Place_Search_Searchresults;
  QAction* ElPM_ElXTree_Place_Search_Searchresults_MI_Assign;
  zel::Browser* WebBrowser_Place_Search_Browser;

  QGroupBox* ElGroupBox_Place_Search_Options_Databases;
  QCheckBox* ElCheckBox_Place_Search_Options_Databases_Tarnavel;
  QPushButton* ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options;
  QCheckBox* ElCheckBox_Place_Search_Options_Databases_GOV;
  QPushButton* ElGraphicButton_Place_Search_Options_Databases_GOV_Options;
  QGroupBox* ElGroupBox_Place_Search_Options_Proxy_Authentication;
  QLabel* ElLabel_Place_Search_Options_Proxy_Server;
  QLineEdit* ElEdit_Place_Search_Options_Proxy_Server;
  QLabel* ElLabel_Place_Search_Options_Proxy_Port;
  QLineEdit* ElEdit_Place_Search_Options_Proxy_Port;
  QLabel* ElLabel_Place_Search_Options_Proxy_Username;
  QLineEdit* ElEdit_Place_Search_Options_Proxy_Username;
  QLabel* ElLabel_Place_Search_Options_Proxy_Password;
  QLineEdit* ElEdit_Place_Search_Options_Proxy_Password;
  QGroupBox* ElGroupBox_Place_Search_Options_Trim;
  QCheckBox* ElCheckBox_Place_Search_Options_Trim_Search_Value;
  QLabel* ElLabel_Place_Search_Options_Trim_Chars;
  QLineEdit* ElEdit_Place_Search_Options_Trim_Chars;
  QCheckBox* ElCheckBox_Place_Search_Options_Trim_leading_commas;
  QGroupBox* ElGroupBox_Place_Search_Options_Replace;
  QLabel* ElLabel_Place_Search_Options_Replace_Hint;
  QPlainTextEdit* ElMemo_Place_Search_Options_Replace_Values;
  QGroupBox* ElGroupBox_Place_Search_Options_GE;
  QPushButton* ElGraphicButton_Place_Search_Options_GE_Style_Administration;

  // Searches the place of an item of the tree of places without coordinates (Edit: the
  // value may be edited first), or the single-search text (Single).
  void Search_Place(QTreeWidgetItem* Item, bool Edit, bool Single);
  // The requests of Search_Place and the results tree, without the map views.
  void Search_Place_Requests(QTreeWidgetItem* Item, bool Edit, bool Single);
  // The options as the page "Options" shows them now.
  TSearch_Options Search_Options() const;
  TProxy_Properties Get_Proxy_Properties_GeoNames() const;
  TProxy_Properties Get_Proxy_Properties_GOV() const;
  // Assigns the selected result to the place that was searched.
  void Assign_Searchresult();

  void ElXTree_Place_Search_UnreadyDblClick();
  void ElPM_ElXTree_Place_Search_Unready_MI_SearchClick();
  void ElPM_ElXTree_Place_Search_Unready_MI_Edit_SearchClick();
  void ElPM_ElXTree_Place_Search_UnreadyPopup();
  void ElPM_ElXTree_Place_Search_ReadyPopup();
  void ElButtonEdit_Place_Search_Single_SearchButtonClick();
  void ElGraphicButton_Place_Search_Search_GeoNames_OptionsClick();
  void ElGraphicButton_Place_Search_Search_GOV_OptionsClick();
  void ElLabel_Place_Search_Options_Proxy_PasswordDblClick();
  void ElXTree_Place_Search_SearchresultsDblClick();
  void ElPM_ElXTree_Place_Search_Searchresults_MI_AssignClick();
  void ElPM_ElXTree_Place_Search_SearchresultsPopup();
  void ElXTree_Place_Search_SearchresultsHeaderSectionCellClick(int section);
  void ElXTree_Place_Search_SearchresultsMouseDown(QTreeWidgetItem* item, int column);
  void ElPM_ElXTree_Place_Search_Ready_MI_DeleteClick();

  // --- Google Maps and Google Earth views of the search results.
  QToolButton* ElGraphicButton_Place_Search_Google_Maps;   // stays down: the map view is on
  QToolButton* ElGraphicButton_Place_Search_Google_Earth;  // stays down: every search opens KML
  zel::Browser* WebBrowser_Place_Search_Search;            // the map page, tab "Google Maps View"
  // Switch down: marker file from the results tree and the map page; up: a blank page.
  void Refresh_Google_Maps_View();
  // Switch down: the results as KML, opened with the desktop's handler; up: nothing.
  void Refresh_Google_Earth_View();
  // The browser loads the map page for its present height.
  void Navigate_Google_Maps_Page();
  void ElGraphicButton_Place_Search_Google_MapsClick();
  void ElGraphicButton_Place_Search_Google_EarthClick();
  void ElPM_ElXTree_Place_Search_Ready_MI_Show_all_GMClick();
  void ElGraphicButton_Place_Search_Options_GE_AdministrationClick();

  // The window's stored settings; stored as the window is hidden.
  zel::FormPersist* ElFormPersist1 = nullptr;
  // After the settings are stored: the column widths of the three trees of the page "Search".
  void ElFormPersist1Save();
  // The hidden layout presets (right button with Shift and Ctrl).
  void ElL_InputfileMouseDown(QMouseEvent* event);
  void ElL_Destination_fileMouseDown(QMouseEvent* event);

  void FormCreate();
  void FormShow();
  void TimerProgramStartTimer();
  void ElFormPersist1Restore();
  void ElPC_PlacesChange();
  void ElPC_Place_SearchChange();
  void ElPageControl_TNGChange();
  void ElPageControl_TNG_To_Format_ModeChange();
  void ElPageControl_TNG_To_TNG_ModeChange();
  void FormClose();
  void ElMainMenu_MI_File_MI_ExitClick();
  void ElMainMenu_MI_Language_MI_GermanClick();
  void ElMainMenu_MI_Language_MI_EnglishClick();
  // Loading a GEDCOM file and the place trees.
  void ElGraphicButton_Place_Search_LoadClick();
  void ElPM_Place_Search_Load_MI_GEDCOMClick();
  void ElPM_ElXTree_Place_Search_Unready_MI_Show_individualsClick();

  // Menu "?" and the update check (MainWindowHelp.cpp).
  void createHelp();
  void retranslateHelp();
  void ElMainMenu_MI_Help_MI_ManualClick();
  void ElMainMenu_MI_Help_MI_Manual_onlineClick();
  void ElMainMenu_MI_Help_MI_Check_UpdateClick();
  void ElMainMenu_MI_Help_MI_Check_Update_On_StartClick();
  void ElMainMenu_MI_Help_MI_AboutClick();
  // Sets the channel's page, access data, key, download folder and product version.
  void Prepare_Update_Channel(TWebUpdate& channel, bool setup);
  bool mxWebUpdateSetupUpdateAvailable(const std::string& current, const std::string& newer);
  void mxWebUpdateSetupBeforeDownload();
  void mxWebUpdateSetupDownload(std::uint64_t total, std::uint64_t received);
  void mxWebUpdateSetupAfterDownload();
  void mxWebUpdateSetupDownloadError(const std::string& reason);
  void mxWebUpdateSetupNoUpdateFound();
  bool mxWebUpdateUpdateUpdateAvailable(const std::string& current, const std::string& newer);
  void mxWebUpdateUpdateAfterDownload();
  void mxWebUpdateUpdateDownloadError(const std::string& reason);
  void JvProgressDialogUpdateCancel();
  bool FManual_Update_Check = false;
  bool FDownload_Canceled = false;

  // The table of stored controls.
  void Create_Persist_Table();
  void Restore_Settings();

  void createMenu();
  void createFrame();
  void createSearchPage();
  // Place search: the controls of the page "Search", the page "Options", their texts and
  // their stored settings (MainWindowSearch.cpp).
  void createSearchControls();
  void createSearchOptionsPage();
  void Retranslate_Search();
  Qt::SortOrder Searchresults_Sort_Order_ = Qt::AscendingOrder;
  QWidget* addPage(QTabWidget* control, const char* name);

  bool shown_ = false;
  AppContext& context_;
  zel::BrowserEngine browserEngine_;
  class TTNG_Pages* tngPages_ = nullptr;
};
