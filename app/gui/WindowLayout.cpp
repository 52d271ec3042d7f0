#include "app/gui/WindowLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include <QWidget>
#include "platform/FileUtil.h"
#include "platform/FormPersist.h"
#include "platform/Numbers.h"
#include "app/gui/ResultColumns.h"

std::string columnWidthsFile(const QTreeWidget* tree, const std::string& dataFolder) {
  return dataFolder + tree->objectName().toStdString() + ".dat";
}

void saveColumnWidths(const QTreeWidget* tree, const std::string& dataFolder) {
  const QHeaderView* header = tree->header();
  std::string lines;
  for (int i = 0; i < header->count(); ++i)
    lines += zel::formatInt(i) + "=" + zel::formatInt(header->sectionSize(i)) + "\r\n";
  zel::writeFileAtomic(columnWidthsFile(tree, dataFolder), lines);
}

bool loadColumnWidths(QTreeWidget* tree, const std::string& dataFolder) {
  const std::string file = columnWidthsFile(tree, dataFolder);
  if (!zel::fileExists(file)) return true;
  std::map<std::int64_t, std::int64_t> widths;
  const std::string text = zel::readFile(file);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    auto index = zel::parseInt(std::string_view(line).substr(0, eq));
    auto width = zel::parseInt(std::string_view(line).substr(eq + 1));
    if (!index || !width) return false;
    widths.emplace(*index, *width);  // the first line of an index counts
  }
  for (int i = 0; i < tree->header()->count(); ++i) {
    auto it = widths.find(i);
    if (it == widths.end()) continue;
    // A hidden section was written with no width: it stays hidden and keeps its designed
    // width for the time it is shown again (the wide layout preset).
    if (it->second == 0) {
      tree->setColumnHidden(i, true);
    } else if (it->second > 0 && it->second <= 100000) {
      tree->setColumnHidden(i, false);
      tree->setColumnWidth(i, int(it->second));
    }
  }
  return true;
}

bool isLayoutPresetClick(const QMouseEvent& event) {
  const Qt::KeyboardModifiers held =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  return event.button() == Qt::RightButton && held == (Qt::ShiftModifier | Qt::ControlModifier);
}

void applyLayoutPreset(QWidget& window, QTreeWidget* results, QWidget* placeTreesPanel, bool wide) {
  window.showNormal();
  window.resize(1000, 500);
  results->header()->setMinimumSectionSize(std::min(results->header()->minimumSectionSize(), 20));
  // The preset's widths stay when results arrive, as the user's own would.
  int chosen = 0;
  for (const ResultColumnSpec& column : ResultColumns) {
    if (column.hiddenWhenNarrow) results->setColumnHidden(column.id, !wide);
    const int width = wide ? column.widePresetWidth : column.narrowPresetWidth;
    if (width <= 0) continue;
    results->setColumnWidth(column.id, width);
    chosen |= 1 << column.id;
  }
  setUserSizedColumns(results, userSizedColumns(results) | chosen);
  // The preset's window is 1000 wide: the trees give up room so the results get theirs.
  zel::setExtent(placeTreesPanel, 205, true);
  zel::setExtent(results, wide ? 600 : 400, true);
}

