#pragma once
// What the running program owns: its folders, the data module with the place tables, the
// lists of the place search and the TNG site's places. main makes one before the main window
// and frees it after the window is gone; initApplication fills it. The window hands it, or
// the part they need, to its pages and dialogs.
#include <QString>
#include <string>

#include "app/core/data/MapList.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/maps/MapArchives.h"
#include "platform/MemTable.h"

// The program's folders, each ending with "/". `program` is the program file's folder; the
// folders the program writes (data, kml, xml, gm) lie beside it or, for an installed program,
// below the user's data folder; `flags` and `images` hold installed pictures.
struct AppFolders {
  std::string program;
  std::string data;
  std::string kml;
  std::string flags;
  std::string images;
  std::string xml;
  std::string gm;
};

struct AppContext {
  AppContext() = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  AppFolders folders;
  PlaceTables placeTables;
  // Pairs of place text and individual of the last GEDCOM load.
  PlacePersonList placePersons;
  // Map sheets found for the current search results, and the index they are found with.
  MapList mapList;
  MapSheetFinder mapSheetFinder;
  // The TNG site's places of the last conversion or completion (fields of prepareTngPlaces).
  zel::MemTable tngPlaces{"T_Places"};
  // Why the search in GOV could not start (startLibraries); empty when it did.
  QString govUnavailable;
  // Set at the start of every load run from the dialog's option "Disable showing of
  // occurring individuals": the place trees then get no individuals.
  bool hideIndividuals = false;
};
