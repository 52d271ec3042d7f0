// The main window's place search: the single search, the search from the tree of places
// without coordinates, the results tree with its menu, the result pages, assigning and
// deleting coordinates, and the page "Options".
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "app/gui/BrowserWindow.h"
#include "platform/BusyCursor.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/MainWindow.h"
#include "app/core/startup/AppContext.h"
#include "app/core/data/Globals.h"
#include "shared/KmlTypes.h"
#include "platform/Guard.h"
#include "platform/ProtectedPassword.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "platform/Http.h"
#include "app/core/maps/MapMarkerFile.h"
#include "app/gui/PlaceTrees.h"
#include "app/core/search/PlaceSearch.h"
#include "app/gui/SearchResultsTree.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "platform/WidgetUtil.h"
#include "shared/OstrilenInterface.h"
#include "shared/TarnavelInterface.h"

namespace {


using zel::named;

// Runs a handler on a double click of a widget that has no such signal (a label).
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) fn_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> fn_;
};

// Ends an update of the results tree also when the search stops with an error.
class TreeUpdate {
 public:
  explicit TreeUpdate(QTreeWidget* tree) : tree_(tree) { tree_->setUpdatesEnabled(false); }
  ~TreeUpdate() { tree_->setUpdatesEnabled(true); }
  TreeUpdate(const TreeUpdate&) = delete;
  TreeUpdate& operator=(const TreeUpdate&) = delete;

 private:
  QTreeWidget* tree_;
};

QString withCount(const QString& caption, const std::string& count) {
  return caption + QStringLiteral(" [") + zel::toQString(count) + QStringLiteral("]");
}

void selectAndExpand(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->setCurrentItem(item);
  item->setExpanded(true);
}

}  // namespace

