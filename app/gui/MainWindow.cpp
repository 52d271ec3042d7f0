/*
 * Builds the main window: the menu, the file fields with the destination format, and nested tab
 * controls for place search, TNG and special conversions, with the search page holding the place
 * trees, the results and the browser tabs. Each tab control keeps its current index in a dynamic
 * property that FormPersist stores and restores; showEvent restores only after prepareFirstShow,
 * then applies the remembered pages. A language switch sets every text again and emits
 * retranslated so the other pages can follow. The start tasks run from a one-shot timer after the
 * first show, and a close while a run is active asks the user first.
 */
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
#include "platform/ResponsiveWait.h"
#include "platform/ScopeExit.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "platform/WidgetUtil.h"

namespace {

// Name of the dynamic property holding a tab control's remembered index; pageTag, setPageTag and
// the persist table all use it.
const char* const TagProperty = "Tag";

using zel::named;

// Single selection and uniform row heights for every tree; the last column is not stretched, so
// set column widths stay as given.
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
  // Walks every tab bar in the window; only direct-child tool buttons with these object names are
  // renamed, and a bar without them is skipped.
  for (QTabBar* bar : window->findChildren<QTabBar*>())
    for (auto [name, text] : buttons)
      if (auto* button = bar->findChild<QToolButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        button->setAccessibleName(QCoreApplication::translate(context, text));
}

// The mode chosen on a tab control of the TNG modes: its tabs are the local file, FTP and SQL.
TngPlacesMode tngPlacesModeOf(const QTabWidget* modePages) {
  // Index 1 is FTP and 2 is SQL; any other index, including -1 when there is no page, counts as
  // the local file.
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
  // A close during a wait for a server comes here, which asks what to do.
  zel::closeDuringWait(this);
}

MainWindow::~MainWindow() {
  // A window destroyed while shown stores its settings now, while it is still whole.
  if (isVisible()) zel::guarded(this, [this] { hide(); });
}

TngPlacesFetched MainWindow::fetchTngPlaces(const ConvertParameters& parameters, TngPlacesMode mode) {
  // Before the TNG pages exist the answer is {true, {}} and nothing is fetched.
  if (!tngPages_) return {true, {}};
  return tngPages_->fetchPlaces(parameters, mode);
}

QWidget* MainWindow::page(Page page) const {
  switch (page) {
    case Page::SearchConvert:
      return convertPage_;
    case Page::TngToFormat:
      return toFormatPage_;
    case Page::TngToFormatLocal:
      return toFormatLocalPage_;
    case Page::TngToFormatFtp:
      return toFormatFtpPage_;
    case Page::TngToFormatSql:
      return toFormatSqlPage_;
    case Page::TngToTng:
      return toTngPage_;
    case Page::TngToTngLocal:
      return toTngLocalPage_;
    case Page::TngToTngFtp:
      return toTngFtpPage_;
    case Page::TngToTngSql:
      return toTngSqlPage_;
    case Page::Special:
      return specialPage_;
  }
  // Reached only for a value outside the enum's cases.
  return nullptr;
}

void MainWindow::whenRetranslated(QObject* receiver, std::function<void()> handler) {
  // The receiver is the connection's context, so the handler stops being called once the receiver
  // is destroyed.
  connect(this, &MainWindow::retranslated, receiver, std::move(handler));
}

QString MainWindow::inputFile() const { return inputFileEdit_->text(); }

QString MainWindow::destinationFile() const { return destinationFileEdit_->text(); }

ConvertFormat MainWindow::destinationFormat() const {
  // None when no button is checked; the buttons share one group box, so normally only one test
  // matches.
  ConvertFormat format = ConvertFormat::None;
  if (elFormatButton_->isChecked()) format = ConvertFormat::El;
  if (gedcom551FormatButton_->isChecked()) format = ConvertFormat::Gedcom551;
  if (placDefnFormatButton_->isChecked()) format = ConvertFormat::PlacDefn;
  if (tngFormatButton_->isChecked()) format = ConvertFormat::Tng;
  return format;
}

TngPlacesMode MainWindow::convertTngMode() const { return tngPlacesModeOf(toFormatTabs_); }

TngPlacesMode MainWindow::completeTngMode() const { return tngPlacesModeOf(toTngTabs_); }

QString MainWindow::fileVersion() { return QStringLiteral(ZELVORA_VERSION); }

// An unset property converts to 0, so a control whose tag was never stored counts as being on its
// first page.
int MainWindow::pageTag(const QWidget* control) { return control->property(TagProperty).toInt(); }

void MainWindow::setPageTag(QWidget* control, int tag) { control->setProperty(TagProperty, tag); }

QWidget* MainWindow::addPage(QTabWidget* control, const char* name) {
  auto* page = named(new QWidget(control), name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  // The tab text starts empty; retranslate fills it.
  control->addTab(page, QString());
  return page;
}

void MainWindow::createMenu() {
  menuBar_ = named(menuBar(), "ElMainMenu");

  fileMenu_ = named(menuBar_->addMenu(QString()), "ElMainMenu_MI_File");
  exitAction_ = named(fileMenu_->addAction(QString()), "ElMainMenu_MI_File_MI_Exit");

  languageMenu_ = named(menuBar_->addMenu(QString()), "ElMainMenu_MI_Language");
  // The group is exclusive, so checking one language action unchecks the other.
  languageActions_ = new QActionGroup(this);
  germanAction_ = named(languageMenu_->addAction(QString()), "ElMainMenu_MI_Language_MI_German");
  englishAction_ = named(languageMenu_->addAction(QString()), "ElMainMenu_MI_Language_MI_English");
  for (QAction* a : {germanAction_, englishAction_}) {
    a->setCheckable(true);
    languageActions_->addAction(a);
  }

  helpMenu_ = named(menuBar_->addMenu(QString()), "ElMainMenu_MI_Help");
  manualAction_ = named(helpMenu_->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual");
  manualAction_->setShortcut(QKeySequence(Qt::Key_F1));
  onlineManualAction_ = named(helpMenu_->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual_online");
  helpMenu_->addSeparator();
  checkUpdateAction_ = named(helpMenu_->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update");
  checkUpdateOnStartAction_ = named(helpMenu_->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update_On_Start");
  checkUpdateOnStartAction_->setCheckable(true);
  // Checked by default; the persist table may restore a stored state over it.
  checkUpdateOnStartAction_->setChecked(true);
  helpMenu_->addSeparator();
  aboutAction_ = named(helpMenu_->addAction(QString()), "ElMainMenu_MI_Help_MI_About");
  createHelp();

  connect(exitAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { close(); }));
  connect(germanAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { switchLanguage("de"); }));
  connect(englishAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { switchLanguage("en"); }));
}

void MainWindow::createSearchPage() {
  QWidget* page = searchPage_;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

  // The bar above the trees, in three rows so that no caption is cut at the smallest window
  // size: loading and the single search; the plug-ins' options and the view switches; what
  // the search does now, across the page's width.
  searchTopPanel_ = named(new QWidget(page), "ElPanel_Place_Search_Search_Top");
  // Three rows, of which only the top gets its widgets here; the other two are added empty.
  auto* rows = new QVBoxLayout(searchTopPanel_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  auto* top = new QHBoxLayout;
  rows->addLayout(top);
  rows->addLayout(new QHBoxLayout);
  rows->addLayout(new QHBoxLayout);
  loadButton_ = named(new QToolButton(searchTopPanel_), "ElGraphicButton_Place_Search_Load");
  // A click on the button itself loads a GEDCOM file; the arrow opens the menu with both load
  // choices.
  loadButton_->setPopupMode(QToolButton::MenuButtonPopup);
  loadButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  loadButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  loadMenu_ = named(new QMenu(loadButton_), "ElPM_Place_Search_Load");
  loadGedcomAction_ = named(loadMenu_->addAction(QString()), "ElPM_Place_Search_Load_MI_GEDCOM");
  loadTngSqlAction_ = named(loadMenu_->addAction(QString()), "ElPM_Place_Search_Load_MI_TNG_SQL");
  loadButton_->setMenu(loadMenu_);
  top->addWidget(loadButton_);
  top->addStretch(1);
  pageLayout->addWidget(searchTopPanel_);

  searchSplitter_ = named(new QSplitter(Qt::Horizontal, page), "ElSplitter_Place_Search_Search");
  searchSplitter_->setChildrenCollapsible(false);
  pageLayout->addWidget(searchSplitter_, 1);

  // The two place trees, one above the other.
  placeTreesPanel_ = named(new QWidget(searchSplitter_), "ElPanel_Place_Search_Search_Treeviews");
  auto* treesLayout = new QVBoxLayout(placeTreesPanel_);
  treesLayout->setContentsMargins(0, 0, 0, 0);
  placeTreesSplitter_ = named(new QSplitter(Qt::Vertical, placeTreesPanel_), "ElSplitter_Place_Search_Treeviews");
  placeTreesSplitter_->setChildrenCollapsible(false);
  treesLayout->addWidget(placeTreesSplitter_);
  // Builds a label above a stretching tree; the label's buddy is the tree, so the label's shortcut
  // moves focus to it.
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
  labelledTree(placeTreesSplitter_, unreadyLabel_, "ElLabel_Place_Search_Unready", unreadyTree_,
               "ElXTree_Place_Search_Unready", 1);
  labelledTree(placeTreesSplitter_, readyLabel_, "ElLabel_Place_Search_Ready", readyTree_, "ElXTree_Place_Search_Ready",
               3);
  // The unready tree has one column, stretched to the full width.
  unreadyTree_->header()->setStretchLastSection(true);
  // Room for a typical place name beside both coordinates; the places still to search get
  // as much height as those done.
  readyTree_->setColumnWidth(0, 140);
  readyTree_->setColumnWidth(1, 66);
  readyTree_->setColumnWidth(2, 66);
  placeTreesSplitter_->setStretchFactor(0, 1);
  placeTreesSplitter_->setStretchFactor(1, 1);
  placeTreesSplitter_->setSizes({220, 220});
  // The returned menus are kept, since their actions are connected below and retranslated on each
  // language switch.
  placeTreeMenus_ = setupPlaceTrees(this, unreadyTree_, readyTree_);
  // A fill puts its counts into the headers.
  for (QTreeWidget* tree : {unreadyTree_, readyTree_})
    connect(tree->model(), &QAbstractItemModel::headerDataChanged, this,
            zel::guardedSlot(this, [this] { keepSearchHeadersInView(); }));
  connect(placeTreeMenus_.showIndividualsAction, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { showIndividualsOfPlace(); }));
  connect(this, &MainWindow::retranslated, this, [this] { translatePlaceTreeMenus(placeTreeMenus_); });
  connect(loadButton_, &QToolButton::clicked, this, zel::guardedSlot(this, [this] { loadGedcom(); }));
  connect(loadGedcomAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { loadGedcom(); }));
  // Loading the places from the TNG site, and saving them to it.
  connect(loadTngSqlAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] {
            showLoadTngSqlDialog(this, context_, resultsTree_, readyTree_, unreadyTree_);
          }));
  connect(placeTreeMenus_.savePlacesToTngAction, &QAction::triggered, this, zel::guardedSlot(this, [this] {
            showSaveTngSqlDialog(this, context_.placeTables.gedcomPlaces, context_.folders.data);
          }));

