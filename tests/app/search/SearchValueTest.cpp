// Preparing a search value from the options.
#include <gtest/gtest.h>

#include "app/core/search/PlaceSearch.h"

namespace {

TEST(TrimSearchValue, FollowsTheOptions) {
  SearchOptions defaults;  // leading commas dropped, cut characters ",", no replacements
  SearchOptions cut = defaults;
  cut.trimSearchValue = true;
  cut.trimChars = QStringLiteral("(,");
  SearchOptions noChars = cut;
  noChars.trimChars.clear();
  noChars.replace = true;
  SearchOptions replace = defaults;
  replace.replace = true;
  replace.replaceValues = QStringLiteral("St.=Sankt\r\nno equals sign\n=x\nXa=b=c\nä=ae");
  SearchOptions emoji = cut;
  emoji.trimChars = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x88\x80");  // U+1F600, U+1F200
  SearchOptions square = cut;
  square.trimChars = QString::fromUtf8("\xF0\x9F\x88\x80");  // U+1F200 alone
  SearchOptions keepCommas = defaults;
  keepCommas.trimLeadingCommas = false;
  SearchOptions umlaut = cut;
  umlaut.trimChars = QString::fromUtf8("\xC3\xB6");  // "ö"
  SearchOptions umlautKeepCommas = umlaut;
  umlautKeepCommas.trimLeadingCommas = false;

  struct Case {
    const char* what;
    const SearchOptions& options;
    const char* value;
    bool force;
    const char* expected;
  } cases[] = {
      {"empty", defaults, "", true, ""},
      {"whole value first", defaults, "Berlin, Deutschland", false, "Berlin, Deutschland"},
      {"retry cuts at the comma", defaults, "Berlin, Deutschland", true, "Berlin"},
      {"leading commas and blanks", defaults, ", ,Berlin \t", false, "Berlin"},
      {"comma in front cuts nothing", defaults, ", Berlin", true, "Berlin"},
      {"only commas stay", defaults, ", ,", false, ", ,"},
      {"leading commas kept", keepCommas, ", Berlin", false, ", Berlin"},
      {"characters in their order", cut, "Berlin (Ost), Mitte", false, "Berlin "},
      // The leading commas go first, then the cut: a comma in front neither shifts the cut
      // nor hides the cut character behind it (the plug-in cuts "Köln" at "ö" to "K" too).
      {"cut after the leading blanks", cut, " Berlin, Mitte", false, "Berlin"},
      {"cut after the leading commas", umlaut, ",K\xC3\xB6ln", false, "K"},
      {"cut comma behind a leading comma", defaults, ", H\xC3\xB6rde, Dortmund", true, "H\xC3\xB6rde"},
      {"leading commas kept, cut in the value as given", umlautKeepCommas, ",K\xC3\xB6ln", false, ",K"},
      {"no cut characters: no replacements", noChars, "Berlin;Mitte", false, "Berlin;Mitte"},
      {"replacements ignore case", replace, "st. Peter xA", false, "Sankt Peter b=c"},
      {"letters beyond ASCII", replace, "Ä", false, "ae"},
      // Characters beyond the basic plane are compared whole: one that shares its first
      // half with a cut character is no cut character, and a cut leaves no half character.
      {"other character of the same plane half", emoji, "Berlin\xF0\x9F\x98\x8EMitte", false,
       "Berlin\xF0\x9F\x98\x8EMitte"},
      {"cut at a character beyond the basic plane", emoji, "Berlin\xF0\x9F\x98\x80Mitte", false, "Berlin"},
      {"second cut character beyond the basic plane", emoji, "Ulm\xF0\x9F\x88\x80x", false, "Ulm"},
      {"same first half as a cut character", emoji, "Ulm\xF0\x9F\x88\x81x", false, "Ulm\xF0\x9F\x88\x81x"},
      {"same second half as a cut character", square,
       "A\xF0\x9F\x98\x80"
       "B",
       false,
       "A\xF0\x9F\x98\x80"
       "B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trimSearchValue(QString::fromUtf8(c.value), c.force, c.options), QString::fromUtf8(c.expected)) << c.what;
}

}  // namespace
