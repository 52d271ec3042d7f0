// Reading the answers of both services, and the small rules of the result rows.
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "app/core/search/PlaceSearch.h"

namespace {

// Reads the fixture from the test data folder, without the existence check that readAll has.
std::string fixture(const char* name) { return zel::readFile(std::string(ZELVORA_TEST_DATA) + "/data/" + name); }

TEST(GeoNamesAnswer, NamesCoordinatesCountryCodesAndMissingFields) {
  GeoNamesAnswer a = readGeoNamesAnswer(fixture("tarnavel_berlin.xml"));
  // The total is kept as the service's text, not converted to a number.
  EXPECT_EQ(a.total, "17");  // the total may exceed the rows in the answer
  EXPECT_TRUE(a.found());
  ASSERT_EQ(a.results.size(), 2u);
  const GeoNamesResult& b = a.results[0];
  EXPECT_EQ(b.name, "Berlin");
  EXPECT_EQ(b.lat, "52.52437");
  EXPECT_EQ(b.lng, "13.41053");
  EXPECT_EQ(b.geonameid, "2950159");  // "geonameId" found whatever its letter case
  EXPECT_EQ(b.countryCode, "DE");
  EXPECT_EQ(b.adminName1, "Land Berlin");
  EXPECT_EQ(b.fcl, "P");
  // details keeps every child element of a result in document order, 11 here: the first is
  // toponymName and the last is bbox.
  ASSERT_EQ(b.details.size(), 11u);
  EXPECT_EQ(b.details[0].name, "toponymName");
  EXPECT_EQ(b.details[10].name, "bbox");
  EXPECT_EQ(b.details[10].value, "");  // an element with elements of its own has no text
  const GeoNamesResult& k = a.results[1];
  EXPECT_EQ(k.name, "Berlin-K\xC3\xB6penick");  // UTF-8 as the service sends it
  EXPECT_EQ(k.geonameid, "2886242");
  EXPECT_EQ(k.fcl, "");
  EXPECT_EQ(k.adminName1, "");
}

TEST(GeoNamesAnswer, NothingFound) {
  struct Case {
    const char* what;
    const char* xml;
  } cases[] = {
      {"empty answer of an error reply", ""},
      {"total zero", "<geonames><totalResultsCount>0</totalResultsCount></geonames>"},
      {"no first child", "<geonames/>"},
      {"service error", "<geonames><status message=\"user does not exist.\" value=\"10\"/></geonames>"},
  };
  for (const Case& c : cases) {
    // Each of these inputs must read as not found with no rows, rather than throwing.
    GeoNamesAnswer a = readGeoNamesAnswer(c.xml);
    EXPECT_FALSE(a.found()) << c.what;
    EXPECT_TRUE(a.results.empty()) << c.what;
  }
  // Only the total: found, but no row.
  GeoNamesAnswer onlyTotal = readGeoNamesAnswer("<geonames><totalResultsCount>3</totalResultsCount></geonames>");
  EXPECT_TRUE(onlyTotal.found());
  EXPECT_TRUE(onlyTotal.results.empty());
  // Broken markup throws instead of reading as nothing found. The later table expects the same
  // input to throw ServiceAnswerError.
  EXPECT_THROW(readGeoNamesAnswer("<html><body>Bad gateway"), std::runtime_error);
}

TEST(GeoNamesAnswer, ErrorsAreToldApartFromNothingFound) {
  struct Case {
    const char* xml;
    bool failed;
    const char* error;
  } cases[] = {
      {"", true, ""},  // the plug-in met an error reply and has shown it
      {"<geonames><totalResultsCount>0</totalResultsCount></geonames>", false, ""},
      {"<geonames><status message=\"user does not exist.\" value=\"10\"/></geonames>", false,
       "user does not exist. (10)"},
      {"<geonames><status>invalid query</status></geonames>", false, "invalid query"},
  };
  for (const Case& c : cases) {
    // failed is set only for the empty answer. error is built as message plus " (value)" from the
    // status attributes, or from the status element's text.
    GeoNamesAnswer a = readGeoNamesAnswer(c.xml);
    EXPECT_EQ(a.failed, c.failed) << c.xml;
    EXPECT_EQ(a.error, c.error) << c.xml;
  }
}

TEST(GovObjects, EveryChildOfTheRootIsAnObject) {
  const char* xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GOV-Objects>\r\n"
      "<id><id>BERLINJO62PM</id><name>Berlin</name><lat>52.5</lat><lon>13.4</lon><type>51 [1912-],31</type></id>\r\n"
      "<x><ID>object_1</ID><NAME>K\xC3\xB6penick</NAME><LAT>52.45</LAT></x>\r\n</GOV-Objects>\r\n";
  // Each child element of the root becomes an object whatever its tag (id, x), and field names
  // match in any letter case (ID, NAME, LAT).
  std::vector<GovResult> o = readGovObjects(xml);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].id, "BERLINJO62PM");
  EXPECT_EQ(o[0].type, "51 [1912-],31");
  // Five details: one for each child element of the first object (id, name, lat, lon, type).
  EXPECT_EQ(o[0].details.size(), 5u);
  EXPECT_EQ(o[1].name, "K\xC3\xB6penick");  // the texts are UTF-8 already and stay so
  EXPECT_EQ(o[1].lat, "52.45");
  EXPECT_EQ(o[1].lon, "");
  EXPECT_EQ(o[1].type, "");
  EXPECT_TRUE(readGovObjects("").empty());
  EXPECT_TRUE(readGovObjects("<GOV-Objects/>").empty());
  // Truncated XML throws, while empty input or an empty root gives no objects.
  EXPECT_THROW(readGovObjects("<GOV-Objects><id>"), std::runtime_error);
}