  // The results tree, in a column of its own: on a narrow window the browser lies below it.
  resultsSplitter_ = named(new QSplitter(Qt::Vertical, searchSplitter_), "ElSplitter_Place_Search_Results");
  resultsSplitter_->setChildrenCollapsible(false);
  resultsPanel_ = labelledTree(resultsSplitter_, resultsLabel_, "ElLabel_Place_Search_Searchresults", resultsTree_,
                               "ElXTree_Place_Search_Searchresults", ResultColumnCount);
  resultsPanel_->setObjectName("ElPanel_Place_Search_Searchresults");
  trackUserColumnWidths(resultsTree_);

  // The embedded browsers: a result's web page and the map view.
  browserTabs_ = named(new QTabWidget(searchSplitter_), "ElPC_Place_Search_Browsers");
  browserPage_ = addPage(browserTabs_, "ElPC_Place_Search_Browsers_TS_Browser");
  googleMapsPage_ = addPage(browserTabs_, "ElPC_Place_Search_Browsers_TS_Google_Maps");

  // A wider window widens the results and the browser alike.
  searchSplitter_->setStretchFactor(0, 0);
  searchSplitter_->setStretchFactor(1, 1);
  searchSplitter_->setStretchFactor(2, 1);
  searchSplitter_->setSizes({285, 235, 250});
  resultsSplitter_->setStretchFactor(0, 1);
  resultsSplitter_->setStretchFactor(1, 1);
  // Where the browser goes follows the page's width.
  searchSplitter_->installEventFilter(this);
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
  inputFileLabel_ = named(new QLabel(central), "ElL_Inputfile");
  inputFileEdit_ = named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_55_File");
  destinationFileLabel_ = named(new QLabel(central), "ElL_Destination_file");
  destinationFileEdit_ =
      named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_55EL_File");
  inputFileLabel_->setBuddy(inputFileEdit_);
  destinationFileLabel_->setBuddy(destinationFileEdit_);
  files->addWidget(inputFileLabel_, 0, 0);
  files->addWidget(inputFileEdit_, 0, 1);
  files->addWidget(destinationFileLabel_, 1, 0);
  files->addWidget(destinationFileEdit_, 1, 1);
  files->setColumnStretch(1, 1);
  head->addLayout(files, 1);

