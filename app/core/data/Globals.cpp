/*
 * Storage for the global folder texts and list pointers declared in the header: the folders start
 * empty and both lists start null.
 */
#include "app/core/data/Globals.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <optional>

#include "platform/FlatHash.h"

std::string Program_Folder;
std::string Data_Folder;
std::string KML_Folder;
std::string Flags_Folder;
std::string Images_Folder;
std::string XML_Folder;
std::string GM_Folder;

TPlace_Person_List* Place_Person_List = nullptr;
TMap_List* Map_List = nullptr;