void TF_Main::createSearchControls() {
  // Single search in the top bar after the load button; the two plug-ins' options and the
  // view switches in the bar's second row.
  QWidget* bar = ElPanel_Place_Search_Search_Top;
  auto* top = static_cast<QHBoxLayout*>(bar->layout()->itemAt(0)->layout());
  auto* second = static_cast<QHBoxLayout*>(bar->layout()->itemAt(1)->layout());
  ElLabel_Place_Search_Single_Search = named(new QLabel(bar), "ElLabel_Place_Search_Single_Search");
  ElButtonEdit_Place_Search_Single_Search = named(new QLineEdit(bar), "ElButtonEdit_Place_Search_Single_Search");
  ElButtonEdit_Place_Search_Single_Search->setMinimumWidth(140);
  ElLabel_Place_Search_Single_Search->setBuddy(ElButtonEdit_Place_Search_Single_Search);
  ElButtonEdit_Place_Search_Single_Search_Button =
      named(new QPushButton(bar), "ElButtonEdit_Place_Search_Single_Search_Button");
  ElButtonEdit_Place_Search_Single_Search_Button->setIcon(Places_Image(Image_Attempt));
  ElGraphicButton_Place_Search_Search_Tarnavel_Options =
      named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_Tarnavel_Options");
  ElGraphicButton_Place_Search_Search_GOV_Options =
      named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_GOV_Options");
  int at = top->indexOf(ElGraphicButton_Place_Search_Load) + 1;
  top->insertSpacing(at++, 12);
  top->insertWidget(at++, ElLabel_Place_Search_Single_Search);
  top->insertWidget(at++, ElButtonEdit_Place_Search_Single_Search, 1);
  top->insertWidget(at++, ElButtonEdit_Place_Search_Single_Search_Button);
  second->addWidget(ElGraphicButton_Place_Search_Search_Tarnavel_Options);
  second->addWidget(ElGraphicButton_Place_Search_Search_GOV_Options);
  second->addStretch(1);
  // The two view switches stay down when pressed and come up at the next press.
  ElGraphicButton_Place_Search_Google_Maps = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Maps");
  ElGraphicButton_Place_Search_Google_Earth = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Earth");
  for (QToolButton* b : {ElGraphicButton_Place_Search_Google_Maps, ElGraphicButton_Place_Search_Google_Earth}) {
    b->setCheckable(true);
    second->addWidget(b);
  }

  connect(ElButtonEdit_Place_Search_Single_Search_Button, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElButtonEdit_Place_Search_Single_SearchButtonClick(); }));
  connect(ElButtonEdit_Place_Search_Single_Search, &QLineEdit::returnPressed, this,
          zel::guardedSlot(this, [this] { ElButtonEdit_Place_Search_Single_SearchButtonClick(); }));
  connect(ElGraphicButton_Place_Search_Search_Tarnavel_Options, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Search_GeoNames_OptionsClick(); }));
  connect(ElGraphicButton_Place_Search_Search_GOV_Options, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Search_GOV_OptionsClick(); }));
  connect(ElGraphicButton_Place_Search_Google_Maps, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Google_MapsClick(); }));
  connect(ElGraphicButton_Place_Search_Google_Earth, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Google_EarthClick(); }));
  connect(Place_Tree_Menus.MI_Show_all_in_Google_Maps, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Ready_MI_Show_all_GMClick(); }));

  // The place trees: search from the tree of places without coordinates, delete coordinates.
  connect(ElXTree_Place_Search_Unready, &QTreeWidget::itemDoubleClicked, this,
          zel::guardedSlot(this, [this] { ElXTree_Place_Search_UnreadyDblClick(); }));
  connect(Place_Tree_Menus.MI_Search, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Unready_MI_SearchClick(); }));
  connect(Place_Tree_Menus.MI_Edit_and_Search, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Unready_MI_Edit_SearchClick(); }));
  connect(Place_Tree_Menus.Unready, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_UnreadyPopup(); }));
  connect(Place_Tree_Menus.Ready, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_ReadyPopup(); }));
  connect(Place_Tree_Menus.MI_Delete_coordinates, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Ready_MI_DeleteClick(); }));

  // The results tree and its menu.
  QTreeWidget* r = ElXTree_Place_Search_Searchresults;
  Setup_Searchresults_Tree(r);
  ElPM_ElXTree_Place_Search_Searchresults = named(new QMenu(this), "ElPM_ElXTree_Place_Search_Searchresults");
  ElPM_ElXTree_Place_Search_Searchresults_MI_Assign = named(ElPM_ElXTree_Place_Search_Searchresults->addAction(QString()),
                                                            "ElPM_ElXTree_Place_Search_Searchresults_MI_Assign");
  connect(r, &QWidget::customContextMenuRequested, this, [this, r](const QPoint& pos) {
    ElPM_ElXTree_Place_Search_Searchresults->popup(r->viewport()->mapToGlobal(pos));
  });
  connect(ElPM_ElXTree_Place_Search_Searchresults, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_SearchresultsPopup(); }));
  connect(ElPM_ElXTree_Place_Search_Searchresults_MI_Assign, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElPM_ElXTree_Place_Search_Searchresults_MI_AssignClick(); }));
  connect(r, &QTreeWidget::itemDoubleClicked, this,
          zel::guardedSlot(this, [this] { ElXTree_Place_Search_SearchresultsDblClick(); }));
  connect(r->header(), &QHeaderView::sectionClicked, this,
          zel::guardedSlot(this, [this](int section) { ElXTree_Place_Search_SearchresultsHeaderSectionCellClick(section); }));
  connect(r, &QTreeWidget::itemPressed, this,
          zel::guardedSlot(this, [this](QTreeWidgetItem* item, int column) {
            ElXTree_Place_Search_SearchresultsMouseDown(item, column);
          }));

  // The results get a share of a wider window too.
  ElSplitter_Place_Search_Search->setStretchFactor(1, 1);

  // The browser page shows a result's web page.
  WebBrowser_Place_Search_Browser = named(new zel::Browser(ElPC_Place_Search_Browsers_TS_Browser, browserEngine_),
                                          "WebBrowser_Place_Search_Browser");
  ElPC_Place_Search_Browsers_TS_Browser->layout()->addWidget(WebBrowser_Place_Search_Browser);
  // The map page on the tab "Google Maps View".
  WebBrowser_Place_Search_Search =
      named(new zel::Browser(ElPC_Place_Search_Browsers_TS_Google_Maps, browserEngine_), "WebBrowser_Place_Search_Search");
  ElPC_Place_Search_Browsers_TS_Google_Maps->layout()->addWidget(WebBrowser_Place_Search_Search);

  connect(this, &TF_Main::Retranslated, this, [this] { Retranslate_Search(); });
}