  formatGroup_ = named(new QGroupBox(central), "ElGroupBox_Destination_Format");
  auto* formats = new QGridLayout(formatGroup_);
  formats->setContentsMargins(8, 4, 8, 4);
  formats->setVerticalSpacing(2);
  elFormatButton_ = named(new QRadioButton(formatGroup_), "ElRadioButton_Destination_Format_EL");
  gedcom551FormatButton_ = named(new QRadioButton(formatGroup_), "ElRadioButton_Destination_Format_551");
  placDefnFormatButton_ = named(new QRadioButton(formatGroup_), "ElRadioButton_Destination_format_PLAC_DEFN");
  tngFormatButton_ = named(new QRadioButton(formatGroup_), "ElRadioButton_Destination_format_TNG");
  formats->addWidget(elFormatButton_, 0, 0);
  formats->addWidget(gedcom551FormatButton_, 1, 0);
  formats->addWidget(placDefnFormatButton_, 0, 1);
  formats->addWidget(tngFormatButton_, 1, 1);
  // EL is the default format until stored settings are restored.
  elFormatButton_->setChecked(true);
  head->addWidget(formatGroup_);
  main->addLayout(head);

  // The page controls.
  placesTabs_ = named(new QTabWidget(central), "ElPC_Places");
  placeSearchPage_ = addPage(placesTabs_, "ElPC_Places_TS_Place_Search");
  tngPage_ = addPage(placesTabs_, "ElPC_Places_TS_TNG");
  specialPage_ = addPage(placesTabs_, "ElPC_Places_TS_special");
  main->addWidget(placesTabs_, 1);

