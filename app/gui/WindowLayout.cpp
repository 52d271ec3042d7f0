#include "app/gui/WindowLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSplitter>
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