void TF_Main::createSearchOptionsPage() {
  QWidget* page = ElPC_Place_Search_TS_Options;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  pageLayout->addLayout(grid);
  pageLayout->addStretch(1);

  // Databases, each with its plug-in's options.
  ElGroupBox_Place_Search_Options_Databases = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Databases");
  auto* db = new QGridLayout(ElGroupBox_Place_Search_Options_Databases);
  ElCheckBox_Place_Search_Options_Databases_Tarnavel = named(new QCheckBox(ElGroupBox_Place_Search_Options_Databases),
                                                             "ElCheckBox_Place_Search_Options_Databases_Tarnavel");
  ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options =
      named(new QPushButton(ElGroupBox_Place_Search_Options_Databases),
            "ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options");
  ElCheckBox_Place_Search_Options_Databases_GOV = named(new QCheckBox(ElGroupBox_Place_Search_Options_Databases),
                                                        "ElCheckBox_Place_Search_Options_Databases_GOV");
  ElGraphicButton_Place_Search_Options_Databases_GOV_Options = named(
      new QPushButton(ElGroupBox_Place_Search_Options_Databases), "ElGraphicButton_Place_Search_Options_Databases_GOV_Options");
  ElCheckBox_Place_Search_Options_Databases_Tarnavel->setChecked(true);
  ElCheckBox_Place_Search_Options_Databases_GOV->setChecked(true);
  db->addWidget(ElCheckBox_Place_Search_Options_Databases_Tarnavel, 0, 0);
  db->addWidget(ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options, 0, 1);
  db->addWidget(ElCheckBox_Place_Search_Options_Databases_GOV, 1, 0);
  db->addWidget(ElGraphicButton_Place_Search_Options_Databases_GOV_Options, 1, 1);
  db->setColumnStretch(0, 1);
  grid->addWidget(ElGroupBox_Place_Search_Options_Databases, 0, 0);

  // Proxy.
  QGroupBox*& proxy = ElGroupBox_Place_Search_Options_Proxy_Authentication;
  proxy = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Proxy_Authentication");
  proxy->setCheckable(true);
  proxy->setChecked(false);
  auto* px = new QGridLayout(proxy);
  const std::pair<QLabel**, QLineEdit**> rows[] = {
      {&ElLabel_Place_Search_Options_Proxy_Server, &ElEdit_Place_Search_Options_Proxy_Server},
      {&ElLabel_Place_Search_Options_Proxy_Port, &ElEdit_Place_Search_Options_Proxy_Port},
      {&ElLabel_Place_Search_Options_Proxy_Username, &ElEdit_Place_Search_Options_Proxy_Username},
      {&ElLabel_Place_Search_Options_Proxy_Password, &ElEdit_Place_Search_Options_Proxy_Password}};
  const char* names[][2] = {{"ElLabel_Place_Search_Options_Proxy_Server", "ElEdit_Place_Search_Options_Proxy_Server"},
                            {"ElLabel_Place_Search_Options_Proxy_Port", "ElEdit_Place_Search_Options_Proxy_Port"},
                            {"ElLabel_Place_Search_Options_Proxy_Username", "ElEdit_Place_Search_Options_Proxy_Username"},
                            {"ElLabel_Place_Search_Options_Proxy_Password", "ElEdit_Place_Search_Options_Proxy_Password"}};
  for (int i = 0; i < 4; ++i) {
    *rows[i].first = named(new QLabel(proxy), names[i][0]);
    *rows[i].second = named(new QLineEdit(proxy), names[i][1]);
    (*rows[i].first)->setBuddy(*rows[i].second);
    px->addWidget(*rows[i].first, i, 0);
    px->addWidget(*rows[i].second, i, 1);
  }
  ElEdit_Place_Search_Options_Proxy_Password->setEchoMode(QLineEdit::Password);
  ElEdit_Place_Search_Options_Proxy_Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  ElLabel_Place_Search_Options_Proxy_Password->installEventFilter(new DoubleClickFilter(this, [this] {
    zel::guarded(this, [this] { ElLabel_Place_Search_Options_Proxy_PasswordDblClick(); });
  }));
  grid->addWidget(proxy, 1, 0);

  // Trimming.
  ElGroupBox_Place_Search_Options_Trim = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Trim");
  auto* tr_ = new QGridLayout(ElGroupBox_Place_Search_Options_Trim);
  ElCheckBox_Place_Search_Options_Trim_Search_Value =
      named(new QCheckBox(ElGroupBox_Place_Search_Options_Trim), "ElCheckBox_Place_Search_Options_Trim_Search_Value");
  ElEdit_Place_Search_Options_Trim_Chars =
      named(new QLineEdit(ElGroupBox_Place_Search_Options_Trim), "ElEdit_Place_Search_Options_Trim_Chars");
  ElEdit_Place_Search_Options_Trim_Chars->setText(QStringLiteral(","));
  ElEdit_Place_Search_Options_Trim_Chars->setMaximumWidth(80);
  ElCheckBox_Place_Search_Options_Trim_leading_commas =
      named(new QCheckBox(ElGroupBox_Place_Search_Options_Trim), "ElCheckBox_Place_Search_Options_Trim_leading_commas");
  ElCheckBox_Place_Search_Options_Trim_leading_commas->setChecked(true);
  ElLabel_Place_Search_Options_Trim_Chars =
      named(new QLabel(ElGroupBox_Place_Search_Options_Trim), "ElLabel_Place_Search_Options_Trim_Chars");
  ElLabel_Place_Search_Options_Trim_Chars->setBuddy(ElEdit_Place_Search_Options_Trim_Chars);
  tr_->addWidget(ElCheckBox_Place_Search_Options_Trim_Search_Value, 0, 0, 1, 3);
  tr_->addWidget(ElLabel_Place_Search_Options_Trim_Chars, 1, 0);
  tr_->addWidget(ElEdit_Place_Search_Options_Trim_Chars, 1, 1);
  tr_->addWidget(ElCheckBox_Place_Search_Options_Trim_leading_commas, 2, 0, 1, 3);
  tr_->setColumnStretch(2, 1);
  grid->addWidget(ElGroupBox_Place_Search_Options_Trim, 0, 1);

  // Replacements.
  QGroupBox*& replace = ElGroupBox_Place_Search_Options_Replace;
  replace = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Replace");
  replace->setCheckable(true);
  replace->setChecked(false);
  auto* rp = new QHBoxLayout(replace);
  ElMemo_Place_Search_Options_Replace_Values =
      named(new QPlainTextEdit(replace), "ElMemo_Place_Search_Options_Replace_Values");
  ElMemo_Place_Search_Options_Replace_Values->setPlainText(QStringLiteral(";=,"));
  ElMemo_Place_Search_Options_Replace_Values->setMaximumHeight(90);
  ElLabel_Place_Search_Options_Replace_Hint = named(new QLabel(replace), "ElLabel_Place_Search_Options_Replace_Hint");
  ElLabel_Place_Search_Options_Replace_Hint->setBuddy(ElMemo_Place_Search_Options_Replace_Values);
  ElLabel_Place_Search_Options_Replace_Hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  rp->addWidget(ElMemo_Place_Search_Options_Replace_Values, 1);
  rp->addWidget(ElLabel_Place_Search_Options_Replace_Hint);
  grid->addWidget(replace, 1, 1);

  // Google Earth: hidden until the password label is double-clicked.
  ElGroupBox_Place_Search_Options_GE = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_GE");
  auto* ge = new QHBoxLayout(ElGroupBox_Place_Search_Options_GE);
  ElGraphicButton_Place_Search_Options_GE_Style_Administration =
      named(new QPushButton(ElGroupBox_Place_Search_Options_GE), "ElGraphicButton_Place_Search_Options_GE_Style_Administration");
  connect(ElGraphicButton_Place_Search_Options_GE_Style_Administration, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Options_GE_AdministrationClick(); }));
  ge->addWidget(ElGraphicButton_Place_Search_Options_GE_Style_Administration);
  ge->addStretch(1);
  ElGroupBox_Place_Search_Options_GE->setVisible(false);
  grid->addWidget(ElGroupBox_Place_Search_Options_GE, 2, 0, 1, 2);

  connect(ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Search_GeoNames_OptionsClick(); }));
  connect(ElGraphicButton_Place_Search_Options_Databases_GOV_Options, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { ElGraphicButton_Place_Search_Search_GOV_OptionsClick(); }));
}

