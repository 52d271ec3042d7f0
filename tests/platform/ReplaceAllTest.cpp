// Replacing every occurrence of a text, letter case ignored.
#include <gtest/gtest.h>

#include "platform/TextCodec.h"

TEST(ReplaceAll, ReplacesEveryOccurrenceIgnoringCaseWithoutSearchingReplacedText) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"Tree.GED", ".ged", "_01.ged", "Tree_01.ged"},  // lower-case pattern, upper-case text
      {"tree.ged", ".GED", "_01.GED", "tree_01.GED"},  // and the other way round
      {"-33.95", ".", ",", "-33,95"},
      {"Berlin", "x", "y", "Berlin"},                       // absent pattern
      {"aaa", "aa", "b", "ba"},                             // left to right, no overlap
      {"x.bak.BAK", ".bak", "_01.bak", "x_01.bak_01.bak"},  // replacement holds the pattern
      {"abc", "", "x", "abc"},                              // empty pattern
      {"", "a", "b", ""},
      {"KÖLN köln", "ö", "oe", "KoeLN koeln"},  // letters beyond ASCII (UTF-8)
      {"K\xD6ln", "\xF6", "oe", "Koeln"},       // a text that is not UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(zel::replaceAll(c.text, c.pattern, c.replacement), c.expected) << c.text << " / " << c.pattern;
}