namespace {

// The columns the user sized, kept in a property of the tree. A press on the header's
// viewport starts a change by hand, its release ends it.
const char* const UserSizedProperty = "userSizedColumns";

class UserColumnWidths : public QObject {
 public:
  explicit UserColumnWidths(QTreeWidget* tree) : QObject(tree) {
    QHeaderView* header = tree->header();
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this, tree](int section, int, int) {
      if (byHand_ && section >= 0 && section < 31) setUserSizedColumns(tree, userSizedColumns(tree) | (1 << section));
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        byHand_ = true;
        break;
      case QEvent::MouseButtonRelease:
        byHand_ = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool byHand_ = false;
};

bool sizedByUser(const QTreeWidget* tree, int column) { return (userSizedColumns(tree) >> column) & 1; }

// The width a cell of the name column needs for its text and picture (in the cell's own
// font) at tree level `level`, with its indentation.
int nameCellWidth(const QTreeWidget* results, const QModelIndex& cell, int level) {
  QStyleOptionViewItem option;
  option.initFrom(results);
  option.font = results->font();
  option.decorationSize = results->iconSize();
  option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  const int rootIndent = results->rootIsDecorated() ? results->indentation() : 0;
  return rootIndent + level * results->indentation() +
         results->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
}

// The width the name column needs for the names of the result rows (with their indentation
// and picture), leaving out the captions of the database and attempt nodes.
int resultNamesWidth(const QTreeWidget* results) {
  const QAbstractItemModel* model = results->model();
  int width = 0;
  for (int d = 0; d < model->rowCount(); ++d) {
    const QModelIndex database = model->index(d, ColSearchresult);
    for (int a = 0; a < model->rowCount(database); ++a) {
      const QModelIndex attempt = model->index(a, ColSearchresult, database);
      for (int r = 0; r < model->rowCount(attempt); ++r)
        width = std::max(width, nameCellWidth(results, model->index(r, ColSearchresult, attempt), 2));
    }
  }
  return width;
}

// The width the name column needs for the captions of the database and attempt nodes (the
// database's in bold), with their indentation and picture.
int nodeCaptionsWidth(const QTreeWidget* results) {
  const QAbstractItemModel* model = results->model();
  int width = 0;
  for (int d = 0; d < model->rowCount(); ++d) {
    const QModelIndex database = model->index(d, ColSearchresult);
    width = std::max(width, nameCellWidth(results, database, 0));
    for (int a = 0; a < model->rowCount(database); ++a)
      width = std::max(width, nameCellWidth(results, model->index(a, ColSearchresult, database), 1));
  }
  return width;
}

// The narrowest the name column gets when the results are short of room: its header and
// the results' names whole.
int leastNamesWidth(const QTreeWidget* results) {
  return std::max(results->header()->sectionSizeHint(ColSearchresult), resultNamesWidth(results));
}

}  // namespace

void trackUserColumnWidths(QTreeWidget* tree) { new UserColumnWidths(tree); }

int userSizedColumns(const QTreeWidget* tree) { return tree->property(UserSizedProperty).toInt(); }

void setUserSizedColumns(QTreeWidget* tree, int columns) { tree->setProperty(UserSizedProperty, columns); }

void fitResultColumns(QTreeWidget* results) {
  QHeaderView* header = results->header();
  results->doItemsLayout();                 // the rows just added, and the scroll bar they may need
  const QAbstractItemView* view = results;  // the cells' widths, as a double click on a divider takes them
  auto content = [&](int column) { return std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column)); };
  const int lastInView = header->visualIndex(LastResultColumnInView);
  int others = 0, leading = 0;
  for (int c = 0; c < header->count(); ++c) {
    if (c == ColSearchresult || header->isSectionHidden(c)) continue;
    if (!sizedByUser(results, c)) header->resizeSection(c, content(c));
    others += header->sectionSize(c);
    if (header->visualIndex(c) <= lastInView) leading += header->sectionSize(c);
  }
  if (sizedByUser(results, ColSearchresult)) return;
  // First the results' names whole, then the columns up to the longitude in view, then the
  // captions of the database and attempt nodes whole; what is left goes to the names too.
  const int room = results->viewport()->width();
  const int all = content(ColSearchresult);
  const int least = leastNamesWidth(results);
  int width = room - others;
  if (width < all) width = std::max(least, std::min(all, room - leading));
  // Where the coordinates cannot be in view beside the names anyway, the names and captions
  // take the whole width of the tree, so that no caption is cut while there is room for it.
  if (least + leading > room) width = std::max(width, std::min(all, room));
  header->resizeSection(ColSearchresult, width);
}