void TF_Main::Retranslate_Search() {
  const QString host = QString::fromLatin1(GeoNames_Node_Caption);
  ElLabel_Place_Search_Single_Search->setText(tr("Single search:"));
  ElButtonEdit_Place_Search_Single_Search_Button->setText(tr("Search", "button"));
  ElGraphicButton_Place_Search_Search_Tarnavel_Options->setText(host + tr(" - Options"));
  ElGraphicButton_Place_Search_Search_GOV_Options->setText(tr("GOV - Options"));
  ElGraphicButton_Place_Search_Google_Maps->setText(tr("Google Maps"));
  ElGraphicButton_Place_Search_Google_Earth->setText(tr("Google Earth"));
  ElPM_ElXTree_Place_Search_Searchresults_MI_Assign->setText(tr("Assign"));

  ElGroupBox_Place_Search_Options_Databases->setTitle(tr("Databases"));
  ElCheckBox_Place_Search_Options_Databases_Tarnavel->setText(host);
  ElCheckBox_Place_Search_Options_Databases_GOV->setText(tr("GOV - genealogical gazetteer"));
  ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options->setText(tr("Options"));
  ElGraphicButton_Place_Search_Options_Databases_GOV_Options->setText(tr("Options"));
  ElGroupBox_Place_Search_Options_Proxy_Authentication->setTitle(tr("Proxy Authentication"));
  ElLabel_Place_Search_Options_Proxy_Server->setText(tr("Server:"));
  ElLabel_Place_Search_Options_Proxy_Port->setText(tr("Port:"));
  ElLabel_Place_Search_Options_Proxy_Username->setText(tr("Username:"));
  ElLabel_Place_Search_Options_Proxy_Password->setText(tr("Password:"));
  ElGroupBox_Place_Search_Options_Trim->setTitle(tr("Trim search value before searching:"));
  ElCheckBox_Place_Search_Options_Trim_Search_Value->setText(tr("Use this char(s), get left string up to this char(s)"));
  ElLabel_Place_Search_Options_Trim_Chars->setText(tr("Char(s):"));
  ElCheckBox_Place_Search_Options_Trim_leading_commas->setText(tr("Delete leading commas"));
  ElGroupBox_Place_Search_Options_Replace->setTitle(tr("Do the following replacements before searching:"));
  ElLabel_Place_Search_Options_Replace_Hint->setText(tr("Use: oldValue=newValue") + "\n" + tr("e.q.: ;=,"));
  ElGroupBox_Place_Search_Options_GE->setTitle(tr("Google Earth"));
  ElGraphicButton_Place_Search_Options_GE_Style_Administration->setText(tr("Style administration"));
}

