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

// What the map view shows while its switch is up.
const char* const BlankPage = "about:blank";

void selectAndExpand(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->setCurrentItem(item);
  item->setExpanded(true);
}

}  // namespace

void MainWindow::createSearchControls() {
  // Single search in the top bar after the load button; the two plug-ins' options and the
  // view switches in the bar's second row.
  QWidget* bar = searchTopPanel_;
  auto* top = static_cast<QHBoxLayout*>(bar->layout()->itemAt(0)->layout());
  auto* second = static_cast<QHBoxLayout*>(bar->layout()->itemAt(1)->layout());
  auto* third = static_cast<QHBoxLayout*>(bar->layout()->itemAt(2)->layout());
  singleSearchLabel_ = named(new QLabel(bar), "ElLabel_Place_Search_Single_Search");
  singleSearchEdit_ = named(new QLineEdit(bar), "ElButtonEdit_Place_Search_Single_Search");
  singleSearchEdit_->setMinimumWidth(140);
  singleSearchLabel_->setBuddy(singleSearchEdit_);
  singleSearchButton_ = named(new QPushButton(bar), "ElButtonEdit_Place_Search_Single_Search_Button");
  singleSearchButton_->setIcon(placesImage(ImageAttempt));
  // The one control that answers while a search waits for a service.
  cancelSearchButton_ = named(new QPushButton(bar), "ElButton_Place_Search_Cancel");
  cancelSearchButton_->setEnabled(false);
  zel::answerDuringWait(cancelSearchButton_);
  searchStatusLabel_ = named(new QLabel(bar), "ElLabel_Place_Search_Status");
  // A long search value never widens the window: the status gives up the value's middle.
  searchStatusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  searchStatusLabel_->setTextFormat(Qt::PlainText);
  searchTarnavelOptionsButton_ = named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_Tarnavel_Options");
  searchGovOptionsButton_ = named(new QPushButton(bar), "ElGraphicButton_Place_Search_Search_GOV_Options");
  int at = top->indexOf(loadButton_) + 1;
  top->insertSpacing(at++, 12);
  top->insertWidget(at++, singleSearchLabel_);
  top->insertWidget(at++, singleSearchEdit_, 1);
  top->insertWidget(at++, singleSearchButton_);
  top->insertWidget(at++, cancelSearchButton_);
  second->addWidget(searchTarnavelOptionsButton_);
  second->addWidget(searchGovOptionsButton_);
  second->addStretch(1);
  third->addWidget(searchStatusLabel_, 1);
  // The two view switches stay down when pressed and come up at the next press.
  googleMapsButton_ = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Maps");
  googleEarthButton_ = named(new QToolButton(bar), "ElGraphicButton_Place_Search_Google_Earth");
  for (QToolButton* b : {googleMapsButton_, googleEarthButton_}) {
    b->setCheckable(true);
    second->addWidget(b);
  }

  connect(singleSearchButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { searchSingleValue(); }));
  connect(singleSearchEdit_, &QLineEdit::returnPressed, this, zel::guardedSlot(this, [this] { searchSingleValue(); }));
  connect(cancelSearchButton_, &QPushButton::clicked, this, [this] {
    if (!searchRun_) return;
    searchRun_->cancel();
    searchStatusLabel_->setText(translated("Cancelling the search ..."));
  });
  connect(searchTarnavelOptionsButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showTarnavelOptions(); }));
  connect(searchGovOptionsButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { showGovOptions(); }));
  connect(googleMapsButton_, &QToolButton::clicked, this, zel::guardedSlot(this, [this] { refreshGoogleMapsView(); }));
  connect(googleEarthButton_, &QToolButton::clicked, this,
          zel::guardedSlot(this, [this] { refreshGoogleEarthView(); }));
  connect(placeTreeMenus_.showAllInGoogleMapsAction, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { showAllPlacesInGoogleMaps(); }));

  // The place trees: search from the tree of places without coordinates, delete coordinates.
  connect(unreadyTree_, &QTreeWidget::itemDoubleClicked, this,
          zel::guardedSlot(this, [this] { searchSelectedPlace(); }));
  connect(placeTreeMenus_.searchAction, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { searchSelectedPlace(); }));
  connect(placeTreeMenus_.editAndSearchAction, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { editAndSearchSelectedPlace(); }));
  connect(placeTreeMenus_.unready, &QMenu::aboutToShow, this,
          zel::guardedSlot(this, [this] { enableUnreadyMenuItems(); }));
  connect(placeTreeMenus_.ready, &QMenu::aboutToShow, this, zel::guardedSlot(this, [this] { enableReadyMenuItems(); }));
  connect(placeTreeMenus_.deleteCoordinatesAction, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { deleteCoordinatesOfPlace(); }));

  // The results tree and its menu.
  QTreeWidget* r = resultsTree_;
  setupSearchresultsTree(r);
  resultsMenu_ = named(new QMenu(this), "ElPM_ElXTree_Place_Search_Searchresults");
  assignResultAction_ = named(resultsMenu_->addAction(QString()), "ElPM_ElXTree_Place_Search_Searchresults_MI_Assign");
  connect(r, &QWidget::customContextMenuRequested, this,
          [this, r](const QPoint& pos) { resultsMenu_->popup(r->viewport()->mapToGlobal(pos)); });
  connect(resultsMenu_, &QMenu::aboutToShow, this, zel::guardedSlot(this, [this] { enableAssignMenuItem(); }));
  connect(assignResultAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { assignSearchresult(); }));
  connect(r, &QTreeWidget::itemDoubleClicked, this, zel::guardedSlot(this, [this] { assignSearchresult(); }));
  connect(r->header(), &QHeaderView::sectionClicked, this,
          zel::guardedSlot(this, [this](int section) { sortResultsByColumn(section); }));
  connect(r, &QTreeWidget::itemPressed, this,
          zel::guardedSlot(this, [this](QTreeWidgetItem* item, int column) { showResultPage(item, column); }));

  // The results get a share of a wider window too.
  searchSplitter_->setStretchFactor(1, 1);

  // The browser page shows a result's web page.
  resultPageBrowser_ = named(new zel::Browser(browserPage_, browserEngine_), "WebBrowser_Place_Search_Browser");
  browserPage_->layout()->addWidget(resultPageBrowser_);
  // The map page on the tab "Google Maps View".
  googleMapsBrowser_ = named(new zel::Browser(googleMapsPage_, browserEngine_), "WebBrowser_Place_Search_Search");
  googleMapsPage_->layout()->addWidget(googleMapsBrowser_);

  connect(this, &MainWindow::retranslated, this, [this] { retranslateSearch(); });
}