// An answer with a success status that is no answer to a search (empty, a web page, no XML,
// no list of places) is a failure of the service, told apart from one that found nothing.
TEST(ServiceAnswers, AnswersThatAreNoneAreFailuresNotNothingFound) {
  // The line is 206 characters long, which exceeds the 80 the message keeps, so the expected text
  // cuts it at 80 and appends an ellipsis.
  const std::string longLine = "Error " + std::string(200, 'x');
  struct Case {
    const char* what;
    bool gov;  // else the Tarnavel web service
    std::string answer;
    std::string failure;  // empty: an answer
  } cases[] = {
      {"objects", true, fixture("gov_berlin.txt"), ""},
      {"no object", true, "stdClass Object\r\n(\r\n    [object] => Array\r\n        (\r\n        )\r\n)\r\n", ""},
      {"no member, after a byte-order mark and a blank line", true, "\xEF\xBB\xBF\r\nstdClass Object\n(\n)\n", ""},
      {"empty", true, "", "the service sent an empty answer"},
      {"blanks", true, " \r\n\t", "the service sent an empty answer"},
      {"page without title", true, "<html><body>x</body></html>", "the service sent a web page in place of its answer"},
      {"login page", true, "\n <!doctype HTML><head><TITLE>Wartung</TITLE>",
       "the service sent a web page in place of its answer (page title: Wartung)"},
      {"text", true, "Fehler: keine Datenbank\n",
       "the answer is not a list of places (it begins with: Fehler: keine "
       "Datenbank)"},
      {"error member", true, "stdClass Object\n(\n    [error] => login required\n)\n",
       "the answer is not a list of places ([error] => login required)"},
      {"json", true, "{\"error\":1}", "the answer is not a list of places (it begins with: {\"error\":1})"},
      {"first line only", true, "stdClass Object",
       "the answer is not a list of places (it begins with: stdClass "
       "Object)"},
      {"long line", true, longLine,
       "the answer is not a list of places (it begins with: " + longLine.substr(0, 80) + "\u2026)"},
      {"json", false, "{\"status\":{\"message\":\"x\"}}",
       "the answer is not XML (it begins with: {\"status\":{\"message\":\"x\"}})"},
      {"login page", false, "<!DOCTYPE html>\n<html><head><title>Sign in</title>",
       "the service sent a web page in place of its answer (page title: Sign in)"},
      {"broken page", false, "<html><body>Bad gateway", "the service sent a web page in place of its answer"},
      {"total", false, "<geonames><totalResultsCount>0</totalResultsCount></geonames>", ""},
  };
  for (const Case& c : cases) {
    // Labels each failure with the service and the case name.
    SCOPED_TRACE(std::string(c.gov ? "GOV " : "Tarnavel ") + c.what);
    try {
      if (c.gov)
        checkGovAnswer(c.answer);
      else
        readGeoNamesAnswer(c.answer);
      // Reached only when nothing was thrown, so the case must expect an answer.
      EXPECT_EQ(c.failure, "") << "taken as an answer";
    } catch (const ServiceAnswerError& e) {
      EXPECT_EQ(e.what(), c.failure);
      // rfind at position 0 checks that reason() is a prefix of the full message; details such as
      // the page title follow it.
      EXPECT_EQ(c.failure.rfind(e.reason().toStdString(), 0), 0u) << e.reason().toStdString();
    }
  }
}

