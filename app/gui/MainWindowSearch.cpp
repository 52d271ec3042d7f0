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
#include "app/core/data/MapList.h"
#include "shared/KmlTypes.h"
#include "platform/Guard.h"
#include "platform/ProtectedPassword.h"
#include "platform/ResponsiveWait.h"
#include "platform/ScopeExit.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/maps/MapMarkerFile.h"
#include "app/gui/PlaceTrees.h"
#include "app/core/search/PlaceSearch.h"
#include "app/gui/SearchResultsTree.h"
#include "app/gui/WindowLayout.h"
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

QString withCount(const QString& caption, const std::string& count) {
  return caption + QStringLiteral(" [") + zel::excerpt(count) + QStringLiteral("]");
}

void selectAndExpand(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->setCurrentItem(item);
  item->setExpanded(true);
}

}  // namespace

void MainWindow::createSearchControls() {
  // Single search in the top bar after the load button; the two plug-ins' options and the
  // view switches in the bar's second row.
  QWidget* bar = panelPlaceSearchSearchTop_;
  auto* top = static_cast<QHBoxLayout*>(bar->layout()->itemAt(0)->layout());
  auto* second = static_cast<QHBoxLayout*>(bar->layout()->itemAt(1)->layout());
  labelPlaceSearchSingleSearch_ = named(new QLabel(bar), "ElLabel_Place_Search_Single_Search");
  editPlaceSearchSingleSearch_ = named(new QLineEdit(bar), "ElButtonEdit_Place_Search_Single_Search");
  editPlaceSearchSingleSearch_->setMinimumWidth(140);
  labelPlaceSearchSingleSearch_->setBuddy(editPlaceSearchSingleSearch_);
  editPlaceSearchSingleSearchButton_ = named(new QPushButton(bar), "ElButtonEdit_Place_Search_Single_Search_Button");
  editPlaceSearchSingleSearchButton_->setIcon(placesImage(ImageAttempt));
  // The one control that answers while a search waits for a service.
  buttonPlaceSearchCancel_ = named(new QPushButton(bar), "ElButton_Place_Search_Cancel");
  buttonPlaceSearchCancel_->setEnabled(false);
  zel::answerDuringWait(buttonPlaceSearchCancel_);
  labelPlaceSearchStatus_ = named(new QLabel(bar), "ElLabel_Place_Search_Status");
  buttonPlaceSearchSearchTarnavelOptions_ =
      named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_Tarnavel_Options");
  buttonPlaceSearchSearchGovOptions_ = named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_GOV_Options");
  int at = top->indexOf(buttonPlaceSearchLoad_) + 1;
  top->insertSpacing(at++, 12);
  top->insertWidget(at++, labelPlaceSearchSingleSearch_);
  top->insertWidget(at++, editPlaceSearchSingleSearch_, 1);
  top->insertWidget(at++, editPlaceSearchSingleSearchButton_);
  top->insertWidget(at++, buttonPlaceSearchCancel_);
  second->addWidget(buttonPlaceSearchSearchTarnavelOptions_);
  second->addWidget(buttonPlaceSearchSearchGovOptions_);
  second->addSpacing(12);
  second->addWidget(labelPlaceSearchStatus_, 1);
  // The two view switches stay down when pressed and come up at the next press.
  buttonPlaceSearchGoogleMaps_ = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Maps");
  buttonPlaceSearchGoogleEarth_ = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Earth");
  for (QToolButton* b : {buttonPlaceSearchGoogleMaps_, buttonPlaceSearchGoogleEarth_}) {
    b->setCheckable(true);
    second->addWidget(b);
  }

  connect(editPlaceSearchSingleSearchButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { searchSingleValue(); }));
  connect(editPlaceSearchSingleSearch_, &QLineEdit::returnPressed, this,
          zel::guardedSlot(this, [this] { searchSingleValue(); }));
  connect(buttonPlaceSearchCancel_, &QPushButton::clicked, this, [this] {
    if (!searchRun_) return;
    searchRun_->cancel();
    labelPlaceSearchStatus_->setText(translated("Cancelling the search ..."));
  });
  connect(buttonPlaceSearchSearchTarnavelOptions_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showTarnavelOptions(); }));
  connect(buttonPlaceSearchSearchGovOptions_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showGovOptions(); }));
  connect(buttonPlaceSearchGoogleMaps_, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { refreshGoogleMapsView(); }));
  connect(buttonPlaceSearchGoogleEarth_, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { refreshGoogleEarthView(); }));
  connect(placeTreeMenus_.itemShowAllInGoogleMaps, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { showAllPlacesInGoogleMaps(); }));

  // The place trees: search from the tree of places without coordinates, delete coordinates.
  connect(treePlaceSearchUnready_, &QTreeWidget::itemDoubleClicked, this,
          zel::guardedSlot(this, [this] { searchSelectedPlace(); }));
  connect(placeTreeMenus_.itemSearch, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { searchSelectedPlace(); }));
  connect(placeTreeMenus_.itemEditAndSearch, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { editAndSearchSelectedPlace(); }));
  connect(placeTreeMenus_.unready, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { enableUnreadyMenuItems(); }));
  connect(placeTreeMenus_.ready, &QMenu::aboutToShow, this, zel::guardedSlot(this, [this] { enableReadyMenuItems(); }));
  connect(placeTreeMenus_.itemDeleteCoordinates, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { deleteCoordinatesOfPlace(); }));

  // The results tree and its menu.
  QTreeWidget* r = treePlaceSearchSearchresults_;
  setupSearchresultsTree(r);
  popupMenuTreePlaceSearchSearchresults_ = named(new QMenu(this), "ElPM_ElXTree_Place_Search_Searchresults");
  popupMenuTreePlaceSearchSearchresultsItemAssign_ = named(popupMenuTreePlaceSearchSearchresults_->addAction(QString()),
                                                           "ElPM_ElXTree_Place_Search_Searchresults_MI_Assign");
  connect(r, &QWidget::customContextMenuRequested, this, [this, r](const QPoint& pos) {
    popupMenuTreePlaceSearchSearchresults_->popup(r->viewport()->mapToGlobal(pos));
  });
  connect(popupMenuTreePlaceSearchSearchresults_, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { enableAssignMenuItem(); }));
  connect(popupMenuTreePlaceSearchSearchresultsItemAssign_, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { assignSearchresult(); }));
  connect(r, &QTreeWidget::itemDoubleClicked, this, zel::guardedSlot(this, [this] { assignSearchresult(); }));
  connect(r->header(), &QHeaderView::sectionClicked, this,
          zel::guardedSlot(this, [this](int section) { sortResultsByColumn(section); }));
  connect(r, &QTreeWidget::itemPressed, this,
          zel::guardedSlot(this, [this](QTreeWidgetItem* item, int column) { showResultPage(item, column); }));

  // The results get a share of a wider window too.
  splitterPlaceSearchSearch_->setStretchFactor(1, 1);

  // The browser page shows a result's web page.
  webBrowserPlaceSearchBrowser_ =
      named(new zel::Browser(pagesPlaceSearchBrowsersPageBrowser_, browserEngine_), "WebBrowser_Place_Search_Browser");
  pagesPlaceSearchBrowsersPageBrowser_->layout()->addWidget(webBrowserPlaceSearchBrowser_);
  // The map page on the tab "Google Maps View".
  webBrowserPlaceSearchSearch_ = named(new zel::Browser(pagesPlaceSearchBrowsersPageGoogleMaps_, browserEngine_),
                                       "WebBrowser_Place_Search_Search");
  pagesPlaceSearchBrowsersPageGoogleMaps_->layout()->addWidget(webBrowserPlaceSearchSearch_);

  connect(this, &MainWindow::retranslated, this, [this] { retranslateSearch(); });
}