void MainWindow::createSearchOptionsPage() {
  QWidget* page = optionsPage_;
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  pageLayout->addLayout(grid);
  pageLayout->addStretch(1);

  // Databases, each with its plug-in's options.
  databasesGroup_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Databases");
  auto* db = new QGridLayout(databasesGroup_);
  useTarnavelCheck_ = named(new QCheckBox(databasesGroup_), "ElCheckBox_Place_Search_Options_Databases_Tarnavel");
  tarnavelOptionsButton_ =
      named(new QPushButton(databasesGroup_), "ElGraphicButton_Place_Search_Options_Databases_GeoNames_Options");
  useGovCheck_ = named(new QCheckBox(databasesGroup_), "ElCheckBox_Place_Search_Options_Databases_GOV");
  govOptionsButton_ =
      named(new QPushButton(databasesGroup_), "ElGraphicButton_Place_Search_Options_Databases_GOV_Options");
  useTarnavelCheck_->setChecked(true);
  useGovCheck_->setChecked(true);
  db->addWidget(useTarnavelCheck_, 0, 0);
  db->addWidget(tarnavelOptionsButton_, 0, 1);
  db->addWidget(useGovCheck_, 1, 0);
  db->addWidget(govOptionsButton_, 1, 1);
  db->setColumnStretch(0, 1);
  grid->addWidget(databasesGroup_, 0, 0);

  // Proxy.
  QGroupBox*& proxy = proxyGroup_;
  proxy = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Proxy_Authentication");
  proxy->setCheckable(true);
  proxy->setChecked(false);
  auto* px = new QGridLayout(proxy);
  const std::pair<QLabel**, QLineEdit**> rows[] = {{&proxyServerLabel_, &proxyServerEdit_},
                                                   {&proxyPortLabel_, &proxyPortEdit_},
                                                   {&proxyUserLabel_, &proxyUserEdit_},
                                                   {&proxyPasswordLabel_, &proxyPasswordEdit_}};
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
  proxyPasswordEdit_->setEchoMode(QLineEdit::Password);
  proxyPasswordEdit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  proxyPasswordLabel_->installEventFilter(
      new DoubleClickFilter(this, [this] { zel::guarded(this, [this] { toggleGoogleEarthOptions(); }); }));
  grid->addWidget(proxy, 1, 0);

  // Trimming.
  trimGroup_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Trim");
  auto* tr = new QGridLayout(trimGroup_);
  trimSearchValueCheck_ = named(new QCheckBox(trimGroup_), "ElCheckBox_Place_Search_Options_Trim_Search_Value");
  trimCharsEdit_ = named(new QLineEdit(trimGroup_), "ElEdit_Place_Search_Options_Trim_Chars");
  trimCharsEdit_->setText(QStringLiteral(","));
  trimCharsEdit_->setMaximumWidth(80);
  trimLeadingCommasCheck_ = named(new QCheckBox(trimGroup_), "ElCheckBox_Place_Search_Options_Trim_leading_commas");
  trimLeadingCommasCheck_->setChecked(true);
  trimCharsLabel_ = named(new QLabel(trimGroup_), "ElLabel_Place_Search_Options_Trim_Chars");
  trimCharsLabel_->setBuddy(trimCharsEdit_);
  tr->addWidget(trimSearchValueCheck_, 0, 0, 1, 3);
  tr->addWidget(trimCharsLabel_, 1, 0);
  tr->addWidget(trimCharsEdit_, 1, 1);
  tr->addWidget(trimLeadingCommasCheck_, 2, 0, 1, 3);
  tr->setColumnStretch(2, 1);
  grid->addWidget(trimGroup_, 0, 1);

  // Replacements.
  QGroupBox*& replace = replaceGroup_;
  replace = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_Replace");
  replace->setCheckable(true);
  replace->setChecked(false);
  auto* rp = new QHBoxLayout(replace);
  replaceValuesEdit_ = named(new QPlainTextEdit(replace), "ElMemo_Place_Search_Options_Replace_Values");
  replaceValuesEdit_->setPlainText(QStringLiteral(";=,"));
  replaceValuesEdit_->setMaximumHeight(90);
  replaceHintLabel_ = named(new QLabel(replace), "ElLabel_Place_Search_Options_Replace_Hint");
  replaceHintLabel_->setBuddy(replaceValuesEdit_);
  replaceHintLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  rp->addWidget(replaceValuesEdit_, 1);
  rp->addWidget(replaceHintLabel_);
  grid->addWidget(replace, 1, 1);

  // Google Earth: hidden until the password label is double-clicked.
  googleEarthGroup_ = named(new QGroupBox(page), "ElGroupBox_Place_Search_Options_GE");
  auto* ge = new QHBoxLayout(googleEarthGroup_);
  styleAdministrationButton_ =
      named(new QPushButton(googleEarthGroup_), "ElGraphicButton_Place_Search_Options_GE_Style_Administration");
  connect(styleAdministrationButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { openStyleAdministration(); }));
  ge->addWidget(styleAdministrationButton_);
  ge->addStretch(1);
  googleEarthGroup_->setVisible(false);
  grid->addWidget(googleEarthGroup_, 2, 0, 1, 2);

  connect(tarnavelOptionsButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { showTarnavelOptions(); }));
  connect(govOptionsButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { showGovOptions(); }));
}

