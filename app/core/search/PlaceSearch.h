#pragma once
// The place search without windows: the search options, preparing a search value, the
// proxy record of the plug-in requests, one request to each gazetteer service and reading
// its answer.
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Numbers.h"
#include "shared/ProxyProperties.h"

// The name of the Tarnavel web site, shown on its database node, its check box and its
// options button; the sort of the results finds the node by it.
extern const char* const GeoNamesNodeCaption;
// Appended to the query template of every Tarnavel search.
inline constexpr const char* GeoNamesQuerySuffix = "&style=FULL&lang=de";

// The options of the page "Options", read anew at every search.
struct SearchOptions {
  bool databasesTarnavel = true;
  bool databasesGov = true;
  ProxyProperties proxy;         // handed as it is to every plug-in request (the same for both plug-ins)
  bool trimSearchValue = false;  // cut at the first cut character
  QString trimChars = QStringLiteral(",");
  bool trimLeadingCommas = true;
  bool replace = false;  // apply the replacement lines
  QString replaceValues = QStringLiteral(";=,");
};

// Prepares a search value: leading commas and blanks dropped, cut before the first cut
// character (taken from the value as given), then the replacement lines "old=new" applied
// ignoring case.
QString trimSearchValue(const QString& value, bool forceCut, const SearchOptions& options);

// One detail line of a result: an element of the answer and its text (UTF-8).
struct SearchDetail {
  std::string name;
  std::string value;
};

// A result of the Tarnavel web service as read from its answer (UTF-8 texts; a missing
// element reads as empty).
struct GeoNamesResult {
  std::string name, countryCode, adminName1, lat, lng, geonameid, fcl;
  std::vector<SearchDetail> details;  // every child element in document order
};

// The Tarnavel answer: the root's first child element holds the total number of matches,
// every further child element is one result.
struct GeoNamesAnswer {
  std::string total;  // trimmed; empty when missing
  std::vector<GeoNamesResult> results;
  // The answer was empty: the plug-in met an error reply and has shown it already.
  bool failed = false;
  // An error the service reports inside a success answer (its "status" element's message).
  std::string error;
  // Found when the total is neither "0" nor empty.
  bool found() const { return !total.empty() && total != "0"; }
};

// An answer of a service that is not one of its answers to a search: a web page, a text
// that is no XML, or a GOV answer that is no list of places or cannot be read. what() is the
// whole text in the user's language (UTF-8).
class ServiceAnswerError : public std::runtime_error {
 public:
  explicit ServiceAnswerError(const QString& reason, const QString& detail = {});
  // What is wrong, in a few words ("the answer is not XML").
  const QString& reason() const { return reason_; }
  // The reason with what the answer holds instead, for the message.
  QString message() const { return QString::fromUtf8(what()); }

 private:
  QString reason_;
};

// Reads an answer. An empty answer (the plug-in shows a service error itself and returns
// nothing) reads as nothing found and failed; an answer whose first element is a "status"
// carries the service's error; a web page or a text that is no XML document throws
// ServiceAnswerError.
GeoNamesAnswer readGeoNamesAnswer(std::string_view xml);

// An object of the "GOV-Objects" document (UTF-8 texts; a missing element reads as empty).
struct GovResult {
  std::string id, name, lat, lon, type;
  std::vector<SearchDetail> details;  // every child element in document order
};

// Reads the "GOV-Objects" document: every child element of the root is one object. Empty
// input gives no object; a text that is no XML document throws.
std::vector<GovResult> readGovObjects(std::string_view xml);

// The type number of a GOV type text for its icon: -1 when empty; else the text before
// "[" (trimmed), then before the first ",": "31 [1800-1900],105" gives 31, "105,31" 105.
// Throws when that is no whole number.
int govTypeId(std::string_view typeText);

// The feature-class letter of a GOV icon index (0 "A" ... 9 "W"; any other "W").
std::string fclOfIconIndex(int iconIndex);
// The item image of a Tarnavel result by its feature class: "A" 4 ... "W" 13, empty 3,
// any other letter -1 (none).
int imageOfFcl(std::string_view fcl);

// A coordinate of a service answer ("." decimals whatever the locale), checked as every
// coordinate from outside (zel::readCoordinate): throws std::runtime_error when the text is
// no finite number within the range of its axis.
double serviceCoordinate(std::string_view text, zel::CoordinateAxis axis);

// The web page of a result: the Tarnavel page of a place id, the GOV page of an object id
// (the id escaped, so it cannot change the address). Empty id: empty address.
QString geoNamesPageUrl(const std::string& geonameid);
QString govPageUrl(const std::string& govId);

// --- Requests through the plug-ins (they throw on failures other than an error status).
// `appHandle` is the window that owns the plug-in's boxes during the call: the window that
// starts the search hands it in, and it goes on to the plug-in's export unchanged (its type is
// the one of the plug-ins' interface in shared/). The search itself never uses it.

// A Tarnavel search for a UTF-8 value: the stored query template plus the fixed terms,
// the value put in with its "&", "=", "+" and "%" escaped.
std::string geoNamesQuery(const std::string& utf8Value);
GeoNamesAnswer searchGeoNames(QWidget* appHandle, const std::string& utf8Value, const ProxyProperties& proxy);
// Throws ServiceAnswerError when the GOV service's raw answer to a search is none: empty, a
// web page, or no list of places (a text dump whose outermost object has members of which
// the first is not "object", or no text dump at all: an error the service wrote in its place).
void checkGovAnswer(std::string_view raw);
// A GOV search: the raw answer checked and converted by the plug-in to the "GOV-Objects"
// document. An answer that is none, or that the conversion cannot read, throws
// ServiceAnswerError.
std::vector<GovResult> searchGov(QWidget* appHandle, const std::string& utf8Value, const ProxyProperties& proxy);
