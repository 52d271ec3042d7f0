#include "app/gui/MainWindow.h"
#include "app/core/startup/AppContext.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/gui/ConvertPages.h"
#include "app/gui/LoadDialog.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "app/gui/SearchResultsTree.h"
#include "app/gui/TngPages.h"
#include "app/gui/SpecialConversionsPage.h"
#include "platform/FormPersist.h"
#include "app/core/data/MapList.h"
#include "platform/Guard.h"
#include "app/core/startup/Startup.h"
#include "app/gui/WindowLayout.h"
#include "platform/FileUtil.h"
#include "platform/ScopeExit.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/WidgetUtil.h"

namespace {

const char* const TagProperty = "Tag";

using zel::named;

QTreeWidget* makeTree(QWidget* parent, const char* name, int columns) {
  auto* t = named(new QTreeWidget(parent), name);
  t->setColumnCount(columns);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setUniformRowHeights(true);
  t->header()->setStretchLastSection(false);
  return t;
}

// Qt names the scroll buttons of a tab bar once, when the bar is made; after a language
// switch they are named again from Qt's catalogue.
void translateTabBarButtons(const QWidget* window) {
  const char* const context = "QTabBar";
  const std::pair<const char*, const char*> buttons[] = {{"ScrollLeftButton", "Scroll Left"},
                                                         {"ScrollRightButton", "Scroll Right"}};
  for (QTabBar* bar : window->findChildren<QTabBar*>())
    for (auto [name, text] : buttons)
      if (auto* button = bar->findChild<QToolButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        button->setAccessibleName(QCoreApplication::translate(context, text));
}

// The mode chosen on a tab control of the TNG modes: its tabs are the local file, FTP and SQL.
TngPlacesMode tngPlacesModeOf(const QTabWidget* modePages) {
  switch (modePages->currentIndex()) {
    case 1:
      return TngPlacesMode::Ftp;
    case 2:
      return TngPlacesMode::Sql;
    default:
      return TngPlacesMode::LocalFile;
  }
}

}  // namespace

MainWindow::MainWindow(AppContext& context, zel::BrowserEngine engine, QWidget* parent)
    : QMainWindow(parent), context_(context), browserEngine_(engine) {
  setObjectName("F_Main");
  buildWindow();
}

MainWindow::~MainWindow() {
  // A window destroyed while shown stores its settings now, while it is still whole.
  if (isVisible()) zel::guarded(this, [this] { hide(); });
}

TngPlacesFetched MainWindow::fetchTngPlaces(const ConvertParameters& parameters, TngPlacesMode mode) {
  if (!tngPages_) return {true, {}};
  return tngPages_->fetchPlaces(parameters, mode);
}

QWidget* MainWindow::page(Page page) const {
  switch (page) {
    case Page::SearchConvert:
      return pagesPlaceSearchPageConvert_;
    case Page::TngToFormat:
      return pagesTngPageToFormat_;
    case Page::TngToFormatLocal:
      return pagesTngToFormatModePageLocal_;
    case Page::TngToFormatFtp:
      return pagesTngToFormatModePageFtp_;
    case Page::TngToFormatSql:
      return pagesTngToFormatModePageSql_;
    case Page::TngToTng:
      return pagesTngPageToTng_;
    case Page::TngToTngLocal:
      return pagesTngToTngModePageLocal_;
    case Page::TngToTngFtp:
      return pagesTngToTngModePageFtp_;
    case Page::TngToTngSql:
      return pagesTngToTngModePageSql_;
    case Page::Special:
      return pagesPlacesPageSpecial_;
  }
  return nullptr;
}

void MainWindow::whenRetranslated(QObject* receiver, std::function<void()> handler) {
  connect(this, &MainWindow::retranslated, receiver, std::move(handler));
}

QString MainWindow::inputFile() const { return fileNameEdit55File_->text(); }

QString MainWindow::destinationFile() const { return fileNameEdit55elFile_->text(); }

ConvertFormat MainWindow::destinationFormat() const {
  ConvertFormat format = ConvertFormat::None;
  if (radioButtonDestinationFormatEl_->isChecked()) format = ConvertFormat::El;
  if (radioButtonDestinationFormat551_->isChecked()) format = ConvertFormat::Gedcom551;
  if (radioButtonDestinationFormatPlacDefn_->isChecked()) format = ConvertFormat::PlacDefn;
  if (radioButtonDestinationFormatTng_->isChecked()) format = ConvertFormat::Tng;
  return format;
}

TngPlacesMode MainWindow::convertTngMode() const { return tngPlacesModeOf(pagesTngToFormatMode_); }

TngPlacesMode MainWindow::completeTngMode() const { return tngPlacesModeOf(pagesTngToTngMode_); }

QString MainWindow::fileVersion() { return QStringLiteral(ZELVORA_VERSION); }

int MainWindow::pageTag(const QWidget* control) { return control->property(TagProperty).toInt(); }

void MainWindow::setPageTag(QWidget* control, int tag) { control->setProperty(TagProperty, tag); }

QWidget* MainWindow::addPage(QTabWidget* control, const char* name) {
  auto* page = named(new QWidget(control), name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  control->addTab(page, QString());
  return page;
}

void MainWindow::createMenu() {
  mainMenu_ = named(menuBar(), "ElMainMenu");

  mainMenuItemFile_ = named(mainMenu_->addMenu(QString()), "ElMainMenu_MI_File");
  mainMenuItemFileItemExit_ = named(mainMenuItemFile_->addAction(QString()), "ElMainMenu_MI_File_MI_Exit");

  mainMenuItemLanguage_ = named(mainMenu_->addMenu(QString()), "ElMainMenu_MI_Language");
  mainMenuItemLanguageGroup_ = new QActionGroup(this);
  mainMenuItemLanguageItemGerman_ =
      named(mainMenuItemLanguage_->addAction(QString()), "ElMainMenu_MI_Language_MI_German");
  mainMenuItemLanguageItemEnglish_ =
      named(mainMenuItemLanguage_->addAction(QString()), "ElMainMenu_MI_Language_MI_English");
  for (QAction* a : {mainMenuItemLanguageItemGerman_, mainMenuItemLanguageItemEnglish_}) {
    a->setCheckable(true);
    mainMenuItemLanguageGroup_->addAction(a);
  }

  mainMenuItemHelp_ = named(mainMenu_->addMenu(QString()), "ElMainMenu_MI_Help");
  mainMenuItemHelpItemManual_ = named(mainMenuItemHelp_->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual");
  mainMenuItemHelpItemManual_->setShortcut(QKeySequence(Qt::Key_F1));
  mainMenuItemHelpItemManualOnline_ =
      named(mainMenuItemHelp_->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual_online");
  mainMenuItemHelp_->addSeparator();
  mainMenuItemHelpItemCheckUpdate_ =
      named(mainMenuItemHelp_->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update");
  mainMenuItemHelpItemCheckUpdateOnStart_ =
      named(mainMenuItemHelp_->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update_On_Start");
  mainMenuItemHelpItemCheckUpdateOnStart_->setCheckable(true);
  mainMenuItemHelpItemCheckUpdateOnStart_->setChecked(true);
  mainMenuItemHelp_->addSeparator();
  mainMenuItemHelpItemAbout_ = named(mainMenuItemHelp_->addAction(QString()), "ElMainMenu_MI_Help_MI_About");
  createHelp();

  connect(mainMenuItemFileItemExit_, &QAction::triggered, this, zel::guardedSlot(this, [this] { close(); }));
  connect(mainMenuItemLanguageItemGerman_, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { switchLanguage("de"); }));
  connect(mainMenuItemLanguageItemEnglish_, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { switchLanguage("en"); }));
}

void MainWindow::createSearchPage() {
  QWidget* page = pagesPlaceSearchPageSearch_;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

  // The bar above the trees, in two rows so that no caption is cut at the smallest window
  // size: loading and the single search; the plug-ins' options and the view switches.
  panelPlaceSearchSearchTop_ = named(new QWidget(page), "ElPanel_Place_Search_Search_Top");
  auto* rows = new QVBoxLayout(panelPlaceSearchSearchTop_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  auto* top = new QHBoxLayout;
  rows->addLayout(top);
  rows->addLayout(new QHBoxLayout);
  buttonPlaceSearchLoad_ = named(new QToolButton(panelPlaceSearchSearchTop_), "ElGraphicButton_Place_Search_Load");
  buttonPlaceSearchLoad_->setPopupMode(QToolButton::MenuButtonPopup);
  buttonPlaceSearchLoad_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  buttonPlaceSearchLoad_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  popupMenuPlaceSearchLoad_ = named(new QMenu(buttonPlaceSearchLoad_), "ElPM_Place_Search_Load");
  popupMenuPlaceSearchLoadItemGedcom_ =
      named(popupMenuPlaceSearchLoad_->addAction(QString()), "ElPM_Place_Search_Load_MI_GEDCOM");
  popupMenuPlaceSearchLoadItemTngSql_ =
      named(popupMenuPlaceSearchLoad_->addAction(QString()), "ElPM_Place_Search_Load_MI_TNG_SQL");
  buttonPlaceSearchLoad_->setMenu(popupMenuPlaceSearchLoad_);
  top->addWidget(buttonPlaceSearchLoad_);
  top->addStretch(1);
  pageLayout->addWidget(panelPlaceSearchSearchTop_);

  splitterPlaceSearchSearch_ = named(new QSplitter(Qt::Horizontal, page), "ElSplitter_Place_Search_Search");
  splitterPlaceSearchSearch_->setChildrenCollapsible(false);
  pageLayout->addWidget(splitterPlaceSearchSearch_, 1);

  // The two place trees, one above the other.
  panelPlaceSearchSearchTreeviews_ =
      named(new QWidget(splitterPlaceSearchSearch_), "ElPanel_Place_Search_Search_Treeviews");
  auto* treesLayout = new QVBoxLayout(panelPlaceSearchSearchTreeviews_);
  treesLayout->setContentsMargins(0, 0, 0, 0);
  splitterPlaceSearchTreeviews_ =
      named(new QSplitter(Qt::Vertical, panelPlaceSearchSearchTreeviews_), "ElSplitter_Place_Search_Treeviews");
  splitterPlaceSearchTreeviews_->setChildrenCollapsible(false);
  treesLayout->addWidget(splitterPlaceSearchTreeviews_);
  auto labelledTree = [](QSplitter* splitter, QLabel*& label, const char* labelName, QTreeWidget*& tree,
                         const char* treeName, int columns) {
    auto* box = new QWidget(splitter);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    label = named(new QLabel(box), labelName);
    tree = makeTree(box, treeName, columns);
    label->setBuddy(tree);
    l->addWidget(label);
    l->addWidget(tree, 1);
    return box;
  };
  labelledTree(splitterPlaceSearchTreeviews_, labelPlaceSearchUnready_, "ElLabel_Place_Search_Unready",
               treePlaceSearchUnready_, "ElXTree_Place_Search_Unready", 1);
  labelledTree(splitterPlaceSearchTreeviews_, labelPlaceSearchReady_, "ElLabel_Place_Search_Ready",
               treePlaceSearchReady_, "ElXTree_Place_Search_Ready", 3);
  treePlaceSearchUnready_->header()->setStretchLastSection(true);
  // Room for a typical place name beside both coordinates; the places still to search get
  // as much height as those done.
  treePlaceSearchReady_->setColumnWidth(0, 140);
  treePlaceSearchReady_->setColumnWidth(1, 66);
  treePlaceSearchReady_->setColumnWidth(2, 66);
  splitterPlaceSearchTreeviews_->setStretchFactor(0, 1);
  splitterPlaceSearchTreeviews_->setStretchFactor(1, 1);
  splitterPlaceSearchTreeviews_->setSizes({220, 220});
  placeTreeMenus_ = setupPlaceTrees(this, treePlaceSearchUnready_, treePlaceSearchReady_);
  // A fill puts its counts into the headers.
  for (QTreeWidget* tree : {treePlaceSearchUnready_, treePlaceSearchReady_})
    connect(tree->model(), &QAbstractItemModel::headerDataChanged, this,
            zel::guardedSlot(this, [this] { keepSearchHeadersInView(); }));
  connect(placeTreeMenus_.itemShowIndividuals, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { showIndividualsOfPlace(); }));
  connect(this, &MainWindow::retranslated, this, [this] { translatePlaceTreeMenus(placeTreeMenus_); });
  connect(buttonPlaceSearchLoad_, &QToolButton::clicked, this, zel::guardedSlot(this, [this] { loadGedcom(); }));
  connect(popupMenuPlaceSearchLoadItemGedcom_, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { loadGedcom(); }));
  // Loading the places from the TNG site, and saving them to it.
  connect(popupMenuPlaceSearchLoadItemTngSql_, &QAction::triggered, this, zel::guardedSlot(this, [this] {
            showLoadTngSqlDialog(this, context_, treePlaceSearchSearchresults_, treePlaceSearchReady_,
                                 treePlaceSearchUnready_);
          }));
  connect(placeTreeMenus_.itemSavePlacesToTngViaSql, &QAction::triggered, this, zel::guardedSlot(this, [this] {
            showSaveTngSqlDialog(this, context_.dataModule.gedcomPlaces, context_.folders.data);
          }));

  // The results tree.
  panelPlaceSearchSearchresults_ =
      labelledTree(splitterPlaceSearchSearch_, labelPlaceSearchSearchresults_, "ElLabel_Place_Search_Searchresults",
                   treePlaceSearchSearchresults_, "ElXTree_Place_Search_Searchresults", ResultColumnCount);
  panelPlaceSearchSearchresults_->setObjectName("ElPanel_Place_Search_Searchresults");
  trackUserColumnWidths(treePlaceSearchSearchresults_);

  // The embedded browsers: a result's web page and the map view.
  pagesPlaceSearchBrowsers_ = named(new QTabWidget(splitterPlaceSearchSearch_), "ElPC_Place_Search_Browsers");
  // Narrower than its tab bar asks for where the trees' headers need the room (800 x 600).
  pagesPlaceSearchBrowsers_->setMinimumWidth(60);
  pagesPlaceSearchBrowsersPageBrowser_ = addPage(pagesPlaceSearchBrowsers_, "ElPC_Place_Search_Browsers_TS_Browser");
  pagesPlaceSearchBrowsersPageGoogleMaps_ =
      addPage(pagesPlaceSearchBrowsers_, "ElPC_Place_Search_Browsers_TS_Google_Maps");

  // A wider window widens the results and the browser alike.
  splitterPlaceSearchSearch_->setStretchFactor(0, 0);
  splitterPlaceSearchSearch_->setStretchFactor(1, 1);
  splitterPlaceSearchSearch_->setStretchFactor(2, 1);
  splitterPlaceSearchSearch_->setSizes({285, 235, 250});
  createSearchControls();
}

void MainWindow::createFrame() {
  auto* central = named(new QWidget(this), "ElPanel_Main");
  setCentralWidget(central);
  auto* main = new QVBoxLayout(central);
  main->setContentsMargins(8, 8, 8, 8);

  // Files on the left, destination format on the right.
  auto* head = new QHBoxLayout;
  auto* files = new QGridLayout;
  labelInputfile_ = named(new QLabel(central), "ElL_Inputfile");
  fileNameEdit55File_ = named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_55_File");
  labelDestinationFile_ = named(new QLabel(central), "ElL_Destination_file");
  fileNameEdit55elFile_ =
      named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_55EL_File");
  labelInputfile_->setBuddy(fileNameEdit55File_);
  labelDestinationFile_->setBuddy(fileNameEdit55elFile_);
  files->addWidget(labelInputfile_, 0, 0);
  files->addWidget(fileNameEdit55File_, 0, 1);
  files->addWidget(labelDestinationFile_, 1, 0);
  files->addWidget(fileNameEdit55elFile_, 1, 1);
  files->setColumnStretch(1, 1);
  head->addLayout(files, 1);

  groupBoxDestinationFormat_ = named(new QGroupBox(central), "ElGroupBox_Destination_Format");
  auto* formats = new QGridLayout(groupBoxDestinationFormat_);
  formats->setContentsMargins(8, 4, 8, 4);
  formats->setVerticalSpacing(2);
  radioButtonDestinationFormatEl_ =
      named(new QRadioButton(groupBoxDestinationFormat_), "ElRadioButton_Destination_Format_EL");
  radioButtonDestinationFormat551_ =
      named(new QRadioButton(groupBoxDestinationFormat_), "ElRadioButton_Destination_Format_551");
  radioButtonDestinationFormatPlacDefn_ =
      named(new QRadioButton(groupBoxDestinationFormat_), "ElRadioButton_Destination_format_PLAC_DEFN");
  radioButtonDestinationFormatTng_ =
      named(new QRadioButton(groupBoxDestinationFormat_), "ElRadioButton_Destination_format_TNG");
  formats->addWidget(radioButtonDestinationFormatEl_, 0, 0);
  formats->addWidget(radioButtonDestinationFormat551_, 1, 0);
  formats->addWidget(radioButtonDestinationFormatPlacDefn_, 0, 1);
  formats->addWidget(radioButtonDestinationFormatTng_, 1, 1);
  radioButtonDestinationFormatEl_->setChecked(true);
  head->addWidget(groupBoxDestinationFormat_);
  main->addLayout(head);

  // The page controls.
  pagesPlaces_ = named(new QTabWidget(central), "ElPC_Places");
  pagesPlacesPagePlaceSearch_ = addPage(pagesPlaces_, "ElPC_Places_TS_Place_Search");
  pagesPlacesPageTng_ = addPage(pagesPlaces_, "ElPC_Places_TS_TNG");
  pagesPlacesPageSpecial_ = addPage(pagesPlaces_, "ElPC_Places_TS_special");
  main->addWidget(pagesPlaces_, 1);

  pagesPlaceSearch_ = named(new QTabWidget(pagesPlacesPagePlaceSearch_), "ElPC_Place_Search");
  pagesPlacesPagePlaceSearch_->layout()->addWidget(pagesPlaceSearch_);
  pagesPlaceSearchPageSearch_ = addPage(pagesPlaceSearch_, "ElPC_Place_Search_TS_Search");
  pagesPlaceSearchPageConvert_ = addPage(pagesPlaceSearch_, "ElPC_Place_Search_TS_Convert");
  pagesPlaceSearchPageOptions_ = addPage(pagesPlaceSearch_, "ElPC_Place_Search_TS_Options");
  createSearchPage();
  createSearchOptionsPage();

  pagesTng_ = named(new QTabWidget(pagesPlacesPageTng_), "ElPageControl_TNG");
  pagesPlacesPageTng_->layout()->addWidget(pagesTng_);
  pagesTngPageToFormat_ = addPage(pagesTng_, "ElPageControl_TNG_TS_To_Format");
  pagesTngPageToTng_ = addPage(pagesTng_, "ElPageControl_TNG_TS_To_TNG");

  pagesTngToFormatMode_ = named(new QTabWidget(pagesTngPageToFormat_), "ElPageControl_TNG_To_Format_Mode");
  pagesTngPageToFormat_->layout()->addWidget(pagesTngToFormatMode_);
  pagesTngToFormatModePageLocal_ = addPage(pagesTngToFormatMode_, "ElPageControl_TNG_To_Format_Mode_TS_Local");
  pagesTngToFormatModePageFtp_ = addPage(pagesTngToFormatMode_, "ElPageControl_TNG_To_Format_Mode_TS_FTP");
  pagesTngToFormatModePageSql_ = addPage(pagesTngToFormatMode_, "ElPageControl_TNG_To_Format_Mode_TS_SQL");

  pagesTngToTngMode_ = named(new QTabWidget(pagesTngPageToTng_), "ElPageControl_TNG_To_TNG_Mode");
  pagesTngPageToTng_->layout()->addWidget(pagesTngToTngMode_);
  pagesTngToTngModePageLocal_ = addPage(pagesTngToTngMode_, "ElPageControl_TNG_To_TNG_Mode_TS_Local");
  pagesTngToTngModePageFtp_ = addPage(pagesTngToTngMode_, "ElPageControl_TNG_To_TNG_Mode_TS_FTP");
  pagesTngToTngModePageSql_ = addPage(pagesTngToTngMode_, "ElPageControl_TNG_To_TNG_Mode_TS_SQL");

  // Each page control remembers its active page in its tag; never stored means the first.
  for (QTabWidget* control : {pagesPlaces_, pagesPlaceSearch_, pagesTng_, pagesTngToFormatMode_, pagesTngToTngMode_}) {
    setPageTag(control, 0);
    control->setCurrentIndex(0);
    connect(control, &QTabWidget::currentChanged, this,
            zel::guardedSlot(this, [control] { setPageTag(control, control->currentIndex()); }));
  }
}

void MainWindow::buildWindow() {
  setWindowTitle(QStringLiteral("Zelvora"));
  createMenu();
  createFrame();
  tngPages_ = createTngPages(*this, createConvertPages(*this)->tngPlacesFileEdit());
  createSpecialConversionsPage(*this, [this] { setLayoutPreset(false); });
  createPersistTable();

  timerProgramStart_ = named(new QTimer(this), "TimerProgramStart");
  timerProgramStart_->setInterval(1);
  timerProgramStart_->setSingleShot(true);
  connect(timerProgramStart_, &QTimer::timeout, this, zel::guardedSlot(this, [this] { runStartTasks(); }));

  setMinimumSize(800, 600);
  resize(800, 600);
  retranslate();
  markLanguage();
}

bool MainWindow::germanInUse() {
  // Any German code ("de", "de_DE", "de_AT"); every other code shows the English texts.
  const std::string& code = programTranslation().language();
  return code == "de" || code.rfind("de_", 0) == 0;
}

void MainWindow::markLanguage() {
  (germanInUse() ? mainMenuItemLanguageItemGerman_ : mainMenuItemLanguageItemEnglish_)->setChecked(true);
}

void MainWindow::retranslate() {
  mainMenuItemFile_->setTitle(translated("File"));
  mainMenuItemFileItemExit_->setText(translated("Exit"));
  mainMenuItemLanguage_->setTitle(translated("Language"));
  mainMenuItemLanguageItemGerman_->setText(translated("German"));
  mainMenuItemLanguageItemEnglish_->setText(translated("English"));
  mainMenuItemHelp_->setTitle(translated("?"));
  mainMenuItemHelpItemManual_->setText(translated("Manual (F1)"));
  mainMenuItemHelpItemManualOnline_->setText(translated("Manual online"));
  mainMenuItemHelpItemCheckUpdate_->setText(translated("Check update"));
  mainMenuItemHelpItemCheckUpdateOnStart_->setText(translated("Check update on start"));
  mainMenuItemHelpItemAbout_->setText(translated("About"));
  retranslateHelp();

  labelInputfile_->setText(translated("GEDCOM 5.5 file:"));
  labelDestinationFile_->setText(translated("Destination file:"));
  const QString gedcomFilter = translated("GEDCOM files (*.ged);;All files (*)");
  fileNameEdit55File_->setFilter(gedcomFilter);
  fileNameEdit55File_->setDialogCaption(translated("GEDCOM 5.5 file"));
  fileNameEdit55elFile_->setFilter(gedcomFilter);
  fileNameEdit55elFile_->setDialogCaption(translated("Destination file"));
  groupBoxDestinationFormat_->setTitle(translated("GEDCOM Destination format:"));
  radioButtonDestinationFormatEl_->setText(translated("5.5 EL (Extended Locations)"));
  radioButtonDestinationFormat551_->setText(translated("5.5.1 (PLAC)"));
  radioButtonDestinationFormatPlacDefn_->setText(translated("5.5 with _PLAC_DEFN (e.g. Legacy)"));
  radioButtonDestinationFormatTng_->setText(translated("5.5 with TNG-Tags"));

  pagesPlaces_->setTabText(pagesPlaces_->indexOf(pagesPlacesPagePlaceSearch_), translated("Place search"));
  pagesPlaces_->setTabText(pagesPlaces_->indexOf(pagesPlacesPageTng_),
                           translated("TNG (The Next Generation of Genealogy Sitebuilding)"));
  pagesPlaces_->setTabText(pagesPlaces_->indexOf(pagesPlacesPageSpecial_), translated("Special conversions"));
  pagesPlaceSearch_->setTabText(pagesPlaceSearch_->indexOf(pagesPlaceSearchPageSearch_), translated("Search"));
  pagesPlaceSearch_->setTabText(pagesPlaceSearch_->indexOf(pagesPlaceSearchPageConvert_), translated("Convert"));
  pagesPlaceSearch_->setTabText(pagesPlaceSearch_->indexOf(pagesPlaceSearchPageOptions_), translated("Options"));
  pagesTng_->setTabText(pagesTng_->indexOf(pagesTngPageToFormat_), translated("5.5 To Format"));
  pagesTng_->setTabText(pagesTng_->indexOf(pagesTngPageToTng_), translated("Format To TNG"));
  for (QTabWidget* mode : {pagesTngToFormatMode_, pagesTngToTngMode_}) {
    mode->setTabText(0, translated("Places - local file"));
    mode->setTabText(1, translated("FTP"));
    mode->setTabText(2, translated("SQL"));
  }

  buttonPlaceSearchLoad_->setText(translated("Load"));
  popupMenuPlaceSearchLoadItemGedcom_->setText(translated("GEDCOM 5.5 file"));
  popupMenuPlaceSearchLoadItemTngSql_->setText(translated("TNG-Places via SQL"));
  labelPlaceSearchUnready_->setText(translated("Places without coordinates"));
  labelPlaceSearchReady_->setText(translated("Places with coordinates"));
  labelPlaceSearchSearchresults_->setText(translated("Searchresults"));
  pagesPlaceSearchBrowsers_->setTabText(pagesPlaceSearchBrowsers_->indexOf(pagesPlaceSearchBrowsersPageBrowser_),
                                        translated("Browser"));
  pagesPlaceSearchBrowsers_->setTabText(pagesPlaceSearchBrowsers_->indexOf(pagesPlaceSearchBrowsersPageGoogleMaps_),
                                        translated("Google Maps View"));

  emit retranslated();
}

void MainWindow::translateTreeHeaders() {
  translatingHeaders_ = true;
  const zel::ScopeExit done([this] { translatingHeaders_ = false; });
  // The counts of the last fill stay.
  translatePlaceTreeHeaders(treePlaceSearchReady_, treePlaceSearchUnready_);
  QTreeWidgetItem* ready = treePlaceSearchReady_->headerItem();
  ready->setText(1, translated("Latitude"));
  ready->setText(2, translated("Longitude"));
  translateResultHeaders(treePlaceSearchSearchresults_);
  // A header text of the new language that is longer than its column widens the column.
  for (QTreeWidget* t : {treePlaceSearchUnready_, treePlaceSearchReady_, treePlaceSearchSearchresults_}) {
    fitColumnsToHeaders(t);
    t->viewport()->update();
  }
}

void MainWindow::switchLanguage(const std::string& code) {
  // PLUG-IN POINT (TNG places): close T_Places here.
  programTranslation().setLanguage(code);
  retranslate();
  markLanguage();
  // PLUG-IN POINT (TNG places): reopen T_Places here.
  translateTreeHeaders();
  translateDatabaseNodes(treePlaceSearchSearchresults_);
  translateTabBarButtons(this);
  // The captions of the new language get their room as the results' own would.
  if (isVisible() && treePlaceSearchSearchresults_->topLevelItemCount() > 0) fitResults();
  keepSearchHeadersInView();
}

void MainWindow::keepSearchHeadersInView() {
  if (!isVisible() || translatingHeaders_) return;
  keepHeadersInView(splitterPlaceSearchSearch_, treePlaceSearchUnready_, treePlaceSearchReady_,
                    treePlaceSearchSearchresults_);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  prepareFirstShow();
  restoreSettings();  // also the stored frame, over the centred one
  showRememberedPages();
}

void MainWindow::prepareFirstShow() {
  pagesTng_->setCurrentWidget(pagesTngPageToFormat_);
  setWindowTitle(windowTitle() + " - V" + fileVersion());
  translateTreeHeaders();
  timerProgramStart_->start();
}

void MainWindow::runStartTasks() {
  timerProgramStart_->stop();
  if (mainMenuItemHelpItemCheckUpdateOnStart_->isChecked()) {
    // A channel without a page address is left out at start.
    for (auto [channel, setup] : {std::pair{webUpdateSetup_.get(), true}, std::pair{webUpdateUpdate_.get(), false}}) {
      prepareUpdateChannel(*channel, setup);
      if (!channel->pageUrl.empty()) channel->check();
    }
  }
  // Until the user set a layout of the page (kept on closing, with the column widths), the
  // designed one is fitted to the window's size and language.
  if (!zel::fileExists(columnWidthsFile(treePlaceSearchSearchresults_, context_.folders.data)))
    fitSearchPageLayout(splitterPlaceSearchSearch_, treePlaceSearchReady_, treePlaceSearchSearchresults_);
  // A damaged width file is left alone: its tree keeps the designed widths.
  for (QTreeWidget* tree : {treePlaceSearchUnready_, treePlaceSearchReady_, treePlaceSearchSearchresults_})
    loadColumnWidths(tree, context_.folders.data);
}

void MainWindow::createPersistTable() {
  settings_ = new zel::FormPersist("F_Main", "Zelvora", this);
  zel::FormPersist& p = *settings_;
  p.windowFrame(this);
  p.text(fileNameEdit55File_).text(fileNameEdit55elFile_);
  for (QRadioButton* r : {radioButtonDestinationFormatEl_, radioButtonDestinationFormat551_,
                          radioButtonDestinationFormatPlacDefn_, radioButtonDestinationFormatTng_})
    p.checked(r);
  for (QTabWidget* control : {pagesPlaces_, pagesPlaceSearch_, pagesTng_, pagesTngToFormatMode_, pagesTngToTngMode_})
    p.number(
        control, TagProperty, [control] { return pageTag(control); }, [control](int v) { setPageTag(control, v); });
  p.text(editPlaceSearchSingleSearch_)
      .down(buttonPlaceSearchGoogleMaps_)
      .down(buttonPlaceSearchGoogleEarth_)
      .width(panelPlaceSearchSearchTreeviews_)
      .height(treePlaceSearchUnready_)
      .width(treePlaceSearchSearchresults_)
      .number(
          treePlaceSearchSearchresults_, "UserSizedColumns",
          [this] { return userSizedColumns(treePlaceSearchSearchresults_); },
          [this](int v) { setUserSizedColumns(treePlaceSearchSearchresults_, v); })
      .checked(checkBoxPlaceSearchOptionsDatabasesTarnavel_)
      .checked(checkBoxPlaceSearchOptionsDatabasesGov_)
      .checkBoxChecked(groupBoxPlaceSearchOptionsProxyAuthentication_)
      .text(editPlaceSearchOptionsProxyServer_)
      .text(editPlaceSearchOptionsProxyPort_)
      .text(editPlaceSearchOptionsProxyUsername_)
      .text(editPlaceSearchOptionsProxyPassword_, true)
      .checked(checkBoxPlaceSearchOptionsTrimLeadingCommas_)
      .checked(checkBoxPlaceSearchOptionsTrimSearchValue_)
      .text(editPlaceSearchOptionsTrimChars_)
      .checkBoxChecked(groupBoxPlaceSearchOptionsReplace_)
      .text(memoPlaceSearchOptionsReplaceValues_)
      .checked(mainMenuItemHelpItemCheckUpdateOnStart_);
  // The TNG pages and the page "Special conversions" keep their inputs under this window's
  // key through tables of their own.
  p.afterSave = [this] { saveTreeColumnWidths(); };
  p.attach(this, false);  // restored by showEvent, after prepareFirstShow

  for (QLabel* label : {labelInputfile_, labelDestinationFile_}) label->installEventFilter(this);
}

void MainWindow::restoreSettings() { settings_->restore(); }

void MainWindow::saveTreeColumnWidths() {
  for (QTreeWidget* tree : {treePlaceSearchUnready_, treePlaceSearchReady_, treePlaceSearchSearchresults_})
    saveColumnWidths(tree, context_.folders.data);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The hidden layout presets: narrow on the label of the GEDCOM file, wide on that of the
    // destination.
    if ((watched == labelInputfile_ || watched == labelDestinationFile_) && isLayoutPresetClick(*mouse))
      zel::guarded(this, [&] { setLayoutPreset(watched == labelDestinationFile_); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setLayoutPreset(bool wide) {
  applyLayoutPreset(*this, treePlaceSearchSearchresults_, panelPlaceSearchSearchTreeviews_, wide);
}

void MainWindow::showRememberedPages() {
  for (QTabWidget* control : {pagesTng_, pagesTngToFormatMode_, pagesTngToTngMode_, pagesPlaceSearch_, pagesPlaces_}) {
    int tag = pageTag(control);
    // A page control always shows a page here: an index it does not have shows the first.
    if (tag < 0 || tag >= control->count()) tag = 0;
    control->setCurrentIndex(tag);
    setPageTag(control, control->currentIndex());
  }
}

void MainWindow::loadGedcom() {
  showLoadDialog(this, context_, fileNameEdit55File_->text(), treePlaceSearchSearchresults_, treePlaceSearchReady_,
                 treePlaceSearchUnready_);
}

void MainWindow::showIndividualsOfPlace() {
  showOccurringIndividuals(treePlaceSearchUnready_->currentItem(), context_.placePersons);
}