void MainWindow::retranslateSearch() {
  const QString host = QString::fromLatin1(GeoNamesNodeCaption);
  singleSearchLabel_->setText(translated("Single search:"));
  singleSearchButton_->setText(translated("Search", "button"));
  cancelSearchButton_->setText(translated("Cancel search"));
  searchTarnavelOptionsButton_->setText(host + translated(" - Options"));
  searchGovOptionsButton_->setText(translated("GOV - Options"));
  googleMapsButton_->setText(translated("Google Maps"));
  googleEarthButton_->setText(translated("Google Earth"));
  assignResultAction_->setText(translated("Assign"));

  databasesGroup_->setTitle(translated("Databases"));
  useTarnavelCheck_->setText(host);
  useGovCheck_->setText(translated("GOV - genealogical gazetteer"));
  tarnavelOptionsButton_->setText(translated("Options"));
  govOptionsButton_->setText(translated("Options"));
  proxyGroup_->setTitle(translated("Proxy Authentication"));
  proxyServerLabel_->setText(translated("Server:"));
  proxyPortLabel_->setText(translated("Port:"));
  proxyUserLabel_->setText(translated("Username:"));
  proxyPasswordLabel_->setText(translated("Password:"));
  trimGroup_->setTitle(translated("Trim search value before searching:"));
  trimSearchValueCheck_->setText(translated("Use this char(s), get left string up to this char(s)"));
  trimCharsLabel_->setText(translated("Char(s):"));
  trimLeadingCommasCheck_->setText(translated("Delete leading commas"));
  replaceGroup_->setTitle(translated("Do the following replacements before searching:"));
  replaceHintLabel_->setText(translated("Use: oldValue=newValue") + "\n" + translated("e.q.: ;=,"));
  googleEarthGroup_->setTitle(translated("Google Earth"));
  styleAdministrationButton_->setText(translated("Style administration"));
  // The map page's own texts come with its address: a map page on show is loaded again in the
  // new language, with the markers it shows.
  const QString shown = googleMapsBrowser_->url();
  if (!shown.isEmpty() && shown != QLatin1String(BlankPage)) navigateGoogleMapsPage();
}