void MainWindow::createSearchOptionsPage() {
  QWidget* page = pagesPlaceSearchPageOptions_;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  pageLayout->addLayout(grid);
  pageLayout->addStretch(1);

  // Databases, each with its plug-in's options.
  groupBoxPlaceSearchOptionsDatabases_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Databases");
  auto* db = new QGridLayout(groupBoxPlaceSearchOptionsDatabases_);
  checkBoxPlaceSearchOptionsDatabasesTarnavel_ =
      named(new QCheckBox(groupBoxPlaceSearchOptionsDatabases_), "ElCheckBox_Place_Search_Options_Databases_Tarnavel");
  buttonPlaceSearchOptionsDatabasesTarnavelOptions_ =
      named(new QPushButton(groupBoxPlaceSearchOptionsDatabases_),
            "ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options");
  checkBoxPlaceSearchOptionsDatabasesGov_ =
      named(new QCheckBox(groupBoxPlaceSearchOptionsDatabases_), "ElCheckBox_Place_Search_Options_Databases_GOV");
  buttonPlaceSearchOptionsDatabasesGovOptions_ = named(new QPushButton(groupBoxPlaceSearchOptionsDatabases_),
                                                       "ElGraphicButton_Place_Search_Options_Databases_GOV_Options");
  checkBoxPlaceSearchOptionsDatabasesTarnavel_->setChecked(true);
  checkBoxPlaceSearchOptionsDatabasesGov_->setChecked(true);
  db->addWidget(checkBoxPlaceSearchOptionsDatabasesTarnavel_, 0, 0);
  db->addWidget(buttonPlaceSearchOptionsDatabasesTarnavelOptions_, 0, 1);
  db->addWidget(checkBoxPlaceSearchOptionsDatabasesGov_, 1, 0);
  db->addWidget(buttonPlaceSearchOptionsDatabasesGovOptions_, 1, 1);
  db->setColumnStretch(0, 1);
  grid->addWidget(groupBoxPlaceSearchOptionsDatabases_, 0, 0);

  // Proxy.
  QGroupBox*& proxy = groupBoxPlaceSearchOptionsProxyAuthentication_;
  proxy = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Proxy_Authentication");
  proxy->setCheckable(true);
  proxy->setChecked(false);
  auto* px = new QGridLayout(proxy);
  const std::pair<QLabel**, QLineEdit**> rows[] = {
      {&labelPlaceSearchOptionsProxyServer_, &editPlaceSearchOptionsProxyServer_},
      {&labelPlaceSearchOptionsProxyPort_, &editPlaceSearchOptionsProxyPort_},
      {&labelPlaceSearchOptionsProxyUsername_, &editPlaceSearchOptionsProxyUsername_},
      {&labelPlaceSearchOptionsProxyPassword_, &editPlaceSearchOptionsProxyPassword_}};
  const char* names[][2] = {
      {"ElLabel_Place_Search_Options_Proxy_Server", "ElEdit_Place_Search_Options_Proxy_Server"},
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
  editPlaceSearchOptionsProxyPassword_->setEchoMode(QLineEdit::Password);
  editPlaceSearchOptionsProxyPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  labelPlaceSearchOptionsProxyPassword_->installEventFilter(
      new DoubleClickFilter(this, [this] { zel::guarded(this, [this] { toggleGoogleEarthOptions(); }); }));
  grid->addWidget(proxy, 1, 0);

  // Trimming.
  groupBoxPlaceSearchOptionsTrim_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Trim");
  auto* tr = new QGridLayout(groupBoxPlaceSearchOptionsTrim_);
  checkBoxPlaceSearchOptionsTrimSearchValue_ =
      named(new QCheckBox(groupBoxPlaceSearchOptionsTrim_), "ElCheckBox_Place_Search_Options_Trim_Search_Value");
  editPlaceSearchOptionsTrimChars_ =
      named(new QLineEdit(groupBoxPlaceSearchOptionsTrim_), "ElEdit_Place_Search_Options_Trim_Chars");
  editPlaceSearchOptionsTrimChars_->setText(QStringLiteral(","));
  editPlaceSearchOptionsTrimChars_->setMaximumWidth(80);
  checkBoxPlaceSearchOptionsTrimLeadingCommas_ =
      named(new QCheckBox(groupBoxPlaceSearchOptionsTrim_), "ElCheckBox_Place_Search_Options_Trim_leading_commas");
  checkBoxPlaceSearchOptionsTrimLeadingCommas_->setChecked(true);
  labelPlaceSearchOptionsTrimChars_ =
      named(new QLabel(groupBoxPlaceSearchOptionsTrim_), "ElLabel_Place_Search_Options_Trim_Chars");
  labelPlaceSearchOptionsTrimChars_->setBuddy(editPlaceSearchOptionsTrimChars_);
  tr->addWidget(checkBoxPlaceSearchOptionsTrimSearchValue_, 0, 0, 1, 3);
  tr->addWidget(labelPlaceSearchOptionsTrimChars_, 1, 0);
  tr->addWidget(editPlaceSearchOptionsTrimChars_, 1, 1);
  tr->addWidget(checkBoxPlaceSearchOptionsTrimLeadingCommas_, 2, 0, 1, 3);
  tr->setColumnStretch(2, 1);
  grid->addWidget(groupBoxPlaceSearchOptionsTrim_, 0, 1);

  // Replacements.
  QGroupBox*& replace = groupBoxPlaceSearchOptionsReplace_;
  replace = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Replace");
  replace->setCheckable(true);
  replace->setChecked(false);
  auto* rp = new QHBoxLayout(replace);
  memoPlaceSearchOptionsReplaceValues_ =
      named(new QPlainTextEdit(replace), "ElMemo_Place_Search_Options_Replace_Values");
  memoPlaceSearchOptionsReplaceValues_->setPlainText(QStringLiteral(";=,"));
  memoPlaceSearchOptionsReplaceValues_->setMaximumHeight(90);
  labelPlaceSearchOptionsReplaceHint_ = named(new QLabel(replace), "ElLabel_Place_Search_Options_Replace_Hint");
  labelPlaceSearchOptionsReplaceHint_->setBuddy(memoPlaceSearchOptionsReplaceValues_);
  labelPlaceSearchOptionsReplaceHint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  rp->addWidget(memoPlaceSearchOptionsReplaceValues_, 1);
  rp->addWidget(labelPlaceSearchOptionsReplaceHint_);
  grid->addWidget(replace, 1, 1);

  // Google Earth: hidden until the password label is double-clicked.
  groupBoxPlaceSearchOptionsGe_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_GE");
  auto* ge = new QHBoxLayout(groupBoxPlaceSearchOptionsGe_);
  buttonPlaceSearchOptionsGeStyleAdministration_ = named(
      new QPushButton(groupBoxPlaceSearchOptionsGe_), "ElGraphicButton_Place_Search_Options_GE_Style_Administration");
  connect(buttonPlaceSearchOptionsGeStyleAdministration_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { openStyleAdministration(); }));
  ge->addWidget(buttonPlaceSearchOptionsGeStyleAdministration_);
  ge->addStretch(1);
  groupBoxPlaceSearchOptionsGe_->setVisible(false);
  grid->addWidget(groupBoxPlaceSearchOptionsGe_, 2, 0, 1, 2);

  connect(buttonPlaceSearchOptionsDatabasesTarnavelOptions_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showTarnavelOptions(); }));
  connect(buttonPlaceSearchOptionsDatabasesGovOptions_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showGovOptions(); }));
}

