#include "app/gui/MainWindow.h"
#include "app/core/startup/AppContext.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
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
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/gui/ConvertPages.h"
#include "app/gui/LoadDialog.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "app/gui/SaveTngSqlDialog.h"
#include "app/gui/TngPages.h"
#include "app/gui/SpecialConversionsPage.h"
#include "platform/FormPersist.h"
#include "app/core/data/Globals.h"
#include "platform/Guard.h"
#include "app/core/startup/Startup.h"
#include "app/gui/WindowLayout.h"
#include "platform/SettingsStore.h"
#include "platform/Translation.h"
#include "platform/WidgetUtil.h"

namespace {

const char* const kTag = "Tag";

using zel::named;

QTreeWidget* makeTree(QWidget* parent, const char* name, int columns) {
  auto* t = named(new QTreeWidget(parent), name);
  t->setColumnCount(columns);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setUniformRowHeights(true);
  t->header()->setStretchLastSection(false);
  return t;
}

}  // namespace

TF_Main::TF_Main(AppContext& context, zel::BrowserEngine engine, QWidget* parent)
    : QMainWindow(parent), context_(context), browserEngine_(engine) {
  setObjectName("F_Main");
  FormCreate();
}

TF_Main::~TF_Main() {
  // A window destroyed while shown stores its settings now, while it is still whole.
  if (isVisible()) zel::guarded(this, [this] { hide(); });
}

void TF_Main::fetchTngPlaces(const TConvert_Parameters& parameters, TTNG_Places_Mode mode) {
  if (tngPages_) tngPages_->Fetch_Places(parameters, mode);
}

QWidget* TF_Main::page(Page page) const {
  switch (page) {
    case Page::SearchConvert:
      return ElPC_Place_Search_TS_Convert;
    case Page::TngToFormat:
      return ElPageControl_TNG_TS_To_Format;
    case Page::TngToFormatLocal:
      return ElPageControl_TNG_To_Format_Mode_TS_Local;
    case Page::TngToFormatFtp:
      return ElPageControl_TNG_To_Format_Mode_TS_FTP;
    case Page::TngToFormatSql:
      return ElPageControl_TNG_To_Format_Mode_TS_SQL;
    case Page::TngToTng:
      return ElPageControl_TNG_TS_To_TNG;
    case Page::TngToTngLocal:
      return ElPageControl_TNG_To_TNG_Mode_TS_Local;
    case Page::TngToTngFtp:
      return ElPageControl_TNG_To_TNG_Mode_TS_FTP;
    case Page::TngToTngSql:
      return ElPageControl_TNG_To_TNG_Mode_TS_SQL;
    case Page::Special:
      return ElPC_Places_TS_special;
  }
  return nullptr;
}

void TF_Main::whenRetranslated(QObject* receiver, std::function<void()> handler) {
  connect(this, &TF_Main::Retranslated, receiver, std::move(handler));
}

QString TF_Main::inputFile() const { return ElFileNameEdit_55_File->text(); }

QString TF_Main::destinationFile() const { return ElFileNameEdit_55EL_File->text(); }

MainWindowAccess::DestinationFormat TF_Main::destinationFormat() const {
  DestinationFormat format;
  format.el = ElRadioButton_Destination_Format_EL->isChecked();
  format.gedcom551 = ElRadioButton_Destination_Format_551->isChecked();
  format.placDefn = ElRadioButton_Destination_format_PLAC_DEFN->isChecked();
  format.tng = ElRadioButton_Destination_format_TNG->isChecked();
  return format;
}

TTNG_Places_Mode TF_Main::convertTngMode() const {
  switch (ElPageControl_TNG_To_Format_Mode->currentIndex()) {
    case 1:
      return TTNG_Places_Mode::FTP;
    case 2:
      return TTNG_Places_Mode::SQL;
    default:
      return TTNG_Places_Mode::Local_File;
  }
}

TTNG_Complete_Mode TF_Main::completeTngMode() const {
  switch (ElPageControl_TNG_To_TNG_Mode->currentIndex()) {
    case 1:
      return TTNG_Complete_Mode::FTP;
    case 2:
      return TTNG_Complete_Mode::SQL;
    default:
      return TTNG_Complete_Mode::Local_File;
  }
}

QString TF_Main::File_Version() { return QStringLiteral(ZELVORA_VERSION); }

int TF_Main::Tag(const QWidget* control) { return control->property(kTag).toInt(); }

void TF_Main::Set_Tag(QWidget* control, int tag) { control->setProperty(kTag, tag); }

