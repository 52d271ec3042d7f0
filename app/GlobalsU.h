#pragma once
// The program's global folder texts and lists. Set up by Init_Application, released by
// Done_Application; read by every unit of the program.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Folder texts, each ending with "/".
extern std::string Program_Folder;
extern std::string Data_Folder;
extern std::string KML_Folder;
extern std::string Flags_Folder;
extern std::string Images_Folder;
extern std::string XML_Folder;
extern std::string GM_Folder;

// Pairs of a place text and the raw name of an individual who occurs there. Kept sorted
// without regard to letter case; a pair equal to one already present (letter case aside)
// is not added. Held as pairs, so a place text may contain "=".
class TPlace_Person_List {
 public:
  struct Item {
    std::string place;
    std::string person;
  };
  // Returns false when an equal pair (letter case aside) is already present.
  bool Add(const std::string& place, const std::string& person);
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  const std::vector<Item>& Items() const { return items_; }
  // The individuals of a place, in list order; the place compared without regard to case.
  std::vector<std::string> PersonsOf(std::string_view place) const;

 private:
  std::vector<Item> items_;
};

// Result number and ArchivID of every map sheet found for the current search results.
struct TMap_List_Item {
  std::string resultNumber;
  std::string archivId;
};
using TMap_List = std::vector<TMap_List_Item>;

extern TPlace_Person_List* Place_Person_List;
extern TMap_List* Map_List;