TEST(ResultRows, TypeIdsFeatureClassesAndImages) {
  // Takes the first number of the list, skipping a leading blank: "105,31" gives 105 and "31
  // [1800-1900],105" gives 31. Empty gives -1 and text that is not a number throws.
  EXPECT_EQ(govTypeId(""), -1);
  EXPECT_EQ(govTypeId("31 [1800-1900],105"), 31);
  EXPECT_EQ(govTypeId("105,31"), 105);
  EXPECT_EQ(govTypeId(" 51 [1912-]"), 51);
  EXPECT_THROW(govTypeId("town"), std::runtime_error);

  EXPECT_EQ(fclOfIconIndex(0), "A");
  EXPECT_EQ(fclOfIconIndex(3), "P");
  EXPECT_EQ(fclOfIconIndex(9), "W");
  // Indices outside 0 to 9, such as -1 and 10, fall back to "W", the same as 9.
  EXPECT_EQ(fclOfIconIndex(-1), "W");
  EXPECT_EQ(fclOfIconIndex(10), "W");

  // An empty class has its own image, 3, while an unknown letter gives -1.
  EXPECT_EQ(imageOfFcl(""), 3);
  EXPECT_EQ(imageOfFcl("A"), 4);
  EXPECT_EQ(imageOfFcl("P"), 7);
  EXPECT_EQ(imageOfFcl("W"), 13);
  EXPECT_EQ(imageOfFcl("X"), -1);
}

TEST(ResultRows, CoordinatesReadWithAPointUnderEveryLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the string the pointer refers
  // to.
  const std::string saved = old ? old : "C";
  // Under a decimal-comma locale the point must still parse and the comma must throw. If that
  // locale is missing, setlocale fails and the checks run under the current locale.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(serviceCoordinate("52.5", zel::CoordinateAxis::Latitude), 52.5);
  EXPECT_THROW(serviceCoordinate("52,5", zel::CoordinateAxis::Latitude), std::runtime_error);
  EXPECT_THROW(serviceCoordinate("", zel::CoordinateAxis::Latitude), std::runtime_error);
  // Restores the saved locale so that later tests are unaffected.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ResultPages, IdsAreEscapedIntoTheAddress) {
  EXPECT_EQ(geoNamesPageUrl("2950159"), "https://www.geonames.org/maps/geonameId=2950159");
  // "&" in the id is escaped to %26, so it cannot start a new query parameter. An empty id gives
  // an empty address.
  EXPECT_EQ(govPageUrl("object_27&x"), "https://gov.genealogy.net/ShowObject.do?id=object_27%26x");
  EXPECT_EQ(govPageUrl(""), "");
}

}  // namespace