void MainWindow::retranslateSearch() {
  const QString host = QString::fromLatin1(GeoNamesNodeCaption);
  labelPlaceSearchSingleSearch_->setText(translated("Single search:"));
  editPlaceSearchSingleSearchButton_->setText(translated("Search", "button"));
  buttonPlaceSearchCancel_->setText(translated("Cancel search"));
  buttonPlaceSearchSearchTarnavelOptions_->setText(host + translated(" - Options"));
  buttonPlaceSearchSearchGovOptions_->setText(translated("GOV - Options"));
  buttonPlaceSearchGoogleMaps_->setText(translated("Google Maps"));
  buttonPlaceSearchGoogleEarth_->setText(translated("Google Earth"));
  popupMenuTreePlaceSearchSearchresultsItemAssign_->setText(translated("Assign"));

  groupBoxPlaceSearchOptionsDatabases_->setTitle(translated("Databases"));
  checkBoxPlaceSearchOptionsDatabasesTarnavel_->setText(host);
  checkBoxPlaceSearchOptionsDatabasesGov_->setText(translated("GOV - genealogical gazetteer"));
  buttonPlaceSearchOptionsDatabasesTarnavelOptions_->setText(translated("Options"));
  buttonPlaceSearchOptionsDatabasesGovOptions_->setText(translated("Options"));
  groupBoxPlaceSearchOptionsProxyAuthentication_->setTitle(translated("Proxy Authentication"));
  labelPlaceSearchOptionsProxyServer_->setText(translated("Server:"));
  labelPlaceSearchOptionsProxyPort_->setText(translated("Port:"));
  labelPlaceSearchOptionsProxyUsername_->setText(translated("Username:"));
  labelPlaceSearchOptionsProxyPassword_->setText(translated("Password:"));
  groupBoxPlaceSearchOptionsTrim_->setTitle(translated("Trim search value before searching:"));
  checkBoxPlaceSearchOptionsTrimSearchValue_->setText(
      translated("Use this char(s), get left string up to this char(s)"));
  labelPlaceSearchOptionsTrimChars_->setText(translated("Char(s):"));
  checkBoxPlaceSearchOptionsTrimLeadingCommas_->setText(translated("Delete leading commas"));
  groupBoxPlaceSearchOptionsReplace_->setTitle(translated("Do the following replacements before searching:"));
  labelPlaceSearchOptionsReplaceHint_->setText(translated("Use: oldValue=newValue") + "\n" + translated("e.q.: ;=,"));
  groupBoxPlaceSearchOptionsGe_->setTitle(translated("Google Earth"));
  buttonPlaceSearchOptionsGeStyleAdministration_->setText(translated("Style administration"));
}

