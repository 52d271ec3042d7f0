#pragma once
// The plain form of the map-sheet lookup, against which the tests, the fuzz target and the
// benchmark check and measure the sheet index (MapSheetFinder): every record of the
// map-sheet index read in table order, and the rows whose first box (all four corners given)
// contains the position, its edges included.
#include <cstddef>
#include <vector>

#include "platform/MemTable.h"

namespace zeltest {

inline std::vector<std::size_t> scanMapsForPosition(const zel::MemTable& index, double longitude, double latitude) {
  const int north = index.field("PTLLati"), south = index.field("PBRLati");
  const int west = index.field("PTLLoni"), east = index.field("PBRLoni");
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < index.recordCount(); ++row) {
    if (index.isNullAt(row, north) || index.isNullAt(row, south) || index.isNullAt(row, west) ||
        index.isNullAt(row, east))
      continue;
    if (index.asFloat(row, north) >= latitude && index.asFloat(row, south) <= latitude &&
        index.asFloat(row, west) <= longitude && index.asFloat(row, east) >= longitude)
      rows.push_back(row);
  }
  return rows;
}

}  // namespace zeltest
