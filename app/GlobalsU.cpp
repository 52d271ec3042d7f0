/*
 * Defines the program-wide folder texts and list pointers, and keeps the place–person pairs in an
 * order that ignores letter case, place first and person second. Because of that order, Add can
 * find where a pair belongs and spot a duplicate with one binary search. PersonsOf can jump to the
 * first pair of a place and walk forward over its neighbours.
 */
#include "GlobalsU.h"

#include <algorithm>

std::string Program_Folder;
std::string Data_Folder;
std::string KML_Folder;
std::string Flags_Folder;
std::string Images_Folder;
std::string XML_Folder;
std::string GM_Folder;

TPlace_Person_List* Place_Person_List = nullptr;
TMap_List* Map_List = nullptr;

namespace {
// Compares byte by byte, turning only ASCII A–Z into lower case; other bytes compare as unsigned
// values. When one text is a prefix of the other, the shorter sorts first, so "Ulm" comes before
// "ulma" and "ULM" equals "ulm".
int compareNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
// Orders by place before person, so all pairs of one place lie side by side, which the forward
// walk in PersonsOf relies on.
int compareItems(const TPlace_Person_List::Item& a, const std::string& place, const std::string& person) {
  int c = compareNoCase(a.place, place);
  return c != 0 ? c : compareNoCase(a.person, person);
}
}  // namespace

bool TPlace_Person_List::Add(const std::string& place, const std::string& person) {
  // The searched value 0 is only a placeholder: the lambda compares each item against the captured
  // place and person, giving the first item that does not sort below the new pair.
  auto it = std::lower_bound(items_.begin(), items_.end(), 0, [&](const Item& i, int) {
    return compareItems(i, place, person) < 0;
  });
  if (it != items_.end() && compareItems(*it, place, person) == 0) return false;
  items_.insert(it, Item{place, person});
  return true;
}

std::vector<std::string> TPlace_Person_List::PersonsOf(std::string_view place) const {
  std::vector<std::string> r;
  auto it = std::lower_bound(items_.begin(), items_.end(), 0, [&](const Item& i, int) {
    return compareNoCase(i.place, place) < 0;
  });
  // Stops at the first item whose place differs (letter case aside), so the persons come out in
  // their sorted order.
  for (; it != items_.end() && compareNoCase(it->place, place) == 0; ++it) r.push_back(it->person);
  return r;
}
