#pragma once
// Small routines on GEDCOM text that the place loader and the conversion share, so that
// both read a place line the same way.
#include "platform/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Size of the place field of the place tables. Tables of earlier versions hold longer place
// texts cut to it, so a longer text is also looked for in that form.
inline constexpr std::size_t PlaceFieldSize = 200;

// The place text of a PLAC line from the text after its tag and one blank: without the
// blanks and control characters at its end (the loader reads trimmed lines, so a place line
// that ends in a blank names the same place as one without it). Never cut: the place table
// keeps long texts whole.
inline std::string_view placeTextOf(std::string_view afterTag) {
  while (!afterTag.empty() && static_cast<unsigned char>(afterTag.back()) <= ' ') afterTag.remove_suffix(1);
  return afterTag;
}

// Number of set bits of a 16-bit mask, without a popcount instruction.
inline unsigned bitsSet16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

// A GEDCOM line split into level, tag and value. The level is the whole number before the
// first blank (leading blanks ignored); the tag follows after any number of blanks and ends
// at the next blank; the value is the rest after the tag and one blank.
struct GedcomLineParts {
  long long level = -1;  // -1: the line does not begin with a level number
  std::string_view tag;
  std::string_view value;
};
inline GedcomLineParts splitGedcomLine(std::string_view trimmed) {
  GedcomLineParts r;
  const char* p = trimmed.data();
  const char* const end = p + trimmed.size();
  while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  const char* digits = p;
  long long level = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    if (p - digits >= 9) return r;
    level = level * 10 + (*p - '0');
    ++p;
  }
  if (p == digits || p == end || static_cast<unsigned char>(*p) > ' ') return r;
  r.level = level;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* tag = p;
  while (p < end && *p != ' ' && *p != '\t') ++p;
  r.tag = std::string_view(tag, static_cast<std::size_t>(p - tag));
  if (p < end) r.value = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
  return r;
}

// Whether a tag is the four letters given (a cheap compare for the tags the code looks for).
inline bool isTag(std::string_view tag, const char (&four)[5]) {
  return tag.size() == 4 && tag[0] == four[0] && tag[1] == four[1] && tag[2] == four[2] && tag[3] == four[3];
}

// Whether a word is a cross-reference: "@", at least one character, "@".
inline bool isCrossReference(std::string_view word) {
  return word.size() >= 3 && word.front() == '@' && word.back() == '@';
}

// The tag and value of a line whose word after the level is a cross-reference, from the text
// after that word and one blank (GedcomLineParts::value): the tag follows after any number of
// blanks and ends at the next blank; the value is the rest after the tag and one blank.
inline void splitAfterCrossReference(std::string_view rest, std::string_view& tag, std::string_view& value) {
  std::size_t p = 0;
  while (p < rest.size() && (rest[p] == ' ' || rest[p] == '\t')) ++p;
  std::size_t e = p;
  while (e < rest.size() && rest[e] != ' ' && rest[e] != '\t') ++e;
  tag = rest.substr(p, e - p);
  value = e < rest.size() ? rest.substr(e + 1) : std::string_view();
}

// A place line, as the load and the conversion both read it: a level above 0, an optional
// cross-reference, then the tag PLAC and a value. `value` gets the text after the tag and one
// blank (placeTextOf makes the place text of it). A NOTE or CONT line that quotes a place line
// is none.
inline bool isPlaceLine(const GedcomLineParts& parts, std::string_view& value) {
  if (parts.level <= 0) return false;
  std::string_view tag = parts.tag, rest = parts.value;
  if (isCrossReference(tag)) splitAfterCrossReference(parts.value, tag, rest);
  if (!isTag(tag, "PLAC") || rest.empty()) return false;
  value = rest;
  return true;
}

// The value of a LATI or LONG line as a signed decimal, as the load takes it over: the letter
// of the positive side (N, E) dropped, that of the negative side (S, W) turned into a minus
// sign. Empty for a value that is no coordinate of its axis (zel::parseCoordinate).
inline std::string signedGedcomCoordinate(std::string_view value, zel::CoordinateAxis axis) {
  const bool latitude = axis == zel::CoordinateAxis::Latitude;
  std::string r;
  if (!value.empty() && value[0] == (latitude ? 'N' : 'E')) {
    value.remove_prefix(1);
  } else if (!value.empty() && value[0] == (latitude ? 'S' : 'W')) {
    value.remove_prefix(1);
    r = "-";
  }
  r += value;
  if (value.empty() || !zel::parseCoordinate(r, axis)) r.clear();
  return r;
}

// Whether a level-0 tag is the trailer's: TRLR in any letter case ("0 trlr" ends a file as well).
inline bool isTrailerTag(std::string_view tag) {
  return tag.size() == 4 && (tag[0] | 0x20) == 't' && (tag[1] | 0x20) == 'r' && (tag[2] | 0x20) == 'l' &&
         (tag[3] | 0x20) == 'r';
}