QWidget* TF_Main::addPage(QTabWidget* control, const char* name) {
  auto* page = named(new QWidget(control), name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  control->addTab(page, QString());
  return page;
}

void TF_Main::createMenu() {
  ElMainMenu = named(menuBar(), "ElMainMenu");

  ElMainMenu_MI_File = named(ElMainMenu->addMenu(QString()), "ElMainMenu_MI_File");
  ElMainMenu_MI_File_MI_Exit = named(ElMainMenu_MI_File->addAction(QString()), "ElMainMenu_MI_File_MI_Exit");

  ElMainMenu_MI_Language = named(ElMainMenu->addMenu(QString()), "ElMainMenu_MI_Language");
  ElMainMenu_MI_Language_Group = new QActionGroup(this);
  ElMainMenu_MI_Language_MI_German =
      named(ElMainMenu_MI_Language->addAction(QString()), "ElMainMenu_MI_Language_MI_German");
  ElMainMenu_MI_Language_MI_English =
      named(ElMainMenu_MI_Language->addAction(QString()), "ElMainMenu_MI_Language_MI_English");
  for (QAction* a : {ElMainMenu_MI_Language_MI_German, ElMainMenu_MI_Language_MI_English}) {
    a->setCheckable(true);
    ElMainMenu_MI_Language_Group->addAction(a);
  }

  ElMainMenu_MI_Help = named(ElMainMenu->addMenu(QString()), "ElMainMenu_MI_Help");
  ElMainMenu_MI_Help_MI_Manual = named(ElMainMenu_MI_Help->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual");
  ElMainMenu_MI_Help_MI_Manual->setShortcut(QKeySequence(Qt::Key_F1));
  ElMainMenu_MI_Help_MI_Manual_online =
      named(ElMainMenu_MI_Help->addAction(QString()), "ElMainMenu_MI_Help_MI_Manual_online");
  ElMainMenu_MI_Help->addSeparator();
  ElMainMenu_MI_Help_MI_Check_Update =
      named(ElMainMenu_MI_Help->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update");
  ElMainMenu_MI_Help_MI_Check_Update_On_Start =
      named(ElMainMenu_MI_Help->addAction(QString()), "ElMainMenu_MI_Help_MI_Check_Update_On_Start");
  ElMainMenu_MI_Help_MI_Check_Update_On_Start->setCheckable(true);
  ElMainMenu_MI_Help_MI_Check_Update_On_Start->setChecked(true);
  ElMainMenu_MI_Help->addSeparator();
  ElMainMenu_MI_Help_MI_About = named(ElMainMenu_MI_Help->addAction(QString()), "ElMainMenu_MI_Help_MI_About");
  createHelp();

  connect(ElMainMenu_MI_File_MI_Exit, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_File_MI_ExitClick(); }));
  connect(ElMainMenu_MI_Language_MI_German, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Language_MI_GermanClick(); }));
  connect(ElMainMenu_MI_Language_MI_English, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Language_MI_EnglishClick(); }));
}