  placeSearchTabs_ = named(new QTabWidget(placeSearchPage_), "ElPC_Place_Search");
  placeSearchPage_->layout()->addWidget(placeSearchTabs_);
  searchPage_ = addPage(placeSearchTabs_, "ElPC_Place_Search_TS_Search");
  convertPage_ = addPage(placeSearchTabs_, "ElPC_Place_Search_TS_Convert");
  optionsPage_ = addPage(placeSearchTabs_, "ElPC_Place_Search_TS_Options");
  createSearchPage();
  createSearchOptionsPage();

  tngTabs_ = named(new QTabWidget(tngPage_), "ElPageControl_TNG");
  tngPage_->layout()->addWidget(tngTabs_);
  toFormatPage_ = addPage(tngTabs_, "ElPageControl_TNG_TS_To_Format");
  toTngPage_ = addPage(tngTabs_, "ElPageControl_TNG_TS_To_TNG");

  toFormatTabs_ = named(new QTabWidget(toFormatPage_), "ElPageControl_TNG_To_Format_Mode");
  toFormatPage_->layout()->addWidget(toFormatTabs_);
  toFormatLocalPage_ = addPage(toFormatTabs_, "ElPageControl_TNG_To_Format_Mode_TS_Local");
  toFormatFtpPage_ = addPage(toFormatTabs_, "ElPageControl_TNG_To_Format_Mode_TS_FTP");
  toFormatSqlPage_ = addPage(toFormatTabs_, "ElPageControl_TNG_To_Format_Mode_TS_SQL");