// --- Options and proxy.

SearchOptions MainWindow::searchOptions() const {
  SearchOptions o;
  o.databasesTarnavel = checkBoxPlaceSearchOptionsDatabasesTarnavel_->isChecked();
  o.databasesGov = checkBoxPlaceSearchOptionsDatabasesGov_->isChecked();
  o.proxy.authentication = groupBoxPlaceSearchOptionsProxyAuthentication_->isChecked();
  o.proxy.server = zel::fromQString(editPlaceSearchOptionsProxyServer_->text());
  o.proxy.port = zel::fromQString(editPlaceSearchOptionsProxyPort_->text());
  o.proxy.username = zel::fromQString(editPlaceSearchOptionsProxyUsername_->text());
  o.proxy.password = zel::fromQString(editPlaceSearchOptionsProxyPassword_->text());
  o.trimSearchValue = checkBoxPlaceSearchOptionsTrimSearchValue_->isChecked();
  o.trimChars = editPlaceSearchOptionsTrimChars_->text();
  o.trimLeadingCommas = checkBoxPlaceSearchOptionsTrimLeadingCommas_->isChecked();
  o.replace = groupBoxPlaceSearchOptionsReplace_->isChecked();
  o.replaceValues = memoPlaceSearchOptionsReplaceValues_->toPlainText();
  return o;
}