// --- Options and proxy.

SearchOptions MainWindow::searchOptions() const {
  SearchOptions o;
  o.databasesTarnavel = useTarnavelCheck_->isChecked();
  o.databasesGov = useGovCheck_->isChecked();
  o.proxy.authentication = proxyGroup_->isChecked();
  o.proxy.server = zel::fromQString(proxyServerEdit_->text());
  o.proxy.port = zel::fromQString(proxyPortEdit_->text());
  o.proxy.username = zel::fromQString(proxyUserEdit_->text());
  o.proxy.password = zel::fromQString(proxyPasswordEdit_->text());
  o.trimSearchValue = trimSearchValueCheck_->isChecked();
  o.trimChars = trimCharsEdit_->text();
  o.trimLeadingCommas = trimLeadingCommasCheck_->isChecked();
  o.replace = replaceGroup_->isChecked();
  o.replaceValues = replaceValuesEdit_->toPlainText();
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
  cancelSearchButton_->setEnabled(true);
  searchStatusLabel_->clear();
  const zel::DisabledWhile offSearch(singleSearchButton_);
  const zel::DisabledWhile offTarnavelOptions(searchTarnavelOptionsButton_);
  const zel::DisabledWhile offGovOptions(searchGovOptionsButton_);
  const zel::ScopeExit finished([this] {
    searchRun_ = nullptr;
    cancelSearchButton_->setEnabled(false);
  });
  try {
    searchPlaceRequests(item, edit, single);
  } catch (...) {
    // A cancelled search shows its attempts, the cancelled one among them.
    if (run.cancelled())
      for (int i = 0; i < resultsTree_->topLevelItemCount(); ++i) resultsTree_->topLevelItem(i)->setExpanded(true);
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
    searchStatusLabel_->setText(translated("The search was cancelled."));
    return;
  }
  searchStatusLabel_->clear();
  fitResults();
  refreshViews();
}

void MainWindow::fitResults() {
  fitResultColumns(resultsTree_);
  // Names that need more room than the panel has take it from the browser's (or, with the
  // browser below the results, from the place trees'), and the name column then fills what
  // the panel gained.
  const int before = resultsTree_->width();
  widenResultsForColumns(searchSplitter_, resultsTree_, readyTree_);
  if (resultsTree_->width() != before) fitResultColumns(resultsTree_);
}

namespace {

enum class Attempt { Found, Nothing, Failed };

// Marks an attempt node whose request failed with the reason in place of a count.
void markFailed(QTreeWidgetItem* node, const QString& reason) {
  node->setText(ColSearchresult, withCount(node->text(ColSearchresult), zel::fromQString(reason)));
}

}  // namespace

