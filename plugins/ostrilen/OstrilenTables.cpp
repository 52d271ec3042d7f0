#include "plugins/ostrilen/OstrilenTables.h"

#include <utility>

namespace Ostrilen {

PlaceTables::PlaceTables(std::string folder) : dataFolder(std::move(folder)) {
  // Comma, double quote, "True"/"False", header and definitions written and read, fixed
  // number notation.
  tableFormat = zel::CsvFormat{};
}

}  // namespace Ostrilen