void fitColumnsToHeaders(QTreeWidget* tree) {
  QHeaderView* header = tree->header();
  for (int i = 0; i < header->count(); ++i)
    if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
      header->resizeSection(i, header->sectionSizeHint(i));
}

namespace {

// The width a tree needs to show its columns up to visual position `lastVisual` (inclusive)
// beside a vertical scroll bar.
int neededWidth(const QTreeWidget* tree, int lastVisual) {
  const QHeaderView* header = tree->header();
  int width = 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
  for (int v = 0; v <= lastVisual && v < header->count(); ++v) {
    const int i = header->logicalIndex(v);
    if (!header->isSectionHidden(i)) width += header->sectionSize(i);
  }
  return width;
}

// The width the section of `splitter` holding `w` needs beside `w` itself (margins, labels).
int sectionOverhead(const QSplitter* splitter, const QWidget* w) {
  for (int i = 0; i < splitter->count(); ++i)
    if (splitter->widget(i)->isAncestorOf(w)) return std::max(0, splitter->widget(i)->width() - w->width());
  return 0;
}

// The least width of the browser beside the results: its tabs whole, and a tenth of the row.
int browserLeastWidth(const QWidget* browser, int total) {
  int tabs = browser->minimumSizeHint().width();
  if (const auto* pages = qobject_cast<const QTabWidget*>(browser))
    tabs = pages->tabBar()->sizeHint().width() + 2 * pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  return std::max(total / 10, tabs);
}

// The width a tree needs for its headers up to visual position `lastVisual` whole, each
// column as wide as it is and at least as its header, with the room of its section of
// `splitter` around it; a column that fills what is left (`filling`, or -1) at its header's.
int headersWidth(const QSplitter* splitter, const QTreeWidget* tree, int lastVisual, int filling = -1) {
  const QHeaderView* header = tree->header();
  int width = neededWidth(tree, -1) + sectionOverhead(splitter, tree);
  for (int v = 0; v <= lastVisual && v < header->count(); ++v) {
    const int i = header->logicalIndex(v);
    if (header->isSectionHidden(i)) continue;
    const int hint = header->sectionSizeHint(i);
    width += i == filling ? hint : std::max(header->sectionSize(i), hint);
  }
  return width;
}

}  // namespace

bool browserFitsBeside(const QSplitter* splitter, const QTreeWidget* placesReady, const QTreeWidget* results,
                       const QTabWidget* browser) {
  const int handles = 2 * splitter->handleWidth();
  const int total = splitter->width() - handles;
  const int places = headersWidth(splitter, placesReady, placesReady->header()->count() - 1);
  const int resultsWidth =
      headersWidth(splitter, results, results->header()->visualIndex(LastResultColumnInView), ColSearchresult);
  return places + resultsWidth + browserLeastWidth(browser, total) <= total;
}

void placeBrowserBeside(QSplitter* splitter, QSplitter* resultsColumn, QTabWidget* browser, bool beside) {
  if (beside) {
    QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2) return;
    const int total = sizes[0] + sizes[1];
    const int browserWidth = std::max(total / 3, browserLeastWidth(browser, total));
    splitter->addWidget(browser);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({sizes[0], std::max(0, sizes[1] - browserWidth), browserWidth});
  } else {
    const int height = resultsColumn->height();
    resultsColumn->addWidget(browser);
    resultsColumn->setStretchFactor(1, 1);
    resultsColumn->setSizes({height / 2, height - height / 2});
  }
}

