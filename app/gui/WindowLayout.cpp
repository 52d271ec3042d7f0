#include "app/gui/WindowLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include <QWidget>
#include "platform/FileUtil.h"
#include "platform/FormPersist.h"
#include "platform/Numbers.h"
#include "app/core/data/Records.h"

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
  results->setColumnWidth(ColSearchresult, wide ? 290 : 180);
  results->header()->setMinimumSectionSize(std::min(results->header()->minimumSectionSize(), 20));
  results->setColumnWidth(ColNumber, 20);
  results->setColumnHidden(ColLatitude, !wide);
  results->setColumnHidden(ColLongitude, !wide);
  if (wide) {
    results->setColumnWidth(ColLatitude, 50);
    results->setColumnWidth(ColLongitude, 50);
  }
  // The preset's window is 1000 wide: the trees give up room so the results get theirs.
  zel::setExtent(placeTreesPanel, 205, true);
  zel::setExtent(results, wide ? 600 : 400, true);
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

}  // namespace

void fitSearchPageLayout(QSplitter* splitter, QTreeWidget* placesReady, QTreeWidget* results) {
  fitColumnsToHeaders(placesReady);
  fitColumnsToHeaders(results);
  const QList<int> sizes = splitter->sizes();
  if (sizes.size() != 3) return;
  const int total = sizes[0] + sizes[1] + sizes[2];
  const int places =
      neededWidth(placesReady, placesReady->header()->count() - 1) + sectionOverhead(splitter, placesReady);
  // The results' columns up to the longitude, without the result text's own column: that one
  // takes the rest of the results' room, never less than its header needs.
  QHeaderView* header = results->header();
  const int designedText = results->columnWidth(ColSearchresult);
  const int textHint = header->sectionSizeHint(ColSearchresult);
  const int browserLeast = std::max(total / 10, splitter->widget(2)->minimumSizeHint().width());
  auto otherWidth = [&] {
    return neededWidth(results, header->visualIndex(ColLongitude)) - results->columnWidth(ColSearchresult) +
           sectionOverhead(splitter, results);
  };
  if (places + otherWidth() + textHint + browserLeast > total) {
    // Short of room: the number, the flag and the coordinates as narrow as their headers
    // and values allow.
    const QFontMetrics fm = results->fontMetrics();
    const int margin = 2 * results->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, results) + 4;
    const int value = fm.horizontalAdvance(QStringLiteral("-000.00000")) + margin;
    const int flag = results->iconSize().isValid() ? results->iconSize().width() + margin : 16 + margin;
    const std::pair<int, int> least[] = {{ColNumber, fm.horizontalAdvance(QStringLiteral("999")) + margin},
                                         {ColFlag, flag},
                                         {ColLatitude, value},
                                         {ColLongitude, value}};
    for (auto [column, width] : least)
      results->setColumnWidth(column,
                              std::min(results->columnWidth(column), std::max(width, header->sectionSizeHint(column))));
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
