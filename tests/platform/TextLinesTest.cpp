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
      {"a\r\n", {"a"}},
      {"a\r\r\nb\n\nc", {"a", "", "b", "", "c"}},
      {"\r\r", {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::splitLines(c.text), c.expected) << c.text;
}

// Data read in blocks gives the same lines as the whole text, wherever a block ends: in a
// line, between CR and LF, or right after a line end. A line whose end is not in the data
// yet is searched on from where the last search stopped.
TEST(TextLines, DataInBlocksGivesTheLinesOfTheWholeText) {
  for (std::string_view text : {"a\r\nb\rc\nd", "ab\r\n\r\ncd\r", "\r\r\n\n", "abc\r", "one\rtwo\r\nthree\n\r"}) {
    std::vector<std::string> whole;
    for (std::string_view line : zel::splitLines(text)) whole.emplace_back(line);
    for (std::size_t block = 1; block <= text.size(); ++block) {
      std::vector<std::string> lines;
      std::string data;  // what has been read so far; nothing of the rest is at hand
      std::size_t start = 0, searchFrom = 0;
      while (data.size() < text.size()) {
        data.append(text.substr(data.size(), block));
        const bool last = data.size() == text.size();
        while (start < data.size()) {
          zel::LineBreak found;
          if (!zel::findLineBreak(data.data() + searchFrom, data.data() + data.size(), last, found)) {
            ASSERT_FALSE(last);
            searchFrom = static_cast<std::size_t>(found.end - data.data());
            break;
          }
          lines.push_back(data.substr(start, static_cast<std::size_t>(found.end - data.data()) - start));
          start = searchFrom = static_cast<std::size_t>(found.next - data.data());
        }
      }
      EXPECT_EQ(lines, whole) << text << " in blocks of " << block;
    }
  }
}