void fitSearchPageLayout(QSplitter* splitter, QTreeWidget* placesReady, QTreeWidget* results) {
  fitColumnsToHeaders(placesReady);
  fitColumnsToHeaders(results);
  const QList<int> sizes = splitter->sizes();
  const int places =
      neededWidth(placesReady, placesReady->header()->count() - 1) + sectionOverhead(splitter, placesReady);
  if (sizes.size() == 2) {
    // The browser below the results: the results take what the place trees leave.
    const int total = sizes[0] + sizes[1];
    const int resultsWidth = std::max(0, total - places);
    const int otherColumns = neededWidth(results, results->header()->visualIndex(LastResultColumnInView)) -
                             results->columnWidth(ColSearchresult) + sectionOverhead(splitter, results);
    results->setColumnWidth(ColSearchresult,
                            std::max(results->header()->sectionSizeHint(ColSearchresult), resultsWidth - otherColumns));
    splitter->setSizes({places, resultsWidth});
    return;
  }
  if (sizes.size() != 3) return;
  const int total = sizes[0] + sizes[1] + sizes[2];
  // The results' columns up to the longitude, without the result text's own column: that one
  // takes the rest of the results' room, never less than its header needs.
  QHeaderView* header = results->header();
  const int designedText = results->columnWidth(ColSearchresult);
  const int textHint = header->sectionSizeHint(ColSearchresult);
  const int browserLeast = browserLeastWidth(splitter->widget(2), total);
  auto otherWidth = [&] {
    return neededWidth(results, header->visualIndex(LastResultColumnInView)) - results->columnWidth(ColSearchresult) +
           sectionOverhead(splitter, results);
  };
  if (places + otherWidth() + textHint + browserLeast > total) {
    // Short of room: the columns that may give up width (their least width in the table of
    // the columns) as narrow as their headers and values allow.
    const QFontMetrics fm = results->fontMetrics();
    const int margin = 2 * results->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, results) + 4;
    const int picture = results->iconSize().isValid() ? results->iconSize().width() + margin : 16 + margin;
    for (const ResultColumnSpec& column : ResultColumns) {
      if (column.leastWidth == LeastWidth::Kept) continue;
      const int width = column.leastWidth == LeastWidth::Picture
                            ? picture
                            : fm.horizontalAdvance(QString::fromLatin1(column.leastSample)) + margin;
      results->setColumnWidth(
          column.id, std::min(results->columnWidth(column.id), std::max(width, header->sectionSizeHint(column.id))));
    }
  }
  const int otherColumns = otherWidth();
  // The browser keeps what is left, a sixth of the room at least; when the room is short it
  // gives up more (down to a tenth) before a header would be cut.
  int browser = std::max(total / 6, total - places - otherColumns - designedText);
  if (total - browser - places < otherColumns + textHint) browser = total - places - otherColumns - textHint;
  // Never below what the browser's panel takes at least (the splitter would take it back).
  browser = std::max(browser, browserLeast);
  const int resultsWidth = std::max(0, total - browser - places);
  results->setColumnWidth(ColSearchresult, std::max(textHint, resultsWidth - otherColumns));
  splitter->setSizes({places, resultsWidth, browser});
}

