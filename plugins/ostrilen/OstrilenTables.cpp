#include "plugins/ostrilen/OstrilenTables.h"

namespace Ostrilen {

TDM* DM = nullptr;

TDM::TDM() {
  // Comma, double quote, "True"/"False", header and definitions written and read, fixed
  // number notation.
  kbmCSVStreamFormat = zel::CsvFormat{};
}

}  // namespace Ostrilen