// --- The search.

void MainWindow::searchPlace(QTreeWidgetItem* item, bool edit, bool single) {
  // The map views follow the results tree also when the search stops with an error, so that
  // no markers of an earlier search stay on the map.
  auto refreshViews = [this] {
    refreshGoogleMapsView();
    refreshGoogleEarthView();
  };
  // While the services are waited for, the window keeps answering; only the cancel button
  // takes input, and the controls that start a search or a plug-in's window are off.
  zel::CancellableRun run;
  searchRun_ = &run;
  buttonPlaceSearchCancel_->setEnabled(true);
  labelPlaceSearchStatus_->clear();
  const zel::DisabledWhile offSearch(editPlaceSearchSingleSearchButton_);
  const zel::DisabledWhile offTarnavelOptions(buttonPlaceSearchSearchTarnavelOptions_);
  const zel::DisabledWhile offGovOptions(buttonPlaceSearchSearchGovOptions_);
  const zel::ScopeExit finished([this] {
    searchRun_ = nullptr;
    buttonPlaceSearchCancel_->setEnabled(false);
  });
  try {
    searchPlaceRequests(item, edit, single);
  } catch (...) {
    // A cancelled search shows its attempts, the cancelled one among them.
    if (run.cancelled())
      for (int i = 0; i < treePlaceSearchSearchresults_->topLevelItemCount(); ++i)
        treePlaceSearchSearchresults_->topLevelItem(i)->setExpanded(true);
    try {
      fitResults();
      refreshViews();
    } catch (const std::exception&) {
      // The error of the search is the one to show.
    }
    // A cancelled search ends quietly, with what it found so far.
    if (!run.cancelled()) throw;
  }
  if (run.cancelled()) {
    labelPlaceSearchStatus_->setText(translated("The search was cancelled."));
    return;
  }
  labelPlaceSearchStatus_->clear();
  fitResults();
  refreshViews();
}

