#pragma once
// The list of place texts and the individuals who occur at each.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Pairs of a place text and the raw name of an individual who occurs there. Kept sorted
// without regard to letter case (place first, then name); a pair equal to one already
// present (letter case aside) is not added. Held as pairs, so a place text may contain "=".
//
// Texts are stored once each; adding is a hash lookup, and the list is sorted once when it
// is next read, so filling it from a large file stays linear.
class PlacePersonList {
 public:
  struct Item {
    std::string_view place;
    std::string_view person;
  };
  PlacePersonList();
  ~PlacePersonList();
  PlacePersonList(const PlacePersonList&) = delete;
  PlacePersonList& operator=(const PlacePersonList&) = delete;

  // Returns false when an equal pair (letter case aside) is already present.
  bool add(std::string_view place, std::string_view person);
  // The same in two steps, for callers that add many pairs of one place: the number of a
  // place text, valid until the list is cleared, and adding a pair by that number.
  std::uint32_t placeNumber(std::string_view place);
  bool add(std::uint32_t placeNumber, std::string_view person);
  // The same for a person text: its number, valid until the list is cleared, and adding a
  // pair by the two numbers.
  std::uint32_t personNumber(std::string_view person);
  // A hint that personNumber of the text follows soon; changes nothing.
  void prefetchPerson(std::string_view person) const;
  bool addPair(std::uint32_t placeNumber, std::uint32_t personNumber);
  // Adding by numbers when the caller needs no answer: the pair is checked a little later
  // (before the list is next read or changed otherwise), which lets many checks overlap.
  void addPairLater(std::uint32_t placeNumber, std::uint32_t personNumber);
  void clear();
  std::size_t count() const;
  // All pairs in list order. The views stay valid until the list is cleared or freed.
  std::vector<Item> items() const;
  // The individuals of a place in list order; the place compared exactly (letter case
  // counts). The views stay valid until the list is cleared or freed.
  std::vector<std::string_view> personsOf(std::string_view place) const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};
