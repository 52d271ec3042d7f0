// The column-width file of a tree of the page "Search": any bytes are applied or refused as
// a whole; a file that is refused leaves the widths alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QTreeWidget>

#include "fuzz/FuzzSupport.h"
#include "app/core/data/MapList.h"
#include "app/gui/WindowLayout.h"

namespace {

QTreeWidget& tree() {
  // Never destroyed: Qt's own statics may be gone by then.
  static QTreeWidget* t = [] {
    auto* w = new QTreeWidget;
    w->setObjectName("ElXTree_Fuzz");
    w->setColumnCount(6);
    return w;
  }();
  return *t;
}

std::vector<int> widths() {
  std::vector<int> w;
  for (int i = 0; i < tree().columnCount(); ++i) w.push_back(tree().columnWidth(i));
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "column_widths_fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int i = 0; i < tree().columnCount(); ++i) tree().setColumnWidth(i, 77);
  fuzz::writeScratchFile("ElXTree_Fuzz.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<int> before = widths();
  if (!loadColumnWidths(&tree(), fuzz::scratchFolder())) FUZZ_CHECK(widths() == before);
  for (int w : widths()) FUZZ_CHECK(w >= 0 && w <= 100000);
  return 0;
}