void TF_Main::createSearchPage() {
  QWidget* page = ElPC_Place_Search_TS_Search;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

  // The bar above the trees, in two rows so that no caption is cut at the smallest window
  // size: loading and the single search; the plug-ins' options and the view switches.
  ElPanel_Place_Search_Search_Top = named(new QWidget(page), "ElPanel_Place_Search_Search_Top");
  auto* rows = new QVBoxLayout(ElPanel_Place_Search_Search_Top);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  auto* top = new QHBoxLayout;
  rows->addLayout(top);
  rows->addLayout(new QHBoxLayout);
  ElGraphicButton_Place_Search_Load =
      named(new QToolButton(ElPanel_Place_Search_Search_Top), "ElGraphicButton_Place_Search_Load");
  ElGraphicButton_Place_Search_Load->setPopupMode(QToolButton::MenuButtonPopup);
  ElGraphicButton_Place_Search_Load->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ElGraphicButton_Place_Search_Load->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  ElPM_Place_Search_Load = named(new QMenu(ElGraphicButton_Place_Search_Load), "ElPM_Place_Search_Load");
  ElPM_Place_Search_Load_MI_GEDCOM = named(ElPM_Place_Search_Load->addAction(QString()), "ElPM_Place_Search_Load_MI_GEDCOM");
  ElPM_Place_Search_Load_MI_TNG_SQL =
      named(ElPM_Place_Search_Load->addAction(QString()), "ElPM_Place_Search_Load_MI_TNG_SQL");
  ElGraphicButton_Place_Search_Load->setMenu(ElPM_Place_Search_Load);
  top->addWidget(ElGraphicButton_Place_Search_Load);
  top->addStretch(1);
  pageLayout->addWidget(ElPanel_Place_Search_Search_Top);

  ElSplitter_Place_Search_Search = named(new QSplitter(Qt::Horizontal, page), "ElSplitter_Place_Search_Search");
  ElSplitter_Place_Search_Search->setChildrenCollapsible(false);
  pageLayout->addWidget(ElSplitter_Place_Search_Search, 1);

  // The two place trees, one above the other.
  ElPanel_Place_Search_Search_Treeviews =
      named(new QWidget(ElSplitter_Place_Search_Search), "ElPanel_Place_Search_Search_Treeviews");
  auto* treesLayout = new QVBoxLayout(ElPanel_Place_Search_Search_Treeviews);
  treesLayout->setContentsMargins(0, 0, 0, 0);
  ElSplitter_Place_Search_Treeviews =
      named(new QSplitter(Qt::Vertical, ElPanel_Place_Search_Search_Treeviews), "ElSplitter_Place_Search_Treeviews");
  ElSplitter_Place_Search_Treeviews->setChildrenCollapsible(false);
  treesLayout->addWidget(ElSplitter_Place_Search_Treeviews);
  auto labelledTree = [this](QSplitter* splitter, QLabel*& label, const char* labelName, QTreeWidget*& tree,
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
  labelledTree(ElSplitter_Place_Search_Treeviews, ElLabel_Place_Search_Unready, "ElLabel_Place_Search_Unready",
               ElXTree_Place_Search_Unready, "ElXTree_Place_Search_Unready", 1);
  labelledTree(ElSplitter_Place_Search_Treeviews, ElLabel_Place_Search_Ready, "ElLabel_Place_Search_Ready",
               ElXTree_Place_Search_Ready, "ElXTree_Place_Search_Ready", 3);
  ElXTree_Place_Search_Unready->header()->setStretchLastSection(true);
  // Room for a typical place name beside both coordinates; the places still to search get
  // as much height as those done.
  ElXTree_Place_Search_Ready->setColumnWidth(0, 140);
  ElXTree_Place_Search_Ready->setColumnWidth(1, 66);
  ElXTree_Place_Search_Ready->setColumnWidth(2, 66);
  ElSplitter_Place_Search_Treeviews->setStretchFactor(0, 1);
  ElSplitter_Place_Search_Treeviews->setStretchFactor(1, 1);
  ElSplitter_Place_Search_Treeviews->setSizes({220, 220});
  Place_Tree_Menus = Setup_Place_Trees(this, ElXTree_Place_Search_Unready, ElXTree_Place_Search_Ready);
  connect(Place_Tree_Menus.MI_Show_individuals, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Unready_MI_Show_individualsClick(); }));
  connect(this, &TF_Main::Retranslated, this, [this] { Translate_Place_Tree_Menus(Place_Tree_Menus); });
  connect(ElGraphicButton_Place_Search_Load, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_LoadClick(); }));
  connect(ElPM_Place_Search_Load_MI_GEDCOM, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_Place_Search_Load_MI_GEDCOMClick(); }));
  // ElPM_Place_Search_Load_MI_TNG_SQLClick and ElPM_ElXTree_Place_Search_Ready_MI_Save_TNG_SQLClick.
  connect(ElPM_Place_Search_Load_MI_TNG_SQL, &QAction::triggered, this, zel::guardedSlot(this, [this] {
            Show_Load_TNG_SQL_Dialog(this, context_, ElXTree_Place_Search_Searchresults, ElXTree_Place_Search_Ready,
                                     ElXTree_Place_Search_Unready);
          }));
  connect(Place_Tree_Menus.MI_Save_places_to_TNG_via_SQL, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { Show_Save_TNG_SQL_Dialog(this, context_.dataModule.T_GEDCOM_Places); }));

  // The results tree.
  ElPanel_Place_Search_Searchresults = labelledTree(
      ElSplitter_Place_Search_Search, ElLabel_Place_Search_Searchresults, "ElLabel_Place_Search_Searchresults",
      ElXTree_Place_Search_Searchresults, "ElXTree_Place_Search_Searchresults", Result_Column_Count);
  ElPanel_Place_Search_Searchresults->setObjectName("ElPanel_Place_Search_Searchresults");
  QTreeWidget* r = ElXTree_Place_Search_Searchresults;
  const std::pair<int, int> widths[] = {{Col_Searchresult, 160}, {Col_Number, 28}, {Col_Flag, 28},
                                        {Col_Region, 90},        {Col_Latitude, 70}, {Col_Longitude, 70},
                                        {Col_Home, 40},          {Col_Geonameid, 70}, {Col_Fcl, 32},
                                        {Col_GOV_id, 90}};
  for (auto [col, w] : widths) r->setColumnWidth(col, w);

  // The embedded browsers: a result's web page and the map view.
  ElPC_Place_Search_Browsers = named(new QTabWidget(ElSplitter_Place_Search_Search), "ElPC_Place_Search_Browsers");
  ElPC_Place_Search_Browsers_TS_Browser = addPage(ElPC_Place_Search_Browsers, "ElPC_Place_Search_Browsers_TS_Browser");
  ElPC_Place_Search_Browsers_TS_Google_Maps =
      addPage(ElPC_Place_Search_Browsers, "ElPC_Place_Search_Browsers_TS_Google_Maps");

  // A wider window widens the results and the browser alike.
  ElSplitter_Place_Search_Search->setStretchFactor(0, 0);
  ElSplitter_Place_Search_Search->setStretchFactor(1, 1);
  ElSplitter_Place_Search_Search->setStretchFactor(2, 1);
  ElSplitter_Place_Search_Search->setSizes({285, 235, 250});
  createSearchControls();
}

