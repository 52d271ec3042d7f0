// The KML records the library and the program share: text replacement and the defaults
// that callers rely on.
#include <gtest/gtest.h>

#include "shared/KmlTypes.h"

namespace {

TEST(KmlRecords, replaceAllIgnoreCase) {
  struct Case {
    const char* source;
    const char* pattern;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"A$Number-$NUMBER", "$number", "07", "A07-07"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"aaa", "aa", "b", "ba"},    // no overlapping matches
      {"aXa", "x", "xx", "axxa"},  // inserted text is not searched again
      {"Stra\xc3\x9f"
       "e \xc3\x84rger",
       "\xc3\xa4rger", "Zorn",
       "Stra\xc3\x9f"
       "e Zorn"},                                         // UTF-8 letters
      {"\xc4rger \xe4rger", "\xc3\xa4RGER", "x", "x x"},  // Windows-1252 source, UTF-8 pattern
      {"pfad/Datei.JPG", ".jpg", ".png", "pfad/Datei.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(replaceAllIgnoreCase(c.source, c.pattern, c.replacement), c.result) << c.source;
}

TEST(KmlRecords, DefaultsThatCallersRelyOn) {
  KmlPlacemark p = DefaultPlacemark;
  EXPECT_TRUE(p.visibility);
  EXPECT_EQ(p.style, KmlStyle{});  // not the default style: callers assign a style
  for (const KmlStyle& s : DefaultDocument.styles) EXPECT_TRUE(s.id.empty());
  EXPECT_EQ(DefaultDocument.styles.size(), 51u);
  EXPECT_EQ(makeDefaultStyle().iconStyle.href, "https://maps.google.com/mapfiles/kml/paddle/wht-blank.png");
}

}  // namespace