void keepHeadersInView(QSplitter* splitter, QTreeWidget* placesUnready, QTreeWidget* placesReady,
                       QTreeWidget* results) {
  fitColumnsToHeaders(placesReady);
  QHeaderView* header = results->header();
  const int lastInView = header->visualIndex(LastResultColumnInView);
  int resultsShort = neededWidth(results, lastInView) - results->width();
  QList<int> sizes = splitter->sizes();
  if (sizes.size() != 3 && sizes.size() != 2) return;
  // The browser beside the results keeps its tabs whole; below them it gives up no width.
  const bool beside = sizes.size() == 3;
  const int total = beside ? sizes[0] + sizes[1] + sizes[2] : sizes[0] + sizes[1];
  const int browserLeast = beside ? browserLeastWidth(splitter->widget(2), total) : 0;
  const int browserSpare = beside ? std::max(0, sizes[2] - browserLeast) : 0;
  if (resultsShort > 0 && !sizedByUser(results, ColSearchresult)) {
    const int least = leastNamesWidth(results);
    const int spare = std::max(0, header->sectionSize(ColSearchresult) - least);
    // The name column gives up room only where that brings the longitude in view; else it
    // keeps its width, and with it the captions of the nodes whole.
    if (spare + browserSpare >= resultsShort || !beside) {
      const int given = std::min(spare, resultsShort);
      header->resizeSection(ColSearchresult, header->sectionSize(ColSearchresult) - given);
      resultsShort -= given;
    }
  }
  // The tree of places without coordinates has one column that fills its width.
  const int unreadyNeeded = neededWidth(placesUnready, -1) + placesUnready->header()->sectionSizeHint(0);
  const int placesShort = std::max(neededWidth(placesReady, placesReady->header()->count() - 1) - placesReady->width(),
                                   unreadyNeeded - placesUnready->width());
  if (placesShort <= 0 && resultsShort <= 0) return;
  if (!beside) {
    // The panel that lacks room takes it from the other one, down to what that one needs:
    // the results give up the room beside their columns, then their name column's down to
    // its header and the results' names.
    int toPlaces = 0;
    if (placesShort > 0) {
      const int besideColumns = std::max(0, -resultsShort);
      const int namesSpare = sizedByUser(results, ColSearchresult)
                                 ? 0
                                 : std::max(0, header->sectionSize(ColSearchresult) - leastNamesWidth(results));
      toPlaces = std::min(placesShort, besideColumns + namesSpare);
      header->resizeSection(ColSearchresult,
                            header->sectionSize(ColSearchresult) - std::max(0, toPlaces - besideColumns));
    }
    const int toResults = resultsShort > 0 ? std::min(resultsShort, std::max(0, -placesShort)) : 0;
    sizes[0] += toPlaces - toResults;
    sizes[1] += toResults - toPlaces;
    splitter->setSizes(sizes);
    return;
  }
  int spare = browserSpare;
  for (auto [section, lacking] : {std::pair{0, placesShort}, std::pair{1, resultsShort}}) {
    const int given = std::min(spare, std::max(0, lacking));
    sizes[section] += given;
    sizes[2] -= given;
    spare -= given;
  }
  splitter->setSizes(sizes);
}

void widenResultsForColumns(QSplitter* splitter, QTreeWidget* results, const QTreeWidget* placesReady) {
  QList<int> sizes = splitter->sizes();
  const int lastInView = results->header()->visualIndex(LastResultColumnInView);
  if (sizes.size() == 2) {
    // The browser below the results: the place trees give up room down to what their headers
    // need, for the results' names and the captions of the nodes beside the coordinates.
    const int spare = sizes[0] - headersWidth(splitter, placesReady, placesReady->header()->count() - 1);
    const int lacking = neededWidth(results, lastInView) - results->columnWidth(ColSearchresult) +
                        std::max(nodeCaptionsWidth(results), leastNamesWidth(results)) - results->width();
    const int given = std::min(lacking, spare);
    if (given <= 0) return;
    sizes[0] -= given;
    sizes[1] += given;
    splitter->setSizes(sizes);
    return;
  }
  if (sizes.size() != 3) return;
  const int lacking = neededWidth(results, lastInView) - results->width();
  const int total = sizes[0] + sizes[1] + sizes[2];
  // The results' names and the captions of the database and attempt nodes may take the
  // browser down to a tenth, as the headers may: on the smallest window they are cut otherwise.
  const int textsLacking =
      neededWidth(results, -1) + std::max(nodeCaptionsWidth(results), leastNamesWidth(results)) - results->width();
  const int given =
      std::max(std::min(lacking, sizes[2] - std::max(total / 6, browserLeastWidth(splitter->widget(2), total))),
               std::min(textsLacking, sizes[2] - browserLeastWidth(splitter->widget(2), total)));
  if (given <= 0) return;
  sizes[1] += given;
  sizes[2] -= given;
  splitter->setSizes(sizes);
}