void MainWindow::fitResults() {
  fitResultColumns(treePlaceSearchSearchresults_);
  // Names that need more room than the panel has take it from the browser's, and the name
  // column then fills what the panel gained.
  const int before = treePlaceSearchSearchresults_->width();
  widenResultsForColumns(splitterPlaceSearchSearch_, treePlaceSearchSearchresults_);
  if (treePlaceSearchSearchresults_->width() != before) fitResultColumns(treePlaceSearchSearchresults_);
}

namespace {

enum class Attempt { Found, Nothing, Failed };

// Marks an attempt node whose request failed with the reason in place of a count.
void markFailed(QTreeWidgetItem* node, const QString& reason) {
  node->setText(ColSearchresult, withCount(node->text(ColSearchresult), zel::fromQString(reason)));
}

}  // namespace

void MainWindow::searchPlaceRequests(QTreeWidgetItem* item, bool edit, bool single) {
  const bool isPlace = item && !item->parent() && item->treeWidget() == treePlaceSearchUnready_;
  if (!single && !isPlace) return;
  QTreeWidget* tree = treePlaceSearchSearchresults_;
  // The tree keeps painting while the services are waited for (no update bracket here).
  tree->clear();
  QString value;
  std::int64_t tag = -1;
  if (single) {
    value = editPlaceSearchSingleSearch_->text();
  } else {
    const QByteArray place = item->data(0, PlaceTextRole).toByteArray();
    value = zel::toQString(std::string_view(place.constData(), static_cast<std::size_t>(place.size())));
    tag = item->data(0, PlaceIdRole).toLongLong();
    if (edit) {
      // Cancel keeps the proposed value; an empty answer ends the search.
      value = zel::ui()
                  .inputBox(this, translated("Edit Search Value"), translated("New Search Value:"), value)
                  .value_or(value);
      if (value.isEmpty()) return;
    }
  }
  const SearchOptions options = searchOptions();
  value = trimSearchValue(value, false, options);
  std::int32_t counter = 0;
  context_.mapList.clear();

  // A service that fails is reported once per search, with the status and reason of its
  // reply, and is not asked again; the other service is still asked. The attempt node says
  // so, with the few words of what went wrong when there are some.
  auto fail = [this](QTreeWidgetItem* node, const QString& service, const QString& shortReason, const QString& reason) {
    markFailed(node, shortReason.isEmpty() ? translated("error") : translated("error") + ": " + shortReason);
    zel::ui().message(this, zel::MsgType::Error, translated("The search in %1 failed:\n%2").arg(service, reason));
    return Attempt::Failed;
  };
  // A request or an answer that failed in any way.
  auto requestFailed = [&](QTreeWidgetItem* node, const QString& service, const std::exception& error) {
    if (zel::cancelRequested()) {  // the user stopped the search: no message, nothing more asked
      markFailed(node, translated("cancelled"));
      throw;
    }
    if (const auto* answer = dynamic_cast<const ServiceAnswerError*>(&error))
      return fail(node, service, answer->reason(), answer->message());
    return fail(node, service, {}, zel::excerpt(std::string_view(error.what())));
  };

  // Runs the first attempt and, when it finds nothing, the retry with the cut value.
  auto search = [&](QTreeWidgetItem* db, const std::function<Attempt(QTreeWidgetItem*, const std::string&)>& attempt) {
    QTreeWidgetItem* first = addAttemptNode(db, value, tag, false);
    const QString service = db->text(ColSearchresult);
    auto searching = [&](const QString& text) {
      labelPlaceSearchStatus_->setText(translated("Searching \"%1\" in %2 ...").arg(text, service));
    };
    {
      zel::BusyCursor busy;
      const std::string utf = zel::fromQString(value);
      first->setText(ColSearchresult, zel::toQString(utf));
      searching(first->text(ColSearchresult));
      if (attempt(first, utf) == Attempt::Nothing) {
        const std::string cut = zel::fromQString(trimSearchValue(value, true, options));
        QTreeWidgetItem* retry = addAttemptNode(db, zel::toQString(cut), tag, true);
        searching(zel::toQString(cut));
        if (attempt(retry, cut) == Attempt::Found) retry->setExpanded(true);
      }
    }
    selectAndExpand(tree, first);
    selectAndExpand(tree, db);
  };

  if (options.databasesTarnavel) {
    const DatabaseCaptions captions = databaseCaptions(SearchDatabase::Tarnavel);
    const QString host = captions.caption;
    QTreeWidgetItem* db = addDatabaseNode(tree, SearchDatabase::Tarnavel, host, captions.regionHeading);
    search(db, [&](QTreeWidgetItem* node, const std::string& utf) {
      GeoNamesAnswer answer;
      try {
        answer = searchGeoNames(this, utf, options.proxy);
      } catch (const std::exception& e) {
        return requestFailed(node, host, e);
      }
      if (answer.failed) {  // an empty answer
        const QString reason = translated("the service sent an empty answer");
        return fail(node, host, reason, reason);
      }
      if (!answer.error.empty()) {  // the service's own words, quoted
        const QString error = zel::excerpt(answer.error);
        return fail(node, host, error, error);
      }
      if (!answer.found()) {
        node->setText(ColSearchresult, withCount(node->text(ColSearchresult), "0"));
        return Attempt::Nothing;
      }
      // The service's total, grouped as the program's language writes numbers.
      const std::optional<std::int64_t> total = zel::parseInt(answer.total);
      node->setText(ColSearchresult,
                    withCount(node->text(ColSearchresult), total ? zel::formatCount(*total) : answer.total));
      addTarnavelResults(context_, node, counter, answer);
      return Attempt::Found;
    });
  }

  if (options.databasesGov) {
    const DatabaseCaptions captions = databaseCaptions(SearchDatabase::Gov);
    QTreeWidgetItem* db = addDatabaseNode(tree, SearchDatabase::Gov, captions.caption, captions.regionHeading);
    search(db, [&](QTreeWidgetItem* node, const std::string& utf) {
      std::vector<GovResult> objects;
      try {
        objects = searchGov(this, utf, options.proxy);
      } catch (const std::exception& e) {
        return requestFailed(node, captions.caption, e);
      }
      if (objects.empty()) {
        node->setText(ColSearchresult, withCount(node->text(ColSearchresult), "0"));
        return Attempt::Nothing;
      }
      node->setText(ColSearchresult, withCount(node->text(ColSearchresult),
                                               zel::formatCount(static_cast<std::int64_t>(objects.size()))));
      addGovResults(context_, node, counter, objects, this, options.proxy);
      return Attempt::Found;
    });
  }

  if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

void MainWindow::searchSelectedPlace() { searchPlace(treePlaceSearchUnready_->currentItem(), false, false); }

void MainWindow::editAndSearchSelectedPlace() { searchPlace(treePlaceSearchUnready_->currentItem(), true, false); }

void MainWindow::enableUnreadyMenuItems() {
  QTreeWidgetItem* item = treePlaceSearchUnready_->currentItem();
  const bool place = item && item->isSelected() && !item->parent();
  for (QAction* a :
       {placeTreeMenus_.itemSearch, placeTreeMenus_.itemEditAndSearch, placeTreeMenus_.itemShowIndividuals})
    a->setEnabled(place);
}

void MainWindow::enableReadyMenuItems() {
  QTreeWidgetItem* item = treePlaceSearchReady_->currentItem();
  placeTreeMenus_.itemDeleteCoordinates->setEnabled(item && item->isSelected());
}

void MainWindow::searchSingleValue() {
  if (editPlaceSearchSingleSearch_->text().isEmpty()) {
    zel::ui().message(this, zel::MsgType::Information, translated("Please insert a search value before!"));
    editPlaceSearchSingleSearch_->setFocus();
    return;
  }
  searchPlace(nullptr, false, true);
}

void MainWindow::showTarnavelOptions() { Tarnavel::Define_Parameters(this, true); }

void MainWindow::showGovOptions() { Ostrilen::Define_Parameters(this, true); }

void MainWindow::toggleGoogleEarthOptions() {
  groupBoxPlaceSearchOptionsGe_->setVisible(!groupBoxPlaceSearchOptionsGe_->isVisibleTo(pagesPlaceSearchPageOptions_));
}

// --- Results.

void MainWindow::assignSearchresult() {
  std::optional<SearchAssignment> a = searchresultAssignment(treePlaceSearchSearchresults_->currentItem());
  if (!a) return;
  context_.dataModule.setPlaceCoordinates(a->id, a->geonameid, a->latitude, a->longitude, a->goVid);
  fillPlaceTrees(context_, treePlaceSearchReady_, treePlaceSearchUnready_, false, nullptr, nullptr);
  treePlaceSearchSearchresults_->setUpdatesEnabled(false);
  const zel::ScopeExit updated([this] { treePlaceSearchSearchresults_->setUpdatesEnabled(true); });
  treePlaceSearchSearchresults_->clear();
}

void MainWindow::enableAssignMenuItem() {
  popupMenuTreePlaceSearchSearchresultsItemAssign_->setEnabled(canAssign(treePlaceSearchSearchresults_->currentItem()));
}

void MainWindow::sortResultsByColumn(int section) {
  QTreeWidget* tree = treePlaceSearchSearchresults_;
  const int previous = tree->header()->sortIndicatorSection();
  const bool sortedBefore = tree->headerItem()->background(section).color() == QColor(Qt::green);
  searchresultsSortOrder_ = (sortedBefore && previous == section && searchresultsSortOrder_ == Qt::AscendingOrder)
                                ? Qt::DescendingOrder
                                : Qt::AscendingOrder;
  for (int c = 0; c < tree->columnCount(); ++c) tree->headerItem()->setBackground(c, QBrush());
  tree->headerItem()->setBackground(section, QColor(Qt::green));  // lime
  tree->header()->setSortIndicatorShown(true);
  // Every database node, whatever language its caption was made in.
  sortAllResults(tree, section, searchresultsSortOrder_);
}

void MainWindow::showResultPage(QTreeWidgetItem* item, int column) {
  if (!item || column != ColHome) return;
  const QString url = resultPageUrl(item);
  if (url.isEmpty()) return;
  webBrowserPlaceSearchBrowser_->navigate(url);
  pagesPlaceSearchBrowsers_->setCurrentWidget(pagesPlaceSearchBrowsersPageBrowser_);
}

void MainWindow::deleteCoordinatesOfPlace() {
  QTreeWidgetItem* item = treePlaceSearchReady_->currentItem();
  if (!item) return;
  context_.dataModule.setPlaceCoordinates(item->data(0, PlaceIdRole).toLongLong(), 0, {}, {}, {});
  fillPlaceTrees(context_, treePlaceSearchReady_, treePlaceSearchUnready_, false, nullptr, nullptr);
}

// --- Google Maps and Google Earth views.

void MainWindow::refreshGoogleMapsView() {
  // The tab first: a page that was hidden gets its real height only when shown.
  pagesPlaceSearchBrowsers_->setCurrentWidget(pagesPlaceSearchBrowsersPageGoogleMaps_);
  if (buttonPlaceSearchGoogleMaps_->isChecked()) {
    // A missing folder writes no file; the page is loaded all the same.
    writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, treePlaceSearchSearchresults_, GmTree::Searchresults);
    navigateGoogleMapsPage();
  } else {
    webBrowserPlaceSearchSearch_->navigate("about:blank");
  }
}

void MainWindow::navigateGoogleMapsPage() {
  if (QLayout* l = pagesPlaceSearchBrowsersPageGoogleMaps_->layout()) l->activate();
  webBrowserPlaceSearchSearch_->navigate(gmPageUrl(context_.folders.gm, webBrowserPlaceSearchSearch_->height()));
}

void MainWindow::refreshGoogleEarthView() {
  if (buttonPlaceSearchGoogleEarth_->isChecked())
    exportGoogleEarth(context_, GeBaseName, treePlaceSearchSearchresults_, true);
}

void MainWindow::showAllPlacesInGoogleMaps() {
  if (!buttonPlaceSearchGoogleMaps_->isChecked()) return;
  writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, treePlaceSearchReady_, GmTree::Ready);
  navigateGoogleMapsPage();
}

void MainWindow::openStyleAdministration() { Style_Administration(this, context_.folders.data + GeStyleFileBase); }