void MainWindow::searchPlaceRequests(QTreeWidgetItem* item, bool edit, bool single) {
  const bool isPlace = item && !item->parent() && item->treeWidget() == unreadyTree_;
  if (!single && !isPlace) return;
  QTreeWidget* tree = resultsTree_;
  // The tree keeps painting while the services are waited for (no update bracket here).
  tree->clear();
  QString value;
  std::int64_t tag = -1;
  if (single) {
    value = singleSearchEdit_->text();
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
      // The service whole; a value longer than the line holds gives up its middle.
      const QString line = translated("Searching \"%1\" in %2 ...");
      const QFontMetrics fm = searchStatusLabel_->fontMetrics();
      const int room = searchStatusLabel_->contentsRect().width() - fm.horizontalAdvance(line.arg(QString(), service));
      searchStatusLabel_->setText(
          line.arg(fm.elidedText(text, Qt::ElideMiddle, std::max(room, 10 * fm.averageCharWidth())), service));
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
      // A library that could not start is not asked; the user learns why, as at the start.
      if (!context_.govUnavailable.isEmpty()) {
        markFailed(node, translated("not available"));
        zel::ui().message(this, zel::MsgType::Warning,
                          translated("The search in %1 is not available: the program started without it.\n\n%2")
                              .arg(captions.caption, context_.govUnavailable));
        return Attempt::Failed;
      }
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

void MainWindow::searchSelectedPlace() { searchPlace(unreadyTree_->currentItem(), false, false); }

void MainWindow::editAndSearchSelectedPlace() { searchPlace(unreadyTree_->currentItem(), true, false); }

void MainWindow::enableUnreadyMenuItems() {
  QTreeWidgetItem* item = unreadyTree_->currentItem();
  const bool place = item && item->isSelected() && !item->parent();
  for (QAction* a :
       {placeTreeMenus_.searchAction, placeTreeMenus_.editAndSearchAction, placeTreeMenus_.showIndividualsAction})
    a->setEnabled(place);
}

void MainWindow::enableReadyMenuItems() {
  QTreeWidgetItem* item = readyTree_->currentItem();
  placeTreeMenus_.deleteCoordinatesAction->setEnabled(item && item->isSelected());
}

void MainWindow::searchSingleValue() {
  if (singleSearchEdit_->text().isEmpty()) {
    zel::ui().message(this, zel::MsgType::Information, translated("Please insert a search value before!"));
    singleSearchEdit_->setFocus();
    return;
  }
  searchPlace(nullptr, false, true);
}

void MainWindow::showTarnavelOptions() { Tarnavel::Define_Parameters(this, true); }

void MainWindow::showGovOptions() { Ostrilen::Define_Parameters(this, true); }

void MainWindow::toggleGoogleEarthOptions() {
  googleEarthGroup_->setVisible(!googleEarthGroup_->isVisibleTo(optionsPage_));
}

// --- Results.

void MainWindow::assignSearchresult() {
  std::optional<SearchAssignment> a = searchresultAssignment(resultsTree_->currentItem());
  if (!a) return;
  context_.placeTables.setPlaceCoordinates(a->id, a->geonameid, a->latitude, a->longitude, a->govObjectId);
  fillPlaceTrees(context_, readyTree_, unreadyTree_, false, nullptr, nullptr);
  resultsTree_->setUpdatesEnabled(false);
  const zel::ScopeExit updated([this] { resultsTree_->setUpdatesEnabled(true); });
  resultsTree_->clear();
}

void MainWindow::enableAssignMenuItem() { assignResultAction_->setEnabled(canAssign(resultsTree_->currentItem())); }

void MainWindow::sortResultsByColumn(int section) {
  QTreeWidget* tree = resultsTree_;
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
  resultPageBrowser_->navigate(url);
  browserTabs_->setCurrentWidget(browserPage_);
}

void MainWindow::deleteCoordinatesOfPlace() {
  QTreeWidgetItem* item = readyTree_->currentItem();
  if (!item) return;
  context_.placeTables.setPlaceCoordinates(item->data(0, PlaceIdRole).toLongLong(), 0, {}, {}, {});
  fillPlaceTrees(context_, readyTree_, unreadyTree_, false, nullptr, nullptr);
}

// --- Google Maps and Google Earth views.

void MainWindow::refreshGoogleMapsView() {
  // The tab first: a page that was hidden gets its real height only when shown.
  browserTabs_->setCurrentWidget(googleMapsPage_);
  if (googleMapsButton_->isChecked()) {
    // A missing folder writes no file; the page is loaded all the same.
    writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, resultsTree_, GmTree::Searchresults);
    navigateGoogleMapsPage();
  } else {
    googleMapsBrowser_->navigate(QLatin1String(BlankPage));
  }
}

void MainWindow::navigateGoogleMapsPage() {
  if (QLayout* l = googleMapsPage_->layout()) l->activate();
  googleMapsBrowser_->navigate(gmPageUrl(context_.folders.gm, googleMapsBrowser_->height()));
}

void MainWindow::refreshGoogleEarthView() {
  if (googleEarthButton_->isChecked()) exportGoogleEarth(context_, GeBaseName, resultsTree_, true);
}

void MainWindow::showAllPlacesInGoogleMaps() {
  if (!googleMapsButton_->isChecked()) return;
  writeGmMarkersFile(context_.folders.gm + GmMarkersFileName, readyTree_, GmTree::Ready);
  navigateGoogleMapsPage();
}

void MainWindow::openStyleAdministration() { Style_Administration(this, context_.folders.data + GeStyleFileBase); }