  toTngTabs_ = named(new QTabWidget(toTngPage_), "ElPageControl_TNG_To_TNG_Mode");
  toTngPage_->layout()->addWidget(toTngTabs_);
  toTngLocalPage_ = addPage(toTngTabs_, "ElPageControl_TNG_To_TNG_Mode_TS_Local");
  toTngFtpPage_ = addPage(toTngTabs_, "ElPageControl_TNG_To_TNG_Mode_TS_FTP");
  toTngSqlPage_ = addPage(toTngTabs_, "ElPageControl_TNG_To_TNG_Mode_TS_SQL");

  // Each page control remembers its active page in its tag; never stored means the first.
  for (QTabWidget* control : {placesTabs_, placeSearchTabs_, tngTabs_, toFormatTabs_, toTngTabs_}) {
    setPageTag(control, 0);
    control->setCurrentIndex(0);
    // Each page change writes the new index into the tag, so the stored value follows the user.
    connect(control, &QTabWidget::currentChanged, this,
            zel::guardedSlot(this, [control] { setPageTag(control, control->currentIndex()); }));
  }
}

void MainWindow::buildWindow() {
  setWindowTitle(QStringLiteral("Zelvora"));
  createMenu();
  createFrame();
  // Order matters: createFrame makes the pages these builders fill, and the convert pages are
  // built first because their TNG places file field is handed to the TNG pages.
  tngPages_ = createTngPages(*this, createConvertPages(*this)->tngPlacesFileEdit());
  createSpecialConversionsPage(*this, [this] { setLayoutPreset(false); });
  // Built last, because it refers to widgets that the page builders above create.
  createPersistTable();

  startTasksTimer_ = named(new QTimer(this), "TimerProgramStart");
  // A 1 ms one-shot timer, started in prepareFirstShow, so the start tasks run from the event loop
  // after the first show has returned.
  startTasksTimer_->setInterval(1);
  startTasksTimer_->setSingleShot(true);
  connect(startTasksTimer_, &QTimer::timeout, this, zel::guardedSlot(this, [this] { runStartTasks(); }));

  setMinimumSize(800, 600);
  resize(800, 600);
  // All widgets were made with empty texts; retranslate sets them, and markLanguage checks the
  // matching language action.
  retranslate();
  markLanguage();
}

bool MainWindow::germanInUse() {
  // Any German code ("de", "de_DE", "de_AT"); every other code shows the English texts.
  const std::string& code = programTranslation().language();
  // rfind from position 0 is a prefix test: "de_CH" matches, "den" and "en_US" do not.
  return code == "de" || code.rfind("de_", 0) == 0;
}

void MainWindow::markLanguage() { (germanInUse() ? germanAction_ : englishAction_)->setChecked(true); }

