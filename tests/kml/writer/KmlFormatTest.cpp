#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "kml/writer/KmlFormat.h"
#include "shared/KmlTypes.h"

namespace {

// Runs `body` once in the C locale and once under a locale with a decimal comma.
template <class F>
void inBothLocales(F body) {
  for (const char* loc : {"C", "de_DE.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, loc), nullptr) << "locale " << loc << " missing";
    SCOPED_TRACE(loc);
    body();
  }
  std::setlocale(LC_ALL, "C");
}

TEST(KmlFormat, FloatTable) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {-12.25, "-12.25"},
      {12, "12"},
      {3, "3"},
      {1e-5, "1E-5"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {2.5e-7, "2.5E-7"},
      {-2.5e-7, "-2.5E-7"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {999999999999999.9, "1E15"},  // rounds up to the next power of ten at 15 digits
      {0.1 + 0.2, "0.3"},           // 0.30000000000000004
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-33.95, "-33.95"},
      {52.516666666666666, "52.5166666666667"},
      {1e100, "1E100"},
      {-1.5e-300, "-1.5E-300"},
  };
  inBothLocales([&] {
    for (const auto& c : cases) EXPECT_EQ(kmlFloat(c.v), c.text) << c.v;
  });
}

TEST(KmlFormat, ColorAlphaAndHexTable) {
  struct Case {
    int opacity;
    KmlColor color;
    const char* text;
  } cases[] = {
      {100, 0x0000FF, "FF0000FF"},  // red in the low byte
      {80, 0xFFFFFF, "CCFFFFFF"},
      {50, 0x123456, "7F123456"},  // 127.5 truncated
      {0, 0, "00000000"},
      {1, 0xABCDEF, "02ABCDEF"},      // 2.55 truncated
      {99, 0x00FF00, "FC00FF00"},     // 252.45 truncated
      {100, 0x1000000, "FF1000000"},  // a larger value keeps all its digits
      {-5, 0xFF, "000000FF"},         // opacities outside 0..100 are clamped
      {250, 0xFF, "FF0000FF"},
  };
  inBothLocales([&] {
    for (const auto& c : cases) EXPECT_EQ(kmlColor(c.opacity, c.color), c.text) << c.opacity << " " << c.color;
  });
  EXPECT_EQ(kmlHex6(0), "000000");
  EXPECT_EQ(kmlHex6(0xabc), "000ABC");
  EXPECT_EQ(kmlCoordinates({"", 13.5, -52.25, 99}), "13.5,-52.25,0");
}

TEST(KmlFormat, TextIsConvertedAndEscaped) {
  struct Case {
    const char* in;
    const char* text;
    const char* cdata;
  } cases[] = {
      {"Berg & Tal", "Berg &amp; Tal", "Berg & Tal"},
      {"<a href=\"x\">'</a>", "&lt;a href=&quot;x&quot;&gt;'&lt;/a&gt;", "<a href=\"x\">'</a>"},
      {"M\xfcnchen \x80",
       "M\xc3\xbc"
       "nchen \xe2\x82\xac",
       "M\xc3\xbc"
       "nchen \xe2\x82\xac"},                         // Windows-1252
      {"K\xc3\xb6ln", "K\xc3\xb6ln", "K\xc3\xb6ln"},  // UTF-8 kept
      {"a\x01"
       "b\tc\x1f",
       "ab\tc", "ab\tc"},  // controls XML cannot carry are dropped
      {"K\xef\xbf\xbe"
       "\xef\xbf\xbfln",
       "Kln", "Kln"},  // so are U+FFFE and U+FFFF
      {"x]]>y]]>", "x]]&gt;y]]&gt;", "x]]]]><![CDATA[>y]]]]><![CDATA[>"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmlText(c.in), c.text) << c.in;
    EXPECT_EQ(kmlcData(c.in), c.cdata) << c.in;
  }
}

}  // namespace
