#include <gtest/gtest.h>

#include <clocale>

#include "Numbers.h"

TEST(Numbers, FormatAndParseIgnoreTheLocale) {
  // A locale with a decimal comma must not change any of these.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  ASSERT_EQ(zel::localeDecimalSeparator(), ',');
  struct Case { double v; const char* text; } cases[] = {
      {52.5, "52.5"}, {0, "0"}, {-33.95, "-33.95"}, {1.0 / 3, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346E17"}, {0.0001, "0.0001"}, {1e-7, "1E-07"}, {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(zel::formatFloat(c.v), c.text) << c.v;
  EXPECT_EQ(zel::parseFloat(" 52.5 "), 52.5);
  EXPECT_FALSE(zel::parseFloat("52,5").has_value());
  EXPECT_FALSE(zel::parseFloat("").has_value());
  EXPECT_EQ(zel::parseInt("-12"), -12);
  EXPECT_EQ(zel::formatCount(1234567), "1,234,567");
  EXPECT_EQ(zel::formatCount(0), "0");
  std::setlocale(LC_ALL, "C");
}
