/*
 * Checks that formatFloat, parseFloat and parseInt always use a decimal point whatever the C
 * locale says, and that parseFloat refuses non-finite text. parseCoordinate checks the range of
 * the given axis, and readCoordinate throws a fixed message for the same refusals. formatCount
 * groups digits by the default QLocale rather than the C locale. Each test resets the locales it
 * changed, unless an ASSERT has already ended it.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <stdexcept>
#include <string>

#include "platform/Numbers.h"

TEST(Numbers, FormatAndParseIgnoreTheLocale) {
  // A locale with a decimal comma must not change any of these.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  // Confirms the comma locale is really active, so passing cases prove the locale was ignored.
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

// Numbers from outside are finite, and coordinates lie within the range of their axis.
TEST(Numbers, NonFiniteTextsAndCoordinatesOutOfRangeAreRefused) {
  // "1e999" overflows to infinity and is refused like the named non-finite values.
  for (const char* text : {"nan", "NAN", "-nan", "inf", "-INF", "infinity", "+Infinity", "1e999"})
    EXPECT_FALSE(zel::parseFloat(text).has_value()) << text;
  using zel::CoordinateAxis;
  struct Case {
    const char* text;
    CoordinateAxis axis;
    bool valid;
  } cases[] = {{"90", CoordinateAxis::Latitude, true},         {"-90", CoordinateAxis::Latitude, true},
               {"90.000001", CoordinateAxis::Latitude, false}, {"-91", CoordinateAxis::Latitude, false},
               {"1e5", CoordinateAxis::Latitude, false},       {"180", CoordinateAxis::Longitude, true},
               {"-180", CoordinateAxis::Longitude, true},      {"181", CoordinateAxis::Longitude, false},
               {"120", CoordinateAxis::Longitude, true},       {"120", CoordinateAxis::Latitude, false},
               {"nan", CoordinateAxis::Longitude, false},      {"", CoordinateAxis::Latitude, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(zel::parseCoordinate(c.text, c.axis).has_value(), c.valid) << c.text;
    // Only refused texts go on to readCoordinate, which must throw the exact message.
    if (c.valid) continue;
    try {
      zel::readCoordinate(c.text, c.axis);
      ADD_FAILURE() << c.text << " not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid floating point value");
    }
  }
}

TEST(Numbers, CountsAreGroupedAsTheProgramsLanguageWritesThemWhateverTheSystemsLocale) {
  // A German reader takes "1,234" for a decimal number. The program's language is the
  // default QLocale (its translation sets it); the system's locale is another one.
  struct Case {
    const char* language;
    const char* systemLocale;
    std::int64_t v;
    const char* text;
  } cases[] = {{"de", "en_US.UTF-8", 1234567, "1.234.567"}, {"de", "C.UTF-8", 1234, "1.234"},
               {"de", "en_US.UTF-8", 999, "999"},           {"de", "C.UTF-8", -1234, "-1.234"},
               {"en", "de_DE.UTF-8", 1234567, "1,234,567"}, {"en", "de_DE.UTF-8", 0, "0"},
               {"en", "de_DE.UTF-8", -123456, "-123,456"},  {"C", "de_DE.UTF-8", 1234, "1,234"}};
  for (const auto& c : cases) {
    ASSERT_NE(std::setlocale(LC_ALL, c.systemLocale), nullptr) << "locale " << c.systemLocale << " missing";
    // The program's language is set as the default QLocale, independent of setlocale; under "C"
    // the grouping is by comma.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
    EXPECT_EQ(zel::formatCount(c.v), c.text) << c.language << " " << c.v;
  }
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::system());
}