// --- Options and proxy.

TSearch_Options TF_Main::Search_Options() const {
  TSearch_Options o;
  o.Databases_Tarnavel = ElCheckBox_Place_Search_Options_Databases_Tarnavel->isChecked();
  o.Databases_GOV = ElCheckBox_Place_Search_Options_Databases_GOV->isChecked();
  o.Proxy_Authentication = ElGroupBox_Place_Search_Options_Proxy_Authentication->isChecked();
  o.Proxy_Server = zel::fromQString(ElEdit_Place_Search_Options_Proxy_Server->text());
  o.Proxy_Port = zel::fromQString(ElEdit_Place_Search_Options_Proxy_Port->text());
  o.Proxy_Username = zel::fromQString(ElEdit_Place_Search_Options_Proxy_Username->text());
  o.Proxy_Password = zel::fromQString(ElEdit_Place_Search_Options_Proxy_Password->text());
  o.Trim_Search_Value = ElCheckBox_Place_Search_Options_Trim_Search_Value->isChecked();
  o.Trim_Chars = ElEdit_Place_Search_Options_Trim_Chars->text();
  o.Trim_leading_commas = ElCheckBox_Place_Search_Options_Trim_leading_commas->isChecked();
  o.Replace = ElGroupBox_Place_Search_Options_Replace->isChecked();
  o.Replace_Values = ElMemo_Place_Search_Options_Replace_Values->toPlainText();
  return o;
}

TProxy_Properties TF_Main::Get_Proxy_Properties_GeoNames() const { return Get_Proxy_Properties(Search_Options()); }
TProxy_Properties TF_Main::Get_Proxy_Properties_GOV() const { return Get_Proxy_Properties(Search_Options()); }

// --- The search.

