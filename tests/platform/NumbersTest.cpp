#include <gtest/gtest.h>

#include <clocale>

#include "platform/Numbers.h"

TEST(Numbers, FormatAndParseIgnoreTheLocale) {
  // A locale with a decimal comma must not change any of these.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  ASSERT_EQ(zel::localeDecimalSeparator(), ',');
  struct Case {
    double v;
    const char* text;
  } cases[] = {{52.5, "52.5"},
               {0, "0"},
               {-33.95, "-33.95"},
               {1.0 / 3, "0.333333333333333"},
               {123456789012345678.0, "1.23456789012346E17"},
               {0.0001, "0.0001"},
               {1e-7, "1E-07"},
               {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(zel::formatFloat(c.v), c.text) << c.v;
  EXPECT_EQ(zel::parseFloat(" 52.5 "), 52.5);
  EXPECT_FALSE(zel::parseFloat("52,5").has_value());
  EXPECT_FALSE(zel::parseFloat("").has_value());
  EXPECT_EQ(zel::parseInt("-12"), -12);
  std::setlocale(LC_ALL, "C");
}

TEST(Numbers, CountsAreGroupedWithTheLocalesSeparator) {
  // A German reader takes "1,234" for a decimal number.
  struct Case {
    const char* locale;
    std::int64_t v;
    const char* text;
  } cases[] = {{"de_DE.UTF-8", 1234567, "1.234.567"}, {"de_DE.UTF-8", 1234, "1.234"},
               {"de_DE.UTF-8", 999, "999"},           {"de_DE.UTF-8", -1234, "-1.234"},
               {"en_US.UTF-8", 1234567, "1,234,567"}, {"en_US.UTF-8", 0, "0"},
               {"en_US.UTF-8", -123456, "-123,456"},  {"C", 1234, "1,234"}};
  for (const auto& c : cases) {
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << "locale " << c.locale << " missing";
    EXPECT_EQ(zel::formatCount(c.v), c.text) << c.locale << " " << c.v;
  }
  std::setlocale(LC_ALL, "C");
}
