#pragma once
// The program's global folder texts and lists. Set up by Init_Application, released by
// Done_Application; read by every unit of the program.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/data/PlacePersonList.h"

// Folder texts, each ending with "/". Program_Folder is the program file's folder; the
// folders the program writes (data, kml, xml, gm) lie beside it or, for an installed program,
// below the user's data folder; Flags_Folder and Images_Folder hold installed pictures.
extern std::string Program_Folder;
extern std::string Data_Folder;
extern std::string KML_Folder;
extern std::string Flags_Folder;
extern std::string Images_Folder;
extern std::string XML_Folder;
extern std::string GM_Folder;

// Result number and ArchivID of every map sheet found for the current search results.
struct TMap_List_Item {
  std::string resultNumber;
  std::string archivId;
};
using TMap_List = std::vector<TMap_List_Item>;

extern TPlace_Person_List* Place_Person_List;
extern TMap_List* Map_List;