void MainWindow::retranslate() {
  fileMenu_->setTitle(translated("File"));
  exitAction_->setText(translated("Exit"));
  languageMenu_->setTitle(translated("Language"));
  germanAction_->setText(translated("German"));
  englishAction_->setText(translated("English"));
  helpMenu_->setTitle(translated("?"));
  manualAction_->setText(translated("Manual (F1)"));
  onlineManualAction_->setText(translated("Manual online"));
  checkUpdateAction_->setText(translated("Check update"));
  checkUpdateOnStartAction_->setText(translated("Check update on start"));
  aboutAction_->setText(translated("About"));
  retranslateHelp();

  inputFileLabel_->setText(translated("GEDCOM 5.5 file:"));
  destinationFileLabel_->setText(translated("Destination file:"));
  const QString gedcomFilter = translated("GEDCOM files (*.ged);;All files (*)");
  inputFileEdit_->setFilter(gedcomFilter);
  inputFileEdit_->setDialogCaption(translated("GEDCOM 5.5 file"));
  destinationFileEdit_->setFilter(gedcomFilter);
  destinationFileEdit_->setDialogCaption(translated("Destination file"));
  formatGroup_->setTitle(translated("GEDCOM Destination format:"));
  elFormatButton_->setText(translated("5.5 EL (Extended Locations)"));
  gedcom551FormatButton_->setText(translated("5.5.1 (PLAC)"));
  placDefnFormatButton_->setText(translated("5.5 with _PLAC_DEFN (e.g. Legacy)"));
  tngFormatButton_->setText(translated("5.5 with TNG-Tags"));

  placesTabs_->setTabText(placesTabs_->indexOf(placeSearchPage_), translated("Place search"));
  placesTabs_->setTabText(placesTabs_->indexOf(tngPage_),
                          translated("TNG (The Next Generation of Genealogy Sitebuilding)"));
  placesTabs_->setTabText(placesTabs_->indexOf(specialPage_), translated("Special conversions"));
  placeSearchTabs_->setTabText(placeSearchTabs_->indexOf(searchPage_), translated("Search"));
  placeSearchTabs_->setTabText(placeSearchTabs_->indexOf(convertPage_), translated("Convert"));
  placeSearchTabs_->setTabText(placeSearchTabs_->indexOf(optionsPage_), translated("Options"));
  tngTabs_->setTabText(tngTabs_->indexOf(toFormatPage_), translated("5.5 To Format"));
  tngTabs_->setTabText(tngTabs_->indexOf(toTngPage_), translated("Format To TNG"));
  for (QTabWidget* mode : {toFormatTabs_, toTngTabs_}) {
    mode->setTabText(0, translated("Places - local file"));
    mode->setTabText(1, translated("FTP"));
    mode->setTabText(2, translated("SQL"));
  }

  loadButton_->setText(translated("Load"));
  loadGedcomAction_->setText(translated("GEDCOM 5.5 file"));
  loadTngSqlAction_->setText(translated("TNG-Places via SQL"));
  unreadyLabel_->setText(translated("Places without coordinates"));
  readyLabel_->setText(translated("Places with coordinates"));
  resultsLabel_->setText(translated("Searchresults"));
  browserTabs_->setTabText(browserTabs_->indexOf(browserPage_), translated("Browser"));
  browserTabs_->setTabText(browserTabs_->indexOf(googleMapsPage_), translated("Google Maps View"));

  // Emitted after the window's own texts, so handlers registered through whenRetranslated update
  // their pages last.
  emit retranslated();
}

