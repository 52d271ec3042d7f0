#pragma once
// The list of map sheets found for the search results. The program's lists are held by its AppContext
// (app/core/startup/AppContext.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/data/PlacePersonList.h"

// Result number and archiveId of every map sheet found for the current search results.
struct MapListItem {
  std::string resultNumber;
  std::string archiveId;
};
using MapList = std::vector<MapListItem>;