void TF_Main::Search_Place(QTreeWidgetItem* Item, bool Edit, bool Single) {
  // The map views follow the results tree also when the search stops with an error, so that
  // no markers of an earlier search stay on the map.
  auto refreshViews = [this] {
    Refresh_Google_Maps_View();
    Refresh_Google_Earth_View();
  };
  try {
    Search_Place_Requests(Item, Edit, Single);
  } catch (...) {
    try {
      refreshViews();
    } catch (const std::exception&) {
      // The error of the search is the one to show.
    }
    throw;
  }
  refreshViews();
}

namespace {

enum class TAttempt { Found, Nothing, Failed };

// Marks an attempt node whose request failed with the reason in place of a count.
void markFailed(QTreeWidgetItem* node, const QString& reason) {
  node->setText(Col_Searchresult, withCount(node->text(Col_Searchresult), zel::fromQString(reason)));
}

}  // namespace

void TF_Main::Search_Place_Requests(QTreeWidgetItem* Item, bool Edit, bool Single) {
  const bool isPlace = Item && !Item->parent() && Item->treeWidget() == ElXTree_Place_Search_Unready;
  if (!Single && !isPlace) return;
  QTreeWidget* tree = ElXTree_Place_Search_Searchresults;
  TreeUpdate update(tree);
  tree->clear();
  QString value;
  std::int64_t tag = -1;
  if (Single) {
    value = ElButtonEdit_Place_Search_Single_Search->text();
  } else {
    const QByteArray place = Item->data(0, Place_Text_Role).toByteArray();
    value = zel::toQString(std::string_view(place.constData(), static_cast<std::size_t>(place.size())));
    tag = Item->data(0, Place_ID_Role).toLongLong();
    if (Edit) {
      // Cancel keeps the proposed value; an empty answer ends the search.
      value = zel::ui().inputBox(this, tr("Edit Search Value"), tr("New Search Value:"), value).value_or(value);
      if (value.isEmpty()) return;
    }
  }
  const TSearch_Options options = Search_Options();
  value = Trim_Search_Value(value, false, options);
  std::int32_t counter = 0;
  context_.mapList.clear();

  // A service that fails is reported once per search, with the status and reason of its
  // reply, and is not asked again; the other service is still asked.
  auto reportFailure = [this](const QString& service, const QString& reason) {
    zel::ui().message(this, zel::MsgType::Error, tr("The search in %1 failed:\n%2").arg(service, reason));
  };

  // Runs the first attempt and, when it finds nothing, the retry with the cut value.
  auto search = [&](QTreeWidgetItem* db, const std::function<TAttempt(QTreeWidgetItem*, const std::string&)>& attempt) {
    QTreeWidgetItem* first = Add_Attempt_Node(db, value, tag, false);
    {
      zel::BusyCursor busy;
      const std::string utf = zel::fromQString(value);
      first->setText(Col_Searchresult, zel::toQString(utf));
      if (attempt(first, utf) == TAttempt::Nothing) {
        const std::string cut = zel::fromQString(Trim_Search_Value(value, true, options));
        QTreeWidgetItem* retry = Add_Attempt_Node(db, zel::toQString(cut), tag, true);
        if (attempt(retry, cut) == TAttempt::Found) retry->setExpanded(true);
      }
    }
    selectAndExpand(tree, first);
    selectAndExpand(tree, db);
  };

  if (options.Databases_Tarnavel) {
    const QString host = QString::fromLatin1(GeoNames_Node_Caption);
    QTreeWidgetItem* db = Add_Database_Node(tree, TSearch_Database::Tarnavel, host, tr("CC-First adm. devision"));
    search(db, [&](QTreeWidgetItem* node, const std::string& utf) {
      TGeoNames_Answer answer;
      try {
        answer = Search_GeoNames(this, utf, Get_Proxy_Properties_GeoNames());
      } catch (const zel::http::HttpError& e) {
        markFailed(node, tr("error"));
        reportFailure(host, zel::toQString(e.what()));
        return TAttempt::Failed;
      }
      if (answer.failed) {  // the plug-in has shown its error reply
        markFailed(node, tr("error"));
        return TAttempt::Failed;
      }
      if (!answer.error.empty()) {
        markFailed(node, tr("error") + ": " + zel::toQString(answer.error));
        reportFailure(host, zel::toQString(answer.error));
        return TAttempt::Failed;
      }
      if (!answer.Found()) {
        node->setText(Col_Searchresult, withCount(node->text(Col_Searchresult), "0"));
        return TAttempt::Nothing;
      }
      node->setText(Col_Searchresult, withCount(node->text(Col_Searchresult), answer.total));
      Add_GeoNames_Results(context_, node, counter, answer);
      return TAttempt::Found;
    });
  }

  if (options.Databases_GOV) {
    const QString caption = tr(GOV_Node_Caption_Source);
    QTreeWidgetItem* db = Add_Database_Node(tree, TSearch_Database::GOV, caption, tr("type of object"));
    search(db, [&](QTreeWidgetItem* node, const std::string& utf) {
      std::vector<TGOV_Result> objects;
      try {
        objects = Search_GOV(this, utf, Get_Proxy_Properties_GOV());
      } catch (const zel::http::HttpError& e) {
        markFailed(node, tr("error"));
        reportFailure(tr("GOV - genealogical gazetteer"), zel::toQString(e.what()));
        return TAttempt::Failed;
      }
      if (objects.empty()) {
        node->setText(Col_Searchresult, withCount(node->text(Col_Searchresult), "0"));
        return TAttempt::Nothing;
      }
      node->setText(Col_Searchresult, withCount(node->text(Col_Searchresult), std::to_string(objects.size())));
      Add_GOV_Results(context_, node, counter, objects, this, Get_Proxy_Properties_GOV());
      return TAttempt::Found;
    });
  }

  if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

void TF_Main::ElXTree_Place_Search_UnreadyDblClick() {
  Search_Place(ElXTree_Place_Search_Unready->currentItem(), false, false);
}

void TF_Main::ElPM_ElXTree_Place_Search_Unready_MI_SearchClick() {
  Search_Place(ElXTree_Place_Search_Unready->currentItem(), false, false);
}

void TF_Main::ElPM_ElXTree_Place_Search_Unready_MI_Edit_SearchClick() {
  Search_Place(ElXTree_Place_Search_Unready->currentItem(), true, false);
}

void TF_Main::ElPM_ElXTree_Place_Search_UnreadyPopup() {
  QTreeWidgetItem* item = ElXTree_Place_Search_Unready->currentItem();
  const bool place = item && item->isSelected() && !item->parent();
  for (QAction* a : {Place_Tree_Menus.MI_Search, Place_Tree_Menus.MI_Edit_and_Search, Place_Tree_Menus.MI_Show_individuals})
    a->setEnabled(place);
}

void TF_Main::ElPM_ElXTree_Place_Search_ReadyPopup() {
  QTreeWidgetItem* item = ElXTree_Place_Search_Ready->currentItem();
  Place_Tree_Menus.MI_Delete_coordinates->setEnabled(item && item->isSelected());
}

void TF_Main::ElButtonEdit_Place_Search_Single_SearchButtonClick() {
  if (ElButtonEdit_Place_Search_Single_Search->text().isEmpty()) {
    zel::ui().message(this, zel::MsgType::Information, tr("Please insert a search value before!"));
    ElButtonEdit_Place_Search_Single_Search->setFocus();
    return;
  }
  Search_Place(nullptr, false, true);
}

void TF_Main::ElGraphicButton_Place_Search_Search_GeoNames_OptionsClick() { Tarnavel::Define_Parameters(this, true); }

void TF_Main::ElGraphicButton_Place_Search_Search_GOV_OptionsClick() { Ostrilen::Define_Parameters(this, true); }

void TF_Main::ElLabel_Place_Search_Options_Proxy_PasswordDblClick() {
  ElGroupBox_Place_Search_Options_GE->setVisible(!ElGroupBox_Place_Search_Options_GE->isVisibleTo(ElPC_Place_Search_TS_Options));
}

// --- Results.

void TF_Main::Assign_Searchresult() {
  std::optional<TSearch_Assignment> a = Searchresult_Assignment(ElXTree_Place_Search_Searchresults->currentItem());
  if (!a) return;
  context_.dataModule.Set_Place_Coordinates(a->ID, a->geonameid, a->latitude, a->longitude, a->GOVid);
  Fill_Place_Trees(context_, ElXTree_Place_Search_Ready, ElXTree_Place_Search_Unready, false, nullptr, nullptr);
  TreeUpdate update(ElXTree_Place_Search_Searchresults);
  ElXTree_Place_Search_Searchresults->clear();
}

void TF_Main::ElXTree_Place_Search_SearchresultsDblClick() { Assign_Searchresult(); }

void TF_Main::ElPM_ElXTree_Place_Search_Searchresults_MI_AssignClick() { Assign_Searchresult(); }

void TF_Main::ElPM_ElXTree_Place_Search_SearchresultsPopup() {
  ElPM_ElXTree_Place_Search_Searchresults_MI_Assign->setEnabled(
      Can_Assign(ElXTree_Place_Search_Searchresults->currentItem()));
}

void TF_Main::ElXTree_Place_Search_SearchresultsHeaderSectionCellClick(int section) {
  QTreeWidget* tree = ElXTree_Place_Search_Searchresults;
  const int previous = tree->header()->sortIndicatorSection();
  const bool sortedBefore = tree->headerItem()->background(section).color() == QColor(Qt::green);
  Searchresults_Sort_Order_ = (sortedBefore && previous == section && Searchresults_Sort_Order_ == Qt::AscendingOrder)
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  for (int c = 0; c < tree->columnCount(); ++c) tree->headerItem()->setBackground(c, QBrush());
  tree->headerItem()->setBackground(section, QColor(Qt::green));  // lime
  tree->header()->setSortIndicatorShown(true);
  // Every database node, whatever language its caption was made in.
  Sort_All_Results(tree, section, Searchresults_Sort_Order_);
}

void TF_Main::ElXTree_Place_Search_SearchresultsMouseDown(QTreeWidgetItem* item, int column) {
  if (!item || column != Col_Home) return;
  const QString url = Result_Page_Url(item);
  if (url.isEmpty()) return;
  WebBrowser_Place_Search_Browser->navigate(url);
  ElPC_Place_Search_Browsers->setCurrentWidget(ElPC_Place_Search_Browsers_TS_Browser);
}

void TF_Main::ElPM_ElXTree_Place_Search_Ready_MI_DeleteClick() {
  QTreeWidgetItem* item = ElXTree_Place_Search_Ready->currentItem();
  if (!item) return;
  context_.dataModule.Set_Place_Coordinates(item->data(0, Place_ID_Role).toLongLong(), 0, {}, {}, {});
  Fill_Place_Trees(context_, ElXTree_Place_Search_Ready, ElXTree_Place_Search_Unready, false, nullptr, nullptr);
}

// --- Google Maps and Google Earth views.

void TF_Main::Refresh_Google_Maps_View() {
  // The tab first: a page that was hidden gets its real height only when shown.
  ElPC_Place_Search_Browsers->setCurrentWidget(ElPC_Place_Search_Browsers_TS_Google_Maps);
  if (ElGraphicButton_Place_Search_Google_Maps->isChecked()) {
    // A missing folder writes no file; the page is loaded all the same.
    Write_GM_Markers_File(context_.folders.gm + GM_Markers_File_Name, ElXTree_Place_Search_Searchresults, TGM_Tree::Searchresults);
    Navigate_Google_Maps_Page();
  } else {
    WebBrowser_Place_Search_Search->navigate("about:blank");
  }
}

void TF_Main::Navigate_Google_Maps_Page() {
  if (QLayout* l = ElPC_Place_Search_Browsers_TS_Google_Maps->layout()) l->activate();
  WebBrowser_Place_Search_Search->navigate(GM_Page_Url(context_.folders.gm, WebBrowser_Place_Search_Search->height()));
}

void TF_Main::Refresh_Google_Earth_View() {
  if (ElGraphicButton_Place_Search_Google_Earth->isChecked())
    Export_Google_Earth(context_, GE_Base_Name, ElXTree_Place_Search_Searchresults, true);
}

void TF_Main::ElGraphicButton_Place_Search_Google_MapsClick() { Refresh_Google_Maps_View(); }

void TF_Main::ElGraphicButton_Place_Search_Google_EarthClick() { Refresh_Google_Earth_View(); }

void TF_Main::ElPM_ElXTree_Place_Search_Ready_MI_Show_all_GMClick() {
  if (!ElGraphicButton_Place_Search_Google_Maps->isChecked()) return;
  Write_GM_Markers_File(context_.folders.gm + GM_Markers_File_Name, ElXTree_Place_Search_Ready, TGM_Tree::Ready);
  Navigate_Google_Maps_Page();
}

void TF_Main::ElGraphicButton_Place_Search_Options_GE_AdministrationClick() {
  Style_Administration(this, context_.folders.data + GE_Style_File_Base);
}