void TF_Main::createFrame() {
  auto* central = named(new QWidget(this), "ElPanel_Main");
  setCentralWidget(central);
  auto* main = new QVBoxLayout(central);
  main->setContentsMargins(8, 8, 8, 8);

  // Files on the left, destination format on the right.
  auto* head = new QHBoxLayout;
  auto* files = new QGridLayout;
  ElL_Inputfile = named(new QLabel(central), "ElL_Inputfile");
  ElFileNameEdit_55_File = named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_55_File");
  ElL_Destination_file = named(new QLabel(central), "ElL_Destination_file");
  ElFileNameEdit_55EL_File =
      named(new zel::FileNameEdit(central, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_55EL_File");
  ElL_Inputfile->setBuddy(ElFileNameEdit_55_File);
  ElL_Destination_file->setBuddy(ElFileNameEdit_55EL_File);
  files->addWidget(ElL_Inputfile, 0, 0);
  files->addWidget(ElFileNameEdit_55_File, 0, 1);
  files->addWidget(ElL_Destination_file, 1, 0);
  files->addWidget(ElFileNameEdit_55EL_File, 1, 1);
  files->setColumnStretch(1, 1);
  head->addLayout(files, 1);

  ElGroupBox_Destination_Format = named(new QGroupBox(central), "ElGroupBox_Destination_Format");
  auto* formats = new QGridLayout(ElGroupBox_Destination_Format);
  formats->setContentsMargins(8, 4, 8, 4);
  formats->setVerticalSpacing(2);
  ElRadioButton_Destination_Format_EL =
      named(new QRadioButton(ElGroupBox_Destination_Format), "ElRadioButton_Destination_Format_EL");
  ElRadioButton_Destination_Format_551 =
      named(new QRadioButton(ElGroupBox_Destination_Format), "ElRadioButton_Destination_Format_551");
  ElRadioButton_Destination_format_PLAC_DEFN =
      named(new QRadioButton(ElGroupBox_Destination_Format), "ElRadioButton_Destination_format_PLAC_DEFN");
  ElRadioButton_Destination_format_TNG =
      named(new QRadioButton(ElGroupBox_Destination_Format), "ElRadioButton_Destination_format_TNG");
  formats->addWidget(ElRadioButton_Destination_Format_EL, 0, 0);
  formats->addWidget(ElRadioButton_Destination_Format_551, 1, 0);
  formats->addWidget(ElRadioButton_Destination_format_PLAC_DEFN, 0, 1);
  formats->addWidget(ElRadioButton_Destination_format_TNG, 1, 1);
  ElRadioButton_Destination_Format_EL->setChecked(true);
  head->addWidget(ElGroupBox_Destination_Format);
  main->addLayout(head);

  // The page controls.
  ElPC_Places = named(new QTabWidget(central), "ElPC_Places");
  ElPC_Places_TS_Place_Search = addPage(ElPC_Places, "ElPC_Places_TS_Place_Search");
  ElPC_Places_TS_TNG = addPage(ElPC_Places, "ElPC_Places_TS_TNG");
  ElPC_Places_TS_special = addPage(ElPC_Places, "ElPC_Places_TS_special");
  main->addWidget(ElPC_Places, 1);

  ElPC_Place_Search = named(new QTabWidget(ElPC_Places_TS_Place_Search), "ElPC_Place_Search");
  ElPC_Places_TS_Place_Search->layout()->addWidget(ElPC_Place_Search);
  ElPC_Place_Search_TS_Search = addPage(ElPC_Place_Search, "ElPC_Place_Search_TS_Search");
  ElPC_Place_Search_TS_Convert = addPage(ElPC_Place_Search, "ElPC_Place_Search_TS_Convert");
  ElPC_Place_Search_TS_Options = addPage(ElPC_Place_Search, "ElPC_Place_Search_TS_Options");
  createSearchPage();
  createSearchOptionsPage();

  ElPageControl_TNG = named(new QTabWidget(ElPC_Places_TS_TNG), "ElPageControl_TNG");
  ElPC_Places_TS_TNG->layout()->addWidget(ElPageControl_TNG);
  ElPageControl_TNG_TS_To_Format = addPage(ElPageControl_TNG, "ElPageControl_TNG_TS_To_Format");
  ElPageControl_TNG_TS_To_TNG = addPage(ElPageControl_TNG, "ElPageControl_TNG_TS_To_TNG");

  ElPageControl_TNG_To_Format_Mode =
      named(new QTabWidget(ElPageControl_TNG_TS_To_Format), "ElPageControl_TNG_To_Format_Mode");
  ElPageControl_TNG_TS_To_Format->layout()->addWidget(ElPageControl_TNG_To_Format_Mode);
  ElPageControl_TNG_To_Format_Mode_TS_Local =
      addPage(ElPageControl_TNG_To_Format_Mode, "ElPageControl_TNG_To_Format_Mode_TS_Local");
  ElPageControl_TNG_To_Format_Mode_TS_FTP =
      addPage(ElPageControl_TNG_To_Format_Mode, "ElPageControl_TNG_To_Format_Mode_TS_FTP");
  ElPageControl_TNG_To_Format_Mode_TS_SQL =
      addPage(ElPageControl_TNG_To_Format_Mode, "ElPageControl_TNG_To_Format_Mode_TS_SQL");

  ElPageControl_TNG_To_TNG_Mode = named(new QTabWidget(ElPageControl_TNG_TS_To_TNG), "ElPageControl_TNG_To_TNG_Mode");
  ElPageControl_TNG_TS_To_TNG->layout()->addWidget(ElPageControl_TNG_To_TNG_Mode);
  ElPageControl_TNG_To_TNG_Mode_TS_Local = addPage(ElPageControl_TNG_To_TNG_Mode, "ElPageControl_TNG_To_TNG_Mode_TS_Local");
  ElPageControl_TNG_To_TNG_Mode_TS_FTP = addPage(ElPageControl_TNG_To_TNG_Mode, "ElPageControl_TNG_To_TNG_Mode_TS_FTP");
  ElPageControl_TNG_To_TNG_Mode_TS_SQL = addPage(ElPageControl_TNG_To_TNG_Mode, "ElPageControl_TNG_To_TNG_Mode_TS_SQL");

  // Each page control remembers its active page in its tag; never stored means the first.
  const std::pair<QTabWidget*, void (TF_Main::*)()> controls[] = {
      {ElPC_Places, &TF_Main::ElPC_PlacesChange},
      {ElPC_Place_Search, &TF_Main::ElPC_Place_SearchChange},
      {ElPageControl_TNG, &TF_Main::ElPageControl_TNGChange},
      {ElPageControl_TNG_To_Format_Mode, &TF_Main::ElPageControl_TNG_To_Format_ModeChange},
      {ElPageControl_TNG_To_TNG_Mode, &TF_Main::ElPageControl_TNG_To_TNG_ModeChange}};
  for (auto [control, handler] : controls) {
    Set_Tag(control, 0);
    control->setCurrentIndex(0);
    connect(control, &QTabWidget::currentChanged, this, zel::guardedSlot(this, [this, h = handler] { (this->*h)(); }));
  }
}

void TF_Main::FormCreate() {
  setWindowTitle(QStringLiteral("Zelvora"));
  createMenu();
  createFrame();
  Create_Convert_Pages(*this);
  tngPages_ = Create_TNG_Pages(*this);
  Create_Special_Conversions_Page(*this);
  Create_Persist_Table();

  TimerProgramStart = named(new QTimer(this), "TimerProgramStart");
  TimerProgramStart->setInterval(1);
  TimerProgramStart->setSingleShot(true);
  connect(TimerProgramStart, &QTimer::timeout, this, zel::guardedSlot(this, [this] { TimerProgramStartTimer(); }));

  setMinimumSize(800, 600);
  resize(800, 600);
  Retranslate();
  Mark_Language();
}

bool TF_Main::German_In_Use() {
  // Any German code ("de", "de_DE", "de_AT"); every other code shows the English texts.
  const std::string& code = Program_Translation().language();
  return code == "de" || code.rfind("de_", 0) == 0;
}

void TF_Main::Mark_Language() {
  (German_In_Use() ? ElMainMenu_MI_Language_MI_German : ElMainMenu_MI_Language_MI_English)->setChecked(true);
}

void TF_Main::Retranslate() {
  ElMainMenu_MI_File->setTitle(tr("File"));
  ElMainMenu_MI_File_MI_Exit->setText(tr("Exit"));
  ElMainMenu_MI_Language->setTitle(tr("Language"));
  ElMainMenu_MI_Language_MI_German->setText(tr("German"));
  ElMainMenu_MI_Language_MI_English->setText(tr("English"));
  ElMainMenu_MI_Help->setTitle(tr("?"));
  ElMainMenu_MI_Help_MI_Manual->setText(tr("Manual (F1)"));
  ElMainMenu_MI_Help_MI_Manual_online->setText(tr("Manual online"));
  ElMainMenu_MI_Help_MI_Check_Update->setText(tr("Check update"));
  ElMainMenu_MI_Help_MI_Check_Update_On_Start->setText(tr("Check update on start"));
  ElMainMenu_MI_Help_MI_About->setText(tr("About"));
  retranslateHelp();

  ElL_Inputfile->setText(tr("GEDCOM 5.5 file:"));
  ElL_Destination_file->setText(tr("Destination file:"));
  const QString gedcomFilter = tr("GEDCOM files (*.ged);;All files (*)");
  ElFileNameEdit_55_File->setFilter(gedcomFilter);
  ElFileNameEdit_55_File->setDialogCaption(tr("GEDCOM 5.5 file"));
  ElFileNameEdit_55EL_File->setFilter(gedcomFilter);
  ElFileNameEdit_55EL_File->setDialogCaption(tr("Destination file"));
  ElGroupBox_Destination_Format->setTitle(tr("GEDCOM Destination format:"));
  ElRadioButton_Destination_Format_EL->setText(tr("5.5 EL (Extended Locations)"));
  ElRadioButton_Destination_Format_551->setText(tr("5.5.1 (PLAC)"));
  ElRadioButton_Destination_format_PLAC_DEFN->setText(tr("5.5 with _PLAC_DEFN (e.g. Legacy)"));
  ElRadioButton_Destination_format_TNG->setText(tr("5.5 with TNG-Tags"));

  ElPC_Places->setTabText(ElPC_Places->indexOf(ElPC_Places_TS_Place_Search), tr("Place search"));
  ElPC_Places->setTabText(ElPC_Places->indexOf(ElPC_Places_TS_TNG),
                          tr("TNG (The Next Generation of Genealogy Sitebuilding)"));
  ElPC_Places->setTabText(ElPC_Places->indexOf(ElPC_Places_TS_special), tr("Special conversions"));
  ElPC_Place_Search->setTabText(ElPC_Place_Search->indexOf(ElPC_Place_Search_TS_Search), tr("Search"));
  ElPC_Place_Search->setTabText(ElPC_Place_Search->indexOf(ElPC_Place_Search_TS_Convert), tr("Convert"));
  ElPC_Place_Search->setTabText(ElPC_Place_Search->indexOf(ElPC_Place_Search_TS_Options), tr("Options"));
  ElPageControl_TNG->setTabText(ElPageControl_TNG->indexOf(ElPageControl_TNG_TS_To_Format), tr("5.5 To Format"));
  ElPageControl_TNG->setTabText(ElPageControl_TNG->indexOf(ElPageControl_TNG_TS_To_TNG), tr("Format To TNG"));
  for (QTabWidget* mode : {ElPageControl_TNG_To_Format_Mode, ElPageControl_TNG_To_TNG_Mode}) {
    mode->setTabText(0, tr("Places - local file"));
    mode->setTabText(1, tr("FTP"));
    mode->setTabText(2, tr("SQL"));
  }

  ElGraphicButton_Place_Search_Load->setText(tr("Load"));
  ElPM_Place_Search_Load_MI_GEDCOM->setText(tr("GEDCOM 5.5 file"));
  ElPM_Place_Search_Load_MI_TNG_SQL->setText(tr("TNG-Places via SQL"));
  ElLabel_Place_Search_Unready->setText(tr("Places without coordinates"));
  ElLabel_Place_Search_Ready->setText(tr("Places with coordinates"));
  ElLabel_Place_Search_Searchresults->setText(tr("Searchresults"));
  ElPC_Place_Search_Browsers->setTabText(ElPC_Place_Search_Browsers->indexOf(ElPC_Place_Search_Browsers_TS_Browser),
                                         tr("Browser"));
  ElPC_Place_Search_Browsers->setTabText(
      ElPC_Place_Search_Browsers->indexOf(ElPC_Place_Search_Browsers_TS_Google_Maps), tr("Google Maps View"));

  emit Retranslated();
}

void TF_Main::Translate_Tree_Headers() {
  // The counts of the last fill stay.
  Translate_Place_Tree_Headers(ElXTree_Place_Search_Ready, ElXTree_Place_Search_Unready);
  QTreeWidgetItem* ready = ElXTree_Place_Search_Ready->headerItem();
  ready->setText(1, tr("Latitude"));
  ready->setText(2, tr("Longitude"));
  QTreeWidgetItem* results = ElXTree_Place_Search_Searchresults->headerItem();
  results->setText(Col_Searchresult, tr("Searchresults"));
  results->setText(Col_Number, QStringLiteral("#"));
  results->setText(Col_Flag, tr("Fl."));
  results->setText(Col_Region, QString());
  results->setText(Col_Latitude, tr("Latitude"));
  results->setText(Col_Longitude, tr("Longitude"));
  results->setText(Col_Home, QStringLiteral("Home"));
  results->setText(Col_Geonameid, QStringLiteral("geonameid"));
  results->setText(Col_Fcl, QStringLiteral("fcl"));
  results->setText(Col_GOV_id, QStringLiteral("GOV_id"));
  for (QTreeWidget* t : {ElXTree_Place_Search_Unready, ElXTree_Place_Search_Ready, ElXTree_Place_Search_Searchresults})
    t->viewport()->update();
}

void TF_Main::Switch_Language(const std::string& code) {
  // PLUG-IN POINT (TNG places): close T_Places here.
  Program_Translation().setLanguage(code);
  Retranslate();
  Mark_Language();
  // PLUG-IN POINT (TNG places): reopen T_Places here.
  Translate_Tree_Headers();
}

void TF_Main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  FormShow();
  Restore_Settings();  // also the stored frame, over the centred one
  ElFormPersist1Restore();
}

void TF_Main::FormShow() {
  ElPageControl_TNG->setCurrentWidget(ElPageControl_TNG_TS_To_Format);
  setWindowTitle(windowTitle() + " - V" + File_Version());
  Translate_Tree_Headers();
  TimerProgramStart->start();
}

void TF_Main::TimerProgramStartTimer() {
  TimerProgramStart->stop();
  if (ElMainMenu_MI_Help_MI_Check_Update_On_Start->isChecked()) {
    // A channel without a page address is left out at start.
    for (auto [channel, setup] : {std::pair{mxWebUpdateSetup.get(), true}, std::pair{mxWebUpdateUpdate.get(), false}}) {
      Prepare_Update_Channel(*channel, setup);
      if (!channel->pageUrl.empty()) channel->check();
    }
  }
  // A damaged width file is left alone: its tree keeps the designed widths.
  for (QTreeWidget* tree : {ElXTree_Place_Search_Unready, ElXTree_Place_Search_Ready, ElXTree_Place_Search_Searchresults})
    Load_Column_Widths(tree, context_.folders.data);
}

void TF_Main::Create_Persist_Table() {
  ElFormPersist1 = new zel::FormPersist("F_Main", "Zelvora", this);
  zel::FormPersist& p = *ElFormPersist1;
  p.Window_Frame(this);
  p.Text(ElFileNameEdit_55_File).Text(ElFileNameEdit_55EL_File);
  for (QRadioButton* r : {ElRadioButton_Destination_Format_EL, ElRadioButton_Destination_Format_551,
                          ElRadioButton_Destination_format_PLAC_DEFN, ElRadioButton_Destination_format_TNG})
    p.Checked(r);
  for (QTabWidget* control : {ElPC_Places, ElPC_Place_Search, ElPageControl_TNG, ElPageControl_TNG_To_Format_Mode,
                              ElPageControl_TNG_To_TNG_Mode})
    p.Number(control, kTag, [control] { return Tag(control); }, [control](int v) { Set_Tag(control, v); });
  p.Text(ElButtonEdit_Place_Search_Single_Search)
      .Down(ElGraphicButton_Place_Search_Google_Maps)
      .Down(ElGraphicButton_Place_Search_Google_Earth)
      .Width(ElPanel_Place_Search_Search_Treeviews)
      .Height(ElXTree_Place_Search_Unready)
      .Width(ElXTree_Place_Search_Searchresults)
      .Checked(ElCheckBox_Place_Search_Options_Databases_Tarnavel)
      .Checked(ElCheckBox_Place_Search_Options_Databases_GOV)
      .CheckBoxChecked(ElGroupBox_Place_Search_Options_Proxy_Authentication)
      .Text(ElEdit_Place_Search_Options_Proxy_Server)
      .Text(ElEdit_Place_Search_Options_Proxy_Port)
      .Text(ElEdit_Place_Search_Options_Proxy_Username)
      .Text(ElEdit_Place_Search_Options_Proxy_Password, true)
      .Checked(ElCheckBox_Place_Search_Options_Trim_leading_commas)
      .Checked(ElCheckBox_Place_Search_Options_Trim_Search_Value)
      .Text(ElEdit_Place_Search_Options_Trim_Chars)
      .CheckBoxChecked(ElGroupBox_Place_Search_Options_Replace)
      .Text(ElMemo_Place_Search_Options_Replace_Values)
      .Checked(ElMainMenu_MI_Help_MI_Check_Update_On_Start);
  // The TNG pages and the page "Special conversions" keep their inputs under this window's
  // key through tables of their own.
  p.afterSave = [this] { ElFormPersist1Save(); };
  p.attach(this, false);  // restored by showEvent, after FormShow

  for (QLabel* label : {ElL_Inputfile, ElL_Destination_file}) label->installEventFilter(this);
  if (auto* special = findChild<TF_SpecialConversions*>()) special->ElLabelCallNameUnderliningRTF->installEventFilter(this);
}

void TF_Main::Restore_Settings() { ElFormPersist1->Restore(); }

void TF_Main::ElFormPersist1Save() {
  for (QTreeWidget* tree : {ElXTree_Place_Search_Unready, ElXTree_Place_Search_Ready, ElXTree_Place_Search_Searchresults})
    Save_Column_Widths(tree, context_.folders.data);
}

bool TF_Main::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == ElL_Destination_file)
      zel::guarded(this, [&] { ElL_Destination_fileMouseDown(mouse); });
    else if (qobject_cast<QLabel*>(watched))
      zel::guarded(this, [&] { ElL_InputfileMouseDown(mouse); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void TF_Main::ElL_InputfileMouseDown(QMouseEvent* event) {
  if (Is_Layout_Preset_Click(*event))
    Apply_Layout_Preset(*this, ElXTree_Place_Search_Searchresults, ElPanel_Place_Search_Search_Treeviews, false);
}

void TF_Main::ElL_Destination_fileMouseDown(QMouseEvent* event) {
  if (Is_Layout_Preset_Click(*event))
    Apply_Layout_Preset(*this, ElXTree_Place_Search_Searchresults, ElPanel_Place_Search_Search_Treeviews, true);
}

void TF_Main::ElFormPersist1Restore() {
  for (QTabWidget* control : {ElPageControl_TNG, ElPageControl_TNG_To_Format_Mode, ElPageControl_TNG_To_TNG_Mode,
                              ElPC_Place_Search, ElPC_Places}) {
    int tag = Tag(control);
    // A page control always shows a page here: an index it does not have shows the first.
    if (tag < 0 || tag >= control->count()) tag = 0;
    control->setCurrentIndex(tag);
    Set_Tag(control, control->currentIndex());
  }
}

void TF_Main::ElPC_PlacesChange() { Set_Tag(ElPC_Places, ElPC_Places->currentIndex()); }
void TF_Main::ElPC_Place_SearchChange() { Set_Tag(ElPC_Place_Search, ElPC_Place_Search->currentIndex()); }
void TF_Main::ElPageControl_TNGChange() { Set_Tag(ElPageControl_TNG, ElPageControl_TNG->currentIndex()); }
void TF_Main::ElPageControl_TNG_To_Format_ModeChange() {
  Set_Tag(ElPageControl_TNG_To_Format_Mode, ElPageControl_TNG_To_Format_Mode->currentIndex());
}
void TF_Main::ElPageControl_TNG_To_TNG_ModeChange() {
  Set_Tag(ElPageControl_TNG_To_TNG_Mode, ElPageControl_TNG_To_TNG_Mode->currentIndex());
}

void TF_Main::closeEvent(QCloseEvent* event) {
  zel::guarded(this, [this] { FormClose(); });
  QMainWindow::closeEvent(event);
}

void TF_Main::FormClose() {
  // The lists and the data module are freed with the context after the event loop has
  // returned: a handler that is still repainting in a nested loop may use them until then.
  // The settings are stored as the window is hidden.
}

void TF_Main::ElMainMenu_MI_File_MI_ExitClick() { close(); }

void TF_Main::ElMainMenu_MI_Language_MI_GermanClick() { Switch_Language("de"); }

void TF_Main::ElMainMenu_MI_Language_MI_EnglishClick() { Switch_Language("en"); }

void TF_Main::ElGraphicButton_Place_Search_LoadClick() {
  Show_Load_Dialog(this, context_, ElFileNameEdit_55_File->text(), ElXTree_Place_Search_Searchresults,
                   ElXTree_Place_Search_Ready, ElXTree_Place_Search_Unready);
}

void TF_Main::ElPM_Place_Search_Load_MI_GEDCOMClick() { ElGraphicButton_Place_Search_LoadClick(); }

void TF_Main::ElPM_ElXTree_Place_Search_Unready_MI_Show_individualsClick() {
  Show_Occurring_Individuals(ElXTree_Place_Search_Unready->currentItem(), context_.placePersons);
}
