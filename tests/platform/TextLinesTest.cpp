#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextLines.h"

TEST(TextLines, SplitAtCrLfOrCrLfKeepingEmptyLines) {
  struct Case {
    const char* text;
    std::vector<std::string_view> expected;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\r\nb\n", {"a", "", "b"}},  // LF then CR LF: one empty line; the last end opens none
      {"\r\r\n\n", {"", "", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
  };
  for (const Case& c : cases) EXPECT_EQ(zel::splitLines(c.text), c.expected) << c.text;
}