void MainWindow::translateTreeHeaders() {
  // While the flag is set, keepSearchHeadersInView and the splitter's resize handling do nothing;
  // the ScopeExit clears it even if translating throws.
  translatingHeaders_ = true;
  const zel::ScopeExit done([this] { translatingHeaders_ = false; });
  // The counts of the last fill stay.
  translatePlaceTreeHeaders(readyTree_, unreadyTree_);
  QTreeWidgetItem* ready = readyTree_->headerItem();
  ready->setText(1, translated("Latitude"));
  ready->setText(2, translated("Longitude"));
  translateResultHeaders(resultsTree_);
  // A header text of the new language that is longer than its column widens the column.
  for (QTreeWidget* t : {unreadyTree_, readyTree_, resultsTree_}) {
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
  translateDatabaseNodes(resultsTree_);
  translateTabBarButtons(this);
  // The captions of the new language get their room as the results' own would.
  if (isVisible() && resultsTree_->topLevelItemCount() > 0) fitResults();
  keepSearchHeadersInView();
}

void MainWindow::keepSearchHeadersInView() {
  // Does nothing while hidden or while headers are being translated.
  if (!isVisible() || translatingHeaders_) return;
  placeBrowser();
  keepHeadersInView(searchSplitter_, unreadyTree_, readyTree_, resultsTree_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // With no run active the close goes ahead as usual.
  if (!zel::runActive()) {
    QMainWindow::closeEvent(event);
    return;
  }
  // The window stays open for now; a later close() decides.
  event->ignore();
  if (closeAsked_) return;  // the window closes when the operation has ended
  closeAsked_ = true;
  enum { CancelAndClose, CloseWhenEnded, KeepOpen };
  // Starts as KeepOpen, so the window stays unless choose returns another answer.
  int answer = KeepOpen;
  zel::askDuringWait([&] {
    answer = zel::ui().choose(this, zel::MsgType::Confirmation,
                              translated("An operation is still running: Zelvora is waiting for a server.\n\n"
                                         "Cancel the operation and close Zelvora now, or close Zelvora as soon as "
                                         "the operation has ended?"),
                              {translated("Cancel and close"), translated("Close when ended"), translated("Keep open")},
                              CancelAndClose, KeepOpen, translated("Close Zelvora"));
  });
  if (answer == KeepOpen) {
    closeAsked_ = false;
    return;
  }
  // Both close choices wait in afterRuns until the runs have ended; the flag is cleared before
  // close() so that close goes through closeEvent afresh.
  if (answer == CancelAndClose) zel::cancelAllRuns();
  zel::afterRuns(this, [this] {
    closeAsked_ = false;
    close();
  });
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show coming from the program itself sets up the window; spontaneous shows from
  // the window system are skipped.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  // Centred on its screen first; restoreSettings may then put a stored frame over it.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  prepareFirstShow();
  // Restoring after prepareFirstShow matters: its page switch would otherwise overwrite a restored
  // tag through currentChanged.
  restoreSettings();  // also the stored frame, over the centred one
  showRememberedPages();
}

void MainWindow::prepareFirstShow() {
  tngTabs_->setCurrentWidget(toFormatPage_);
  // Appended once, as shown_ keeps this path to the first show.
  setWindowTitle(windowTitle() + " - V" + fileVersion());
  translateTreeHeaders();
  placeBrowser();
  startTasksTimer_->start();
}

void MainWindow::runStartTasks() {
  // Single-shot already; stopping again does no harm.
  startTasksTimer_->stop();
  if (checkUpdateOnStartAction_->isChecked()) {
    // A channel without a page address is left out at start. The close of the program may
    // cancel the checks.
    const zel::CancellableRun run;
    // The setup channel is prepared and checked first, then the update channel; a cancel stops
    // before the next channel.
    for (auto [channel, setup] : {std::pair{setupChannel_.get(), true}, std::pair{updateChannel_.get(), false}}) {
      if (run.cancelled()) break;
      prepareUpdateChannel(*channel, setup);
      if (!channel->pageUrl.empty()) channel->check();
    }
  }
  // Until the user set a layout of the page (kept on closing, with the column widths), the
  // designed one is fitted to the window's size and language.
  placeBrowser();
  // The designed layout is fitted only while no column width file exists for the results tree.
  if (!zel::fileExists(columnWidthsFile(resultsTree_, context_.folders.data)))
    fitSearchPageLayout(searchSplitter_, readyTree_, resultsTree_);
  // A damaged width file is left alone: its tree keeps the designed widths.
  for (QTreeWidget* tree : {unreadyTree_, readyTree_, resultsTree_}) loadColumnWidths(tree, context_.folders.data);
}

void MainWindow::createPersistTable() {
  // Settings are stored under the keys "F_Main" and "Zelvora".
  settings_ = new zel::FormPersist("F_Main", "Zelvora", this);
  zel::FormPersist& p = *settings_;
  p.windowFrame(this);
  p.text(inputFileEdit_).text(destinationFileEdit_);
  for (QRadioButton* r : {elFormatButton_, gedcom551FormatButton_, placDefnFormatButton_, tngFormatButton_})
    p.checked(r);
  for (QTabWidget* control : {placesTabs_, placeSearchTabs_, tngTabs_, toFormatTabs_, toTngTabs_})
    p.number(
        control, TagProperty, [control] { return pageTag(control); }, [control](int v) { setPageTag(control, v); });
  p.text(singleSearchEdit_)
      .down(googleMapsButton_)
      .down(googleEarthButton_)
      .width(placeTreesPanel_)
      .height(unreadyTree_)
      .width(resultsTree_)
      .number(
          resultsTree_, "UserSizedColumns", [this] { return userSizedColumns(resultsTree_); },
          [this](int v) { setUserSizedColumns(resultsTree_, v); })
      .checked(useTarnavelCheck_)
      .checked(useGovCheck_)
      .checkBoxChecked(proxyGroup_)
      .text(proxyServerEdit_)
      .text(proxyPortEdit_)
      .text(proxyUserEdit_)
      .text(proxyPasswordEdit_, true)
      .checked(trimLeadingCommasCheck_)
      .checked(trimSearchValueCheck_)
      .text(trimCharsEdit_)
      .checkBoxChecked(replaceGroup_)
      .text(replaceValuesEdit_)
      .checked(checkUpdateOnStartAction_);
  // The TNG pages and the page "Special conversions" keep their inputs under this window's
  // key through tables of their own.
  p.afterSave = [this] { saveTreeColumnWidths(); };
  p.attach(this, false);  // restored by showEvent, after prepareFirstShow

  // Presses on the two file labels reach eventFilter for the layout presets.
  for (QLabel* label : {inputFileLabel_, destinationFileLabel_}) label->installEventFilter(this);
}

void MainWindow::restoreSettings() { settings_->restore(); }

void MainWindow::saveTreeColumnWidths() {
  for (QTreeWidget* tree : {unreadyTree_, readyTree_, resultsTree_}) saveColumnWidths(tree, context_.folders.data);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Resizes count only after the first show and not while headers are translated; the headers are
  // kept in view only when the browser actually moved.
  if (watched == searchSplitter_ && event->type() == QEvent::Resize && shown_ && !translatingHeaders_)
    zel::guarded(this, [this] {
      if (placeBrowser()) keepHeadersInView(searchSplitter_, unreadyTree_, readyTree_, resultsTree_);
    });
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The hidden layout presets: narrow on the label of the GEDCOM file, wide on that of the
    // destination.
    if ((watched == inputFileLabel_ || watched == destinationFileLabel_) && isLayoutPresetClick(*mouse))
      zel::guarded(this, [&] { setLayoutPreset(watched == destinationFileLabel_); });
  }
  // The event is always passed on, never consumed here.
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::placeBrowser() {
  // The browser counts as beside when its parent is the horizontal splitter; it is moved only when
  // that differs from whether it fits, and the result tells whether it moved.
  const bool beside = browserFitsBeside(searchSplitter_, readyTree_, resultsTree_, browserTabs_);
  if (beside == (browserTabs_->parentWidget() == searchSplitter_)) return false;
  placeBrowserBeside(searchSplitter_, resultsSplitter_, browserTabs_, beside);
  return true;
}

void MainWindow::setLayoutPreset(bool wide) { applyLayoutPreset(*this, resultsTree_, placeTreesPanel_, wide); }

void MainWindow::showRememberedPages() {
  for (QTabWidget* control : {tngTabs_, toFormatTabs_, toTngTabs_, placeSearchTabs_, placesTabs_}) {
    int tag = pageTag(control);
    // A page control always shows a page here: an index it does not have shows the first.
    if (tag < 0 || tag >= control->count()) tag = 0;
    control->setCurrentIndex(tag);
    // The tag is rewritten from the shown index, so an out-of-range value is not stored again.
    setPageTag(control, control->currentIndex());
  }
}

void MainWindow::loadGedcom() {
  // The GEDCOM file is whatever the input field holds at the moment of the click.
  showLoadDialog(this, context_, inputFileEdit_->text(), resultsTree_, readyTree_, unreadyTree_);
}

void MainWindow::showIndividualsOfPlace() {
  showOccurringIndividuals(unreadyTree_->currentItem(), context_.placePersons);
}
